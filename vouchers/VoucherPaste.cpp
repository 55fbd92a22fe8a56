#include "vouchers/VoucherPaste.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "ledger/CZwDataType.h"
#include "ledger/VoucherCategory.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/ModuleList.h"
#include "shell/Session.h"
#include "vouchers/VoucherStore.h"

namespace {

constexpr int kLedgerModule = 1;

QString LoggedInOperator()
{
    COperEnv* session = CurrentSession();
    return session ? session->GetOperatorNo() : QString();
}

} // namespace

VoucherCopyResult CopyVoucherFromFile(CDaoDatabase* source, bool sameFile, const QString& monthFilter, QString& key,
                                      CDaoDatabase* db)
{
    const QString sourceMonth = key.left(2);
    const QString sourceNumber = key.mid(3, 4);
    VoucherRecord header;
    if (!LoadVoucherHeader(sourceMonth, sourceNumber, header, source)) {
        return VoucherCopyResult::Missing;
    }
    VoucherEntryArray lines;
    ReadVoucherLines(sourceMonth, sourceNumber, lines, source);

    QString month = sourceMonth;
    if (!sameFile) {
        month = !monthFilter.isEmpty() ? monthFilter
                                       : SelectText(db, QStringLiteral("Select iif(Count(*)>0,Max(TT),'01') From Cerdir"));
    }
    if (LastClosedMonth(db) >= month.toInt()) {
        return VoucherCopyResult::MonthClosed;
    }
    const QString monthEnd = GetPeriodDateText(db, month.toInt(), true);
    if (header.T > monthEnd || month != header.TT) {
        header.T = monthEnd;
    }
    header.TT = month;
    if (SelectLong(db, QStringLiteral("Select Count(*) From CerDir Where TT=? And CER=?"), {month, header.CER}) > 0) {
        header.CER = NextVoucherNumber(CategoryOfVoucherNumber(header.CER, db), month, db);
    }
    header.OPP = LoggedInOperator();
    header.OPN.clear();
    header.MK = QStringLiteral("0");
    const bool stored = RunInTransactionIf(db, [&] {
        if (!InsertVoucher(header, lines, db)) {
            return false;
        }
        if (auto* ledger = dynamic_cast<CZwDataType*>(FindDataType(kLedgerModule))) {
            ledger->CopyVoucherRows(sourceMonth, sourceNumber, header.T, header.TT, header.CER, source, db);
        }
        return true;
    });
    if (!stored) {
        return VoucherCopyResult::Refused;
    }
    key = header.TT + QLatin1Char('_') + header.CER;
    return VoucherCopyResult::Copied;
}

