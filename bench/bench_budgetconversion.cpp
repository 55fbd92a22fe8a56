// Converting a year file of the older budget layout with 200,000 indicator
// rows and 300,000 journal rows (a fresh copy each run, the whole
// conversion in one transaction), against a hand-written SQLite script of
// the same bulk copies (journal into PM, indicator rows and headers through
// their staging tables, the renumbering and unit recoding) on a raw file
// holding the same rows.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BudgetBenchApp.h"
#include "bench/RawTableSql.h"

#include "budget/BudgetLegacyConversion.h"
#include "budget/BudgetTables.h"
#include "budget/CZbDataType.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "ledger/LedgerSchema.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <sqlcipher/sqlite3.h>

namespace {

constexpr int kIndicatorRows = 200000;
constexpr int kJournalRows = 300000;
// Both the headers and the indicator rows are made from this number, so each document gets 200,000
// / 2,000 = 100 indicator rows.
constexpr int kDocuments = 2000;

using bench::BudgetApp;
using bench::YesResponder;

// The rows of the older layout beside the bulk below, the same on both sides.
const char* const kLegacyRows[] = {
    "INSERT INTO YsXm VALUES('501','501')",
    "INSERT INTO YsDep VALUES('01','预算科','财预')",
};

// The rows, by recursive selects that both sides run the same way.
QString FillStatement(const char* table)
{
    const QString docs = QString::number(kDocuments);
    if (QLatin1String(table) == QLatin1String("YsZbDir")) {
        // The counter starts at 1 and stops at kDocuments, giving one header per document, with
        // its month and number both computed from i.
        return QStringLiteral("INSERT INTO YsZbDir WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<") +
               docs +
               QStringLiteral(") SELECT '20160310',printf('%02d',i%12+1),printf('%05d',i),'财预〖2016〗'||i||'号','下达',"
                              "'关于','正文','','','102','103','10','501','01','' FROM n");
    }
    if (QLatin1String(table) == QLatin1String("YsZb")) {
        const QString doc = QStringLiteral("(i%") + docs + QStringLiteral("+1)");
        return QStringLiteral("INSERT INTO YsZb WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<") +
               QString::number(kIndicatorRows - 1) + QStringLiteral(") SELECT '20160310',printf('%02d',") + doc +
               QStringLiteral("%12+1),printf('%05d',") + doc + QStringLiteral("),'财预〖2016〗'||") + doc +
               QStringLiteral("||'号','下达','4','10',printf('2%02d',i%50),'01',printf('0%02d',i%90),'0',i/") + docs +
               QStringLiteral(",i*1.5,'501' FROM n");
    }
    // Any other name ends here and gets the journal rows. The counter starts at 0, so the limit is
    // one less than the number of rows.
    return QStringLiteral("INSERT INTO YsSheet WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<") +
           QString::number(kJournalRows - 1) +
           QStringLiteral(") SELECT '20160315',printf('%04d',i%9999),i%20,'拨款','501',printf('2%02d',i%50),'01','',"
                          "printf('0%02d',i%90),1,i*0.5,'4',printf('%02d',i%12+1),'0' FROM n");
}

// The base files are filled once in main and stay unconverted; the work files are the copies that
// the runs use up.
QString g_layerBase, g_layerWork, g_rawBase, g_rawWork;
BudgetApp* g_app = nullptr;
// The process's peak resident size during the program's conversions, in KiB.
long g_convertPeakKiB = -1;

// sqlite3_exec runs every statement in the text in turn and stops at the first error, so a whole
// script can be passed at once.
void RawExec(sqlite3* db, const char* sql)
{
    bench::CheckSqlite(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// The bulk copies of the conversion, written for SQLite by hand; the
// tables they fill are made as the year file declares them.
std::string RawScript()
{
    using namespace BudgetTables;
    // A table whose name is used again is first copied to a staging table and dropped, and only
    // then declared in its new form. Document numbers become the month and the last three digits:
    // month 07 and 00006 give 07006, in the file table as in the later updates, so they still
    // match. The unit codes must be recoded from the top: 91 goes to 92 before 90 goes to 91, or a
    // 90 code would be moved twice and end as 92. A code 9007 becomes 9107.
    return "BEGIN;"
           "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
           "SELECT T,Cer,RN,Mry,Xm,'3'||KNO,'8'||Dep,'7'||bkcl,'','9'||DNO,F,My,0,Mk,TT,'','0','0',JC FROM YsSheet;"
           "DROP TABLE YsSheet;" +
           bench::RawTableSql(YsZbDirTable(kWordWidth, QStringLiteral("YsZbDir1"))) +
           "INSERT INTO YsZbDir1 SELECT T,TT,DH,'',WNO,0,Mry,TP,TXT0,TXT1,TXT2,OPNO0,OPNO0,OPNO1,'',Zb,'0','3','8'||Dep "
           "FROM YsZbDir;"
           "DROP TABLE YsZbDir;" +
           bench::RawTableSql(YsZbDirRecords().Declaration()) + bench::RawTableSql(YsZbFileTable(0)) +
           "INSERT INTO YsZbDir SELECT T,TT,DH,DM,WNZ,WNO,Mry,TP,OPNO0,OPNO1,OPNO2,OPNO3,LB,OP,KNO0,KNO1 FROM YsZbDir1;"
           "INSERT INTO YsZbFile0 SELECT TT||substr(DH,3,3),TXT0,TXT1,TXT2,'','','','' FROM YsZbDir1 WHERE TXT0<>'';"
           "DROP TABLE YsZbDir1;" +
           bench::RawTableSql(YsZbTable(kWordWidth, QStringLiteral("YsZb1"))) +
           "INSERT INTO YsZb1 SELECT T,TT,DH,'','',WNO,0,Mry,Mk,zb,'0','3'||KNO,'8'||Dep,'6'||Zb,'','9'||DNO,JC,RN,My "
           "FROM YsZb;"
           "DROP TABLE YsZb;" +
           bench::RawTableSql(YsZbRecords().Declaration()) +
           "INSERT INTO YsZb SELECT * FROM YsZb1;"
           "DROP TABLE YsZb1;"
           "UPDATE YsZbDir SET DH=TT||substr(DH,3,3); UPDATE YsZb SET DH=TT||substr(DH,3,3);"
           "UPDATE YsZb SET KNO4='92'||substr(KNO4,3,3) WHERE KNO4 LIKE '91%';"
           "UPDATE YsZb SET KNO4='91'||substr(KNO4,3,3) WHERE KNO4 LIKE '90%';"
           "UPDATE PM SET KNO4='92'||substr(KNO4,3,3) WHERE KNO4 LIKE '91%';"
           "UPDATE PM SET KNO4='91'||substr(KNO4,3,3) WHERE KNO4 LIKE '90%';"
           "UPDATE YsZbDir SET LB=substr(LB,1,1)||substr(LB,1,1) WHERE substr(KNO0,1,1)>='3' AND substr(LB,1,1)>='1';"
           "UPDATE YsZb SET LB=substr(LB,1,1)||substr(LB,1,1),KNO2='',KNO4='' "
           "WHERE substr(KNO0,1,1)>='3' AND substr(LB,1,1)>='1';"
           "COMMIT;";
}

void BM_ConvertLegacyFile(benchmark::State& state)
{
    // Installed in place of the current responder, so that questions during the conversion do not
    // wait for a user. It is local, so the previous one must be put back before the function
    // returns.
    YesResponder yes;
    fw::UiResponder* previous = fw::InstallResponder(&yes);
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite, so an old work file has to go first. The conversion
        // changes its file for good, so each run needs a fresh copy.
        QFile::remove(g_layerWork);
        QFile::copy(g_layerBase, g_layerWork);
        CDaoDatabase db;
        OpenDatabase(&db, g_layerWork);
        g_app->SetYearDatabase(&db);
        const bench::MemoryWindow window; // the peak from here on
        state.ResumeTiming();
        ConvertLegacyBudgetData(&db, g_app->budget->GetItemLedger().TableMaker(), [](const UserMessage&) { return true; });
        state.PauseTiming();
        // This is the whole process's peak, not the growth since the window was opened.
        g_convertPeakKiB = std::max(g_convertPeakKiB, PeakMemoryKiB());
        // The old layout's YsXm table is the sign: if it is still there, the conversion did not go
        // through and its time means nothing.
        if (TableExists(&db, QStringLiteral("YsXm"))) {
            state.SkipWithError("the file was not converted");
        }
        // The application holds a pointer to the local db, so it must be detached before db is
        // closed and goes out of scope.
        g_app->SetYearDatabase(nullptr);
        db.Close();
        state.ResumeTiming();
    }
    fw::InstallResponder(previous);
}
// One run on one copy, measured in wall-clock time, so that waiting for the disk counts as well as
// processor time.
BENCHMARK(BM_ConvertLegacyFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RawScript(benchmark::State& state)
{
    // The script is put together once, before the loop; copying, opening and closing the file are
    // kept out of the time, as on the program's side.
    const std::string script = RawScript();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(g_rawWork);
        QFile::copy(g_rawBase, g_rawWork);
        sqlite3* raw = bench::OpenRawSqlite(g_rawWork, bench::kRawPageKey, bench::kRawLayerPragmas);
        state.ResumeTiming();
        RawExec(raw, script.c_str());
        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawScript)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when QApplication is constructed, so this must be set before;
    // the benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    // Points the registry store at a file in the temporary folder before the application object is
    // made, so that settings are kept there.
    RegistryStore::SetFilePath(dir.path() + QStringLiteral("/registry.reg"));
    BudgetApp app;
    g_app = &app;
    app.GetOperEnv().SetDataRoot(dir.path() + QLatin1Char('/'));
    app.SetIdentity();
    app.CreateDataTypes();
    const QString folder = dir.path() + QStringLiteral("/set/");
    QDir().mkpath(folder);
    const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2016"), QStringLiteral("zbd"), {});
    if (made.status != NewYearFileResult::Created) {
        return 1;
    }
    g_layerBase = made.path;
    g_layerWork = dir.path() + QStringLiteral("/work.zbd");
    {
        CDaoDatabase db;
        if (!OpenDatabase(&db, g_layerBase)) {
            return 1;
        }
        RunInTransaction(&db, [&] {
            // CreateYearFile made these tables in the current layout. They are dropped first
            // because the older layout uses some of the same names, such as YsZb and YsZbDir, with
            // other columns.
            for (const char* t : {"YsZb", "YsZbDir", "YsZbFile0", "YsZbFile1", "YsZbFile2", "YsZbFile3", "BmYs"}) {
                db.Execute(QStringLiteral("Drop Table ") + QString::fromLatin1(t), dbFailOnError);
            }
            for (const TableDeclaration& table : LegacyBudgetTables()) {
                table.Create(&db);
            }
            for (const char* sql : kLegacyRows) {
                db.Execute(QString::fromUtf8(sql), dbFailOnError);
            }
        });
    }
    {
        // The rows go in by the storage engine's own statements on both
        // sides, so that both files hold the same rows.
        const QByteArray password = StandardPasswordText().toUtf8();
        // The block above has ended and its database object is gone before the same file is opened
        // here directly.
        sqlite3* layerFile = bench::OpenRawSqlite(g_layerBase, password.constData());
        for (const char* t : {"YsZbDir", "YsZb", "YsSheet"}) {
            RawExec(layerFile, FillStatement(t).toUtf8().constData());
        }
        sqlite3_close(layerFile);
    }
    g_rawBase = dir.path() + QStringLiteral("/raw.db");
    g_rawWork = dir.path() + QStringLiteral("/rawwork.db");
    {
        sqlite3* raw = bench::OpenRawSqlite(g_rawBase, bench::kRawPageKey, bench::kRawLayerPragmas);
        // The raw file starts empty, so the journal has to be declared here beside the older
        // tables, while the program's file came from CreateYearFile.
        RawExec(raw, bench::RawTableSql(LedgerTable::ItemJournal()).c_str());
        for (const TableDeclaration& table : LegacyBudgetTables()) {
            RawExec(raw, bench::RawTableSql(table).c_str());
        }
        for (const char* sql : kLegacyRows) {
            RawExec(raw, sql);
        }
        // The same tables and statements as for the program's file. The selects use no random
        // values, so both files get the same rows.
        for (const char* t : {"YsZbDir", "YsZb", "YsSheet"}) {
            RawExec(raw, FillStatement(t).toUtf8().constData());
        }
        sqlite3_close(raw);
    }
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("convert an older budget file (200,000 indicator and 300,000 journal rows)",
                       "BM_ConvertLegacyFile", "a hand-written SQLite script of the bulk copies", "BM_RawScript");
        bench::Value("  peak memory during the conversion", double(g_convertPeakKiB) / 1024.0, "MiB",
                     "goal: under 200 MiB");
    });
}
