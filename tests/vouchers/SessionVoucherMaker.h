#pragma once
// The maker a document hands the voucher wizards it opens: the session's
// operator and year (none without a session).
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "vouchers/VoucherDialog.h"
#include "vouchers/VoucherOperator.h"

namespace lxtest {

inline VoucherMaker SessionVoucherMaker()
{
    const COperEnv* session = CurrentSession();
    return session ? VoucherMaker{session->GetOperatorNo(), session->GetYear()} : VoucherMaker{};
}

// The session's operator (none without a session), as a document hands
// him to the voucher functions.
inline QString SessionOperatorNo()
{
    return SessionVoucherMaker().operatorNo;
}

// The operator as a voucher document answers for him: the session's, read
// whenever asked.
class SessionVoucherOperator : public VoucherOperator {
public:
    QString OperatorNo() const override { return SessionOperatorNo(); }
    QString OperatorName() const override
    {
        const COperEnv* session = CurrentSession();
        return session ? session->GetOperatorName() : QString();
    }
    bool HasLedgerRight(const QString& right) const override { return HasModuleRight(1, right); }
};

} // namespace lxtest
