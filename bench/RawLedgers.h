#pragma once
// The hand-written SQLite side of the ledger benchmarks: kept statements
// over the year file's schema (the journal P0 with its indexes, the kept
// monthly totals P0T, the periods) and the rows of the detail and the
// month-summary ledgers built from them as a skilled engineer would.
#include "bench/BenchSupport.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>

#include <string>
#include <vector>

namespace bench {

// The raw side's rows: what a book needs of each, in plain memory.
struct RawRow {
    std::string date;
    std::string summary;
    double debit = 0;
    double credit = 0;
    double balance = 0;
    std::vector<double> columns;
};

// Kept statements of the hand-written equivalents. The account and its
// subtree are one range of the index on (KNO,TT) of the journal or of the
// totals, named so that the planner never walks the month index over the
// whole year instead.
struct RawStatements {
    sqlite3_stmt* opening = nullptr;
    sqlite3_stmt* openingEntry = nullptr;
    sqlite3_stmt* entries = nullptr;
    sqlite3_stmt* monthOpening = nullptr;
    sqlite3_stmt* months = nullptr;
    sqlite3_stmt* multiOpening = nullptr;
    sqlite3_stmt* multiEntries = nullptr;
    sqlite3_stmt* periods = nullptr;

    explicit RawStatements(sqlite3* db)
    {
        const std::string totals = "total(CASE WHEN CER<>'' THEN MJ END),total(CASE WHEN CER<>'' THEN MD END),"
                                   "total(MJ-MD)";
        const std::string fromTotals = " FROM P0T INDEXED BY P0Ta WHERE ";
        const std::string from = " FROM P0 INDEXED BY P02 WHERE ";
        const std::string subtree = "KNO>=?1 AND KNO<?1||'.' AND (KNO=?1 OR KNO>=?1||'-')";
        const std::string below = "KNO>=?1||'-' AND KNO<?1||'.'";
        auto prepare = [db](const std::string& sql) { return PrepareRaw(db, sql.c_str()); };
        opening = prepare("SELECT total(N)," + totals + fromTotals + subtree +
                          " AND (TT<?2 OR CER='' OR CER IS NULL) AND MK='4'");
        // A year that opens with a single entry shows that entry's summary.
        openingEntry = prepare("SELECT max(rtrim(MRY)),max(OPNO)" + from + subtree +
                               " AND (TT<?2 OR CER='' OR CER IS NULL) AND MK='4'");
        entries = prepare("SELECT T,CER,MRY,F,MY,TT" + from + subtree +
                          " AND CER<>'' AND TT>=?2 AND TT<=?3 AND MK='4' ORDER BY T,CER,RN");
        monthOpening = prepare("SELECT count(*)," + totals + fromTotals + subtree +
                               " AND (TT<?2 OR (TT=?2 AND CER='')) AND MK='4'");
        months = prepare("SELECT TT," + totals + fromTotals + subtree +
                         " AND (TT>?2 OR (TT=?2 AND CER<>'')) AND TT<=?3 AND MK='4' GROUP BY TT ORDER BY TT");
        multiOpening = prepare("SELECT KNO,total(MJ-MD)" + fromTotals + below +
                               " AND (TT<?2 OR CER='') AND MK='4' GROUP BY KNO");
        multiEntries = prepare("SELECT F*MY,TT,CER,KNO,T,MRY" + from + below +
                               " AND TT>=?2 AND TT<=?3 AND CER<>'' AND MK='4' ORDER BY T,CER,RN");
        periods = PrepareRaw(db, "SELECT CSVAL FROM SysCsTab WHERE CS=4 ORDER BY CSN");
    }

    ~RawStatements()
    {
        for (sqlite3_stmt* stmt : {opening, openingEntry, entries, monthOpening, months, multiOpening, multiEntries,
                                   periods}) {
            sqlite3_finalize(stmt);
        }
    }
    RawStatements(const RawStatements&) = delete;
    RawStatements& operator=(const RawStatements&) = delete;
};

// The hand-written sums of the fetch functions fj, fd, yjc and ydm of an
// account (with its subtree) and month, reviewed entries only, on the kept
// monthly totals: the account and its subtree as one range of their index
// on (KNO,TT,...), which also narrows a leaf to its months.
class RawFetchSums {
public:
    enum Kind { Fj, Fd, Yjc, Ydm };

    explicit RawFetchSums(sqlite3* db);
    ~RawFetchSums();
    RawFetchSums(const RawFetchSums&) = delete;
    RawFetchSums& operator=(const RawFetchSums&) = delete;

    double Sum(int kind, const QByteArray& account, int month);

private:
    sqlite3_stmt* m_stmts[4] = {};
};

// The end dates of the twelve periods, as the raw side reads them.
std::vector<std::string> RawPeriodEnds(sqlite3_stmt* periods);
// The detail ledger of an account (its subtree): opening totals, entries
// with running balances, month and year totals; the number of rows.
int RawDetail(RawStatements& s, const char* code);
// The month-summary ledger of an account: opening, a total per month and
// the year's total from the second month; the number of rows.
int RawMonthly(RawStatements& s, const char* code);

} // namespace bench
