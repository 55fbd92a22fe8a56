// A list of 100,000 rows (a year's journal lines) fed lazily into the list
// control, opened and scrolled to its end and back, against plain views over
// the same rows: a QTableView over the same lazily fed model, a QTableView
// over a table model that holds every row from the start (the best a raw
// widget does), and a QTreeView, the widget the list's report style is built
// on, over the lazily fed model. Each open makes a new widget and model, as a
// window does.
#include "bench/BenchTable.h"

#include "ui/CLxListCtrl.h"
#include "ui/LazyRowModel.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 5;
constexpr int kBatch = 1000;
constexpr int kPagePositions = 100;

const std::vector<QStringList>& Rows()
{
    static const std::vector<QStringList> rows = [] {
        std::vector<QStringList> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            out.push_back({QStringLiteral("%1").arg(20160101 + i % 28),
                           QStringLiteral("%1").arg(i / 40 + 1, 4, 10, QLatin1Char('0')),
                           QStringLiteral("摘要第%1行").arg(i), QStringLiteral("102-%1").arg(i % 97),
                           QStringLiteral("%1.%2").arg(i * 7 % 100000).arg(i % 100, 2, 10, QLatin1Char('0'))});
        }
        return out;
    }();
    return rows;
}

std::unique_ptr<LazyRowModel> MakeLazyModel()
{
    return std::make_unique<LazyRowModel>(
        kColumns,
        [](int first, int max, QList<QStringList>& out) {
            const auto& rows = Rows();
            const int last = std::min(kRows, first + max);
            for (int i = first; i < last; ++i) {
                out.append(rows[size_t(i)]);
            }
            return last < kRows;
        },
        kBatch);
}

// Every row at once: the raw reference.
class WholeModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return QVariant();
        }
        return Rows()[size_t(index.row())].value(index.column());
    }
};

void Settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents();
}

// Drags the scroll bar to its end until the model is fed to its end,
// painting each step, then pages back through the list at evenly spaced
// positions. Returns the rows the view shows.
// Counts what the view's viewport paints.
class PaintCount : public QObject {
public:
    explicit PaintCount(QAbstractItemView* view)
        : m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }
    ~PaintCount() override { m_view->viewport()->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    QAbstractItemView* m_view;
};

template <typename More>
int ScrollThrough(QAbstractItemView* view, More more, int& paints)
{
    PaintCount count(view);
    QScrollBar* bar = view->verticalScrollBar();
    QAbstractItemModel* model = view->model();
    for (int guard = 0; guard < kRows && more(); ++guard) {
        bar->setValue(bar->maximum());
        view->viewport()->repaint();
        Settle();
    }
    for (int i = kPagePositions; i >= 0; --i) {
        bar->setValue(bar->maximum() * i / kPagePositions);
        view->viewport()->repaint();
    }
    paints = count.paints;
    return model->rowCount();
}

template <typename View>
void ShowView(View& view)
{
    view.resize(900, 600);
    view.show();
    Settle();
    view.repaint();
}

void BM_ListCtrlLazy(benchmark::State& state)
{
    Rows();
    int shown = 0;
    int paints = 0;
    for (auto _ : state) {
        auto model = MakeLazyModel();
        CLxListCtrl list;
        list.SetColumns({80, 60, 300, 120, 120}, {"日期", "凭证号", "摘要", "科目", "金额"});
        list.SetModel(model.get());
        ShowView(list);
        shown = list.ShownModel()->rowCount();
        if (state.range(0)) {
            shown = ScrollThrough(list.CurrentView(), [&] { return !model->IsComplete(); }, paints);
        }
        list.SetModel(nullptr);
    }
    state.counters["rows"] = shown;
    if (state.range(0)) {
        state.counters["paints"] = paints;   // while scrolling
    }
}

// A plain view over the model made for each open.
template <typename View, typename MakeModel, typename Prepare>
void RunRawView(benchmark::State& state, MakeModel makeModel, Prepare prepare)
{
    Rows();
    int shown = 0;
    int paints = 0;
    for (auto _ : state) {
        auto model = makeModel();
        View view;
        prepare(view);
        view.setModel(model.get());
        ShowView(view);
        // A bare view asks for no rows until it is scrolled: its owner
        // asks for the first batch, as the list does by itself.
        if (model->rowCount() == 0 && model->canFetchMore(QModelIndex())) {
            model->fetchMore(QModelIndex());
            view.repaint();
        }
        shown = model->rowCount();
        if (state.range(0)) {
            shown = ScrollThrough(&view, [&] { return model->canFetchMore(QModelIndex()); }, paints);
        }
    }
    state.counters["rows"] = shown;
    if (state.range(0)) {
        state.counters["paints"] = paints;   // while scrolling
    }
}

void PrepareTable(QTableView& view)
{
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void BM_TableViewLazy(benchmark::State& state)
{
    RunRawView<QTableView>(state, MakeLazyModel, PrepareTable);
}

void BM_TableViewWhole(benchmark::State& state)
{
    RunRawView<QTableView>(state, [] { return std::make_unique<WholeModel>(); }, PrepareTable);
}

void BM_TreeViewLazy(benchmark::State& state)
{
    RunRawView<QTreeView>(state, MakeLazyModel, [](QTreeView& view) {
        view.setRootIsDecorated(false);
        view.setUniformRowHeights(true);
    });
}

// Argument 0: open and paint the first page; 1: open, then scroll through.
BENCHMARK(BM_ListCtrlLazy)->ArgName("scroll")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewLazy)->ArgName("scroll")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewWhole)->ArgName("scroll")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeViewLazy)->ArgName("scroll")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        for (const char* way : {"0", "1"}) {
            const std::string arg = std::string("/scroll:") + way;
            const std::string what = way[0] == '1' ? "open and scroll through" : "open";
            // The fastest of the plain views is the reference.
            std::string best;
            for (const char* view : {"BM_TableViewLazy", "BM_TableViewWhole", "BM_TreeViewLazy"}) {
                const double s = bench::Seconds(view + arg);
                if (s > 0 && (best.empty() || s < bench::Seconds(best))) {
                    best = view + arg;
                }
            }
            const char* name = best.rfind("BM_TreeView", 0) == 0      ? "QTreeView, rows fed lazily"
                               : best.rfind("BM_TableViewLazy", 0) == 0 ? "QTableView, rows fed lazily"
                                                                        : "QTableView, every row held";
            bench::Compare("list control, 100,000 lazy rows, " + what, "BM_ListCtrlLazy" + arg, name, best);
        }
    });
}
