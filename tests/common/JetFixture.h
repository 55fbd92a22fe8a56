#pragma once
// The journal fixture shared by the database tests: a slice of the parameter
// table, an account table, a journal and a few small tables, made through the
// layer itself. Its rows read back through tests/common/TableRows.h.
#include "tests/common/TableRows.h"

#include <QStringList>

class CDaoDatabase;

namespace lxtest {

// The statements that make the fixture.
const QStringList& JournalFixtureStatements();
// Makes the fixture in the open database, in one transaction.
void FillJournalFixture(CDaoDatabase& db);

} // namespace lxtest
