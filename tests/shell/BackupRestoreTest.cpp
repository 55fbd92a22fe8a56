/*
 * Checks the backup functions that work without the dialog: settings, file names, when a backup is
 * due, the automatic run and the search for restorable files. The automatic run takes its folder
 * and interval from the registry, the day of the last backup from a parameter row in the year
 * file, and the time from a fixed clock; the tests set these three and then look at the files,
 * messages and the row. Finished backups are read back in Describe mode to learn whose data they
 * hold.
 */
#include "shell/BackupRestore.h"
#include "shell/COperEnv.h"

#include "core/CRegistryKey.h"
#include "core/DateText.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "core/TableColumns.h"
#include "platform/fw/ModalSeam.h"
#include "tests/common/FixedClock.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/shell/BackupFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <tuple>

namespace {

using backuptest::BackupTest;

class BackupRestoreTest : public BackupTest {
protected:
    // Backups are named by the second and counted in days: every test runs
    // at this moment, whenever it is run.
    static QDate Today() { return QDate(2016, 12, 10); }
    // At this moment the time stamp in a backup's name is 20161210093005. The clock stands still,
    // so two backups in one test share a second unless the test moves it with Set.
    lxtest::FixedClock clock{QDateTime(Today(), QTime(9, 30, 5))};

    QString Registry(const QString& name)
    {
        QString value;
        CRegistryKey().ReadString(RegistryRoot::CurrentUser, Session().settingsKey, name, value);
        return value;
    }
    void SetRegistry(const QString& name, const QString& value)
    {
        CRegistryKey().WriteString(RegistryRoot::CurrentUser, Session().settingsKey, name, value);
    }
    // The row at 0, 1 holds the day of the last backup as text; an empty answer means that no day
    // has been noted.
    QString LastBackupDate() { return ParamRec(&db).GetValue(0, 1); }
    void SetLastBackup(int daysAgo)
    {
        // The old row goes first because Insert adds a row, and two rows at the same place would
        // leave it unclear which day counts.
        ParamRec(&db).Delete(0, 1);
        ParamRec row;
        // The day is counted back from the fixed date: 7 gives 3 December 2016.
        row.Set(0, 1, QStringLiteral("最近一次数据备份时间"), DateToYmd(Today().addDays(-daysAgo)));
        ParamRec(&db).Insert(row);
    }
    QStringList BackupFiles() { return QDir(backupFolder).entryList({QStringLiteral("*.bak")}, QDir::Files); }

    // The base class runs first because it creates the folder and points the registry at a file
    // inside it; the setting written here needs both.
    void SetUp() override
    {
        BackupTest::SetUp();
        backupFolder = folder + QStringLiteral("/备份/年度");
        // The folder is stored with a slash at its end, while the tests expect paths with a single
        // slash before the file name. The folder itself is not created, so a backup has to make
        // it.
        SetRegistry(QStringLiteral("BakPath"), backupFolder + QStringLiteral("/"));
    }

