// The books of an account kept by items, on a year of 1,000,000 item
// journal rows (PM) over 2,500 accounts, the busiest (5000) holding
// 100,000: one combination's detail ledger, the account's multi-column
// ledger over the 20 first-level items of group 1, the balances and
// turnover of those 20 items for the year, and the account's item
// combinations. Each against the same figures by hand-written SQLite
// (kept statements, the same indexes) on a twin file in the same run,
// first on a new connection and then warm; the peak memory of the
// program's runs is reported beside them.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/PeakMemory.h"

#include "books/LedgerRow.h"
#include "books/MultiColumnLedgerRow.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "ledger/CZwSubt.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/DimLevels.h"
#include "fiscal/PmRow.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetFunctions.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// main sets both paths before the build. BuildFiles creates the files there, and RunOurs and
// RawBooks open them again.
QString g_layerBase;
QString g_rawBase;
bench::GrowthLog g_growth;
// Uses the same labels as g_growth, so main can walk this map and ask the growth log for the
// matching entry.
std::map<std::string, long> g_peakKiB;

// Called at the end of every counted iteration of the program's runs. A new label starts at 0 in
// the map, so its first reading is always taken, and later ones count only if higher.
void KeepPeak(const std::string& name, const bench::MemoryWindow& window)
{
    g_growth.Keep(name, window);
    g_peakKiB[name] = std::max(g_peakKiB[name], PeakMemoryKiB());
}

