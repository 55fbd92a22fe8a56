// The print layouts of pre-printed forms: the layout dialog, its item list
// and the item dialog, on a year file's parameter table.
#include "ui/SpecialPrintDialog.h"

#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/Resource.h"
#include "tests/common/JetFixture.h"
#include "tests/common/ParamRows.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CFilterEdit.h"
#include "ui/PrintFieldEditDialog.h"
#include "ui/PrintFieldList.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace {

// Each string is number|name|value, the form Rows() returns. Row 0 holds the paper width and
// length in 0.1 mm. An item's value is x, y, height, weight, italic, then width times ten plus
// underline, then the face: in item 1001, 12 means width 1 and underline 2.
const QStringList kDefaultRows = {"0|纸张尺寸|1900 1016", "5|#je|1500 300 16 400 0 0 宋体",
                                  "1000|#djlb|420 0 22 400 0 0 宋体", "1001|开单：#czyna|150 95 16 400 0 12 黑体"};

// The application's printer (a PDF file) and a module with two layouts, of
// which only the first has default rows.
class LayoutHost : public lxtest::PdfPrintHost {
public:
    using PdfPrintHost::PdfPrintHost;

    void GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                              CDaoDatabase* db) override
    {
        // Codes and names are filled in on each call, whether or not rows are written, because the
        // dialog also calls this just to learn which layouts there are.
        codes = {9601, 9602};
        names = {QStringLiteral("拨款单"), QStringLiteral("信汇单")};
        asked.append(layoutCode);
        // Layout 9602 gets no rows when it is asked for with flag 0, which gives the tests a
        // layout that stays empty. A null db means that nothing is written.
        if (db && (flag != 0 || layoutCode == 9601)) {
            // The old rows go first, paper row included, so a repeated call replaces the layout
            // and leaves no duplicates or user items behind.
            ParamRec().DeleteAll(9601, db);
            for (const QString& row : kDefaultRows) {
                const QStringList f = row.split(QLatin1Char('|'));
                ParamRec r;
                r.Set(9601, f[0].toInt(), f[1], f[2]);
                ParamRec().Insert(r, db);
            }
        }
    }
    bool listsNothing = false;
    // The layout codes asked for, in call order; -1 is the call made for the list of layouts.
    QList<int> asked;
};

class SpecialPrintDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // An overridden SetUp replaces the base one, so the base has to be called by hand, and
        // before the test's folder is used.
        uitest::UiTest::SetUp();
        ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2016.qkd")));
        ParamRec::CreateTable(&db);
    }

    QStringList Rows(int cs)
    {
        return lxtest::ParamLines(&db, lxtest::ParamsOf(cs), SortOrder::By("CSN"));
    }
    void Put(int cs, int csn, const QString& na, const QString& val)
    {
        ParamRec row;
        row.Set(cs, csn, na, val);
        ParamRec().Insert(row, &db);
    }
    // The dialog set up as it opens, without showing it.
    std::unique_ptr<SpecialPrintDialog> Open()
    {
        // Create() builds the window without a modal loop, so a test can call the dialog directly
        // and needs no script for it. The caller owns the dialog.
        auto dialog = std::make_unique<SpecialPrintDialog>(&db);
        dialog->Create();
        return dialog;
    }
    // Joins the cells of each row as they are shown, so that a whole list can be compared at once.
    static QStringList ListRows(PrintFieldList& list)
    {
        QStringList rows;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < list.GetColumnCount(); ++c) {
                cells << list.GetItemText(r, c);
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Turns selected row positions into item numbers, which stay the same when rows are added or
    // removed above them.
    static QList<int> SelectedNumbers(PrintFieldList& list)
    {
        QList<int> rows;
        list.GetSelectedItems(rows);
        QList<int> numbers;
        for (int r : rows) {
            numbers << list.ItemNumber(r);
        }
        return numbers;
    }
    static void Select(PrintFieldList& list, QList<int> numbers)
    {
        // Each row is set either way, so an earlier selection is cleared; a number with no row in
        // the list is passed over.
        for (int r = 0; r < list.GetItemCount(); ++r) {
            list.SetItemSelected(r, numbers.contains(list.ItemNumber(r)));
        }
    }
    // Gives null if the control is missing or is no CFilterEdit.
    static CFilterEdit* Edit(QDialog& d, int id) { return qobject_cast<CFilterEdit*>(fw::FindControl(&d, id)); }
    static void PressOk(QDialog& d) { qobject_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK))->click(); }
    // The next item dialog, handled by the script.
    void ExpectFieldDialog(std::function<void(PrintFieldEditDialog&)> script)
    {
        // The script is copied into the handler, because it runs later, when the dialog opens, and
        // by then this function has returned.
        ui.ExpectDialog(IDD_PRINT_FIELD_EDIT, [script](QDialog& d) {
            auto* dialog = qobject_cast<PrintFieldEditDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            script(*dialog);
        });
    }

    CDaoDatabase db;
    QString pdf = lxtest::MakeTempDir(QStringLiteral("chart")) + QStringLiteral("/chart.pdf");
    // Made from pdf, so it must stay declared after it: members are initialised in the order they
    // are declared.
    LayoutHost host{pdf};
    lxtest::UiScript ui;
};

