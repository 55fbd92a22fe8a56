/*
 * Turns a row's date and voucher number into a key such as 12_0012 and opens the voucher form with
 * it; an empty key makes the opening return false.
 */
#include "books/VoucherDrillDown.h"

#include "forms/CFormDataType.h"
#include "shell/BusinessPeriods.h"

namespace {

constexpr int kVoucherTemplate = 100;

} // namespace

QString VoucherOpenKey(const QString& date, const QString& voucher, CDaoDatabase* db)
{
    if (voucher.isEmpty()) {
        return QString();
    }
    const int period = PeriodOfDate(date, db);
    return QString::asprintf(period < 10 ? "0%d_" : "%d_", period) + voucher;
}

bool OpenVoucherForm(CFormDataType* ledger, const QString& key)
{
    return ledger && !key.isEmpty() && ledger->OpenForm(kVoucherTemplate, 0, {key}) != nullptr;
}