    QString backupFolder;
};

TEST_F(BackupRestoreTest, SettingsDefaultAndOnlyNonDefaultValuesAreStored)
{
    const QString key = Session().settingsKey;
    // SetUp has already stored a folder, which has to go before the defaults can show.
    CRegistryKey().DeleteAllValues(RegistryRoot::CurrentUser, key);
    // These starting values are neither defaults nor stored ones, so a setting left unfilled would
    // be noticed.
    int mode = -1;
    int interval = -1;
    QString path;
    LoadBackupSettings(key, mode, interval, path);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(interval, 1);
    EXPECT_EQ(path, DefaultDataFolder() + QStringLiteral("/备份"));

    // All three values are defaults, the folder apart from its final slash. Nothing may be stored,
    // so the slash has to be dropped before the comparison.
    SaveBackupSettings(key, 1, 1, DefaultBackupFolder() + QStringLiteral("/"));
    QStringList names;
    QStringList values;
    CRegistryKey().ListValues(RegistryRoot::CurrentUser, key, names, values, 0);
    EXPECT_TRUE(names.isEmpty()) << names.join(QLatin1Char(',')).toStdString();

    // The folder ends in a backslash and a slash, and both are cut off: what is stored is
    // /data/bak.
    SaveBackupSettings(key, 0, 2, QStringLiteral("/data/bak\\/"));
    EXPECT_EQ(Registry(QStringLiteral("BakMode")), QStringLiteral("0"));
    EXPECT_EQ(Registry(QStringLiteral("BakTime")), QStringLiteral("2"));
    EXPECT_EQ(Registry(QStringLiteral("BakPath")), QStringLiteral("/data/bak"));
    LoadBackupSettings(key, mode, interval, path);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(interval, 2);
    EXPECT_EQ(path, QStringLiteral("/data/bak"));

    // Texts are read as numbers the usual way; a blank folder means the default one.
    SetRegistry(QStringLiteral("BakMode"), QStringLiteral("abc"));
    SetRegistry(QStringLiteral("BakTime"), QStringLiteral(" "));
    SetRegistry(QStringLiteral("BakPath"), QStringLiteral(" \t\r\n"));
    LoadBackupSettings(key, mode, interval, path);
    // A text that is not a number gives 0, not the default 1. For the mode this means that
    // automatic backup is off, as the test with mode 0 below shows.
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(path, DefaultBackupFolder());
}

TEST_F(BackupRestoreTest, FileNames)
{
    // Separators at the end of the folder are dropped. Then come the unit, its code in brackets,
    // the time to the second, the year of the data and the extension.
    EXPECT_EQ(AutoBackupFileName(QStringLiteral("/b/bak\\/"), QStringLiteral("单位"), QStringLiteral("1234"),
                                 QStringLiteral("20161210093005"), 2016, QStringLiteral("qkd")),
              QStringLiteral("/b/bak/单位(1234)20161210093005_2016_qkd.bak"));
    EXPECT_EQ(DefaultCopyName(QStringLiteral("单位"), QDate(2016, 12, 10), 2016, QStringLiteral("qkd")),
              QStringLiteral("单位20161210_2016_qkd.bak"));
    // Here the copy is made in January 2017 from the data of 2016, so the two years in the name
    // differ.
    EXPECT_EQ(DefaultCopyName(QStringLiteral("单位"), QDate(2017, 1, 5), 2016, QStringLiteral("qkd")),
              QStringLiteral("单位20170105_2016_qkd.bak"));
    // The ending is added to the full file name and does not replace its extension, so the name
    // still tells which kind of data file it came from.
    EXPECT_EQ(UnloadFilePath(QStringLiteral("/d/2016.qkd")), QStringLiteral("/d/2016.qkd.bak"));
    // The unit's name and code are the user's text: the backup stays in its folder, and shows.
    EXPECT_EQ(AutoBackupFileName(QStringLiteral("/b/bak"), QStringLiteral("教育局/财务科"), QString(),
                                 QStringLiteral("20161210093005"), 2016, QStringLiteral("qkd")),
              QStringLiteral("/b/bak/教育局_财务科()20161210093005_2016_qkd.bak"));
    // Leading dots are removed and the slash in the code becomes an underscore, so "..东城" with
    // code "1/2" gives 东城(1_2).
    EXPECT_EQ(AutoBackupFileName(QStringLiteral("/b/bak"), QStringLiteral("..东城"), QStringLiteral("1/2"),
                                 QStringLiteral("20161210093005"), 2016, QStringLiteral("qkd")),
              QStringLiteral("/b/bak/东城(1_2)20161210093005_2016_qkd.bak"));
    // The name for a copy replaces separators as well but keeps leading dots, which differs from
    // the automatic name above.
    EXPECT_EQ(DefaultCopyName(QStringLiteral("../上级\\单位"), QDate(2016, 12, 10), 2016, QStringLiteral("qkd")),
              QStringLiteral(".._上级_单位20161210_2016_qkd.bak"));
}

TEST_F(BackupRestoreTest, IntervalsDecideWhenABackupIsDue)
{
    struct Case {
        int interval;
        int days;
        bool due;
    };
    // Interval 0 is due from 1 day, 1 from 7 days and 2 from 30 days. An interval outside these,
    // such as 5 or -1, is due even after 0 days. A negative number of days, meaning a last backup
    // dated in the future, is not due at interval 1.
    const Case cases[] = {{0, 0, false}, {0, 1, true},  {1, 6, false}, {1, 7, true},  {2, 29, false},
                          {2, 30, true}, {5, 0, true},  {-1, 0, true},  {1, -3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsBackupDue(c.interval, c.days), c.due) << c.interval << " " << c.days;
    }
}

TEST_F(BackupRestoreTest, FirstLoginOnlyNotesTheDay)
{
    ASSERT_TRUE(LastBackupDate().isEmpty());
    // The answer is true although no file is made: with no earlier day to count from, the run just
    // notes today, and the interval starts there.
    EXPECT_TRUE(RunAutoBackup(Session(), true));
    EXPECT_EQ(LastBackupDate(), DateToYmd(Today()));
    EXPECT_FALSE(QDir(backupFolder).exists());
}

TEST_F(BackupRestoreTest, WeeklyBackupAfterSevenDaysNotAfterSix)
{
    SetLastBackup(6);
    // No interval is stored, so the default 1 applies and a backup is due from the seventh day.
    // The run answers false when it is not yet due.
    EXPECT_FALSE(RunAutoBackup(Session(), true));
    EXPECT_TRUE(BackupFiles().isEmpty());
    // A run that is not due must leave the day alone; moving it forward at each login would put
    // the backup off for ever.
    EXPECT_EQ(LastBackupDate(), DateToYmd(Today().addDays(-6)));

    SetLastBackup(7);
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_TRUE(RunAutoBackup(Session(), true));
    const QStringList files = BackupFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("测试单位(1234)") + QString::number(Today().year())));
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("_2016_qkd.bak")));
    // The message is compared with the file found on disk, so the path shown to the user has to be
    // the real one.
    EXPECT_EQ(ui.Transcript().first().text,
              QStringLiteral("按例执行备份成功，备件：\n") + backupFolder + QLatin1Char('/') + files.first());
    EXPECT_EQ(ui.Transcript().first().icon, fw::MB_ICONINFORMATION);
    EXPECT_EQ(LastBackupDate(), DateToYmd(Today()));
    // The new day has to replace the old row and not join it, since a second row would make the
    // next reading uncertain.
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamAt(0, 1)), 1);

    CLxMDBBak check(&db, Identity());
    EXPECT_TRUE(check.LoadFromFile(backupFolder + QLatin1Char('/') + files.first(), CLxMDBBak::Describe));
}

