/*
 * Plays the user in the dialogs that set, confirm and ask for a report's passwords, and checks
 * what the caller gets back. A test lists in a UiScript the dialogs and messages it expects, then
 * makes the modal call; the callback of an expected dialog acts on it while that call is still
 * running. A callback may itself add expectations for what its next click will open. What
 * callbacks see is kept in locals of the test and checked after the call returns.
 */
#include "report/ConfirmPasswordDialog.h"
#include "report/ReportOpenPasswordDialog.h"
#include "report/ReportPasswordDialog.h"

#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString kEmpty = QStringLiteral("请输入密码以进行验证。密码应区分大小写字母。");
const QString kWrong = QStringLiteral("输入的密码不正确。密码应区分大小写字母。");

// IDC_REPORT_WRITE_PSD names a field in all three dialogs, so the dialog passed in decides which
// one is meant.
QLineEdit* Field(QDialog& d, int id)
{
    return lxtest::Edit(d, id);
}

// Types into the field as the user does.
void TypeInto(QDialog& d, int id, const QString& text)
{
    QLineEdit* edit = Field(d, id);
    edit->setFocus();
    uitest::Type(edit, text);
}

TEST(ReportOpenPassword, OnlyTheExactPasswordOpens)
{
    lxtest::UiScript ui;
    QString prompt;
    // Starts false, so a callback that never ran fails the check after Ask returns.
    bool masked = false;
    ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("密码"));
        prompt = lxtest::Control<QLabel>(d, IDC_REPORT_PSD_TEXT)->text();
        masked = Field(d, IDC_REPORT_WRITE_PSD)->echoMode() == QLineEdit::Password;
        lxtest::Click(d, fw::IDOK);                          // empty
        TypeInto(d, IDC_REPORT_WRITE_PSD, QStringLiteral("abc1"));
        lxtest::Click(d, fw::IDOK);                          // one letter in the other case
        // TypeInto has no clearing step of its own, so the wrong guess is removed before the right
        // one is typed.
        Field(d, IDC_REPORT_WRITE_PSD)->clear();
        TypeInto(d, IDC_REPORT_WRITE_PSD, QStringLiteral("aBc1"));
        lxtest::Click(d, fw::IDOK);
    });
    // These answer the first two clicks, in order: the empty field, then abc1 against aBc1. The
    // third click matches and must bring no message.
    ui.ExpectMessage(kEmpty, fw::IDOK);
    ui.ExpectMessage(kWrong, fw::IDOK);
    EXPECT_TRUE(ReportOpenPasswordDialog::Ask(QStringLiteral("收入表"), QStringLiteral("aBc1")));
    EXPECT_EQ(prompt, QStringLiteral("“收入表”有密码保护"));
    EXPECT_TRUE(masked);
    // The messages never carry the password.
    for (const QString& m : ui.Messages()) {
        // Ignoring case also catches the wrong guess abc1, which differs from the password in the
        // case of one letter.
        EXPECT_FALSE(m.contains(QStringLiteral("aBc1"), Qt::CaseInsensitive)) << m.toStdString();
    }
}

TEST(ReportOpenPassword, ThreeWrongTriesThenCancelGiveNothingAndNoPasswordAsksNothing)
{
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [](QDialog& d) {
            // Against "secret": another text altogether, every letter in the other case, and the
            // last letter alone in the other case.
            for (const char* guess : {"x1", "SECRET", "secreT"}) {
                Field(d, IDC_REPORT_WRITE_PSD)->setText(QLatin1String(guess));
                lxtest::Click(d, fw::IDOK);
            }
            lxtest::Click(d, fw::IDCANCEL);
        });
        // One message for each guess; the Cancel that follows adds none and makes Ask return
        // false.
        ui.ExpectMessage(kWrong, fw::IDOK).ExpectMessage(kWrong, fw::IDOK).ExpectMessage(kWrong, fw::IDOK);
        EXPECT_FALSE(ReportOpenPasswordDialog::Ask(QStringLiteral("/d/x.QRL"), QStringLiteral("secret")));
    }
    // No password set: no dialog (the strict responder would fail the test).
    EXPECT_TRUE(ReportOpenPasswordDialog::Ask(QStringLiteral("x"), QString()));
}

