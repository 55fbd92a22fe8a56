#include "core/CRegistryKey.h"
#include "core/ParamCodes.h"
#include "core/SystemFolders.h"
#include "platform/PasswordHash.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ProcessExit.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/LastSession.h"
#include "tests/common/ChildTest.h"
#include "tests/common/FixedClock.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

const QString kBs = QString(QChar(0x08));

QStringList g_calls;

// A module that notes what the session asks of it.
class RecordingModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 9;
        m_tabLabel = QStringLiteral("记录");
        AddDocTemplate(nullptr);
        CLxDataType::RegisterTemplates();
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        g_calls << QStringLiteral("upgrade:%1").arg(QFileInfo(db->GetName()).fileName());
    }
    void LoadModuleSettings() override { g_calls << QStringLiteral("load"); }
    void RefreshModuleWindow() override { g_calls << QStringLiteral("refresh"); }
    // A right of the ledger's, which this program offers.
    void GetExtraRights(QStringList& codes, QStringList& names) override
    {
        codes << QStringLiteral("0131");
        names << QStringLiteral("计提固定资产折旧");
    }
};

// The test application with the recording module, and the backup noted
// instead of done.
class SessionApp : public TestApp {
public:
    void CreateDataTypes() override
    {
        TestApp::CreateDataTypes();
        (new RecordingModule)->Create();
    }

protected:
    void RunScheduledBackup() override { g_calls << QStringLiteral("backup"); }
};

// What ends the process in a test.
struct ProcessEnded {
    int code;
};

// Ends no process: throws instead, so that the test sees the exit.
class ThrowingExit : public fw::ProcessExitHost {
public:
    void Exit(int code) override { throw ProcessEnded{code}; }
};

// The operation log's entries of the year file: "operator|code|text".
QStringList LogEntries(const QString& yearFile)
{
    const QString path = QFileInfo(yearFile).absolutePath() + QLatin1Char('/') +
                         QFileInfo(yearFile).completeBaseName() + QStringLiteral("_qkd.slg");
    CDaoDatabase db;
    EXPECT_TRUE(OpenDatabase(&db, path)) << path.toStdString();
    return lxtest::Rows(&db, QStringLiteral("SELECT RTrim(sOp),CStr(nTaskID),RTrim(sNote) FROM LxLog"), 3);
}

// The next start, in a process of its own: the last session as it reads it.
TEST(DataFileSessionChild, DISABLED_ReadTheLastSession)
{
    RegistryStore::SetFilePath(qEnvironmentVariable("LX_REGISTRY_FILE"));
    QString path;
    QString opno;
    QString root;
    int mode = -1;
    int style = -1;
    ASSERT_TRUE(ReadLastSession(path, opno, QStringLiteral("Lxqk"), QStringLiteral("A4.6"), root, mode, style));
    for (const QString& line : {QStringLiteral("DataDir=") + path, QStringLiteral("Opno=") + opno,
                                QStringLiteral("RootDir=") + root, QStringLiteral("Mode=%1").arg(mode),
                                QStringLiteral("Style=%1").arg(style)}) {
        lxtest::TellParent(line.toUtf8().constData());
    }
}

class DataFileSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        const QString base = lxtest::MakeTempDir(QStringLiteral("program"));
        fw::App::SetProgramPath(base + QStringLiteral("/bin/quorel"));
        QDir().mkpath(base + QStringLiteral("/bin"));
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(base + QStringLiteral("/registry.reg"));
        registryFile = base + QStringLiteral("/registry.reg");
        root = DefaultDataFolder();
        // Each test its own account sets: tests stamp, rekey and change the files.
        accountSet = root + QStringLiteral("/单位A-") + QFileInfo(base).fileName();
        file = accountSet + QStringLiteral("/2016.qkd");
        MakeYearFile(file, 2016);
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
        fw::SetProcessExitHost(nullptr);
    }

    static QString LastSession(const char* name)
    {
        QString value;
        CRegistryKey().ReadString(RegistryRoot::CurrentUser, QStringLiteral("Software\\VaReder\\Lxqk\\A4.6"),
                                  QString::fromLatin1(name), value);
        return value;
    }

    // The program started and logged into the file as 102; every operator's
    // password is "abc".
    void StartAsBookkeeper(SessionApp& app, lxtest::UiScript& ui)
    {
        Execute(file, QStringLiteral("UPDATE OPR SET PSD='abc'"));
        ExpectLogin(ui, file, QStringLiteral("102"), QStringLiteral("abc"));
        ASSERT_TRUE(app.InitInstance());
        g_calls.clear();
    }

    // The re-login (command 43100) run to its end: the exit code when it
    // ended the process, else -1.
    int ReloginExitCode(CLxApp& app)
    {
        fw::SetProcessExitHost(&exitHost);
        try {
            app.OpenDataFileSession(QString());
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }

    QString registryFile;
    QString root;
    QString accountSet;
    QString file;
    ThrowingExit exitHost;
};

TEST_F(DataFileSession, LoginOpensTheChosenFileForTheChosenOperatorAndPreparesIt)
{
    lxtest::UiScript ui;
    ExpectLogin(ui, file, QStringLiteral("101"));
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());

    COperEnv& env = app.GetOperEnv();
    EXPECT_TRUE(env.IsOpen());
    EXPECT_EQ(app.GetYearDatabase(), env.GetDatabase());
    EXPECT_EQ(env.GetFilePath(), file);
    EXPECT_EQ(env.GetOperatorNo(), QStringLiteral("101"));
    EXPECT_EQ(env.GetOperatorName(), QStringLiteral("管理员"));
    EXPECT_EQ(env.GetYear(), 2016);
    EXPECT_EQ(env.GetRights(), QStringLiteral("0001 "));
    EXPECT_TRUE(HasRightCode(QStringLiteral("0001")));
    EXPECT_FALSE(HasRightCode(QStringLiteral("0006")));
    EXPECT_FALSE(HasRightCode(QString()));
    EXPECT_EQ(env.GetDataRoot(), root);
    EXPECT_EQ(env.GetFileDialogMode(), 1);

    // The modules in list order; the backup last.
    EXPECT_EQ(g_calls, (QStringList{"upgrade:2016.qkd", "load", "refresh", "backup"}));
    // The operation log's start of work, beside the year file.
    EXPECT_EQ(LogEntries(file), (QStringList{"管理员(101)|0|操作员：管理员(101) 开始工作"}));

    // The session remembered: the operator's number only.
    EXPECT_EQ(LastSession("DataDir"), file);
    EXPECT_EQ(LastSession("Opno"), QStringLiteral("101"));
    EXPECT_EQ(LastSession("RootDir"), root);
    EXPECT_EQ(LastSession("IsFileDialogOpenMode"), QStringLiteral("1"));
    EXPECT_EQ(LastSession("ListStyle"), QStringLiteral("0"));
    QFile registry(registryFile);
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(registry.readAll()).contains(QStringLiteral("管理员")));

    // This version's stamp and name.
    EXPECT_EQ(Stamp(file, 1), QStringLiteral("7   48"));
    EXPECT_EQ(Stamp(file, 2), QStringLiteral("Quorel预算外资金管理财务软件（A4.6.48版）"));
    EXPECT_TRUE(IsTemplateBoxVisible());
    app.GetMainWnd()->close();
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_FALSE(env.IsDatabaseOpen());
}

TEST_F(DataFileSession, RightsOfModulesAreTestedByTheirFourCharacterCode)
{
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.GetOperEnv().GetOperatorNo(), QStringLiteral("102"));
    Execute(file, QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','0131')"));
    app.GetOperEnv().LoadRights();
    EXPECT_TRUE(HasModuleRight(1, QStringLiteral("31")));
    EXPECT_TRUE(HasModuleRight(0, QStringLiteral("07")));
    EXPECT_FALSE(HasModuleRight(0, QStringLiteral("01")));
    EXPECT_FALSE(HasModuleRight(1, QStringLiteral("3")));     // would name "1013"
    EXPECT_TRUE(app.HasRightCode(QStringLiteral("0006")));
}

