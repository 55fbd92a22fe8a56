// Work on a year file cut off at any moment, as a killed program or a power
// cut leaves it: the making of a new year file and the compaction of an
// open one run in a child process that is killed at several moments. After
// each kill the year file opens as it was or as the work leaves it, and the
// work can be run again.
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/TableColumns.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/DataFileRebuild.h"
#include "shell/YearFiles.h"
#include "tests/shell/BackupFixture.h"
#include "tests/common/ChildTest.h"
#include "tests/shell/YearFileFixture.h"

#include <QDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

const char* const kFolderVar = "LX_WORK_FOLDER";
const char* const kYearVar = "LX_WORK_YEAR";
const char* const kListedVar = "LX_WORK_LISTED";
const char* const kKillAtVar = "LX_KILL_AT";

// Ends the process on the spot when the parent asked for it at this moment.
void KillIfAskedAt(const char* moment)
{
    if (qEnvironmentVariable(kKillAtVar) == QLatin1String(moment)) {
        ::kill(::getpid(), SIGKILL);
    }
}

// A module whose steps are the moments a kill can be asked for.
class KillingModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 5;
        m_tabLabel = QStringLiteral("辅助");
        AddDocTemplate(nullptr);
    }
    void UpgradeData(CDaoDatabase* db, const UserTalk&) override
    {
        TableDeclaration(QStringLiteral("Kx"), {LongColumn("n")}).CreateIfMissing(db);
        KillIfAskedAt("upgrade");
    }
    void InitDefaults(CDaoDatabase*, int) override { KillIfAskedAt("defaults"); }
    void CopyYearTables(CDaoDatabase*, CDaoDatabase*) override { KillIfAskedAt("carry"); }
};

class KillingApp : public yeartest::YearApp {
public:
    void CreateDataTypes() override
    {
        YearApp::CreateDataTypes();
        (new KillingModule)->Create();
    }
};

QString WorkFolder()
{
    return qEnvironmentVariable(kFolderVar);
}

QString YearPath(const QString& folder, const QString& year)
{
    return YearFilePath(folder, year, QStringLiteral("qkd"));
}

// The files of the folder besides the year files, the lock files a killed
// program leaves of them (harmless: the next open takes them over) and the
// settings.
QStringList Leftovers(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.removeIf([](const QString& name) {
        // The write-ahead log of a year file open in the test is its own, not a leftover.
        return name.endsWith(QLatin1String(".qkd")) || name.endsWith(QLatin1String(".qkd.lck")) ||
               name.endsWith(QLatin1String(".qkd-wal")) || name.endsWith(QLatin1String(".qkd-shm")) ||
               name.endsWith(QLatin1String(".reg")) || name.endsWith(QLatin1String(".lock"));
    });
    return names;
}

// ---- the child's side ---------------------------------------------------------------------

TEST(InterruptedWorkChild, DISABLED_MakeYearFile)
{
    const QString folder = WorkFolder();
    RegistryStore::SetFilePath(folder + QStringLiteral("/child.reg"));
    KillingApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    lxtest::TellParent("ready");
    const NewYearFileResult made = CreateYearFile(app, folder, qEnvironmentVariable(kYearVar), QStringLiteral("qkd"),
                                                  qEnvironmentVariable(kListedVar).split(u',', Qt::SkipEmptyParts));
    ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
    lxtest::TellParent("done");
}

TEST(InterruptedWorkChild, DISABLED_CompactYearFile)
{
    const QString folder = WorkFolder();
    RegistryStore::SetFilePath(folder + QStringLiteral("/child.reg"));
    KillingApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, YearPath(folder, QStringLiteral("2016"))));
    lxtest::TellParent("ready");
    const DataFileRebuild r = RebuildDataFile(&db, [&app](CDaoDatabase* copy) { app.CreateSystemTables(copy); });
    ASSERT_TRUE(r.reopened);
    ASSERT_TRUE(r.success) << r.message.toStdString();
    lxtest::TellParent("done");
}

// ---- the parent's side --------------------------------------------------------------------

// A moment to kill at: a step of the work, or a time after it began.
struct Moment {
    const char* step;   // "" for a kill by time
    int afterMs;
};

class InterruptedWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("interrupted"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    // Runs the child's work and kills it at the moment: at a step the child
    // kills itself there, by time the parent kills it when the time is up
    // (the work may be over by then).
    static void RunAndKill(const QString& test, const QMap<QString, QString>& env, const Moment& moment)
    {
        QMap<QString, QString> childEnv = env;
        childEnv.insert(QString::fromLatin1(kKillAtVar), QString::fromLatin1(moment.step));
        lxtest::ChildTest child(test, childEnv);
        ASSERT_TRUE(child.WaitForLine("ready")) << child.Output();
        if (*moment.step) {
            EXPECT_TRUE(child.Killed()) << child.Output();
            return;
        }
        QThread::msleep(moment.afterMs);
        child.Kill();
    }

    static void RunToTheEnd(const QString& test, const QMap<QString, QString>& env)
    {
        lxtest::ChildTest child(test, env);
        EXPECT_TRUE(child.Passed()) << child.Output();
    }

    QString root;
    KillingApp app;
};

const Moment kMakingMoments[] = {
    {"upgrade", 0}, {"defaults", 0}, {"", 0}, {"", 3}, {"", 10}, {"", 25}, {"", 60},
};

