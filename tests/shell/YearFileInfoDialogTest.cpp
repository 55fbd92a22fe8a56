/*
 * Opens the year file information dialog on a 2016 session, reads its fields, edits them and
 * checks what OK stores. One click on OK reaches three places: the identity row in the year file,
 * the log switch in the settings database and the backup settings under the engine key. Each test
 * queues its dialog on a UiScript before DoModal, and edits happen in the callback. SetUp needs
 * its order, with the program path set before the settings database opens and the year file made
 * before the session.
 */
#include "core/CRegistryKey.h"
#include "core/ParamRec.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/YearFileInfoDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/YearFileFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using lxtest::Control;
using lxtest::Edit;

class YearFileInfoDialogTest : public yeartest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        ASSERT_TRUE(app.OpenSettingsDatabase());
        MakeYear(QStringLiteral("2016"));
        // The dialog shows NA as the unit name, KJ as the supervisor, AN as the identity code and
        // T1 as the representative.
        Exec(QStringLiteral("2016"), {QStringLiteral("Update Systab Set NA='河西区财政所',KJ='王会计',AN='12',T1='李所长'")});
        OpenSession(QStringLiteral("2016"));
        app.GetLog().BeginWork(QString());
    }
    void TearDown() override
    {
        // Undone in reverse: the log's work ends while the program path and the registry path are
        // still set.
        app.GetLog().EndWork(QString());
        fw::App::SetProgramPath(QString());
        AccountSet::TearDown();
    }

    void ClickOk(QDialog& d) { Control<QPushButton>(d, fw::IDOK)->click(); }

    int SwitchRows()
    {
        // The switch is stored as a row only while the log is off, so 0 rows means on.
        return lxtest::ParamCount(app.GetSettingsDatabase(), lxtest::ParamAt(0, 0));
    }
};

