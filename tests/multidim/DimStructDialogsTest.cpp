// The structure dialogs and the conversion dialog driven as the operator
// drives them: the list's commands, the edit dialog's checks and the
// conversion's check boxes and group boxes.
#include "assets/AssetCardRecord.h"
#include "core/ParamCodes.h"
#include "fiscal/PmRow.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "multidim/DimBookOpenDialog.h"
#include "multidim/DimConvertDialog.h"
#include "multidim/DimStructEditDialog.h"
#include "multidim/DimStructList.h"
#include "multidim/DimStructListDialog.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/multidim/MultidimFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace multidimtest {
namespace {

// Runs the structure, conversion and book dialogs against a small ledger and checks both what they
// show and what they leave in the tables. Each test writes its accounts, groups and journal rows
// first, because the dialogs read the chart while they are created or filled, then calls Create,
// sets controls by id and clicks OK. Boxes and nested dialogs are answered by a UiScript, which
// has to be told what to expect before the click or command that raises them. The fixture's
// database and session are shared by the helpers and the dialogs, so a dropped table or changed
// right is felt by a dialog already open.
class DimStructDialogs : public MultidimYear {
protected:
    void SetUp() override
    {
        // The resources are registered before the base fixture runs, so they are in place for
        // whatever it or a test builds.
        RegisterProgramResources();
        MultidimYear::SetUp();
    }
    // Adds an account without dimensions: OP is '0' and K0 to K4 are blank, where a structured
    // account has OP 'a' and group numbers in those columns. The name is 名 followed by the code,
    // so 501 becomes 名501, which the conversion test reads back.
    void AddPlainAccount(const QString& code)
    {
        db.Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                  "Values(?,?,1,'0','0','','0',1,0,'','','','','')"),
                   dbFailOnError, {code, QStringLiteral("名") + code});
    }
    // Replaces the rights of operator 102 and loads them into the running session. Writing the
    // rows is not enough, since the session has to load them again; an empty list leaves the
    // operator without rights.
    void Grant(const QStringList& rights)
    {
        Exec(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)"), dbFailOnError, {right});
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        // The operator is set before LoadRights, and the environment is closed only after the
        // rights have been read.
        env.SetOperator(QStringLiteral("102"), QStringLiteral("员102"));
        env.LoadRights();
        env.Close();
    }
    static QComboBox* Combo(QWidget& d, int id) { return lxtest::Control<QComboBox>(d, id); }
    static QCheckBox* Check(QWidget& d, int id) { return lxtest::Control<QCheckBox>(d, id); }
    // Turns each list row into columns 0, 2 and 3 joined by '|', leaving out column 1. An account
    // 601 with group 2 on the credit side reads "601|2|贷".
    static QStringList Rows(DimStructList& list)
    {
        QStringList rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            rows << list.GetItemText(i, 0) + QLatin1Char('|') + list.GetItemText(i, 2) + QLatin1Char('|') +
                        list.GetItemText(i, 3);
        }
        return rows;
    }
};

