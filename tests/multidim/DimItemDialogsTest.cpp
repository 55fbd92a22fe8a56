// The dimension item list and the item edit dialog driven as an operator
// drives them: keeping items level by level, picking items, opening
// balances with their arithmetic, level lengths, cut, copy and paste over
// the clipboard (also refused clipboard texts), the unit list and rights.
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/PathHelpers.h"
#include "core/RecordTable.h"
#include "core/SystemHelpers.h"
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "fiscal/DimLevels.h"
#include "ledger/LedgerSchema.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/FolderBrowseDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

using multidimtest::MultidimYear;
using Edit = DimItemEditDialog;
using List = DimItemListDialog;

// Fills dialog 956 and confirms; a null text leaves a field as it is.
std::function<void(QDialog&)> Enter(const QString& code, const QString& name, const QString& amount = QString(),
                                    const QString& quantity = QString())
{
    // The texts are captured by value, because the returned function runs later, when a scripted
    // dialog opens and the caller's temporaries are gone.
    return [=](QDialog& d) {
        if (!code.isNull()) {
            lxtest::Edit(d, Edit::IDC_CODE)->setText(code);
        }
        if (!name.isNull()) {
            lxtest::Edit(d, Edit::IDC_NAME)->setText(name);
        }
        if (!quantity.isNull()) {
            lxtest::Edit(d, Edit::IDC_QUANTITY)->setText(quantity);
        }
        // The amount is typed last so that it stands as typed and the price follows from it: with
        // quantity 4 already in the field, an amount of 25 gives the price 6.25.
        if (!amount.isNull()) {
            lxtest::Edit(d, Edit::IDC_AMOUNT)->setText(amount);
        }
        lxtest::Click(d, fw::IDOK);
    };
}

// Ends a run of new items. After a save the list's New command opens the edit dialog again, so a
// script for New closes with this.
void Cancel(QDialog& d)
{
    d.reject();
}

// Fixture that opens the dialogs as operator 102 on the year file. The helpers take two forms of
// code: the database and the clipboard use full codes with the group digit in front ("00101"),
// while the list shows and selects codes without it ("0101").
class DimItemDialogs : public MultidimYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        MultidimYear::SetUp();
        // 0111 is right 11, which editing items needs, and 0141 is right 41, which the unit
        // commands need. Tests that want fewer rights call Grant again.
        Grant({"0111", "0141"});
    }
    // Replaces operator 102's rights and loads them into the application's operator environment. A
    // list that is already open follows the change, which the unit list test relies on.
    void Grant(const QStringList& rights)
    {
        // Deleting first makes the call a replacement and not an addition, so Grant({}) leaves the
        // operator without rights.
        Exec(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            Exec(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(right));
        }
        COperEnv& env = app.GetOperEnv();
        // A failed ASSERT returns from Grant alone; the calling test goes on and will probably
        // fail further down.
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }
    // Opens a list on group and item in one text: "00101" means group 0 with item 0101 selected on
    // the level 01, and "0" the first level of group 0. Mode 0 keeps items, mode 1 picks a leaf
    // and mode 2 also picks a parent. A position of 0 with an account adds the opening balances;
    // -1 leaves them out.
    std::unique_ptr<List> Open(int mode, const QString& start, bool unitMode = false, int position = -1,
                               const QString& account = QString())
    {
        auto list = std::make_unique<List>(LedgerItems(), &db, mode, start, true, unitMode);
        // Position, account and position codes are set before Create, so they are in place when
        // the dialog is built.
        list->m_position = position;
        list->m_account = account;
        list->m_positionCodes = QStringList(5, QString());
        list->Create();
        return list;
    }
    static QStringList Shown(List& d, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < d.CodeList().GetItemCount(); ++i) {
            out << d.CodeList().GetItemText(i, column);
        }
        return out;
    }
    static QStringList Row(List& d, int row)
    {
        QStringList texts;
        for (int c = 0; c < d.CodeList().GetColumnCount(); ++c) {
            texts << d.CodeList().GetItemText(row, c);
        }
        return texts;
    }
    static QStringList Selected(List& d)
    {
        QStringList codes;
        d.CodeList().GetSelectedTexts(codes);
        return codes;
    }
    static void Select(List& d, const QStringList& codes)
    {
        // A list can open with a row already selected, so the old selection is cleared to leave
        // just the given codes.
        d.CodeList().CurrentView()->selectionModel()->clearSelection();
        d.CodeList().SelectItemsByText(codes);
    }
    // Sends the command straight to the list. ID_GO_FORWARD is run this way where OK would do
    // something else: choose the item in mode 2, or edit a leaf's balance in a list with balances.
    static void Run(List& d, int id) { fw::ExecuteCommand(&d.CodeList(), id); }
    // Runs a command of the list's context menu.
    static void Menu(lxtest::UiScript& ui, List& d, int id, const std::function<void()>& then = {})
    {
        // The answers are queued in the order they are needed: first the menu choice, then the
        // messages that `then` adds. All of it must be queued before OnContextMenu, which runs the
        // menu and its command before it returns.
        ui.ExpectPopupMenu(id);
        if (then) {
            then();
        }
        d.CodeList().OnContextMenu(d.CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
    }
    static QString Clipboard()
    {
        QString text;
        GetClipboardText(text, 539);
        return text;
    }
    // Adds items by full code, each named 项 and its code, so 102 is called "项102". Parents are
    // listed before their children.
    void Items(const QStringList& codes)
    {
        for (const QString& code : codes) {
            AddItem(code, QStringLiteral("项") + code);
        }
    }
};

