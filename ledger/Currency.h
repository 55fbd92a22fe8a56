#pragma once
// The foreign currencies of a year file (WBT) and their rates by date (WBR),
// each row mapped field by field to the table's columns.
#include "core/RecordTable.h"

#include <QString>

struct Currency {
    QString code; // WNO
    QString name; // NA
    // The account the currency is kept in (HO).
    QString account;
};

struct CurrencyRate {
    QString code; // WNO
    QString date; // T, yyyymmdd
    // MY2 of the home currency buy MY1 of the foreign one.
    double my1 = 0.0;
    double my2 = 0.0;
};

// WBT and WBR as the files hold them.
const RecordTable<Currency>& CurrencyTable();
const RecordTable<CurrencyRate>& CurrencyRateTable();
