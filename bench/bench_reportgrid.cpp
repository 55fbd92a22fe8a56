// Report files of the editor's largest grid, 900 rows by 60 columns with a
// text in every cell, written and read through the report grid against a
// plain write and read of the very bytes of that file (what no file format
// can beat) and against the plainest parse of those bytes into byte strings
// and int arrays (as much fresh memory as a grid takes); and the changed-range text of two such grids, which every undo
// step takes, against a plain loop over two arrays of byte strings, at three
// sizes to show that it grows with the cell count.
//
// Then a line preset and an alignment applied to the whole grid, and one
// undo of each, against plain loops over the same arrays.
//
// Before the timed runs the first save and load of the process are timed on
// their own (they build the GBK tables), and at the end the peak memory.
#include "report/CLxbbData.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/LineSettings.h"
#include "tests/report/GridMaker.h"
#include "bench/BenchTable.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 900;
constexpr int kCols = 60;

QString g_folder;

QString CellText(int row, int col)
{
    switch ((row + col) % 4) {
    case 0:
        return QStringLiteral("项目%1").arg(row * kCols + col);
    case 1:
        return QString::number((row + 1) * 1234.56 + col, 'f', 2);
    case 2:
        return QStringLiteral("\x1b" "G合计\x01" "bb(\"资产负债表\",%1,%2)").arg(row).arg(col);
    default:
        return QStringLiteral("%1").arg(col);
    }
}

CLxbbData MakeReport(int rows, int cols)
{
    CLxbbData g = reporttest::MakeGrid(cols, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            g.arrCellText[g.CellIndex(c, r)] = CellText(r, c);
        }
    }
    return g;
}

const CLxbbData& Report()
{
    static const CLxbbData report = MakeReport(kRows, kCols);
    return report;
}

QString ReportPath()
{
    return g_folder + QStringLiteral("/报表.QRL");
}

QString RawPath()
{
    return g_folder + QStringLiteral("/raw.bin");
}