TEST_F(DimItemDialogs, AGroupIsKeptLevelByLevelThroughTheButtons)
{
    auto list = Open(0, QStringLiteral("0"));
    EXPECT_EQ(list->windowTitle(), "多维子目科目表");
    EXPECT_TRUE(list->EditRight());
    lxtest::UiScript ui;
    QString proposed;
    // One click on New runs through all three dialogs, so they are scripted before the click: the
    // first keeps the proposed code, the second types its own, the third is cancelled.
    ui.ExpectDialog(Edit::IDD,
                    [&](QDialog& d) {
                        EXPECT_EQ(d.windowTitle(), "增加多维子目科目...");
                        proposed = lxtest::Edit(d, Edit::IDC_CODE)->text();
                        Enter(QString(), QStringLiteral("北京"))(d);
                    })
        .ExpectDialog(Edit::IDD, Enter(QStringLiteral("5"), QStringLiteral("上海")))
        .ExpectDialog(Edit::IDD, Cancel);
    lxtest::Click(*list, List::IDC_NEW);
    EXPECT_EQ(proposed, "01");
    // The typed "5" is filled up with zeros to the level's length of 2 and becomes 05. The item
    // saved last is the one selected.
    ASSERT_EQ(Shown(*list), QStringList({"01", "05"}));
    EXPECT_EQ(Selected(*list), QStringList({"05"}));

    // Open enters a level; new adds below it.
    Select(*list, {"01"});
    // Without balances, OK in a keeping list enters even an item that has no children yet, which
    // is how the first child gets its place.
    lxtest::Click(*list, fw::IDOK);
    ASSERT_EQ(list->CurrentLevel(), "01");
    EXPECT_EQ(lxtest::Edit(*list, List::IDC_PARENT)->text(), "(01)北京");
    EXPECT_EQ(lxtest::Button(*list, List::IDC_CLOSE)->text(), "&X.后退");
    ui.ExpectDialog(Edit::IDD, Enter(QString(), QStringLiteral("朝阳"))).ExpectDialog(Edit::IDD, Cancel);
    lxtest::Click(*list, List::IDC_NEW);
    EXPECT_EQ(Shown(*list), QStringList({"0101"}));

    // Modify renames the code segment and the name.
    Select(*list, {"0101"});
    ui.ExpectDialog(Edit::IDD, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "修改多维子目科目...");
        // The dialog edits just the item's own segment, the last "01" of 0101; the parent's part
        // is not offered. Typing 7 therefore turns 00101 into 00107.
        EXPECT_EQ(lxtest::Edit(d, Edit::IDC_CODE)->text(), "01");
        Enter(QStringLiteral("7"), QStringLiteral("海淀"))(d);
    });
    lxtest::Click(*list, List::IDC_MODIFY);
    EXPECT_EQ(Shown(*list, 1), QStringList({"海淀"}));
    EXPECT_EQ(Codes(), QStringList({"001", "00107", "005"}));

    // Delete asks; going back on the first level closes.
    ui.ExpectMessage("真的要删除吗？", fw::IDYES);
    // The item just modified is still selected, so it is the one deleted. It was the last on its
    // level, and the list goes back to the parent's level by itself.
    lxtest::Click(*list, List::IDC_DELETE);
    EXPECT_EQ(list->CurrentLevel(), "");
    EXPECT_EQ(Codes(), QStringList({"001", "005"}));
    lxtest::Click(*list, List::IDC_CLOSE);
    EXPECT_EQ(list->result(), fw::IDCANCEL);
    EXPECT_TRUE(ui.Done());
}

TEST_F(DimItemDialogs, APickerStartsAtTheItemsLevelAndClosesByItsMode)
{
    Items({"001", "00101", "00102", "002"});
    {
        auto pick = Open(1, QStringLiteral("0"));
        EXPECT_EQ(pick->CurrentLevel(), "");
        EXPECT_EQ(Shown(*pick), QStringList({"01", "02"}));
        // With a group digit alone as the start, the first row is selected, so OK can be pressed
        // at once.
        EXPECT_EQ(Selected(*pick), QStringList({"01"}));
        // Mode 1: a parent is entered, a leaf chosen.
        lxtest::Click(*pick, fw::IDOK);
        EXPECT_EQ(pick->CurrentLevel(), "01");
        EXPECT_FALSE(pick->result() == fw::IDOK);
        Select(*pick, {"0102"});
        lxtest::Click(*pick, fw::IDOK);
        EXPECT_EQ(pick->result(), fw::IDOK);
        // Once an item is chosen, CurrentLevel holds that item's code and not the level it was on.
        // The group digit in front makes it the full code: 0 and 0102 give 00102.
        EXPECT_EQ(QString::number(pick->Group()) + pick->CurrentLevel(), "00102");
    }
    {
        auto pick = Open(2, QStringLiteral("00101"));
        EXPECT_EQ(pick->CurrentLevel(), "01");
        EXPECT_EQ(Selected(*pick), QStringList({"0101"}));
        lxtest::Click(*pick, List::IDC_CLOSE);   // back to the first level
        // Going back selects the item whose level was just left, so OK right after it chooses 01.
        EXPECT_EQ(Selected(*pick), QStringList({"01"}));
        lxtest::Click(*pick, fw::IDOK);   // mode 2: a parent is chosen
        EXPECT_EQ(pick->result(), fw::IDOK);
        EXPECT_EQ(pick->CurrentLevel(), "01");
    }
    {
        // Multi-select returns every selected code.
        auto pick = Open(2, QStringLiteral("0"));
        // Multi-select is read when OK is pressed, so setting it after Create is early enough. The
        // codes come back without the group digit.
        pick->m_multiSelect = true;
        Select(*pick, {"01", "02"});
        lxtest::Click(*pick, fw::IDOK);
        EXPECT_EQ(pick->m_selectedCodes, QStringList({"01", "02"}));
    }
}