TEST_F(SpecialPrintDialogTest, OpensOnTheFirstLayoutWithItsModuleDefaultsWritten)
{
    auto dialog = Open();
    PrintFieldList& list = *dialog->List();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("特殊打印设置"));
    auto* layouts = qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_SPECIAL_LAYOUT));
    ASSERT_EQ(layouts->count(), 2);
    EXPECT_EQ(layouts->itemText(0), QStringLiteral("9601 拨款单"));
    EXPECT_EQ(layouts->itemText(1), QStringLiteral("9602 信汇单"));
    EXPECT_EQ(dialog->LayoutCode(), 9601);
    // The first call fetches the list of layouts; the second asks for 9601's defaults, as that
    // layout had no items yet.
    EXPECT_EQ(host.asked, (QList<int>{-1, 9601}));
    EXPECT_EQ(Rows(9601), kDefaultRows);
    // The paper row is not listed. An item's packed number is split into two columns: item 1001's
    // 12 shows as underline 有 and width 1.
    EXPECT_EQ(ListRows(list), (QStringList{"5|#je|(1500,300)|16|400|否|无|宋体|0",
                                           "1000|#djlb|(420,0)|22|400|否|无|宋体|0",
                                           "1001|开单：#czyna|(150,95)|16|400|否|有|黑体|1"}));
    EXPECT_EQ(list.DataFilePath(), db.GetName());
    EXPECT_EQ(list.GetExtendedStyle(), 0x21u);

    auto* paper = qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_SPECIAL_PAPER));
    EXPECT_EQ(paper->count(), 8);
    EXPECT_EQ(paper->itemText(7), QStringLiteral("1400 x 2030 大32开"));
    // No standard size has these measures, so the stored paper is shown under the name 自定义.
    EXPECT_EQ(paper->currentText(), QStringLiteral("1900 x 1016 自定义"));
    EXPECT_FALSE(paper->isEnabled());
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_SPECIAL_PAPER_BUTTON))->text(), QStringLiteral("纸张"));
    EXPECT_TRUE(dialog->GetDlgItem(IDC_SPECIAL_PAPER_CANCEL)->isHidden());

    // A layout whose module writes no defaults stays empty, on A4.
    layouts->setCurrentIndex(1);
    EXPECT_EQ(dialog->LayoutCode(), 9602);
    EXPECT_EQ(host.asked.last(), 9602);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(paper->currentText(), QStringLiteral("2100 x 2970 A4纸"));

    // Stored items are shown as they are; defaults come only for an empty layout.
    ParamRec().Delete(9601, 5, &db);
    // One item has just been deleted from the table. Since two are left, the second dialog must
    // ask for the list alone and not bring the deleted item back.
    host.asked.clear();
    auto again = Open();
    EXPECT_EQ(host.asked, (QList<int>{-1}));
    EXPECT_EQ(again->List()->GetItemCount(), 2);
    // Removes the items but keeps row 0: a layout with nothing but its paper row still counts as
    // empty.
    lxtest::DeleteParams(&db, lxtest::ParamsOf(9601) && Condition::Greater("CSN", 0));
    layouts = qobject_cast<QComboBox*>(again->GetDlgItem(IDC_SPECIAL_LAYOUT));
    // The box has to go to another entry and back, as choosing the current one again signals no
    // change and would load nothing.
    layouts->setCurrentIndex(1);
    layouts->setCurrentIndex(0);
    EXPECT_EQ(again->List()->GetItemCount(), 3);
}

