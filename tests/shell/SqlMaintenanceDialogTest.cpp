/*
 * Runs the SQL maintenance dialog against the fixture's year database and checks what it leaves in
 * the tables, the text box and the saved files. A test sets the operator, queues the expected
 * dialog, messages and file dialogs on a UiScript, then calls DoModal. The lambda given to
 * ExpectDialog drives the controls while DoModal is running, so expectations are queued
 * beforehand, in the order the clicks will need them. That lambda ends with reject(), which lets
 * DoModal return.
 */
#include "core/CTextFile.h"
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoWorkspace.h"
#include "resources/Resource.h"
#include "shell/SqlMaintenanceDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/shell/AdminFixture.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using SqlMaintenance = admintest::AdminTest;
using lxtest::Button;

QPlainTextEdit* Text(QDialog& d)
{
    return qobject_cast<QPlainTextEdit*>(fw::FindControl(&d, SqlMaintenanceDialog::IDC_SQL_TEXT));
}

// Counts the operators with this exact name. The name is pasted between single quotes, so it must
// not contain one itself.
int Names(CDaoDatabase* db, const QString& name)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From OPR Where NA='%1'").arg(name));
}

// Clicks OK twice on one statement. The queued answers are No, then Yes, so the count of the new
// name is 0 after the first click and 1 at the end. The check between the clicks shows that No
// rolls the update back.
TEST_F(SqlMaintenance, AStatementRunsInATransactionCommittedOnlyAfterYes)
{
    SetOperator(QStringLiteral("101"), {});
    lxtest::UiScript ui;
    SqlMaintenanceDialog dlg(&year);
    ui.ExpectDialog(IDD_SQL_MAINTENANCE, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("SQL语言数据维护"));
        Text(d)->setPlainText(QStringLiteral("Update OPR Set NA='张三' Where OPNO='102'"));
        Button(d, fw::IDOK)->click();
        EXPECT_EQ(Names(&year, QStringLiteral("张三")), 0);   // answered No
        Button(d, fw::IDOK)->click();
        // A committed statement leaves the dialog open for the next one, which is why the test has
        // to close it and DoModal gives IDCANCEL.
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("SQL语句处理完毕！提交吗？"), fw::IDNO);
    ui.ExpectMessage(QStringLiteral("SQL语句处理完毕！提交吗？"), fw::IDYES);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // Entry 0 of the transcript is the dialog itself, so entry 1 is the first commit question.
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONQUESTION);
    EXPECT_EQ(ui.Transcript().at(1).buttons, (QList<int>{fw::IDYES, fw::IDNO}));
    EXPECT_EQ(Names(&year, QStringLiteral("张三")), 1);
}

// The unit's name is the user's text: the proposed file keeps no path of it.
TEST_F(SqlMaintenance, TheProposedFileKeepsNoPathOfTheUnitsName)
{
    SetOperator(QStringLiteral("101"), {});
    app.GetOperEnv().SetUnitName(QStringLiteral("教育局/财务科"));
    lxtest::UiScript ui;
    SqlMaintenanceDialog dlg(&year);
    ui.ExpectDialog(IDD_SQL_MAINTENANCE, [&](QDialog& d) {
        Text(d)->setPlainText(QStringLiteral("Select * From OPR"));
        Button(d, SqlMaintenanceDialog::IDC_SQL_SAVE)->click();
        Button(d, SqlMaintenanceDialog::IDC_SQL_READ)->click();
        d.reject();
    });
    // One request for the save click and one for the read click. Both must propose the unit's name
    // with its slash turned into an underscore. Returning false cancels the file dialog, so
    // nothing is written or read.
    for (int i = 0; i < 2; ++i) {
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_EQ(r.fileName, QStringLiteral("教育局_财务科"));
            return false;
        });
    }
    dlg.DoModal();
    EXPECT_TRUE(ui.Done());
}

TEST_F(SqlMaintenance, AStatementTheEngineRefusesShowsItsTextAndChangesNothing)
{
    // Operator 102 holds the right 0007, so the refusals below come from the statements and not
    // from missing rights.
    SetOperator(QStringLiteral("102"), {QStringLiteral("0007")});
    const QStringList statements = {
        // The second statement of the text makes the whole text fail.
        QStringLiteral("Update OPR Set NA='李四'; Delete From PWR"),
        // One row too wide fails the whole update.
        QStringLiteral("Update OPR Set NA=iif(OPNO='101','李四','一个超过八个字节的名字')"),
        QStringLiteral("Select * From OPR"),
        QStringLiteral("Delete From NoSuchTable"),
    };
    // Taken before the loop: a changed count would mean that the Delete after the semicolon had
    // run.
    const int rights = SelectLong(&year, QStringLiteral("Select Count(*) From PWR"));
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        lxtest::UiScript ui;
        SqlMaintenanceDialog dlg(&year);
        ui.ExpectDialog(IDD_SQL_MAINTENANCE, [&](QDialog& d) {
            Text(d)->setPlainText(sql);
            // Puts the focus on the button first, so that finding it in the text box afterwards
            // proves the dialog moved it there.
            Button(d, fw::IDOK)->setFocus();
            Button(d, fw::IDOK)->click();
            EXPECT_EQ(Text(d)->toPlainText(), sql);
            EXPECT_EQ(d.focusWidget(), Text(d)) << "the refused statement takes the caret";
            d.reject();
        });
        ui.ExpectMessage(fw::IDOK);
        dlg.DoModal();
        // The dialog and one error message: the commit question must not follow a refused
        // statement.
        ASSERT_EQ(ui.Transcript().size(), 2);
        EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);
        EXPECT_FALSE(ui.Transcript().at(1).text.isEmpty());
        EXPECT_NE(ui.Transcript().at(1).text, QStringLiteral("SQL语句处理完毕！提交吗？"));
        EXPECT_EQ(Names(&year, QStringLiteral("李四")), 0);
        EXPECT_EQ(SelectLong(&year, QStringLiteral("Select Count(*) From PWR")), rights);
        // A refused statement must not leave its transaction open in the workspace.
        EXPECT_EQ(year.m_pWorkspace->GetTransactionLevel(), 0);
    }
}