TEST_F(DimItemDialogs, TheEditDialogRefusesBadCodesNamesAndUnitFolders)
{
    // A first level of three digits lets the cases tell a short code from a full one: "0" and
    // "000" both come to an all-zero code and are refused, while "7" is filled up to 007.
    ASSERT_TRUE(ChangeDimLevelLength(LedgerItems(), &db, 0, 0, 3));
    struct Case {
        const char* code;
        const char* name;
        const char* message;   // "" when saved
        int focus;
    } cases[] = {
        {"0", "甲", "代码不合适!", Edit::IDC_CODE},
        {"000", "甲", "代码不合适!", Edit::IDC_CODE},
        {"7", "", "名称不能为空，请重输!", Edit::IDC_NAME},
        {"7", "甲", "", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a dialog of its own, so neither a refused text nor a saved item carries
        // over in the fields. The last argument marks a new item.
        Edit edit(LedgerItems(), &db, 0, QString(), QString(), true);
        edit.Create();
        lxtest::UiScript ui;
        if (*c.message) {
            ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        }
        lxtest::Edit(edit, Edit::IDC_CODE)->setText(QString::fromUtf8(c.code));
        lxtest::Edit(edit, Edit::IDC_NAME)->setText(QString::fromUtf8(c.name));
        lxtest::Click(edit, fw::IDOK);
        if (*c.message) {
            EXPECT_NE(edit.result(), fw::IDOK) << c.code;
            // A refusal must leave nothing behind, so no code of group 0 may exist until the last
            // case saves one.
            EXPECT_EQ(LedgerTable::Items().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("0"))), 0)
                << c.code;
        } else {
            EXPECT_EQ(edit.result(), fw::IDOK);
            // After a save ParentCode gives the saved item's code without its group digit; the
            // table holds the same item as 0007.
            EXPECT_EQ(edit.ParentCode(), "007");
        }
        EXPECT_TRUE(ui.Done()) << c.code;
    }
    EXPECT_EQ(Codes().filter(QRegularExpression("^0")), QStringList({"0007"}));

    // A unit's folder must exist beside (or at) the year file's folder.
    Edit unit(LedgerItems(), &db, 9, QString(), QString(), true);
    unit.Create();
    EXPECT_TRUE(lxtest::Edit(unit, Edit::IDC_PATH)->isVisibleTo(&unit));
    lxtest::Edit(unit, Edit::IDC_CODE)->setText("3");
    lxtest::Edit(unit, Edit::IDC_NAME)->setText("东城");
    lxtest::Edit(unit, Edit::IDC_PATH)->setText("东城账套");
    {
        lxtest::UiScript ui;
        ui.ExpectMessage("账套位置不存在！", fw::IDOK);
        lxtest::Click(unit, fw::IDOK);
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PRG Where KNO='903'")), 0);
    QDir(folder).mkdir(QStringLiteral("东城账套"));
    // The chooser's folder is kept relative to the year file's folder.
    QDir(root).mkdir(QStringLiteral("西城"));
    {
        lxtest::UiScript ui;
        // The browse dialog answers with an absolute path. The year file's folder lies directly
        // below root, so root/西城 is kept as ../西城.
        ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
            lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER)->setText(root + QStringLiteral("/西城"));
            lxtest::Click(d, fw::IDOK);
        });
        lxtest::Click(unit, Edit::IDC_BROWSE);
    }
    EXPECT_EQ(lxtest::Edit(unit, Edit::IDC_PATH)->text(), "../西城");
    // The typed folder now exists beside the year file, so the text refused above is accepted
    // unchanged.
    lxtest::Edit(unit, Edit::IDC_PATH)->setText("东城账套");
    lxtest::Click(unit, fw::IDOK);
    EXPECT_EQ(unit.result(), fw::IDOK);
    // Rtrim drops trailing blanks, so the comparison sees the path alone. It is stored as typed,
    // relative and not as a full path.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(Path) From PRG Where KNO='903'")), QStringList({"东城账套"}));
}

TEST_F(DimItemDialogs, AnOverLongNameIsRefusedByItsBytes)
{
    Edit edit(LedgerItems(), &db, 0, QString(), QString(), true);
    edit.Create();
    // 31 characters of two bytes each: 62 bytes for a column of 60. The
    // field takes them as they come and the item's check refuses them with
    // the limit.
    lxtest::UiScript ui;
    // The code keeps its proposed value throughout, so the name is the one thing that can be
    // refused.
    lxtest::Edit(edit, Edit::IDC_NAME)->setText(QString(31, QChar(0x540D)));
    EXPECT_EQ(lxtest::Edit(edit, Edit::IDC_NAME)->text(), QString(31, QChar(0x540D)));
    ui.ExpectMessage(QStringLiteral("科目名称 ：“%1”不合适！最多40个字节（一个汉字占两个），现在有62个。")
                         .arg(QString(31, QChar(0x540D))),
                     fw::IDOK);
    lxtest::Click(edit, fw::IDOK);
    EXPECT_NE(edit.result(), fw::IDOK);
    EXPECT_TRUE(Codes().filter(QRegularExpression("^0")).isEmpty());
    // The column takes 60 bytes, the item's name 40.
    const QString sixty(30, QChar(0x540D));
    lxtest::Edit(edit, Edit::IDC_NAME)->setText(sixty);
    ui.ExpectMessage(QStringLiteral("科目名称 ：“%1”不合适！最多40个字节（一个汉字占两个），现在有60个。").arg(sixty), fw::IDOK);
    lxtest::Click(edit, fw::IDOK);
    EXPECT_NE(edit.result(), fw::IDOK);
    EXPECT_TRUE(Codes().filter(QRegularExpression("^0")).isEmpty());
    // Twenty characters of two bytes make exactly 40, which shows that the limit itself is still
    // allowed.
    lxtest::Edit(edit, Edit::IDC_NAME)->setText(QString(20, QChar(0x540D)));
    lxtest::Click(edit, fw::IDOK);
    EXPECT_EQ(edit.result(), fw::IDOK);
    EXPECT_TRUE(ui.Done());
}