// Each case spoils one thing and leaves the rest valid, so the message names the check that
// stopped the dialog. A new dialog per case keeps earlier input out.
TEST_F(DimStructDialogs, EditDialogRefusesBadInputWithThePartsMessages)
{
    // The third argument 1 makes both groups quantity groups, which the "two quantity groups" case
    // depends on.
    SaveDimGroupDefinition(&db, 1, 1, QStringLiteral("材料"));
    SaveDimGroupDefinition(&db, 2, 1, QStringLiteral("产品"));
    AddPlainAccount(QStringLiteral("601"));
    struct Case {
        const char* name;
        QString code;
        // These are combo indexes, not group numbers. Index 0 means no group and the others run
        // one ahead of the number, so {2, 3} picks groups 1 and 2.
        QList<int> groupIndexes;
        QString message;
    };
    const QList<Case> cases = {
        {"no account", QString(), {1}, QStringLiteral("应指定一个存在的会计科目！")},
        {"no group", QStringLiteral("601"), {0}, QStringLiteral("应至少选择一组子目组合！")},
        {"two quantity groups", QStringLiteral("601"), {2, 3}, QStringLiteral("子目中只能有一个是按数量金额核算的！")},
        {"unknown account", QStringLiteral("699"), {1}, QStringLiteral("对应会计科目不存在！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimStructEditDialog dialog(DimStructEditDialog::kAssign, QString(), &db, app.ledger->SessionChartAccessFor());
        dialog.Create();
        lxtest::Edit(dialog, DimStructEditDialog::IDC_ACCOUNT)->setText(c.code);
        for (int r = 0; r < c.groupIndexes.size(); ++r) {
            // The group combos have consecutive ids, so entry r of the case goes to position r +
            // 1.
            Combo(dialog, DimStructEditDialog::IDC_GROUP1 + r)->setCurrentIndex(c.groupIndexes[r]);
        }
        lxtest::UiScript ui;
        // The answer is queued before the click, because the box appears while the click is still
        // being handled.
        ui.ExpectMessage(c.message, fw::IDOK);
        lxtest::Click(dialog, fw::IDOK);
        // OP 'a' marks an account with a structure, so a count of 0 shows that the refused dialog
        // saved nothing.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Subt Where OP='a'")), 0);
    }
}

// Each mnemonic of the dialog names one control: Alt and the letter of
// "位置 科目组" reaches the positions, not the counterpart account.
TEST_F(DimStructDialogs, EachMnemonicOfTheEditDialogIsItsOwn)
{
    DimStructEditDialog dialog(DimStructEditDialog::kAssign, QString(), &db, app.ledger->SessionChartAccessFor());
    dialog.Create();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("将某一会计科目指定成多维子目核算..."));
    QMap<QChar, QStringList> marks;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        const QString text = label->text();
        if (fw::HasMnemonicMark(text)) {
            // The letter after '&' is put in upper case, so marks that differ only in case count
            // as the same key. The test for a mark comes first because without one indexOf gives
            // -1 and the label's first character would be taken.
            marks[text.at(text.indexOf(QLatin1Char('&')) + 1).toUpper()] << text;
        }
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        EXPECT_EQ(it.value().size(), 1) << it.value().join(QStringLiteral(" / ")).toStdString();
    }
    // The fixed count keeps the loop above from passing on an empty map, as it would if no label
    // carried a mark.
    EXPECT_EQ(marks.size(), 5);
}

