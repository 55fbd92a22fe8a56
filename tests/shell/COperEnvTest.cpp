/*
 * Exercises COperEnv against real year files built in a temporary folder. A test makes or copies a
 * file, alters it from outside, opens it through COperEnv and checks the error code, the waiting
 * messages and the header, operator and rights that were read. The file name must be the year, so
 * tests needing several files of one year put them in different folders or delete them between
 * rounds. The login tests depend on order: while a COperEnv::LoginScope lives, a closed file may
 * stay open for the next step, and whether it does is probed by trying an exclusive open.
 */
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "ui/UserMessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives each test its own temporary folder, with the registry store kept inside it, so that tests
// share neither year files nor stored settings.
class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("session"));
        // The store is redirected before the application object is set up, so registry values used
        // from here on belong to this folder. TearDown takes the store off the folder again, since
        // the path is set statically and would otherwise carry over into the next test.
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    // Creates a year file under the test's folder and returns its full path. The name and the year
    // are separate arguments because COperEnv compares them: a name that does not match the year
    // is refused once the file has been read.
    QString Make(const QString& name, int year)
    {
        const QString path = folder + QLatin1Char('/') + name;
        sessiontest::MakeYearFile(app, path, year);
        return path;
    }

    TestApp app;
    QString folder;
};

// Whether this program holds the file: an exclusive open is refused then.
bool Held(const QString& path)
{
    // Any refusal counts as held, so the answer only means something for a file that exists and
    // could otherwise be opened. The probe's own exclusive open ends with this local object;
    // callers open the file again right afterwards and would be shut out if it lasted longer.
    CDaoDatabase alone;
    return !OpenDatabaseExclusive(&alone, path);
}

