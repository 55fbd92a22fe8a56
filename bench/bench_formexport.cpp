// Export of a 100,000-row form to a text file and to an .xlsx workbook, as
// the form view's "save as" runs it, against the plainest code that writes
// the same cells: one kept GBK encoder and buffered writes for the text, and
// libxlsxwriter in constant-memory mode with ready-made formats for the
// workbook. Both workbooks stream; the peak memory growth of each run is
// reported beside the times.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "forms/FormExportSource.h"
#include "forms/FormTextExport.h"
#include "forms/FormWorkbookExport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds one form in memory and times four jobs on it: the text and workbook exports, and a plain
// writer for each. The form reaches the exports through the FormExportSource interface, while the
// plain writers read the stored rows directly. The jobs share a timing loop, which runs the job
// inside a memory window and keeps its growth under a name. The final report looks times up by
// benchmark name and growth by those same names, so renaming either one means changing both
// places.
constexpr int kRows = 100000;
constexpr int kColumns = 8;

// A ledger-like form: date, voucher, summary, five amounts.
class BenchSource : public FormExportSource {
public:
    // The columns fall into two groups, and index 3 is the border used throughout: 0 to 2 are
    // left-aligned texts without a sum mode, 3 to 7 are right-aligned amounts with two decimals.
    BenchSource()
    {
        const char* types[kColumns] = {"STRING", "STRING", "MDBSTRING", "NUMBER", "NUMBER",
                                       "NUMBER", "NUMBER", "NUMBER"};
        const int widths[kColumns] = {10, 8, 30, 14, 14, 14, 14, 14};
        for (int c = 0; c < kColumns; ++c) {
            FormExportColumn col;
            col.sType = QString::fromLatin1(types[c]);
            col.sAlign = c < 3 ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
            col.nWidth = widths[c];
            col.nMinDecimals = c < 3 ? 0 : 2;
            col.nSumMode = c < 3 ? 0 : 1;
            m_columns.append(col);
        }
        m_rows.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            QStringList row;
            // Texts depend only on the row number, so each run gets the same data. Row 13 gives
            // month 1 + 1 and day 1 + 13, hence "20160214"; stopping at day 28 keeps the date
            // valid in every month.
            row << QStringLiteral("2016%1%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10,
                                                                                           QLatin1Char('0'))
                << QString::number(r % 999 + 1) << QStringLiteral("摘要第%1行 办公用品").arg(r);
            for (int c = 3; c < kColumns; ++c) {
                // Row 13, column 3 gives 91 + 39 = 130 and 13 hundredths, hence "130.13".
                row << QStringLiteral("%1.%2").arg((r * 7 + c * 13) % 100000).arg(r % 100, 2, 10, QLatin1Char('0'));
            }
            m_rows.append(row);
        }
        // Header positions count from 1, unlike the column indexes above. The first three captions
        // span both header rows; the amount caption spans columns 4 to 8 of the first row, and the
        // loop below fills the second row under it. The two rows must agree with FormHeadRowCount.
        m_blocks = {FormHeaderBlock(1, 1, 1, 2, QStringLiteral("日期")), FormHeaderBlock(2, 1, 2, 2, QStringLiteral("凭证号")),
                    FormHeaderBlock(3, 1, 3, 2, QStringLiteral("摘要")), FormHeaderBlock(4, 1, 8, 1, QStringLiteral("金额"))};
        for (int c = 4; c <= kColumns; ++c) {
            m_blocks.append(FormHeaderBlock(c, 2, c, 2, QStringLiteral("科目%1").arg(c)));
        }
        m_notes = {FormNote(0, 0, 0, 1, 0, QStringLiteral("主体名"), QStringLiteral("单位：某局")),
                   FormNote(1, 0, 60, 1, 0, QStringLiteral("制表"), QStringLiteral("制表：")),
                   FormNote(1, 0, 61, 1, 1, QStringLiteral("操作员"), QStringLiteral("张三(01)"))};
        m_font.lfHeight = -18;
        m_font.lfFaceName = QStringLiteral("宋体");
    }

    QString Title() const override { return QStringLiteral("明细账"); }
    int HeadRowCount() const override { return 1; }
    int FormHeadRowCount() const override { return 2; }
    int TextRowCount() const override { return int(m_rows.size()); }
    int FormFootRowCount() const override { return 1; }
    int FootRowCount() const override { return 1; }
    QList<FormExportColumn> Columns() const override { return m_columns; }
    // The assignment shares the stored list instead of copying its texts, as Qt lists are copied
    // on write, so the source itself adds little to the measured cost.
    void RowTexts(int row, QStringList& texts) const override { texts = m_rows.at(row); }
    QList<FormHeaderBlock> HeaderBlocks() const override { return m_blocks; }
    QList<FormNote> Notes() const override { return m_notes; }
    LOGFONT TitleFont() const override { return m_font; }
    LOGFONT BodyFont() const override { return m_font; }
    LOGFONT FootFont() const override { return m_font; }
    int TotalLabelColumn() const override { return 2; }

    const QList<QStringList>& Rows() const { return m_rows; }

private:
    QList<FormExportColumn> m_columns;
    QList<QStringList> m_rows;
    QList<FormHeaderBlock> m_blocks;
    QList<FormNote> m_notes;
    LOGFONT m_font;
};

