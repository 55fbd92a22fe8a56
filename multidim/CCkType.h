#pragma once
// The ledger module descriptor extended by multi-dimensional sub-accounts.
#include "ledger/CZwDataType.h"

class CCkType : public CZwDataType {
public:
    CCkType();
    ~CCkType() override;

    // The ledger's columns, then the sub-account journal PM as a voucher's
    // own rows: deleted with it ("CERDIR_DELETE") and given its review
    // state ("CERDIR_UPDATE_MK").
    void GetReferenceColumns(const QString& keyKind, QStringList& tables, QStringList& columns,
                             QStringList& conditions) override;
    // A pasted voucher brings its sub-account journal rows along.
    void CopyVoucherRows(const QString& sourceMonth, const QString& sourceNumber, const QString& newDate,
                         const QString& newMonth, const QString& newNumber, CDaoDatabase* source,
                         CDaoDatabase* yearDb) override;
};
