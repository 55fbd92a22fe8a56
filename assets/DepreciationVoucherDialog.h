#pragma once
// The voucher that charges one period's depreciation of every fixed-asset
// card: dialog 796 whose lines are the cards' charges.
#include "vouchers/VoucherDialog.h"

#include <QStringList>

class DepreciationVoucherDialog : public VoucherDialog {
    Q_OBJECT
public:
    // period: the month the voucher starts in, two digits.
    DepreciationVoucherDialog(CDaoDatabase* db, const QString& period, const VoucherMaker& maker);
    ~DepreciationVoucherDialog() override;

    // The charge of every card for the voucher's period. A period that has a
    // depreciation voucher already is charged again only when the user says
    // so; cards whose charge was capped by an accumulated-depreciation
    // account they share with other cards are named.
    int MakeLines() override;
    // In the voucher's transaction: the charges made again from the cards
    // and the journal as they stand now, and the month's earlier runs
    // counted again; any difference undoes the voucher.
    void OnVoucherSaved() override;
    // The cards charged nothing, each with why.
    QString NoLinesReason() const override;
    // The same after a voucher charged the other cards.
    QString DoneNote() const override;

private:
    QStringList m_withoutCost;
    QStringList m_uncharged;
    // The month's depreciation lines when the run was asked for.
    int m_earlierLines = 0;
};