TEST_F(SpecialPrintDialogTest, NewItemsAreNumberedAfterTheLayoutsLastRow)
{
    struct Case {
        QList<int> numbers;
        // The number offered is one above the layout's highest, but at least 1000: 7 gives 1000,
        // 1005 gives 1006.
        int offered;
    } cases[] = {{{}, 1000}, {{0, 5, 7}, 1000}, {{0, 5, 1000, 1005}, 1006}, {{1500}, 1501}};
    for (const Case& c : cases) {
        lxtest::DeleteParams(&db);
        for (int n : c.numbers) {
            Put(9700, n, "x", "1 1 14 400 0 0 宋体");
        }
        // A higher number in another layout must not count, or 3001 would be offered.
        Put(9701, 3000, "other layout", "");
        EXPECT_EQ(PrintFieldEditDialog::NextItemNumber(&db, 9700), c.offered);
    }
}

TEST_F(SpecialPrintDialogTest, NewItemsAreAddedUntilTheDialogIsCancelled)
{
    auto dialog = Open();
    PrintFieldList& list = *dialog->List();
    ExpectFieldDialog([&](PrintFieldEditDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("增加打印字域"));
        // The highest default item is 1001, so 1002 is offered.
        EXPECT_EQ(Edit(d, IDC_FIELD_NUMBER)->text(), QStringLiteral("1002"));
        EXPECT_EQ(Edit(d, IDC_FIELD_HEIGHT)->text(), QStringLiteral("14"));
        EXPECT_EQ(Edit(d, IDC_FIELD_WEIGHT)->text(), QStringLiteral("400"));
        auto* face = qobject_cast<QComboBox*>(d.GetDlgItem(IDC_FIELD_FACE));
        EXPECT_EQ(face->currentText(), QStringLiteral("宋体"));
        EXPECT_FALSE(Edit(d, IDC_FIELD_NUMBER)->isReadOnly());

        // Each message is queued before the click that brings it up, because the click does not
        // return until the message is answered.
        ui.ExpectMessage(QStringLiteral("用户自定义字域的序号应不小于1000！"), fw::IDOK);
        Edit(d, IDC_FIELD_NUMBER)->setText(QStringLiteral("999"));
        PressOk(d);
        ui.ExpectMessage(QStringLiteral("字域序号重复！"), fw::IDOK);
        Edit(d, IDC_FIELD_NUMBER)->setText(QStringLiteral("1001"));
        PressOk(d);
        EXPECT_TRUE(d.isVisible());
        // Two refused numbers, one below 1000 and one already taken, have left the table as it
        // was.
        EXPECT_EQ(Rows(9601), kDefaultRows);

        Edit(d, IDC_FIELD_NUMBER)->setText(QStringLiteral("1002"));
        Edit(d, IDC_FIELD_NAME)->setText(QStringLiteral("摘要：#zy"));
        Edit(d, IDC_FIELD_X)->setText(QStringLiteral("300"));
        Edit(d, IDC_FIELD_Y)->setText(QStringLiteral("400"));
        Edit(d, IDC_FIELD_HEIGHT)->setText(QStringLiteral("20"));
        Edit(d, IDC_FIELD_WEIGHT)->setText(QStringLiteral("700"));
        Edit(d, IDC_FIELD_WIDTH)->setText(QStringLiteral("12"));
        face->setCurrentIndex(1);
        qobject_cast<QCheckBox*>(d.GetDlgItem(IDC_FIELD_ITALIC))->setChecked(true);
        // OK stores the item and then opens a new dialog for the next one. Its script is therefore
        // queued inside this one, before the click, and its reject() ends the chain.
        ExpectFieldDialog([&](PrintFieldEditDialog& next) {
            // The list already shows the first new item, chosen.
            EXPECT_EQ(SelectedNumbers(list), QList<int>{1002});
            EXPECT_EQ(Edit(next, IDC_FIELD_NUMBER)->text(), QStringLiteral("1003"));
            next.reject();
        });
        PressOk(d);
    });
    fw::ExecuteCommand(&list, ID_ITEM_NEW);
    // Width 12 without underline is stored as 120. The cancelled second dialog has added no row,
    // so 1002 is still the last.
    EXPECT_EQ(Rows(9601).last(), QStringLiteral("1002|摘要：#zy|300 400 20 700 1 120 黑体"));
    EXPECT_EQ(ListRows(list).last(), QStringLiteral("1002|摘要：#zy|(300,400)|20|700|是|无|黑体|12"));
    EXPECT_EQ(SelectedNumbers(list), QList<int>{1002});
    const QStringList shown = ui.Messages();
    EXPECT_EQ(shown.size(), 2);
}

