#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/TableColumns.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/DataFileCompaction.h"
#include "shell/DataFileRebuild.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/AdminFixture.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <functional>

namespace {

using admintest::AdminTest;

// Every row of the tables a year file is made with, in a fixed order.
QStringList Dump(CDaoDatabase* db)
{
    QStringList rows;
    // The parameter rows, those without a value (NULL) marked as such.
    const Condition valueIsNull = Condition::Fixed(QStringLiteral("CSVAL Is Null"));
    const SortOrder order = SortOrder::ByColumns({QStringLiteral("CS"), QStringLiteral("CSN"), QStringLiteral("CSNA"),
                                                  QStringLiteral("CSVAL")});
    for (const ParamRec& row : lxtest::ParamRows(db, !valueIsNull, order)) {
        rows.append(QStringLiteral("%1|%2|%3|%4").arg(row.Cs).arg(row.CsN).arg(row.CsNa, row.CsVal));
    }
    for (const ParamRec& row : lxtest::ParamRows(db, valueIsNull, order)) {
        rows.append(QStringLiteral("%1|%2|%3|<null>").arg(row.Cs).arg(row.CsN).arg(row.CsNa));
    }
    const QStringList queries = {
        QStringLiteral("Select RTrim(OPNO)&'|'&RTrim(NA)&'|'&RTrim(PSD) From OPR Order By OPNO"),
        QStringLiteral("Select RTrim(OPNO)&'|'&RTrim(PWR) From PWR Order By OPNO,PWR"),
        QStringLiteral("Select RTrim(NA)&'|'&CStr(PY)&'|'&CStr(MM) From SYSTAB"),
        QStringLiteral("Select CStr(nSoft)&'|'&RTrim(SVAR)&'|'&RTrim(SEXP) From LXVAR Order By nSoft,SVAR"),
    };
    for (const QString& sql : queries) {
        LX_Dbset set(0, 0, 1, db);
        set.m_textNames[0] = QStringLiteral("Expr1000");
        set.Open(dbOpenDynaset, sql);
        while (!set.IsEOF()) {
            rows.append(set.m_texts[0]);
            set.MoveNext();
        }
    }
    return rows;
}

void AddParameterRows(CDaoDatabase* db, int first, int count)
{
    QList<ParamRec> rows;
    for (int i = 0; i < count; ++i) {
        ParamRec row;
        row.Set(5000, first + i, QStringLiteral("参数%1").arg(first + i), QStringLiteral("值").repeated(60));
        rows.append(row);
    }
    ParamRec(db).InsertArray(rows, db);
}

// The size of an open file once its write-ahead log is emptied into it:
// what the file holds, as the compaction measures it.
qint64 CommittedSize(CDaoDatabase* db)
{
    EXPECT_TRUE(CheckpointDatabase(db));
    return QFileInfo(db->GetName()).size();
}

QString SavedLine(qint64 saved)
{
    return QStringLiteral("\t压缩了：%1个字节").arg(saved);
}

using Compaction = AdminTest;

TEST_F(Compaction, DeletedRowsAreGivenBackAndASecondRunSavesNothing)
{
    AddParameterRows(&year, 1, 1500);
    ParamRec().DeleteAbove(5000, 100, &year);
    // A row without a value, as an old file may hold: the record has no NULL,
    // so the row goes in by the declaration's own insert with the value bound as NULL.
    year.Execute(ParamRec::Table()->InsertSql(), dbFailOnError, {7, 1, QStringLiteral("空值"), QVariant()});
    const QStringList before = Dump(&year);
    const qint64 sizeBefore = CommittedSize(&year);
    // The version stamp and the record of the configuration that made the file.
    ASSERT_EQ(lxtest::ParamCount(&year, lxtest::ParamsOf(9133)), 2);

    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    CompactYearFile();
    ASSERT_TRUE(year.IsOpen());
    const qint64 sizeAfter = QFileInfo(path).size();
    EXPECT_LT(sizeAfter, sizeBefore);
    EXPECT_EQ(ui.Messages().last(),
              QStringLiteral("[Quorel预算外资金管理财务软件] ") + CompactionReport(false, path, sizeBefore, sizeAfter));
    EXPECT_TRUE(ui.Messages().last().endsWith(SavedLine(sizeBefore - sizeAfter)));
    // The same rows, the creation's own rows not added again, a NULL still NULL.
    EXPECT_EQ(Dump(&year), before);
    EXPECT_EQ(lxtest::ParamCount(&year, lxtest::ParamsOf(9133)), 2);
    EXPECT_TRUE(before.contains(QStringLiteral("7|1|空值|<null>")));
    EXPECT_FALSE(QFileInfo::exists(RebuildFilePath(path)));
    EXPECT_EQ(Log(), (QList<QPair<int, QString>>{{8, QStringLiteral("整理数据文件")}}));

    // Already compact: nothing is replaced and nothing saved.
    ui.ExpectMessage(fw::IDOK);
    CompactYearFile();
    EXPECT_TRUE(ui.Messages().last().endsWith(SavedLine(0)));
    EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("\t整理前：%1个字节\n\t整理后：%1个字节").arg(sizeAfter)));
    EXPECT_EQ(QFileInfo(path).size(), sizeAfter);
    EXPECT_EQ(Dump(&year), before);
}

