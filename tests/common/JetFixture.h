#pragma once
// The journal fixture shared by the database tests: a slice of the parameter
// table, an account table, a journal and a few small tables, made through the
// layer itself. Its rows read back through tests/common/TableRows.h.
#include "tests/common/TableRows.h"

#include <QList>
#include <QStringList>

class CDaoDatabase;
class ParamRec;

namespace lxtest {

// The statements that make the fixture's tables and its rows other than
// the parameter rows.
const QStringList& JournalFixtureStatements();
// The fixture's parameter rows.
const QList<ParamRec>& JournalFixtureParams();
// Makes the fixture in the open database, in one transaction.
void FillJournalFixture(CDaoDatabase& db);

} // namespace lxtest