// A name typed longer than an item takes is taken as typed and refused at
// 确认 with the limit, nothing written; shortened, it is stored whole.
TEST_F(SpecialPrintDialogTest, ATypedNameLongerThanAnItemTakesIsRefusedWithTheLimit)
{
    auto dialog = Open();
    PrintFieldList& list = *dialog->List();
    // A Chinese character counts as two bytes, so 25 of them fill the limit of 50 exactly and the
    // one added below makes 52.
    const QString name = QString(25, QChar(0x5B57));   // 字…, 50 bytes
    ExpectFieldDialog([&](PrintFieldEditDialog& d) {
        CFilterEdit* field = Edit(d, IDC_FIELD_NAME);
        uitest::TypeOver(field, name + QStringLiteral("域"));
        // The field shows the 26 characters whole: the length is checked at OK, and the typing is
        // not cut short.
        EXPECT_EQ(field->text(), name + QStringLiteral("域"));
        ui.ExpectMessage(QStringLiteral("字域名太长：最多50个字节（一个汉字占两个），现在有52个！"), fw::IDOK);
        PressOk(d);
        EXPECT_TRUE(d.isVisible());
        // The focus goes back to the field at fault, so the user can correct it at once.
        EXPECT_EQ(d.focusWidget(), field);
        EXPECT_EQ(Rows(9601), kDefaultRows);
        uitest::TypeOver(field, name);
        // The item is accepted this time and the dialog for another one follows; it has to be
        // answered too.
        ExpectFieldDialog([](PrintFieldEditDialog& next) { next.reject(); });
        PressOk(d);
    });
    fw::ExecuteCommand(&list, ID_ITEM_NEW);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // The bar after the name shows that it was stored whole and not cut at the end.
    EXPECT_TRUE(Rows(9601).last().startsWith(QStringLiteral("1002|") + name + QLatin1Char('|'))) << Rows(9601).last().toStdString();
}

