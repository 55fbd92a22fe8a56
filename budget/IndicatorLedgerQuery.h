#pragma once
// What each indicator ledger shows, as the query dialogs and the documents
// hand it to the row sources of IndicatorRow.
#include <QString>

// 指标总账, 上级指标账 and 本级待分指标账.
struct IndicatorLedgerQuery {
    // 3 to 5; negative: every expenditure group.
    int group = -1;
    // 0 指标总账, 1 上级指标账, 2 本级待分指标账.
    int kind = 0;
    // Codes matched literally except that "*" and "?" in them stay wildcards.
    QString subject;
    QString department;
    // 上级指标账: the allocations under each document; 本级待分指标账: added.
    bool withAllocations = false;
};

// 单位指标支出账 of one unit.
struct UnitExpenditureQuery {
    QString unit;
    bool withSlips = true;
    bool withVouchers = true;
};

// 三栏式指标账: the kinds of documents shown.
struct ThreeColumnLedgerQuery {
    int group = -1;
    QString subject;
    // The unit and the units below it; "" every unit.
    QString unit;
    bool allocations = true;
    bool superior = false;
    bool ownLevel = false;
};
