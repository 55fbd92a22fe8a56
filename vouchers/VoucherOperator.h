#pragma once
// What the voucher windows and dialogs ask of the logged-in operator, each
// time they need it (a login changes him and his rights under an open
// window): his number and name and his two-digit rights in the general
// ledger. The voucher documents answer it from their session.
#include <QString>

class VoucherOperator {
public:
    virtual QString OperatorNo() const = 0;
    virtual QString OperatorName() const = 0;
    virtual bool HasLedgerRight(const QString& right) const = 0;

protected:
    ~VoucherOperator() = default;
};