// Each bad path has one fault that must be named by its own code and text. The names are valid
// years wherever the name is not the point, so that a folder or a pipe is not refused for its name
// instead.
TEST_F(Session, PathChecksRefuseWithTheirCodesAndTexts)
{
    const QString good = Make(QStringLiteral("2016.qkd"), 2016);
    // These are copies of a sound 2016 file, so the contents cannot be the cause of refusal. The
    // copies named 2017 and 2018 also disagree with the year inside, yet the hidden and read-only
    // answers are expected, so those checks must come before the year is compared.
    QFile::copy(good, folder + QStringLiteral("/1989.qkd"));
    QFile::copy(good, folder + QStringLiteral("/abcd.qkd"));
    QFile::copy(good, folder + QStringLiteral("/.2017.qkd"));
    QFile::copy(good, folder + QStringLiteral("/2018.qkd"));
    QFile::setPermissions(folder + QStringLiteral("/2018.qkd"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QDir().mkpath(folder + QStringLiteral("/2019.qkd"));
    // A named pipe stands for a file that is neither regular nor a folder. It has to be refused by
    // its kind, before anything opens it for reading, because opening a pipe that has no writer
    // can block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/2020.qkd")).constData(), 0666), 0);
    lxtest::WriteFile(folder + QStringLiteral("/2021.qkd"), "no database in here");

    struct Case { QString name; int code; const char* text; };
    const Case cases[] = {
        {QString(), COperEnv::ErrEmptyName, "文件名为空！"},
        {QStringLiteral("2015.qkd"), COperEnv::ErrFileMissing, "该文件不存在！"},
        {QStringLiteral("2019.qkd"), COperEnv::ErrFolder, "Quorel账务数据文件不能是文件夹！"},
        {QStringLiteral("2018.qkd"), COperEnv::ErrReadOnly, "Quorel账务数据文件不能是只读文件！"},
        {QStringLiteral("2020.qkd"), COperEnv::ErrSystemFile, "Quorel账务数据文件不能是系统文件！"},
        {QStringLiteral(".2017.qkd"), COperEnv::ErrHidden, "Quorel账务数据文件不能是隐藏文件！"},
        {QStringLiteral("1989.qkd"), COperEnv::ErrBadYearName, "文件名不是由有效年度构成！"},
        {QStringLiteral("abcd.qkd"), COperEnv::ErrBadYearName, "文件名不是由有效年度构成！"},
        {QStringLiteral("2021.qkd"), COperEnv::ErrCannotOpen, "无法打开此文件！"},
    };
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        // This form accepts a message of any text; the wording is compared below from the
        // transcript, because the engine may add words that the table cannot list.
        ui.ExpectMessage(fw::IDOK);
        COperEnv env;
        // The empty name must stay wholly empty. Joined to the folder it would become the folder's
        // path with a slash, and a different check would answer.
        const QString path = c.name.isEmpty() ? QString() : folder + QLatin1Char('/') + c.name;
        EXPECT_FALSE(env.Open(path, QStringLiteral("101"), true, QStringLiteral("qkd"))) << c.name.toStdString();
        // Open only collects its messages; they reach the scripted message box here. Without this
        // call the transcript would be empty and the text comparison below would fail.
        ShowUserMessages(env.Messages());
        // The engine's own words may follow on a line of their own.
        const QString shown = ui.Transcript().value(0).text;
        // The text must be the whole message or its whole first line. A plain prefix test would
        // also accept a first line that runs on with other words.
        EXPECT_TRUE(shown == QString::fromUtf8(c.text) || shown.startsWith(QString::fromUtf8(c.text) + QLatin1Char('\n')))
            << shown.toStdString();
        EXPECT_EQ(env.GetLastError(), c.code) << c.name.toStdString();
        EXPECT_FALSE(env.IsOpen());
        EXPECT_FALSE(env.IsDatabaseOpen());
    }
    // Without messages nothing is shown.
    COperEnv quiet;
    // Turning messages off changes only what is reported: the call still fails and the code is
    // still set.
    EXPECT_FALSE(quiet.Open(folder + QStringLiteral("/1989.qkd"), QString(), false, QStringLiteral("qkd")));
    EXPECT_EQ(quiet.GetLastError(), COperEnv::ErrBadYearName);
}

TEST_F(Session, PathIsCompletedWithTheExtensionAndGivesFolderAndYear)
{
    const QString good = Make(QStringLiteral("2016.qkd"), 2016);
    COperEnv env;
    // The path has no extension, so "/2016" is completed with the given "qkd" and the stored path
    // becomes that of 2016.qkd.
    ASSERT_TRUE(env.Open(folder + QStringLiteral("/2016"), QString(), false, QStringLiteral("qkd")));
    EXPECT_EQ(env.GetFilePath(), good);
    EXPECT_EQ(env.GetFolder(), folder);
    EXPECT_EQ(env.GetYear(), 2016);
    EXPECT_EQ(env.GetDataFileExt(), QStringLiteral("qkd"));
    EXPECT_EQ(env.GetMonthText(), QStringLiteral("00"));
    EXPECT_EQ(env.GetUnitName(), QStringLiteral("××单位"));

    // Another extension in the path is the one checked.
    QFile::copy(good, folder + QStringLiteral("/2016.TXT"));
    QString path = folder + QStringLiteral("/2016.TXT");
    QString where;
    int year = 0;
    // CheckPath works without opening a session and hands results back through its arguments: year
    // starts at 0 and comes back as 2016 from the name. It also changes the object, whose data
    // file extension turns from "qkd" to "TXT" although a file is already open.
    EXPECT_TRUE(env.CheckPath(path, where, year, false));
    EXPECT_EQ(env.GetDataFileExt(), QStringLiteral("TXT"));
    EXPECT_EQ(year, 2016);

    // A folder name with a dot does not count as the extension.
    QDir().mkpath(folder + QStringLiteral("/单位.A"));
    QFile::copy(good, folder + QStringLiteral("/单位.A/2016.qkd"));
    COperEnv dotted;
    // The last dot of this path lies in the folder name. If the search for an extension went past
    // the last slash, "A/2016" would pass for one, ".qkd" would not be added and the file would
    // not be found.
    EXPECT_TRUE(dotted.Open(folder + QStringLiteral("/单位.A/2016"), QString(), false, QStringLiteral("qkd")));
}

TEST_F(Session, YearOfTheFileNameMustBeTheFilesOwnYear)
{
    // Made for 2016, then named 2015.
    const QString made = Make(QStringLiteral("2016.qkd"), 2016);
    const QString misnamed = folder + QStringLiteral("/2015.qkd");
    ASSERT_TRUE(QFile::rename(made, misnamed));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2016.qkd”"), fw::IDOK);
    COperEnv env;
    // The name passes the path checks, as 2015 is a valid year, so the mismatch can only be found
    // by opening the file and reading its own year.
    EXPECT_FALSE(env.Open(misnamed, QStringLiteral("101"), true, QStringLiteral("qkd")));
    ShowUserMessages(env.Messages());
    EXPECT_EQ(env.GetLastError(), COperEnv::ErrYearMismatch);
    // After the refusal the year is the file's own, 2016, not the 2015 of its name, and the
    // message proposes a new name from it. The database opened for reading the year must be closed
    // again.
    EXPECT_EQ(env.GetYear(), 2016);
    EXPECT_FALSE(env.IsDatabaseOpen());
}

// With no operator asked for, 102 is chosen over the administrator 101. The administrator is taken
// only when no one else is left, and a file without operators cannot be opened at all.
TEST_F(Session, DefaultOperatorIsTheFirstButTheAdministrator)
{
    const QString path = Make(QStringLiteral("2016.qkd"), 2016);
    COperEnv env;
    ASSERT_TRUE(env.Open(path, QString(), false, QStringLiteral("qkd")));
    EXPECT_EQ(env.GetOperatorNo(), QStringLiteral("102"));
    EXPECT_EQ(env.GetOperatorName(), QStringLiteral("×××"));

    // An unknown number is reported, then the default operator is taken.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("无此操作员！"), fw::IDOK);
        // An unknown operator number is a warning and not a failure: Open succeeds, falls back to
        // 102 and leaves one message.
        ASSERT_TRUE(env.Open(path, QStringLiteral("109"), true, QStringLiteral("qkd")));
        ShowUserMessages(env.Messages());
        EXPECT_EQ(env.GetOperatorNo(), QStringLiteral("102"));
    }
    // The rows are deleted while env still has the file open, so a session's open must be a shared
    // one. The change shows only after the next Open, which looks the operator up again.
    sessiontest::Execute(path, QStringLiteral("DELETE FROM OPR WHERE OPNO='102'"));
    ASSERT_TRUE(env.Open(path, QString(), false, QStringLiteral("qkd")));
    EXPECT_EQ(env.GetOperatorNo(), QStringLiteral("101"));

    sessiontest::Execute(path, QStringLiteral("DELETE FROM OPR"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("本账套无操作员！"), fw::IDOK);
    EXPECT_FALSE(env.Open(path, QString(), true, QStringLiteral("qkd")));
    ShowUserMessages(env.Messages());
    EXPECT_EQ(env.GetLastError(), COperEnv::ErrNoOperators);
}

// A switch must not give up the current database until the new one is open. After a failed switch
// the caller still has a working session on the old file.
TEST_F(Session, SwitchingToAFileThatCannotBeOpenedKeepsTheOpenOne)
{
    const QString path = Make(QStringLiteral("2016.qkd"), 2016);
    QDir().mkpath(folder + QStringLiteral("/other"));
    const QString other = folder + QStringLiteral("/other/2016.qkd");
    sessiontest::MakeYearFile(app, other, 2016);
    const QString broken = folder + QStringLiteral("/other/2017.qkd");
    lxtest::WriteFile(broken, "no database in here");

    COperEnv env;
    ASSERT_TRUE(env.Open(path, QString(), false, QStringLiteral("qkd")));
    // Opened again, the same file answers with what was written meanwhile.
    sessiontest::Execute(path, QStringLiteral("UPDATE SYSTAB SET NA='改名单位'"));
    // Opening the path that is already open must not be cut short as nothing to do: the header is
    // read again and the operator changes from the default to 101.
    ASSERT_TRUE(env.Open(path, QStringLiteral("101"), false, QStringLiteral("qkd")));
    EXPECT_EQ(env.GetUnitName(), QStringLiteral("改名单位"));
    EXPECT_EQ(env.GetOperatorNo(), QStringLiteral("101"));

    EXPECT_FALSE(env.Open(broken, QString(), false, QStringLiteral("qkd")));
    EXPECT_EQ(env.GetLastError(), COperEnv::ErrCannotOpen);
    ASSERT_TRUE(env.IsDatabaseOpen());
    // The database is still the first file although the last error now tells of the broken one, so
    // an error code alone does not mean that no database is open.
    EXPECT_EQ(env.GetDatabase()->GetName(), path);

    ASSERT_TRUE(env.Open(other, QString(), false, QStringLiteral("qkd")));
    EXPECT_EQ(env.GetDatabase()->GetName(), other);
    EXPECT_EQ(env.GetFilePath(), other);
    // The first file's unit was renamed above and this one's was not, so the original name proves
    // that the header came from the new file and is not left over.
    EXPECT_EQ(env.GetUnitName(), QStringLiteral("××单位"));
}

TEST_F(Session, TheStepsOfALoginHandTheOpenFileOnAndLetItGoAfterwards)
{
    const QString path = Make(QStringLiteral("2016.qkd"), 2016);
    const QString other = folder + QStringLiteral("/other/2016.qkd");
    QDir().mkpath(folder + QStringLiteral("/other"));
    sessiontest::MakeYearFile(app, other, 2016);
    {
        // From here to the end of the block, Close hands the open file to the login and does not
        // shut it. The object that closed it no longer has a database, as the next lines check.
        const COperEnv::LoginScope login;
        COperEnv remembered;
        ASSERT_TRUE(remembered.Open(path, QStringLiteral("101"), false, QStringLiteral("qkd")));
        remembered.Close();
        EXPECT_FALSE(remembered.IsDatabaseOpen());
        EXPECT_TRUE(Held(path)) << "kept open for the next step";
        // The next step reads what another user wrote meanwhile, for its own operator.
        sessiontest::Execute(path, QStringLiteral("UPDATE SYSTAB SET NA='改名单位'"));
        // A different object takes over the kept file. It asks for operator 102 where the step
        // before used 101, so neither the operator nor the header may be carried over from that
        // step.
        COperEnv dialog;
        ASSERT_TRUE(dialog.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        EXPECT_EQ(dialog.GetUnitName(), QStringLiteral("改名单位"));
        EXPECT_EQ(dialog.GetOperatorNo(), QStringLiteral("102"));
        // Switching to another file lets the first one go.
        ASSERT_TRUE(dialog.Open(other, QString(), false, QStringLiteral("qkd")));
        EXPECT_EQ(dialog.GetDatabase()->GetName(), other);
        dialog.Close();
        // Only one file is kept at a time: once the second file was opened and closed, the first
        // can be opened alone again while the second is held.
        EXPECT_FALSE(Held(path));
        // A file the login kept is let go for its deletion.
        EXPECT_TRUE(Held(other));
        // The kept connection would stand in the way of the deletion, and no COperEnv is left to
        // close it, so DeleteYearFile has to make the login let go first.
        EXPECT_TRUE(DeleteYearFile(other));
        EXPECT_FALSE(QFile::exists(other));

        // Not taken within a moment (the dialog waits for the user): let go.
        ASSERT_TRUE(remembered.Open(path, QString(), false, QStringLiteral("qkd")));
        remembered.Close();
        ASSERT_TRUE(Held(path));
        QElapsedTimer waited;
        waited.start();
        // Events are processed in the loop because a release after a delay needs the event loop to
        // run; a plain sleep would not deliver it. The 10 seconds only bound a failing test.
        while (Held(path) && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_FALSE(Held(path));
        // The clock starts just after Close, so the file must stay kept for at least half a
        // second. A shorter time could let it go before the next step of a login comes for it.
        EXPECT_GE(waited.elapsed(), 500);

        // The end of the login lets go of what it kept.
        ASSERT_TRUE(remembered.Open(path, QString(), false, QStringLiteral("qkd")));
        remembered.Close();
        EXPECT_TRUE(Held(path));
    }
    // The login scope has just ended while it was still keeping the file, and its end must release
    // the file at once, without waiting for the delay.
    EXPECT_FALSE(Held(path));
    // Outside a login a closed file is closed.
    COperEnv env;
    ASSERT_TRUE(env.Open(path, QString(), false, QStringLiteral("qkd")));
    env.Close();
    EXPECT_FALSE(Held(path));
}

// The dialog hands the file it checked to the session's open without
// holding it: another program may take it alone meanwhile, and the session
// then reads the file as that program left it, or is refused while it holds it.
TEST_F(Session, TheFileTheLoginCheckedIsHandedToTheSessionWithoutKeepingOthersFromIt)
{
    struct Case {
        const char* name;
        bool changedAlone;   // another program takes it alone and renames the unit
        bool stillHeld;      // and holds it through the session's open
    };
    const Case cases[] = {
        {"nobody comes between", false, false},
        {"taken alone, changed and let go", true, false},
        {"taken alone through the session's open", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Make(QStringLiteral("2016.qkd"), 2016);
        const COperEnv::LoginScope login;
        COperEnv dialog;
        ASSERT_TRUE(dialog.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        // HandOn differs from Close inside a login: the file passes to the next open, but no lock
        // stays behind, so the exclusive open below must succeed.
        dialog.HandOn();
        EXPECT_FALSE(dialog.IsDatabaseOpen());
        // Declared outside the condition so that, in the last case, the exclusive hold lasts
        // through the session's open. In the second case it is closed first, and the session must
        // then read the changed name.
        CDaoDatabase alone;
        if (c.changedAlone) {
            ASSERT_TRUE(OpenDatabaseExclusive(&alone, path)) << "the handed file kept another program out";
            alone.Execute(QStringLiteral("UPDATE SYSTAB SET NA='改名单位'"));
            if (!c.stillHeld) {
                alone.Close();
            }
        }
        COperEnv session;
        const bool opened = session.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd"));
        EXPECT_EQ(opened, !c.stillHeld);
        if (opened) {
            EXPECT_EQ(session.GetOperatorNo(), QStringLiteral("102"));
            EXPECT_EQ(session.GetUnitName(), c.changedAlone ? QStringLiteral("改名单位") : QStringLiteral("××单位"));
            // The session's file is held as any open one.
            EXPECT_TRUE(Held(path));
        } else {
            EXPECT_EQ(session.GetLastError(), COperEnv::ErrCannotOpen);
            // ErrCannotOpen alone does not tell why the file could not be opened; the engine's own
            // number is kept beside it for callers that need the reason.
            EXPECT_EQ(session.GetEngineErrorCode(), 3045);
        }
        session.Close();
        alone.Close();
        // The login still lives here, so session.Close may have left the file with it. It must be
        // let go before the file is removed, or the next round could meet a connection to the
        // deleted file under the same path.
        COperEnv::CloseKeptFile();
        ASSERT_TRUE(QFile::remove(path));
    }
}

// Each step of a login opens the file and asks for the header and the
// operator again: whatever changed them before the next step, this program
// on the same connection or another program, the next step sees.
TEST_F(Session, EachStepOfALoginSeesTheHeaderAndOperatorAsTheyNowStand)
{
    struct Case {
        const char* name;
        const char* change;
        bool ownConnection;   // written by this program on the handed file
        bool insideRead;      // the next step reads inside a transaction of its own
        const char* unit;
        int month;
        const char* operatorName;
        const char* operatorNo;   // the one the next step ends with
    };
    const Case cases[] = {
        {"nothing changes", nullptr, false, false, "××单位", 0, "×××", "102"},
        {"another program renames the unit and moves the month", "UPDATE SYSTAB SET NA='改名单位',MM=5", false, false,
         "改名单位", 5, "×××", "102"},
        {"another program renames the operator", "UPDATE OPR SET NA='新名字' WHERE OPNO='102'", false, false, "××单位",
         0, "新名字", "102"},
        {"this program renames the operator", "UPDATE OPR SET NA='新名字' WHERE OPNO='102'", true, false, "××单位", 0,
         "新名字", "102"},
        {"this program renames the unit in a transaction still open", "UPDATE SYSTAB SET NA='改名单位'", true, true,
         "改名单位", 0, "×××", "102"},
        {"another program removes the operator", "DELETE FROM OPR WHERE OPNO='102'", false, false, "××单位", 0,
         nullptr, "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Make(QStringLiteral("2016.qkd"), 2016);
        {
            const COperEnv::LoginScope login;
            COperEnv first;
            ASSERT_TRUE(first.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
            // The month of a freshly made file is remembered because a 0 in the table means that
            // the month is unchanged. Only the case that sets MM=5 names a month of its own.
            const int month = first.GetMonth();
            EXPECT_EQ(first.GetUnitName(), QStringLiteral("××单位"));
            EXPECT_EQ(first.GetOperatorName(), QStringLiteral("×××"));
            if (c.change && c.ownConnection && !c.insideRead) {
                // Written before Close, so the change is made on the very connection that is
                // handed on. Changes by another program come after Close, when only the login
                // holds the file.
                first.GetDatabase()->Execute(QString::fromUtf8(c.change));
            }
            first.Close();
            if (c.change && !c.ownConnection) {
                sessiontest::Execute(path, QString::fromUtf8(c.change));
            }
            COperEnv next;
            ASSERT_TRUE(next.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
            if (c.insideRead) {
                CDaoDatabase* db = next.GetDatabase();
                db->BeginTrans();
                db->Execute(QString::fromUtf8(c.change));
                // Reading on the same connection sees its own uncommitted change, so ReadSysTab
                // must ask the database and not answer from what Open read. The values stay in the
                // object after the rollback, which is why the new name is still expected below.
                ASSERT_TRUE(next.ReadSysTab(false));
                db->Rollback();
            }
            EXPECT_EQ(next.GetUnitName(), QString::fromUtf8(c.unit));
            EXPECT_EQ(next.GetMonth(), c.month ? c.month : month);
            EXPECT_EQ(next.GetOperatorNo(), QString::fromUtf8(c.operatorNo));
            // When operator 102 was removed, the next step falls back to 101, and the table gives
            // no name to compare for him.
            if (c.operatorName) {
                EXPECT_EQ(next.GetOperatorName(), QString::fromUtf8(c.operatorName));
            }
            if (c.insideRead) {
                // The undone change is gone for the step after.
                ASSERT_TRUE(next.ReadSysTab(false));
                // Reading once more after the rollback must bring the old name back. A header
                // remembered from inside the transaction would still show the name that was never
                // committed.
                EXPECT_EQ(next.GetUnitName(), QStringLiteral("××单位"));
            }
            next.Close();
        }
        // Removed only after the login scope has ended, so that no kept connection is left and the
        // next round starts from a new file with unchanged rows.
        ASSERT_TRUE(QFile::remove(path));
    }
}

// The unit row is what a session is built on. Without it Open fails, even though the file itself
// opens and the operator asked for exists.
TEST_F(Session, FileWithoutUnitRowHoldsNoSession)
{
    const QString path = Make(QStringLiteral("2016.qkd"), 2016);
    sessiontest::Execute(path, QStringLiteral("DELETE FROM SYSTAB"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("无环境信息！"), fw::IDOK);
    COperEnv env;
    EXPECT_FALSE(env.Open(path, QStringLiteral("101"), true, QStringLiteral("qkd")));
    ShowUserMessages(env.Messages());
    EXPECT_EQ(env.GetLastError(), COperEnv::ErrNoSysTab);
}

// Three different causes share the code ErrCannotOpen, so the user can tell them apart only by the
// engine's words, which follow on the message's second line.
TEST_F(Session, AFileTheEngineCannotReadSaysWhyInTheEnginesWords)
{
    const QString locked = Make(QStringLiteral("2016.qkd"), 2016);
    const QString rekeyed = Make(QStringLiteral("2017.qkd"), 2017);
    {
        CDaoDatabase db;
        // The password is changed on an exclusive connection, which the Jet engine requires for
        // it. The block closes that connection, so that the later refusal comes from the password
        // and not from a file in use.
        ASSERT_TRUE(OpenDatabaseExclusive(&db, rekeyed));
        ASSERT_TRUE(ChangeDatabasePassword(&db, StandardPasswordText(), QStringLiteral("另一个口令")));
    }
    // Every page but the first overwritten, the first still readable.
    const QString damaged = Make(QStringLiteral("2018.qkd"), 2018);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Makes sure that there is something beyond the first 4096 bytes to damage. The write then
        // keeps the file's length: a file of 12288 bytes would get 8192 bytes overwritten from
        // offset 4096.
        ASSERT_GT(f.size(), 8192);
        f.seek(4096);
        f.write(QByteArray(int(f.size() - 4096), '\x5a'));
    }
    // This exclusive hold must last until the loop below has run, so it is not put in a block of
    // its own like the two preparations above.
    CDaoDatabase holder;
    ASSERT_TRUE(OpenDatabaseExclusive(&holder, locked));

    struct Case {
        QString path;
        QString words;   // what the engine said
    };
    const Case cases[] = {
        {locked, QStringLiteral("文件正在使用中")},
        {rekeyed, QStringLiteral("无效的密码")},
        {damaged, QStringLiteral("已损坏")},
    };
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        COperEnv env;
        EXPECT_FALSE(env.Open(c.path, QStringLiteral("101"), true, QStringLiteral("qkd"))) << c.path.toStdString();
        ShowUserMessages(env.Messages());
        EXPECT_EQ(env.GetLastError(), COperEnv::ErrCannotOpen) << c.path.toStdString();
        const QString shown = ui.Transcript().value(0).text;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("无法打开此文件！\n"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.words)) << shown.toStdString();
    }
}

TEST_F(Session, RightsAreTheOperatorsCodesEachFollowedByABlank)
{
    const QString path = Make(QStringLiteral("2016.qkd"), 2016);
    COperEnv env;
    ASSERT_TRUE(env.Open(path, QStringLiteral("101"), false, QStringLiteral("qkd")));
    // LoadRights returns whether the operator has rows. Each code ends with a blank, the last one
    // too, so one row gives "0001 " and codes in the joined text stay apart.
    EXPECT_TRUE(env.LoadRights());
    EXPECT_EQ(env.GetRights(), QStringLiteral("0001 "));
    // An operator without rows has none.
    sessiontest::Execute(path, QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','新人','')"));
    ASSERT_TRUE(env.Open(path, QStringLiteral("103"), false, QStringLiteral("qkd")));
    EXPECT_FALSE(env.LoadRights());
    EXPECT_TRUE(env.GetRights().isEmpty());
    // A number with an apostrophe is only a number.
    ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
    // Pasted into a query as it stands, this number would end the quoted text and add a condition
    // that is true for every row, and both lookups would then find something. They must find
    // nothing.
    env.SetPathAndOperator(path, QStringLiteral("1' OR '1'='1"));
    EXPECT_FALSE(env.LoadRights());
    EXPECT_FALSE(env.LookUpOperator(false));
}

TEST_F(Session, TheSessionAnswersTheRightsOfItsOperator)
{
    const QString path = Make(QStringLiteral("2016.qkd"), 2016);
    sessiontest::Execute(path, QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','新人','')"));
    sessiontest::Execute(path, QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('103','0131')"));
    sessiontest::Execute(path, QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('103','0006')"));
    struct Case {
        const char* opno;
        bool administrator;
        const char* code;   // a right code, or a module number ":" a right number
        bool held;
    };
    const Case cases[] = {
        {"101", true, "0001", true},
        // The administrator's own rights are his rows, like anyone's.
        {"101", true, "0006", false},
        {"103", false, "0006", true},
        {"103", false, "0131", true},
        {"103", false, "", false},
        {"103", false, "1:31", true},
        {"103", false, "0:06", true},
        {"103", false, "0:01", false},
        // One digit would name another module's right ("1" + "3" gives "1013").
        {"103", false, "1:3", false},
        {"103", false, "13:1", false},
    };
    for (const Case& c : cases) {
        COperEnv env;
        ASSERT_TRUE(env.Open(path, QString::fromLatin1(c.opno), false, QStringLiteral("qkd")));
        env.LoadRights();
        const QString code = QString::fromLatin1(c.code);
        // Being the administrator depends on the operator, not on the rights loaded: 101 is one
        // although he lacks right 0006.
        EXPECT_EQ(env.IsAdministrator(), c.administrator) << c.opno;
        if (code.contains(QLatin1Char(':'))) {
            const int module = code.section(QLatin1Char(':'), 0, 0).toInt();
            // Only the module is turned into a number. The right stays text, so the leading zero
            // of "06" survives: module 0 with "06" gives "0006", which operator 103 holds.
            EXPECT_EQ(env.HasModuleRight(module, code.section(QLatin1Char(':'), 1)), c.held) << c.opno << " " << c.code;
        } else {
            EXPECT_EQ(env.HasRightCode(code), c.held) << c.opno << " " << c.code;
        }
    }
    // The module number is padded to two digits and the right's text is added unchanged, so 1 with
    // "31" gives "0131" and 12 with "05" gives "1205".
    EXPECT_EQ(COperEnv::ModuleRightCode(1, QStringLiteral("31")), QStringLiteral("0131"));
    EXPECT_EQ(COperEnv::ModuleRightCode(12, QStringLiteral("05")), QStringLiteral("1205"));
}

TEST_F(Session, AdjacentYearFileLiesInTheSameFolder)
{
    const QString y2016 = Make(QStringLiteral("2016.qkd"), 2016);
    const QString y2015 = Make(QStringLiteral("2015.qkd"), 2015);
    COperEnv env;
    ASSERT_TRUE(env.Open(y2016, QString(), false, QStringLiteral("qkd")));
    // True asks for the year before and false for the year after. The path is given only if that
    // file exists: 2015.qkd lies beside the open file, 2017.qkd does not, so the second answer is
    // empty.
    EXPECT_EQ(env.GetAdjacentYearFile(true), y2015);
    EXPECT_EQ(env.GetAdjacentYearFile(false), QString());
}

// A file's maker is the same whatever order its maker rows were written in,
// read by the login (from the file) and by a restore (from the backup's
// rows, in the order they were written): of a department's file that an
// earlier build made from the office's, the department's own.
TEST_F(Session, TheMakerOfAFileDoesNotHangOnTheOrderOfItsRows)
{
    const struct {
        const char* name;
        QStringList written;
        const char* maker;
    } cases[] = {
        {"own first", {QStringLiteral("dpx"), QStringLiteral("gkd")}, "dpx"},
        {"carried first", {QStringLiteral("gkd"), QStringLiteral("dpx")}, "dpx"},
        {"an empty row first", {QStringLiteral(" "), QStringLiteral("gkd")}, "gkd"},
        {"three in no order", {QStringLiteral("tvd"), QStringLiteral("gkd"), QStringLiteral("dpx")}, "dpx"},
        {"case and blanks", {QStringLiteral("tvd "), QStringLiteral(" GKD")}, "GKD"},
        {"one", {QStringLiteral("tvd")}, "tvd"},
        {"none", {}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives m1/2016.qkd, m2/2016.qkd and so on, since the file name has to stay
        // the year and each case needs a file of its own.
        const QString path = Make(QStringLiteral("m%1/2016.qkd").arg(++n), 2016);
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, path));
        // Takes away any maker rows the new file already has, so that only the rows of the case,
        // in the order written, decide the answer.
        ParamRec(&db).Delete(ParamCode::VersionStamp, ParamCode::ConfigurationNumber);
        for (const QString& value : c.written) {
            ParamRec row;
            row.Set(ParamCode::VersionStamp, ParamCode::ConfigurationNumber, QString(), value);
            ParamRec(&db).Insert(row);
        }
        // Both ways must agree, one reading the rows from the file and the other taking them as a
        // list. In these cases dpx goes before gkd and gkd before tvd, blank rows are passed over,
        // and " GKD" is matched without regard to case but returned trimmed in its own case.
        EXPECT_EQ(COperEnv::ReadConfiguration(&db), QString::fromLatin1(c.maker));
        EXPECT_EQ(COperEnv::MakerOf(c.written), QString::fromLatin1(c.maker));
    }
}

} // namespace

TEST_F(Session, OpeningTellsItsWarningsToTheCallerAndShowsNone)
{
    const QString path = Make(QStringLiteral("2016.qkd"), 2016);
    // No box here: the warnings wait, in order, for the caller to show.
    lxtest::UiScript ui;
    COperEnv env;
    ASSERT_TRUE(env.Open(path, QStringLiteral("109"), true, QStringLiteral("qkd")));
    ASSERT_EQ(env.Messages().size(), 1);
    EXPECT_EQ(env.Messages().value(0).text, QStringLiteral("无此操作员！"));
    EXPECT_EQ(env.Messages().value(0).style, unsigned(fw::MB_ICONWARNING));
    // The path already has an extension, so it is not completed and names no existing file. One
    // message is left afterwards and not two: each Open starts its list afresh and drops the
    // warning of the call before.
    EXPECT_FALSE(env.Open(path + QStringLiteral(".missing"), QStringLiteral("101"), true, QStringLiteral("qkd")));
    ASSERT_EQ(env.Messages().size(), 1);
    EXPECT_EQ(env.Messages().value(0).text, QStringLiteral("该文件不存在！"));
    // Asked for none, none is kept.
    EXPECT_FALSE(env.Open(path + QStringLiteral(".missing"), QStringLiteral("101"), false, QStringLiteral("qkd")));
    EXPECT_TRUE(env.Messages().isEmpty());
    // None of the three calls may have shown a box by itself, not even the one that succeeded with
    // a warning; showing is left to ShowUserMessages.
    EXPECT_TRUE(ui.Transcript().isEmpty());
}
