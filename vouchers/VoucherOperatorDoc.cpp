/*
 * Answers questions about the operator by asking the current session on each call, so a new login
 * takes effect at once. Without a session the number and name are empty. Ledger rights are looked
 * up under module 1, other rights by their full code.
 */
#include "vouchers/VoucherOperatorDoc.h"

#include "ledger/CZwDataType.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"

namespace {

// The general ledger's module number, whose rights the vouchers ask for.
constexpr int kVoucherRightsModule = 1;

} // namespace

QString VoucherOperatorDoc::OperatorNo() const
{
    COperEnv* session = CurrentSession();
    return session ? session->GetOperatorNo() : QString();
}

QString VoucherOperatorDoc::OperatorName() const
{
    COperEnv* session = CurrentSession();
    return session ? session->GetOperatorName() : QString();
}

bool VoucherOperatorDoc::HasLedgerRight(const QString& right) const
{
    return HasModuleRight(kVoucherRightsModule, right);
}

bool VoucherOperatorDoc::HasOperatorRight(const QString& code) const
{
    return HasRightCode(code);
}

ChartAccess VoucherOperatorDoc::ChartRights(int kind) const
{
    return CZwDataType::DocumentChartAccess(*this, kind);
}