// The bytes of the report file, as the baselines write and read them.
const QByteArray& FileBytes()
{
    static const QByteArray bytes = [] {
        QFile f(ReportPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

void BM_SaveReport(benchmark::State& state)
{
    const CLxbbData& report = Report();
    for (auto _ : state) {
        if (!report.SaveFile(ReportPath())) {
            state.SkipWithError("save failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * FileBytes().size());
}

// The same bytes in one write, beside the target and renamed as the save does.
void BM_SaveRawBytes(benchmark::State& state)
{
    const QByteArray& bytes = FileBytes();
    for (auto _ : state) {
        QSaveFile f(RawPath());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            state.SkipWithError("raw write failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LoadReport(benchmark::State& state)
{
    for (auto _ : state) {
        CLxbbData read;
        if (!read.LoadFile(ReportPath(), false) || read.CellCount() != kRows * kCols) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(read.arrCellText.constData());
    }
    state.SetBytesProcessed(state.iterations() * FileBytes().size());
}

void BM_LoadRawBytes(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(ReportPath());
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("raw read failed");
        }
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * FileBytes().size());
}

// The plainest parse of the same file into what a grid holds: one byte
// string per cell and plain int arrays for the attributes, so that this
// baseline touches as much fresh memory as a load does.
void BM_LoadRawCells(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(ReportPath());
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("raw read failed");
        }
        const QByteArray bytes = f.readAll();
        const char* p = bytes.constData();
        const auto text = [&p]() {
            size_t n = uchar(*p++);
            if (n == 0xFF) {
                quint16 w;
                std::memcpy(&w, p, 2);
                p += 2;
                n = w;
            }
            std::string s(p, n);
            p += n;
            return s;
        };
        const auto ints = [&p](size_t count) {
            std::vector<qint32> v(count);
            std::memcpy(v.data(), p, count * 4);
            p += count * 4;
            return v;
        };
        for (int i = 0; i < 3; ++i) {
            text();
        }
        const auto counts = ints(2);
        const size_t cells = size_t(counts[0]) * size_t(counts[1]);
        const size_t points = size_t(counts[0] + 1) * size_t(counts[1] + 1);
        std::vector<std::string> texts;
        texts.reserve(cells);
        for (size_t i = 0; i < cells; ++i) {
            texts.push_back(text());
        }
        const auto pairs = ints(cells * 6);
        const auto colours = ints(cells);
        const auto formats = ints(cells * 2);
        const auto styles = ints(points * 2);
        const auto lineColours = ints(points * 2);
        benchmark::DoNotOptimize(texts.data());
        benchmark::DoNotOptimize(lineColours.data());
    }
    state.SetBytesProcessed(state.iterations() * FileBytes().size());
}

// What a loaded grid takes in memory, roughly: per cell its slot in the
// text list, the text's block with its allocation overhead, and the
// attributes; per grid point two pairs.
size_t GridBytes(const CLxbbData& g)
{
    size_t bytes = size_t(g.CellCount()) * (sizeof(QString) + 36) + size_t(g.nRowNum + 1) * size_t(g.nColNum + 1) * 16;
    for (const QString& t : g.arrCellText) {
        bytes += 32 + 2 * size_t(t.size() + 1);
    }
    return bytes;
}

// Mapping and touching that much fresh memory, which a load into a new grid
// cannot avoid: on machines where the system hands out pages slowly this,
// not the file format, sets the time of a load.
void BM_TouchFreshMemory(benchmark::State& state)
{
    const size_t bytes = GridBytes(Report());
    for (auto _ : state) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        for (size_t i = 0; i < bytes; i += 4096) {
            static_cast<volatile char*>(p)[i] = 1;
        }
        munmap(p, bytes);
    }
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
}

// Two grids whose every seventh cell differs, so that the changed range
// spans the whole grid and the text holds every cell.
struct RangePair {
    CLxbbData before;
    CLxbbData after;
    std::vector<std::string> rawBefore;
    std::vector<std::string> rawAfter;
};

const RangePair& Pair(int cols)
{
    static std::vector<std::unique_ptr<RangePair>> pairs(kCols + 1);
    std::unique_ptr<RangePair>& p = pairs[size_t(cols)];
    if (!p) {
        p = std::make_unique<RangePair>();
        p->before = MakeReport(kRows, cols);
        p->after = p->before;
        for (int i = 0; i < p->after.CellCount(); i += 7) {
            p->after.arrCellText[i] += QStringLiteral("改");
        }
        for (int i = 0; i < p->before.CellCount(); ++i) {
            p->rawBefore.push_back(p->before.arrCellText[i].toStdString());
            p->rawAfter.push_back(p->after.arrCellText[i].toStdString());
        }
    }
    return *p;
}

void BM_GetRangeText(benchmark::State& state)
{
    const RangePair& p = Pair(int(state.range(0)));
    for (auto _ : state) {
        GridRect rect;
        const QString text = p.after.GetRangeText(p.before, rect);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetComplexityN(state.range(0) * kRows);
}

// The same comparison and text over plain byte strings.
void BM_RangeTextRaw(benchmark::State& state)
{
    const int cols = int(state.range(0));
    const RangePair& p = Pair(cols);
    for (auto _ : state) {
        std::string text;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const size_t i = size_t(r * cols + c);
                if (p.rawAfter[i] != p.rawBefore[i]) {
                    text += p.rawBefore[i];
                } else {
                    text += '\x03';
                }
                text += c + 1 < cols ? '\t' : '\n';
            }
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0) * kRows);
}

} // namespace


// ---- a line preset and an alignment over the whole grid, and their undo ----
// The command's work without painting: copies of the arrays it changes, the
// change itself and the undo text of what changed; undo applies that text
// and builds the redo text. The raw side is a plain loop writing the same
// values into plain arrays, with a plain copy kept for undo. Each run
// alternates two presets (two alignments) so that every run changes the
// whole grid.

struct RawGrid {
    std::vector<IntPair> styles;
    std::vector<IntPair> colours;
    std::vector<qint32> cellColours;
    std::vector<IntPair> align;
    std::vector<IntPair> spanStart;
    std::vector<IntPair> spanEnd;
};

LineSettings FramePreset(int outer, int inner)
{
    LineSettings s;
    s.styles = {outer, outer, outer, outer};
    s.styleFlags = {1, 1, 1, 1};
    s.colourFlags = {1, 1, 1, 1};
    s.innerStyle = inner;
    s.innerStyleFlag = s.innerColourFlag = 1;
    return s;
}

CLxbbDoc& EditDoc()
{
    static CLxbbDoc* doc = [] {
        auto* d = new CLxbbDoc;
        d->bbData = reporttest::MakeGrid(kCols, kRows);
        d->bbData.nSelMode = 2;
        d->bbData.rectSel = GridRect{0, 0, kCols - 1, kRows - 1};
        return d;
    }();
    return *doc;
}

RawGrid MakeRaw()
{
    const CLxbbData g = reporttest::MakeGrid(kCols, kRows);
    return RawGrid{{g.arrLineStyle.begin(), g.arrLineStyle.end()}, {g.arrLineColor.begin(), g.arrLineColor.end()},
                   {g.arrCellColor.begin(), g.arrCellColor.end()},  {g.arrAlign.begin(), g.arrAlign.end()},
                   {g.arrSpanStart.begin(), g.arrSpanStart.end()},  {g.arrSpanEnd.begin(), g.arrSpanEnd.end()}};
}

CReportUndoRecord ApplyPresetCommand(CLxbbDoc& doc, int round)
{
    const QList<IntPair> styles = doc.bbData.arrLineStyle;
    const QList<IntPair> colours = doc.bbData.arrLineColor;
    const QList<qint32> cellColours = doc.bbData.arrCellColor;
    doc.ApplyLines(round % 2 ? FramePreset(1, 1) : FramePreset(2, 0));
    CReportUndoRecord record;
    doc.BuildLineUndoText(styles, colours, cellColours, record);
    return record;
}

void BM_LinePreset(benchmark::State& state)
{
    CLxbbDoc& doc = EditDoc();
    int round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ApplyPresetCommand(doc, round++));
    }
}