TEST_F(DimStructDialogs, ListAssignsChangesAndClearsStructures)
{
    AddPlainAccount(QStringLiteral("601"));
    // The five entries are positions 1 to 5; an empty string leaves that position unused.
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1", "", "3", "", "9"});
    SaveDimGroupDefinition(&db, 1, 0, QStringLiteral("部门"));
    DimStructListDialog dialog(LedgerItems(), DimStructListDialog::kMaintain, QStringLiteral("501"), &db, app.ledger->SessionChartAccessFor());
    dialog.Create();
    DimStructList& list = *dialog.List();
    // The positions are joined by single backslashes, and an unused one still keeps its separator.
    // Groups 1, none, 3, none, 9 therefore give two backslashes between the used ones. Group 3 has
    // no definition here and shows as a bare number, while 9 shows 单位 without one being saved.
    EXPECT_EQ(Rows(list), (QStringList{"501|1部门\\\\3\\\\9单位|借"}));
    // Without the right to set accounts the list only shows.
    Grant({});
    // The list was created before the rights changed, so these checks also show that it asks for
    // the current rights each time.
    EXPECT_FALSE(list.IsCommandEnabled(ID_ITEM_NEW));
    EXPECT_FALSE(list.IsCommandEnabled(ID_ITEM_DELETE));
    EXPECT_FALSE(list.IsCommandEnabled(fw::ID_EDIT_COPY));
    Grant({QStringLiteral("0111")});
    EXPECT_TRUE(list.IsCommandEnabled(ID_ITEM_NEW));
    {
        // New: 601 gets group 2 at position 1, credit, and its counterpart; then the operator stops.
        lxtest::UiScript ui;
        // After a successful save the command opens the dialog again for another account, so a
        // second dialog is expected and rejected to end the command.
        ui.ExpectDialog(DimStructEditDialog::IDD,
                        [](QDialog& d) {
                            lxtest::Edit(d, DimStructEditDialog::IDC_ACCOUNT)->setText(QStringLiteral("601"));
                            // Index 3 is group 2, which the list then shows as "2" with the unused
                            // trailing positions dropped.
                            Combo(d, DimStructEditDialog::IDC_GROUP1)->setCurrentIndex(3);
                            lxtest::Control<QAbstractButton>(d, DimStructEditDialog::IDC_CREDIT)->click();
                            lxtest::Edit(d, DimStructEditDialog::IDC_COUNTERPART)->setText(QStringLiteral("1601"));
                            lxtest::Click(d, fw::IDOK);
                        })
            .ExpectDialog(DimStructEditDialog::IDD, [](QDialog& d) { d.reject(); });
        fw::ExecuteCommand(&list, ID_ITEM_NEW);
    }
    EXPECT_EQ(Rows(list), (QStringList{"501|1部门\\\\3\\\\9单位|借", "601|2|贷"}));
    EXPECT_EQ(list.SelectedCode(), QStringLiteral("601"));
    // The counterpart account is kept as a parameter row named after the account, not in the
    // account's own row.
    EXPECT_EQ(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::DimCounterparts) &&lxtest::ParamName(QStringLiteral("601")),
                                 [](const ParamRec& r) { return r.CsVal; }),
              (QStringList{"1601"}));
    {
        // Delete: 601 has no journal rows and becomes a plain account.
        lxtest::UiScript ui;
        // The script is empty because this deletion is expected to go through without a box.
        fw::ExecuteCommand(&list, ID_ITEM_DELETE);
    }
    EXPECT_EQ(Rows(list), (QStringList{"501|1部门\\\\3\\\\9单位|借"}));
    // Clearing the structure must also remove the counterpart parameter, or it would outlive the
    // structure it belongs to.
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::DimCounterparts)), 0);
    // Each item code starts with the number of its position's group: 101 for group 1, 301 for
    // group 3, 9001 for group 9. With this row in the journal, 501 can no longer be cleared.
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501"), {"101", "", "301", "", "9001"}, 1, 5);
    list.SelectKey(QStringLiteral("501"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
        fw::ExecuteCommand(&list, ID_ITEM_DELETE);
    }
    EXPECT_EQ(Rows(list).size(), 1);
}

TEST_F(DimStructDialogs, PositionsOfAnAccountWithBookingsAreCheckedAndReordered)
{
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1", "2"});
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501"), {"101", "201"}, 1, 5);
    // Opens 501 for change and writes a new ordinal into each of the five position fields, so {2,
    // 1, 3, 4, 5} swaps the first two. The dialog is returned still open, which lets a test alter
    // the journal before clicking OK.
    const auto openWith = [&](const QList<int>& positions) {
        auto dialog = std::make_unique<DimStructEditDialog>(DimStructEditDialog::kChange, QStringLiteral("501"), &db, app.ledger->SessionChartAccessFor());
        dialog->Create();
        for (int r = 0; r < 5; ++r) {
            lxtest::Edit(*dialog, DimStructEditDialog::IDC_POSITION1 + r)->setText(QString::number(positions[r]));
        }
        return dialog;
    };
    {
        auto dialog = openWith({1, 2, 3, 5, 4});
        // The fifth field is disabled for the operator, but setText still works on a disabled
        // field, which is how the 4 gets there. The group combo is disabled as well.
        EXPECT_FALSE(lxtest::Edit(*dialog, DimStructEditDialog::IDC_POSITION1 + 4)->isEnabled());
        EXPECT_FALSE(Combo(*dialog, DimStructEditDialog::IDC_GROUP1)->isEnabled());
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("子目位置序数5被固定用作单位，请返回修改！"), fw::IDOK);
        lxtest::Click(*dialog, fw::IDOK);
        // The misplaced 5 is in the fourth field, so the focus belongs there; focus is required
        // only if the dialog is visible.
        EXPECT_TRUE(lxtest::Edit(*dialog, DimStructEditDialog::IDC_POSITION1 + 3)->hasFocus() || !dialog->isVisible());
    }
    {
        auto dialog = openWith({1, 1, 3, 4, 5});
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("子目位置序数重复，请返回修改！"), fw::IDOK);
        lxtest::Click(*dialog, fw::IDOK);
    }
    {
        auto dialog = openWith({2, 1, 3, 4, 5});
        // The row must be added after the dialog has opened. The dialog then finds at OK that the
        // journal differs from what it met on opening, and refuses the swap.
        AddPmRow(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("501"), {"102", "202"}, 1, 5);
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("账簿记录出现了变化，不能修改！"), fw::IDOK);
        lxtest::Click(*dialog, fw::IDOK);
    }
    {
        // The same swap passes in a new dialog, which starts from the journal with both rows.
        auto dialog = openWith({2, 1, 3, 4, 5});
        lxtest::Click(*dialog, fw::IDOK);
    }
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(K0),Rtrim(K1) From Subt Where KNO='501'"), 2), (QStringList{"2|1"}));
    // The journal rows follow the account's new order: 101 and 201 become 201 and 101, and the row
    // added in between is swapped too.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO0),Rtrim(KNO1) From PM Order By TT"), 2),
              (QStringList{"201|101", "202|102"}));
}

