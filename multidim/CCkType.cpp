#include "multidim/CCkType.h"

#include "ledger/VoucherDependents.h"
#include "vouchers/VoucherPaste.h"

CCkType::CCkType() = default;

CCkType::~CCkType() = default;

void CCkType::GetReferenceColumns(const QString& keyKind, QStringList& tables, QStringList& columns,
                                  QStringList& conditions)
{
    CZwDataType::GetReferenceColumns(keyKind, tables, columns, conditions);
    if (keyKind == QLatin1String(kVoucherDeleteEvent)) {
        tables << QStringLiteral("PM");
        columns << QStringLiteral("TT,Cer");
        conditions << QString();
    } else if (keyKind == QLatin1String(kVoucherStateEvent)) {
        tables << QStringLiteral("PM");
        columns << QStringLiteral("TT,Cer,Mk");
        conditions << QString();
    }
}

void CCkType::CopyVoucherRows(const QString& sourceMonth, const QString& sourceNumber, const QString& newDate,
                              const QString& newMonth, const QString& newNumber, CDaoDatabase* source,
                              CDaoDatabase* yearDb)
{
    CZwDataType::CopyVoucherRows(sourceMonth, sourceNumber, newDate, newMonth, newNumber, source, yearDb);
    CopySubAccountRows(sourceMonth, sourceNumber, newDate, newMonth, newNumber, source, yearDb);
}