// The level lengths are held in memory and also stored as parameters. A save compares the two and
// gives up when they differ, because codes built with the old lengths would no longer fit.
TEST_F(DimItemDialogs, AChangedLevelTableClosesTheEditAndTheList)
{
    auto list = Open(0, QStringLiteral("0"));
    lxtest::UiScript ui;
    ui.ExpectDialog(Edit::IDD, [&](QDialog& d) {
        // Another operator changes a length meanwhile.
        lxtest::PutParam(&db, ParamCode::ItemLevelLengths, 0, QString(), QStringLiteral("3"));
        // The message is queued from inside the dialog's handler because it comes up while that
        // dialog's OK is being handled.
        ui.ExpectMessage("多维子目的级长发生了变化，操作无效！", fw::IDOK);
        Enter(QStringLiteral("1"), QStringLiteral("甲"))(d);
    });
    lxtest::Click(*list, List::IDC_NEW);
    // The list closes as well: its codes were split by the old lengths, so going on with it would
    // work on outdated levels.
    EXPECT_EQ(list->result(), fw::IDCANCEL);
    EXPECT_TRUE(Codes().filter(QRegularExpression("^0")).isEmpty());
    EXPECT_TRUE(ui.Done());
}

TEST_F(DimItemDialogs, AnotherGroupChosenStartsAtItsFirstLevel)
{
    Items({"001", "00101", "101", "102"});
    auto list = Open(0, QStringLiteral("00101"));
    EXPECT_EQ(list->CurrentLevel(), "01");
    auto* group = lxtest::Control<QComboBox>(*list, List::IDC_GROUP);
    EXPECT_EQ(group->count(), 10);
    group->setCurrentIndex(1);
    // Setting the index of a QComboBox does not emit activated, which Qt keeps for a choice by the
    // user. The test emits it, otherwise the list would never hear of the new group.
    Q_EMIT group->activated(1);
    EXPECT_EQ(list->Group(), 1);
    EXPECT_EQ(list->CurrentLevel(), "");
    EXPECT_EQ(Shown(*list), QStringList({"01", "02"}));
}

// Adds an account whose first dimension is group 1, with a parent 101, its leaf 10101 and a second
// leaf 102, so that balances can be kept on leaves and totalled over levels.
class DimBalances : public DimItemDialogs {
protected:
    void SetUp() override
    {
        DimItemDialogs::SetUp();
        SaveDimGroupDefinition(&db, 1, 1, QStringLiteral("存货"));
        AddDimAccount(QStringLiteral("121"), QStringLiteral("存货"), {QStringLiteral("1")});
        Items({"101", "10101", "102"});
    }
    // Saves an opening balance for an item given by its full code. Amount and quantity are
    // positive; the direction is the sign f, where 1 shows as 借 and -1 as 贷.
    void SaveOpening(const QString& item, int f, double amount, double quantity)
    {
        PmRow row;
        row.KNO = QStringLiteral("121");
        row.Item(0) = item;
        row.F = f;
        row.MY = amount;
        row.NU = quantity;
        ASSERT_TRUE(row.SaveOpeningBalance(LedgerItems().Levels(), &db, Author()));
    }
    // Opens the edit dialog for an item of group 1, with the code given without the group digit;
    // an empty code would open it for a new item. Account, position and position codes are set
    // before Create, which shows the balance fields by them.
    std::unique_ptr<Edit> OpenEdit(const QString& code)
    {
        auto edit = std::make_unique<Edit>(LedgerItems(), &db, 1, QString(), code, code.isEmpty());
        edit->m_account = QStringLiteral("121");
        edit->m_positionCodes = QStringList(5, QString());
        edit->m_position = 0;
        edit->Create();
        return edit;
    }
};

