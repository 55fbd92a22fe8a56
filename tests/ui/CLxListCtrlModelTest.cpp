// A list that shows a model of its owner's, fed lazily: batches as the list
// scrolls, the list's columns over the model, selection, search and copy
// over rows not yet fed, and the way back to the list's own rows.
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/ui/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"
#include "ui/ClipboardRows.h"
#include "ui/LazyRowModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kRows = 10000;
constexpr int kBatch = 500;

// Journal-like rows: date, voucher, summary, amount.
QStringList RowTexts(int i)
{
    return {QStringLiteral("2016%1").arg(101 + i % 28, 4, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')), QStringLiteral("摘要%1").arg(i),
            QStringLiteral("%1.00").arg(i)};
}

class ListModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        EmptyClipboard();
        model = std::make_unique<LazyRowModel>(
            4,
            [this](int first, int max, QList<QStringList>& out) {
                ++batches;
                const int last = std::min(kRows, first + max);
                for (int i = first; i < last; ++i) {
                    out.append(RowTexts(i));
                }
                return last < kRows;
            },
            kBatch);
        list.Init();
        list.SetColumns({90, 60, 200, 90}, {QStringLiteral("日期"), QStringLiteral("凭证号"),
                                            QStringLiteral("摘要"), QStringLiteral("金额")});
        list.resize(600, 300);
        list.show();
        list.SetModel(model.get());
        QApplication::processEvents();
    }

    void TearDown() override { list.SetModel(nullptr); }

    QTreeView* Report() const { return static_cast<QTreeView*>(list.CurrentView()); }

    class AmountList : public CLxListCtrl {
    public:
        int GetColumnFormat(int column) const override { return column == 3 ? LVCFMT_RIGHT : LVCFMT_LEFT; }
        int GetClipboardFormat() const override { return 536; }
        QString GetDataFilePath() const override { return QStringLiteral("/data/单位/2016.qkd"); }
    };

    int batches = 0;
    std::unique_ptr<LazyRowModel> model;
    AmountList list;
};

