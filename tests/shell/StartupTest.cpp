/*
 * Starts the whole program inside the test process and checks what a start creates, reads, shows
 * and stores again at exit. The fixture points the program path, command line and registry at
 * values of the test, and each start goes through InitInstance or Run, with the login answered by
 * a UiScript. State passes from one start to the next through the settings database and the
 * registry, so many tests run one TestApp in a block of its own and then start a second. The first
 * must be destroyed before its files are damaged or read anew by the next.
 */
#include "core/CRegistryKey.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/SystemFolders.h"
#include "core/WindowPlaceStore.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/shell/TestApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAction>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A program installed as <root>/inst/bin/quorel, with the engine folder <root>/inst.
class Startup : public ::testing::Test {
protected:
    // The program path, command line and registry file are process-wide, so they are set before a
    // TestApp is made. The year file lies in the default data folder, outside the temporary root,
    // and is made just when it is missing.
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("startup"));
        QDir().mkpath(root + QStringLiteral("/inst/bin"));
        programPath = root + QStringLiteral("/inst/bin/quorel");
        fw::App::SetProgramPath(programPath);
        // An empty list stands for a start without arguments; TearDown passes nullopt instead,
        // which takes the test's list away.
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        savedCurrent = QDir::currentPath();
        // Every start ends in the login to a year file.
        yearFile = DefaultDataFolder() + QStringLiteral("/测试单位/2016.qkd");
        if (!QFileInfo::exists(yearFile)) {
            sessiontest::MakeYearFile(yearFile, 2016);
        }
    }
    // Undoes the process-wide settings for the tests that follow. The current folder is among them
    // because the login moves it to the account set's folder.
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(savedCurrent);
    }

    QString root;
    QString programPath;
    QString savedCurrent;
    QString yearFile;
};

TEST_F(Startup, BuildsTheProgramInOrder)
{
    // With true the app creates its two modules, numbers 1 and 3, which the tab checks below rely
    // on.
    TestApp app(true);
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    EXPECT_EQ(app.GetProductId(), 18);
    EXPECT_EQ(app.GetVersion(), QStringLiteral("A4.6"));
    // The full version is the version followed by the build number: A4.6 and 48 give A4.6.48.
    EXPECT_EQ(app.GetFullVersion(), QStringLiteral("A4.6.48"));
    EXPECT_EQ(app.GetBuildNumber(), 48);
    EXPECT_EQ(app.GetDataFileExt(), QStringLiteral("qkd"));
    EXPECT_EQ(app.GetInternalName(), QStringLiteral("Lxqk"));
    EXPECT_EQ(app.GetProductName(), QStringLiteral("Quorel预算外资金管理财务软件"));
    EXPECT_EQ(app.UserKeyPath(), QStringLiteral("Software\\VaReder\\Lxqk\\A4.6"));
    // The engine key is built on the product id, 18, where the user key has the internal name.
    EXPECT_EQ(app.EngineKeyPath(), QStringLiteral("Software\\DuVoru\\18\\A4.6"));

    // The modules in the order they were created: the tab order.
    ASSERT_EQ(app.DataTypes().size(), 2);
    EXPECT_EQ(app.DataTypes().at(0)->GetModuleNumber(), 1);
    EXPECT_EQ(app.DataTypes().at(1)->GetModuleNumber(), 3);

    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("账务"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("报表"));
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_EQ(frame->TemplateBox()->windowTitle(), QStringLiteral("文档模板目录"));
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Quorel预算外资金管理财务软件(A4.6)：")));

    // The login leaves the current folder at the account set's folder.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(yearFile).absolutePath());
    EXPECT_TRUE(app.CommandLineFile().isEmpty());
    frame->close();
    EXPECT_EQ(app.ExitInstance(), 0);
}