TEST_F(DataFileSession, AGrantTheProgramDoesNotOfferGivesNothing)
{
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());
    // Granted in a file another program made: right 30 of the ledger,
    // which no module of this program offers, and the system's 0001.
    for (const char* right : {"0131", "0130", "0001"}) {
        Execute(file, QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(QLatin1String(right)));
    }
    app.GetOperEnv().LoadRights();
    EXPECT_TRUE(HasModuleRight(1, QStringLiteral("31")));
    EXPECT_FALSE(HasModuleRight(1, QStringLiteral("30")));
    EXPECT_TRUE(app.HasRightCode(QStringLiteral("0001")));
    EXPECT_FALSE(app.GetOperEnv().GetRights().contains(QStringLiteral("0130")));
}

TEST_F(DataFileSession, OlderFileIsUpgradedAfterAYes)
{
    SetStamp(file, QStringLiteral("6   48"), QStringLiteral("Quorel旧版（A4.5.40版）"));
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    ui.ExpectMessage(QStringLiteral("这是低版本软件“Quorel旧版（A4.5.40版）”创建的数据文件，要升级数据吗？"), fw::IDYES);
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(g_calls.contains(QStringLiteral("upgrade:2016.qkd")));
    EXPECT_EQ(Stamp(file, 1), QStringLiteral("7   48"));
    EXPECT_EQ(Stamp(file, 2), QStringLiteral("Quorel预算外资金管理财务软件（A4.6.48版）"));
}

TEST_F(DataFileSession, NewerFileIsRefusedAndNothingIsWritten)
{
    SetStamp(file, QStringLiteral("7   50"), QStringLiteral("Quorel（A4.6.50版）"));
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        ChooseFile(d, file);
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("这是高版本软件“Quorel（A4.6.50版）”创建的数据文件,不能打开！"), fw::IDOK);
    SessionApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(Stamp(file, 1), QStringLiteral("7   50"));
    EXPECT_TRUE(g_calls.isEmpty());
}

TEST_F(DataFileSession, LegacyPasswordsLogInAndAreStoredHashedAfterwards)
{
    for (const QString& legacy : {QStringLiteral("abc"), kBs + QStringLiteral("abc")}) {
        Execute(file, QStringLiteral("UPDATE OPR SET PSD='%1' WHERE OPNO='102'").arg(legacy));
        lxtest::UiScript ui;
        ExpectLogin(ui, file, QStringLiteral("102"), QStringLiteral("abc"));
        SessionApp app;
        ASSERT_TRUE(app.InitInstance());
        const QString stored = app.GetOperEnv().GetPassword();
        EXPECT_TRUE(IsPasswordHash(stored));
        COperatorRec rec;
        ASSERT_TRUE(FindOperator(QStringLiteral("102"), rec, app.GetYearDatabase()));
        EXPECT_EQ(rec.Password, stored);
        EXPECT_TRUE(CheckOperatorPassword(stored, QStringLiteral("abc")));
        EXPECT_FALSE(CheckOperatorPassword(stored, QStringLiteral("abd")));
        app.GetMainWnd()->close();
        app.ExitInstance();
    }
}

TEST_F(DataFileSession, CancellingTheFirstLoginEndsTheProgram)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOGIN, [](QDialog& d) { Click(d, fw::IDCANCEL); });
    SessionApp app;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_FALSE(app.GetOperEnv().IsDatabaseOpen());
    EXPECT_TRUE(LastSession("DataDir").isEmpty());
    EXPECT_TRUE(g_calls.isEmpty());
}

