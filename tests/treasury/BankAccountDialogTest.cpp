// The bank-account dialogs: the list (927) maintaining and picking accounts,
// the editor (928) with its checks and its New loop, the filter (929).
#include "platform/fw/CmdTarget.h"
#include "ledger/CZwDataType.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryYear.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountFilterDialog.h"
#include "treasury/BankAccountList.h"
#include "treasury/BankAccountListDialog.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gmock/gmock.h>

#include <memory>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Drives the bank-account dialogs against a year database, checking both their controls and the
// rows they leave in YsBank. SetUp opens the year, signs on an operator and seeds units and a
// subject; a test then opens the list through List() or builds an editor or filter itself. No
// dialog is run modally by the tests: OnInitDialog and OnCommand are called directly. Messages and
// editors that a command brings up are answered from ui, so the answers must be queued first and
// in order of appearance. Accounts() reads the table back, Rows() the list on screen.
class BankDialogs : public TreasuryYear {
protected:
    void SetUp() override
    {
        // The year has to be open before the operator environment, which signs on to the same
        // path. The rights are loaded while env is open, and List() later takes the year from this
        // environment.
        Open(QStringLiteral("qkd"));
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        // The code 101 names two things here: typed as a unit it is stored as 9101, typed as a
        // subject it is stored as it stands.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','一单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','二单位','','')",
                 "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','国库存款',1,'0','0')"});
    }
    void TearDown() override
    {
        // The list was handed &db, so it goes before the base class tears down. Left to the
        // fixture's destructor, it would outlive that step.
        list.reset();
        TreasuryYear::TearDown();
    }
    BankAccountListDialog& List(int mode = BankAccountListDialog::Maintain)
    {
        // A second call destroys the earlier dialog, so a reference returned before is then
        // dangling.
        list = std::make_unique<BankAccountListDialog>(LedgerItems(), mode, QString(), QString(), -1, app.GetOperEnv().GetYear(),
                                                       HasModuleRight(1, QStringLiteral("11")), &db, Module().SessionChartAccessFor());
        list->OnInitDialog();
        return *list;
    }
    static void Type(QDialog& d, int id, const QString& text) { lxtest::Control<QLineEdit>(d, id)->setText(text); }
    // Sets the text of an editable combo without picking an entry, so words that are not in its
    // list can be entered.
    static void Word(QDialog& d, int id, const QString& text) { lxtest::Control<QComboBox>(d, id)->setEditText(text); }
    static void Choose(QDialog& d, int id, int index)
    {
        auto* box = lxtest::Control<QComboBox>(d, id);
        box->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand to reach slots connected to it.
        Q_EMIT box->activated(index);
    }
    // An editor filled for a unit account of 9101.
    static void Fill(QDialog& d, const QString& code, int kind, int method)
    {
        Type(d, BankAccountEditDialog::IDC_CODE, code);
        // The kind comes before the unit, since choosing a kind can empty the unit field, as kind
        // 2 does in the fiscal account test.
        Choose(d, BankAccountEditDialog::IDC_KIND, kind);
        Type(d, BankAccountEditDialog::IDC_UNIT, QStringLiteral("101"));
        Word(d, BankAccountEditDialog::IDC_NATURE, QStringLiteral("经费"));
        // The quote in the bank name checks that it survives the save and the reload into the next
        // editor.
        Word(d, BankAccountEditDialog::IDC_BANK, QStringLiteral("工行'东"));
        Type(d, BankAccountEditDialog::IDC_NUMBER, QStringLiteral("6222"));
        Type(d, BankAccountEditDialog::IDC_OPENED, QStringLiteral("20170101"));
        Choose(d, BankAccountEditDialog::IDC_METHOD, method);
    }
    QStringList Accounts()
    {
        // One string per account in code order: code, kind, method, unit, subject, bank and
        // opening date. An empty field leaves two slashes side by side.
        return Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(jb)+'/'+RTrim(Fs)+'/'+RTrim(DNO)+'/'+RTrim(KKO)+'/'+"
                                    "RTrim(BkNa)+'/'+RTrim(T0) From YsBank Order By KNO"));
    }
    QStringList Rows()
    {
        // Keeps the order on screen, which differs from the code order of Accounts().
        QStringList rows;
        for (int i = 0; i < list->List()->GetItemCount(); ++i) {
            rows << list->List()->GetItemText(i, 0) + QLatin1Char('|') + list->List()->GetItemText(i, 1);
        }
        return rows;
    }
    void Select(int row)
    {
        // Leaves the given row as the only selected one; an index outside the list clears the
        // selection.
        for (int i = 0; i < list->List()->GetItemCount(); ++i) {
            list->List()->SetItemSelected(i, i == row);
        }
    }

    lxtest::UiScript ui;
    // Null in the tests that build an editor or filter alone, where Rows() and Select() must not
    // be called.
    std::unique_ptr<BankAccountListDialog> list;
};

