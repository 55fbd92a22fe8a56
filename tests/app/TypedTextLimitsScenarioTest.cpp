// A text typed into a field that stores into a column is taken as typed and
// refused, with the limit in the column's bytes, when the column cannot hold
// it: never cut at a count of characters, never dropped key by key. Each
// field is reached from the program's menus and typed with keys; a refused
// date says the form it wants.
#include "core/NumberFormat.h"
#include "fiscal/DimItemEditDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "shell/COperatorRec.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/SessionTestSupport.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "ui/CLxListCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace firststeps;

const QString kFortyOneHanzi = QString(41, QChar(0x5730));   // 地…, 82 bytes
const QString kEightyOneLetters = QString(81, QLatin1Char('a'));

class TreasuryTextLimits : public Scenario {
protected:
    TreasuryTextLimits() : Scenario(QStringLiteral("文本长度"), QStringLiteral("qkd"), QStringLiteral("qkd")) {}

    static QLineEdit* Field(QDialog& d, int id)
    {
        if (auto* box = lxtest::Control<QComboBox>(d, id); box && box->lineEdit()) {
            return box->lineEdit();
        }
        return lxtest::Edit(d, id);
    }
};

// 设置 › 设置银行账户, Ctrl+N in the list: each text of the account editor
// is refused with the bytes of its column; the opening date with its form.
TEST_F(TreasuryTextLimits, TheBankAccountEditorRefusesWhatItsColumnsCannotHoldAndSaysTheDatesForm)
{
    const struct {
        int field;
        QString text;
        QString refusal;
    } cases[] = {
        {BankAccountEditDialog::IDC_HOLDER, kFortyOneHanzi,
         QStringLiteral("户名太长：最多80个字节（一个汉字占两个），现在有82个！")},
        {BankAccountEditDialog::IDC_ADDRESS, kFortyOneHanzi,
         QStringLiteral("行址太长：最多80个字节（一个汉字占两个），现在有82个！")},
        {BankAccountEditDialog::IDC_NATURE, kEightyOneLetters,
         QStringLiteral("资金性质太长：最多80个字节（一个汉字占两个），现在有81个！")},
        {BankAccountEditDialog::IDC_BANK, kEightyOneLetters,
         QStringLiteral("开户行太长：最多80个字节（一个汉字占两个），现在有81个！")},
        {BankAccountEditDialog::IDC_NUMBER, QString(31, QLatin1Char('6')),
         QStringLiteral("账号太长：最多30个字节（一个汉字占两个），现在有31个！")},
        // The nature given, the opening date empty or short.
        {BankAccountEditDialog::IDC_OPENED, QString(),
         QStringLiteral("开户时间不正确！应是年月日8位数字，如20160101。")},
        {BankAccountEditDialog::IDC_OPENED, QStringLiteral("2016013"),
         QStringLiteral("开户时间不正确！应是年月日8位数字，如20160101。")},
    };
    lxtest::UiScript ui;
    ui.ExpectDialog(BankAccountListDialog::IDD, [&](QDialog& d) {
        QAbstractItemView* rows = static_cast<BankAccountListDialog&>(d).List()->CurrentView();
        for (const auto& c : cases) {
            ui.ExpectDialog(BankAccountEditDialog::IDD, [&](QDialog& e) {
                if (c.field == BankAccountEditDialog::IDC_OPENED) {
                    TypeOver(Field(e, BankAccountEditDialog::IDC_NATURE), QStringLiteral("经费"));
                }
                QLineEdit* field = Field(e, c.field);
                TypeOver(field, c.text);
                if (c.text.isEmpty()) {
                    uitest::PressKey(field, Qt::Key_Delete);
                }
                lxtest::Click(e, fw::IDOK);
                // Refused whole, with the focus on the field.
                EXPECT_TRUE(e.isVisible()) << c.refusal.toStdString();
                EXPECT_EQ(field->text(), c.text) << c.refusal.toStdString();
                QWidget* focus = e.focusWidget();
                EXPECT_TRUE(focus == field || focus == lxtest::Control<QComboBox>(e, c.field)) << c.refusal.toStdString();
                uitest::PressKey(&e, Qt::Key_Escape);
            });
            ui.ExpectMessage(c.refusal, fw::IDOK);
            rows->setFocus();
            uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
        }
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("设置银行账户 ...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO From YsBank")).isEmpty());
}

// 设置 › 子目: a name of more bytes than an item's name takes is taken as
// typed and refused by the item's check, which says the limit after its own
// words, whether the name would have fitted the field's old cut or not.
TEST_F(TreasuryTextLimits, AnItemNameIsRefusedWithTheBytesItTakes)
{
    const struct {
        QString name;
        int bytes;
    } cases[] = {{QString(31, QChar(0x540D)), 62}, {QString(21, QChar(0x540D)), 42}};
    lxtest::UiScript ui;
    ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
        ChooseGroup(d, 9);
        EnterRow(static_cast<CodeListDialog&>(d), QStringLiteral("1"));
        for (const auto& c : cases) {
            ui.ExpectDialog(DimItemEditDialog::IDD, [&](QDialog& e) {
                TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_NAME), c.name);
                lxtest::Click(e, fw::IDOK);
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(lxtest::Edit(e, DimItemEditDialog::IDC_NAME)->text(), c.name);
                uitest::PressKey(&e, Qt::Key_Escape);
            });
            ui.ExpectMessage(QStringLiteral("科目名称 ：“%1”不合适！最多40个字节（一个汉字占两个），现在有%2个。")
                                 .arg(c.name)
                                 .arg(c.bytes),
                             fw::IDOK);
            lxtest::Click(d, DimItemListDialog::IDC_NEW);
        }
        // Twenty go in.
        AddItem(d, ui, QStringLiteral("01"), QString(20, QChar(0x540D)));
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,Na From PRG Where KNO Like '91*' Order By KNO")),
              (QStringList{QStringLiteral("91|本级"), QStringLiteral("9101|") + QString(20, QChar(0x540D))}));
}

