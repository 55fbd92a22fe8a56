// The grid form view painting one screen of a form of 100 and of 100,000
// rows (only the visible rows are laid out, so the two should cost the
// same), against a hand-written QPainter that draws the same rules and
// texts at precomputed positions; and the pagination of 100,000 rows for
// printing against the bare arithmetic of the page count.
#include "bench/BenchTable.h"
#include "forms/CLxFormView.h"
#include "ui/PrintDC.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The size of both the views and the images they are painted on. ViewOf also takes a view of this
// width as one already set up.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// Texts depend on row and column alone, so both painters get the same ones without a stored table.
// Row 50003 gives 20240124 (50003 % 28 = 23), 摘要第50003行 and, from column 2 on, 50021.03 (350021 %
// 100000, then 50003 % 100).
QString CellText(int row, int col)
{
    switch (col) {
    case 0:
        return QStringLiteral("%1").arg(20240101 + row % 28);
    case 1:
        return QStringLiteral("摘要第%1行").arg(row);
    default:
        return QStringLiteral("%1.%2").arg(row * 7 % 100000).arg(row % 100, 2, 10, QLatin1Char('0'));
    }
}

// A form whose cells are made when they are asked for, as a document's are read.
class BenchView : public CLxFormView {
public:
    explicit BenchView(int rows)
        : m_rows(rows)
    {
    }
    // The row count is all that differs between the small and the large view; columns and head and
    // foot fields are the same, so a difference in paint time comes from the number of rows.
    void RefreshFromDocument() override
    {
        SetAreaRowCounts(m_rows, 1, 1, 1, 1);
        SetColumnWidths({10, 30, 14, 14, 14});
        SetAreaFields(QStringLiteral("HEAD"), 0, {{0, 20}, {700, 20}});
        SetAreaFields(QStringLiteral("FOOT"), 0, {{0, 20}});
    }
    // The area is ignored, so a cell outside the rows area gets the text of the same row and
    // column too.
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override
    {
        (void)area;
        (void)forEditing;
        text = CellText(row, col);
        type = QStringLiteral("STRING");
        limit1 = 20;
        limit2 = 0;
    }
    void DrawCell(PrintDC& dc, int row, int col, const QString& area) override
    {
        QString text, type;
        int l1 = 0, l2 = 0;
        GetCell(row, col, area, text, type, l1, l2, false);
        const bool printing = dc.IsPrinting();
        dc.SelectFont(GetAreaLogFont(area, printing));
        // The text is drawn without filling its background, which leaves whatever is already
        // painted behind it.
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(GetColumnTextX(col, printing, area, row, true), GetRowY(row, &dc, area), text);
    }

private:
    int m_rows;
};

// Hands out one of two views that live until the program ends; any count other than 100 gets the
// large one. Changes made to a view therefore reach the benchmarks that use it later.
BenchView& ViewOf(int rows)
{
    static BenchView small(100);
    static BenchView large(100000);
    BenchView& view = rows == 100 ? small : large;
    // True only on the first call for a view. The size is set before the initial update, and the
    // scroll to the middle (row 50 or 50000) comes last, once the rows are known.
    if (view.width() != kWidth) {
        view.resize(kWidth, kHeight);
        view.OnInitialUpdate();
        view.ScrollToRow(rows / 2);
    }
    return view;
}

void BM_PaintScreen(benchmark::State& state)
{
    BenchView& view = ViewOf(int(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        view.RenderScreen(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
// Each argument becomes part of the benchmark's name, as in BM_PaintScreen/100, and main looks the
// results up by those names.
BENCHMARK(BM_PaintScreen)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same rules and texts, with every position worked out before the loop.
void BM_PaintScreenRaw(benchmark::State& state)
{
    BenchView& view = ViewOf(100000);
    const QString text = QStringLiteral("TEXT");
    const int first = view.GetScrollRow();
    const int v = view.GetVisibleRowCount(false);
    QList<int> xs, ys;
    // Both loops include their upper bound: n columns need n + 1 vertical rules, and v rows need v
    // + 1 horizontal ones.
    for (int c = 0; c <= view.nColumns; ++c) {
        xs << view.GetColumnX(c, false, text, 0);
    }
    for (int r = first; r <= first + v; ++r) {
        ys << view.GetRowRuleY(r, nullptr, text) - first;
    }
    const QFont font = QFont(QStringLiteral("WenQuanYi Micro Hei"));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        // The image is reused, so it has to be wiped or the texts of earlier passes would pile up
        // on it.
        p.fillRect(image.rect(), Qt::white);
        p.setPen(Qt::black);
        p.setFont(font);
        for (int y : ys) {
            p.drawLine(xs.first(), y, xs.last(), y);
        }
        for (int x : xs) {
            p.drawLine(x, ys.first(), x, ys.last());
        }
        for (int i = 0; i < v; ++i) {
            for (int c = 0; c < view.nColumns; ++c) {
                // Texts are made inside the loop, as the view makes its own, so both sides pay for
                // the formatting. drawText takes the baseline, hence the 14 pixels below the row's
                // upper rule.
                p.drawText(xs[c] + 4, ys[i] + 14, CellText(first + i, c));
            }
        }
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintScreenRaw)->Unit(benchmark::kMicrosecond);

void BM_Paginate(benchmark::State& state)
{
    BenchView& view = ViewOf(100000);
    // A 600 dpi printer.
    view.dScaleX = view.dScaleY = 600 * 0.003937824;
    view.dFontScale = 6;
    for (auto _ : state) {
        const int pages = view.GetPageCount(true);
        const int perPage = view.GetVisibleRowCount(true);
        qint64 rows = 0;
        for (int page = 1; page <= pages; ++page) {
            const int first = (page - 1) * perPage;
            // The last page may be short. With 60 rows a page, page 1667 of 100,000 rows starts at
            // 99960 and adds 40. One page too few leaves the sum short, and one too many adds a
            // negative count, so the check below catches both.
            rows += std::min(first + perPage, view.nTextRows) - first;
        }
        if (rows != view.nTextRows) {
            state.SkipWithError("rows lost between pages");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    // Reached after an error as well, since break leaves only the loop. The paint benchmarks share
    // this view and would otherwise draw at the printer's scale.
    view.dScaleX = view.dScaleY = 0.7085;
    view.dFontScale = 1.8;
}
BENCHMARK(BM_Paginate)->Unit(benchmark::kMicrosecond);

void BM_PaginateRaw(benchmark::State& state)
{
    int perPage = 60;
    benchmark::DoNotOptimize(perPage);
    for (auto _ : state) {
        int n = 100000;
        // Hides the value from the optimizer, which could otherwise work out the division in
        // advance.
        benchmark::DoNotOptimize(n);
        // Division rounded up: 99999 / 60 + 1 = 1667. Taking 1 off first keeps a full last page
        // from adding an empty one: 120 rows give 119 / 60 + 1 = 2.
        int pages = (n - 1) / perPage + 1;
        benchmark::DoNotOptimize(pages);
    }
}
BENCHMARK(BM_PaginateRaw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment, so the benchmark can also be
    // run on a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("grid view, one screen of 100,000 rows", "BM_PaintScreen/100000",
                       "the same screen of 100 rows", "BM_PaintScreen/100", 1.5);
        bench::Compare("grid view, one screen", "BM_PaintScreen/100000", "QPainter, same rules and texts",
                       "BM_PaintScreenRaw");
        bench::Value("paginate 100,000 rows for printing", bench::Seconds("BM_Paginate"), "s", "goal < 0.5 s");
    });
}
