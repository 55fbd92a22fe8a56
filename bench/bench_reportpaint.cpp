// Painting the editor's largest report, 900 rows by 60 columns with a text
// in every cell: one screenful of one pane, and one row of scrolling (which
// paints one screenful, however large the report), each against a
// hand-written QPainter drawing the same screenful in the same run: the
// headers with their labels, every visible cell's fill, lines and text in
// the same font, clipped to the cell, at positions worked out beforehand.
// The same pane of a grid without texts is shown beside them.
#include "bench/BenchTable.h"

#include "core/CFileTool.h"
#include "core/NumberFormat.h"
#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportViewGeometry.h"
#include "tests/report/GridMaker.h"
#include "ui/FontConversion.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 900;
constexpr int kCols = 60;

struct Pane {
    CLxbbDoc doc;
    CLxbbView view;

    explicit Pane(bool texts)
    {
        doc.bbData = reporttest::MakeGrid(kCols, kRows);
        doc.bReadOnly = 1;
        if (texts) {
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kCols; ++c) {
                    doc.bbData.arrCellText[doc.bbData.CellIndex(c, r)] =
                        (r + c) % 2 ? QStringLiteral("项目%1").arg(r * kCols + c)
                                    : QString::number((r + 1) * 1234.56 + c, 'f', 2);
                }
            }
        }
        doc.AddView(&view);
        view.resize(1200, 800);
        view.OnInitialUpdate();
        view.DrawNow();
    }
    ~Pane() { doc.RemoveView(&view); }
};

std::unique_ptr<Pane> g_full;
std::unique_ptr<Pane> g_empty;

void BM_PaintScreenful(benchmark::State& state)
{
    for (auto _ : state) {
        g_full->view.DrawNow();
    }
}

void BM_PaintEmptyGrid(benchmark::State& state)
{
    for (auto _ : state) {
        g_empty->view.DrawNow();
    }
}

// What the raw painter is given: the pane's size, the cells' edges on the
// screen and the texts, fonts and colours, all worked out before it runs.
struct RawScreen {
    QSize client;
    QSize margins;
    QList<int> xs; // the visible columns' left edges, then the last right edge
    QList<int> ys;
    QStringList texts; // row by row over the visible cells
    QStringList columnLabels;
    QStringList rowLabels;
    QFont cellFont;
    QFont headerFont;
};
RawScreen g_raw;

void PrepareRawScreen(const Pane& pane)
{
    const CLxbbView& view = pane.view;
    const CLxbbData& g = pane.doc.bbData;
    RawScreen& s = g_raw;
    s.client = view.ClientSize();
    const ReportViewGeometry geometry = view.Geometry();
    s.margins = geometry.GetHeaderMargins();
    int x = s.margins.width();
    for (int c = 0; c < g.nColNum && x <= s.client.width(); ++c) {
        s.xs << x;
        s.columnLabels << ColumnIndexToLetters(c);
        x += geometry.ColumnExtent(c);
    }
    s.xs << x;
    int y = s.margins.height();
    for (int r = 0; r < g.nRowNum && y <= s.client.height(); ++r) {
        s.ys << y;
        s.rowLabels << QString::number(r + 1);
        y += geometry.RowExtent(r);
    }
    s.ys << y;
    for (int r = 0; r + 1 < s.ys.size(); ++r) {
        for (int c = 0; c + 1 < s.xs.size(); ++c) {
            s.texts << g.arrCellText[g.CellIndex(c, r)];
        }
    }
    LOGFONT lf;
    CFileTool::DefaultFont(lf);
    s.cellFont = FontFromLogFont(lf, nullptr);
    lf.lfHeight = 100 * 20 / 100 - 4;
    lf.lfWeight = 600;
    s.headerFont = FontFromLogFont(lf, nullptr);
}

void BM_PaintRaw(benchmark::State& state)
{
    const RawScreen& s = g_raw;
    QImage image(s.client, QImage::Format_RGB32);
    const QColor face(Qt::lightGray);
    const QColor line(0xC0, 0xC0, 0xC0);
    const int columns = int(s.xs.size()) - 1;
    const int rows = int(s.ys.size()) - 1;
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        // The headers: a face, the label centred, a dark edge.
        p.setFont(s.headerFont);
        const QFontMetrics hm(s.headerFont);
        p.fillRect(QRect(0, 0, s.client.width(), s.margins.height()), face);
        p.fillRect(QRect(0, 0, s.margins.width(), s.client.height()), face);
        p.setPen(Qt::black);
        for (int c = 0; c < columns; ++c) {
            const QRect r(s.xs[c], 0, s.xs[c + 1] - s.xs[c], s.margins.height());
            p.drawText(r.left() + (r.width() - hm.horizontalAdvance(s.columnLabels[c])) / 2, r.bottom() - 3 - hm.descent(),
                       s.columnLabels[c]);
            p.fillRect(QRect(r.right(), 0, 1, r.height()), Qt::black);
        }
        for (int r = 0; r < rows; ++r) {
            const QRect h(0, s.ys[r], s.margins.width(), s.ys[r + 1] - s.ys[r]);
            p.drawText(h.left() + (h.width() - hm.horizontalAdvance(s.rowLabels[r])) / 2, h.bottom() - 3 - hm.descent(),
                       s.rowLabels[r]);
            p.fillRect(QRect(0, h.bottom(), h.width(), 1), Qt::black);
        }
        // The cells: fill, the text clipped to the cell and centred in its
        // height, then the lines.
        p.setFont(s.cellFont);
        const QFontMetrics cm(s.cellFont);
        const int rise = (cm.ascent() - cm.descent()) / 2;
        int i = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c, ++i) {
                const QRect cell(s.xs[c], s.ys[r], s.xs[c + 1] - s.xs[c], s.ys[r + 1] - s.ys[r]);
                p.fillRect(cell, Qt::white);
                const QString& text = s.texts[i];
                if (!text.isEmpty()) {
                    const QRect inner = cell.adjusted(5, 3, -5, -3);
                    p.setClipRect(inner);
                    p.drawText(inner.left(), inner.center().y() + rise, text);
                    p.setClipping(false);
                }
            }
        }
        for (int y : s.ys) {
            p.fillRect(QRect(s.xs.first(), y, s.xs.last() - s.xs.first(), 1), line);
        }
        for (int x : s.xs) {
            p.fillRect(QRect(x, s.ys.first(), 1, s.ys.last() - s.ys.first()), line);
        }
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_ScrollOneRow(benchmark::State& state)
{
    bool down = true;
    for (auto _ : state) {
        g_full->view.OnVScroll(down ? CLxbbView::SB_LINEDOWN : CLxbbView::SB_LINEUP, 0);
        down = !down;
    }
}

} // namespace

BENCHMARK(BM_PaintScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEmptyGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRaw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_full = std::make_unique<Pane>(true);
    g_empty = std::make_unique<Pane>(false);
    PrepareRawScreen(*g_full);
    const int rc = bench::RunAndReport(argc, argv, [] {
        bench::Compare("paint one screenful, texts in every cell", "BM_PaintScreenful",
                       "QPainter by hand, the same headers, cells, lines and texts", "BM_PaintRaw");
        bench::Compare("scroll one row", "BM_ScrollOneRow", "QPainter by hand, the same screenful", "BM_PaintRaw");
        bench::Compare("  the grid without texts", "BM_PaintEmptyGrid", "QPainter by hand, the same screenful",
                       "BM_PaintRaw");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "");
    });
    g_full.reset();
    g_empty.reset();
    return rc;
}