TEST_F(DimBalances, TheEditDialogShowsAndComputesTheOpeningBalance)
{
    SaveOpening(QStringLiteral("102"), -1, 150, 3);
    auto edit = OpenEdit(QStringLiteral("02"));
    ASSERT_TRUE(edit->OpeningMode());
    // Reads the field anew at each call, so the checks below see what the last typing made of the
    // other fields.
    auto text = [&](int id) { return lxtest::Edit(*edit, id)->text(); };
    EXPECT_EQ(lxtest::Control<QComboBox>(*edit, Edit::IDC_DIRECTION)->currentText(), "贷");
    EXPECT_EQ(text(Edit::IDC_AMOUNT), "150");
    EXPECT_EQ(text(Edit::IDC_QUANTITY), "3");
    EXPECT_EQ(text(Edit::IDC_PRICE), "50");

    // An emptied price empties the amount; without a price a quantity
    // leaves the amount; amount and quantity give the price.
    auto type = [&](int id, const char* value) { lxtest::Edit(*edit, id)->setText(QString::fromUtf8(value)); };
    // The steps build on each other, so their order matters. Without a quantity 12.5 gives no
    // price; with quantity 4, 25 gives 6.25 and 12.5 gives 3.125. A price of 0 empties the amount,
    // and 2.5 times 4 makes it 10.
    type(Edit::IDC_PRICE, "");
    EXPECT_EQ(text(Edit::IDC_AMOUNT), "");
    type(Edit::IDC_QUANTITY, "");
    type(Edit::IDC_AMOUNT, "12.5");
    EXPECT_EQ(text(Edit::IDC_PRICE), "");
    type(Edit::IDC_QUANTITY, "4");
    EXPECT_EQ(text(Edit::IDC_AMOUNT), "12.5");
    type(Edit::IDC_AMOUNT, "25");
    EXPECT_EQ(text(Edit::IDC_PRICE), "6.25");
    type(Edit::IDC_AMOUNT, "12.5");
    EXPECT_EQ(text(Edit::IDC_PRICE), "3.125");
    type(Edit::IDC_PRICE, "0");
    EXPECT_EQ(text(Edit::IDC_AMOUNT), "");
    type(Edit::IDC_PRICE, "2.5");
    EXPECT_EQ(text(Edit::IDC_AMOUNT), "10");
    lxtest::Control<QComboBox>(*edit, Edit::IDC_DIRECTION)->setCurrentIndex(0);
    lxtest::Click(*edit, fw::IDOK);
    ASSERT_EQ(edit->result(), fw::IDOK);
    // Multiplying by F gives the signed balance. The new 借 10 must replace the old 贷 150; had it
    // been added to it, the sum would be -140.
    EXPECT_DOUBLE_EQ(Sum(QStringLiteral("Select Sum(MY*F) From PM Where KNO0='102' And CER=''")), 10);
    EXPECT_NE(Count(QStringLiteral("Select Count(*) From P0 Where KNO='121'")), 0);

    // 借 12.5 with 4 shows the price 3.125; a parent shows no balance.
    SaveOpening(QStringLiteral("10101"), 1, 12.5, 4);
    auto leaf = OpenEdit(QStringLiteral("0101"));
    EXPECT_EQ(lxtest::Control<QComboBox>(*leaf, Edit::IDC_DIRECTION)->currentText(), "借");
    EXPECT_EQ(lxtest::Edit(*leaf, Edit::IDC_PRICE)->text(), "3.125");
    // 01 has the child 0101, so its balance comes from below and cannot be typed here.
    auto parent = OpenEdit(QStringLiteral("01"));
    EXPECT_FALSE(parent->OpeningMode());
    EXPECT_FALSE(lxtest::Edit(*parent, Edit::IDC_AMOUNT)->isVisibleTo(parent.get()));
}

TEST_F(DimBalances, AFailedBalanceLeavesTheNewItemUnsaved)
{
    auto edit = std::make_unique<Edit>(LedgerItems(), &db, 1, QString(), QString(), true);
    edit->m_account = QStringLiteral("999");   // no such account
    edit->m_positionCodes = QStringList(5, QString());
    edit->m_position = 0;
    edit->Create();
    lxtest::UiScript ui;
    ui.ExpectMessage("科目不存在，请重输!", fw::IDOK);
    // The name and the code are good, so only the balance can fail. The item must not stay behind
    // without it, and the three codes from SetUp are still the whole list.
    Enter(QString(), QStringLiteral("新品"), QStringLiteral("8"))(*edit);
    EXPECT_NE(edit->result(), fw::IDOK);
    EXPECT_EQ(Codes(), QStringList({"101", "10101", "102"}));
}

TEST_F(DimBalances, TheBalanceListShowsDirectionsAndTotals)
{
    SaveOpening(QStringLiteral("10101"), 1, 12.5, 4);
    SaveOpening(QStringLiteral("102"), -1, 150, 3);
    auto list = Open(0, QStringLiteral("1"), false, 0, QStringLiteral("121"));
    // The price column is worked out from the other two: 150 over 3 gives 50.00. Amounts are shown
    // without a sign, since the direction has a column of its own.
    EXPECT_EQ(Row(*list, 1), QStringList({"02", "项102", "", "贷", "3", "50.00", "150.00"}));
    EXPECT_EQ(lxtest::Control<QLabel>(*list, List::IDC_TOTAL_DIRECTION)->text(), "贷");
    // The total is signed before it is shown: 12.5 on the 借 side less 150 on the 贷 side is -137.5,
    // shown as 贷 and 137.50. The 12.5 belongs to 10101 and counts through its parent.
    EXPECT_EQ(lxtest::Control<QLabel>(*list, List::IDC_TOTAL_AMOUNT)->text(), "137.50");
    // Opening a leaf edits its balance.
    Select(*list, {"02"});
    lxtest::UiScript ui;
    ui.ExpectDialog(Edit::IDD, Enter(QString(), QString(), QStringLiteral("100")));
    lxtest::Click(*list, fw::IDOK);
    // Only the amount was typed, so direction and quantity stay and the price follows: 100 over 3
    // is 33.3333.
    EXPECT_EQ(Row(*list, 1).mid(3), QStringList({"贷", "3", "33.3333", "100.00"}));
}

