#pragma once
// Whether a dimension item or an item below it is named by any table the
// modules list for item codes (key kind "PRG"), leaving out some tables.
#include <QString>
#include <QStringList>

class CDaoDatabase;

bool IsDimItemReferencedExcept(const QString& itemCode, const QStringList& excludedTables, CDaoDatabase* db);