// Checks the right twice for each operator: in the state of the OK button and in the handler
// behind it. The third case holds two other rights, which must not count as 0007.
TEST_F(SqlMaintenance, OnlyTheAdministratorOrTheRightHolderRunsStatements)
{
    struct Case {
        const char* op;
        QStringList rights;
        bool runs;
    };
    const QList<Case> cases = {
        {"101", {}, true},
        {"102", {QStringLiteral("0007")}, true},
        {"102", {QStringLiteral("0003"), QStringLiteral("0006")}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        SetOperator(QString::fromLatin1(c.op), c.rights);
        lxtest::UiScript ui;
        SqlMaintenanceDialog dlg(&year);
        ui.ExpectDialog(IDD_SQL_MAINTENANCE, [&](QDialog& d) {
            EXPECT_EQ(Button(d, fw::IDOK)->isEnabled(), c.runs);
            Text(d)->setPlainText(QStringLiteral("Delete From PWR"));
            // Called directly because a disabled button would swallow a click. Without the right
            // the handler must return with no message, as none is queued for that case.
            dlg.OnOK();
            d.reject();
        });
        if (c.runs) {
            // Answering No rolls the Delete back, so the table still has rows for the check below
            // and for the next case.
            ui.ExpectMessage(fw::IDNO);
        }
        dlg.DoModal();
        EXPECT_GT(SelectLong(&year, QStringLiteral("Select Count(*) From PWR")), 0);
    }
}

TEST_F(SqlMaintenance, StatementsAreSavedToAndReadFromSqlFiles)
{
    SetOperator(QStringLiteral("101"), {});
    const QString gbkFile = folder + QStringLiteral("/维护.sql");
    const QString wideFile = folder + QStringLiteral("/wide.sql");
    const QString statement = QStringLiteral("Update OPR\nSet NA='王五'\nWhere OPNO='102'");
    // The emoji has no GBK code, so this text forces the save into a Unicode file.
    const QString notGbk = QStringLiteral("Update OPR Set NA='😀' Where OPNO='999'");
    lxtest::UiScript ui;
    SqlMaintenanceDialog dlg(&year);
    fw::FileDialogRequest seen;
    ui.ExpectDialog(IDD_SQL_MAINTENANCE, [&](QDialog& d) {
        Button(d, SqlMaintenanceDialog::IDC_SQL_SAVE)->click();   // empty: no file dialog
        Text(d)->setPlainText(statement);
        Button(d, SqlMaintenanceDialog::IDC_SQL_SAVE)->click();
        Text(d)->setPlainText(notGbk);
        Button(d, SqlMaintenanceDialog::IDC_SQL_SAVE)->click();
        Text(d)->clear();
        Button(d, SqlMaintenanceDialog::IDC_SQL_READ)->click();   // a missing file changes nothing
        EXPECT_TRUE(Text(d)->toPlainText().isEmpty());
        Button(d, SqlMaintenanceDialog::IDC_SQL_READ)->click();
        EXPECT_EQ(Text(d)->toPlainText(), statement);
        Button(d, SqlMaintenanceDialog::IDC_SQL_READ)->click();
        EXPECT_EQ(Text(d)->toPlainText(), notGbk);
        d.reject();
    });
    // The file dialogs answer in the order of the clicks: save as GBK, save as Unicode, read a
    // missing file, read the GBK file, read the Unicode file. The save on an empty text takes none
    // of them; if it did, the later answers would shift by one.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        // Copied before the name is replaced, so that the proposed name can be checked after
        // DoModal.
        seen = r;
        r.fileName = gbkFile;
        return true;
    });
    // Each save ends telling the file it wrote.
    ui.ExpectMessage(QStringLiteral("SQL语句已保存到“%1”。").arg(gbkFile), fw::IDOK);
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = wideFile;
        return true;
    });
    ui.ExpectMessage(QStringLiteral("SQL语句已保存到“%1”。").arg(wideFile), fw::IDOK);
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = folder + QStringLiteral("/missing.sql");
        return true;
    });
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        r.fileName = gbkFile;
        return true;
    });
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = wideFile;
        return true;
    });
    dlg.DoModal();
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.defaultExt, QStringLiteral("sql"));
    EXPECT_EQ(seen.filter, QStringLiteral("SQL语句(*.sql)|*.sql||"));
    EXPECT_EQ(seen.fileName, QStringLiteral("××单位"));
    EXPECT_EQ(seen.flags, unsigned(fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT));

    // A text file of the system: GBK with CR LF line ends.
    QFile f(gbkFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The copy is needed because replace() changes its string in place. The dialog writes "Update
    // OPR" CR LF "Set" and so on, while the read above gave the text back with plain LF.
    EXPECT_EQ(f.readAll(), Utf16ToAnsi(QString(statement).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    EXPECT_TRUE(IsUnicodeFile(wideFile));
}

} // namespace