// No argument or one file name starts the program. A switch or a second file name makes
// InitInstance return false with no message and no login, so the script stays empty for those
// cases.
TEST_F(Startup, CommandLineOpensOneFileOrEndsTheProgramSilently)
{
    struct Case { QStringList args; bool starts; };
    const Case cases[] = {
        {{}, true},
        {{yearFile}, true},
        {{"-p", yearFile}, false},
        {{"-pt", yearFile, "printer"}, false},
        {{"-dde"}, false},
        {{"-Embedding"}, false},
        {{"a.qkd", "b.qkd"}, false},
    };
    for (const Case& c : cases) {
        fw::App::SetCommandLineArguments(c.args);
        lxtest::UiScript ui;   // nothing but the login is shown
        if (c.starts) {
            // With a file on the command line the login is given no path, since the program
            // already has it. GetFilePath below must name the year file either way.
            sessiontest::ExpectLogin(ui, c.args.isEmpty() ? yearFile : QString());
        }
        TestApp app;
        EXPECT_EQ(app.InitInstance(), c.starts) << c.args.join(' ').toStdString();
        if (c.starts) {
            // value(0) yields an empty string for an empty list, so the case without arguments
            // needs no branch.
            EXPECT_EQ(app.CommandLineFile(), c.args.value(0));
            EXPECT_EQ(app.GetOperEnv().GetFilePath(), yearFile);
        }
    }
}

// The -dde switch makes InitInstance fail. Run must still return 0 and leave no main window
// behind.
TEST_F(Startup, FailedStartUpDestroysTheMainWindowAndRunsTheExitRoutine)
{
    fw::App::SetCommandLineArguments(QStringList{QStringLiteral("-dde")});
    TestApp app;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
}

// Puts a shell script where the updater belongs, in the folder above bin, and has it write down
// its first argument. The start does not wait for the script, so the test polls for the file.
TEST_F(Startup, UpdaterIsStartedWithoutWaitingWhenItExists)
{
    const QString out = root + QStringLiteral("/updater-args.txt");
    const QString updater = root + QStringLiteral("/inst/QrlUp");
    QFile script(updater);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The arguments are written aside and moved into place whole, so that
    // the file is there only once its text is.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
    script.close();
    // Without the execute permission the script could not be started as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    QElapsedTimer wait;
    wait.start();
    // The two minutes are an upper bound for a busy machine; the loop ends as soon as the file is
    // there.
    while (!QFile::exists(out) && wait.elapsed() < 120000) {
        QThread::msleep(5);
    }
    QFile args(out);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // One argument with a field on each line, after an empty first line: the program's folder,
    // internal name, product name, the version split into A and 4.6, the whole version, the build
    // number and the updater number. The last is 3 because a fresh settings database gives that
    // default.
    const QString expected = QStringLiteral("\n%1\nLxqk\nQuorel预算外资金管理财务软件\nA\n4.6\nA4.6\n48\n3")
                                 .arg(root + QStringLiteral("/inst/bin"));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), expected);
}

TEST_F(Startup, MissingUpdaterIsNotAnError)
{
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    // The start above has already succeeded without an updater; the direct call shows that its
    // absence is reported by the return value alone.
    EXPECT_FALSE(app.StartUpdater());
}

// Reads the result of the engine self-test, "1" for passed and "0" for failed. The key is the
// EngineKeyPath that BuildsTheProgramInOrder checks, written out here.
QString DaoJetValue()
{
    QString value;
    CRegistryKey().ReadString(RegistryRoot::CurrentUser, QStringLiteral("Software\\DuVoru\\18\\A4.6"),
                              QStringLiteral("DaoJet"), value);
    return value;
}

void SetDaoJet(const QString& value)
{
    CRegistryKey().WriteString(RegistryRoot::CurrentUser, QStringLiteral("Software\\DuVoru\\18\\A4.6"),
                               QStringLiteral("DaoJet"), value);
}

using lxtest::MenuTitles;

TEST_F(Startup, FirstStartCreatesTheSettingsDatabaseAndTrustsTheEngine)
{
    const QString pst = sessiontest::SettingsFile();
    // The rest of the test means something only if no earlier start has left a settings database.
    ASSERT_FALSE(QFile::exists(pst));
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    EXPECT_EQ(app.SettingsDatabasePath(), pst);
    ASSERT_TRUE(QFile::exists(pst));
    ASSERT_TRUE(app.GetSettingsDatabase());
    EXPECT_TRUE(FieldExists(app.GetSettingsDatabase(), ParamRec::Table()->Name(), QStringLiteral("CSVAL")));
    EXPECT_TRUE(app.IsLogOn());
    EXPECT_EQ(app.GetUpdaterNumber(), 3);
    EXPECT_EQ(DaoJetValue(), QStringLiteral("1"));
    // The settings database is shared: a second program can open it.
    CDaoDatabase other;
    EXPECT_TRUE(OpenDatabase(&other, pst));
}