TEST_F(DimStructDialogs, AChartThatCannotBeReadIsShownWhereTheDialogsReadIt)
{
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1"});
    // Without the table each read of the chart fails. The account was added first, since it needs
    // the table.
    Exec(QStringLiteral("DROP TABLE Subt"));
    struct Case {
        const char* dialog;
        std::function<void()> run;
        const char* box;
    };
    // The dialogs read the chart at different moments: the list while it is created, the
    // conversion when its account field changes, and the book query by the time LoadAccount
    // returns.
    const Case cases[] = {
        {"structure list",
         [&] {
             DimStructListDialog dialog(LedgerItems(), DimStructListDialog::kMaintain, QStringLiteral("501"), &db, app.ledger->SessionChartAccessFor());
             dialog.Create();
         },
         "错误2：\nSelect "},
        {"conversion",
         [&] {
             DimConvertDialog dialog(LedgerItems(), DimConvertDialog::kConvert, &db, app.ledger->SessionChartAccessFor());
             dialog.Create();
             lxtest::Edit(dialog, DimConvertDialog::IDC_ACCOUNT)->setText(QStringLiteral("501"));
         },
         "错误1：\nSelect "},
        {"book query",
         [&] {
             DimBookOpenDialog dialog(LedgerItems(), &db, 0, app.ledger->SessionChartAccessFor());
             dialog.Create();
             lxtest::Edit(dialog, DimBookOpenDialog::IDC_ACCOUNT)->setText(QStringLiteral("501"));
             dialog.LoadAccount();
         },
         "错误1：\nSelect "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        lxtest::UiScript ui;
        // Only the answer is given here, so a box with any text is accepted and its wording is
        // checked afterwards.
        ui.ExpectMessage(fw::IDOK);
        c.run();
        // This has to stop the test when no box came, because first() must not be called on an
        // empty list.
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().contains(QString::fromUtf8(c.box))) << ui.Messages().first().toStdString();
    }
}

