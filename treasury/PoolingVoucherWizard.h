#pragma once
// The month's pooling voucher (计提统筹): every own-level unit's income on
// vouchers flagged 统筹 times the unit's pooling ratio (the Path of its
// unit item, in percent) is debited to the income subject (role 0) and
// credited to the pooled-income subject (role 1), one pair of item rows per
// income row. The voucher, its item rows and the pooled month (SysCsTab
// 9141) are stored as one unit; a month is pooled once.
#include "core/ParamCodes.h"
#include "fiscal/PmRow.h"
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"
#include "vouchers/VoucherDialog.h"

class PoolingVoucherWizard : public VoucherDialog {
    Q_OBJECT
public:
    static constexpr int kPooledMonths = ParamCode::PooledMonths;

    // The configuration's role table names the two subjects; the ledger
    // module's level table cuts the units' codes.
    PoolingVoucherWizard(CDaoDatabase* db, const QString& month, const VoucherMaker& maker,
                         const Configuration& configuration, const ItemLedger& itemLedger, QWidget* parent = nullptr);
    ~PoolingVoucherWizard() override;

    // The lines and the item rows of the header's month; 0 (told) when the
    // month is pooled already, a subject is missing, income is unreviewed,
    // the user stops at the problem units or nothing is left to pool.
    int MakeLines() override;
    // The item rows and the pooled month; refused when another user pooled
    // the month meanwhile.
    void OnVoucherSaved() override;

    const PmRowArray& Rows() const { return m_rows; }

    // The highest pooled month as two digits; "01" when none.
    static QString DefaultMonth(CDaoDatabase* db);
    // The refusal for a pooled month; "" when the month is not pooled.
    static QString PooledMonthMessage(const QString& month, CDaoDatabase* db);
    // The ratio of a Path text: FALSE unless it holds a plain number (a
    // leading or trailing blank is allowed, at least one digit is needed).
    static bool ReadRatio(const QString& path, double& ratio);

private:
    Configuration m_configuration;
    ItemLedger m_itemLedger;
    PmRowArray m_rows;
};
