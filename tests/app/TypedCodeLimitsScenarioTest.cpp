// A code typed into a code field is stored as typed or refused with the
// length the field takes: never read as another number, never cut, never
// replaced by the code the field proposed. Each field is reached from the
// program's menus in a configuration that shows it and typed with keys:
// digits beyond the length, letters, a code pasted rather than typed.
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "shell/OperatorListCtrl.h"
#include "shell/OperatorRightsDialog.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "ui/CLxListCtrl.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

using namespace firststeps;

// Longer than the limits of all the fields tried here, the longest being 25 digits, and too big
// for a 64-bit integer, so a code that passed through a number on its way would not come out as
// these digits.
const QString kThirtyDigits = QStringLiteral("123456789012345678901234567890");

// How the text reaches the field.
enum class Entry { Typed, Pasted };

// The text typed over what the field holds, or put on the clipboard and
// pasted over it with Ctrl+V.
void Enter(QLineEdit* edit, const QString& text, Entry how)
{
    if (how == Entry::Typed) {
        TypeOver(edit, text);
        return;
    }
    // The clipboard belongs to the whole application, so it is filled right before the paste that
    // uses it.
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    // Ctrl+A selects what the field holds, such as a proposed code, so that the paste replaces it.
    // Without it the text would be inserted next to the proposal and another code would be tested.
    uitest::PressKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
    uitest::PressKey(edit, Qt::Key_V, QString(), Qt::ControlModifier);
}

