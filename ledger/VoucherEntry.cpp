/*
 * Compares two voucher lines field by field, letting amounts and quantities differ slightly, as
 * 100 and 100.0000004 do.
 */
#include "ledger/VoucherEntry.h"

#include <cmath>

bool VoucherEntry::operator==(const VoucherEntry& other) const
{
    return summary == other.summary && account == other.account && operatorNo == other.operatorNo
        && extra == other.extra && direction == other.direction && std::fabs(amount - other.amount) < 1e-6
        && std::fabs(quantity - other.quantity) < 1e-6;
}