TEST_F(InterruptedWork, ANewYearFileIsThereWholeOrNotAtAllAndCanBeMadeAgain)
{
    int serial = 0;
    for (const Moment& moment : kMakingMoments) {
        SCOPED_TRACE(std::string(moment.step) + "/" + std::to_string(moment.afterMs));
        const QString folder = root + QStringLiteral("/first%1/").arg(++serial);
        QDir().mkpath(folder);
        const QMap<QString, QString> env = {{kFolderVar, folder}, {kYearVar, QStringLiteral("2016")}};
        RunAndKill(QStringLiteral("InterruptedWorkChild.DISABLED_MakeYearFile"), env, moment);

        const QString path = YearPath(folder, QStringLiteral("2016"));
        EXPECT_TRUE(!QFileInfo::exists(path) || AcceptsYearFile(path, QStringLiteral("qkd")));
        if (!QFileInfo::exists(path)) {
            RunToTheEnd(QStringLiteral("InterruptedWorkChild.DISABLED_MakeYearFile"), env);
        }
        EXPECT_TRUE(AcceptsYearFile(path, QStringLiteral("qkd")));
        EXPECT_EQ(ListYearFiles(folder, QStringLiteral("qkd"),
                                [](const QString& p) { return AcceptsYearFile(p, QStringLiteral("qkd")); }),
                  QStringList{QStringLiteral("2016")});
        EXPECT_EQ(Leftovers(folder), QStringList());
    }
}

TEST_F(InterruptedWork, TheNextYearsFileIsThereWholeOrNotAtAllAndCanBeMadeAgain)
{
    const Moment moments[] = {{"upgrade", 0}, {"carry", 0}, {"", 5}, {"", 30}};
    int serial = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string(moment.step) + "/" + std::to_string(moment.afterMs));
        const QString folder = root + QStringLiteral("/next%1/").arg(++serial);
        QDir().mkpath(folder);
        ASSERT_EQ(CreateYearFile(app, folder, QStringLiteral("2016"), QStringLiteral("qkd"), {}).status,
                  NewYearFileResult::Created);
        const QMap<QString, QString> env = {
            {kFolderVar, folder}, {kYearVar, QStringLiteral("2017")}, {kListedVar, QStringLiteral("2016")}};
        RunAndKill(QStringLiteral("InterruptedWorkChild.DISABLED_MakeYearFile"), env, moment);

        const QString path = YearPath(folder, QStringLiteral("2017"));
        EXPECT_TRUE(!QFileInfo::exists(path) || AcceptsYearFile(path, QStringLiteral("qkd")));
        if (!QFileInfo::exists(path)) {
            RunToTheEnd(QStringLiteral("InterruptedWorkChild.DISABLED_MakeYearFile"), env);
        }
        ASSERT_TRUE(AcceptsYearFile(path, QStringLiteral("qkd")));
        CDaoDatabase made;
        ASSERT_TRUE(OpenDatabase(&made, path));
        EXPECT_EQ(SelectLong(&made, QStringLiteral("Select Count(*) From OPR")), 2);
        EXPECT_EQ(SelectLong(&made, QStringLiteral("Select Max(PY) From SYSTAB")), 2017);
        made.Close();
        EXPECT_EQ(Leftovers(folder), QStringList());
    }
}

TEST_F(InterruptedWork, ACompactedFileKeepsItsRowsAndTheNextCompactionRuns)
{
    const Moment moments[] = {{"upgrade", 0}, {"", 0}, {"", 20}, {"", 60}, {"", 150}, {"", 400}};
    const QString folder = root + QStringLiteral("/compact/");
    QDir().mkpath(folder);
    const QString path = YearPath(folder, QStringLiteral("2016"));
    ASSERT_EQ(CreateYearFile(app, folder, QStringLiteral("2016"), QStringLiteral("qkd"), {}).status,
              NewYearFileResult::Created);
    QMap<QString, QStringList> before;
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, path));
        RunInTransaction(&db, [&db] {
            for (int i = 0; i < 6000; ++i) {
                db.Execute(QStringLiteral("INSERT INTO Acc(KNo,NA) VALUES('%1','%2')")
                               .arg(i, 6, 10, QLatin1Char('0'))
                               .arg(QStringLiteral("科目名称").repeated(2)));
            }
        });
        db.Execute(QStringLiteral("Delete From Acc Where KNo>'003000'"));
        before = backuptest::Contents(&db);
    }
    for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string(moment.step) + "/" + std::to_string(moment.afterMs));
        RunAndKill(QStringLiteral("InterruptedWorkChild.DISABLED_CompactYearFile"), {{kFolderVar, folder}}, moment);

        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, path));
        EXPECT_EQ(backuptest::Contents(&db), before);
        // A leftover of the kill is named once and taken away; the run after
        // that compacts.
        DataFileRebuild r = RebuildDataFile(&db, [this](CDaoDatabase* copy) { app.CreateSystemTables(copy); });
        ASSERT_TRUE(r.reopened);
        if (!r.success) {
            EXPECT_EQ(r.message, QStringLiteral("“") + RebuildFilePath(path) + QStringLiteral("” 已存在！"));
            EXPECT_EQ(Leftovers(folder), QStringList());   // its journal and lock went with it
            r = RebuildDataFile(&db, [this](CDaoDatabase* copy) { app.CreateSystemTables(copy); });
            ASSERT_TRUE(r.reopened);
        }
        EXPECT_TRUE(r.success) << r.message.toStdString();
        EXPECT_EQ(backuptest::Contents(&db), before);
        EXPECT_EQ(Leftovers(folder), QStringList());
    }
}

} // namespace
