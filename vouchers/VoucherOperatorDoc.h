#pragma once
// The base of the voucher documents: each answers its windows and the
// voucher list for the logged-in operator as the session has him whenever
// they ask.
#include "forms/CLxDoc.h"
#include "ledger/ChartAccess.h"
#include "vouchers/VoucherOperator.h"

#include <QString>

class VoucherOperatorDoc : public CLxDoc, public VoucherOperator {
    Q_OBJECT
public:
    QString OperatorNo() const override;
    QString OperatorName() const override;
    bool HasLedgerRight(const QString& right) const override;
    // A right by its four-character code.
    bool HasOperatorRight(const QString& code) const;
    // The chart's rights of the operator, as the account list opens.
    ChartAccess ChartRights(int kind) const;
};