TEST_F(YearFileInfoDialogTest, ShowsTheFileTheIdentityTheLogSwitchAndTheBackupSettings)
{
    lxtest::UiScript ui;
    YearFileInfoDialog dlg(app.GetOperEnv());
    ui.ExpectDialog(IDD_YEAR_FILE_INFO, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("年度文件信息"));
        EXPECT_EQ(Control<QLabel>(d, YearFileInfoDialog::IDC_FILE_PATH)->text(), PathOf("2016"));
        EXPECT_EQ(Control<QLabel>(d, YearFileInfoDialog::IDC_YEAR)->text(), QStringLiteral("2016"));
        EXPECT_EQ(Edit(d, YearFileInfoDialog::IDC_UNIT_NAME)->text(), QStringLiteral("河西区财政所"));
        EXPECT_EQ(Edit(d, YearFileInfoDialog::IDC_SUPERVISOR)->text(), QStringLiteral("王会计"));
        EXPECT_EQ(Edit(d, YearFileInfoDialog::IDC_REPRESENTATIVE)->text(), QStringLiteral("李所长"));
        EXPECT_EQ(Edit(d, YearFileInfoDialog::IDC_IDENT_CODE)->text(), QStringLiteral("12"));
        // Nothing has been saved yet, so from here on the test sees the defaults: log on,
        // automatic backup once a week, default folder.
        EXPECT_TRUE(Control<QRadioButton>(d, YearFileInfoDialog::IDC_LOG_ON)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(d, YearFileInfoDialog::IDC_BACKUP_AUTO)->isChecked());
        auto* interval = Control<QComboBox>(d, YearFileInfoDialog::IDC_INTERVAL);
        EXPECT_EQ(interval->currentText(), QStringLiteral("每周一次"));
        EXPECT_EQ(Edit(d, YearFileInfoDialog::IDC_BACKUP_FOLDER)->text(), DefaultBackupFolder());

        // The interval, the folder and its button follow the mode.
        Control<QRadioButton>(d, YearFileInfoDialog::IDC_BACKUP_MANUAL)->click();
        EXPECT_FALSE(interval->isEnabled());
        EXPECT_FALSE(Edit(d, YearFileInfoDialog::IDC_BACKUP_FOLDER)->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(d, YearFileInfoDialog::IDC_BROWSE_FOLDER)->isEnabled());
        Control<QRadioButton>(d, YearFileInfoDialog::IDC_BACKUP_AUTO)->click();
        EXPECT_TRUE(interval->isEnabled());
        EXPECT_TRUE(Control<QPushButton>(d, YearFileInfoDialog::IDC_BROWSE_FOLDER)->isEnabled());
        d.reject();
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

// A name or code typed longer than its column is taken as typed and refused
// at 确定 with the limit, the identity as it was; shortened, it is stored.
TEST_F(YearFileInfoDialogTest, ATypedIdentityLongerThanItsColumnIsRefusedWithTheLimit)
{
    // Lengths are counted in bytes, with two for a Chinese character. Twenty of them and one
    // letter make 20 * 2 + 1 = 41 against a limit of 40, and the five characters of 欧阳法人名 make 10
    // against 8. The last entry of each case is the same text cut to exactly the limit, which must
    // be accepted.
    const uitest::TooLong cases[] = {
        {YearFileInfoDialog::IDC_UNIT_NAME, QString(20, QChar(0x6CB3)) + QStringLiteral("a"),
         QStringLiteral("主体名称太长：最多40个字节（一个汉字占两个），现在有41个！"), QString(20, QChar(0x6CB3))},
        {YearFileInfoDialog::IDC_REPRESENTATIVE, QStringLiteral("欧阳法人名"),
         QStringLiteral("法人代表太长：最多8个字节（一个汉字占两个），现在有10个！"), QStringLiteral("欧阳法人")},
        {YearFileInfoDialog::IDC_SUPERVISOR, QStringLiteral("司马会计x"),
         QStringLiteral("业务主管太长：最多8个字节（一个汉字占两个），现在有9个！"), QStringLiteral("司马会计")},
        {YearFileInfoDialog::IDC_IDENT_CODE, QStringLiteral("12345678901"),
         QStringLiteral("标识码太长：最多10个字节（一个汉字占两个），现在有11个！"), QStringLiteral("1234567890")},
    };
    // Columns in the order of the query below, NA, AN, KJ, T1, which differs from the order in the
    // Update statement.
    const QString stored = QStringLiteral("河西区财政所|12|王会计|李所长");
    // Queries the table afresh on each call, so it can be used while the dialog is still open.
    const auto identity = [this] {
        return yeartest::Rows(SessionDb(), QStringLiteral("SELECT RTrim(NA),RTrim(AN),RTrim(KJ),RTrim(T1) FROM SYSTAB"), 4);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // The case before has stored its shortened text, so the row is put back to match stored.
        Exec(QStringLiteral("2016"), {QStringLiteral("Update Systab Set NA='河西区财政所',KJ='王会计',AN='12',T1='李所长'")});
        lxtest::UiScript ui;
        YearFileInfoDialog dlg(app.GetOperEnv());
        ui.ExpectDialog(IDD_YEAR_FILE_INFO, [&](QDialog& d) {
            QLineEdit* field = Edit(d, c.field);
            uitest::TypeOver(field, c.typed);
            // The field takes the whole text: the limit is applied at OK and does not cut the
            // typing short.
            EXPECT_EQ(field->text(), c.typed);
            // Queued before the click, because the click raises the message at once.
            ui.ExpectMessage(c.refusal, fw::IDOK);
            ClickOk(d);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), field);
            // All four columns are compared, so a partial write of the other fields would show
            // too.
            EXPECT_EQ(identity(), QStringList{stored});
            uitest::TypeOver(field, c.fits);
            ClickOk(d);
        });
        EXPECT_EQ(dlg.DoModal(), fw::IDOK);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        // The row is split first, so the text must fill a whole column; a longer value that merely
        // contains it would not pass.
        EXPECT_TRUE(identity().value(0).split(QLatin1Char('|')).contains(c.fits)) << identity().value(0).toStdString();
    }
}

