#pragma once
// The view of the ledger-record search: the condition in the head, the
// account name in the code column when the name column is hidden, the
// voucher of a found row, and the search run again.
#include "forms/CForthView.h"

#include <QString>

class CMarkyDoc;

class CMarkyView : public CForthView {
    Q_OBJECT
public:
    CMarkyView();
    ~CMarkyView() override;

    CMarkyDoc* GetSearchDocument() const;

    void FillNoteText(FormNote& note) override;
    // The name column hidden, the code column shows the names.
    bool ShownCellText(int row, int col, QString& text) const override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;

    // Opens the voucher of the current row.
    void OnViewVoucher();
    void OnRefresh();

    // The voucher key of a row: its period as two digits, "_", its voucher
    // number; "" for a row without a voucher.
    QString VoucherKey(int row) const;

private:
    bool CanViewVoucher() const;
};
