// Converting a year file of the older budget layout with 200,000 indicator
// rows and 300,000 journal rows (a fresh copy each run, the whole
// conversion in one transaction), against a hand-written SQLite script of
// the same bulk copies (journal into PM, indicator rows and headers through
// their staging tables, the renumbering and unit recoding) on a raw file
// holding the same rows.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BudgetBenchApp.h"

#include "budget/BudgetLegacyConversion.h"
#include "budget/CZbDataType.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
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
#include <sqlcipher/sqlite3.h>

namespace {

constexpr int kIndicatorRows = 200000;
constexpr int kJournalRows = 300000;
constexpr int kDocuments = 2000;

using bench::BudgetApp;
using bench::YesResponder;

// The older tables, in a form both the layer and plain SQLite take.
const char* const kLegacyTables[] = {
    "CREATE TABLE YsXm(KNO CHAR(3),KKO CHAR(25))",
    "CREATE TABLE YsSubt(KNO CHAR(16),Na CHAR(60),XM CHAR(3))",
    "CREATE TABLE YsZbCl(KNO CHAR(2),Na CHAR(40))",
    "CREATE TABLE YsBkCl(KNO CHAR(2),Na CHAR(40))",
    "CREATE TABLE YsDep(KNO CHAR(2),Na CHAR(40),WNO CHAR(14))",
    "CREATE TABLE YsDw(KNO CHAR(16),Na CHAR(60))",
    "CREATE TABLE YsDwMy(Xm CHAR(3),KNO CHAR(16),My DOUBLE)",
    "CREATE TABLE YsSheet(T CHAR(8),Cer CHAR(4),RN LONG,Mry CHAR(40),Xm CHAR(3),KNO CHAR(16),Dep CHAR(2),"
    "bkcl CHAR(2),DNO CHAR(16),F LONG,My DOUBLE,Mk CHAR(1),TT CHAR(2),JC CHAR(1))",
    "CREATE TABLE YsMoney(Fs CHAR(1),DH CHAR(5),T CHAR(8),TT CHAR(2),Mry CHAR(40),Xm CHAR(3),XmK CHAR(3),"
    "KNO CHAR(16),Dep CHAR(2),bkcl CHAR(2),DNO CHAR(16),My DOUBLE,MNO0 CHAR(4),MNO1 CHAR(4),OPNO CHAR(3),"
    "KTT CHAR(2),Cer CHAR(4),PR CHAR(1))",
    "CREATE TABLE YsMoneyBoard(DH CHAR(5))",
    "CREATE TABLE YsBank(KNO CHAR(4),DNO CHAR(16),Na CHAR(80),BkNo CHAR(30),BkHa CHAR(80),BkNa CHAR(80),"
    "BkAdr CHAR(80),Fs CHAR(1),KKO CHAR(25))",
    "CREATE TABLE LastZbData(DH CHAR(5))",
    "CREATE TABLE LastSheetData(DH CHAR(5))",
    "CREATE TABLE YsSubtTo(KNO CHAR(16))",
    "CREATE TABLE YsDwTo(KNO CHAR(16))",
    "CREATE TABLE YsZbDir(T CHAR(8),TT CHAR(2),DH CHAR(5),WNO CHAR(40),Mry CHAR(80),TP CHAR(60),"
    "TXT0 CHAR(200),TXT1 CHAR(200),TXT2 CHAR(200),OPNO0 CHAR(3),OPNO1 CHAR(3),Zb CHAR(2),Xm CHAR(3),"
    "Dep CHAR(2),Dwa CHAR(100))",
    "CREATE TABLE YsZb(T CHAR(8),TT CHAR(2),DH CHAR(5),WNO CHAR(40),Mry CHAR(80),Mk CHAR(1),zb CHAR(2),"
    "KNO CHAR(16),Dep CHAR(2),DNO CHAR(16),JC CHAR(1),RN LONG,My DOUBLE,Xm CHAR(3))",
    "INSERT INTO YsXm VALUES('501','501')",
    "INSERT INTO YsDep VALUES('01','预算科','财预')",
};

// The rows, by recursive selects that both sides run the same way.
QString FillStatement(const char* table)
{
    const QString docs = QString::number(kDocuments);
    if (QLatin1String(table) == QLatin1String("YsZbDir")) {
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
    return QStringLiteral("INSERT INTO YsSheet WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<") +
           QString::number(kJournalRows - 1) +
           QStringLiteral(") SELECT '20160315',printf('%04d',i%9999),i%20,'拨款','501',printf('2%02d',i%50),'01','',"
                          "printf('0%02d',i%90),1,i*0.5,'4',printf('%02d',i%12+1),'0' FROM n");
}

QString g_layerBase, g_layerWork, g_rawBase, g_rawWork;
BudgetApp* g_app = nullptr;
// The process's peak resident size during the program's conversions, in KiB.
long g_convertPeakKiB = -1;

void RawExec(sqlite3* db, const char* sql)
{
    bench::CheckSqlite(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// The bulk copies of the conversion, written for SQLite by hand.
const char* const kRawScript =
    "BEGIN;"
    "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
    "SELECT T,Cer,RN,Mry,Xm,'3'||KNO,'8'||Dep,'7'||bkcl,'','9'||DNO,F,My,0,Mk,TT,'','0','0',JC FROM YsSheet;"
    "DROP TABLE YsSheet;"
    "CREATE TABLE YsZbDir1(T,TT,DH,DM,WNZ,WNO,Mry,TP,TXT0,TXT1,TXT2,OPNO0,OPNO1,OPNO2,OPNO3,LB,OP,KNO0,KNO1);"
    "INSERT INTO YsZbDir1 SELECT T,TT,DH,'',WNO,0,Mry,TP,TXT0,TXT1,TXT2,OPNO0,OPNO0,OPNO1,'',Zb,'0','3','8'||Dep "
    "FROM YsZbDir;"
    "DROP TABLE YsZbDir;"
    "CREATE TABLE YsZbDir(T,TT,DH,DM,WNZ,WNO,Mry,TP,OPNO0,OPNO1,OPNO2,OPNO3,LB,OP,KNO0,KNO1);"
    "CREATE INDEX YsZbDirA ON YsZbDir(KNO0,KNO1); CREATE INDEX YsZbDirB ON YsZbDir(DH);"
    "CREATE TABLE YsZbFile0(DH,TXT0,TXT1,TXT2,TXT3,TXT4,NT0,NT1);"
    "INSERT INTO YsZbDir SELECT T,TT,DH,DM,WNZ,WNO,Mry,TP,OPNO0,OPNO1,OPNO2,OPNO3,LB,OP,KNO0,KNO1 FROM YsZbDir1;"
    "INSERT INTO YsZbFile0 SELECT TT||substr(DH,3,3),TXT0,TXT1,TXT2,'','','','' FROM YsZbDir1 WHERE TXT0<>'';"
    "DROP TABLE YsZbDir1;"
    "CREATE TABLE YsZb1(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY);"
    "INSERT INTO YsZb1 SELECT T,TT,DH,'','',WNO,0,Mry,Mk,zb,'0','3'||KNO,'8'||Dep,'6'||Zb,'','9'||DNO,JC,RN,My "
    "FROM YsZb;"
    "DROP TABLE YsZb;"
    "CREATE TABLE YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY);"
    "CREATE INDEX YsZbA ON YsZb(KNO0,KNO1); CREATE INDEX YsZbB ON YsZb(DH);"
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

void BM_ConvertLegacyFile(benchmark::State& state)
{
    YesResponder yes;
    fw::UiResponder* previous = fw::InstallResponder(&yes);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(g_layerWork);
        QFile::copy(g_layerBase, g_layerWork);
        CDaoDatabase db;
        OpenDatabase(&db, g_layerWork);
        g_app->SetYearDatabase(&db);
        const bench::MemoryWindow window; // the peak from here on
        state.ResumeTiming();
        ConvertLegacyBudgetData(&db, [](const UserMessage&) { return true; });
        state.PauseTiming();
        g_convertPeakKiB = std::max(g_convertPeakKiB, PeakMemoryKiB());
        if (TableExists(&db, QStringLiteral("YsXm"))) {
            state.SkipWithError("the file was not converted");
        }
        g_app->SetYearDatabase(nullptr);
        db.Close();
        state.ResumeTiming();
    }
    fw::InstallResponder(previous);
}
BENCHMARK(BM_ConvertLegacyFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RawScript(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(g_rawWork);
        QFile::copy(g_rawBase, g_rawWork);
        sqlite3* raw = bench::OpenRawSqlite(g_rawWork, bench::kRawPageKey, bench::kRawLayerPragmas);
        state.ResumeTiming();
        RawExec(raw, kRawScript);
        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawScript)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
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
            for (const char* t : {"YsZb", "YsZbDir", "YsZbFile0", "YsZbFile1", "YsZbFile2", "YsZbFile3", "BmYs"}) {
                db.Execute(QStringLiteral("Drop Table ") + QString::fromLatin1(t), dbFailOnError);
            }
            for (const char* sql : kLegacyTables) {
                db.Execute(QString::fromUtf8(sql), dbFailOnError);
            }
        });
    }
    {
        // The rows go in by the storage engine's own statements on both
        // sides, so that both files hold the same rows.
        const QByteArray password = StandardPasswordText().toUtf8();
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
        RawExec(raw, "CREATE TABLE PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC);"
                     "CREATE INDEX PMa ON PM(TT,CER); CREATE INDEX PMb ON PM(KNO); CREATE INDEX PMc ON PM(KNO0);"
                     "CREATE INDEX PMd ON PM(KNO1); CREATE INDEX PMe ON PM(KNO2); CREATE INDEX PMf ON PM(KNO3);"
                     "CREATE INDEX PMg ON PM(KNO4); CREATE INDEX PMh ON PM(KNO,KNO0,KNO1);");
        for (const char* sql : kLegacyTables) {
            RawExec(raw, sql);
        }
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