TEST_F(DataFileSession, LastSessionAndCommandLinePreselectTheDialog)
{
    {
        lxtest::UiScript ui;
        ExpectLogin(ui, file, QStringLiteral("101"));
        SessionApp app;
        ASSERT_TRUE(app.InitInstance());
    }
    // The remembered file and operator are proposed.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            QString selected;
            EXPECT_TRUE(Tree(d)->GetSelectedFile(selected));
            EXPECT_EQ(selected, file);
            EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("101 管理员"));
            d.reject();
        });
        SessionApp app;
        EXPECT_FALSE(app.InitInstance());
    }
    // A file on the command line is proposed with its default operator.
    const QString other = lxtest::MakeTempDir(QStringLiteral("cmd")) + QStringLiteral("/2017.qkd");
    MakeYearFile(other, 2017);
    fw::App::SetCommandLineArguments(QStringList{other});
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            EXPECT_EQ(Tree(d)->RootText(), QFileInfo(other).absolutePath());
            EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("102 ×××"));
            Click(d, fw::IDOK);
        });
        SessionApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.GetOperEnv().GetFilePath(), other);
    }
    // An unusable one ends the start-up with its message.
    fw::App::SetCommandLineArguments(QStringList{accountSet + QStringLiteral("/1989.qkd")});
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("该文件不存在！"), fw::IDOK);
    SessionApp app;
    EXPECT_FALSE(app.InitInstance());
}

// Each login writes its session to the settings file as one change; the
// next start, another process, reads the last one whole.
TEST_F(DataFileSession, TheLastSessionIsOnDiskWholeForTheNextStart)
{
    {
        lxtest::UiScript ui;
        ExpectLogin(ui, file, QStringLiteral("101"));
        SessionApp app;
        ASSERT_TRUE(app.InitInstance());
    }
    const QString otherRoot = lxtest::MakeTempDir(QStringLiteral("cmd"));
    const QString other = otherRoot + QStringLiteral("/2017.qkd");
    MakeYearFile(other, 2017);
    fw::App::SetCommandLineArguments(QStringList{other});
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) { Click(d, fw::IDOK); });
        SessionApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(app.GetOperEnv().GetOperatorNo(), QStringLiteral("102"));
    }
    lxtest::ChildTest next(QStringLiteral("DataFileSessionChild.DISABLED_ReadTheLastSession"),
                           {{QStringLiteral("LX_REGISTRY_FILE"), registryFile}});
    for (const QString& line : {QStringLiteral("DataDir=") + other, QStringLiteral("Opno=102"),
                                QStringLiteral("RootDir=") + QFileInfo(other).absolutePath(),
                                QStringLiteral("Mode=1"), QStringLiteral("Style=0")}) {
        EXPECT_TRUE(next.WaitForLine(line.toUtf8())) << line.toStdString() << "\n" << next.Output();
    }
    EXPECT_TRUE(next.Passed()) << next.Output();
}

TEST_F(DataFileSession, ReloginAsTheSameOperatorNeedsNoPasswordAndACancelKeepsTheFile)
{
    lxtest::UiScript ui;
    SessionApp app;
    StartAsBookkeeper(app, ui);

    // Command 43100: the open file and operator are proposed; no password.
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        QString selected;
        EXPECT_TRUE(Tree(d)->GetSelectedFile(selected));
        EXPECT_EQ(selected, file);
        EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("102 ×××"));
        Click(d, fw::IDOK);
    });
    EXPECT_TRUE(app.QueryCommand(ID_LOGIN_AGAIN).enabled);
    EXPECT_TRUE(app.ExecuteCommand(ID_LOGIN_AGAIN));
    EXPECT_EQ(app.GetOperEnv().GetOperatorNo(), QStringLiteral("102"));
    // The same operator in the same file: the log goes on as it was.
    EXPECT_EQ(LogEntries(file), (QStringList{"×××(102)|0|操作员：×××(102) 开始工作"}));

    // Another operator must give his password; cancelled, the session stays.
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        ChooseOperator(d, QStringLiteral("101"));
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        Click(d, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("操作员口令不正确！"), fw::IDOK);
    EXPECT_TRUE(app.OpenDataFileSession(QString()));
    EXPECT_TRUE(app.GetOperEnv().IsOpen());
    EXPECT_EQ(app.GetOperEnv().GetFilePath(), file);
    EXPECT_EQ(app.GetOperEnv().GetOperatorNo(), QStringLiteral("102"));
}

