#pragma once
// The attached table (记账凭证附表) under the voucher pane: the item rows of
// the voucher line that holds the caret, one grid row each, with summary,
// items, quantity, price and amount. It keeps the line's amount in the
// voucher pane equal to the sum of its rows and prints the rows as an
// attachment to the voucher with the voucher's head and tail fields.
#include "forms/CThirdView.h"
#include "forms/FormDefinition.h"

class CCkDoc;
class CLxzwpzView;

class CCkKjView : public CThirdView {
    Q_OBJECT
public:
    enum : int {
        ID_SWITCH_PANE = 43805,
        ID_SUMMARY_SWITCH = 43806,
        ID_CODE_SWITCH = 43807,
        ID_PRINT_SWITCH = 43819,
    };
    // Column kinds: 0-4 the dimensions, then quantity, price, amount.
    enum : int { kQuantityKind = 5, kPriceKind = 6, kAmountKind = 7 };

    CCkKjView();
    ~CCkKjView() override;

    CCkDoc* GetCkDocument() const;
    CLxzwpzView* VoucherPane() const;

    // The voucher row becomes the current line and the table is rebuilt
    // for it; nothing changes when the voucher form lacks the columns.
    void ShowLine(int row, const QString& area);
    // As many grid rows as the line has (one blank row at least).
    void SetLineRowCount();
    void BuildAttachedLayout();
    // The line's total into the voucher pane's current cell.
    void PushTotalToVoucher();
    // The grid column of a column kind; -1 when not shown.
    int ColumnOfKind(int kind) const;
    // The kind of a grid column: 0-4, 5-7, -1 the summary.
    int KindOfColumn(int col) const;
    double LineTotal(int first, int end) const;
    // The voucher's paper and fonts under the table's own key, with the
    // widths of the table's own columns.
    void TakeVoucherPrintSettings();
    // The widths of the columns on screen stored for this layout.
    void StoreColumnWidths();

    // ---- the grid's operations refined ----------------------------------------------
    void OnDraw(PrintDC& dc) override;
    void RefreshFromDocument() override;
    void ResizeRows(int delta) override;
    void DrawExtras(PrintDC& dc) override;
    void DrawCell(PrintDC& dc, int row, int col, const QString& area) override;
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override;
    void SetCellText(int row, int col, const QString& area, const QString& text) override;
    bool CanEditCell(int row, int col, const QString& area) override;
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override;
    void InsertRows(int at, int last, int count) override;
    void InitViewState() override;
    COLORREF GetAreaFont(int col, int row, const QString& area) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool IsContextCommandChecked(int command) override;
    const FormDefinition* GetFormDefinition() override;
    bool OnEnterKey() override;
    void FillNoteText(FormNote& note) override;
    // "凭证号前导": 第, the voucher's number, the page of several, 号.
    void ResolveNoteField(PrintDC& dc, FormNote& field) override;
    void ActivateCell() override;

    // ---- commands -----------------------------------------------------------------------
    // F2 on an item cell: the item list in its picker mode.
    void OnPickItem();
    void OnOpenDetailLedger();
    void OnToggleSwitch(int which);

    // The amount foot: the total of the rows shown (the page's rows when
    // printing, or every row up to the page's end without page totals).
    void DrawFootAmounts(PrintDC& dc);
    // The rules at the left and right edge of a column through the foot
    // row; nothing for a negative column.
    virtual void DrawFootColumnLines(int column, PrintDC& dc);
    // "合      计" in the summary column (else the first item column), with
    // the rules of that column and of the amount column.
    virtual void DrawFootCaption(PrintDC& dc);
    // The foot caption's column; -1 when the table has none.
    int FootCaptionColumn() const;

private:
    void WriteCell(int row, int kind, const QString& text);
    void TakeVoucherPageSettings();
    // The widths last stored for the layout's key replace the defaults.
    void ApplyStoredWidths();

    FormDefinition m_layout;
    QList<int> m_kinds;  // per grid column
};