// Files that hold nothing secret have no password, so that the start-up
// derives no page key before the login dialog shows: neither for the
// settings database nor for the engine's self-test. A settings database an
// older installation made with the standard password still serves.
TEST_F(Startup, NoKeyIsDerivedForFilesThatHoldNothingSecret)
{
    {
        // The year file's key is known to the process, as after its first opening.
        CDaoDatabase year;
        ASSERT_TRUE(OpenDatabase(&year, yearFile));
    }
    const QString pst = sessiontest::SettingsFile();
    // The first round creates the settings database and the second opens the existing one. Neither
    // may derive a key.
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "second start");
        // The counter runs on for the whole process, so the difference across the start is what
        // matters.
        const long long before = CDaoDatabase::KeyDerivations();
        // Stays at -1 if the login never shows. The difference is then below zero and the check
        // fails instead of passing by accident.
        long long atDialog = -1;
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            // Sampled before OK is clicked, so that work done by the login itself is not counted.
            atDialog = CDaoDatabase::KeyDerivations();
            sessiontest::Click(d, fw::IDOK);
        });
        TestApp app;
        fw::App::SetCommandLineArguments(QStringList{yearFile});
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(atDialog - before, 0);
        EXPECT_TRUE(QFile::exists(pst));
    }
    CDaoDatabase settings;
    EXPECT_TRUE(OpenUnprotectedDatabase(&settings, pst));
    EXPECT_TRUE(settings.HasPassword(QString()));
    // Closed before the file is removed and made again under the same name.
    settings.Close();

    // An older settings database with the standard password.
    ASSERT_TRUE(QFile::remove(pst));
    {
        CDaoDatabase older;
        ASSERT_TRUE(CreateDatabase(&older, pst));
        // The parameter table without its index, as older installations made it.
        older.Execute(ParamRec::Table()->CreateTableSql());
        ParamRec row;
        // Switches the log off. IsLogOn() being false below then proves that the older database
        // was read and not replaced by a fresh one with defaults.
        row.Set(0, 0, QString(), QStringLiteral("0"));
        ParamRec(&older).Insert(row);
    }
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    EXPECT_FALSE(app.IsLogOn());
    // The start leaves the password of an older database as it is.
    EXPECT_TRUE(app.GetSettingsDatabase()->HasPassword(StandardPasswordText()));
}

// Separates a missing row from an unusable value. Without a row the updater number is 3, while an
// empty text or "x" gives 0. For the log, "0" switches it off, and an empty text, "1" or no row
// leaves it on.
TEST_F(Startup, SettingsRowsSwitchTheLogAndSetTheUpdaterNumber)
{
    struct Case { const char* logValue; bool logOn; const char* updater; int number; };
    const Case cases[] = {{"0", false, "5", 5}, {"", true, "", 0}, {"1", true, "x", 0}, {nullptr, true, nullptr, 3}};
    for (const Case& c : cases) {
        const QString pst = sessiontest::SettingsFile();
        {
            TestApp first;   // makes the settings database
            ASSERT_TRUE(sessiontest::StartWithLogin(first, yearFile));
            ParamRec param(first.GetSettingsDatabase());
            // Removes the rows that the first start or the previous case left, so that a nullptr
            // in the table really means no row.
            param.DeleteAll(0);
            param.DeleteAll(9142);
            ParamRec row;
            if (c.logValue) {
                row.Set(0, 0, QString(), QString::fromUtf8(c.logValue));
                param.Insert(row);
            }
            if (c.updater) {
                row.Set(9142, 1, QString(), QString::fromUtf8(c.updater));
                param.Insert(row);
            }
        }
        TestApp app;
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        EXPECT_EQ(app.IsLogOn(), c.logOn) << (c.logValue ? c.logValue : "no row");
        EXPECT_EQ(app.GetUpdaterNumber(), c.number) << (c.updater ? c.updater : "no row");
    }
}