TEST_F(SpecialPrintDialogTest, ChangingAnItemMovesItsRowToTheNewNumber)
{
    auto dialog = Open();
    PrintFieldList& list = *dialog->List();
    Select(list, {1001});
    ExpectFieldDialog([&](PrintFieldEditDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改打印字域属性"));
        EXPECT_EQ(Edit(d, IDC_FIELD_X)->text(), QStringLiteral("150"));
        // The stored 12 is taken apart for editing: width 1 in the field, and a ticked box for
        // underline 2.
        EXPECT_EQ(Edit(d, IDC_FIELD_WIDTH)->text(), QStringLiteral("1"));
        EXPECT_TRUE(qobject_cast<QCheckBox*>(d.GetDlgItem(IDC_FIELD_UNDERLINE))->isChecked());
        // 1000 belongs to another item of the layout. Its row must not be overwritten, so the
        // change is refused and the number field gets the focus.
        ui.ExpectMessage(QStringLiteral("字域序号重复！"), fw::IDOK);
        Edit(d, IDC_FIELD_NUMBER)->setText(QStringLiteral("1000"));
        PressOk(d);
        EXPECT_EQ(d.focusWidget(), Edit(d, IDC_FIELD_NUMBER));
        Edit(d, IDC_FIELD_NUMBER)->setText(QStringLiteral("1010"));
        Edit(d, IDC_FIELD_Y)->setText(QStringLiteral("120"));
        PressOk(d);
    });
    fw::ExecuteCommand(&list, ID_ITEM_MODIFY);
    // The underline box stores 1 for any underline.
    EXPECT_EQ(Rows(9601), (QStringList{kDefaultRows[0], kDefaultRows[1], kDefaultRows[2],
                                       "1010|开单：#czyna|150 120 16 400 0 11 黑体"}));
    // The selection follows the item to its new number. The old row 1001 is gone, so the change
    // moved the row and made no copy.
    EXPECT_EQ(SelectedNumbers(list), QList<int>{1010});

    // A module's item keeps its number and name.
    Select(list, {5});
    // Items numbered below 1000 belong to the module. Their number and name are read-only, and the
    // focus starts at x, which can be changed.
    ExpectFieldDialog([&](PrintFieldEditDialog& d) {
        EXPECT_TRUE(Edit(d, IDC_FIELD_NUMBER)->isReadOnly());
        EXPECT_TRUE(Edit(d, IDC_FIELD_NAME)->isReadOnly());
        EXPECT_EQ(d.focusWidget(), Edit(d, IDC_FIELD_X));
        Edit(d, IDC_FIELD_X)->setText(QStringLiteral("1600"));
        PressOk(d);
    });
    fw::ExecuteCommand(&list, ID_ITEM_MODIFY);
    EXPECT_EQ(Rows(9601)[1], QStringLiteral("5|#je|1600 300 16 400 0 0 宋体"));

    // An item removed behind the list's back: a message, no dialog.
    ParamRec().Delete(9601, 1000, &db);
    // The list was not refilled after the row was deleted, so it still shows item 1000 and lets it
    // be chosen.
    Select(list, {1000});
    ui.ExpectMessage(QStringLiteral("该字域不存在！"), fw::IDOK);
    fw::ExecuteCommand(&list, ID_ITEM_MODIFY);
}

TEST_F(SpecialPrintDialogTest, OneUserItemIsDeletedWithoutAQuestion)
{
    auto dialog = Open();
    PrintFieldList& list = *dialog->List();
    Put(9601, 1002, "#dh", "10 10 14 400 0 0 宋体");
    // The row was put into the table without the dialog's knowledge, so the list has to be filled
    // again to show it.
    dialog->FillItemList();
    struct Case {
        QList<int> selected;
        bool offered;
    } cases[] = {{{5}, false}, {{1000, 1001}, false}, {{}, false}, {{1000}, true}};
    // Deleting is offered for exactly one user item: not for a module's item, not for two items
    // and not for none. The last case leaves 1000 selected, and the command below deletes it.
    for (const Case& c : cases) {
        Select(list, c.selected);
        EXPECT_EQ(fw::QueryCommand(&list, ID_ITEM_DELETE).enabled, c.offered) << c.selected.size();
    }
    fw::ExecuteCommand(&list, ID_ITEM_DELETE);
    // Five rows with the paper row and the added item, less the one deleted.
    EXPECT_EQ(Rows(9601).size(), 4);
    EXPECT_FALSE(Rows(9601).join(",").contains("#djlb"));
    EXPECT_EQ(SelectedNumbers(list), QList<int>{1001}); // the row now at the same place

    Select(list, {1002});
    fw::ExecuteCommand(&list, ID_ITEM_DELETE);
    EXPECT_EQ(SelectedNumbers(list), QList<int>{1001}); // the last row
    // An empty transcript proves that no question or message appeared during either deletion.
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

TEST_F(SpecialPrintDialogTest, WithoutALayoutEveryCommandIsRefused)
{
    // Declared inside the test, after the fixture's host, so that it is the host in force when the
    // dialog opens. It lists no layouts, which leaves the dialog with the layout code -1.
    class NoLayouts : public LayoutHost {
    public:
        using LayoutHost::LayoutHost;
        void GetDefaultParameters(int, int, QList<int>& codes, QStringList& names, CDaoDatabase*) override
        {
            codes.clear();
            names.clear();
        }
    } none{pdf};
    auto dialog = Open();
    EXPECT_EQ(dialog->LayoutCode(), -1);
    // The ids are cast to int so that the braced list has one element type.
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_PRINT_COORDINATE_CHART), int(ID_RESTORE_DEFAULTS),
                   int(fw::ID_EDIT_FIND)}) {
        EXPECT_FALSE(fw::QueryCommand(dialog->List(), id).enabled) << id;
    }
    // Called directly, past any disabled button, the paper command must itself refuse to start
    // editing without a layout.
    dialog->OnPaperButton();
    EXPECT_FALSE(dialog->IsPaperEditing());
}