// The accounts' chart in the configuration that keeps it: 设置 › 会计科目.
class AccountCodeLimits : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    AccountCodeLimits()
        : Scenario(QStringLiteral("代码长度"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }

    // Reads the chart from the year's database, not from the list on screen, one "code|name" line
    // per account. The order by KNO lets the tests compare against a fixed list, and comparing the
    // whole chart also catches a stray or shortened row.
    QStringList Chart() { return lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA From Subt Order By KNO")); }

    // The account list opened from the menu; `inList` works in it, then Esc closes it.
    void InAccountList(const std::function<void(AccountListDialog&, lxtest::UiScript&)>& inList)
    {
        // One script serves the list and all that opens above it: `inList` receives it and adds
        // its own expected boxes and messages while the list is open. An expectation has to be
        // added before the key or click that brings its box up.
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, [&](QDialog& d) {
            inList(static_cast<AccountListDialog&>(d), ui);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ShowModule(1);
        // A failed ASSERT leaves only this helper; the calling test still goes on to its own check
        // of the chart.
        ASSERT_TRUE(ChooseCommand(ID_ACCOUNTS));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(AccountCodeLimits, TheAddBoxStoresTheCodeAsTypedOrRefusesItWithTheLengthItTakes)
{
    struct Case {
        QString code;
        Entry how;
        QString name;
        QString refusal;   // empty: stored as typed
    };
    // Twenty digits fit the column's 25 but exceed the largest signed 64-bit integer,
    // 9223372036854775807, so storing them exactly shows that the code is kept as text. In the
    // last case the code 7 is acceptable and only the name is refused: sixteen characters of two
    // bytes each make 32, over the 30 allowed.
    const QList<Case> cases = {
        {QStringLiteral("12345678901234567890"), Entry::Typed, QStringLiteral("二十位"), QString()},
        {kThirtyDigits, Entry::Typed, QStringLiteral("三十位"),
         QStringLiteral("账户代码太长：最多25位数字，现在有30位！")},
        {QStringLiteral("abc"), Entry::Typed, QStringLiteral("字母"),
         QStringLiteral("账户代码只能由数字组成，最多25位，现在是“abc”！")},
        {kThirtyDigits, Entry::Pasted, QStringLiteral("粘贴"),
         QStringLiteral("账户代码太长：最多25位数字，现在有30位！")},
        {QStringLiteral("7"), Entry::Typed, QStringLiteral("一二三四五六七八九十一二三四五六"),
         QStringLiteral("账户名称太长：最多30个字节（一个汉字占两个），现在有32个！")},
    };
    InAccountList([&](AccountListDialog& list, lxtest::UiScript& ui) {
        for (const Case& c : cases) {
            // The handler holds `c` by reference, which is sound because the click that runs it
            // comes at the end of the same pass through the loop.
            ui.ExpectDialog(AccountEditDialog::IDD, [&](QDialog& e) {
                Enter(lxtest::Edit(e, AccountEditDialog::IDC_CODE), c.code, c.how);
                TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_NAME), c.name);
                if (!c.refusal.isEmpty()) {
                    // Added before the click on 确认, since the refusal appears while that click is
                    // still being handled.
                    ui.ExpectMessage(c.refusal, fw::IDOK);
                }
                lxtest::Click(e, fw::IDOK);
                if (!c.refusal.isEmpty()) {
                    // Refused: the box stays open on what was entered.
                    EXPECT_TRUE(e.isVisible()) << c.name.toStdString();
                    uitest::PressKey(&e, Qt::Key_Escape);
                }
            });
            if (c.refusal.isEmpty()) {
                // Saved: the next account's box, left.
                ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
            }
            lxtest::Click(list, AccountListDialog::IDC_NEW);
        }
    });
    // One row for five entries: the four refusals left nothing behind, neither a shortened code
    // nor the acceptable code 7 with its overlong name.
    EXPECT_EQ(Chart(), QStringList{QStringLiteral("12345678901234567890|二十位")});
}

// Below an account the code's own part takes what the code column has left.
TEST_P(AccountCodeLimits, BelowAnAccountTheOwnPartTakesWhatTheColumnLeaves)
{
    InAccountList([&](AccountListDialog& list, lxtest::UiScript& ui) {
        AddAccounts(list, ui, {{QStringLiteral("101"), QStringLiteral("现金")}});
        // Going into 101 makes it the parent of what 新增 adds, so the code typed next is only the
        // part after "101-".
        EnterRow(list, QStringLiteral("101"));
        ui.ExpectDialog(AccountEditDialog::IDD, [&](QDialog& e) {
            // Twenty-two digits, one too many: the column's 25 less three for "101" and one for
            // the hyphen leave 21.
            TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_CODE), QStringLiteral("1234567890123456789012"));
            TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_NAME), QStringLiteral("长代码"));
            lxtest::Click(e, fw::IDOK);
            // Shortened by one digit it fits.
            uitest::PressKey(lxtest::Edit(e, AccountEditDialog::IDC_CODE), Qt::Key_End);
            // Takes off the final 2, leaving 123456789012345678901. This works only because the
            // refused box kept the digits as typed; had they been cut to 21 already, the stored
            // code would end up with 20.
            uitest::PressKey(lxtest::Edit(e, AccountEditDialog::IDC_CODE), Qt::Key_Backspace);
            lxtest::Click(e, fw::IDOK);
        });
        // Answers the first of the two clicks on 确认. The second one saves, which brings up the box
        // for a further account, left with Esc below.
        ui.ExpectMessage(QStringLiteral("账户代码太长：最多21位数字，现在有22位！"), fw::IDOK);
        ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
        lxtest::Click(list, AccountListDialog::IDC_NEW);
        // Steps back out of 101, undoing EnterRow, before InAccountList closes the list.
        uitest::PressKey(list.CodeList().CurrentView(), Qt::Key_Left);
    });
    // The stored code fills the column exactly: 3 + 1 + 21 = 25 characters.
    EXPECT_EQ(Chart(), (QStringList{QStringLiteral("101|现金"), QStringLiteral("101-123456789012345678901|长代码")}));
}

