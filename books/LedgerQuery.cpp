#include "books/LedgerQuery.h"

#include "books/LedgerFilters.h"

QString LedgerQuery::EntryStates() const
{
    return EntryStateFilter(journal, includeUnreviewed ? 1 : 0, secondState ? 1 : 0);
}
