#pragma once
// What the year-file conversions of the modules ask of the ledger module
// that keeps the treasury groups and tables (the dimension module's
// descriptor): its upgrade, the group names of the edition with the unit
// items, and the bank-account and slip tables.
#include "core/UserMessage.h"

#include <QString>

class CDaoDatabase;

class TreasuryTableMaker {
public:
    virtual ~TreasuryTableMaker() = default;
    virtual void UpgradeData(CDaoDatabase* db, const UserTalk& talk) = 0;
    virtual void InitDimensionGroups(CDaoDatabase* db) = 0;
    virtual void CreateYsBankTable(const QString& name, CDaoDatabase* db) = 0;
    virtual void CreateYsMoneyTable(const QString& name, CDaoDatabase* db) = 0;
};
