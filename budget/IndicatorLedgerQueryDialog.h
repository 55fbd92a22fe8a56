#pragma once
// Dialog 926: the query of 指标总账 (ledger kind 0), 上级指标账 (1) and
// 本级待分指标账 (2): class, subject, business department, 含分配业务.
#include "budget/IndicatorLedgerDialog.h"

class IndicatorLedgerQueryDialog : public IndicatorLedgerDialog {
    Q_OBJECT
public:
    enum : int { IDD = 926 };

    // subject and department with their group digits, or empty.
    IndicatorLedgerQueryDialog(int kind, const ItemLedger& itemLedger, CDaoDatabase* db, int classDigit,
                               const QString& subject, const QString& department, int includeDistribution,
                               QWidget* parent = nullptr);
    ~IndicatorLedgerQueryDialog() override;

    bool OnInitDialog() override;
    // Never refuses: fills in the class, subject and department.
    bool ValidateOK() override;
    void ReadClass() override;

    int ledgerKind;

protected:
    int IndexOfClass(int digit) const override;
};
