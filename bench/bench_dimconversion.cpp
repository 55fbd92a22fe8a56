// The two rewrites of an account's whole journal that dimensions bring, on
// a year of 1,000,000 journal rows: the conversion of the 20 sub-accounts
// of 700 (200,000 of 800,000 P0 rows) into items of group 1 (PmRow::
// ConvertSubItemsToDimension), and the swap of the first two positions of
// 701 (200,000 PM rows) through the structure's save with its journal
// re-map; each against the same INSERT ... SELECT and UPDATE statements
// written by hand straight on SQLite on a twin file with the same rows and
// indexes, in the same run. Every run works on a fresh copy of its file;
// the peak memory of the program's runs is reported beside them.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/RawTableSql.h"

#include "core/DatabaseAccess.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "multidim/DimStructure.h"
#include "fiscal/DimLevels.h"
#include "fiscal/PmRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetFunctions.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

QString g_layerBase;
QString g_rawBase;
QString g_folder;
bench::GrowthLog g_growth;
// The process's peak resident size during the program's runs, in KiB.
std::map<std::string, long> g_peakKiB;

void KeepPeak(const std::string& name, const bench::MemoryWindow& window)
{
    g_growth.Keep(name, window);
    g_peakKiB[name] = std::max(g_peakKiB[name], PeakMemoryKiB());
}

class QuietResponder : public fw::UiResponder {
public:
    int MessageBox(const fw::MessageBoxRequest&) override { return fw::IDOK; }
    int RunModal(QDialog&) override { return fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }
};