// sqlite3_exec runs a whole script of statements separated by semicolons, which is how the table
// and fill texts are passed in one call.
void RawExec(sqlite3* db, const char* sql)
{
    bench::CheckSqlite(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// The same rows on both sides: accounts 5000 (busiest: every tenth row) and
// 5001..5499 kept by items of group 1 (position 0) and group 2 (position
// 1); group 1 has 20 first-level items with 10 children each, group 2 has
// 30 items; vouchers of four lines over the year, some openings (no
// voucher number) and some unreviewed rows.
const char* const kFill =
    "BEGIN;"
    "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) VALUES"
    "('5000','项目支出',5,'a','0','','0',1,5,'1','2','','','');"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2499)"
    " INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4)"
    " SELECT '5'||printf('%04d',i),'科目'||i,5,'a','0','','0',1,5,'1','2','','','' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20)"
    " INSERT INTO PRG(KNO,NA,UN,Path) SELECT '1'||printf('%02d',i),'部门'||i,'','' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<199)"
    " INSERT INTO PRG(KNO,NA,UN,Path) SELECT '1'||printf('%02d',1+i/10)||printf('%02d',1+i%10),'小组'||i,'','' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<30)"
    " INSERT INTO PRG(KNO,NA,UN,Path) SELECT '2'||printf('%02d',i),'项目'||i,'','' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<999999),"
    " r(i,h,v) AS (SELECT i,(i*2654435761)%4294967296,i/4 FROM n)"
    " INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC)"
    " SELECT '2017'||printf('%02d',1+v*12/250000)||printf('%02d',1+v%28),"
    " CASE WHEN i%997=0 THEN '' ELSE printf('%04d',1+v%20000) END,1+i%4,'摘要'||(v%100),"
    " CASE WHEN i%10=0 THEN '5000' ELSE '5'||printf('%04d',1+i%2499) END,"
    " '1'||printf('%02d',1+((h/16)%200)/10)||printf('%02d',1+(h/16)%10),'2'||printf('%02d',1+(h/4096)%30),'','','',"
    " CASE WHEN i%2=0 THEN 1 ELSE -1 END,(i%1000)/10.0,(i%7),CASE WHEN i%53=0 THEN '0' ELSE '4' END,"
    " printf('%02d',1+v*12/250000),'101','0','0','0' FROM r;"
    "COMMIT;";

// The raw twin: the same tables in plain SQLite with the year file's indexes.
const char* const kRawTables =
    "CREATE TABLE Subt(KNO TEXT,NA TEXT,CLAS INTEGER,OP TEXT,FZ TEXT,FZN TEXT,DL TEXT,DLF INTEGER,DLW INTEGER,"
    "K0 TEXT,K1 TEXT,K2 TEXT,K3 TEXT,K4 TEXT); CREATE INDEX Subta ON Subt(KNO); CREATE INDEX Subt1 ON Subt(CLAS,KNO);"
    "CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX PRGa ON PRG(KNO);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,"
    "KNO4 TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMa ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
    "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
    "CREATE INDEX PM5 ON PM(KNO4); CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);";

// The hand-written SQL repeats this account and the combination below as literals, so a change
// here must be made there too.
const QString kAccount = QStringLiteral("5000");
// The place in the list is the item position: 10101, a child of item 101 in group 1, stands at
// position 0, and 201 of group 2 at position 1.
const QStringList kCombination{QStringLiteral("10101"), QStringLiteral("201")};

// ---- the program's side ------------------------------------------------------------------

int OursDetailLedger(CDaoDatabase& db)
{
    QList<LedgerRow> rows;
    return PmRow::ComputeAmountLedger(LedgerQuery{.accounts = kAccount,
                                                  .startMonth = QStringLiteral("01"),
                                                  .endMonth = QStringLiteral("12"),
                                                  .items = kCombination},
                                      rows, &db);
}

int OursMultiColumn(CDaoDatabase& db)
{
    CZwSubt account(CZwSubt::kAccounts);
    // The -1 is not a row count: RunOurs treats anything below 1 as an error and stops the
    // benchmark.
    if (!account.LoadDimAccount(kAccount, &db)) {
        return -1;
    }
    QStringList codes;
    QStringList names;
    QList<int> widths;
    // Finds the children of group 1 first, because their codes are the columns of the ledger
    // computed below. This lookup is part of the measured work, as is the PRG query on the raw
    // side.
    PmRow::LoadChildItemColumns(DimLevels(), QStringLiteral("1"), codes, names, widths, &db);
    QList<MultiColumnLedgerRow> rows;
    return PmRow::ComputeMultiColumnLedger(DimLevels(), account,
                                           LedgerQuery{.startMonth = QStringLiteral("01"),
                                                       .endMonth = QStringLiteral("12"),
                                                       .items = QStringList{QStringLiteral("1"), QString()}},
                                           0, codes, false, rows, &db);
}

int OursBalanceTurnover(CDaoDatabase& db)
{
    QStringList codes;
    QStringList names;
    QList<int> widths;
    PmRow::LoadChildItemColumns(DimLevels(), QStringLiteral("1"), codes, names, widths, &db);
    bool quantity = true;
    BalanceArrays values;
    return PmRow::ComputeBalanceTurnover(
        LedgerQuery{.accounts = kAccount, .startDate = QStringLiteral("20170101"), .endDate = QStringLiteral("20171231")},
        false, false, &db, 0, 1, quantity, codes, names, values);
}

int OursCombinations(CDaoDatabase& db)
{
    // The account is loaded again in every call, so its lookup counts in the time. The query
    // carries no dates or months, and neither does the SQL in RawCombinations.
    CZwSubt account(CZwSubt::kAccounts);
    if (!account.LoadDimAccount(kAccount, &db)) {
        return -1;
    }
    std::array<QStringList, 5> codes;
    return PmRow::ListItemCombinations(DimLevels(), account, LedgerQuery{}, false, -1, codes, &db);
}

using OursWork = int (*)(CDaoDatabase&);

// Runs one piece of work in one of two ways. Warm, it shares one open connection and does the work
// once before timing; fresh, each iteration opens its own connection, so opening and the first
// reads are in the figure.
void RunOurs(benchmark::State& state, OursWork work, const std::string& name, bool fresh)
{
    // Declared in both modes but opened only for the warm one.
    CDaoDatabase warm;
    if (!fresh && !OpenDatabase(&warm, g_layerBase)) {
        state.SkipWithError("open failed");
        return;
    }
    if (!fresh) {
        work(warm);
    }
    for (auto _ : state) {
        bench::MemoryWindow window;
        int count = 0;
        if (fresh) {
            // Lives only inside this branch, so it is destroyed within the iteration and before
            // KeepPeak takes its reading.
            CDaoDatabase db;
            if (!OpenDatabase(&db, g_layerBase)) {
                state.SkipWithError("open failed");
                break;
            }
            count = work(db);
        } else {
            count = work(warm);
        }
        // An empty or failed result would look like a very quick run, so it is reported as an
        // error and gives no figure.
        if (count <= 0) {
            state.SkipWithError("no rows");
            break;
        }
        state.counters["rows"] = count;
        KeepPeak(name, window);
    }
}

// ---- the hand-written side ------------------------------------------------------------------

// The statements of one connection, prepared once and kept.
struct RawBooks {
    // Owned here along with the statements below, which stay null until their first use through
    // Kept.
    sqlite3* db = nullptr;
    sqlite3_stmt* ledgerOpening = nullptr;
    sqlite3_stmt* ledgerLines = nullptr;
    sqlite3_stmt* columns = nullptr;
    sqlite3_stmt* columnOpening = nullptr;
    sqlite3_stmt* columnLines = nullptr;
    sqlite3_stmt* turnover = nullptr;
    sqlite3_stmt* combinations = nullptr;

    RawBooks()
    {
        db = bench::OpenRawSqlite(g_rawBase, bench::kRawPageKey, bench::kRawLayerPragmas);
    }
    ~RawBooks()
    {
        // The statements have to go before the connection, as sqlite3_close refuses to close while
        // any are left. Those never prepared are still null, which sqlite3_finalize accepts.
        for (sqlite3_stmt* s : {ledgerOpening, ledgerLines, columns, columnOpening, columnLines, turnover, combinations}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
    }
    // Prepares the statement on the first call and returns the kept one afterwards, when sql is
    // ignored. A slot must therefore always be used with the same text, as RawMultiColumn and
    // RawBalanceTurnover do with columns. The caller resets the statement after stepping, so that
    // the next run starts from the first row.
    sqlite3_stmt* Kept(sqlite3_stmt*& stmt, const char* sql)
    {
        if (stmt == nullptr) {
            stmt = bench::PrepareRaw(db, sql);
        }
        return stmt;
    }
};

// Copies the text, since SQLite's pointer is good only until the next step or reset. NULL becomes
// an empty string, as max(MRY) gives when no row matches.
std::string Text(sqlite3_stmt* s, int column)
{
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

// Serves for the opening, the voucher lines and the month and year totals; the totals leave the
// text fields empty.
struct RawLine {
    std::string date, voucher, summary, opno;
    double debit = 0, credit = 0, balance = 0;
};

// Builds the ledger in two passes: one aggregate for the opening balance, then the lines in date
// order with a running balance, adding total rows whenever the month changes.
int RawDetailLedger(RawBooks& raw)
{
    // The ranges are prefix matches: from 10101 up to but not including 10102 takes the item
    // itself and any code that begins with it. Both statements share this text, so the opening and
    // the lines cover the same items.
    const char* const filter =
        " FROM PM WHERE JC='0' AND KNO='5000' AND KNO0>='10101' AND KNO0<'10102' AND KNO1>='201' AND KNO1<'202'"
        " AND MK='4'";
    std::vector<RawLine> rows;
    // With F = 1, (abs(F)+F)/2 is 1 and (abs(F)-F)/2 is 0; with F = -1 it is the other way round.
    // So 50 with F = -1 is a credit of 50. The factor CER<>'' is 0 for opening rows, which keeps
    // them out of debit and credit while sum(F*MY) still counts them in the balance.
    sqlite3_stmt* opening = raw.Kept(raw.ledgerOpening,
                                     (std::string("SELECT count(*),sum(MY*(abs(F)+F)/2*(CER<>'')),"
                                                  "sum(MY*(abs(F)-F)/2*(CER<>'')),"
                                                  "sum(F*MY),max(MRY),max(OPNO)") +
                                      filter + " AND (TT<'01' OR CER='')")
                                         .c_str());
    double balance = 0;
    // An aggregate without GROUP BY returns a row even when nothing matches, so the count decides
    // whether there is an opening line.
    if (sqlite3_step(opening) == SQLITE_ROW && sqlite3_column_int(opening, 0) > 0) {
        RawLine row{"20170101", "", Text(opening, 4), Text(opening, 5), sqlite3_column_double(opening, 1),
                    sqlite3_column_double(opening, 2), sqlite3_column_double(opening, 3)};
        balance = row.balance;
        rows.push_back(row);
    }
    sqlite3_reset(opening);
    // The months are told apart by TT while the order is by T. This works because the fill gives
    // both the same month, so the lines of a month come together.
    sqlite3_stmt* lines = raw.Kept(raw.ledgerLines,
                                   (std::string("SELECT MY*(abs(F)+F)/2,MY*(abs(F)-F)/2,T,CER,MRY,TT,OPNO") + filter +
                                    " AND CER<>'' AND TT>='01' AND TT<='12' ORDER BY T,CER,RN")
                                       .c_str());
    std::string month;
    RawLine monthRow;
    RawLine yearRow;
    int monthLines = 0;
    // A month with a single line gets no month total, as it would only repeat that line, but the
    // year row is added in any case. A month of 3 lines gives 5 rows, a month of 1 line gives 2.
    // Only the month sums start again; the year sums run on.
    auto closeMonth = [&] {
        if (monthLines > 1) {
            rows.push_back(monthRow);
        }
        rows.push_back(yearRow);
        monthRow = RawLine{};
        monthLines = 0;
    };
    while (sqlite3_step(lines) == SQLITE_ROW) {
        const std::string tt = Text(lines, 5);
        // The month is still empty at the first line, when there is nothing to close.
        if (tt != month && !month.empty()) {
            closeMonth();
        }
        month = tt;
        RawLine line{Text(lines, 2), Text(lines, 3), Text(lines, 4), Text(lines, 6), sqlite3_column_double(lines, 0),
                     sqlite3_column_double(lines, 1), 0};
        // Continues from the opening balance, or from 0 if there was none.
        balance += line.debit - line.credit;
        line.balance = balance;
        monthRow.debit += line.debit;
        monthRow.credit += line.credit;
        yearRow.debit += line.debit;
        yearRow.credit += line.credit;
        // Both totals show the balance after the latest line, not a sum of their own.
        monthRow.balance = yearRow.balance = balance;
        ++monthLines;
        rows.push_back(line);
    }
    sqlite3_reset(lines);
    // The loop closes a month only when the next one begins, so the last one is closed here. With
    // no lines at all, no totals are added.
    if (!month.empty()) {
        closeMonth();
    }
    return int(rows.size());
}

// The amounts start at zero, and their index is the one ColumnOf returns.
struct RawColumnRow {
    std::string date, voucher, summary;
    std::array<double, 20> columns{};
    double balance = 0;
};

// The column of a first-level code of group 1 ("101" .. "120"), or -1.
int ColumnOf(const unsigned char* code)
{
    // The tests run from left to right and stop at the first that fails, so a code shorter than
    // three characters is never read past its terminating zero.
    if (code == nullptr || code[0] != '1' || code[1] < '0' || code[1] > '9' || code[2] < '0' || code[2] > '9') {
        return -1;
    }
    // Only the first three characters count, so a child falls into its parent's column: 101 and
    // 10101 both give 0, and 120 gives 19. 100 and 121 are digits too but give -1 and 20, which
    // the range test turns away.
    const int n = (code[1] - '0') * 10 + (code[2] - '0') - 1;
    return n >= 0 && n < 20 ? n : -1;
}

// Turns grouped sums into ledger lines with one column for each first-level item. The balance
// starts from the opening sums and grows with every amount that lands in a column.
int RawMultiColumn(RawBooks& raw)
{
    std::vector<std::pair<std::string, std::string>> columns;
    sqlite3_stmt* items = raw.Kept(
        raw.columns, "SELECT KNO,NA FROM PRG WHERE KNO>='1' AND KNO<'2' AND length(KNO)=3 ORDER BY KNO");
    while (sqlite3_step(items) == SQLITE_ROW) {
        columns.emplace_back(Text(items, 0), Text(items, 1));
    }
    sqlite3_reset(items);
    const char* const filter = " FROM PM WHERE JC='0' AND KNO='5000' AND KNO0>='1' AND KNO0<'2' AND MK='4'";
    std::vector<RawColumnRow> rows;
    RawColumnRow opening;
    double balance = 0;
    // GROUP BY 2 means the second result column, the three-character item code, so each item with
    // an opening gives one row.
    sqlite3_stmt* open = raw.Kept(raw.columnOpening,
                                  (std::string("SELECT sum(F*MY),substr(KNO0,1,3)") + filter +
                                   " AND (TT<'01' OR CER='') GROUP BY 2")
                                      .c_str());
    // With GROUP BY, no matching rows means no result rows, so a single step is proof enough of an
    // opening. RawDetailLedger has to look at the count instead.
    bool any = false;
    while (sqlite3_step(open) == SQLITE_ROW) {
        any = true;
        const int c = ColumnOf(sqlite3_column_text(open, 1));
        if (c >= 0) {
            opening.columns[c] = sqlite3_column_double(open, 0);
            balance += sqlite3_column_double(open, 0);
        }
    }
    sqlite3_reset(open);
    if (any) {
        opening.summary = "期初余额汇总";
        opening.balance = balance;
        rows.push_back(opening);
    }
    // Gives one sum for each month, voucher and first-level item; the 4 in GROUP BY is the item
    // code. The loop below joins neighbouring rows with the same month and voucher into one ledger
    // line.
    sqlite3_stmt* lines = raw.Kept(raw.columnLines,
                                   (std::string("SELECT sum(F*MY),TT,CER,substr(KNO0,1,3),max(T),max(MRY)") + filter +
                                    " AND TT>='01' AND TT<='12' AND CER<>'' GROUP BY TT,CER,4 ORDER BY max(T),CER")
                                       .c_str());
    RawColumnRow line;
    RawColumnRow monthRow;
    RawColumnRow yearRow;
    std::string month;
    std::string key;
    // The balance is entered only now, when all amounts of the line have been added to it. An
    // empty key means that no line has been started yet.
    auto flushLine = [&] {
        if (!key.empty()) {
            line.balance = balance;
            rows.push_back(line);
            line = RawColumnRow{};
        }
    };
    // The month columns are cleared for the next month, while yearRow keeps its sums and is added
    // again, larger, at the next close.
    auto closeMonth = [&] {
        monthRow.summary = "本月合计";
        monthRow.balance = balance;
        rows.push_back(monthRow);
        yearRow.summary = "本年累计";
        yearRow.balance = balance;
        rows.push_back(yearRow);
        monthRow = RawColumnRow{};
    };
    while (sqlite3_step(lines) == SQLITE_ROW) {
        const std::string tt = Text(lines, 1);
        // TT has two digits in every filled row, so month and voucher number can be joined without
        // a separator and stay distinct.
        const std::string lineKey = tt + Text(lines, 2);
        if (lineKey != key) {
            // Must come before closeMonth, so that the month's last line stands above its totals,
            // and before the new amount is added, so that the balance is still that of the old
            // line.
            flushLine();
            if (tt != month && !month.empty()) {
                closeMonth();
            }
            month = tt;
            key = lineKey;
            line.date = Text(lines, 4);
            line.voucher = Text(lines, 2);
            line.summary = Text(lines, 5);
        }
        const double amount = sqlite3_column_double(lines, 0);
        const int c = ColumnOf(sqlite3_column_text(lines, 3));
        // An amount outside the 20 columns is left out of the balance as well, which keeps the
        // balance equal to the sum of what the columns show.
        if (c >= 0) {
            line.columns[c] += amount;
            monthRow.columns[c] += amount;
            yearRow.columns[c] += amount;
            balance += amount;
        }
    }
    sqlite3_reset(lines);
    // The last line and the last month have no following row to close them, so both are closed
    // here, in the same order as in the loop.
    flushLine();
    if (!month.empty()) {
        closeMonth();
    }
    return int(rows.size());
}

int RawBalanceTurnover(RawBooks& raw)
{
    std::vector<std::string> codes;
    sqlite3_stmt* items = raw.Kept(
        raw.columns, "SELECT KNO,NA FROM PRG WHERE KNO>='1' AND KNO<'2' AND length(KNO)=3 ORDER BY KNO");
    while (sqlite3_step(items) == SQLITE_ROW) {
        codes.push_back(Text(items, 0));
    }
    sqlite3_reset(items);
    // The first index follows the SELECT order below: debit amount and quantity, credit amount and
    // quantity, closing amount and quantity. The second is the item's column.
    std::array<std::vector<double>, 6> sums;
    for (auto& sum : sums) {
        sum.assign(codes.size(), 0.0);
    }
    // Comparisons are 0 or 1 in SQLite, so one pass can fill all six sums. A row of 20170315 with
    // F = -1 and MY = 40 adds 40 to the credit and -40 to the closing balance. Opening rows and
    // those before the start count only in the closing sums.
    sqlite3_stmt* groups = raw.Kept(
        raw.turnover,
        "SELECT sum(MY*(F>0 AND T>='20170101' AND CER<>'')),sum(NU*(F>0 AND T>='20170101' AND CER<>'')),"
        "sum(MY*(F<0 AND T>='20170101' AND CER<>'')),sum(NU*(F<0 AND T>='20170101' AND CER<>'')),"
        "sum(F*MY),sum(F*NU),KNO0 FROM PM WHERE JC='0' AND KNO='5000' AND MK='4' AND T<='20171231' GROUP BY KNO0");
    while (sqlite3_step(groups) == SQLITE_ROW) {
        const int c = ColumnOf(sqlite3_column_text(groups, 6));
        // The second test matters if PRG holds fewer than 20 first-level items, since ColumnOf
        // knows only the fixed range.
        if (c < 0 || c >= int(codes.size())) {
            continue;
        }
        for (int k = 0; k < 6; ++k) {
            // The groups are by full code, so 10101 and 10102 arrive separately and are added
            // together in the column of 101.
            sums[k][c] += sqlite3_column_double(groups, k);
        }
    }
    sqlite3_reset(groups);
    // Counts the items, not the groups read, so an item without movements is included.
    return int(codes.size());
}

int RawCombinations(RawBooks& raw)
{
    std::vector<std::array<std::string, 5>> found;
    sqlite3_stmt* rows =
        raw.Kept(raw.combinations, "SELECT DISTINCT KNO0,KNO1,KNO2,KNO3,KNO4 FROM PM WHERE JC='0' AND KNO='5000' AND "
                                   "MK='4' ORDER BY 1,2,3,4,5");
    while (sqlite3_step(rows) == SQLITE_ROW) {
        found.push_back({Text(rows, 0), Text(rows, 1), Text(rows, 2), Text(rows, 3), Text(rows, 4)});
    }
    sqlite3_reset(rows);
    return int(found.size());
}

using RawWork = int (*)(RawBooks&);

// The counterpart of RunOurs, with the same warm and fresh modes and the same refusal of empty
// results, but without memory readings.
void RunRaw(benchmark::State& state, RawWork work, bool fresh)
{
    // A pointer, because RawBooks opens its connection on construction and the fresh mode must not
    // have a second one open. There it stays null, and the delete at the end does nothing.
    RawBooks* warm = nullptr;
    if (!fresh) {
        warm = new RawBooks;
        work(*warm);
    }
    for (auto _ : state) {
        int count = 0;
        if (fresh) {
            // Opening, preparing the statements and closing all happen inside the iteration, so
            // the figure includes them.
            RawBooks raw;
            count = work(raw);
        } else {
            count = work(*warm);
        }
        if (count <= 0) {
            state.SkipWithError("no rows");
            break;
        }
        state.counters["rows"] = count;
    }
    delete warm;
}

// ---- the figures ------------------------------------------------------------------------------

#define BOOK_BENCH(Name, Ours, Raw, Label)                                                                             \
    void BM_##Name(benchmark::State& s) { RunOurs(s, Ours, Label, false); }                                            \
    void BM_##Name##Fresh(benchmark::State& s) { RunOurs(s, Ours, Label " (new connection)", true); }                  \
    void BM_Raw##Name(benchmark::State& s) { RunRaw(s, Raw, false); }                                                  \
    void BM_Raw##Name##Fresh(benchmark::State& s) { RunRaw(s, Raw, true); }                                            \
    BENCHMARK(BM_##Name)->Unit(benchmark::kMillisecond)->Iterations(5);                                                \
    BENCHMARK(BM_Raw##Name)->Unit(benchmark::kMillisecond)->Iterations(5);                                             \
    BENCHMARK(BM_##Name##Fresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();                          \
    BENCHMARK(BM_Raw##Name##Fresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each use defines and registers four benchmarks: the program and the raw side, both warm (5
// iterations) and on a new connection (3 iterations, by wall clock). The first argument becomes
// part of the function names that main looks up; the label must be a string literal, as the macro
// joins a suffix to it.
BOOK_BENCH(DetailLedger, OursDetailLedger, RawDetailLedger, "detail ledger")
BOOK_BENCH(MultiColumn, OursMultiColumn, RawMultiColumn, "multi-column ledger")
BOOK_BENCH(BalanceTurnover, OursBalanceTurnover, RawBalanceTurnover, "balance and turnover")
BOOK_BENCH(Combinations, OursCombinations, RawCombinations, "item combinations")



// Both files, made in empty files; the memory this takes stays in the child.
int BuildFiles()
{
    {
        // The inner block ends this connection before the same file is opened below by SQLite
        // directly.
        CDaoDatabase db;
        if (!CreateDatabase(&db, g_layerBase)) {
            return 1;
        }
        UpgradeLedgerTables(&db);
        // The fill inserts into the item tables, so they have to be there by the end of this
        // block.
        if (!TableExists(&db, QStringLiteral("PRG"))) {
            CreateItemTables(&db);
        }
        ParamRec::Table()->CreateIfMissing(&db);
    }
    // The rows go in by the storage engine's own statements on both sides.
    const QByteArray password = StandardPasswordText().toUtf8();
    // The layer's file is opened with the standard password text, while its twin has kRawPageKey,
    // the key RawBooks also uses.
    sqlite3* layerFile = bench::OpenRawSqlite(g_layerBase, password.constData());
    // The file's indexes order text by the layer's collation.
    bench::CheckSqlite(layerFile, RegisterJetFunctions(layerFile));
    // Comes after the registration above, because every insert also updates the indexes and needs
    // their collation at that moment.
    RawExec(layerFile, kFill);
    sqlite3_close(layerFile);
    sqlite3* raw = bench::OpenRawSqlite(g_rawBase, bench::kRawPageKey, bench::kRawLayerPragmas);
    RawExec(raw, kRawTables);
    // The same script as for the layer's file, computed from row numbers without any random
    // values, so both files receive identical rows.
    RawExec(raw, kFill);
    sqlite3_close(raw);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when QApplication is constructed, so it has to be set earlier. With it the
    // program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Removes the folder and both files when main returns, so it has to outlive the benchmark
    // runs.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    g_layerBase = folder + QStringLiteral("base.qkd");
    g_rawBase = folder + QStringLiteral("raw.db");
    // Done before QApplication exists and before any memory is measured. A failed build ends the
    // program with 1.
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        // The second field is the first argument of BOOK_BENCH. DetailLedger, for example, leads
        // to BM_DetailLedger, BM_RawDetailLedger and the same two names with Fresh added.
        const struct {
            const char* figure;
            const char* name;
        } figures[] = {
            {"detail ledger of one combination (5000: 10101/201), 1,000,000 PM rows", "DetailLedger"},
            {"multi-column ledger of 5000 over 20 item columns", "MultiColumn"},
            {"balance and turnover of the 20 first-level items of group 1, a year", "BalanceTurnover"},
            {"item combinations of the busiest account (100,000 rows)", "Combinations"},
        };
        for (const auto& f : figures) {
            const std::string name = f.name;
            bench::Compare(std::string(f.figure) + ", warm", "BM_" + name, "hand-written SQLite, warm",
                           "BM_Raw" + name);
            bench::Compare(std::string(f.figure) + ", new connection", "BM_" + name + "Fresh",
                           "hand-written SQLite, new connection", "BM_Raw" + name + "Fresh");
        }
        // The keys are the labels given to BOOK_BENCH, with the suffix for new connections, and
        // come out in alphabetical order. Only RunOurs records them, so the raw side does not
        // appear here.
        for (const auto& [name, kib] : g_peakKiB) {
            bench::Value("peak resident memory, " + name, double(kib) / 1024.0, "MB", "goal: under 200 MB");
            std::printf("resident memory during %s: peak %.1f MB, grew by at most %.1f MB (goal: under 200 MB)\n",
                        name.c_str(), double(kib) / 1024.0, g_growth.MiB(name));
        }
    });
}
