#pragma once
// What the unit list of the item dialog needs to offer the export of the
// lower units' income (every edition but qkd): when the entry is offered,
// and the folder the last export went to (SysCsTab 9006, 20).
#include <QString>
#include <QStringList>

class CDaoDatabase;

// The state of the unit list the entry depends on.
struct UnitListState {
    bool unitDataMode = false;      // the list manages the units' data
    QString month;                  // the list's month; "" none
    QStringList selectedCodes;      // unit codes without the group digit
    QString parentCode;             // the level shown; "" the top of group 9
};

// The entry is offered with a month, right "41" and a selection: at the top
// level for the lower units' node "2" alone, below it under "2" only.
bool OffersLowerUnitIncomeExport(const UnitListState& list, bool hasUnitDataRight);

// The folder of the last export; "" when none was stored.
QString LowerUnitIncomeFolder(CDaoDatabase* db);
// Replaces the stored folder (without a trailing separator) in one transaction.
void StoreLowerUnitIncomeFolder(CDaoDatabase* db, const QString& folder);
