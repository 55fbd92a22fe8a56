#include "multidim/CCkType.h"

#include "ledger/VoucherDependents.h"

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
