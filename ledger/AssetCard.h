#pragma once
// The stored part of a fixed-asset card: one row of AST, keyed by the
// asset's account code, mapped field by field to the table's columns.
#include "core/RecordTable.h"

#include <QString>

struct AssetCard {
    int method = 0; // the digit of K
    double uy = 0.0;
    double nu = 0.0;
    double mmy = 0.0;
    double Amy = 0.0;
    double zy = 0.0;
    double zt = 0.0;
    double my = 0.0;
    QString KNO;
    QString ggtz;
    QString cfdd;
    QString sybm;
    QString dw;
    QString MO;
    QString ZO;
    QString BT;
    QString gb;
    QString bz;
};

// AST as the files hold it, keyed by KNO.
const RecordTable<AssetCard>& AssetCardTable();