TEST_F(DimItemDialogs, TheLevelLengthBoxChangesCodesAndStaysWithinFifteenDigits)
{
    Items({"001", "00101"});
    auto list = Open(0, QStringLiteral("0"));
    // 15 - 6 (longest code) + 2 (this level) = 11, at most 9.
    EXPECT_EQ(list->OfferedLengths().last(), "9");
    Select(*list, {"01"});
    lxtest::Click(*list, fw::IDOK);
    auto* box = lxtest::Control<QComboBox>(*list, List::IDC_LEVEL_LENGTH);
    lxtest::UiScript ui;
    ui.ExpectMessage("真的要修改多维子目科目代码的长度吗？", fw::IDYES);
    box->setCurrentIndex(box->findText("3"));
    Q_EMIT box->activated(box->currentIndex());
    // Only the second segment grows, from 2 digits to 3, with a zero put in front: 00101 becomes
    // 001001. The first level keeps its length, so 001 is unchanged.
    EXPECT_EQ(Codes().filter(QRegularExpression("^0")), QStringList({"001", "001001"}));
    EXPECT_EQ(Shown(*list), QStringList({"01001"}));
    // A change the codes refuse leaves the codes and the box as they were.
    ui.ExpectMessage("真的要修改多维子目科目代码的长度吗？", fw::IDYES).ExpectMessage("本级代码长度过小！", fw::IDOK);
    // The level still has a code on it, and a length of 0 would leave that code no digits. After
    // the refusal the box must go back to 3 to match the level table.
    box->setCurrentIndex(box->findText("0"));
    Q_EMIT box->activated(box->currentIndex());
    EXPECT_EQ(box->currentText(), "3");
    EXPECT_EQ(LedgerItems().Levels().Length(0, 1), 3);
    EXPECT_EQ(Codes().filter(QRegularExpression("^0")), QStringList({"001", "001001"}));
    // Length 0 on an empty level leaves it for its parent's level.
    Select(*list, {"01001"});
    lxtest::Click(*list, fw::IDOK);
    ASSERT_EQ(list->CurrentLevel(), "01001");
    ui.ExpectMessage("真的要修改多维子目科目代码的长度吗？", fw::IDYES);
    box->setCurrentIndex(box->findText("0"));
    Q_EMIT box->activated(box->currentIndex());
    // A level of length 0 cannot hold items, so the list does not stay on it. Its parent's level
    // still has 01001 and is shown instead.
    EXPECT_EQ(list->CurrentLevel(), "01");
    EXPECT_EQ(Shown(*list), QStringList({"01001"}));
    EXPECT_EQ(LedgerItems().Levels().Length(0, 2), 0);
    EXPECT_TRUE(ui.Done());

    // Deep codes leave little room.
    ASSERT_TRUE(ChangeDimLevelLength(LedgerItems(), &db, 2, 0, 9));
    Items({"2123456789"});
    auto deep = Open(0, QStringLiteral("2"));
    EXPECT_EQ(deep->OfferedLengths().last(), "9");   // 15 - 13 + 9
    Select(*deep, {"123456789"});
    lxtest::Click(*deep, fw::IDOK);
    EXPECT_EQ(deep->OfferedLengths().last(), "4");   // 15 - 13 + 2
}

TEST_F(DimItemDialogs, ALevelWithoutLengthOpensOnlyForTheKeeper)
{
    // The three items use up the three levels that have a length, so the level below 0010101 has
    // length 0.
    Items({"001", "00101", "0010101"});
    {
        // A picker writes nothing.
        auto pick = Open(2, QStringLiteral("0010101"));
        Select(*pick, {"010101"});
        lxtest::UiScript ui;
        ui.ExpectMessage("下一级子目的级长为0，不能进入！", fw::IDOK);
        // OK would choose the item in mode 2, so the forward command is used to try to enter the
        // level below.
        Run(*pick, ID_GO_FORWARD);
        EXPECT_EQ(pick->CurrentLevel(), "0101");
        // The refusal must not leave a row for the fourth level either, counted as level 3 from 0.
        EXPECT_EQ(ParamRec(&db).Count(ParamCode::ItemLevelLengths, 3), 0);
    }
    {
        // Nor does a keeper without right 11.
        Grant({});
        auto browse = Open(0, QStringLiteral("0010101"));
        Select(*browse, {"010101"});
        lxtest::UiScript ui;
        ui.ExpectMessage("下一级子目的级长为0，不能进入！", fw::IDOK);
        Run(*browse, ID_GO_FORWARD);
        EXPECT_EQ(LedgerItems().Levels().Length(0, 3), 0);
        // Gives right 11 back for the keeper below, whose list may set the missing length.
        Grant({"0111"});
    }
    {
        auto keep = Open(0, QStringLiteral("0010101"));
        Select(*keep, {"010101"});
        // No message is scripted: for a keeper with right 11 the missing length is set to 1 and
        // the level opens at once.
        Run(*keep, ID_GO_FORWARD);
        EXPECT_EQ(keep->CurrentLevel(), "010101");
        EXPECT_EQ(LedgerItems().Levels().Length(0, 3), 1);
    }
}