TEST_F(YearFileInfoDialogTest, OkRefusesEmptyNamesThenWritesIdentityLogSwitchAndBackupSettings)
{
    lxtest::UiScript ui;
    YearFileInfoDialog dlg(app.GetOperEnv());
    ui.ExpectDialog(IDD_YEAR_FILE_INFO, [&](QDialog& d) {
        // A blank and a tab are trimmed away, so this counts as an empty name.
        Edit(d, YearFileInfoDialog::IDC_REPRESENTATIVE)->setText(QStringLiteral(" \t"));
        ClickOk(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), Edit(d, YearFileInfoDialog::IDC_REPRESENTATIVE));
        // The outer blanks are dropped on saving: the table and the session both end up with 赵法人.
        Edit(d, YearFileInfoDialog::IDC_REPRESENTATIVE)->setText(QStringLiteral(" 赵法人 "));
        Edit(d, YearFileInfoDialog::IDC_UNIT_NAME)->setText(QStringLiteral("河东区财政所"));
        Edit(d, YearFileInfoDialog::IDC_IDENT_CODE)->setText(QStringLiteral("A01"));
        Control<QRadioButton>(d, YearFileInfoDialog::IDC_LOG_OFF)->click();
        // Picked while automatic backup is still chosen, since manual mode greys the list. The
        // choice is saved all the same and read back below as 2.
        Control<QComboBox>(d, YearFileInfoDialog::IDC_INTERVAL)->setCurrentIndex(2);
        Control<QRadioButton>(d, YearFileInfoDialog::IDC_BACKUP_MANUAL)->click();
        ClickOk(d);
    });
    ui.ExpectMessage(QStringLiteral("法人代表名不能为空！"), fw::IDOK);
    const QString logPath = CLxLog::BuildLogPath();
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);

    // The supervisor was not edited and must come back unchanged beside the three new values.
    EXPECT_EQ(yeartest::Rows(SessionDb(), QStringLiteral("SELECT RTrim(NA),RTrim(AN),RTrim(KJ),RTrim(T1) FROM SYSTAB"), 4),
              QStringList{QStringLiteral("河东区财政所|A01|王会计|赵法人")});
    // The open session keeps its own copy of the identity, which has to follow the table.
    EXPECT_EQ(app.GetOperEnv().GetUnitName(), QStringLiteral("河东区财政所"));
    EXPECT_EQ(app.GetOperEnv().GetRepresentative(), QStringLiteral("赵法人"));
    EXPECT_EQ(app.GetOperEnv().GetIdentCode(), QStringLiteral("A01"));

    // The entry was written while the log was still on; then it went off.
    {
        CDaoDatabase log;
        ASSERT_TRUE(OpenDatabase(&log, logPath));
        // The entry names the new unit and the supervisor, and exactly one is expected although OK
        // was clicked twice, the first time in vain.
        EXPECT_EQ(SelectLong(&log, QStringLiteral("Select Count(*) From LxLog Where nTaskID=2 And sNote='修改主体及主管名为：河东区财政所 和 王会计'")),
                  1);
    }
    EXPECT_FALSE(app.IsLogOn());
    EXPECT_EQ(ParamRec(app.GetSettingsDatabase()).GetValueByName(0, 0, QStringLiteral("日志开关")), QStringLiteral("0"));

    // Starting from -1, a load that sets nothing cannot pass for mode 0, which is manual.
    int mode = -1;
    int interval = -1;
    QString folder;
    LoadBackupSettings(app.EngineKeyPath(), mode, interval, folder);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(interval, 2);
    // Manual mode disables the folder field but does not clear the stored folder.
    EXPECT_EQ(folder, DefaultBackupFolder());

    // Switched on again: no row of code 0 is left.
    YearFileInfoDialog again(app.GetOperEnv());
    ui.ExpectDialog(IDD_YEAR_FILE_INFO, [&](QDialog& d) {
        // A new dialog object has only the stored settings to go by, so this checks the reading
        // side of what the first OK wrote.
        EXPECT_TRUE(Control<QRadioButton>(d, YearFileInfoDialog::IDC_LOG_OFF)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(d, YearFileInfoDialog::IDC_BACKUP_MANUAL)->isChecked());
        Control<QRadioButton>(d, YearFileInfoDialog::IDC_LOG_ON)->click();
        ClickOk(d);
    });
    EXPECT_EQ(again.DoModal(), fw::IDOK);
    EXPECT_TRUE(app.IsLogOn());
    // On is stored by removing the row and not by writing a 1.
    EXPECT_EQ(SwitchRows(), 0);
}

} // namespace