TEST(ReportPasswordFields, TakeOnlyLettersAndDigits)
{
    ReportPasswordDialog dialog{QString(), QString(), QString()};
    // The dialog is not run with DoModal here, so its initialisation is called directly before the
    // fields are tried.
    dialog.OnInitDialog();
    for (int id : {IDC_REPORT_WRITE_PSD, IDC_REPORT_READ_PSD}) {
        QLineEdit* edit = Field(dialog, id);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setFocus();
        uitest::Type(edit, QStringLiteral("ab C-9.,'x"));
        // The space, hyphen, full stop, comma and quote are dropped one by one; the letters and
        // the digit around them stay in order and in their case.
        EXPECT_EQ(edit->text(), QStringLiteral("abC9x"));
        // More than it takes is typed whole, for 确认 to refuse.
        edit->clear();
        uitest::Type(edit, QString(21, QLatin1Char('Z')));
        EXPECT_EQ(edit->text(), QString(21, QLatin1Char('Z')));
    }
}

// A password typed longer than a report keeps is refused with the count when
// it is set and when it is asked for, never cut to its first twenty; one of
// twenty is set whole.
TEST(ReportPasswordFields, APasswordLongerThanAReportKeepsIsRefusedWithTheCount)
{
    // Ten letters and ten digits, exactly the limit; with one more character the messages must
    // count 21.
    const QString twenty = QStringLiteral("Abcdefghij0123456789");
    const QString longer = twenty + QLatin1Char('x');
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_PASSWORD, [&](QDialog& d) {
        // Each pass leaves its field at twenty characters, so in the second pass the read-only
        // field alone is too long and the refusal must name it.
        for (int id : {IDC_REPORT_WRITE_PSD, IDC_REPORT_READ_PSD}) {
            QLineEdit* field = Field(d, id);
            uitest::TypeOver(field, longer);
            EXPECT_EQ(field->text(), longer);
            // Expected from inside the callback, just before the click that brings it, because the
            // wording depends on the field.
            ui.ExpectMessage(id == IDC_REPORT_WRITE_PSD ? QStringLiteral("修改权限密码太长：最多20个字符，现在有21个！")
                                                        : QStringLiteral("只读权限密码太长：最多20个字符，现在有21个！"),
                             fw::IDOK);
            lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
            EXPECT_TRUE(d.isVisible());
            // The refusal leaves the focus in the field at fault.
            EXPECT_EQ(d.focusWidget(), field);
            uitest::TypeOver(field, twenty);
        }
        // Opened by the last click of the outer callback, so this callback runs while the password
        // dialog is still open beneath it.
        ui.ExpectDialog(IDD_CONFIRM_PASSWORD, [&](QDialog& c) {
            uitest::TypeOver(Field(c, IDC_REPORT_WRITE_PSD), longer);
            // The confirmation checks the length itself and reports the count, rather than calling
            // 21 characters a mismatch with the twenty set before.
            ui.ExpectMessage(QStringLiteral("修改权限密码太长：最多20个字符，现在有21个！"), fw::IDOK);
            lxtest::Click(c, fw::IDOK);
            EXPECT_TRUE(c.isVisible());
            uitest::TypeOver(Field(c, IDC_REPORT_WRITE_PSD), twenty);
            uitest::TypeOver(Field(c, IDC_REPORT_READ_PSD_CONFIRM), twenty);
            ui.ExpectMessage(fw::IDOK);
            lxtest::Click(c, fw::IDOK);
        });
        lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
    });
    ReportPasswordDialog dialog{QString(), QString(), QString()};
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    // Checked before the script is used again, so that an expectation left over from setting the
    // passwords cannot be met by the dialog that asks for one.
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialog.newWrite, twenty);
    EXPECT_EQ(dialog.newRead, twenty);

    ui.ExpectDialog(IDD_REPORT_OPEN_PASSWORD, [&](QDialog& d) {
        uitest::TypeOver(Field(d, IDC_REPORT_WRITE_PSD), longer);
        ui.ExpectMessage(QStringLiteral("密码太长：最多20个字符，现在有21个！"), fw::IDOK);
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        uitest::TypeOver(Field(d, IDC_REPORT_WRITE_PSD), twenty);
        lxtest::Click(d, fw::IDOK);
    });
    EXPECT_TRUE(ReportOpenPasswordDialog::Ask(QStringLiteral("收入表"), twenty));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

TEST(ReportPasswordDialogTest, UnchangedPasswordsCloseAsCancel)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_PASSWORD, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("密码设置"));
        EXPECT_EQ(lxtest::Control<QLabel>(d, IDC_REPORT_PSD_TEXT)->text(), QStringLiteral("/d/x.QRL"));
        lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
    });
    // The arguments are the name shown, the read-only password and then the modify password;
    // ConfirmPasswordDialog likewise takes the read-only one first.
    ReportPasswordDialog dialog(QStringLiteral("/d/x.QRL"), QStringLiteral("r1"), QStringLiteral("w1"));
    // Neither field was touched, so no confirmation is asked and the caller is told there is
    // nothing to store.
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