// 设置 › 年初科目余额: seventeen nines typed at speed as an opening amount
// are refused whole, once, the field back at what it held (the keys after
// the refused one reach the message box). The amount that fits is stored.
TEST_F(TreasuryTextLimits, AnOpeningAmountTooLargeIsRefusedWholeNeverCutToItsFirstDigits)
{
    Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DL,DLF,DLW) Values('101','现金',1,'0','0','0',1,0)"));
    lxtest::UiScript ui;
    ui.ExpectDialog(AccountListDialog::IDD, [&](QDialog& d) {
        auto& list = static_cast<AccountListDialog&>(d);
        ui.ExpectDialog(AccountEditDialog::IDD, [&](QDialog& e) {
            QLineEdit* amount = lxtest::Edit(e, AccountEditDialog::IDC_AMOUNT);
            ASSERT_TRUE(amount->isEnabled());
            TypeOver(amount, QStringLiteral("12"));
            lxtest::Click(e, fw::IDOK);
        });
        GoToRow(list.CodeList().CurrentView(), QStringLiteral("101"));
        uitest::PressEnter(list.CodeList().CurrentView());
        ui.ExpectDialog(AccountEditDialog::IDD, [&](QDialog& e) {
            QLineEdit* amount = lxtest::Edit(e, AccountEditDialog::IDC_AMOUNT);
            const QString held = amount->text();
            amount->setFocus();
            uitest::PressKey(amount, Qt::Key_A, QString(), Qt::ControlModifier);
            ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
            const qsizetype shown = ui.Messages().size();
            uitest::TypeUntilTold(amount, QString(17, QLatin1Char('9')), ui);
            EXPECT_EQ(ui.Messages().size(), shown + 1);
            EXPECT_EQ(amount->text(), held);
            lxtest::Click(e, fw::IDOK);
        });
        uitest::PressEnter(list.CodeList().CurrentView());
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ShowModule(1);
    ASSERT_TRUE(ChooseCommand(ID_OPENING_BALANCES));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,MY From P0 Where KNO='101'")),
              QStringList{QStringLiteral("101|12")});
}

// 文件 › 设置或更改口令: a password longer than the login takes is refused
// with the count, in both entries, never cut to one the login would not
// know; the longest the login takes is set, and 文件 › 操作环境注册 logs in
// with it typed whole, not with its first nine characters, and refuses a
// longer one with the count.
TEST_F(TreasuryTextLimits, APasswordIsSetAndLoggedInWithAllItsCharactersAndALongerOneIsRefused)
{
    const QString longest = QStringLiteral("abcde12345");
    const QString longer = longest + QLatin1Char('x');
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_PASSWORD, [&](QDialog& d) {
        // No old password yet: 确认 goes on to the new one.
        lxtest::Click(d, fw::IDOK);
        QLineEdit* entry = lxtest::Edit(d, IDC_PASSWORD_ENTRY);
        QLineEdit* confirm = lxtest::Edit(d, IDC_PASSWORD_CONFIRM);
        ASSERT_TRUE(confirm->isVisible());
        for (QLineEdit* refused : {entry, confirm}) {
            TypeOver(entry, refused == entry ? longer : longest);
            TypeOver(confirm, longer);
            ui.ExpectMessage(QStringLiteral("口令太长：最多10个字符，现在有11个！"), fw::IDOK);
            lxtest::Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(refused->text(), longer);
            EXPECT_EQ(d.focusWidget(), refused);
        }
        TypeOver(entry, longest);
        TypeOver(confirm, longest);
        ui.ExpectMessage(QStringLiteral("您的口令设置成功，请牢记之！"), fw::IDOK);
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("设置或更改口令")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();

    const QString file = Year()->GetName();
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        sessiontest::ChooseFile(d, file);
        sessiontest::ChooseOperator(d, QStringLiteral("102"));
        QLineEdit* password = sessiontest::PasswordEdit(d);
        TypeOver(password, longer);
        EXPECT_EQ(password->text(), longer);
        ui.ExpectMessage(QStringLiteral("口令太长：最多10个字符，现在有11个！"), fw::IDOK);
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        TypeOver(password, longest.left(9));
        ui.ExpectMessage(QStringLiteral("操作员口令不正确！"), fw::IDOK);
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        TypeOver(password, longest);
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("操作环境注册 ...")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(app->GetOperEnv().GetOperatorNo(), QStringLiteral("102"));
    EXPECT_TRUE(CheckOperatorPassword(app->GetOperEnv().GetPassword(), longest));
}

} // namespace