TEST_F(Compaction, ANewYearFileIsAlreadyCompact)
{
    const QStringList before = Dump(&year);
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    CompactYearFile();
    EXPECT_TRUE(ui.Messages().last().endsWith(QStringLiteral("压缩了：0个字节")));
    EXPECT_EQ(Dump(&year), before);
}

TEST_F(Compaction, ACopyThatFailsHalfwayLeavesTheYearFileWithEveryRow)
{
    CDaoDatabase fresh;
    const QString freshPath = folder + QStringLiteral("/2099.qkd");
    MakeYearFile(fresh, freshPath, 2099);
    fresh.Close();
    const qint64 emptySize = QFileInfo(freshPath).size();

    AddParameterRows(&year, 1, 3000);
    ParamRec().DeleteAbove(5000, 2900, &year);
    const QStringList before = Dump(&year);
    ASSERT_GT(CommittedSize(&year), emptySize + 512 * 1024);
    const QByteArray bytesBefore = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_GT(QFileInfo(path).size(), emptySize + 512 * 1024);

    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    {
        // The rebuild file may not grow past its empty tables: the copy
        // fails halfway, as on a full disk.
        lxtest::FileSizeLimit limit(rlim_t(emptySize + 128 * 1024));
        CompactYearFile();
    }
    EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("拷贝表 “")));
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(RebuildFilePath(path)));
    ASSERT_TRUE(year.IsOpen());
    EXPECT_EQ(Dump(&year), before);
    year.Close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytesBefore);
    ASSERT_TRUE(OpenDatabase(&year, path));
    EXPECT_EQ(Dump(&year), before);
}

// What a compaction killed at some moment leaves beside the year file: the
// next compaction removes it and runs, and the year file keeps every row.
TEST_F(Compaction, ALeftoverOfACutOffRebuildIsRemovedAndTheNextRunCompacts)
{
    AddParameterRows(&year, 1, 300);
    ParamRec().DeleteAll(5000, &year);
    const QStringList before = Dump(&year);
    const QString rebuild = RebuildFilePath(path);
    const QString journal = rebuild + QStringLiteral("-journal");
    struct Case {
        const char* moment;
        std::function<void()> leave;
    };
    const QList<Case> cases = {
        {"just made, still empty", [&] { lxtest::WriteFile(rebuild, QByteArray()); }},
        {"its first bytes written", [&] { lxtest::WriteFile(rebuild, "SQLite format 3"); }},
        {"its tables made, rows half copied, with its journal",
         [&] {
             CDaoDatabase copy;
             ASSERT_TRUE(CreateDatabase(&copy, rebuild));
             app.CreateSystemTables(&copy);
             copy.Close();
             lxtest::WriteFile(journal, QByteArray(512, 'j'));
         }},
        {"finished, not yet in place",
         [&] {
             CDaoDatabase copy;
             ASSERT_TRUE(CreateDatabase(&copy, rebuild));
             app.CreateSystemTables(&copy);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        c.leave();
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        CompactYearFile();
        ASSERT_TRUE(year.IsOpen());
        EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("压缩了：")));
        EXPECT_FALSE(QFileInfo::exists(rebuild));
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(Dump(&year), before);
    }
}