// The user's settings store damaged in any way (bytes flipped by the disk,
// cut off, emptied, overwritten, a folder made in its place) never stops the
// start: it is kept under a dated name beside the fresh store the program
// makes, the user is told once which file that is, and the settings are the
// defaults again.
TEST_F(Startup, ADamagedSettingsStoreIsSetAsideAndTheProgramStartsWithDefaults)
{
    const QString pst = sessiontest::SettingsFile();
    const QString folder = QFileInfo(pst).absolutePath();
    // Makes a damage function that inverts four bytes. A negative position counts from the end:
    // flip(-200) on a file of 8192 bytes starts at 7992. The position is captured by value because
    // the returned function outlives this call.
    const auto flip = [](qint64 at) {
        return [at](const QString& path) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const qint64 from = at >= 0 ? at : f.size() + at;
            ASSERT_GE(from, 0);
            f.seek(from);
            QByteArray bytes = f.read(4);
            for (char& b : bytes) {
                // Inverting every bit guarantees that each byte differs from before, which writing
                // a fixed value would not.
                b = char(~b);
            }
            // Reading moved the position four bytes on, so it is set back to overwrite the same
            // bytes.
            f.seek(from);
            f.write(bytes);
        };
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"four bytes flipped in the first page", flip(40)},
        {"four bytes flipped in the last page", flip(-200)},
        {"cut in the middle",
         [](const QString& path) { ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2)); }},
        {"emptied", [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 0)); }},
        {"overwritten with random bytes",
         [](const QString& path) {
             QFile f(path);
             // The size is taken before the open, since Truncate cuts the file to 0 bytes.
             const qint64 size = f.size();
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             QByteArray bytes(size, Qt::Uninitialized);
             for (qint64 i = 0; i < size; ++i) {
                 // Computed bytes, so that each run sees the same damage: the first is 13, the
                 // second 7932 % 251 = 151.
                 bytes[i] = char((i * 7919 + 13) % 251);
             }
             f.write(bytes);
         }},
        {"a folder in its place",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkpath(path));
             // A file inside the folder shows later that the folder was moved with its content.
             QFile inside(path + QStringLiteral("/note.txt"));
             ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
             inside.write("kept");
         }},
    };
    const QStringList asideFilter{QFileInfo(pst).fileName() + QStringLiteral(".损坏-*")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case set aside, or the check for exactly one kept store would
        // fail from the second case on. The damaged store may be a folder, so both kinds are
        // looked for.
        for (const QFileInfo& old : QDir(folder).entryInfoList(asideFilter, QDir::Files | QDir::Dirs)) {
            old.isDir() ? QDir(old.absoluteFilePath()).removeRecursively() : QFile::remove(old.absoluteFilePath());
        }
        // Each damage to a store of its own.
        QFileInfo(pst).isDir() ? void(QDir(pst).removeRecursively()) : void(QFile::remove(pst));
        {
            // A store in use, with a setting away from its default.
            TestApp first;
            ASSERT_TRUE(sessiontest::StartWithLogin(first, yearFile));
            ParamRec param(first.GetSettingsDatabase());
            param.DeleteAll(ParamCode::Switches);
            ParamRec row;
            // Log off is the opposite of the default, so a log that is on after the damage can
            // only come from a fresh store.
            row.Set(ParamCode::Switches, ParamCode::LogSwitchNumber, QString(), QStringLiteral("0"));
            param.Insert(row);
        }
        {
            TestApp before;
            ASSERT_TRUE(sessiontest::StartWithLogin(before, yearFile));
            // Confirms that the setting survives an ordinary restart; without this the later check
            // for defaults would prove nothing.
            ASSERT_FALSE(before.IsLogOn());
        }
        // Both apps are gone by now, so no connection holds the file while it is changed.
        c.damage(pst);
        // Stays empty for the folder case, which is checked through note.txt instead.
        QByteArray damaged;
        if (QFileInfo(pst).isFile()) {
            QFile f(pst);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            damaged = f.readAll();
        }
        {
            lxtest::UiScript ui;
            // The warning is queued ahead of the login: the store is replaced before the user logs
            // in, and the transcript checks below count on that order.
            ui.ExpectMessage(fw::IDOK);
            sessiontest::ExpectLogin(ui, yearFile);
            TestApp app;
            const bool started = app.InitInstance();
            if (!started) {
                ADD_FAILURE() << "the program did not start: " << ui.Transcript().value(0).text.toStdString();
                // Goes on with the next kind of damage, where an ASSERT would end the whole test.
                continue;
            }
            EXPECT_NE(app.GetMainWnd(), nullptr);
            EXPECT_TRUE(app.IsLogOn()) << "the settings are the defaults";
            const QFileInfoList aside = QDir(folder).entryInfoList(asideFilter, QDir::Files | QDir::Dirs);
            ASSERT_EQ(aside.size(), 1);
            const QString kept = aside.first().absoluteFilePath();
            // The suffix is eight digits, a hyphen and six digits after the full name of the
            // store.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.PST\\.损坏-\\d{8}-\\d{6}$")).match(kept).hasMatch())
                << "dated: " << kept.toStdString();
            if (aside.first().isDir()) {
                EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/note.txt")));
            } else {
                QFile f(kept);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_TRUE(f.readAll() == damaged) << "the damaged store is kept as it was";
            }
            ASSERT_EQ(ui.Transcript().size(), 2);
            const QString told = ui.Transcript().at(0).text;
            EXPECT_TRUE(told.contains(pst)) << told.toStdString();
            EXPECT_TRUE(told.contains(kept)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("默认值"))) << told.toStdString();
            EXPECT_EQ(ui.Transcript().at(0).icon, fw::MB_ICONWARNING);
            // The replacement must be a sound database, not just a file that opens.
            EXPECT_EQ(app.GetSettingsDatabase()->Connection()->IntegrityProblems(), QStringList());
        }
        // Told once: the next start finds the fresh store.
        TestApp next;
        EXPECT_TRUE(sessiontest::StartWithLogin(next, yearFile));
        EXPECT_TRUE(next.IsLogOn());
    }
    // The last case leaves its folder behind, which the cleaning at the top of the loop no longer
    // reaches.
    for (const QFileInfo& old : QDir(folder).entryInfoList(asideFilter, QDir::Files | QDir::Dirs)) {
        old.isDir() ? QDir(old.absoluteFilePath()).removeRecursively() : QFile::remove(old.absoluteFilePath());
    }
}