// The structure dialog fills its account field as it opens and reads the
// account's name on every change of the field. When the chart cannot be
// read, the dialog does not open as if whole: it never waits for the
// operator, the command that opened it stops, its guard answers false, and
// the error is shown once. Typed into an open dialog, the same failure is
// shown once and the dialog stays.
TEST_F(DimStructDialogs, AChartThatCannotBeReadStopsTheEditDialogOpening)
{
    AddPlainAccount(QStringLiteral("601"));
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1"});
    SaveDimGroupDefinition(&db, 1, 0, QStringLiteral("部门"));
    Grant({QStringLiteral("0111")});
    // The list is filled while the chart can still be read, so the later failures come from the
    // edit dialog and not from the list.
    DimStructListDialog dialog(LedgerItems(), DimStructListDialog::kMaintain, QStringLiteral("501"), &db, app.ledger->SessionChartAccessFor());
    dialog.Create();
    DimStructList& list = *dialog.List();
    list.SelectKey(QStringLiteral("501"));
    ASSERT_EQ(list.SelectedCode(), QStringLiteral("501"));
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DimStructEditDialog::IDD, [&](QDialog& d) {
            // The dialog opens with the account selected in the list, and the name has already
            // been looked up from it.
            EXPECT_EQ(lxtest::Edit(d, DimStructEditDialog::IDC_NAME)->text(), QStringLiteral("费用"));
            Exec(QStringLiteral("DROP TABLE Subt"));
            // Typing changes the account field, which reads the name again, now from a table that
            // is gone. The one box is counted before the dialog is closed, which ties it to the
            // typing.
            uitest::TypeOver(lxtest::Edit(d, DimStructEditDialog::IDC_ACCOUNT), QStringLiteral("6"));
            EXPECT_EQ(ui.Messages().size(), 1);
            EXPECT_TRUE(d.isVisible());
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ui.ExpectMessage(fw::IDOK);
        // The guard answers true because the error was dealt with inside the open dialog and the
        // command ended normally.
        EXPECT_TRUE(fw::RunGuarded([&] { fw::ExecuteCommand(&list, ID_ITEM_NEW); }));
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("Subt"))) << ui.Messages().first().toStdString();
    }
    lxtest::UiScript ui;
    bool waited = false;
    // This dialog must not come up. The handler records it if it does, and rejects it so that the
    // test would still finish.
    ui.ExpectDialog(DimStructEditDialog::IDD, [&](QDialog& d) {
        waited = true;
        d.reject();
    });
    ui.ExpectMessage(fw::IDOK);
    // The table is still missing, so filling the account field fails during opening and the guard
    // answers false.
    EXPECT_FALSE(fw::RunGuarded([&] { fw::ExecuteCommand(&list, ID_ITEM_NEW); }));
    EXPECT_FALSE(waited);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("Subt"))) << ui.Messages().first().toStdString();
}

