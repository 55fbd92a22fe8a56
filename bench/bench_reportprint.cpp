// Printing the editor's largest report, 900 rows by 60 columns with a text
// in every cell and forced breaks: counting its pages against the same walk
// over plain arrays, and printing every page to PDF against drawing the
// same texts at the same places straight onto a PDF printer.
#include "bench/BenchTable.h"
#include "bench/PeakMemory.h"

#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportPrintCommands.h"
#include "tests/report/GridMaker.h"
#include "ui/PrintHost.h"

#include <QApplication>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The widest row break is 885 and the widest column break 59, so both stay inside tables of kRows
// and kCols entries.
constexpr int kRows = 900;
constexpr int kCols = 60;

// A printer that writes a PDF file with 4.2 mm of unprintable edge.
class PdfHost : public PrintHost {
public:
    explicit PdfHost(const QString& file)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(file);
    }
    bool GetPrinterDC(int page[10], QPrinter*) override
    {
        // page[0] and page[1] are tenths of a millimetre, so 2100 by 2970 becomes 210.0 by 297.0
        // mm. ExactMatch keeps a size that is merely close to a standard one from being turned
        // into it.
        m_printer.setPageSize(
            QPageSize(QSizeF(page[0] / 10.0, page[1] / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        m_printer.setPageOrientation(page[8] ? QPageLayout::Landscape : QPageLayout::Portrait);
        // With full page off, the painter's origin is the corner inside the margins, not the
        // corner of the paper.
        m_printer.setFullPage(false);
        m_printer.setPageMargins(QMarginsF(4.2, 4.2, 4.2, 4.2), QPageLayout::Millimeter);
        return true;
    }
    QPrinter* Printer() override { return &m_printer; }
    // The 4.2 mm margins of GetPrinterDC in tenths of a millimetre; change the two together.
    QPoint PrinterOffsets() const override { return {42, 42}; }

    QPrinter m_printer{QPrinter::HighResolution};
};

// The document, its view and the settings that both the printing and the raw benchmarks read. It
// holds widgets' state, so main builds it after the application object.
struct Report {
    CLxbbDoc doc;
    CLxbbView view;

    Report()
    {
        CLxbbData& g = doc.bbData;
        // This replaces the whole grid, so every setting below has to come after it.
        g = reporttest::MakeGrid(kCols, kRows);
        g.sizePaper = QSize(2100, 2970);
        g.rectBound = GridRect{200, 200, 200, 200};
        // BM_RawCountPages has this split written into its bounds: it walks columns from 1 and
        // rows from 2 up to, but not including, the last.
        g.rectStatic = GridRect{1, 2, 0, 1};
        g.nLpFact = 100;
        g.bIsRowFirst = 1;
        // Breaks fall at rows 5, 45 and so on to 885, and at columns 3, 10 and so on to 59.
        for (int r = 5; r < kRows - 1; r += 40) {
            g.arrRowBreak.append(r);
        }
        for (int c = 3; c < kCols; c += 7) {
            g.arrColBreak.append(c);
        }
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                // Cells alternate like a chessboard between a label with a running number and an
                // amount: row 0 starts with 1234.56, then 项目1, and row 1, column 1 holds 2470.12.
                g.arrCellText[g.CellIndex(c, r)] = (r + c) % 2 ? QStringLiteral("项目%1").arg(r * kCols + c)
                                                               : QString::number((r + 1) * 1234.56 + c, 'f', 2);
            }
        }
        doc.bReadOnly = 1;
        doc.AddView(&view);
        view.resize(800, 600);
        view.OnInitialUpdate();
    }
    // The view is destroyed before the document, being declared after it, so it is detached first
    // and the document is not left with a pointer to it.
    ~Report() { doc.RemoveView(&view); }
};

std::unique_ptr<Report> g_report;
QString g_dir;

// The same page walk over plain vectors, with the breaks as a lookup table.
int RawCount(const std::vector<int>& sizes, int first, int end, long long room, const std::vector<char>& isBreak)
{
    int pages = 1;
    long long s = 0;
    for (int c = first; c < end; ++c) {
        s += sizes[c];
        // A page closes when the next item would reach the room, when the sum already has, or one
        // item after a break index. With sizes of 500 and room 1400, two items make 1000 and a
        // third would make 1500, so the page closes after two. A break at 3 closes the page after
        // item 4; c > 0 keeps the lookup from reading index -1.
        if ((c + 1 < end && s + sizes[c + 1] >= room) || s >= room || (c > 0 && isBreak[c - 1])) {
            s = 0;
            ++pages;
        }
    }
    return pages;
}

void BM_CountPages(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_report->doc.CountPages(100));
    }
}