TEST_F(SpecialPrintDialogTest, ContextMenuOffersTheChartAndTheDefaultsInPlaceOfTheClipboard)
{
    auto dialog = Open();
    fw::MenuPtr menu = fw::Menu::Load(IDR_LIST_CONTEXT);
    fw::MenuPtr popup = menu->GetSubMenu(0);
    // Changes the loaded menu in place, as the list does before showing it, so the result can be
    // read without opening a menu.
    dialog->List()->PrepareContextMenu(*popup);
    QList<int> ids;
    QStringList texts;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        ids << popup->GetMenuItemID(i);
        texts << popup->GetMenuString(i);
    }
    // An id of 0 is a separator. The first nine entries are compared in order; the loop below then
    // searches the whole menu for the clipboard commands.
    EXPECT_EQ(ids.mid(0, 9), (QList<int>{ID_ITEM_NEW, ID_ITEM_OPEN, ID_ITEM_MODIFY, ID_ITEM_DELETE, 0,
                                         ID_PRINT_COORDINATE_CHART, ID_RESTORE_DEFAULTS, 0, fw::ID_EDIT_SELECT_ALL}));
    EXPECT_EQ(texts[5], QStringLiteral("打印坐标图"));
    EXPECT_EQ(texts[6], QStringLiteral("恢复默认值"));
    for (int id : {int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE)}) {
        EXPECT_FALSE(ids.contains(id)) << id;
    }
}

TEST_F(SpecialPrintDialogTest, RestoringTheDefaultsReplacesTheUsersItemsAfterAYes)
{
    auto dialog = Open();
    PrintFieldList& list = *dialog->List();
    Put(9601, 1002, "#dh", "10 10 14 400 0 0 宋体");
    // The paper row is changed as well, to show that restoring brings back the paper and not just
    // the items.
    ParamRec().Delete(9601, 0, &db);
    Put(9601, 0, "纸张尺寸", "2000 1000");

    ui.ExpectMessage(QStringLiteral("真的要恢复默认值值？"), fw::IDNO);
    fw::ExecuteCommand(&list, ID_RESTORE_DEFAULTS);
    // After the No the table still has its five rows: the paper, three default items and the
    // user's 1002.
    EXPECT_EQ(Rows(9601).size(), 5);
    EXPECT_EQ(ui.Transcript().last().buttons, (QList<int>{fw::IDYES, fw::IDNO}));

    ui.ExpectMessage(QStringLiteral("真的要恢复默认值值？"), fw::IDYES);
    fw::ExecuteCommand(&list, ID_RESTORE_DEFAULTS);
    EXPECT_EQ(Rows(9601), kDefaultRows);
    EXPECT_EQ(list.GetItemCount(), 3);
    // The dialog has to read the paper again after the restore, or it would go on showing an old
    // size.
    EXPECT_EQ(dialog->PaperText(), QStringLiteral("1900 x 1016 自定义"));
}

