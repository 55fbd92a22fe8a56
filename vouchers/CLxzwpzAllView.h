#pragma once
// The view of the voucher summary: the sub-accounts of a row and back,
// reload, the ledger of a row's account, and the totals row with the
// difference of debit and credit when they do not balance.
#include "forms/CForthView.h"

#include <QString>

class CLxzwpzAllDoc;

class CLxzwpzAllView : public CForthView {
    Q_OBJECT
public:
    CLxzwpzAllView();
    ~CLxzwpzAllView() override;

    CLxzwpzAllDoc* GetSummaryDocument() const;

    void RefreshFromDocument() override;
    void FillNoteText(FormNote& note) override;
    bool DrawCellCustom(PrintDC& dc, int row, int col, const QString& area) override;
    void DrawTotals(PrintDC& dc) override;
    void DrawTotalsArea(PrintDC& dc) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;

    void OnOpenLedger();
    void OnSubAccounts();
    void OnBackLevel();
    void OnReloadSummary();

    // The debit and credit totals as the totals row shows them on the device.
    void SumAmounts(PrintDC& dc, double& debit, double& credit);
    // "借-贷=" and the difference when it exceeds 0.001, else "".
    static QString DifferenceText(double debit, double credit);

private:
    bool CanGoBack() const;
    bool CanGoDown() const;
};