TEST_F(ListModel, RowsAreFedInBatchesAsTheListScrollsToItsEnd)
{
    const int first = list.GetItemCount();
    EXPECT_EQ(first, kBatch) << "the list asks for its first rows itself";
    EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("摘要1"));
    EXPECT_EQ(list.GetItemText(kRows - 1, 2), QString()) << "not fed yet";

    // Each drag to the end feeds one more batch.
    QScrollBar* bar = Report()->verticalScrollBar();
    for (int step = 0; step < 3; ++step) {
        const int before = list.GetItemCount();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        EXPECT_EQ(list.GetItemCount(), before + kBatch);
    }
    EXPECT_FALSE(model->IsComplete());

    // The list's own titles and formats stand over the model's rows.
    QAbstractItemModel* shown = list.ShownModel();
    EXPECT_EQ(shown->headerData(2, Qt::Horizontal).toString(), QStringLiteral("摘要"));
    EXPECT_EQ(shown->index(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(shown->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_FALSE(shown->flags(shown->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(list.GetColumnWidth(2), 200);

    list.FetchAllRows();
    EXPECT_EQ(list.GetItemCount(), kRows);
    EXPECT_TRUE(model->IsComplete());
    EXPECT_EQ(batches, kRows / kBatch);
}

TEST_F(ListModel, SelectAllAndInvertCoverEveryRowAndCountByRanges)
{
    EXPECT_FALSE(fw::QueryCommand(&list, fw::ID_EDIT_COPY).enabled);
    ASSERT_TRUE(fw::ExecuteCommand(&list, fw::ID_EDIT_SELECT_ALL));
    EXPECT_EQ(list.GetItemCount(), kRows) << "select all feeds the rest first";
    EXPECT_EQ(list.GetSelectedCount(), kRows);
    EXPECT_EQ(GetFirstSelectedIndex(list), 0);

    // Invert twice round a few rows: the count and the order stay right.
    list.SetItemSelected(3, false);
    list.SetItemSelected(7000, false);
    ASSERT_TRUE(fw::ExecuteCommand(&list, ID_INVERT_SELECTION));
    QList<int> items;
    list.GetSelectedItems(items);
    EXPECT_EQ(items, QList<int>({3, 7000}));
    EXPECT_EQ(list.GetSelectedCount(), 2);
    EXPECT_EQ(GetFirstSelectedIndex(list), 3);
    EXPECT_TRUE(list.IsItemSelected(7000));
    EXPECT_FALSE(list.IsItemSelected(7001));
    EXPECT_TRUE(fw::QueryCommand(&list, fw::ID_EDIT_COPY).enabled);
    EXPECT_FALSE(fw::QueryCommand(&list, ID_GO_FORWARD).enabled) << "forward wants exactly one";

    // The selected rows travel as the list's rows do.
    ASSERT_TRUE(fw::ExecuteCommand(&list, fw::ID_EDIT_COPY));
    QStringList rows;
    bool cut = true;
    QString source;
    ASSERT_TRUE(TakeClipboardRows(536, rows, cut, source));
    EXPECT_EQ(rows, QStringList({RowTexts(3).first(), RowTexts(7000).first()}));
    EXPECT_FALSE(cut);
    EXPECT_EQ(source, QStringLiteral("/data/单位/2016.qkd"));
}

TEST_F(ListModel, SearchesReachRowsNotYetFed)
{
    const QString far = RowTexts(9000).at(1);
    EXPECT_EQ(list.SelectItemByText(QStringLiteral("20160113"), false), 12) << "the first row of that date";
    EXPECT_EQ(list.GetItemCount(), kRows) << "the search fed every row";
    list.SetItemSelected(12, false);

    LazyRowModel other(
        4,
        [](int first, int max, QList<QStringList>& out) {
            for (int i = first; i < std::min(first + max, kRows); ++i) {
                QStringList row = RowTexts(i);
                row.move(1, 0);   // the voucher number first
                out.append(row);
            }
            return first + max < kRows;
        },
        kBatch);
    list.SetModel(&other);
    QApplication::processEvents();
    EXPECT_EQ(list.GetSelectedCount(), 0) << "a new model starts without a selection";
    EXPECT_LT(list.GetItemCount(), kRows);
    EXPECT_EQ(list.SelectItemsByText({far}), 1);
    EXPECT_EQ(GetFirstSelectedIndex(list), 9000);
    EXPECT_EQ(list.GetFocusedItem(), 9000);
}

TEST_F(ListModel, ChangesOfTheModelShowAndTheOwnRowsComeBack)
{
    model->SetRow(2, {"20160103", "00003", QStringLiteral("改过的摘要"), "3.00"});
    EXPECT_EQ(list.GetItemText(2, 2), QStringLiteral("改过的摘要"));

    // Starting the feed again empties the list, which asks for rows anew.
    list.SetItemSelected(1, true);
    model->Restart();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    QApplication::processEvents();
    EXPECT_GE(list.GetItemCount(), kBatch);

    // Rows of the list's own are kept aside, and shown again without the model.
    list.AddRow({"20160101", "00001", QStringLiteral("自己的行"), "1.00"});
    EXPECT_NE(list.GetItemText(0, 2), QStringLiteral("自己的行"));
    list.SetModel(nullptr);
    EXPECT_EQ(list.ShownModel(), static_cast<QAbstractItemModel*>(list.Model()));
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("自己的行"));
    EXPECT_EQ(list.Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("摘要"));
    EXPECT_EQ(list.GetColumnWidth(2), 200);

    // A model deleted while shown gives the list its own rows back.
    auto doomed = std::make_unique<LazyRowModel>(4, [](int, int, QList<QStringList>& out) {
        out.append(RowTexts(0));
        return false;
    });
    list.SetModel(doomed.get());
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemCount(), 1);
    doomed.reset();
    EXPECT_EQ(list.ShownModel(), static_cast<QAbstractItemModel*>(list.Model()));
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("自己的行"));
}

// The icon and list styles show the same rows and selection as the report,
// feed more as they are scrolled, and follow a change of model while shown.
TEST_F(ListModel, IconStylesShowTheModelAndShareTheSelection)
{
    QTreeView* report = Report();
    list.SetItemSelected(4, true);
    list.SetViewType(CLxListCtrl::ListStyle);
    QApplication::processEvents();
    auto* icons = qobject_cast<QListView*>(list.CurrentView());
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->model(), list.ShownModel());
    EXPECT_EQ(icons->selectionModel(), report->selectionModel());
    EXPECT_TRUE(icons->selectionModel()->isSelected(list.ShownModel()->index(4, 0)));

    // Scrolling the list style to its end feeds the next batch.
    const int before = list.GetItemCount();
    for (QScrollBar* bar : {icons->horizontalScrollBar(), icons->verticalScrollBar()}) {
        bar->setValue(bar->maximum());
    }
    QApplication::processEvents();
    EXPECT_GT(list.GetItemCount(), before);

    // A new model under the icon style: shown there, with the new selection.
    LazyRowModel other(4, [](int first, int max, QList<QStringList>& out) {
        for (int i = first; i < std::min(first + max, 50); ++i) {
            out.append(RowTexts(i + 100));
        }
        return first + max < 50;
    });
    list.SetModel(&other);
    QApplication::processEvents();
    EXPECT_EQ(list.CurrentView(), icons);
    EXPECT_EQ(icons->model(), list.ShownModel());
    EXPECT_EQ(icons->selectionModel(), report->selectionModel());
    EXPECT_EQ(list.GetItemCount(), 50);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    list.SetItemSelected(7, true);
    EXPECT_TRUE(icons->selectionModel()->isSelected(list.ShownModel()->index(7, 0)));

    // Back to the report: the selection stays; the own rows come back under any style.
    list.SetViewType(CLxListCtrl::Details);
    EXPECT_TRUE(list.IsItemSelected(7));
    list.SetViewType(CLxListCtrl::LargeIcons);
    list.SetModel(nullptr);
    EXPECT_EQ(icons->model(), static_cast<QAbstractItemModel*>(list.Model()));
    EXPECT_EQ(list.GetItemCount(), 0);
}

} // namespace