TEST_F(SpecialPrintDialogTest, PaperIsEditedInItsOwnMode)
{
    auto dialog = Open();
    auto* paper = qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_SPECIAL_PAPER));
    auto* button = qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_SPECIAL_PAPER_BUTTON));
    // One button has two jobs: the first press starts the editing and the next one, now labelled
    // 确认, checks and saves.
    dialog->OnCommand(IDC_SPECIAL_PAPER_BUTTON);
    ASSERT_TRUE(dialog->IsPaperEditing());
    EXPECT_TRUE(paper->isEnabled());
    // The layout box and the list are locked meanwhile, so the layout can't change under a paper
    // that is still being edited.
    EXPECT_FALSE(dialog->GetDlgItem(IDC_SPECIAL_LAYOUT)->isEnabled());
    EXPECT_FALSE(dialog->List()->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("确认"));
    EXPECT_FALSE(dialog->GetDlgItem(IDC_SPECIAL_PAPER_CANCEL)->isHidden());

    struct Case {
        // The first entry fails on its width of 180, the second on its length of 400. The other
        // two don't begin with a digit, so no width is read; even a plus sign is not accepted.
        QString typed, message;
    } refused[] = {{"180 x 900", "纸张太小！"}, {"2000 x 400", "纸张太小！"}, {"x 2000", "未录入有效的纸张宽度！"},
                   {"+2000 x 1000", "未录入有效的纸张宽度！"}};
    for (const Case& c : refused) {
        paper->setEditText(c.typed);
        ui.ExpectMessage(c.message, fw::IDOK);
        dialog->OnCommand(IDC_SPECIAL_PAPER_BUTTON);
        // A refusal keeps the editing open, so the next text can be typed without pressing the
        // button to start again.
        EXPECT_TRUE(dialog->IsPaperEditing()) << c.typed.toStdString();
        EXPECT_EQ(Rows(9601)[0], QStringLiteral("0|纸张尺寸|1900 1016"));
    }

    // Cancel shows the stored paper again.
    dialog->OnCommand(IDC_SPECIAL_PAPER_CANCEL);
    // Cancel drops the last refused text and shows the paper from the table.
    EXPECT_FALSE(dialog->IsPaperEditing());
    EXPECT_EQ(paper->currentText(), QStringLiteral("1900 x 1016 自定义"));

    // The cases build on each other: 2400 alone sets the width and keeps the 1000 saved by the
    // case before. Leading spaces are skipped, and the text after the two numbers is not stored.
    struct Saved {
        QString typed, row, shown;
    } saved[] = {{"1820 x 2570 B5纸", "1820 2570", "1820 x 2570 B5纸"},
                 {"  2000 x 1000 自定义", "2000 1000", "2000 x 1000 自定义"},
                 {"2400", "2400 1000", "2400 x 1000 自定义"}}; // the length stays
    for (const Saved& s : saved) {
        dialog->OnCommand(IDC_SPECIAL_PAPER_BUTTON);
        paper->setEditText(s.typed);
        dialog->OnCommand(IDC_SPECIAL_PAPER_BUTTON);
        EXPECT_FALSE(dialog->IsPaperEditing());
        EXPECT_EQ(Rows(9601)[0], "0|纸张尺寸|" + s.row);
        EXPECT_EQ(paper->currentText(), s.shown);
        EXPECT_FALSE(paper->isEnabled());
    }
}

