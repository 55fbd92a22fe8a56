// Filling the report tree of a year file with 500 reports of 12 sub-tables
// each, against raw SQLite reading the same catalogue in one kept statement
// and building the same items, in the same order (the numeric value of the
// last level), in a plain QTreeWidget.
//
// Renumbering a report with 500 sub-tables (50,000 sub-table values) in one
// transaction, against the same statements hand-written and kept prepared.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbTree.h"
#include "report/ReportCatalog.h"
#include "report/ReportCatalogEntry.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Two pairs of benchmarks share one Files object, which writes the same rows twice: once through
// CDaoDatabase and once into a plain SQLite file. The tree fills read the small pair of files,
// while the renumberings update the big pair, so moving the big report never changes what the tree
// fills read. The first benchmark to ask for Files pays for building both pairs, before its timed
// loop starts. Each renumbering flips between two numbers and remembers in a static flag where its
// own file stands. The main function sets up Qt, runs the benchmarks and compares each pair.
constexpr int kMasters = 500;
constexpr int kSubTables = 12;
// The report renumbered: far above the tree's, with its own sub-tables.
constexpr int kBigReport = 9000;
constexpr int kBigSubTables = 500;
// The values of a sub-table fill a grid of 10 columns, so 100 of them make 10 rows. The value
// texts are s * 1000 + v, which stay distinct between sub-tables only while this is at most 1000.
constexpr int kValuesEach = 100;
// SQLCipher takes a key written as x'...' with 64 hex digits as the page key itself, so opening a
// raw file costs no password derivation. Both raw files use it.
const char* const kRawKey = "x'6c782d62656e63682d7265706f72742d747265652d3031323334353637383961'";

// Members are destroyed in reverse order, so dir, declared first, goes last: the destructor has
// closed the raw handles and both CDaoDatabase objects are gone before the folder is removed.
struct Files {
    QTemporaryDir dir;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    // Prepared once on raw and kept for the whole process. It must be finalized before raw is
    // closed.
    sqlite3_stmt* catalogue = nullptr;
    // The files of the renumbering.
    CDaoDatabase big;
    sqlite3* bigRaw = nullptr;

    static Files& Get()
    {
        // Built on the first call and kept until the process exits, so every benchmark and every
        // repetition works on the same files. It is destroyed after main has returned.
        static Files files;
        return files;
    }

