#pragma once
// The general-ledger module descriptor.
#include "forms/CFormDataType.h"

class CZwDataType : public CFormDataType {
public:
    CZwDataType();
    ~CZwDataType() override;

    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override;
    // Refused while vouchers are dated between the old and the new start.
    bool CheckPeriodChange(int period, const QString& newStart, const QString& oldStart) override;
    // A moved period 1 moves the date of the opening-balance rows.
    void ApplyPeriodChange(int period, const QString& newStart, const QString& oldStart) override;
};