// A rebuild file that a running compaction holds open is its, not a
// leftover: it is named and left alone, and the year file stays as it was.
TEST_F(Compaction, TheRebuildFileOfARunningCompactionIsLeftAlone)
{
    const QString rebuild = RebuildFilePath(path);
    CDaoDatabase running;
    ASSERT_TRUE(CreateDatabase(&running, rebuild));
    const QStringList before = Dump(&year);
    const QByteArray digest = lxtest::FileDigest(path);

    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("“") + rebuild + QStringLiteral("” 已存在！"), fw::IDOK);
    CompactYearFile();
    ASSERT_TRUE(year.IsOpen());
    EXPECT_TRUE(running.IsOpen());
    EXPECT_TRUE(QFileInfo::exists(rebuild));
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(Dump(&year), before);
    year.Close();
    EXPECT_EQ(lxtest::FileDigest(path), digest);
    ASSERT_TRUE(OpenDatabase(&year, path));

    running.Close();
    ui.ExpectMessage(fw::IDOK);
    CompactYearFile();
    EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("压缩了：")));
    EXPECT_FALSE(QFileInfo::exists(rebuild));
}

TEST_F(Compaction, RefusedWithoutChangeWhenTheCopyCannotHoldTheFile)
{
    struct Case {
        const char* name;
        std::function<void(CDaoDatabase*)> prepare;
        QString message;
    };
    const QList<Case> cases = {
        {"a table the creation does not make",
         [](CDaoDatabase* db) {
             TableDeclaration(QStringLiteral("Extra"), {LongColumn("n")}).Create(db);
             db->Execute(QStringLiteral("Insert Into Extra(n) Values(5)"));
         },
         QStringLiteral("拷贝表 “Extra” 失败！")},
        {"a value wider than the new column",
         [](CDaoDatabase* db) {
             db->Execute(QStringLiteral("Alter Table OPR Alter Column NA CHAR(100)"));
             db->Execute(QStringLiteral("Update OPR Set NA='%1' Where OPNO='101'").arg(QString(40, QLatin1Char('h'))));
         },
         QStringLiteral("拷贝表 “OPR” 失败！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(&year);
        const QStringList before = Dump(&year);
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        CompactYearFile();
        ASSERT_TRUE(year.IsOpen());
        EXPECT_EQ(Dump(&year), before);
        EXPECT_FALSE(QFileInfo::exists(RebuildFilePath(path)));
        if (TableExists(&year, QStringLiteral("Extra"))) {
            year.Execute(QStringLiteral("Drop Table Extra"));
        }
    }
}

TEST_F(Compaction, AFileSomeoneElseHasOpenIsNotTouched)
{
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据库文件“") + path + QStringLiteral("”正在使用，不能整理！"), fw::IDOK);
    CompactYearFile();
    EXPECT_TRUE(year.IsOpen());
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(SelectLong(&other, QStringLiteral("Select Count(*) From OPR")), 2);
}

// The year file removed, or another file put at its name, while the session
// holds it: nothing is rebuilt, the session keeps what it has open and is
// told to log in again; the program goes on.
TEST_F(Compaction, AFileNoLongerAtItsPathIsNotRebuiltAndTheProgramGoesOn)
{
    const QString other = path + QStringLiteral(".other");
    ASSERT_TRUE(QFile::copy(path, other));
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "replaced");
        if (removed) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        }
        const QByteArray there = removed ? QByteArray() : lxtest::FileDigest(path);
        lxtest::UiScript ui;
        ui.ExpectMessage(NotTheLoggedFileText(path), fw::IDOK);
        try {
            CompactYearFile();
        } catch (const admintest::ProcessEnded&) {
            ADD_FAILURE() << "the program ended";
        }
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(year.IsOpen());
        EXPECT_EQ(SelectLong(&year, QStringLiteral("Select Count(*) From OPR")), 2);
        EXPECT_EQ(QFileInfo::exists(path), !removed);
        if (!removed) {
            EXPECT_EQ(lxtest::FileDigest(path), there);
        }
        EXPECT_TRUE(Log().isEmpty());
    }
}

