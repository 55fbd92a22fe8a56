#pragma once
// The journal's totals per account and month, kept in "P0T" by triggers on
// the journal "P0", so that every change of the journal changes them in the
// same statement, whatever path writes it (voucher save and deletion,
// review, renumbering, opening balances, account changes, carry forward,
// pastes, copies). One row per account (KNO), month (TT), kind of entry
// (CER: '' opening entries, '*' voucher entries, NULL entries without a
// number), state (MK) and flag (bz): the number of entries N, their first
// and last date T1 and T2 (NULL when an entry has no date), the number of debit entries JN, and the debit and credit sums of amounts (MJ, MD) and
// quantities (NJ, ND). The journal's direction F is 1 (debit) or -1.
// "P0Y" keeps the same per account, kind, state and flag over the whole
// year, so that a table over the year reads one row where the months are
// twelve; its dates come from the months' rows.
//
// Readers use the totals where their filter is one of those columns (whole
// months); the rows a detail view shows still come from the journal.
//
// The two tables are declared below; what stays written by hand, and why:
// - the three triggers on "P0" (add, remove, change): their bodies are
//   statements of the storage engine run on each journal change, matching
//   NULL with NULL (IS) and seeking a group's next date, which no table's
//   declaration describes;
// - the grouped refill of the totals from the journal and of the year's rows
//   from the months' (an Insert … Select grouping as the triggers match);
// - the comparison of the totals with the journal's grouped sums and the
//   probe that the triggers work (reads and writes across both tables).
#include "core/TableDeclaration.h"

#include <QStringList>

#include <functional>

class CDaoDatabase;

// The month totals "P0T", indexed by P0T(KNO,TT,CER,MK,bz).
const TableDeclaration& JournalMonthTotalsTable();
// The year totals "P0Y", indexed by P0Y(KNO,CER,MK,bz).
const TableDeclaration& JournalYearTotalsTable();

// The table, its index and the triggers, the totals made from the journal.
// Nothing happens to a file without journal. Runs in the caller's transaction.
void CreateJournalTotals(CDaoDatabase* db);
// The totals made again from the journal and the triggers made anew.
void RebuildJournalTotals(CDaoDatabase* db);
// Stops keeping the totals and empties them (before a bulk load of the journal).
void SuspendJournalTotals(CDaoDatabase* db);
// Runs work, a bulk rewrite of the journal rows of the accounts named
// (exact codes, every account whose rows it adds, changes or removes), with
// the triggers off, then makes those accounts' totals again in one grouped
// pass. A trigger removing an entry that held its month's first or last
// date reads the month's entries again, so row by row a rewrite of a whole
// account grows with the square of its entries. Runs in the caller's
// transaction; without kept totals it only runs work.
void RewriteJournalAccounts(CDaoDatabase* db, const QStringList& accounts, const std::function<void()>& work);
// Makes the triggers of a file that keeps totals anew when they are not
// this build's (a file kept by an older build); the totals stay. True when
// it did. Runs in the caller's transaction.
bool RenewJournalTotalsTriggers(CDaoDatabase* db);
// Whether the file keeps totals: both tables and the journal's triggers exist.
bool JournalTotalsKept(CDaoDatabase* db);
// Compares the totals with a grouped sum of the journal (counts and dates
// exactly, sums to a hundredth of the last decimal kept: amounts two,
// quantities four); true when they differ. A file that keeps no totals differs.
bool JournalTotalsDiffer(CDaoDatabase* db);
// Makes them again when they differ, in one transaction; true when it did.
bool MendJournalTotals(CDaoDatabase* db);
// Tells copies, compactions, backups and the data check about the totals.
void RegisterJournalTotals();
