#pragma once
// The treasury and accounting module descriptor: module 1, the first tab.
#include "multidim/CCkType.h"

class CZysDataType : public CCkType {
public:
    CZysDataType();
    ~CZysDataType() override;

    void RegisterTemplates() override;
    // The sub-account layer's columns, then the slip-list rows (SysCsTab
    // 9137 and 9141) of a voucher, which go with it and follow its number,
    // and the payment slips (YsMoney), which follow its number.
    void GetReferenceColumns(const QString& keyKind, QStringList& tables, QStringList& columns,
                             QStringList& conditions) override;
    // The first popup of menu 315 in the qkd edition, 321 in the others.
    fw::MenuPtr GetModuleMenu() override;
    // The ledger's check, then refused while payment slips are dated between
    // the old and the new start.
    bool CheckPeriodChange(int period, const QString& newStart, const QString& oldStart) override;
    // The sub-account step, then for the first group the bank accounts that
    // the target does not hold yet (by KNO).
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress) override;
    // Lists the four payment-slip layouts.
    void DefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names, CDaoDatabase* db) override;

    // The product's edition is qkd (compared without case).
    static bool IsQkdEdition();
};
