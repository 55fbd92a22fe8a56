#pragma once
// The maker a document hands the voucher wizards it opens: the session's
// operator and year (none without a session).
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "vouchers/VoucherDialog.h"

namespace lxtest {

inline VoucherMaker SessionVoucherMaker()
{
    const COperEnv* session = CurrentSession();
    return session ? VoucherMaker{session->GetOperatorNo(), session->GetYear()} : VoucherMaker{};
}

} // namespace lxtest