const BenchSource& Source()
{
    // Made on the first call and kept until the program ends; all four benchmarks read the same
    // rows.
    static const BenchSource source;
    return source;
}

QString Target(const char* name)
{
    // One folder serves all targets and is removed with its files at exit. A name always gives the
    // same path, so later iterations write over the file of the earlier ones.
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/') + QString::fromLatin1(name);
}

bench::GrowthLog g_growth;

template <typename Run>
void Measure(benchmark::State& state, const std::string& name, Run&& run)
{
    // Otherwise the 100,000 rows would count towards the time and memory growth of whichever
    // benchmark ran first.
    Source(); // made before the first window
    for (auto _ : state) {
        // A new window for each iteration, so growth is taken per run and not added up over the
        // loop.
        const bench::MemoryWindow window;
        if (!run()) {
            state.SkipWithError("the export failed");
            return;
        }
        g_growth.Keep(name, window);
    }
    // Gives a rate in rows: 5 iterations count as 500,000 items.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---- text ---------------------------------------------------------------------------------

void BM_Text_Export(benchmark::State& state)
{
    const QString path = Target("form.txt");
    // The export object is made anew in each iteration, so its set-up is part of the time.
    Measure(state, "text", [&] { return FormTextExport(Source()).Write(path); });
}
// Real time also counts waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_Text_Export)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

bool RawText(const QString& path)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) {
        return false;
    }
    // Kept outside the loop so that the converter is set up once, not 100,000 times.
    QStringEncoder gbk("GBK");
    QString line;
    bool first = true;
    for (const QStringList& row : Source().Rows()) {
        line.clear();
        // The break goes before each row but the first, so the file does not end with an empty
        // line.
        if (!first) {
            line += QLatin1String("\r\n");
        }
        first = false;
        line += row.join(QLatin1Char('\t'));
        const QByteArray bytes = gbk.encode(line);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    }
    return std::fclose(f) == 0;
}

void BM_Text_Raw(benchmark::State& state)
{
    const QString path = Target("raw.txt");
    Measure(state, "text raw", [&] { return RawText(path); });
}
BENCHMARK(BM_Text_Raw)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- workbook -----------------------------------------------------------------------------

void BM_Xlsx_Export(benchmark::State& state)
{
    const QString path = Target("form.xlsx");
    Measure(state, "xlsx", [&] { return FormWorkbookExport(Source()).Write(path); });
}
BENCHMARK(BM_Xlsx_Export)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same data cells (numbers in the amount columns, texts elsewhere) with
// one format per column, straight to libxlsxwriter.
bool RawXlsx(const QString& path)
{
    lxw_workbook_options options{};
    // In this mode libxlsxwriter writes a row out once a later one begins, so cells must come in
    // row order, as the loops below deliver them.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) {
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    format_set_border(text, LXW_BORDER_THIN);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "#,##0.00");
    format_set_border(number, LXW_BORDER_THIN);
    // Rows count from 0 here, so the data starts on the sheet's fifth row and the four above stay
    // empty.
    lxw_row_t r = 4;
    for (const QStringList& row : Source().Rows()) {
        for (int c = 0; c < kColumns; ++c) {
            const QByteArray utf8 = row.at(c).toUtf8();
            double value = 0;
            // The column test comes first because voucher numbers such as "14" would parse too,
            // yet must stay texts. An amount that did not parse would be written as text.
            if (c >= 3 && std::from_chars(utf8.constData(), utf8.constData() + utf8.size(), value).ec == std::errc()) {
                worksheet_write_number(sheet, r, lxw_col_t(c), value, number);
            } else {
                worksheet_write_string(sheet, r, lxw_col_t(c), utf8.constData(), text);
            }
        }
        ++r;
    }
    // Closing assembles the file and frees the workbook with its sheet and formats, so none of
    // these pointers may be used afterwards.
    return workbook_close(book) == LXW_NO_ERROR;
}

void BM_Xlsx_Raw(benchmark::State& state)
{
    const QString path = Target("raw.xlsx");
    Measure(state, "xlsx raw", [&] { return RawXlsx(path); });
}
BENCHMARK(BM_Xlsx_Raw)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("text export, 100,000 rows x 8 columns", "BM_Text_Export",
                       "kept GBK encoder + buffered writes", "BM_Text_Raw");
        bench::Compare(".xlsx export, 100,000 rows x 8 columns", "BM_Xlsx_Export",
                       "libxlsxwriter constant memory, data cells only", "BM_Xlsx_Raw");
        const auto growth = [](const char* name) { return g_growth.MiB(name); };
        // A growth row needs both sides; a negative figure on either one leaves the row out.
        if (growth("text") >= 0 && growth("text raw") >= 0) {
            bench::Row("  text export peak memory growth (goal: under 200 MB)", growth("text"), "raw",
                       growth("text raw"), "MiB");
        }
        if (growth("xlsx") >= 0 && growth("xlsx raw") >= 0) {
            bench::Row("  .xlsx export peak memory growth (goal: under 200 MB)", growth("xlsx"), "raw",
                       growth("xlsx raw"), "MiB");
        }
    });
}
