// Filling the report tree of a year file with 500 reports of 12 sub-tables
// each, against the same statements hand-written on raw SQLite (kept
// prepared, the same ordering by the numeric value of the last level)
// building the same items in a plain QTreeWidget.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbTree.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMasters = 500;
constexpr int kSubTables = 12;
const char* const kRawKey = "x'6c782d62656e63682d7265706f72742d747265652d303132333435363738396162636465'";

struct Files {
    QTemporaryDir dir;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    sqlite3_stmt* masters = nullptr;
    sqlite3_stmt* topChildren = nullptr;
    sqlite3_stmt* children = nullptr;

    static Files& Get()
    {
        static Files files;
        return files;
    }

    Files()
    {
        if (!CreateDatabase(&layer, dir.path() + QStringLiteral("/2026.qkd"))) {
            std::fprintf(stderr, "the year file could not be made\n");
            std::abort();
        }
        layer.Execute(QStringLiteral(
            "CREATE TABLE LXVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)"));
        CLxbbDataDatabase::CreateTables(&layer);
        raw = bench::OpenRawSqlite(dir.path() + QStringLiteral("/raw.db"), kRawKey, bench::kRawLayerPragmas);
        bench::CheckSqlite(raw, sqlite3_exec(raw,
                                             "CREATE TABLE bbInfo7(nNo INTEGER,sSubNo TEXT,sNa TEXT,srptNo TEXT);"
                                             "CREATE INDEX bbInfo7i ON bbInfo7(nNo,sSubNo);",
                                             nullptr, nullptr, nullptr));
        sqlite3_stmt* insert = bench::PrepareRaw(raw, "INSERT INTO bbInfo7 VALUES(?,?,?,'')");
        bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        RunInTransaction(&layer, [&] {
            for (int n = 1; n <= kMasters; ++n) {
                for (int s = 0; s <= kSubTables; ++s) {
                    const QString sub = s == 0 ? QString() : QString::number(s);
                    const QString name = s == 0 ? QStringLiteral("报表%1").arg(n) : QStringLiteral("%1月").arg(s);
                    layer.Execute(QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')"),
                                  dbFailOnError, JetParams{n, sub, name});
                    const std::string subText = sub.toStdString();
                    const std::string nameText = name.toStdString();
                    sqlite3_bind_int(insert, 1, n);
                    sqlite3_bind_text(insert, 2, subText.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(insert, 3, nameText.c_str(), -1, SQLITE_TRANSIENT);
                    bench::CheckSqlite(raw, sqlite3_step(insert));
                    sqlite3_reset(insert);
                }
            }
        });
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        sqlite3_finalize(insert);
        masters = bench::PrepareRaw(raw, "SELECT nNo,sNa FROM bbInfo7 WHERE sSubNo='' ORDER BY nNo");
        topChildren = bench::PrepareRaw(raw, "SELECT sSubNo,sNa FROM bbInfo7 WHERE nNo=?1 AND sSubNo<>'' "
                                             "AND sSubNo NOT LIKE '%\\%' ORDER BY CAST(sSubNo AS REAL)");
        children = bench::PrepareRaw(raw, "SELECT sSubNo,sNa FROM bbInfo7 WHERE nNo=?1 AND sSubNo LIKE ?2||'\\%' "
                                          "AND sSubNo NOT LIKE ?2||'\\%\\%' ORDER BY CAST(substr(sSubNo,?3,15) AS REAL)");
    }
    ~Files()
    {
        sqlite3_finalize(masters);
        sqlite3_finalize(topChildren);
        sqlite3_finalize(children);
        sqlite3_close(raw);
    }
};

QString Column(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// The raw side of InsertSubTables: one query per item, recursively.
void RawChildren(Files& f, int number, const QString& prefix, QTreeWidgetItem* parent)
{
    QList<std::pair<QString, QString>> rows;
    sqlite3_stmt* stmt = prefix.isEmpty() ? f.topChildren : f.children;
    const std::string prefixText = prefix.toStdString();
    sqlite3_bind_int(stmt, 1, number);
    if (!prefix.isEmpty()) {
        sqlite3_bind_text(stmt, 2, prefixText.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 3, int(prefix.size()) + 2);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.append({Column(stmt, 0), Column(stmt, 1)});
    }
    sqlite3_reset(stmt);
    const int cut = prefix.isEmpty() ? 0 : int(prefix.size()) + 1;
    for (const auto& [subNo, name] : rows) {
        auto* item = new QTreeWidgetItem(parent, QStringList{QStringLiteral("(%1)%2").arg(subNo.mid(cut), name)});
        RawChildren(f, number, subNo, item);
    }
}

void BM_FillReportTree(benchmark::State& state)
{
    Files& f = Files::Get();
    CLxbbTree tree;
    tree.Create(nullptr, &f.layer);
    for (auto _ : state) {
        tree.Fill();
    }
    if (tree.topLevelItem(0)->childCount() != kMasters
        || tree.topLevelItem(0)->child(0)->childCount() != kSubTables) {
        state.SkipWithError("the tree is not complete");
    }
}

void BM_FillRawTree(benchmark::State& state)
{
    Files& f = Files::Get();
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    for (auto _ : state) {
        tree.clear();
        auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("我的报表")});
        QList<std::pair<int, QString>> rows;
        while (sqlite3_step(f.masters) == SQLITE_ROW) {
            rows.append({sqlite3_column_int(f.masters, 0), Column(f.masters, 1)});
        }
        sqlite3_reset(f.masters);
        for (const auto& [number, name] : rows) {
            auto* item = new QTreeWidgetItem(root, QStringList{QStringLiteral("(%1)%2").arg(number).arg(name)});
            RawChildren(f, number, QString(), item);
        }
        root->setExpanded(true);
        tree.setCurrentItem(root->child(0));
    }
    if (tree.topLevelItem(0)->childCount() != kMasters) {
        state.SkipWithError("the tree is not complete");
    }
}

} // namespace

BENCHMARK(BM_FillReportTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillRawTree)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("report tree fill, 500 reports of 12 sub-tables", "BM_FillReportTree",
                       "raw SQLite, the same statements, plain QTreeWidget", "BM_FillRawTree");
    });
}