void BM_RawCountPages(benchmark::State& state)
{
    const CLxbbData& g = g_report->doc.bbData;
    // The copies and break tables are built before the timed loop, so only the walk is measured.
    const std::vector<int> widths(g.arrColWidth.begin(), g.arrColWidth.end());
    const std::vector<int> heights(g.arrRowHeight.begin(), g.arrRowHeight.end());
    std::vector<char> colBreak(kCols, 0);
    std::vector<char> rowBreak(kRows, 0);
    for (int b : g.arrColBreak) {
        colBreak[b] = 1;
    }
    for (int b : g.arrRowBreak) {
        rowBreak[b] = 1;
    }
    for (auto _ : state) {
        // The 1700 and 2570 are the paper less 200 on each side: 2100 - 400 and 2970 - 400. They
        // are literals, so a change to the paper or bounds in Report must be repeated here.
        const int cols = RawCount(widths, 1, kCols, 1700 - 300, colBreak);
        const int rows = RawCount(heights, 2, kRows - 1, 2570 - 210, rowBreak);
        // Columns and rows are paged independently, so the total is their product.
        benchmark::DoNotOptimize(cols * rows);
    }
}

void BM_PrintToPdf(benchmark::State& state)
{
    PdfHost host(g_dir + QStringLiteral("/report.pdf"));
    // The host lives on this function's stack, so the previous one is put back before returning;
    // otherwise the global pointer would dangle.
    PrintHost* previous = GetPrintHost();
    SetPrintHost(&host);
    ReportPrintCommands* printing = &g_report->view.Commands()->print;
    for (auto _ : state) {
        printing->Print(fw::ID_FILE_PRINT_DIRECT);
    }
    state.counters["pages"] = printing->PrintPageCount();
    SetPrintHost(previous);
}

// The same pages with the same cells, each drawn straight with QPainter as
// a framed rectangle and its text, at positions summed from the same sizes.
void BM_RawPdf(benchmark::State& state)
{
    const CLxbbDoc& doc = g_report->doc;
    const CLxbbData& g = doc.bbData;
    const QSize pages = doc.CountPages(100);
    const GridRect f = doc.PrintFixedRegion();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_dir + QStringLiteral("/raw.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Declared after the printer, the painter is destroyed first and ends the document while
        // the printer still exists. Both happen inside the iteration, so finishing the file is
        // timed too.
        QPainter p(&printer);
        // Dots per tenth of a millimetre: at 1200 dpi about 4.72, so a column of 100 units is 472
        // dots wide after truncation.
        const double k = printer.resolution() / 254.0;
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(int(14 * k / 0.379147));
        p.setFont(font);
        std::vector<int> cols;
        std::vector<int> rows;
        bool first = true;
        for (int pr = 0; pr < pages.height(); ++pr) {
            for (int pc = 0; pc < pages.width(); ++pc) {
                // The printer starts on its first page, so a new one is asked for only between
                // pages.
                if (!first) {
                    printer.newPage();
                }
                first = false;
                const PageCells cells = doc.GetPageRange(pc, pr);
                cols.clear();
                rows.clear();
                // Each page repeats the fixed left columns, top rows and bottom rows around its
                // own range, whose ends c1 and r1 are exclusive.
                for (int c = 0; c < f.left; ++c) {
                    cols.push_back(c);
                }
                for (int c = cells.c0; c < cells.c1; ++c) {
                    cols.push_back(c);
                }
                for (int r = 0; r < f.top; ++r) {
                    rows.push_back(r);
                }
                for (int r = cells.r0; r < cells.r1; ++r) {
                    rows.push_back(r);
                }
                for (int r = g.nRowNum - f.bottom; r < g.nRowNum; ++r) {
                    rows.push_back(r);
                }
                int y = 0;
                for (int r : rows) {
                    // Sizes are cut to whole dots before they are summed, so neighbouring frames
                    // meet without gaps.
                    const int h = int(g.arrRowHeight[r] * k);
                    int x = 0;
                    for (int c : cols) {
                        const int w = int(g.arrColWidth[c] * k);
                        p.drawRect(x, y, w, h);
                        p.drawText(x + 5, y + h - 5, g.arrCellText[g.CellIndex(c, r)]);
                        x += w;
                    }
                    y += h;
                }
            }
        }
    }
}

} // namespace

BENCHMARK(BM_CountPages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawCountPages)->Unit(benchmark::kMicrosecond);
// One iteration prints the whole report, so the count is fixed at one instead of being repeated to
// fill a minimum time.
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_dir = QDir::tempPath() + QStringLiteral("/bench_reportprint");
    QDir().mkpath(g_dir);
    g_report = std::make_unique<Report>();
    const int rc = bench::RunAndReport(argc, argv, [] {
        bench::Compare("count the pages of 900 x 60 with breaks", "BM_CountPages", "the same walk on plain arrays",
                       "BM_RawCountPages");
        bench::Compare("print every page to PDF", "BM_PrintToPdf", "the texts drawn straight onto PDF", "BM_RawPdf");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "");
    });
    // The report is a global and would otherwise be destroyed after the application object, which
    // is local to main.
    g_report.reset();
    // Both PDFs go with the directory, so nothing remains to look at after a run.
    QDir(g_dir).removeRecursively();
    return rc;
}
