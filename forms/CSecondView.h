#pragma once
// The editing layer over the grid view, base of every module's form view: it
// draws the title, the head and tail texts and the merged cells of the column
// header from a copy of the form's definition, spreads the columns over the
// width of the window or the page, and adds the editing commands over many
// cells (paste into a block, fill a column, insert rows), find, find next
// and replace over the body, overlay printing onto pre-printed paper and a
// switch to print without the print dialog.
#include "forms/CLxFormView.h"
#include "forms/FormDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class FormNote;

class CSecondView : public CLxFormView {
    Q_OBJECT
public:
    CSecondView();
    ~CSecondView() override;

    // ---- operations the module views refine -------------------------------------
    // Title, head and tail texts and the column-header blocks.
    virtual void DrawTitle(PrintDC& dc);
    virtual void DrawHeading(PrintDC& dc);
    // Lets a module fill the text of a head or tail field before it is drawn.
    virtual void FillNoteText(FormNote& note);
    // Run in this order at the end of the initial update.
    virtual void OnInitialUpdateHook();
    virtual void OnInitialUpdateHook2();
    // The text colour of a cell.
    virtual COLORREF GetAreaFont(int col, int row, const QString& area);

    // ---- the grid's operations refined ------------------------------------------
    void OnInitialUpdate() override;
    void OnDraw(PrintDC& dc) override;
    bool OnPreparePrinting(CPrintInfo& info) override;
    void RefreshFromDocument() override;
    int GetVisibleRowCount(bool printing) override;
    int GetColumnTextX(int col, bool printing, const QString& area, int row, bool fieldIndex) override;
    int GetRowY(int row, PrintDC* dc, const QString& area) override;
    void DrawTextArea(PrintDC& dc) override;
    // "PERCENT": col is a position in thousandths of the width; "LEFT",
    // "MID", "RIGHT": within the cell, clipped.
    void DrawCellString(int row, int col, PrintDC& dc, const QString& text, const QString& align,
                        const QString& area, int offsetY) override;
    void InitViewState() override;
    void OnEditDelete() override;

    // The text cleared into the rectangle of a block of cells, by the
    // block-text rule.
    void DrawCellRangeText(PrintDC& dc, const QString& text, int col0, int row0, int col1, int row1,
                           const QString& area, const QString& align);
    // The rules at the left and right edge of a column through the form's
    // foot rows, with the pen selected; nothing for a negative column or in
    // overlay printing.
    void DrawFootColumnRules(int col, PrintDC& dc);

    // ---- commands ------------------------------------------------------------------
    void OnOverlayPrint();
    // One clipboard value into every editable cell of the selected block.
    void OnPasteIntoCells();
    // The current cell's value into its column, in every row that holds a value.
    void OnFillColumn();
    void OnInsertRowAt();
    void OnInsertRowAfter();
    void OnSelectAll();
    void OnFind();
    void OnFindNext();
    void OnReplace();

    void SetPrintDirect(int direct) { bPrintDirect = direct; }
    int GetPrintAccepted() const { return bPrintAccepted; }

    // What the find dialog offers first: the selected part of the current
    // cell, else its text.
    QString GetFindPreset();
    // The selected block of the body (true), or the whole table (false):
    // first column, first row, last column, last row.
    bool GetSearchRange(std::array<int, 4>& range) const;

    // Block texts: two backslashes stand for one, any other backslash breaks the line.
    static QStringList SplitBlockText(const QString& text);
    // The device x of every column boundary of the body on screen, spreading
    // the window's spare width over the columns (the last one takes the
    // remainder); empty when there are no columns.
    static QList<int> SpreadColumns(const QList<int>& widths, int charWidth, int left, int available);
    // The same for the page: each column as near its share as whole
    // characters allow, the last boundary at left + available.
    static QList<int> PageColumns(const QList<int>& widths, int charWidth, int left, int available);

    // ---- state -------------------------------------------------------------------
    int bPrintDirect = 0;
    int bPrintAccepted = 0;
    int bDeleting = 0;
    int bEnterMovesDown = 0;
    int bHasDefinition = 0;
    FormDefinition definition;
    QList<int> arColumnPos;   // screen boundaries, then on screen the page's
    int nTextOriginY = 0;
    int nRowPitch = 0;
    int nOriginRow = 0;
    int nVisibleRows = 0;
    std::array<int, 4> arCharWidth{};  // "T" in TOPIC, HEAD, TEXT, TAIL
    int bOverlay = 0;
    QString sFindText;
    QString sReplaceFind;
    QString sReplaceText;
    int bWholeCell = 0;
    std::array<int, 4> arFindRange{};  // first column, first row, last column, last row

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The merged cells of the column header with their texts.
    void DrawHeaderBlocks(PrintDC& dc);
    // The widths, in characters, the body's columns are laid out with on
    // screen or on the page: arColumnWidth, unless a view needs a column to
    // hold its longest text whatever width the form keeps.
    virtual QList<int> LaidOutWidths(bool printing);

private:
    void PrepareMetrics(PrintDC& dc);
    void ComputeColumnPositions(bool printing);
    void DrawBlockText(PrintDC& dc, const QRect& rect, const QString& text, const QString& area,
                       const QString& align, COLORREF colour);
    // Walks the search range once from the start cell; true with the first match.
    bool FindFrom(int row, int col, bool includeStart);
    // value fits the cell's input type as a whole text.
    bool AcceptsValue(int row, int col, const QString& value, QString* why = nullptr);
    void InsertBlankRow(bool after);
    void RefreshLoadedText();
    int TextCellCount() const;
    bool m_printing = false;  // the set in arColumnPos was computed for the page alone
    bool m_painting = false;  // the metrics of this paint hold
};
