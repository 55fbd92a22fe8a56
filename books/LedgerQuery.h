#pragma once
// What a book reads from its journal, as one value: the journal, the
// account scope, the period, which entry states count and, for the books
// kept by items, the item codes. The ledger engines take it in place of a
// row of positional arguments; a book that needs more says so here. Every
// field has a default, so a caller names only what it sets.
#include <QString>
#include <QStringList>

class CDaoDatabase;
class Condition;

struct LedgerQuery {
    // "P0" (accounts) or "PX" (items).
    QString journal = QStringLiteral("P0");
    // The account scope: a code with everything below it; the amount books
    // also take codes joined by ';' or a pattern with '?' and '*'.
    QString accounts{};
    // Business months "01".."12", first and last, for the month books.
    QString startMonth{};
    QString endMonth{};
    // Dates "yyyymmdd", first and last, for the books over a date range.
    QString startDate{};
    QString endDate{};
    // Entry states: unreviewed entries count too; the item journal's second
    // state flag (see EntryStateFilter).
    bool includeUnreviewed = false;
    bool secondState = false;
    // The books kept by items: per item position, the code prefix a row
    // must carry ("" any).
    QStringList items{};

    // The entry-state condition, empty when every row counts.
    Condition EntryStates() const;
};

// Whether the journal ("P0" or "PX") holds any reviewed entry (MK '4'): a book
// over a year without one has nothing to read. Engine errors reach the caller.
bool JournalHasReviewedEntries(CDaoDatabase* db, const QString& journal);