TEST_F(DimItemDialogs, CutCopyAndPasteGoThroughTheClipboardWithTheirRefusals)
{
    Items({"001", "00101", "00102", "002", "201"});
    auto list = Open(0, QStringLiteral("0"));
    lxtest::UiScript ui;
    Select(*list, {"01"});
    lxtest::Click(*list, fw::IDOK);
    Select(*list, {"0101", "0102"});
    Menu(ui, *list, fw::ID_EDIT_COPY);
    // The clipboard text starts with the verb, 复制 or 剪切, joined to the year file's path, followed
    // by one full code on each line. The refused texts below vary these parts one at a time.
    EXPECT_EQ(Clipboard(), "复制" + path + "\n00101\n00102\n");

    // A copy pastes below another parent.
    lxtest::Click(*list, List::IDC_CLOSE);
    Select(*list, {"02"});
    lxtest::Click(*list, fw::IDOK);
    Menu(ui, *list, fw::ID_EDIT_PASTE);
    EXPECT_EQ(Shown(*list), QStringList({"0201", "0202"}));

    // A cut moves.
    Select(*list, {"0201"});
    Menu(ui, *list, fw::ID_EDIT_CUT);
    lxtest::Click(*list, List::IDC_CLOSE);
    Select(*list, {"01"});
    lxtest::Click(*list, fw::IDOK);
    Menu(ui, *list, fw::ID_EDIT_PASTE);
    // The copies above left 0101 and 0102 in place, so 0201 cannot keep its segment 01 here and
    // takes the next free code, 0103. The source row is gone, which makes it a move.
    EXPECT_EQ(Shown(*list), QStringList({"0101", "0102", "0103"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PRG Where KNO='00201'")), 0);

    const QStringList before = Codes();
    // The cases are a cut from another file, a cut from group 2 into group 0, a code with
    // characters that are not digits, a code of four digits that ends inside a level (full codes
    // here have 3 or 5), and a source file that cannot be read. A null message stands for the last
    // one, whose text holds the path.
    const struct {
        QString text;
        const char* message;
    } refused[] = {
        {"剪切/elsewhere/2016.qkd\n00101\n", "不同数据库文件间不能剪切！"},
        {"剪切" + path + "\n201\n", "不能在不同的子目组间剪切！"},
        {"复制" + path + "\n001'--\n", "剪贴板中的子目代码不合适，不能粘贴！"},
        {"复制" + path + "\n0010\n", "剪贴板中的子目代码不合适，不能粘贴！"},
        {"复制" + root + "/notes.txt\n00101\n", nullptr},
    };
    for (const auto& r : refused) {
        PutClipboardText(r.text, 539);
        Menu(ui, *list, fw::ID_EDIT_PASTE, [&] {
            ui.ExpectMessage(r.message ? QString::fromUtf8(r.message)
                                       : QStringLiteral("打开源数据库：") + root
                                             + QStringLiteral("/notes.txt 失败！\n该文件已不存在或不能读取。"),
                             fw::IDOK);
        });
        EXPECT_EQ(Codes(), before) << r.text.toStdString();
    }
    // Onto a referenced leaf.
    AddDimAccount(QStringLiteral("121"), QStringLiteral("存货"), {QStringLiteral("0")});
    // The voucher row makes 00101 a referenced leaf. Pasting below would turn it into a parent
    // while the row still points to it, so the paste is refused.
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("121"), {QStringLiteral("00101")}, 1, 5);
    Select(*list, {"0101"});
    // A leaf has no level below: the paste target is the level shown.
    list->SetCurrentLevel(QStringLiteral("0101"));
    PutClipboardText("复制" + path + "\n002\n", 539);
    ui.ExpectMessage("该项为最低级且已被引用，不能在此粘贴！", fw::IDOK);
    list->PasteFromClipboard();
    EXPECT_EQ(Codes(), before);

    // A copy between groups is allowed.
    list->SetCurrentLevel(QString());
    PutClipboardText("复制" + path + "\n201\n", 539);
    list->PasteFromClipboard();
    EXPECT_EQ(Codes().size(), before.size() + 1);
    EXPECT_TRUE(ui.Done());
}

// Any program can put a path on the clipboard: only a year file that lies
// below the data root, with links resolved, is opened as a paste's source.
TEST_F(DimItemDialogs, APasteOpensOnlyYearFilesBelowTheDataRoot)
{
    Items({"001", "00101", "002"});
    // The database is closed while its file is copied, then opened again and handed to the
    // application, because the list and the rights work on it.
    db.Close();
    const QString inside = root + QStringLiteral("/其他单位/2017.qkd");
    const QString outsideFolder = lxtest::MakeTempDir(QStringLiteral("elsewhere"));
    const QString outside = outsideFolder + QStringLiteral("/2017.qkd");
    const QString link = root + QStringLiteral("/链接/2017.qkd");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/其他单位")) && QDir().mkpath(root + QStringLiteral("/链接")));
    ASSERT_TRUE(QFile::copy(path, inside));
    ASSERT_TRUE(QFile::copy(path, outside));
    // The link's own path lies below root but leads to the file outside it, so a check of the
    // path's text alone would let it through.
    ASSERT_TRUE(QFile::link(outside, link));
    ASSERT_TRUE(OpenDatabase(&db, path));
    app.SetYearDatabase(&db);

    auto list = Open(0, QStringLiteral("0"));
    lxtest::UiScript ui;
    Select(*list, {"02"});
    lxtest::Click(*list, fw::IDOK);
    const QStringList before = Codes();
    // The three sources all lead to the same outside file: by its plain path, through the link,
    // and by a path that goes up and down again with "..". The message names the path as it stood
    // on the clipboard.
    for (const QString& source : {outside, link, outsideFolder + QStringLiteral("/../") +
                                                     QFileInfo(outsideFolder).fileName() + QStringLiteral("/2017.qkd")}) {
        // The texts use 复制 because a cut from another file is refused before the file is opened.
        PutClipboardText(QStringLiteral("复制") + source + QStringLiteral("\n00101\n"), 539);
        Menu(ui, *list, fw::ID_EDIT_PASTE, [&] {
            ui.ExpectMessage(QStringLiteral("打开源数据库：") + source
                                 + QStringLiteral(" 失败！\n只能从数据文件根目录（%1）下的年度数据文件粘贴。").arg(DataRootFolder()),
                             fw::IDOK);
        });
        EXPECT_EQ(Codes(), before) << source.toStdString();
    }
    // Another unit's year file below the root is read.
    PutClipboardText(QStringLiteral("复制") + inside + QStringLiteral("\n00101\n"), 539);
    Menu(ui, *list, fw::ID_EDIT_PASTE);
    EXPECT_EQ(Shown(*list), QStringList({"0201"}));
    EXPECT_EQ(Codes().size(), before.size() + 1);
    EXPECT_TRUE(ui.Done());
}

TEST_F(DimItemDialogs, WithoutRightElevenTheListOnlyBrowsesAndPicks)
{
    Items({"001", "002"});
    Grant({});
    auto list = Open(0, QStringLiteral("0"));
    EXPECT_FALSE(list->EditRight());
    // The ids come from different enumerations, so they are converted to int to share one list.
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_DELETE), int(fw::ID_EDIT_CUT),
                   int(fw::ID_EDIT_PASTE)}) {
        EXPECT_FALSE(list->CodeList().IsCommandEnabled(id)) << id;
    }
    for (int id : {int(List::IDC_NEW), int(List::IDC_MODIFY), int(List::IDC_DELETE), int(List::IDC_GROUP_NAME)}) {
        EXPECT_FALSE(lxtest::Button(*list, id)->isEnabled()) << id;
    }
    EXPECT_FALSE(lxtest::Control<QComboBox>(*list, List::IDC_LEVEL_LENGTH)->isEnabled());
    // No dialog is scripted, so a disabled button that still opened one would show up here, as
    // would a new code.
    lxtest::Click(*list, List::IDC_NEW);
    EXPECT_EQ(Codes(), QStringList({"001", "002"}));
}