// A.新增 after a sibling with a long code proposes the next number, counted
// on all its digits, and 确认 stores it; with no number left above the
// highest sibling the code field starts empty.
TEST_P(AccountCodeLimits, AfterALongSiblingTheProposedCodeIsTheNextFreeNumber)
{
    // The first sibling is counted up twice in its last digit. The second carries through all its
    // nines, so the proposal is one digit longer than the sibling. The third already fills the
    // column with nines, and the next number would need a 26th digit, so nothing is proposed.
    const struct {
        QString sibling;
        QStringList proposed;   // one after another, each confirmed; "" is left
    } cases[] = {
        {QStringLiteral("12345678901234567890"),
         {QStringLiteral("12345678901234567891"), QStringLiteral("12345678901234567892")}},
        {QStringLiteral("9999999999999999"), {QStringLiteral("10000000000000000")}},
        {QStringLiteral("9999999999999999999999999"), {QString()}},
    };
    for (const auto& c : cases) {
        // Clears what the previous case stored; its accounts would otherwise count as siblings and
        // change the highest number.
        Year()->Execute(QStringLiteral("Delete From Subt"));
        // The rows expected at the end: the sibling first, then each proposal, added by its
        // handler at the moment it is confirmed.
        QStringList stored{c.sibling + QStringLiteral("|长")};
        InAccountList([&](AccountListDialog& list, lxtest::UiScript& ui) {
            AddAccounts(list, ui, {{c.sibling, QStringLiteral("长")}});
            for (const QString& code : c.proposed) {
                // These handlers are only queued here and run from the click on 新增 after the loop
                // has ended, so each takes its own copy of `code`. One click drives them all,
                // because every confirmed box is followed by the next account's box.
                ui.ExpectDialog(AccountEditDialog::IDD, [&, code](QDialog& e) {
                    QLineEdit* codeEdit = lxtest::Edit(e, AccountEditDialog::IDC_CODE);
                    EXPECT_EQ(codeEdit->text(), code) << c.sibling.toStdString();
                    if (code.isEmpty()) {
                        uitest::PressKey(&e, Qt::Key_Escape);
                        return;
                    }
                    const QString name = QStringLiteral("下一") + code.right(1);
                    TypeOver(lxtest::Edit(e, AccountEditDialog::IDC_NAME), name);
                    stored << code + QLatin1Char('|') + name;
                    lxtest::Click(e, fw::IDOK);
                });
            }
            // A confirmed last proposal brings up one more box that has to be left. For the first
            // sibling that makes three boxes: two confirmed, one escaped. With the empty proposal
            // the only box was already left in its handler, and an expectation added here would
            // never be met.
            if (!c.proposed.constLast().isEmpty()) {
                ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
            }
            lxtest::Click(list, AccountListDialog::IDC_NEW);
        });
        // The query orders codes as text, where 10000000000000000 comes before 9999999999999999
        // although it was added later, so the expected rows are put in the same order.
        stored.sort();
        EXPECT_EQ(Chart(), stored) << c.sibling.toStdString();
    }
}

// A copied tree pasted below a long code: the code a row would get is
// refused with the length the code column takes, and nothing is pasted.
TEST_P(AccountCodeLimits, APasteRefusesACodeTheColumnCannotHoldAndNamesTheLength)
{
    for (const char* code : {"12345678901234567890", "1", "1-1", "1-1-1"}) {
        // The rows go straight into the table. CLAS is the depth of the code, its hyphens plus
        // one: 1 gives 1, 1-1 gives 2 and 1-1-1 gives 3. The first arg fills both places marked
        // %1.
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DL,DLF,DLW) Values('%1','科目%1',%2,'0','0','0',1,0)")
                            .arg(QString::fromLatin1(code))
                            .arg(QString::fromLatin1(code).count(QLatin1Char('-')) + 1));
    }
    const QStringList before = Chart();
    InAccountList([&](AccountListDialog& list, lxtest::UiScript& ui) {
        QAbstractItemView* rows = list.CodeList().CurrentView();
        GoToRow(rows, QStringLiteral("1"));
        uitest::PressKey(rows, Qt::Key_C, QString(), Qt::ControlModifier);
        EnterRow(list, QStringLiteral("12345678901234567890"));
        // Below the 20-digit code the copied rows would take 22, 24 and 26 characters. Only the
        // deepest is over 25, and it is the one the message names.
        ui.ExpectMessage(QStringLiteral("账户代码 ：“12345678901234567890-1-1-1”不合适！"
                                        "最多25个字节（一个汉字占两个），现在有26个。"),
                         fw::IDOK);
        uitest::PressKey(list.CodeList().CurrentView(), Qt::Key_V, QString(), Qt::ControlModifier);
        uitest::PressKey(list.CodeList().CurrentView(), Qt::Key_Left);
    });
    // The two upper rows would have fitted, so an unchanged chart shows that the paste is refused
    // as a whole and not stopped halfway.
    EXPECT_EQ(Chart(), before);
}

