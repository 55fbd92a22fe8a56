// Painting the editor's largest report, 900 rows by 60 columns with a text
// in every cell: one screenful of one pane, and one row of scrolling (which
// paints one screenful, however large the report), each against painting
// the same pane of a grid without texts in the same run.
#include "bench/BenchTable.h"

#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbView.h"
#include "tests/report/GridMaker.h"

#include <QApplication>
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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_full = std::make_unique<Pane>(true);
    g_empty = std::make_unique<Pane>(false);
    const int rc = bench::RunAndReport(argc, argv, [] {
        bench::Compare("paint one screenful, texts in every cell", "BM_PaintScreenful", "the grid without texts",
                       "BM_PaintEmptyGrid");
        bench::Compare("scroll one row", "BM_ScrollOneRow", "the grid without texts", "BM_PaintEmptyGrid");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "");
    });
    g_full.reset();
    g_empty.reset();
    return rc;
}