TEST_F(DataFileSession, ReloginThatCannotReopenAnyFileEndsTheProcess)
{
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        // Meanwhile the file went away.
        QFile::rename(file, file + QStringLiteral(".moved"));
        Click(d, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("该文件不存在！"), fw::IDOK);
    EXPECT_EQ(ReloginExitCode(app), 0);
    QFile::rename(file + QStringLiteral(".moved"), file);
    // The exit routine ran first: the log's end of work is there.
    EXPECT_EQ(LogEntries(file).value(1), QStringLiteral("×××(102)|1|操作员：×××(102) 结束工作"));
}

TEST_F(DataFileSession, OperatorRemovedAfterTheDialogIsRefusedNotReplaced)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        ChooseFile(d, file);
        ChooseOperator(d, QStringLiteral("102"));
        Click(d, fw::IDOK);
        ASSERT_FALSE(d.isVisible());
        // Between the dialog's check and the session's open.
        Execute(file, QStringLiteral("DELETE FROM OPR WHERE OPNO='102'"));
    });
    ui.ExpectMessage(QStringLiteral("无此操作员！"), fw::IDOK);
    SessionApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(app.GetOperEnv().IsDatabaseOpen());
    EXPECT_TRUE(g_calls.isEmpty());
}

TEST_F(DataFileSession, LoginEndsWithTheAutomaticBackupWhenItIsDue)
{
    // The last backup eight days ago; the default interval is a week.
    lxtest::FixedClock clock(QDate(2017, 1, 3));
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, file));
        ParamRec row;
        row.Set(0, 1, QStringLiteral("最近一次数据备份时间"), QStringLiteral("20161226"));
        ParamRec(&db).Insert(row);
    }
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    // While the message shows, the file already holds today as the last backup.
    QString keptDay;
    ui.WhileMessageShows([&](const QString&) {
        CDaoDatabase other;
        ASSERT_TRUE(OpenDatabase(&other, file));
        keptDay = ParamRec(&other).GetValue(0, 1);
    });
    ui.ExpectMessage(fw::IDOK);
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(keptDay, QStringLiteral("20170103"));
    const QStringList made = QDir(root + QStringLiteral("/备份")).entryList({QStringLiteral("*.bak")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made.first().startsWith(QStringLiteral("××单位")));
    EXPECT_TRUE(ui.Transcript().last().text.startsWith(QStringLiteral("按例执行备份成功，备件：\n")));
    EXPECT_EQ(ParamRec(app.GetYearDatabase()).GetValue(0, 1), QStringLiteral("20170103"));
}

TEST_F(DataFileSession, ShortPeriodTableIsRebuiltAtLogin)
{
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, file));
        ASSERT_EQ(lxtest::DeleteParams(&db, lxtest::ParamAt(ParamCode::BusinessPeriods, 12)), 1);
    }
    lxtest::UiScript ui;
    ExpectLogin(ui, file);
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(lxtest::ParamCount(app.GetYearDatabase(), lxtest::ParamsOf(ParamCode::BusinessPeriods)), 13);
    EXPECT_EQ(ParamRec(app.GetYearDatabase()).GetValue(ParamCode::BusinessPeriods, 12).trimmed(),
              QStringLiteral("20161201"));
}

TEST_F(DataFileSession, FileWithAnotherListedPasswordIsRekeyedToTheStandardOne)
{
    const QString alt = accountSet + QStringLiteral("-B/2016.qkd");
    MakeYearFile(alt, 2016);
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, alt));
        db.Close();
        db.Open(alt, true, false, QStringLiteral(";pwd=") + StandardPasswordText());
        QStringList list;
        BuildPasswordList(list);
        ASSERT_TRUE(ChangeDatabasePassword(&db, StandardPasswordText(), list.at(1)));
    }
    lxtest::UiScript ui;
    ExpectLogin(ui, alt);
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());
    CDaoDatabase check;
    EXPECT_NO_THROW(check.Open(alt, false, false, QStringLiteral(";pwd=") + StandardPasswordText()));
}