// These functions take a UserMessage to fill in. On failure they must return false or an empty
// name and leave the showing of the error to their caller.
TEST_F(DimStructDialogs, TheAccountReadsOfDataCodeHandAChartThatCannotBeReadBackWithoutABox)
{
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1"});
    Exec(QStringLiteral("DROP TABLE Subt"));
    lxtest::UiScript ui;  // no box may show
    struct Case {
        const char* read;
        std::function<bool(UserMessage&)> run;
    };
    const Case cases[] = {
        {"full name", [&](UserMessage& why) { return !AccountFullName(QStringLiteral("501"), &db, &why).isEmpty(); }},
        {"lowest level", [&](UserMessage& why) { return IsLowestLevelAccount(QStringLiteral("501"), &db, &why); }},
        {"opening balance",
         [&](UserMessage& why) {
             PmRow row;
             row.KNO = QStringLiteral("501");
             return row.SaveOpeningBalance(LedgerItems().Levels(), &db, Author(), &why);
         }},
        {"cancelled dimension",
         [&](UserMessage& why) { return PmRow::CancelMultiDimAccounting(LedgerItems().Levels(), QStringLiteral("501"), 0, &db, &why); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        UserMessage why;
        EXPECT_FALSE(c.run(why));
        // The message is declared anew for each case, so text left by an earlier read cannot
        // satisfy this check.
        EXPECT_TRUE(why.text.startsWith(QStringLiteral("错误"))) << why.text.toStdString();
        EXPECT_EQ(why.style, unsigned(fw::MB_OK | fw::MB_ICONERROR));
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(DimStructDialogs, ChooserTakesOnlyAMultiDimensionalAccount)
{
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1"});
    AddDimAccount(QStringLiteral("502"), QStringLiteral("其他"), {"2"});
    DimStructListDialog dialog(LedgerItems(), DimStructListDialog::kChoose, QStringLiteral("502"), &db, app.ledger->SessionChartAccessFor());
    dialog.Create();
    // The chooser starts on the account it was given; after OK, ChosenCode gives the row selected
    // at that moment, here 501 instead of 502.
    EXPECT_EQ(dialog.List()->SelectedCode(), QStringLiteral("502"));
    dialog.List()->SelectKey(QStringLiteral("501"));
    lxtest::Click(dialog, fw::IDOK);
    EXPECT_EQ(dialog.ChosenCode(), QStringLiteral("501"));
}

TEST_F(DimStructDialogs, ConvertDialogConvertsAndCancelsAPosition)
{
    AddPlainAccount(QStringLiteral("501"));
    // The two sub-accounts are what the conversion turns into items of the chosen group.
    AddPlainAccount(QStringLiteral("501-1"));
    AddPlainAccount(QStringLiteral("501-2"));
    {
        DimConvertDialog dialog(LedgerItems(), DimConvertDialog::kConvert, &db, app.ledger->SessionChartAccessFor());
        dialog.Create();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("将会计科目的子目多维子目化"));
        lxtest::Edit(dialog, DimConvertDialog::IDC_ACCOUNT)->setText(QStringLiteral("501"));
        EXPECT_EQ(lxtest::Edit(dialog, DimConvertDialog::IDC_NAME)->text(), QStringLiteral("名501"));
        lxtest::UiScript ui;
        // The three boxes answer the three clicks on OK in this order: no position ticked, a
        // position without a group, then a complete choice.
        ui.ExpectMessage(QStringLiteral("应指定子目！"), fw::IDOK)
            .ExpectMessage(QStringLiteral("未指定科目组！"), fw::IDOK)
            .ExpectMessage(QStringLiteral("数据转换完毕！"), fw::IDOK);
        lxtest::Click(dialog, fw::IDOK);
        Check(dialog, DimConvertDialog::IDC_POSITION1)->click();
        // Ticking the second position clears the first, so one conversion handles one position.
        Check(dialog, DimConvertDialog::IDC_POSITION1 + 1)->click();
        EXPECT_FALSE(Check(dialog, DimConvertDialog::IDC_POSITION1)->isChecked());
        lxtest::Click(dialog, fw::IDOK);
        // Index 4 of the second combo is group 3, again one ahead of the group number.
        Combo(dialog, DimConvertDialog::IDC_GROUP1 + 1)->setCurrentIndex(4);
        lxtest::Click(dialog, fw::IDOK);
        // The account's new state: position 2 taken by group 3.
        EXPECT_FALSE(Check(dialog, DimConvertDialog::IDC_POSITION1 + 1)->isEnabled());
        EXPECT_TRUE(Check(dialog, DimConvertDialog::IDC_POSITION1)->isEnabled());
    }
    // Only 501 is left in the chart: its sub-accounts are gone and its OP is 'a'. K1 is the second
    // position, because the columns count from K0.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP),Rtrim(K1) From Subt"), 3), (QStringList{"501|a|3"}));
    {
        DimConvertDialog dialog(LedgerItems(), DimConvertDialog::kCancel, &db, app.ledger->SessionChartAccessFor());
        dialog.Create();
        lxtest::Edit(dialog, DimConvertDialog::IDC_ACCOUNT)->setText(QStringLiteral("501"));
        // When cancelling, an unused position cannot be ticked, and the group of the used one is
        // shown but cannot be changed.
        EXPECT_FALSE(Check(dialog, DimConvertDialog::IDC_POSITION1)->isEnabled());
        EXPECT_FALSE(Combo(dialog, DimConvertDialog::IDC_GROUP1 + 1)->isEnabled());
        Check(dialog, DimConvertDialog::IDC_POSITION1 + 1)->click();
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("数据转换完毕！"), fw::IDOK);
        lxtest::Click(dialog, fw::IDOK);
    }
    // Cancelling the only position undoes the conversion: 501 is plain again with OP '0', and both
    // sub-accounts are back under their old codes.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP) From Subt Order By KNO"), 2),
              (QStringList{"501|0", "501-1|0", "501-2|0"}));
}

} // namespace
} // namespace multidimtest