TEST_F(Startup, EngineCheckKeepsItsRegistryValue)
{
    {
        SetDaoJet(QStringLiteral("0"));   // the last start found the engine broken
        TestApp app;
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        // A stored "0" does not block the start: the self-test runs again and its success
        // overwrites the value.
        EXPECT_EQ(DaoJetValue(), QStringLiteral("1"));
    }
    {
        TestApp app;
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        EXPECT_EQ(DaoJetValue(), QStringLiteral("1"));
    }
    // A self-test that cannot run: "0", the message, and the program ends.
    {
        class NoEngineApp : public TestApp {
        protected:
            // No folder can be created under /proc, so the self-test has nowhere to put its
            // database and fails.
            QString EngineTestFolder() const override { return QStringLiteral("/proc/no-such-folder"); }
        };
        lxtest::UiScript ui;
        // No login is queued, because the program has to end before it gets that far.
        ui.ExpectMessage(QStringLiteral("Access数据库引擎无法正常工作，请重新启动软件，系统会为您自动配置！"), fw::IDOK);
        NoEngineApp app;
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(DaoJetValue(), QStringLiteral("0"));
    }
    // Without an engine folder nothing is checked or written.
    fw::App::SetProgramPath(QStringLiteral("/quorel"));
    EXPECT_TRUE(TestApp().CheckDaoEngine());
}

