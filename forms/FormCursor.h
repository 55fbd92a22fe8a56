#pragma once
// Where the user is in a grid form view: the current cell with the caret in
// its text, the anchor the selection runs from, and the loaded cell (the one
// editing last entered, with the text it had then, so that leaving it can
// tell whether it changed). A cell is an area name ("TEXT", "HEAD",
// "FOOT"), a row and a column (a field index in HEAD and FOOT); positions
// are GBK byte offsets into the cell's text.
//
// Rows and columns are a grid cursor's; this adds the areas and the caret
// positions. The grid is not bounded: the view keeps each area's rows and
// columns in range itself (HEAD and FOOT rows have fields of their own
// count), so no move here is clamped.
//
// The views ask it their questions about the selection and move it with
// its operations; it never touches the cells themselves.
#include "forms/EditRecord.h"
#include "ui/GridCursor.h"

#include <QString>
#include <QStringView>

class FormCursor {
public:
    // The normalised rectangle between the anchor and the current cell,
    // whatever their areas.
    struct Block {
        int row0 = 0;
        int col0 = 0;
        int row1 = 0;
        int col1 = 0;
        bool Contains(int row, int col) const { return row >= row0 && row <= row1 && col >= col0 && col <= col1; }
        int Rows() const { return row1 - row0 + 1; }
        int Columns() const { return col1 - col0 + 1; }
    };

    FormCursor();

    // ---- the current cell ---------------------------------------------------------
    int nCaretPos() const { return m_curPos; }
    int nCurRow() const { return m_grid.nCurRow; }
    int nCurCol() const { return m_grid.nCurCol; }
    const QString& szCurArea() const { return m_curArea; }
    bool IsCurrent(int row, int col, QStringView area) const;
    bool InArea(QStringView area) const { return m_curArea == area; }
    bool InText() const { return InArea(u"TEXT"); }

    // ---- the anchor ---------------------------------------------------------------
    int nAnchorPos() const { return m_anchorPos; }
    int nAnchorRow() const { return m_grid.nAnchorRow; }
    int nAnchorCol() const { return m_grid.nAnchorCol; }
    const QString& szAnchorArea() const { return m_anchorArea; }

    // ---- the loaded cell ----------------------------------------------------------
    int nLoadedRow() const { return m_loadedRow; }
    int nLoadedCol() const { return m_loadedCol; }
    const QString& szLoadedArea() const { return m_loadedArea; }
    const QString& sLoadedText() const { return m_loadedText; }
    bool IsLoaded(int row, int col, QStringView area) const;

    // ---- the selection ------------------------------------------------------------
    // The anchor differs from the current cell in row, column, area or
    // position.
    bool HasSelection() const;
    // The anchor lies in another cell.
    bool HasMultiCellSelection() const;
    // Anchor and current cell are one cell and the positions differ: the
    // bytes between them are selected.
    bool HasTextSelection() const;
    // Anchor and current cell lie in one area (a copy or a delete can take
    // the selection).
    bool IsOneArea() const { return m_anchorArea == m_curArea; }
    // Both ends lie in TEXT (a rectangle of table cells).
    bool IsTextBlock() const;
    Block Selection() const;
    // The cell lies in the TEXT rectangle of the selection.
    bool IsInTextBlock(int row, int col) const { return IsTextBlock() && Selection().Contains(row, col); }
    // The selected bytes of the current cell's text: from the nearer end.
    int SelStart() const;
    int SelEnd() const;

    // ---- moves ----------------------------------------------------------------------
    // The current cell moves; the anchor stays where it is, so a selection
    // follows.
    void MoveTo(int row, int col, const QString& area, int pos);
    // The current cell moves; the caret position and the anchor stay.
    void SetCell(int row, int col, const QString& area);
    // The current cell moves and the anchor with it: nothing selected.
    void GoTo(int row, int col, const QString& area, int pos = 0);
    void SetAnchor(int row, int col, const QString& area, int pos);
    // The anchor moves to another cell; its caret position stays.
    void SetAnchorCell(int row, int col, const QString& area);
    // The anchor onto the current cell and caret.
    void Collapse();
    void SetRow(int row) { m_grid.nCurRow = row; }
    void SetColumn(int col) { m_grid.nCurCol = col; }
    void SetArea(const QString& area) { m_curArea = area; }
    void SetCaret(int pos) { m_curPos = pos; }
    void SetAnchorPos(int pos) { m_anchorPos = pos; }
    // Caret and anchor position to the start of the text.
    void CaretToStart();
    // A current row beyond the last of rowCount rows (or above the first)
    // moves onto the nearest row; true when it had to.
    bool ClampRow(int rowCount);

    // ---- the loaded cell ------------------------------------------------------------
    void SetLoaded(int row, int col, const QString& area, const QString& text);
    void SetLoadedText(const QString& text) { m_loadedText = text; }
    // The current cell becomes the loaded cell with its text, and the anchor.
    void LoadCurrent(const QString& text);

    // An undo record of the current cell holding text.
    EditRecord Record(const QString& text) const;

private:
    // Written field by field: the grid's extent is not the form's.
    GridCursor m_grid;
    QString m_curArea = QStringLiteral("TEXT");
    int m_curPos = 0;
    QString m_anchorArea = QStringLiteral("TEXT");
    int m_anchorPos = 0;
    int m_loadedRow = 0;
    int m_loadedCol = 0;
    QString m_loadedArea = QStringLiteral("TEXT");
    QString m_loadedText;
};