// The day of the backup is in the year file, and the backup file is whole,
// by the time the message shows: a user who leaves it open, or a program
// that ends meanwhile, loses neither.
TEST_F(BackupRestoreTest, TheDayIsKeptBeforeTheMessageShows)
{
    struct Case {
        bool scheduled;
        const char* message;
    };
    const Case cases[] = {
        {true, "按例执行备份成功，备件：\n"},
        {false, "执行此操作前，已为你作了一次数据备份，备件：\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheduled ? "scheduled" : "before an operation");
        // The round before has noted today, so the day is set back again. 8 days is past the limit
        // of 7, which makes the scheduled case due.
        SetLastBackup(8);
        // The other case's backup of the second would be asked about.
        QDir(backupFolder).removeRecursively();
        QString keptDay;
        bool fileWhole = false;
        lxtest::UiScript ui;
        // The handler runs while the message is open and stores what it finds in the two variables
        // outside. They are compared after the run, together with the text of the message.
        ui.WhileMessageShows([&](const QString& text) {
            // Read by a connection of its own: what the file itself holds.
            CDaoDatabase other;
            ASSERT_TRUE(OpenDatabase(&other, yearPath));
            keptDay = ParamRec(&other).GetValue(0, 1);
            // The path of the backup is what follows the first line break of the message.
            const QString made = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
            CLxMDBBak check(&db, Identity());
            fileWhole = check.LoadFromFile(made, CLxMDBBak::Describe);
        });
        ui.ExpectMessage(fw::IDOK);
        EXPECT_TRUE(RunAutoBackup(Session(), c.scheduled));
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_TRUE(ui.Transcript().first().text.startsWith(QString::fromUtf8(c.message)));
        EXPECT_EQ(keptDay, DateToYmd(Today()));
        EXPECT_TRUE(fileWhole);
    }
}

TEST_F(BackupRestoreTest, SwitchedOffNothingHappensUnscheduledAlwaysBacksUp)
{
    SetRegistry(QStringLiteral("BakMode"), QStringLiteral("0"));
    // After 400 days a backup would be due at intervals 0, 1 and 2, so only the mode can be
    // holding it back.
    SetLastBackup(400);
    EXPECT_FALSE(RunAutoBackup(Session(), true));
    EXPECT_TRUE(BackupFiles().isEmpty());

    // Before an operation: at once, whatever the settings, the name handed back without a message.
    SetLastBackup(0);
    QString path;
    // With a place for the path given, the caller learns the name from it and no message is queued
    // here. The last backup is dated today, so a check of the interval would have stopped this
    // run.
    EXPECT_TRUE(RunAutoBackup(Session(), false, &path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(path.startsWith(backupFolder + QLatin1Char('/')));
}

// Units whose names are alike (never set, shared, alike as file names),
// backed up automatically into one folder in one second: each keeps a
// backup of its own file, named with its code; where name and code are the
// same, the earlier file is replaced only on 是.
class AlikeUnitsBackup : public BackupRestoreTest {
protected:
    struct Unit {
        QString name;
        QString code;
        // The unit owns its database object, and a session made from the unit borrows the pointer,
        // so the unit has to outlive each run that uses the session.
        std::unique_ptr<CDaoDatabase> db = std::make_unique<CDaoDatabase>();
    };
    // A unit's year file of its own, with its name and code.
    std::unique_ptr<Unit> MakeUnit(const QString& name, const QString& code)
    {
        auto unit = std::make_unique<Unit>();
        unit->name = name;
        unit->code = code;
        // The counter gives each unit a folder of its own while the file name stays 2016.qkd, so
        // the full path is what tells two year files apart.
        const QString path = folder + QStringLiteral("/单位%1/2016.qkd").arg(++m_units);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::copy(yearPath, path));
        EXPECT_TRUE(OpenDatabase(unit->db.get(), path));
        // Name and code are passed as parameters, so any character in them reaches the table
        // unchanged.
        unit->db->Execute(QStringLiteral("Update SYSTAB Set NA=?,AN=?"), dbFailOnError, {name, code});
        return unit;
    }
    BackupSession SessionOf(const Unit& unit)
    {
        BackupSession s = Session();
        s.yearDb = unit.db.get();
        // Only the unit's name is put into the session. The code is stored in the SYSTAB row
        // alone, so the code in a backup's name has to be read from the year file.
        s.identity.unitName = unit.name;
        return s;
    }
    // Whose year file the backup holds.
    QString FileIn(const QString& path)
    {
        CLxMDBBak check(&db, Identity());
        // The path returned is the one recorded inside the backup, not the path it was opened by.
        // That is how a test tells which of two units a file belongs to when their names are the
        // same.
        return check.LoadFromFile(path, CLxMDBBak::Describe) ? check.m_filePath : QString();
    }
    // Both units backed up before an operation, in one second; the paths
    // the backups named.
    void BackUpInOneSecond(const Unit& first, const Unit& second, QString& firstPath, QString& secondPath)
    {
        // Files of the round before carry the same second and could bring up an unexpected
        // question, so each round begins with no folder.
        QDir(backupFolder).removeRecursively();
        ASSERT_TRUE(RunAutoBackup(SessionOf(first), false, &firstPath));
        // The answer is not checked here because a test may reply No to the question; secondPath
        // then shows how the run ended.
        RunAutoBackup(SessionOf(second), false, &secondPath);
    }

private:
    int m_units = 0;
};

TEST_F(AlikeUnitsBackup, EachUnitKeepsABackupOfItsOwn)
{
    // The first two cases have equal names and different codes. In the third the names differ, but
    // 教育/财务 turns into 教育_财务 in a file name, so there too the code alone keeps the files apart.
    const struct {
        const char* first;
        const char* firstCode;
        const char* second;
        const char* secondCode;
    } cases[] = {
        {"××单位", "101", "××单位", "102"},
        {"中心小学", "0301", "中心小学", "0302"},
        {"教育/财务", "05", "教育_财务", "06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto first = MakeUnit(QString::fromUtf8(c.first), QString::fromLatin1(c.firstCode));
        const auto second = MakeUnit(QString::fromUtf8(c.second), QString::fromLatin1(c.secondCode));
        QString firstPath;
        QString secondPath;
        lxtest::UiScript ui;
        BackUpInOneSecond(*first, *second, firstPath, secondPath);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(BackupFiles().size(), 2) << BackupFiles().join(QLatin1Char(' ')).toStdString();
        // The number of files alone would not show whose data they hold, so each is traced back to
        // the year file it was made from.
        EXPECT_EQ(FileIn(firstPath), first->db->GetName());
        EXPECT_EQ(FileIn(secondPath), second->db->GetName());
        // The expected start runs through the same name cleaning as the backup, since the raw name
        // of a unit may contain a slash.
        EXPECT_TRUE(QFileInfo(secondPath).fileName().startsWith(UnitNameInFileName(second->name) + QLatin1Char('(') +
                                                               second->code + QLatin1Char(')')))
            << secondPath.toStdString();
    }
}

TEST_F(AlikeUnitsBackup, ABackupOfTheSameNameAndCodeIsReplacedOnlyOnYes)
{
    // Name, empty code and second are all equal, so both units arrive at exactly the same path.
    const auto first = MakeUnit(QStringLiteral("××单位"), QString());
    const auto second = MakeUnit(QStringLiteral("××单位"), QString());
    for (const int answer : {fw::IDNO, fw::IDYES}) {
        SCOPED_TRACE(answer == fw::IDYES ? "是" : "否");
        QString firstPath;
        QString secondPath;
        lxtest::UiScript ui;
        ui.ExpectMessage(answer);
        BackUpInOneSecond(*first, *second, firstPath, secondPath);
        ASSERT_FALSE(ui.Messages().isEmpty());
        // The end of the message is compared, so text that comes before the question does not
        // matter.
        EXPECT_TRUE(ui.Messages().last().endsWith(QStringLiteral("“%1”已存在，覆盖它吗？").arg(firstPath)))
            << ui.Messages().last().toStdString();
        EXPECT_EQ(BackupFiles().size(), 1);
        // One file remains in both rounds, and its contents tell the answers apart: No keeps the
        // first unit's data, Yes puts the second's in its place.
        EXPECT_EQ(FileIn(firstPath), (answer == fw::IDYES ? second : first)->db->GetName());
        // After No the path stays empty, so a caller does not take the other unit's file for its
        // own backup.
        EXPECT_EQ(secondPath, answer == fw::IDYES ? firstPath : QString());
    }
}

// A unit of the same name and code backed up in another second, also
// across the turn of a day and a year, gets a file of its own unasked,
// named by the moment its backup was made, and keeps that moment's day.
TEST_F(AlikeUnitsBackup, ABackupOfTheSameNameAndCodeInAnotherSecondIsAFileOfItsOwn)
{
    // The second pair is one second apart but crosses a year: the stamps are 20161231235959 and
    // 20170101000000. Both names still end in 2016, the year of the data.
    const struct {
        QDateTime first;
        QDateTime second;
    } cases[] = {
        {QDateTime(QDate(2016, 12, 10), QTime(9, 30, 5)), QDateTime(QDate(2016, 12, 10), QTime(9, 30, 6))},
        {QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2017, 1, 1), QTime(0, 0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second.toString(Qt::ISODate).toStdString());
        const auto first = MakeUnit(QStringLiteral("××单位"), QStringLiteral("101"));
        const auto second = MakeUnit(QStringLiteral("××单位"), QStringLiteral("101"));
        QDir(backupFolder).removeRecursively();
        lxtest::UiScript ui;
        QString firstPath;
        QString secondPath;
        // The clock is moved before each run, so the time in the name and the day noted must both
        // come from the moment of that run.
        clock.Set(c.first);
        ASSERT_TRUE(RunAutoBackup(SessionOf(*first), false, &firstPath));
        clock.Set(c.second);
        ASSERT_TRUE(RunAutoBackup(SessionOf(*second), false, &secondPath));
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(BackupFiles().size(), 2);
        for (const auto& [unit, path, at] : {std::tuple(first.get(), firstPath, c.first),
                                             std::tuple(second.get(), secondPath, c.second)}) {
            EXPECT_EQ(FileIn(path), unit->db->GetName());
            EXPECT_TRUE(QFileInfo(path).fileName().contains(at.toString(QStringLiteral("yyyyMMddHHmmss")) +
                                                           QStringLiteral("_2016_qkd.bak")))
                << path.toStdString();
            // Each unit's own file notes its own day; in the second case these are 31 December
            // 2016 and 1 January 2017.
            EXPECT_EQ(ParamRec(unit->db.get()).GetValue(0, 1), DateToYmd(at.date()));
        }
    }
}

TEST_F(BackupRestoreTest, TheLoginHookBacksUpTheApplicationsSession)
{
    COperEnv& env = app.GetOperEnv();
    // The run below takes no session from the test, so whatever it needs has to be put into the
    // application's own environment first.
    env.SetFilePath(yearPath);
    env.SetUnitName(QStringLiteral("应用单位"));
    env.SetYear(2016);
    env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
    // The session's own database object holds the year file too.
    ASSERT_TRUE(OpenDatabase(env.GetDatabase(), yearPath));
    // The folder is written under the application's own key. The one stored by SetUp belongs to
    // the key of the fixture's session, which this run does not use.
    CRegistryKey().WriteString(RegistryRoot::CurrentUser, app.EngineKeyPath(), QStringLiteral("BakPath"), backupFolder);
    SetLastBackup(7);
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    EXPECT_TRUE(RunAutoBackup(true));
    const QStringList files = BackupFiles();
    ASSERT_EQ(files.size(), 1);
    // The year file still says 测试单位, so this start shows that the unit's name comes from the
    // session.
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("应用单位")));
    CLxMDBBak check(env.GetDatabase(), AppBackupSession(app).identity);
    ASSERT_TRUE(check.LoadFromFile(backupFolder + QLatin1Char('/') + files.first(), CLxMDBBak::Describe));
    // The operator is stored as one text, the name followed by the number in brackets.
    EXPECT_EQ(check.m_operatorText, QStringLiteral("张三(102)"));
    // This object belongs to the application, and TearDown closes just the fixture's own, so it is
    // closed here while the year file is still in place.
    env.GetDatabase()->Close();
}

TEST_F(BackupRestoreTest, AFailedBackupSaysSoAndKeepsTheLastDay)
{
    SetLastBackup(9);
    // A column of this kind cannot be stored in a backup, which makes the run fail at a known
    // table.
    TableDeclaration(QStringLiteral("Pic"), {TypedColumn("P", ColumnType::LongBinary)}).Create(&db);
    lxtest::UiScript ui;
    // Two messages come in order: first the cause with the table's name, then the outcome of the
    // run.
    ui.ExpectMessage(QStringLiteral("Pic表中有无效的栏，备份失败！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("按例执行备份失败！"), fw::IDOK);
    EXPECT_FALSE(RunAutoBackup(Session(), true));
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);
    // The day stays 9 days back, so at the weekly interval the backup is still due and the next
    // login tries again.
    EXPECT_EQ(LastBackupDate(), DateToYmd(Today().addDays(-9)));
}

TEST_F(BackupRestoreTest, RestorableFilesAreFoundInSubfolders)
{
    const QString root = folder + QStringLiteral("/media");
    // Three of the six names fit. The extension may follow a dot or an underscore, and capitals do
    // not matter. x.bak has no data extension, 2016.qkd is not a backup, and 2016.txt.bak belongs
    // to another kind of file.
    for (const char* name : {"a/2016.qkd.bak", "a/b/单位20161210_2016_qkd.BAK", "x.bak", "2016.qkd", "c/2016.txt.bak",
                             "c/2016_QKD.bak"}) {
        const QString path = root + QLatin1Char('/') + QString::fromUtf8(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // The files stay empty, so the search has to go by name alone; whether a file can be used
        // is settled when it is opened.
        f.open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(FindBackupFiles(root, QStringLiteral("qkd")),
              (QStringList{root + QStringLiteral("/a/2016.qkd.bak"), root + QStringLiteral("/a/b/单位20161210_2016_qkd.BAK"),
                           root + QStringLiteral("/c/2016_QKD.bak")}));
    // A folder that does not exist gives an empty list, the same as one without backups.
    EXPECT_TRUE(FindBackupFiles(root + QStringLiteral("/none"), QStringLiteral("qkd")).isEmpty());
}

} // namespace
