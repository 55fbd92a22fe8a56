#pragma once
// The big year of the book benchmarks: 2,500 accounts and 1,000,000
// journal rows of 2017, loaded into a year file of the system and into
// plain SQLite with the same indexes, so that a book's figures can be
// compared with the best hand-written query over the same rows.
#include "bench/BenchSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class CDaoDatabase;

namespace bench {

constexpr int kBigYearRows = 1000000;
constexpr int kBigYear = 2017;

// 100 first-level accounts 501 to 600: 501 with 20 sub-accounts ("501-01"
// ...), 600 with 28, every other with 24; 2,500 in all. leaves, when given,
// receives the 2,400 sub-accounts, which carry every journal row.
QList<QByteArray> BigYearAccounts(QList<QByteArray>* leaves = nullptr);

// One opening row ("上年结转", no voucher number, debit 1000) per
// sub-account, then vouchers of four lines spread evenly over the year,
// debit and credit in turn, on sub-accounts drawn from a fixed seed; rows in
// all. A smaller year is the same chart and the head of the same draw.
void ForEachBigYearRow(const std::function<void(const JournalRow&)>& row, int rows = kBigYearRows);

// Makes the journal P0 as the product declares it, less its covering index
// P03: a file of the year before that index, or one that adds it after its
// rows (CreateJournalTotalsIndex).
void CreateJournalBeforeCoveringIndex(CDaoDatabase* db);

// Makes in an empty file the tables the big year fills, with the year
// file's indexes: the period table SysCsTab, the chart Subt and the journal P0.
void CreateBigYearTables(CDaoDatabase* db);

// Fills an open year file that already holds the ledger's tables (SUBT,
// P0, SysCsTab): the periods of 2017, the chart and the journal, in one
// transaction, with the journal's kept totals P0T and P0Y made from it. Sub-accounts ending in "-03" have a credit balance direction.
void FillBigYear(CDaoDatabase* db, int rows = kBigYearRows);

// The same periods (SysCsTab CS 4), chart (Subt), journal (P0) and totals
// (P0T and P0Y, see kRawJournalTotals) in plain SQLite under key, with the year
// file's indexes on P0, P0T, P0Y and Subt.
void BuildBigYearRaw(const QString& path, const char* key, int rows = kBigYearRows);

// Both sides of a benchmark over the big year with the journal's covering
// index: the year file at layer as the ledger makes it, and the same rows
// and indexes in plain SQLite at raw under key. 1 when the year file
// cannot be made, else 0 (a build's exit status).
int BuildCoveredBigYear(const QString& layer, const QString& raw, const char* key);

} // namespace bench
