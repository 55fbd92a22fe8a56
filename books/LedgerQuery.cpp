/*
 * Turns a query's two state flags into a condition on entries, and counts reviewed rows to tell
 * whether a journal has any.
 */
#include "books/LedgerQuery.h"

#include "books/LedgerFilters.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"

Condition LedgerQuery::EntryStates() const
{
    return EntryStateFilter(journal, includeUnreviewed ? 1 : 0, secondState ? 1 : 0);
}

bool JournalHasReviewedEntries(CDaoDatabase* db, const QString& journal)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From %1 Where MK='4'").arg(journal)) >= 1;
}
