#pragma once
// Whether a dimension item or an item below it is named by any table the
// given modules list for item codes (key kind "PRG", the ledger module's
// holders), leaving out some tables.
#include <QString>
#include <QStringList>

class CDaoDatabase;
class ModuleHost;

bool IsDimItemReferencedExcept(ModuleHost* holders, const QString& itemCode, const QStringList& excludedTables,
                               CDaoDatabase* db);