TEST_F(BankDialogs, TheNewLoopStartsEachAccountFromTheOneJustSaved)
{
    // A single New command opens the editor three times: the first OK saves 0005, the second 0006,
    // and Cancel ends the loop. All three answers are queued before the command is sent.
    List();
    ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增资金账户"));
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_CODE)->text(), QStringLiteral("0001"));
        // Typing 5 over the proposed 0001 shows that the next proposal follows the saved code: 5
        // becomes 0005, and the next editor offers 0006.
        Fill(d, QStringLiteral("5"), 1, 1);
        static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDOK);
    });
    ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) {
        // The next code with the kind, unit, bank and dates of 0005.
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_CODE)->text(), QStringLiteral("0006"));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_KIND)->currentIndex(), 1);
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_UNIT)->text(), QStringLiteral("101"));
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_UNIT_NAME)->text(), QStringLiteral("一单位"));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_BANK)->currentText(), QStringLiteral("工行'东"));
        EXPECT_EQ(lxtest::Edit(d, BankAccountEditDialog::IDC_OPENED)->text(), QStringLiteral("20170101"));
        // Saved just as it was prefilled, which makes it a second account of kind 1 for unit 9101.
        static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDOK);
    });
    ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& d) { static_cast<BankAccountEditDialog&>(d).OnCommand(fw::IDCANCEL); });
    fw::ExecuteCommand(list->List(), ID_ITEM_NEW);
    // The second basic account of the unit demoted the first.
    EXPECT_THAT(Accounts(), ElementsAre("0005/0/1/9101//工行'东/20170101", "0006/1/1/9101//工行'东/20170101"));
    // The basic account stands first within its unit, so 0006 is above 0005, and the unit's name
    // is not repeated on its second row.
    EXPECT_THAT(Rows(), ElementsAre("0006|一单位", "0005|"));
    // Row 0 is 0006, the account saved last.
    EXPECT_TRUE(list->List()->IsItemSelected(0));
}

