#include "books/VoucherDrillDown.h"

#include "forms/CFormDataType.h"
#include "shell/BusinessPeriods.h"
#include "shell/ModuleList.h"

namespace {

constexpr int kLedgerModule = 1;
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

bool OpenVoucherForm(const QString& key)
{
    auto* module = dynamic_cast<CFormDataType*>(FindDataType(kLedgerModule));
    return module && !key.isEmpty() && module->OpenForm(kVoucherTemplate, 0, {key}) != nullptr;
}
