#pragma once
// The stored part of a fixed-asset card: one row of AST, keyed by the
// asset's account code, mapped field by field to the table's columns.
#include "core/RecordTable.h"

#include <QString>

#include <optional>

struct AssetCard {
    int method = 0; // the digit of K
    double uy = 0.0;
    double nu = 0.0;
    double mmy = 0.0;
    double Amy = 0.0;
    double zy = 0.0;
    double zt = 0.0;
    double my = 0.0;
    // What the card's accumulated-depreciation account had been charged by
    // the end of the year before, every charge counted, reviewed or not, as
    // the carry into this year found it (ledger/AssetCharges.h); none on a
    // card that came into its year before cards carried it. A card made in
    // its year starts at 0: its account's opening rows hold what came before.
    std::optional<double> nclj = 0.0;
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