TEST_F(BankDialogs, TheEditorChecksInOrderAndKeepsWhatWasTyped)
{
    // One editor serves all the steps, so every change adds to the earlier ones. The 7 typed in
    // the second step is still there for the final save.
    BankAccountEditDialog editor(LedgerItems(), true, QString(), app.GetOperEnv().GetYear(), &db, Module().SessionChartAccessFor());
    editor.OnInitDialog();
    // The order of the steps is the order of the checks, so an entry cannot be moved alone: each
    // corrects what the one before was refused for, or makes the next error. 20161331 has no valid
    // month, while 20180105 is a real date but lies after the open year 2017.
    const struct {
        std::function<void(QDialog&)> change;
        const char* message;
    } steps[] = {
        {[](QDialog& d) { Type(d, BankAccountEditDialog::IDC_CODE, QString()); }, "代码不能为空！"},
        {[](QDialog& d) { Type(d, BankAccountEditDialog::IDC_CODE, QStringLiteral("7")); }, "资金不能为空！"},
        // A date refused says the form it wants, or how it fails.
        {[](QDialog& d) { Word(d, BankAccountEditDialog::IDC_NATURE, QStringLiteral("经费")); },
         "开户时间不正确！应是年月日8位数字，如20170101。"},
        {[](QDialog& d) { Type(d, BankAccountEditDialog::IDC_OPENED, QStringLiteral("20161331")); },
         "开户时间不正确！应是年月日8位数字，如20170101。"},
        {[](QDialog& d) { Type(d, BankAccountEditDialog::IDC_OPENED, QStringLiteral("20180105")); },
         "开户时间不正确！不能晚于2017年。"},
        {[](QDialog& d) {
             // The opening date is made valid in the same step, so that the closing date one day
             // earlier is what gets refused. The next step shows that closing on the opening day
             // itself passes.
             Type(d, BankAccountEditDialog::IDC_OPENED, QStringLiteral("20170105"));
             Type(d, BankAccountEditDialog::IDC_CLOSED, QStringLiteral("20170104"));
         },
         "销户时间不正确！不能早于开户时间20170105。"},
        {[](QDialog& d) { Type(d, BankAccountEditDialog::IDC_CLOSED, QStringLiteral("20170105")); }, "应选择账户类别！"},
        {[](QDialog& d) {
             Choose(d, BankAccountEditDialog::IDC_KIND, 3);
             // Index -1 leaves the combo without a choice; with the kind now set, the method is
             // the next thing to be refused.
             lxtest::Control<QComboBox>(d, BankAccountEditDialog::IDC_METHOD)->setCurrentIndex(-1);
         },
         "未选择受款方式！"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        step.change(editor);
        ui.ExpectMessage(QString::fromUtf8(step.message), fw::IDOK);
        editor.OnCommand(fw::IDOK);
        // A refused OK must leave the dialog open, or the next step would have nothing to correct.
        EXPECT_NE(editor.result(), fw::IDOK);
        EXPECT_EQ(ui.Transcript().last().icon, unsigned(fw::MB_ICONSTOP));
    }
    // None of the eight refusals has written a row.
    EXPECT_TRUE(Accounts().isEmpty());
    // Kind 3 with a subject typed before: saved without it; the code padded.
    Choose(editor, BankAccountEditDialog::IDC_KIND, 2);
    Type(editor, BankAccountEditDialog::IDC_SUBJECT, QStringLiteral("101"));
    Choose(editor, BankAccountEditDialog::IDC_KIND, 3);
    // The method has to be chosen again because the last step left it empty.
    Choose(editor, BankAccountEditDialog::IDC_METHOD, 2);
    editor.OnCommand(fw::IDOK);
    EXPECT_THAT(Accounts(), ElementsAre("0007/3/2////20170105"));
}

TEST_F(BankDialogs, AFiscalAccountHasNoUnitAndReceivesByAppropriation)
{
    BankAccountEditDialog editor(LedgerItems(), true, QString(), app.GetOperEnv().GetYear(), &db, Module().SessionChartAccessFor());
    editor.OnInitDialog();
    // Starts as a unit account with unit 101 and method 3, so that the change to kind 2 has
    // something to remove.
    Fill(editor, QStringLiteral("0001"), 0, 3);
    Choose(editor, BankAccountEditDialog::IDC_KIND, 2);
    EXPECT_FALSE(lxtest::Edit(editor, BankAccountEditDialog::IDC_UNIT)->isEnabled());
    EXPECT_TRUE(lxtest::Edit(editor, BankAccountEditDialog::IDC_UNIT)->text().isEmpty());
    EXPECT_TRUE(lxtest::Edit(editor, BankAccountEditDialog::IDC_SUBJECT)->isEnabled());
    EXPECT_FALSE(lxtest::Control<QComboBox>(editor, BankAccountEditDialog::IDC_METHOD)->isEnabled());
    // Typed only after the change of kind, which is what enables the subject field.
    Type(editor, BankAccountEditDialog::IDC_SUBJECT, QStringLiteral("101"));
    editor.OnCommand(fw::IDOK);
    EXPECT_EQ(editor.result(), fw::IDOK);
    // The unit is gone, the subject is kept, and the method is stored as 0 although 3 had been
    // chosen before.
    EXPECT_THAT(Accounts(), ElementsAre("0001/2/0//101/工行'东/20170101"));
}

TEST_F(BankDialogs, DeletingAsksAndAReferencedAccountStays)
{
    // The slip names 0001 in MNO0 and 0002 in MNO1, which leaves 0003 as the only account free to
    // be deleted.
    for (const char* sql :
         {"INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) VALUES('0001','','公用','','','','','20170101','','3','0','')",
          "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) VALUES('0002','9101','经费','','','','','20170101','','1','0','')",
          "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) VALUES('0003','','临时','','','','','20170101','','4','0','')",
          "INSERT INTO YsMoney(Fs,DH,KNO,MNO0,MNO1) VALUES('0','00001','501','0001','0002')"}) {
        Exec(QString::fromUtf8(sql));
    }
    List();
    // An account without a unit shows the name of its kind in the unit column.
    EXPECT_THAT(Rows(), ElementsAre("0001|公用账户", "0002|一单位", "0003|临时账户"));
    Select(2);
    ui.ExpectMessage(QStringLiteral("真的要删除被选择账户吗？"), fw::IDNO);
    fw::ExecuteCommand(list->List(), ID_ITEM_DELETE);
    // Answering No leaves all three rows in place.
    EXPECT_EQ(Rows().size(), 3);
    ui.ExpectMessage(QStringLiteral("真的要删除被选择账户吗？"), fw::IDYES);
    fw::ExecuteCommand(list->List(), ID_ITEM_DELETE);
    EXPECT_THAT(Rows(), ElementsAre("0001|公用账户", "0002|一单位"));
    // After the last row is deleted the selection moves up to row 1. The next delete relies on
    // this: it acts on 0002 without another Select.
    EXPECT_TRUE(list->List()->IsItemSelected(1));
    // The question comes first and the reference is checked only after Yes, so two messages are
    // queued in that order.
    ui.ExpectMessage(QStringLiteral("真的要删除被选择账户吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("账户0002在拨款单中被引用！"), fw::IDOK);
    fw::ExecuteCommand(list->List(), ID_ITEM_DELETE);
    EXPECT_EQ(Rows().size(), 2);
}

TEST_F(BankDialogs, ThePickerClosesOnlyOnAnAccount)
{
    Exec(QStringLiteral("INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                        "VALUES('0001','9101','经费','','','','','20170101','','1','2','')"));
    BankAccountListDialog& picker = List(BankAccountListDialog::Pick);
    // With no row selected yet, OK is refused.
    EXPECT_FALSE(picker.ValidateOK());
    Select(0);
    EXPECT_TRUE(picker.ValidateOK());
    EXPECT_EQ(picker.SelectedCode(), QStringLiteral("0001"));
    // Method and unit come back as stored, the unit with its full code 9101.
    EXPECT_EQ(picker.SelectedAccount().Fs, 2);
    EXPECT_EQ(picker.SelectedAccount().DNO, QStringLiteral("9101"));
}

TEST_F(BankDialogs, TheFilterTakesAnyKindAndExclusiveFlags)
{
    BankAccountFilterDialog filter(LedgerItems(), &db);
    // -1 stands for any kind or method. The values are set before OnInitDialog, which fills the
    // controls from them.
    filter.Account().jb = -1;
    filter.Account().Fs = -1;
    filter.Account().DNO = QStringLiteral("9101");
    filter.m_inUse = true;
    filter.OnInitDialog();
    EXPECT_EQ(lxtest::Edit(filter, BankAccountFilterDialog::IDC_UNIT)->text(), QStringLiteral("101"));
    // The closing date cannot be entered while only accounts in use are wanted.
    EXPECT_FALSE(lxtest::Edit(filter, BankAccountFilterDialog::IDC_CLOSED)->isEnabled());
    auto* closed = lxtest::Control<QCheckBox>(filter, BankAccountFilterDialog::IDC_CLOSED_ONLY);
    auto* inUse = lxtest::Control<QCheckBox>(filter, BankAccountFilterDialog::IDC_IN_USE);
    // click() acts like the user's mouse and emits clicked, which setChecked would not do.
    closed->click();
    EXPECT_FALSE(inUse->isChecked());
    EXPECT_TRUE(lxtest::Edit(filter, BankAccountFilterDialog::IDC_CLOSED)->isEnabled());
    // One entry for any kind precedes the kinds here, so index 3 is kind 2, unlike in the editor
    // where index and kind agree. Kind 2 has no unit, hence the emptied field.
    Choose(filter, BankAccountFilterDialog::IDC_KIND, 3);
    EXPECT_TRUE(lxtest::Edit(filter, BankAccountFilterDialog::IDC_UNIT)->text().isEmpty());
    // Index 0 is the entry for any method and comes back as -1.
    Choose(filter, BankAccountFilterDialog::IDC_METHOD, 0);
    filter.OnCommand(fw::IDOK);
    EXPECT_EQ(filter.result(), fw::IDOK);
    EXPECT_EQ(filter.Account().jb, 2);
    EXPECT_EQ(filter.Account().Fs, -1);
    EXPECT_EQ(filter.Account().DNO, QString());
    EXPECT_TRUE(filter.m_closedOnly);
    EXPECT_FALSE(filter.m_inUse);
}

} // namespace
} // namespace treasurytest