    Files()
    {
        if (!CreateDatabase(&layer, dir.path() + QStringLiteral("/2026.qkd"))) {
            std::fprintf(stderr, "the year file could not be made\n");
            std::abort();
        }
        VarSet::CreateTable(&layer);
        CLxbbDataDatabase::CreateTables(&layer);
        raw = bench::OpenRawSqlite(dir.path() + QStringLiteral("/raw.db"), kRawKey, bench::kRawLayerPragmas);
        // The tree needs only the catalogue table, so the raw file gets no other.
        bench::CheckSqlite(raw, sqlite3_exec(raw,
                                             "CREATE TABLE bbInfo7(nNo INTEGER,sSubNo TEXT,sNa TEXT,srptNo TEXT);"
                                             "CREATE INDEX bbInfo7i ON bbInfo7(nNo,sSubNo);",
                                             nullptr, nullptr, nullptr));
        sqlite3_stmt* insert = bench::PrepareRaw(raw, "INSERT INTO bbInfo7 VALUES(?,?,?,'')");
        bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        // The raw transaction opened above stays open around this one and is committed after it.
        // Both sides thus write their 6,500 rows (500 reports of 13 rows) in one transaction each,
        // not with a commit per row.
        RunInTransaction(&layer, [&] {
            for (int n = 1; n <= kMasters; ++n) {
                for (int s = 0; s <= kSubTables; ++s) {
                    // Step 0 is the report's own row, marked by an empty sub number; steps 1 to 12
                    // are its sub-tables. BM_FillRawTree tells the two kinds apart by that empty
                    // text.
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
                    // A statement must be reset before it can be bound again. The bindings survive
                    // the reset, but all three are overwritten on the next pass.
                    sqlite3_reset(insert);
                }
            }
        });
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        sqlite3_finalize(insert);
        // Only the report number is ordered here. Sub numbers are text, where "10" sorts before
        // "2", so RawChildren puts them in numeric order itself.
        catalogue = bench::PrepareRaw(raw, "SELECT nNo,sSubNo,sNa FROM bbInfo7 ORDER BY nNo");
        BuildBigReport();
    }
    // Report kBigReport on both sides, in files of its own: its catalogue
    // row, one row in each master table, its sub-tables and their values.
    void BuildBigReport()
    {
        if (!CreateDatabase(&big, dir.path() + QStringLiteral("/big.qkd"))) {
            std::fprintf(stderr, "the year file could not be made\n");
            std::abort();
        }
        VarSet::CreateTable(&big);
        CLxbbDataDatabase::CreateTables(&big);
        bigRaw = bench::OpenRawSqlite(dir.path() + QStringLiteral("/bigraw.db"), kRawKey, bench::kRawLayerPragmas);
        // These two locals hide the members of the same name: from here on raw and layer mean the
        // big pair. Without them the rows would land in the files the tree benchmarks read.
        sqlite3* raw = bigRaw;
        CDaoDatabase& layer = big;
        // Every index starts with the columns the renumbering searches by: nNo, or nSoft and nNo
        // for LXVAR. As nNo is part of each index, moving a row also moves its index entry.
        bench::CheckSqlite(raw, sqlite3_exec(raw,
                                             "CREATE TABLE bbInfo(nNo INTEGER,sNa TEXT,sCopyRight TEXT,sWritePsd TEXT,"
                                             "sReadPsd TEXT,nRowNum INTEGER,nColNum INTEGER);"
                                             "CREATE INDEX bbInfoi ON bbInfo(nNo);"
                                             "CREATE TABLE bbInfo1(nNo INTEGER,rectBound TEXT,rectStatic TEXT,sizePaper TEXT,"
                                             "bIsRowFirst INTEGER,nScrFact INTEGER,nLpFact INTEGER);"
                                             "CREATE INDEX bbInfo1i ON bbInfo1(nNo);"
                                             "CREATE TABLE bbInfo2(nNo INTEGER,sFlg TEXT,sValue TEXT);"
                                             "CREATE INDEX bbInfo2i ON bbInfo2(nNo,sFlg);"
                                             "CREATE TABLE bbInfo3(nNo INTEGER,sFlg TEXT,nxy INTEGER,nValue INTEGER);"
                                             "CREATE INDEX bbInfo3i ON bbInfo3(nNo,sFlg,nxy);"
                                             "CREATE TABLE bbInfo4(nNo INTEGER,sFlg TEXT,nx INTEGER,ny INTEGER,sValue TEXT);"
                                             "CREATE INDEX bbInfo4i ON bbInfo4(nNo,sFlg,nx,ny);"
                                             "CREATE TABLE bbInfo5(nNo INTEGER,sFlg TEXT,nx INTEGER,ny INTEGER,sValue TEXT);"
                                             "CREATE INDEX bbInfo5i ON bbInfo5(nNo,sFlg,nx,ny);"
                                             "CREATE TABLE bbInfo6(nNo INTEGER,sSubNo TEXT,nx INTEGER,ny INTEGER,sValue TEXT);"
                                             "CREATE INDEX bbInfo6i ON bbInfo6(nNo,sSubNo,nx,ny);"
                                             "CREATE TABLE bbInfo7(nNo INTEGER,sSubNo TEXT,sNa TEXT,srptNo TEXT);"
                                             "CREATE INDEX bbInfo7i ON bbInfo7(nNo,sSubNo);"
                                             "CREATE TABLE LXVAR(nSoft INTEGER,nNo INTEGER,SVAR TEXT,SEXP TEXT,SNOTE TEXT,"
                                             "NTYPE INTEGER);"
                                             "CREATE INDEX LXVARi ON LXVAR(nSoft,nNo);",
                                             nullptr, nullptr, nullptr));
        // The same SQL text runs on both sides, with %1 replaced by the report number. The LXVAR
        // row has nSoft 3 because the raw update moves only rows with that value. bbInfo6 has no
        // row here, as the loop below fills it.
        const QStringList masterRows = {
            QStringLiteral("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) "
                           "Values(%1,'大表','','','',900,60)"),
            QStringLiteral("Insert Into bbInfo1(nNo,rectBound,rectStatic,sizePaper,bIsRowFirst,nScrFact,nLpFact) "
                           "Values(%1,'0,0,60,900','0,0,0,0','2100,2970',1,100,100)"),
            QStringLiteral("Insert Into bbInfo2(nNo,sFlg,sValue) Values(%1,'0','1')"),
            QStringLiteral("Insert Into bbInfo3(nNo,sFlg,nxy,nValue) Values(%1,'0',0,300)"),
            QStringLiteral("Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(%1,'0',0,0,'0')"),
            QStringLiteral("Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(%1,'0',0,0,'标题')"),
            QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(%1,'','大表','')"),
            QStringLiteral("Insert Into LXVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,%1,'A','1','',0)"),
        };
        bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        sqlite3_stmt* sub = bench::PrepareRaw(raw, "INSERT INTO bbInfo7 VALUES(?1,?2,?3,'')");
        sqlite3_stmt* value = bench::PrepareRaw(raw, "INSERT INTO bbInfo6 VALUES(?1,?2,?3,?4,?5)");
        RunInTransaction(&layer, [&] {
            for (const QString& row : masterRows) {
                layer.Execute(row.arg(kBigReport), dbFailOnError);
                bench::CheckSqlite(raw, sqlite3_exec(raw, row.arg(kBigReport).toUtf8().constData(), nullptr, nullptr, nullptr));
            }
            // The Add calls for each row must follow the order of this column list. The loader is
            // filled and finished inside the transaction's lambda.
            CDaoBulkLoad values(&layer, QStringLiteral("bbInfo6"), {"nNo", "sSubNo", "nx", "ny", "sValue"});
            for (int s = 1; s <= kBigSubTables; ++s) {
                const QByteArray subNo = QByteArray::number(s);
                const QByteArray name = "单位" + subNo;
                layer.Execute(QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')"), dbFailOnError,
                              JetParams{kBigReport, QString::fromUtf8(subNo), QString::fromUtf8(name)});
                sqlite3_bind_int(sub, 1, kBigReport);
                sqlite3_bind_text(sub, 2, subNo.constData(), int(subNo.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(sub, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                bench::CheckSqlite(raw, sqlite3_step(sub));
                sqlite3_reset(sub);
                for (int v = 0; v < kValuesEach; ++v) {
                    // For sub-table 2 and v = 37 the text is "2037", stored at nx 7 and ny 3.
                    const QByteArray text = QByteArray::number(s * 1000 + v);
                    values.AddInt(kBigReport);
                    values.AddUtf8(subNo);
                    values.AddInt(v % 10);
                    values.AddInt(v / 10);
                    values.AddUtf8(text);
                    values.EndRow();
                    // The raw row takes the same five values in the same order, so both files hold
                    // equal data to move.
                    sqlite3_bind_int(value, 1, kBigReport);
                    sqlite3_bind_text(value, 2, subNo.constData(), int(subNo.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int(value, 3, v % 10);
                    sqlite3_bind_int(value, 4, v / 10);
                    sqlite3_bind_text(value, 5, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    bench::CheckSqlite(raw, sqlite3_step(value));
                    sqlite3_reset(value);
                }
            }
            values.Finish();
        });
        sqlite3_finalize(sub);
        sqlite3_finalize(value);
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    }

    ~Files()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
        sqlite3_finalize(catalogue);
        sqlite3_close(bigRaw);
        sqlite3_close(raw);
    }
};

QString Column(sqlite3_stmt* stmt, int column)
{
    // The text is copied, because SQLite's buffer is valid only until the next step or reset. An
    // SQL NULL arrives as a null pointer and becomes a null QString, which counts as empty.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

struct RawEntry {
    // The full path of the sub-table, its levels separated by backslashes. The rows built here
    // have a single level, "1" to "12", but RawChildren handles deeper ones.
    QString subNo;
    QString name;
};

// The raw side of the sub-table levels: the children of prefix among the
// rows read, in the numeric order of their last level.
void RawChildren(const QList<RawEntry>& rows, const QString& prefix, QTreeWidgetItem* parent)
{
    // Where the last level of a direct child starts. Under prefix "3" it is 2, skipping the digit
    // and the separator, so "3\12" yields "12"; at the top it is 0.
    const qsizetype cut = prefix.isEmpty() ? 0 : prefix.size() + 1;
    // The pointers refer into rows, which must stay alive and unchanged until the recursion
    // returns.
    QList<std::pair<double, const RawEntry*>> children;
    for (const RawEntry& row : rows) {
        // The separator test keeps "31" from passing as a child of "3". The size test comes before
        // it so that at() is not asked for a position past the end when the row is the prefix
        // itself.
        const bool below = prefix.isEmpty() || (row.subNo.startsWith(prefix) && row.subNo.size() > prefix.size()
                                                && row.subNo.at(prefix.size()) == QLatin1Char('\\'));
        // Another separator after the cut means a deeper level, which is left to the recursion. A
        // row whose parent has no row of its own is therefore not reached.
        if (below && row.subNo.indexOf(QLatin1Char('\\'), cut) < 0) {
            // The key is the number at the start of the last level, so 2 comes before 10. Text
            // that starts with no number gives 0.
            children.append({std::strtod(row.subNo.mid(cut).toLatin1().constData(), nullptr), &row});
        }
    }
    // Stable, so that rows with equal numbers keep the order in which they were read.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [value, child] : children) {
        auto* item = new QTreeWidgetItem(parent, QStringList{QStringLiteral("(%1)%2").arg(child->subNo.mid(cut), child->name)});
        // Each level looks for longer paths than its parent's, so the recursion ends. For a report
        // of 12 flat sub-tables it scans the 12 rows 13 times.
        RawChildren(rows, child->subNo, item);
    }
}

void BM_FillReportTree(benchmark::State& state)
{
    Files& f = Files::Get();
    const CBbDataType module{QStringLiteral("tvd")};
    CLxbbTree tree(module);
    // Creating the widget stays outside the timed loop; only Fill is measured.
    tree.Create(nullptr, &f.layer);
    for (auto _ : state) {
        tree.Fill();
    }
    // Checked once after the loop, so it costs no measured time. It looks at the number of reports
    // and at the sub-tables of the first one.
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
        // Deleting the items of the previous run is part of the measured time; the first run finds
        // nothing to delete.
        tree.clear();
        auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("我的报表")});
        // The list keeps the reports in the order of the query, which a QHash would lose. Items
        // are built only after all rows are read, so a sub-table row may come before its report's
        // own row.
        QList<std::pair<int, QString>> masters;
        QHash<int, QList<RawEntry>> subTables;
        while (sqlite3_step(f.catalogue) == SQLITE_ROW) {
            const int number = sqlite3_column_int(f.catalogue, 0);
            QString subNo = Column(f.catalogue, 1);
            if (subNo.isEmpty()) {
                masters.append({number, Column(f.catalogue, 2)});
            } else {
                subTables[number].append({std::move(subNo), Column(f.catalogue, 2)});
            }
        }
        // Rewinds the kept statement so that the next run reads from the first row again, and ends
        // its read on the file.
        sqlite3_reset(f.catalogue);
        for (const auto& [number, name] : masters) {
            auto* item = new QTreeWidgetItem(root, QStringList{QStringLiteral("(%1)%2").arg(number).arg(name)});
            // A report without sub-tables gets an empty list. The temporary list lives until the
            // call returns, so the pointers taken inside it stay valid.
            RawChildren(subTables.value(number), QString(), item);
        }
        root->setExpanded(true);
        tree.setCurrentItem(root->child(0));
    }
    if (tree.topLevelItem(0)->childCount() != kMasters) {
        state.SkipWithError("the tree is not complete");
    }
}

// Report kBigReport becomes kBigReport + 1 and back, in turn: every run
// moves the whole report. Where the report stands is kept across the
// benchmark's repetitions, as the file keeps it: a repetition that started
// from kBigReport again would move nothing.
void BM_RenumberReport(benchmark::State& state)
{
    Files& f = Files::Get();
    ReportCatalogEntry low;
    low.nNo = kBigReport;
    low.sNa = QStringLiteral("大表");
    // Same name, different number: the number is all that changes in the move.
    ReportCatalogEntry high = low;
    high.nNo = kBigReport + 1;
    static bool up = true;
    UserMessage refusal;
    for (auto _ : state) {
        // The target entry comes first, the present one second. The flag turns only after a
        // success, so that it keeps saying where the report stands.
        if (!RenumberReport(up ? high : low, up ? low : high, &f.big, refusal)) {
            state.SkipWithError("the renumbering failed");
            break;
        }
        up = !up;
    }
}

void BM_RenumberRaw(benchmark::State& state)
{
    Files& f = Files::Get();
    // The eight tables whose rows carry the report number directly. With LXVAR, added below for
    // its extra condition, a move takes nine updates.
    static const char* const tables[] = {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4",
                                         "bbInfo5", "bbInfo6", "bbInfo7"};
    std::vector<sqlite3_stmt*> moves;
    for (const char* table : tables) {
        // A table name cannot be a bound parameter, so each table needs a statement of its own. ?1
        // is the new number and ?2 the present one.
        moves.push_back(bench::PrepareRaw(f.bigRaw, (std::string("UPDATE ") + table + " SET nNo=?1 WHERE nNo=?2").c_str()));
    }
    moves.push_back(bench::PrepareRaw(f.bigRaw, "UPDATE LXVAR SET nNo=?1 WHERE nSoft=3 AND nNo=?2"));
    sqlite3_stmt* taken = bench::PrepareRaw(f.bigRaw, "SELECT count(*) FROM bbInfo WHERE nNo=?1");
    // Separate from the flag in BM_RenumberReport, since each side moves the report in its own
    // file. It too lives across repetitions, and starts as true because the file is built with the
    // report at kBigReport.
    static bool up = true;
    for (auto _ : state) {
        // The first run moves 9000 to 9001, the second 9001 back to 9000.
        const int from = up ? kBigReport : kBigReport + 1;
        const int to = up ? kBigReport + 1 : kBigReport;
        bench::CheckSqlite(f.bigRaw, sqlite3_exec(f.bigRaw, "BEGIN", nullptr, nullptr, nullptr));
        for (sqlite3_stmt* move : moves) {
            sqlite3_bind_int(move, 1, to);
            sqlite3_bind_int(move, 2, from);
            bench::CheckSqlite(f.bigRaw, sqlite3_step(move));
            sqlite3_reset(move);
        }
        // Once the rows are moved, exactly one bbInfo row must stand under the new number. A run
        // that found nothing to move would count 0 and be reported as failed instead of looking
        // fast.
        sqlite3_bind_int(taken, 1, to);
        if (bench::StepOneValue(taken) != 1) {
            state.SkipWithError("the renumbering failed");
        }
        bench::CheckSqlite(f.bigRaw, sqlite3_exec(f.bigRaw, "COMMIT", nullptr, nullptr, nullptr));
        up = !up;
    }
    // The statements are prepared anew on each call of this function, outside the timed loop, and
    // so are released at its end.
    for (sqlite3_stmt* move : moves) {
        sqlite3_finalize(move);
    }
    sqlite3_finalize(taken);
}

} // namespace

// Wall-clock time, so that waiting for the disk at the commit counts; processor time would leave
// it out.
BENCHMARK(BM_RenumberReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenumberRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillReportTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillRawTree)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. The 0 leaves a
    // platform already set in the environment in place.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt widgets need a living QApplication, and the tree benchmarks create theirs while
    // RunAndReport runs.
    QApplication app(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("report tree fill, 500 reports of 12 sub-tables", "BM_FillReportTree",
                       "raw SQLite, one kept statement, plain QTreeWidget", "BM_FillRawTree");
        bench::Compare("renumbering a report with 500 sub-tables", "BM_RenumberReport",
                       "raw SQLite, the same statements kept prepared", "BM_RenumberRaw");
    });
}
