#pragma once
// The voucher entry view: the grid of a voucher's lines under its head
// fields (date, number, attachments), with what typing a voucher needs on
// top of the form view: the account check of a typed code, the quantity,
// rate and amount arithmetic of a line, the switch to the quantity form
// when a line's account keeps a quantity or a currency, the balancing
// amount (F2), numbering, review (F11), stepping through the chosen
// vouchers, the ledger of a line's account, entry templates, the exchange
// gain and loss transfer, printing of every chosen voucher with its number
// and page, and the totals row with the difference of debit and credit.
#include "forms/CForthView.h"
#include "ledger/VoucherEntry.h"

#include <QString>

class CLxDocTemplate;
class CLxzwpzDoc;
class PrintRun;
class QComboBox;

class CLxzwpzView : public CForthView {
    Q_OBJECT
public:
    // F11: review or cancel the review, whichever applies.
    enum : int { ID_REVIEW_TOGGLE = 43705, ID_SAVE_AS_TEMPLATE = 43715 };

    static constexpr int kTemplate = 100;

    CLxzwpzView();
    ~CLxzwpzView() override;

    // The voucher's template (100, "记账凭证") with its one form, for the
    // module to register.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);

    CLxzwpzDoc* GetVoucherDocument() const;

    // ---- the grid's operations refined ------------------------------------------------
    void RefreshFromDocument() override;
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override;
    bool CanEditCell(int row, int col, const QString& area) override;
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override;
    void OnCellActivated(int row, int col, const QString& area) override;
    void OnCellDeactivated(int row, int col, const QString& area) override;
    void FillNoteText(FormNote& note) override;
    COLORREF GetAreaFont(int col, int row, const QString& area) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool OnEnterKey() override;
    void DrawNotes(PrintDC& dc) override;
    void ActivateCell() override;
    bool DrawCellCustom(PrintDC& dc, int row, int col, const QString& area) override;
    void DrawTotals(PrintDC& dc) override;
    void DrawTotalsArea(PrintDC& dc) override;
    // After each voucher the print commands printed (overlay: onto
    // pre-printed paper), in the command's print run.
    virtual bool OnVoucherPrinted(bool overlay, PrintRun& run);

    // ---- the voucher's own work ---------------------------------------------------------
    // The account's full name into the row, its FZ into the attribute cell,
    // and the cell marked (blue) unless exactly one lowest-level account has the code.
    void CheckAccountCell(const QString& text, int row, int col, bool beep = true);
    // Every row's account looked up again, after the chart may have changed
    // under the window; a code it no longer knows shows blue.
    void RecheckAccountCells();
    // Quantity, rate, debit and credit of a row after one of them changed.
    void RecalcAmountCells(const QString& text, int row, int col);
    // The plain form (0) or the quantity form (1), whichever the lines need.
    void SwitchQuantityForm();
    // mode 0 the first free number, 1 the highest + 1.
    void GenerateVoucherNumber(int mode);
    // Inserts the lines at the current row; false when there is none.
    bool AppendVoucherLines(const VoucherEntryArray& lines);
    // Debit and credit totals as the totals row shows them on the device.
    void SumAmountColumns(PrintDC& dc, double& debit, double& credit);
    // The amount that balances the voucher: the debits less the credits;
    // HUGE_VAL when a cell holds more than an amount may be.
    double BalancingAmount() const;
    // The column id (modulo 100) of a shown column; -1 for none.
    int ColumnIdAt(int col) const;
    // The caret is on the head or foot field "凭证号".
    bool IsOnNumberField() const;
    QComboBox* FetchFlagCombo() const;

    // ---- commands -----------------------------------------------------------------------
    void OnAccounts();
    void OnEntryTemplate();
    // The entry template the user picks for this voucher: empty when he
    // cancels, the template holds no lines or the voucher's date is not valid
    // (its message shown).
    QString ChooseEntryTemplate(CLxzwpzDoc* doc);
    // A generated voucher's fetch flag, into the voucher and its combo box.
    void TakeFetchFlag(CLxzwpzDoc* doc, int flag);
    void OnSaveAsTemplate();
    void OnOpenLedger();
    void OnStepVoucher(bool forward);
    void OnReviewToggle();
    void OnExchangeTransfer();
    // Prints every chosen voucher: normal (false) or onto pre-printed paper.
    void OnPrintVouchers(bool overlay);
    void OnFetchFlagChosen();

    // While set, appended lines fill every cell, editable or not.
    int bAppendWithoutTest = 0;

private:
    bool m_switchPending = false;
};