INSTANTIATE_TEST_SUITE_P(Configurations, AccountCodeLimits, ::testing::Values("qkd", "tvd"));

// The extra-budgetary funds' set-up: items, bank accounts, operators.
class TreasuryCodeLimits : public Scenario {
protected:
    TreasuryCodeLimits() : Scenario(QStringLiteral("代码长度"), QStringLiteral("qkd"), QStringLiteral("qkd")) {}
};

// 设置 › 子目, group 9, below 1 本级: the unit's own code takes two digits.
TEST_F(TreasuryCodeLimits, AnItemCodeIsTakenAsTypedOrRefusedWithTheLengthOfItsLevel)
{
    // One text serves all the refusals, because this level takes exactly two digits and not merely
    // at most two.
    const QString wanted = QStringLiteral("代码不合适!\n\n这一级的代码是2位数字，接在上级代码1之后，如01。");
    const struct {
        QString code;
        // "ab" and "1x" have the right length and fail on their letters alone; the thirty digits
        // fail on length alone.
        Entry how;
    } refused[] = {{QStringLiteral("ab"), Entry::Typed}, {kThirtyDigits, Entry::Typed}, {kThirtyDigits, Entry::Pasted},
                   {QStringLiteral("1x"), Entry::Pasted}};
    lxtest::UiScript ui;
    ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
        ChooseGroup(d, 9);
        EnterRow(static_cast<CodeListDialog&>(d), QStringLiteral("1"));
        for (const auto& c : refused) {
            ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
                Enter(lxtest::Edit(e, DimItemEditDialog::IDC_CODE), c.code, c.how);
                TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_NAME), QStringLiteral("一单位"));
                lxtest::Click(e, fw::IDOK);
                EXPECT_TRUE(e.isVisible()) << c.code.toStdString();
                // The field still holds the refused code in full, neither cut to two characters
                // nor put back to a proposal.
                EXPECT_EQ(lxtest::Edit(e, DimItemEditDialog::IDC_CODE)->text(), c.code);
                uitest::PressKey(&e, Qt::Key_Escape);
            });
            ui.ExpectMessage(wanted, fw::IDOK);
            lxtest::Click(d, DimItemListDialog::IDC_NEW);
        }
        // The accepted code starts with a zero, which a reading as a number would lose; it must
        // arrive as the 01 in 9101.
        AddItem(d, ui, QStringLiteral("01"), QStringLiteral("一单位"));
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // Stored codes begin with the group and the parent: 9, then 1, then 01. The 91 row was not
    // added by this test.
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,Na From PRG Where KNO Like '91*' Order By KNO")),
              (QStringList{QStringLiteral("91|本级"), QStringLiteral("9101|一单位")}));
}

