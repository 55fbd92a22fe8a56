#pragma once
// The indicator document tables of a year file, made by the budget
// schema's own builders, for tests of what reads or changes documents.
#include "budget/CZbDataType.h"
#include "platform/jet/CDaoDatabase.h"

namespace budgettest {

inline void CreateIndicatorDocumentTables(CDaoDatabase& db)
{
    CZbDataType::CreateYsZbDirTable(CZbDataType::kWordWidth, QStringLiteral("YsZbDir"), &db);
    CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), &db);
}

} // namespace budgettest
