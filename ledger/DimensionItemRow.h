#pragma once
// One dimension item as PRG holds it: its code (the group digit first), its
// name, its unit of measure and its path, mapped field by field to the
// table's columns.
#include "core/RecordTable.h"

#include <QString>

struct DimensionItemRow {
    QString KNO;
    QString NA;
    QString UN;
    QString Path;
};

// PRG as the files hold it, with its index on the code.
const RecordTable<DimensionItemRow>& DimensionItemTable();
