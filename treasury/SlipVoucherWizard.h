#pragma once
// Dialog 796 for the slip lists: one accounting voucher from the selected
// reviewed slips, a debit and a credit line per usable slip row, with the
// sub-account journal rows of the debits; once stored, the slips carry the
// voucher. Every line set it stores balances, and a slip given a voucher
// meanwhile by another user undoes the whole voucher.
#include "fiscal/PmRow.h"
#include "fiscal/TreasuryEdition.h"
#include "vouchers/VoucherDialog.h"

#include <QStringList>

class SlipVoucherWizard : public VoucherDialog {
    Q_OBJECT
public:
    // month: "01".."12"; kind 0 covers the direct-payment kinds 0 to 3;
    // policy: the edition's accounts.
    SlipVoucherWizard(CDaoDatabase* db, const QString& month, int kind, const SlipVoucherPolicy& policy,
                      const VoucherMaker& maker, QWidget* parent = nullptr);
    ~SlipVoucherWizard() override;

    // The explanation of the edition's accounts and the kind; empty for
    // kinds 4 to 7 and above 9.
    static QString Explanation(const SlipVoucherPolicy& policy, int kind);

    // Before the dialog asks for the voucher's date, number and attachments:
    // the lines of the slips as MakeLines builds them, with its messages;
    // FALSE when no voucher can be made of them.
    bool CheckSlips();
    // Drops the slips that are missing, unreviewed or have a voucher, and
    // the rows whose counter account is missing (named); 0 when nothing is
    // left ("无可生成记账凭证的拨款单！").
    int MakeLines() override;
    // The journal rows, then the slips' link; a slip vouchered meanwhile
    // refuses the whole voucher.
    void OnVoucherSaved() override;

    int slipKind = 0;
    // Filled by the caller; afterwards the slips that got lines.
    QStringList slipNumbers;
    PmRowArray journalRows;

private:
    const SlipVoucherPolicy m_policy;
    bool m_unusableTold = false;
};