// 设置 › 设置银行账户, Ctrl+N in the list: the account's code takes four digits.
TEST_F(TreasuryCodeLimits, ABankAccountCodeIsTakenAsTypedOrRefusedWithTheLengthItTakes)
{
    const struct {
        QString code;
        Entry how;
        QString refusal;
    } refused[] = {
        {QStringLiteral("12345"), Entry::Typed, QStringLiteral("代码太长：最多4位数字，现在有5位！")},
        {QStringLiteral("ab"), Entry::Typed, QStringLiteral("代码只能由数字组成，最多4位，现在是“ab”！")},
        {kThirtyDigits, Entry::Pasted, QStringLiteral("代码太长：最多4位数字，现在有30位！")},
    };
    lxtest::UiScript ui;
    ui.ExpectDialog(BankAccountListDialog::IDD, [&](QDialog& d) {
        QAbstractItemView* rows = static_cast<BankAccountListDialog&>(d).List()->CurrentView();
        for (const auto& c : refused) {
            ui.ExpectDialog(BankAccountEditDialog::IDD, [&](QDialog& e) {
                Enter(lxtest::Edit(e, BankAccountEditDialog::IDC_CODE), c.code, c.how);
                // Only the code has been entered, so the expected message also shows that the code
                // is checked before the fields still to be filled.
                lxtest::Click(e, fw::IDOK);
                EXPECT_TRUE(e.isVisible()) << c.code.toStdString();
                EXPECT_EQ(lxtest::Edit(e, BankAccountEditDialog::IDC_CODE)->text(), c.code);
                uitest::PressKey(&e, Qt::Key_Escape);
            });
            ui.ExpectMessage(c.refusal, fw::IDOK);
            // Ctrl+N has to reach the list, so the focus is put back on it after the previous box.
            rows->setFocus();
            uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
        }
        // Four digits go in: a public account.
        ui.ExpectDialog(BankAccountEditDialog::IDD, [&](QDialog& e) {
            // Two digits are typed here, and the row read back at the end carries them filled up
            // with zeros to 0012.
            TypeOver(lxtest::Edit(e, BankAccountEditDialog::IDC_CODE), QStringLiteral("12"));
            auto* kind = lxtest::Control<QComboBox>(e, BankAccountEditDialog::IDC_KIND);
            kind->setFocus();
            for (int i = 0; i < 4; ++i) {
                uitest::PressKey(kind, Qt::Key_Down);
            }
            // Sends the dialog the signal of a user's choice for the entry the four Down keys
            // ended on, before the remaining fields are filled.
            Q_EMIT kind->activated(kind->currentIndex());
            TypeOver(lxtest::Control<QComboBox>(e, BankAccountEditDialog::IDC_NATURE)->lineEdit(), QStringLiteral("经费"));
            TypeOver(lxtest::Edit(e, BankAccountEditDialog::IDC_OPENED), QStringLiteral("20160101"));
            auto* method = lxtest::Control<QComboBox>(e, BankAccountEditDialog::IDC_METHOD);
            method->setFocus();
            uitest::PressKey(method, Qt::Key_Down);
            lxtest::Click(e, fw::IDOK);
        });
        ui.ExpectDialog(BankAccountEditDialog::IDD, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
        rows->setFocus();
        uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("设置银行账户 ...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,Na,jb From YsBank")),
              QStringList{QStringLiteral("0012|经费|3")});
}

// 系统 › 操作员及操作权限 as the administrator, Ctrl+N in the operator list:
// an operator's code takes three digits.
TEST_F(TreasuryCodeLimits, AnOperatorCodeIsTakenAsTypedOrRefusedWithTheLengthItTakes)
{
    // The restart signs on as operator 101 and has to come before the menu is used.
    Restart(QStringLiteral("qkd"), yearFile, QStringLiteral("101"));
    const struct {
        QString code;
        Entry how;
        QString refusal;
    } refused[] = {
        {QStringLiteral("1034"), Entry::Typed, QStringLiteral("代码太长：最多3位数字，现在有4位！")},
        {QStringLiteral("abc"), Entry::Typed, QStringLiteral("代码只能由数字组成，最多3位，现在是“abc”！")},
        {QStringLiteral("1034"), Entry::Pasted, QStringLiteral("代码太长：最多3位数字，现在有4位！")},
    };
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_OPERATOR_RIGHTS, [&](QDialog& d) {
        QAbstractItemView* operators = static_cast<OperatorRightsDialog&>(d).Operators()->CurrentView();
        for (const auto& c : refused) {
            ui.ExpectDialog(IDD_OPERATOR_EDIT, [&](QDialog& e) {
                Enter(lxtest::Edit(e, IDC_OPERATOR_NUMBER), c.code, c.how);
                TypeOver(lxtest::Edit(e, IDC_OPERATOR_NAME), QStringLiteral("出纳"));
                lxtest::Click(e, fw::IDOK);
                EXPECT_TRUE(e.isVisible()) << c.code.toStdString();
                EXPECT_EQ(lxtest::Edit(e, IDC_OPERATOR_NUMBER)->text(), c.code);
                uitest::PressKey(&e, Qt::Key_Escape);
            });
            ui.ExpectMessage(c.refusal, fw::IDOK);
            operators->setFocus();
            uitest::PressKey(operators, Qt::Key_N, QString(), Qt::ControlModifier);
        }
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ChooseSettings(1, {QStringLiteral("系统(&X)"), QStringLiteral("操作员及操作权限 ...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // Nothing is accepted in this test, so the two operators listed must be the ones that were
    // there before it.
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select OPNO From OPR Order By OPNO")),
              (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
}

} // namespace