// ---- a file replaced between the dialog's checks and the session ----------------

// Another unit's year file of the same year, its operator 102 with his own
// password, as a stick or a shared folder brings it.
QString OtherUnitsFile(const QString& near, const QString& password)
{
    const QString other = near + QStringLiteral("-乙/2016.qkd");
    MakeYearFile(other, 2016);
    Execute(other, QStringLiteral("UPDATE OPR SET PSD='%1' WHERE OPNO='102'").arg(password));
    Execute(other, QStringLiteral("UPDATE SYSTAB SET NA='乙单位'"));
    return other;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Moved over the path, as "mv" does: the name names the other file at once.
void MoveOver(const QString& from, const QString& to)
{
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

const QString kReplacedText = QStringLiteral("“%1”已不是登录时核对的年度数据文件，不能打开！");

// While the version question after OK shows, another unit's file is moved
// over the chosen one: the typed password was never checked against it, so
// the session neither opens it as the operator nor writes into it; the
// login shows again, where the other file's own password opens it.
TEST_F(DataFileSession, AFileReplacedAfterTheDialogsChecksIsNotOpenedWithTheirPassword)
{
    Execute(file, QStringLiteral("UPDATE OPR SET PSD='abc' WHERE OPNO='102'"));
    SetStamp(file, QStringLiteral("6   48"), QStringLiteral("旧版"));
    const QString other = OtherUnitsFile(accountSet, QStringLiteral("xyz"));
    const QByteArray otherBytes = Bytes(other);

    lxtest::UiScript ui;
    ExpectLogin(ui, file, QStringLiteral("102"), QStringLiteral("abc"));
    ui.WhileMessageShows([&](const QString& text) {
        if (text.startsWith(QStringLiteral("这是低版本软件"))) {
            MoveOver(other, file);
        }
    });
    ui.ExpectMessage(QStringLiteral("这是低版本软件“旧版”创建的数据文件，要升级数据吗？"), fw::IDYES);
    ui.ExpectMessage(kReplacedText.arg(file), fw::IDOK);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        // Nothing was written into the other file, nor a log begun beside it.
        EXPECT_EQ(Bytes(file), otherBytes);
        EXPECT_FALSE(QFile::exists(accountSet + QStringLiteral("/2016_qkd.slg")));
        EXPECT_TRUE(g_calls.isEmpty());
        // The password typed for the first file does not open it.
        ChooseFile(d, file);
        ChooseOperator(d, QStringLiteral("102"));
        PasswordEdit(d)->setText(QStringLiteral("abc"));
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        PasswordEdit(d)->setText(QStringLiteral("xyz"));
        Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("操作员口令不正确！"), fw::IDOK);
    SessionApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetOperEnv().GetUnitName(), QStringLiteral("乙单位"));
    EXPECT_EQ(app.GetOperEnv().GetOperatorNo(), QStringLiteral("102"));
}

// The re-login is cancelled after the file was replaced meanwhile: the
// session it would reopen without a password is another file's now, so the
// program ends as when the file is gone, and writes nothing into it.
TEST_F(DataFileSession, ACancelledReloginDoesNotReopenAReplacedFileWithoutItsPassword)
{
    const QString other = OtherUnitsFile(accountSet, QStringLiteral("xyz"));
    const QByteArray otherBytes = Bytes(other);
    lxtest::UiScript ui;
    SessionApp app;
    StartAsBookkeeper(app, ui);

    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        MoveOver(other, file);
        Click(d, fw::IDCANCEL);
    });
    ui.ExpectMessage(kReplacedText.arg(file), fw::IDOK);
    EXPECT_EQ(ReloginExitCode(app), 0);
    EXPECT_EQ(Bytes(file), otherBytes);
    EXPECT_TRUE(g_calls.isEmpty());
}

} // namespace