TEST(ReportPasswordDialogTest, OnlyAReadOnlyPasswordAsksAndYesMakesItTheModifyPassword)
{
    // No: back to the modify field, the dialog stays open; then Yes.
    lxtest::UiScript ui;
    QWidget* focusAfterNo = nullptr;
    // Both flags start at the opposite of what is expected, so a confirmation that never opened
    // fails the test.
    bool writeConfirmEnabled = true;
    bool readConfirmEnabled = false;
    ui.ExpectDialog(IDD_REPORT_PASSWORD, [&](QDialog& d) {
        Field(d, IDC_REPORT_READ_PSD)->setText(QStringLiteral("Rd7"));
        lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
        // The first click has brought the question and its No; the focus is read now, before the
        // second click asks again.
        focusAfterNo = d.focusWidget();
        lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
    });
    ui.ExpectMessage(fw::IDNO);
    ui.ExpectMessage(fw::IDYES);
    ui.ExpectDialog(IDD_CONFIRM_PASSWORD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("确认密码"));
        // Both passwords will be Rd7, yet it was typed in one field, so the read-only field alone
        // is open for confirming.
        writeConfirmEnabled = Field(d, IDC_REPORT_WRITE_PSD)->isEnabled();
        readConfirmEnabled = Field(d, IDC_REPORT_READ_PSD_CONFIRM)->isEnabled();
        Field(d, IDC_REPORT_READ_PSD_CONFIRM)->setText(QStringLiteral("Rd7"));
        lxtest::Click(d, fw::IDOK);
    });
    // This last notice comes from the password dialog once the confirmation has succeeded:
    // ConfirmPasswordDialog run by itself closes without one.
    ui.ExpectMessage(fw::IDOK);
    ReportPasswordDialog dialog{QString(), QString(), QString()};
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.newRead, QStringLiteral("Rd7"));
    EXPECT_EQ(dialog.newWrite, QStringLiteral("Rd7"));
    // The pointer was taken while the dialog ran; the dialog object, and its fields with it, lives
    // to the end of the test.
    EXPECT_EQ(fw::ControlId(focusAfterNo), IDC_REPORT_WRITE_PSD);
    EXPECT_FALSE(writeConfirmEnabled);
    EXPECT_TRUE(readConfirmEnabled);

    const auto& t = ui.Transcript();
    // Entry 0 is the password dialog itself and entry 1 the question answered No; the size is
    // asserted first so the index exists.
    ASSERT_GE(t.size(), 3);
    const auto& warning = t[1];
    EXPECT_EQ(warning.caption, QStringLiteral("黄牌警告："));
    EXPECT_EQ(warning.buttons, (QList<int>{fw::IDYES, fw::IDNO}));
    // With No as the default, a stray Enter does not turn the read-only password into the modify
    // password.
    EXPECT_EQ(warning.defaultButton, fw::IDNO);
    EXPECT_EQ(warning.icon, unsigned(fw::MB_ICONWARNING));
    EXPECT_TRUE(warning.text.endsWith(QStringLiteral("您愿意这样做吗？")));
    for (const QString& m : ui.Messages()) {
        EXPECT_FALSE(m.contains(QStringLiteral("Rd7"))) << m.toStdString();
    }
}