// Another file put at the name between the closing of the database and the
// rebuild's own open of the file is not rebuilt either: the rebuild ends
// there and leaves the database closed, for a new login.
TEST_F(Compaction, ARebuildTakesOnlyTheFileTheDatabaseHadOpen)
{
    // Another unit's file, made on its own, with room a rebuild would give back.
    const QString other = folder + QStringLiteral("/other.qkd");
    {
        CDaoDatabase made;
        MakeYearFile(made, other, 2016);
        AddParameterRows(&made, 1, 1500);
        ParamRec().DeleteAbove(5000, 100, &made);
    }
    const auto schema = [this](CDaoDatabase* copy) { app.CreateSystemTables(copy); };
    CDaoDatabase* db = &year;
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    const QByteArray there = lxtest::FileDigest(path);
    const DataFileRebuild r = RebuildDataFile(db, schema);
    EXPECT_TRUE(r.otherFile);
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.replaced);
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(lxtest::FileDigest(path), there);
    EXPECT_FALSE(QFileInfo::exists(RebuildFilePath(path)));
}

// Once a compaction found another file at the name and let the session's
// database go, every command on the year file refuses with the words to
// log in again; none opens its window or runs on the database let go.
TEST_F(Compaction, EveryCommandOnTheYearFileRefusesOnceItsDatabaseWasLetGo)
{
    SetOperator(QStringLiteral("101"), {});
    const QString other = folder + QStringLiteral("/other.qkd");
    {
        CDaoDatabase made;
        MakeYearFile(made, other, 2016);
    }
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    const QByteArray there = lxtest::FileDigest(path);
    ASSERT_TRUE(RebuildDataFile(&year, [this](CDaoDatabase* copy) { app.CreateSystemTables(copy); }).otherFile);
    ASSERT_FALSE(year.IsOpen());
    for (const int command : {ID_RESTORE, ID_BACKUP, ID_NEW_YEAR_FILE, ID_COMPACT_DATA_FILE, ID_OPERATORS,
                              ID_BUSINESS_MONTH, ID_YEAR_FILE_INFO, ID_SQL_MAINTENANCE, ID_SET_PASSWORD}) {
        SCOPED_TRACE(command);
        lxtest::UiScript ui;
        ui.ExpectMessage(NotTheLoggedFileText(path), fw::IDOK);
        EXPECT_TRUE(app.ExecuteCommand(command));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui.Transcript().size(), 1);
    }
    EXPECT_FALSE(year.IsOpen());
    EXPECT_EQ(lxtest::FileDigest(path), there);
}

TEST_F(Compaction, TheLogFileIsRebuiltWithTheLogTablesOnlyWhileTheLogIsOn)
{
    CDaoDatabase* logDb = &app.GetLogDatabase();
    const QString logPath = logDb->GetName();
    EXPECT_EQ(QFileInfo(logPath).fileName(), QStringLiteral("2016_qkd.slg"));
    for (int i = 0; i < 300; ++i) {
        WriteLog(12, QStringLiteral("记录").repeated(50) + QString::number(i));
    }
    logDb->Execute(QStringLiteral("Delete From LxLog Where nTaskID=12 And sNote<>'%1'")
                       .arg(QStringLiteral("记录").repeated(50) + QStringLiteral("7")));
    const QList<QPair<int, QString>> before = Log();

    lxtest::UiScript ui;
    app.SetLogOn(false);
    ui.ExpectMessage(QStringLiteral("日志开关未打开！"), fw::IDOK);
    CompactLogFile();
    EXPECT_EQ(ui.Transcript().last().icon, fw::MB_ICONERROR);
    EXPECT_EQ(Log(), before);

    app.SetLogOn(true);
    const qint64 sizeBefore = CommittedSize(logDb);
    ui.ExpectMessage(fw::IDOK);
    CompactLogFile();
    ASSERT_TRUE(logDb->IsOpen());
    EXPECT_LT(QFileInfo(logPath).size(), sizeBefore);
    EXPECT_TRUE(ui.Messages().last().contains(QStringLiteral("当前日志文件：“") + logPath + QStringLiteral("”\n")));
    QList<QPair<int, QString>> after = before;
    after.append({9, QStringLiteral("整理日志文件")});
    EXPECT_EQ(Log(), after);
}

} // namespace