TEST_F(SpecialPrintDialogTest, CoordinateChartPrintsOnA4WithLabelsAtTheItemsCoordinates)
{
    auto dialog = Open(); // layout paper 1900 x 1016
    fw::ExecuteCommand(dialog->List(), ID_PRINT_COORDINATE_CHART);
    ASSERT_EQ(host.requests.size(), 1);
    // The first two page values are the paper's width and length in 0.1 mm. The chart asks for A4
    // although the layout's own paper is 1900 x 1016.
    EXPECT_EQ(host.requests[0][0], 2100);
    EXPECT_EQ(host.requests[0][1], 2970);
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);

    QList<lxtest::PdfPage> pages;
    const QList<lxtest::PdfWord> words = lxtest::PdfWords(pdf, &pages);
    EXPECT_NEAR(lxtest::PointsToTenthMm(pages[0].width), 2100, 5);
    // Positions in the PDF count from the edge of the sheet, the chart's from the printable area.
    // The margin of 42, or 4.2 mm, is taken off before comparing.
    const double off = host.unprintable;
    auto near = [&](const QString& text, double x, double y) {
        // A label counts as found if its top left corner is within 1 mm of the place in both
        // directions.
        return std::any_of(words.begin(), words.end(), [&](const lxtest::PdfWord& w) {
            return w.text == text && std::abs(lxtest::PointsToTenthMm(w.xMin) - off - x) < 10
                   && std::abs(lxtest::PointsToTenthMm(w.yMin) - off - y) < 10;
        });
    };
    for (int v = 200; v <= 2400; v += 200) {
        // A left label starts 1 mm above its coordinate: 200 is looked for at x 0, y 190, which is
        // 42, 232 on the sheet.
        EXPECT_TRUE(near(QString::number(v), 0, v - 10)) << "left " << v;
    }
    for (int v = 200; v <= 2000; v += 200) {
        // A top label starts 2 mm to the left of its coordinate: 200 is looked for at x 180, y 20.
        EXPECT_TRUE(near(QString::number(v), v - 20, 20)) << "top " << v;
    }
    // Twelve labels down the side, 200 to 2400, and ten across the top, 200 to 2000; any other
    // word on the page would break the count.
    EXPECT_EQ(words.size(), 12 + 10);
}

// A layout changed, its paper saved, its defaults restored and a chart
// printed, as a user does it in the open dialog.
TEST_F(SpecialPrintDialogTest, EnterChangesTheChosenItemAndTheDialogClosesOnlyWithItsCloseBox)
{
    // This test shows the dialog through DoModal, unlike those using Open(), so that Enter takes
    // its real path through the modal window.
    SpecialPrintDialog dialog(&db);
    ui.ExpectDialog(IDD_SPECIAL_PRINT, [&](QDialog&) {
        PrintFieldList& list = *dialog.List();
        Select(list, {1000});
        // Row 1 is item 1000, after item 5. Both the selection and the focused row are set to it
        // before Enter is pressed in the list's current view.
        list.SetFocusedItem(1);
        list.CurrentView()->setFocus();
        ExpectFieldDialog([&](PrintFieldEditDialog& d) {
            EXPECT_EQ(Edit(d, IDC_FIELD_NUMBER)->text(), QStringLiteral("1000"));
            Edit(d, IDC_FIELD_X)->setText(QStringLiteral("500"));
            PressOk(d);
        });
        uitest::PressEnter(list.CurrentView());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Rows(9601)[2], QStringLiteral("1000|#djlb|500 0 22 400 0 0 宋体"));

        dialog.OnCommand(IDC_SPECIAL_PAPER_BUTTON);
        qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_SPECIAL_PAPER))->setEditText(QStringLiteral("2000 x 1000"));
        uitest::PressEnter(dialog.GetDlgItem(IDC_SPECIAL_PAPER));  // Enter neither saves nor closes
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Rows(9601)[0], QStringLiteral("0|纸张尺寸|1900 1016"));
        dialog.OnCommand(IDC_SPECIAL_PAPER_BUTTON);
        EXPECT_EQ(Rows(9601)[0], QStringLiteral("0|纸张尺寸|2000 1000"));

        // The menu comes first and the question follows from the command chosen in it, so they are
        // queued in that order.
        ui.ExpectPopupMenu(ID_RESTORE_DEFAULTS);
        ui.ExpectMessage(QStringLiteral("真的要恢复默认值值？"), fw::IDYES);
        list.OnContextMenu(list.mapToGlobal(QPoint(5, 5)));
        // The restore undoes both earlier changes, the x of 500 and the paper of 2000 x 1000.
        EXPECT_EQ(Rows(9601), kDefaultRows);

        ui.ExpectPopupMenu(ID_PRINT_COORDINATE_CHART);
        list.OnContextMenu(list.mapToGlobal(QPoint(5, 5)));
        // Enter has closed nothing so far, so the script closes the dialog itself and DoModal
        // returns IDCANCEL.
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    // 2400 is the last label down the side of the chart, so finding it shows that the menu command
    // printed the page.
    EXPECT_TRUE(lxtest::PdfText(pdf).contains(QStringLiteral("2400")));
}

} // namespace
