#pragma once
// The window of the ledger: the grid of CZwSanLDoc with the ledger's own
// context menu (output mode, record options, previous and next account,
// column pages, the voucher of a row, reload), the head texts, and printing
// as a bound book: carry rows "  过  次  页" / "  承  前  页" at every page
// break inside a month, red rules under the totals, every account of the
// list and every column page in one run. The carry rows exist only while a
// print or preview runs; afterwards the grid is exactly what it was.
#include "forms/CForthView.h"

#include <QList>
#include <QString>

class CZwSanLDoc;

class CZwSanLView : public CForthView {
    Q_OBJECT
public:
    CZwSanLView();
    ~CZwSanLView() override;

    CZwSanLDoc* GetLedgerDocument() const;

    // ---- the grid's and the form's operations refined ---------------------------------
    // The base drawing, then the red rules of a printed page of detail rows.
    void OnDraw(PrintDC& dc) override;
    // A refused print takes the carry rows out again.
    bool OnPreparePrinting(CPrintInfo& info) override;
    // No totals rows (the ledger has its own), then the stored widths of the
    // current column page.
    void RefreshFromDocument() override;
    // Inserts the carry rows for the printed pages.
    void OnPaginate() override;
    void FillNoteText(FormNote& note) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool IsContextCommandChecked(int command) override;
    void OnInitialUpdate() override;

    // ---- the ledger's own ---------------------------------------------------------------
    // Takes the carry rows out; run after every print, preview or refusal.
    virtual void OnEndPrinting();
    // Prints every account of the list, each on all its column pages.
    virtual void PrintSelectedAccounts(bool overlay);

    void OnViewVoucher();
    void OnReload();
    // 0 automatic, 1 detail, 2 month summary.
    void OnOutputMode(int choice);
    void OnToggleFirstOption();
    void OnToggleSecondOption();
    void OnPreviousAccount();
    void OnNextAccount();
    void OnLeftColumnPage();
    void OnRightColumnPage();

    // "%d-" of the current column page + 1 on a paged multi-column ledger, else "".
    QString ColumnPagePrefix() const;
    // The rule under a row on paper: 0 none, 1 a line, 2 a double line.
    int RedRuleKind(int row) const;
    // The voucher of a row as the voucher form takes it; "" without one.
    QString VoucherKey(int row) const;

    // The rows pagination inserted, in the order of insertion.
    QList<int> arInsertedRows;

private:
    // One print of the current state; the carry rows go whatever happens.
    void PrintOnce(bool overlay);
    void RunPrint(int commandId);
    bool CanViewVoucher() const;
};