void RawPreset(RawGrid& g, std::vector<IntPair>& keptStyles, std::vector<IntPair>& keptColours, int outer, int inner)
{
    keptStyles = g.styles;
    keptColours = g.colours;
    const int stride = kCols + 1;
    for (int i = 0; i <= kRows; ++i) {
        for (int j = 0; j <= kCols; ++j) {
            IntPair& st = g.styles[size_t(i * stride + j)];
            IntPair& co = g.colours[size_t(i * stride + j)];
            if (i < kRows) {
                st.first = j == 0 || j == kCols ? outer : inner;
                co.first = 0;
            }
            if (j < kCols) {
                st.second = i == 0 || i == kRows ? outer : inner;
                co.second = 0;
            }
        }
    }
}

void BM_LinePresetRaw(benchmark::State& state)
{
    RawGrid g = MakeRaw();
    std::vector<IntPair> keptStyles;
    std::vector<IntPair> keptColours;
    int round = 0;
    for (auto _ : state) {
        const bool odd = round++ % 2 != 0;
        RawPreset(g, keptStyles, keptColours, odd ? 1 : 2, odd ? 1 : 0);
        benchmark::DoNotOptimize(g.styles.data());
        benchmark::DoNotOptimize(keptColours.data());
    }
}

void BM_LinePresetUndo(benchmark::State& state)
{
    CLxbbDoc& doc = EditDoc();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CReportUndoRecord record = ApplyPresetCommand(doc, round++);
        state.ResumeTiming();
        const QList<IntPair> styles = doc.bbData.arrLineStyle;
        const QList<IntPair> colours = doc.bbData.arrLineColor;
        const QList<qint32> cellColours = doc.bbData.arrCellColor;
        doc.ApplyLineUndoText(record);
        CReportUndoRecord redo;
        doc.BuildLineUndoText(styles, colours, cellColours, redo);
        benchmark::DoNotOptimize(redo.sText.size());
    }
}

void BM_LinePresetUndoRaw(benchmark::State& state)
{
    RawGrid g = MakeRaw();
    std::vector<IntPair> keptStyles;
    std::vector<IntPair> keptColours;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool odd = round++ % 2 != 0;
        RawPreset(g, keptStyles, keptColours, odd ? 1 : 2, odd ? 1 : 0);
        state.ResumeTiming();
        // Swapping back what was kept: undo and redo in one.
        g.styles.swap(keptStyles);
        g.colours.swap(keptColours);
        benchmark::DoNotOptimize(g.styles.data());
    }
}

CReportUndoRecord ApplyAlignCommand(CLxbbDoc& doc, int round)
{
    const QList<IntPair> align = doc.bbData.arrAlign;
    const QList<IntPair> starts = doc.bbData.arrSpanStart;
    const QList<IntPair> ends = doc.bbData.arrSpanEnd;
    // 跨栏居中 and 居左 in turn: blocks built over the whole width, then dissolved.
    const int h = round % 2 ? 0 : 6;
    doc.SetSelectionAlignment(h, 0, true, false);
    CReportUndoRecord record;
    doc.BuildCellFormatUndoText(align, starts, ends, record);
    return record;
}