TEST_F(Startup, ClosingTheMainWindowEndsTheMessageLoopAndRunsTheExitRoutine)
{
    lxtest::UiScript ui;
    sessiontest::ExpectLogin(ui, yearFile);
    TestApp app;
    // Closed once the message loop runs, after the login.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Waits until the year file is open, the main window exists and no modal dialog is up; an
        // earlier close would hit the start or the login.
        if (app.GetOperEnv().IsDatabaseOpen() && app.GetMainWnd() && QApplication::activeModalWidget() == nullptr) {
            // Stopped first, so that another tick cannot close the window a second time while the
            // close is being handled.
            closer.stop();
            // Must come before the close: the exit routine writes the remembered places, and row
            // 800 under code 9001 below shows that Run got that far.
            app.GetWindowPlaces().Remember(800, app.GetMainWnd());
            app.GetMainWnd()->close();
        }
    });
    closer.start(20);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    ParamRec param(app.GetSettingsDatabase());
    EXPECT_FALSE(param.GetValue(9001, 800).isEmpty());
    // Closing the frame also stores the index of the selected tab, here the first.
    EXPECT_EQ(param.GetValue(1201, -2), QStringLiteral("0"));
}

TEST_F(Startup, ExitStoresTheWindowPositionsForTheNextStart)
{
    {
        TestApp app;
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        QWidget dialog;
        dialog.setGeometry(120, 80, 300, 200);
        // Remembers the widget's place in memory; the row under code 9001 is checked after
        // ExitInstance, and the second app then has to find the place from the settings database.
        app.GetWindowPlaces().Remember(815, &dialog);
        app.GetMainWnd()->close();
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_FALSE(ParamRec(app.GetSettingsDatabase()).GetValue(9001, 815).isEmpty());
    }
    TestApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    WindowRect rect;
    EXPECT_GE(app.GetWindowPlaces().Find(815, rect), 0);
}

TEST_F(Startup, TheRememberedTabIsSelectedAndTheCloseStoresIt)
{
    {
        TestApp app(true);
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
        // Tab 0 puts the first module's settings popup at position 1.
        EXPECT_EQ(MenuTitles(frame), (QStringList{"文件(&F)", "设置(&S)", "系统(&X)", "查看(&V)", "帮助(&H)"}));
        EXPECT_EQ(frame->GetMenu()->GetSubMenu(1)->GetMenuItemID(0), TestApp::kSettingsCommand);
        // Changing the tab changes the current module and rebuilds the menu bar. The second module
        // adds no settings popup, so the bar goes from five titles to four.
        frame->TemplateBox()->Tabs()->setCurrentIndex(1);   // as the user clicks it
        EXPECT_EQ(GetCurrentDataType(), app.DataTypes().at(1));
        EXPECT_EQ(MenuTitles(frame), (QStringList{"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)"}));
        EXPECT_TRUE(frame->close());
        ParamRec param(app.GetSettingsDatabase());
        EXPECT_EQ(param.GetValueByName(1201, -2, QStringLiteral("初始模块标签索引")), QStringLiteral("1"));
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    struct Case { const char* stored; int selected; };
    // There are two tabs, so 0 and 1 are the valid indexes. An index out of range, such as 5 or
    // -1, and a text that is no number fall back to the first tab.
    const Case cases[] = {{"1", 1}, {"5", 0}, {"-1", 0}, {"abc", 0}};
    for (const Case& c : cases) {
        {
            TestApp setup(true);
            ASSERT_TRUE(sessiontest::StartWithLogin(setup, yearFile));
            ParamRec param(setup.GetSettingsDatabase());
            // Takes out a row stored earlier, so that the inserted one is the single value under
            // this code. The frame of setup is not closed here, as that close would store its own
            // tab index.
            param.Delete(1201, -2);
            ParamRec row;
            row.Set(1201, -2, QStringLiteral("初始模块标签索引"), QString::fromUtf8(c.stored));
            param.Insert(row);
        }
        TestApp app(true);
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
        EXPECT_EQ(frame->TemplateBox()->SelectedTab(), c.selected) << c.stored;
        // The box's own record of the tab and the tab control must agree, or the menus could
        // belong to another module than the page shown.
        EXPECT_EQ(frame->TemplateBox()->Tabs()->currentIndex(), c.selected) << c.stored;
    }
}

} // namespace