TEST_F(DimItemDialogs, TheUnitListMarksImportedUnitsAndDeletesTheirMonth)
{
    Items({"901", "902"});
    auto list = Open(0, QStringLiteral("9"), true);
    auto* month = lxtest::Control<QComboBox>(*list, List::IDC_MONTH);
    ASSERT_TRUE(month->isVisibleTo(list.get()));
    // The imported row carries the unit in the last of its five item positions, for month 03. It
    // is added after the list was opened, so the mark appears only once the month is chosen and
    // the rows are read again.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0000"), QStringLiteral("121"), {"", "", "", "", "901"}, 1, 5,
             QStringLiteral("4"), QStringLiteral("1"));
    // Index 2 is the third month, 03, as the box starts with 01.
    month->setCurrentIndex(2);
    Q_EMIT month->activated(2);
    EXPECT_EQ(list->Month(), "03");
    EXPECT_EQ(Shown(*list, 2), QStringList({"√", ""}));
    EXPECT_EQ(Shown(*list, 3), QStringList({"", ""}));

    lxtest::UiScript ui;
    Select(*list, {"01"});
    Menu(ui, *list, List::ID_UNIT_DELETE_MONTH, [&] {
        // The question is answered without checking its text; the second message confirms the
        // deletion.
        ui.ExpectMessage(fw::IDYES).ExpectMessage("数据删除完毕！", fw::IDOK);
    });
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where JC='1'")), 0);
    EXPECT_EQ(Shown(*list, 2), QStringList({"", ""}));
    // Without right 41 the unit commands are off.
    Grant({"0111"});
    // The list was opened with right 41 and is not opened again, so the command's state must
    // follow the rights as they are now.
    EXPECT_FALSE(list->CodeList().IsCommandEnabled(List::ID_UNIT_IMPORT));
}

TEST_F(DimItemDialogs, AKeeperSetsUpItemsWithBalancesAndAVoucherPicksWithoutWriting)
{
    SaveDimGroupDefinition(&db, 3, 1, QStringLiteral("产品"));
    AddDimAccount(QStringLiteral("141"), QStringLiteral("产品"), {QStringLiteral("3")});
    {
        auto list = Open(0, QStringLiteral("3"), false, 0, QStringLiteral("141"));
        lxtest::UiScript ui;
        ui.ExpectDialog(Edit::IDD, Enter(QString(), QStringLiteral("整机")))
            .ExpectDialog(Edit::IDD, Enter(QString(), QStringLiteral("配件")))
            .ExpectDialog(Edit::IDD, Cancel);
        lxtest::Click(*list, List::IDC_NEW);
        Select(*list, {"01"});
        // In a list with balances OK on the leaf 01 would open its balance, so the forward command
        // is needed to reach the level below it.
        Run(*list, ID_GO_FORWARD);
        ui.ExpectDialog(Edit::IDD, Enter(QString(), QStringLiteral("甲型"), QStringLiteral("300"), QStringLiteral("3")))
            .ExpectDialog(Edit::IDD, Enter(QString(), QStringLiteral("乙型"), QStringLiteral("200"), QStringLiteral("4")))
            .ExpectDialog(Edit::IDD, Cancel);
        lxtest::Click(*list, List::IDC_NEW);
        // Both new items were saved with their balances, 300 and 200, and the total was refreshed
        // while the list stayed open.
        EXPECT_EQ(lxtest::Control<QLabel>(*list, List::IDC_TOTAL_AMOUNT)->text(), "500.00");
        // Move 乙型 under 配件.
        Select(*list, {"0102"});
        Menu(ui, *list, fw::ID_EDIT_CUT);
        lxtest::Click(*list, List::IDC_CLOSE);
        Select(*list, {"02"});
        Run(*list, ID_GO_FORWARD);   // Open on a leaf would edit its balance
        EXPECT_EQ(list->CurrentLevel(), "02");
        Menu(ui, *list, fw::ID_EDIT_PASTE);
        // The segment 02 is free under 02, so 0102 keeps it and becomes 0202, although 0201 is
        // free too.
        EXPECT_EQ(Shown(*list), QStringList({"0202"}));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Codes().filter(QRegularExpression("^3")), QStringList({"301", "30101", "302", "30202"}));
    EXPECT_DOUBLE_EQ(Sum(QStringLiteral("Select Sum(MY*F) From PM Where KNO='141' And CER=''")), 500);
    // The balance moved along with its item: 200 and the quantity 4 now stand under 30202, while
    // the account's total is still 500.
    EXPECT_DOUBLE_EQ(Sum(QStringLiteral("Select Sum(MY*F) From PM Where KNO0='30202' And CER=''")), 200);
    EXPECT_DOUBLE_EQ(Sum(QStringLiteral("Select Sum(NU*F) From PM Where KNO0='30202' And CER=''")), 4);

    // Another operator picks from a voucher: nothing is written.
    Grant({});
    // The parameter rows are counted before the list opens, so a row written on opening, on
    // picking or on closing would show in the comparison at the end.
    const int rows = ParamRec::Table()->Count(&db, {});
    auto pick = Open(1, QStringLiteral("30202"));
    EXPECT_EQ(Selected(*pick), QStringList({"0202"}));
    lxtest::Click(*pick, fw::IDOK);
    EXPECT_EQ(pick->result(), fw::IDOK);
    EXPECT_EQ(QString::number(pick->Group()) + pick->CurrentLevel(), "30202");
    EXPECT_EQ(ParamRec::Table()->Count(&db, {}), rows);
}

} // namespace