void RawExec(sqlite3* db, const char* sql)
{
    bench::CheckSqlite(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// The same rows on both sides: 600,000 journal rows on other accounts,
// 200,000 on the sub-accounts of 700 (with quantities), 200,000 item rows
// of 701 (groups 1 and 2), and the chart of 700 and 701.
const char* const kFill =
    "BEGIN;"
    "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) VALUES"
    "('700','管理费用',5,'0','0','','0',1,5,'','','','',''),"
    "('701','项目支出',5,'a','0','','0',1,5,'1','2','','','');"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20)"
    " INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4)"
    " SELECT '700-'||printf('%02d',i),'费用'||i,5,'0','0','','0',1,5,'','','','','' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<799999)"
    " INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz)"
    " SELECT '2017'||printf('%02d',1+i%12)||'15',printf('%04d',1+(i/4)%9999),1+i%4,'','摘要',"
    " CASE WHEN i%4=0 THEN '700-'||printf('%02d',1+(i/4)%20) ELSE '6'||printf('%02d',i%50)||'-01' END,"
    " CASE WHEN i%2=0 THEN 1 ELSE -1 END,(i%1000)/10.0,CASE WHEN i%4=0 THEN 2 ELSE 0 END,'4',"
    " printf('%02d',1+i%12),'101','0','0' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<199999)"
    " INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC)"
    " SELECT '2017'||printf('%02d',1+i%12)||'20',printf('%04d',1+(i/4)%9999),1+i%4,'摘要','701',"
    " '1'||printf('%02d',1+i%20),'2'||printf('%02d',1+i%30),'','','',CASE WHEN i%2=0 THEN 1 ELSE -1 END,"
    " (i%1000)/10.0,0,'4',printf('%02d',1+i%12),'101','0','0','0' FROM n;"
    "COMMIT;";

// The raw twin: the same tables in plain SQLite with the year file's
// columns and indexes, made from the product's declarations.
std::string RawTables()
{
    return bench::RawTableSql(LedgerTable::Accounts()) + bench::RawTableSql(LedgerTable::Journal()) +
           bench::RawTableSql(LedgerTable::Items()) + bench::RawTableSql(LedgerTable::ItemJournal());
}

// What the conversion writes, by hand in one transaction: the items, the
// chart, the journal rows moved into PM with their item, the account's
// ledger rows made again as totals.
const char* const kRawConversion =
    "BEGIN;"
    "INSERT INTO PRG(KNO,NA,UN,Path) SELECT '1'||substr(KNO,5),NA,'','' FROM Subt WHERE KNO>='700-' AND KNO<'700.';"
    "DELETE FROM Subt WHERE KNO>='700-' AND KNO<'700.';"
    "INSERT INTO PM(JC,RN,F,MY,NU,T,TT,CER,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,MK,OPNO,LY,bz)"
    " SELECT '0',RN,F,MY,NU,T,TT,CER,MRY,'700','1'||substr(KNO,5),'','','','',MK,OPNO,LY,bz FROM P0"
    " WHERE KNO>='700-' AND KNO<'700.';"
    "UPDATE Subt SET OP='a',K0='1',K1='',K2='',K3='',K4='' WHERE KNO='700';"
    "DELETE FROM P0 WHERE KNO>='700-' AND KNO<'700.';"
    "INSERT INTO P0(RN,F,MY,NU,T,TT,CER,DZ,MRY,KNO,MK,OPNO,LY,bz) SELECT 0,F,SUM(MY),SUM(NU),MAX(T),TT,CER,'',"
    " MAX(MRY),'700',MAX(MK),MAX(OPNO),MAX(LY),MAX(bz) FROM PM WHERE JC='0' AND KNO='700' GROUP BY TT,CER,F;"
    "COMMIT;";

const char* const kRawRemap =
    "BEGIN; UPDATE Subt SET K0='2',K1='1' WHERE KNO='701'; UPDATE PM SET KNO0=KNO1,KNO1=KNO0 WHERE KNO='701';"
    " COMMIT;";

// A fresh copy of the system's file, opened; timing paused meanwhile.
bool OpenFresh(benchmark::State& state, CDaoDatabase& db)
{
    state.PauseTiming();
    const QString path = bench::FreshCopy(g_folder, g_layerBase, QStringLiteral("work.qkd"));
    const bool ok = OpenDatabase(&db, path);
    state.ResumeTiming();
    return ok;
}

sqlite3* OpenRawFresh(benchmark::State& state)
{
    state.PauseTiming();
    const QString path = bench::FreshCopy(g_folder, g_rawBase, QStringLiteral("rawwork.db"));
    sqlite3* raw = bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
    state.ResumeTiming();
    return raw;
}

void BM_ConvertSubItems(benchmark::State& state)
{
    QuietResponder quiet;
    fw::UiResponder* previous = fw::InstallResponder(&quiet);
    for (auto _ : state) {
        CDaoDatabase db;
        if (!OpenFresh(state, db)) {
            state.SkipWithError("open failed");
            break;
        }
        bench::MemoryWindow window;
        if (!PmRow::ConvertSubItemsToDimension(DimLevels(), QStringLiteral("700"), 0, 1, &db)) {
            state.SkipWithError("conversion refused");
            break;
        }
        KeepPeak("convert", window);
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
    fw::InstallResponder(previous);
}
BENCHMARK(BM_ConvertSubItems)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RawConversion(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* raw = OpenRawFresh(state);
        RawExec(raw, kRawConversion);
        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawConversion)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RemapPositions(benchmark::State& state)
{
    for (auto _ : state) {
        CDaoDatabase db;
        if (!OpenFresh(state, db)) {
            state.SkipWithError("open failed");
            break;
        }
        bench::MemoryWindow window;
        CZwSubt account(CZwSubt::kAccounts);
        if (!account.LoadDimAccount(QStringLiteral("701"), &db)) {
            state.SkipWithError("no structure");
            break;
        }
        const CZwSubt old(account);
        const QList<int> positions{2, 1, 3, 4, 5};
        ReorderDimGroups(account, positions);
        if (!SaveDimAccountStructure(account, &old, positions, QString(), &db)) {
            state.SkipWithError("change refused");
            break;
        }
        KeepPeak("remap", window);
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemapPositions)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RawRemap(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* raw = OpenRawFresh(state);
        RawExec(raw, kRawRemap);
        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawRemap)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path() + QLatin1Char('/');
    g_layerBase = g_folder + QStringLiteral("base.qkd");
    g_rawBase = g_folder + QStringLiteral("raw.db");
    {
        CDaoDatabase db;
        if (!CreateDatabase(&db, g_layerBase)) {
            return 1;
        }
        UpgradeLedgerTables(&db);
        if (!TableExists(&db, QStringLiteral("PRG"))) {
            CreateItemTables(&db);
        }
        // The counterparts of the structured accounts live in the parameter table.
        if (!TableExists(&db, QStringLiteral("SysCsTab"))) {
            db.Execute(QString::fromUtf8(bench::kLayerPeriodTable));
        }
        // The rows go in as a bulk load does: totals made once afterwards.
        SuspendJournalTotals(&db);
    }
    {
        // The rows go in by the storage engine's own statements on both sides.
        const QByteArray password = StandardPasswordText().toUtf8();
        sqlite3* layerFile = bench::OpenRawSqlite(g_layerBase, password.constData());
        // The file's indexes order text by the layer's collation.
        bench::CheckSqlite(layerFile, RegisterJetFunctions(layerFile));
        RawExec(layerFile, kFill);
        sqlite3_close(layerFile);
        sqlite3* raw = bench::OpenRawSqlite(g_rawBase, bench::kRawPageKey, bench::kRawLayerPragmas);
        RawExec(raw, RawTables().c_str());
        RawExec(raw, kFill);
        sqlite3_close(raw);
    }
    {
        CDaoDatabase db;
        if (!OpenDatabase(&db, g_layerBase)) {
            return 1;
        }
        RebuildJournalTotals(&db);
    }
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("sub-accounts of 700 into a dimension, 200,000 of 1,000,000 rows", "BM_ConvertSubItems",
                       "INSERT ... SELECT by hand on SQLite", "BM_RawConversion");
        bench::Compare("swap of positions 1 and 2 of 701, 200,000 item rows", "BM_RemapPositions",
                       "UPDATE by hand on SQLite", "BM_RawRemap");
        for (const auto& [name, kib] : g_peakKiB) {
            bench::Value("peak resident memory, " + name, double(kib) / 1024.0, "MB", "goal: under 200 MB");
            std::printf("resident memory during %s: peak %.1f MB, grew by at most %.1f MB (goal: under 200 MB)\n",
                        name.c_str(), double(kib) / 1024.0, g_growth.MiB(name));
        }
    });
}