void BM_Alignment(benchmark::State& state)
{
    CLxbbDoc& doc = EditDoc();
    int round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ApplyAlignCommand(doc, round++));
    }
}

void RawAlign(RawGrid& g, RawGrid& kept, int h)
{
    kept.align = g.align;
    kept.spanStart = g.spanStart;
    kept.spanEnd = g.spanEnd;
    const bool span = h >= 4;
    for (size_t i = 0; i < g.align.size(); ++i) {
        g.align[i].first = h;
        g.spanStart[i].first = 0;  // a block starts at column 0, no block has 0 too
        g.spanEnd[i].first = span ? kCols - 1 : 0;
    }
}

void BM_AlignmentRaw(benchmark::State& state)
{
    RawGrid g = MakeRaw();
    RawGrid kept;
    int round = 0;
    for (auto _ : state) {
        RawAlign(g, kept, round++ % 2 ? 0 : 6);
        benchmark::DoNotOptimize(g.align.data());
        benchmark::DoNotOptimize(kept.spanEnd.data());
    }
}

void BM_AlignmentUndo(benchmark::State& state)
{
    CLxbbDoc& doc = EditDoc();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CReportUndoRecord record = ApplyAlignCommand(doc, round++);
        state.ResumeTiming();
        const QList<IntPair> align = doc.bbData.arrAlign;
        const QList<IntPair> starts = doc.bbData.arrSpanStart;
        const QList<IntPair> ends = doc.bbData.arrSpanEnd;
        doc.ApplyCellFormatUndoText(record);
        CReportUndoRecord redo;
        doc.BuildCellFormatUndoText(align, starts, ends, redo);
        benchmark::DoNotOptimize(redo.sText.size());
    }
}

void BM_AlignmentUndoRaw(benchmark::State& state)
{
    RawGrid g = MakeRaw();
    RawGrid kept;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RawAlign(g, kept, round++ % 2 ? 0 : 6);
        state.ResumeTiming();
        g.align.swap(kept.align);
        g.spanStart.swap(kept.spanStart);
        g.spanEnd.swap(kept.spanEnd);
        benchmark::DoNotOptimize(g.align.data());
    }
}

BENCHMARK(BM_SaveReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveRawBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadRawBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadRawCells)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TouchFreshMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetRangeText)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RangeTextRaw)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LinePreset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinePresetRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinePresetUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinePresetUndoRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Alignment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignmentRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignmentUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignmentUndoRaw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    g_folder = dir.path();
    const CLxbbData& report = Report();

    // What the first save and load of a session cost, tables built on the way.
    QElapsedTimer timer;
    timer.start();
    const bool saved = report.SaveFile(ReportPath());
    const double firstSave = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    CLxbbData read;
    const bool loaded = read.LoadFile(ReportPath(), false);
    const double firstLoad = double(timer.nsecsElapsed()) / 1e6;
    if (!saved || !loaded) {
        std::fprintf(stderr, "the report could not be saved and read back\n");
        return 1;
    }
    std::printf("file: %lld bytes; first save %.1f ms, first load %.1f ms\n", (long long)FileBytes().size(),
                firstSave, firstLoad);

    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("report save", "BM_SaveReport", "the same bytes in one write", "BM_SaveRawBytes");
        bench::Compare("report load", "BM_LoadReport", "plainest parse into cells", "BM_LoadRawCells");
        bench::Compare("changed-range text, 60 columns", "BM_GetRangeText/60", "byte strings compared",
                       "BM_RangeTextRaw/60");
        bench::Compare("line preset, whole 900 x 60 grid", "BM_LinePreset", "plain loop over the arrays",
                       "BM_LinePresetRaw");
        bench::Compare("undo of the line preset", "BM_LinePresetUndo", "arrays swapped back", "BM_LinePresetUndoRaw");
        bench::Compare("alignment, whole 900 x 60 grid", "BM_Alignment", "plain loop over the arrays",
                       "BM_AlignmentRaw");
        bench::Compare("undo of the alignment", "BM_AlignmentUndo", "arrays swapped back", "BM_AlignmentUndoRaw");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "");
    });
}
