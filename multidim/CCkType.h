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

    // ---- treasury groups and tables ----------------------------------------
    // Called through the ledger module descriptor by the year-file
    // conversions of the layers above, which must build what the treasury
    // module keeps. The group names of the edition (SysCsTab 9011) and the
    // unit items "91" 本级 and "92" 下级 when missing, in one transaction.
    virtual void InitDimensionGroups(CDaoDatabase* db);
    // The bank-account and slip tables under the name, with their index when
    // the name is "YsBank" / "YsMoney" (without regard to case).
    virtual void CreateYsBankTable(const QString& name, CDaoDatabase* db);
    virtual void CreateYsMoneyTable(const QString& name, CDaoDatabase* db);
};