TEST(ReportPasswordDialogTest, ConfirmationMismatchesKeepTheDialogOpenAtTheFieldAtFault)
{
    struct Case {
        const char* write;
        const char* read;
        QString message;
        int focus;
    };
    // The right pair is W1 and R1. The rows miss both, the modify password alone and the read-only
    // password alone; when both are wrong the focus goes to the modify field.
    const Case cases[] = {
        {"w2", "r2", QStringLiteral("确认的密码与先前输入的不一致。"), IDC_REPORT_WRITE_PSD},
        {"w2", "R1", QStringLiteral("确认的修改密码与先前输入的不一致。"), IDC_REPORT_WRITE_PSD},
        {"W1", "r2", QStringLiteral("确认的只读密码与先前输入的不一致。"), IDC_REPORT_READ_PSD_CONFIRM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        lxtest::UiScript ui;
        int focus = 0;
        ui.ExpectDialog(IDD_CONFIRM_PASSWORD, [&](QDialog& d) {
            Field(d, IDC_REPORT_WRITE_PSD)->setText(QLatin1String(c.write));
            Field(d, IDC_REPORT_READ_PSD_CONFIRM)->setText(QLatin1String(c.read));
            lxtest::Click(d, fw::IDOK);
            focus = fw::ControlId(d.focusWidget());
            // Right in the end: the case of every letter counts.
            Field(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("W1"));
            Field(d, IDC_REPORT_READ_PSD_CONFIRM)->setText(QStringLiteral("R1"));
            lxtest::Click(d, fw::IDOK);
        });
        // The one message expected answers the first click; the second click, with both fields
        // right, must close the dialog silently.
        ui.ExpectMessage(c.message, fw::IDOK);
        ConfirmPasswordDialog dialog(QStringLiteral("R1"), QStringLiteral("W1"));
        EXPECT_EQ(dialog.DoModal(), fw::IDOK);
        EXPECT_EQ(focus, c.focus);
    }
}

TEST(ReportPasswordDialogTest, ChangingTheModifyPasswordConfirmsItAloneAndCancelStaysOpen)
{
    lxtest::UiScript ui;
    bool readConfirmEnabled = true;
    ui.ExpectDialog(IDD_REPORT_PASSWORD, [&](QDialog& d) {
        Field(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("new2"));
        lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);   // 837 cancelled: still open
        // Nothing is typed again: new2 is still in the field after the cancelled confirmation, so
        // this click asks for a fresh one.
        lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
    });
    // The two confirmations are met in the order listed, the first cancelled and the second
    // completed.
    ui.ExpectDialog(IDD_CONFIRM_PASSWORD, [](QDialog& d) { lxtest::Click(d, fw::IDCANCEL); });
    ui.ExpectDialog(IDD_CONFIRM_PASSWORD, [&](QDialog& d) {
        readConfirmEnabled = Field(d, IDC_REPORT_READ_PSD_CONFIRM)->isEnabled();
        Field(d, IDC_REPORT_WRITE_PSD)->setText(QStringLiteral("new2"));
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(fw::IDOK);
    ReportPasswordDialog dialog(QString(), QStringLiteral("r"), QStringLiteral("old"));
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_FALSE(readConfirmEnabled);
    EXPECT_EQ(dialog.newWrite, QStringLiteral("new2"));
    // The read-only password was not touched and comes back as it was given.
    EXPECT_EQ(dialog.newRead, QStringLiteral("r"));
}

TEST(ReportPasswordDialogTest, ClearingBothPasswordsClosesWithoutConfirmation)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_PASSWORD, [](QDialog& d) {
        Field(d, IDC_REPORT_WRITE_PSD)->clear();
        Field(d, IDC_REPORT_READ_PSD)->clear();
        lxtest::Click(d, IDC_REPORT_PSD_CONFIRM);
    });
    ReportPasswordDialog dialog(QString(), QStringLiteral("r"), QStringLiteral("w"));
    // Removing passwords is a change, so the result is IDOK, unlike the untouched dialog; with
    // nothing left to retype, no confirmation or message is expected.
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_TRUE(dialog.newRead.isEmpty());
    EXPECT_TRUE(dialog.newWrite.isEmpty());
}

TEST(ReportPasswordDialogTest, EnterMovesOnAndNeverClosesTheDialog)
{
    ReportPasswordDialog dialog{QString(), QString(), QString()};
    // Shown without DoModal, so the test itself sends the keys and looks at the dialog between
    // them.
    dialog.show();
    dialog.OnInitDialog();
    QLineEdit* write = Field(dialog, IDC_REPORT_WRITE_PSD);
    QLineEdit* read = Field(dialog, IDC_REPORT_READ_PSD);
    auto* confirm = lxtest::Button(dialog, IDC_REPORT_PSD_CONFIRM);
    write->setFocus();
    // Pending events are handled after each step so that the focus has settled before the next key
    // or check.
    QApplication::processEvents();
    uitest::PressEnter(write);
    QApplication::processEvents();
    EXPECT_EQ(dialog.focusWidget(), read);
    // While the first field is left by Enter the button is not yet the default, so that key cannot
    // press it.
    EXPECT_FALSE(confirm->isDefault());
    uitest::PressEnter(read);
    QApplication::processEvents();
    // The second Enter makes the button the default without pressing it; the dialog is still
    // visible.
    EXPECT_TRUE(confirm->isDefault());
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

} // namespace
