/*
 * Turns key presses and typed characters in a report view into cell moves, selections and edits of
 * the current cell. OnKeyDown lets PrepareKeyMove settle the selection and then moves (Tab does it
 * the other way round), while OnChar inserts text and the formula command goes through a dialog.
 * All of them work on the document's grid: its current cell, caret, selection mode and stored cell
 * texts. The caret counts GBK bytes, not characters. Insertions are checked for size before the
 * grid is written, and edits leave an undo record so that they can be taken back.
 */
#include "report_editor/ReportKeyInput.h"

#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportViewGeometry.h"
#include "resources/Resource.h"
#include "report_editor/CellFormulaDialog.h"
#include "report/ReportCursor.h"
#include "report_editor/ReportClipboardCommands.h"


#include <algorithm>

namespace {

// The next row or column with an extent from line on, forward or back: the
// nearest, or with toEnd the farthest. False (line unchanged) when none.
template <class Shown>
bool NextShownLine(int& line, int count, bool forward, bool toEnd, Shown shown)
{
    int found = -1;
    for (int i = forward ? line + 1 : line - 1; forward ? i < count : i >= 0; i += forward ? 1 : -1) {
        if (shown(i)) {
            found = i;
            if (!toEnd) {
                break;
            }
        }
    }
    if (found < 0 || found == line) {
        return false;
    }
    line = found;
    return true;
}

// Enter counts as Down here. FindNextRow takes each key this refuses as a move up, so a new
// downward key has to be added here.
bool IsDownKey(int key)
{
    return key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ReportKeyInput::ReportKeyInput(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    // Ctrl+Enter, also from the menu, with no Shift or Ctrl of the view's own.
    MapCommand(ID_EDIT_CELL_FORMULA, [this] {
        m_view.SetKeyModifiers(Qt::NoModifier);
        OnEditCellFormula();
    });
    // Enabled under the same condition that OnEditCellFormula tests again for itself; the two have
    // to change together.
    MapUpdate(ID_EDIT_CELL_FORMULA,
              [this](fw::CmdUI& ui) { ui.Enable(m_view.IsEditable() && m_doc.bbData.nSelMode == 0); });
}

// ---- the key map ------------------------------------------------------------

void ReportKeyInput::OnKeyDown(int key)
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid()) {
        return;
    }
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: DeleteAtCaret(key); break;
    // Tab moves before PrepareKeyMove, which therefore works on the state after the move. The
    // other moving keys start from the state PrepareKeyMove leaves.
    case Qt::Key_Tab:
        MoveHorizontal(key);
        PrepareKeyMove(key);
        break;
    case Qt::Key_Escape: PrepareKeyMove(key); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        PrepareKeyMove(key);
        MoveVertical(key);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        PrepareKeyMove(key);
        MovePage(key);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        PrepareKeyMove(key);
        MoveHomeEnd(key);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        PrepareKeyMove(key);
        MoveHorizontal(key);
        break;
    default: return;
    }
    // Every key handled above gets here, even one that changed nothing, so the next typed
    // character starts an undo record of its own. A key from the default case returns earlier and
    // leaves the typing step open.
    doc->CloseTypingStep();
}

// Settles selection and caret around a key. The key may also be a character's code point, passed
// by OnChar; those end at 0x10FFFF, below Qt's codes for the special keys, so a character is not
// mistaken for one of them.
void ReportKeyInput::PrepareKeyMove(int key)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Delete) {
        return;
    }
    CLxbbData& g = m_doc.bbData;
    // Ctrl keeps the present rectangle among the earlier ones and starts a
    // new one at the current cell.
    const bool hadRects = GridSelection::ExtendMultiSelection(g, g.nCurCol, g.nCurRow, m_view.ShiftDown(), m_view.CtrlDown());
    // Must be worked out before the caret is collapsed below, while nSelMode still tells of the
    // selection the key is about to end.
    const bool dropped = hadRects || (!m_view.ShiftDown() && g.nSelMode > 0);
    // Only Shift with a selection already there skips this, so that the selection goes on growing.
    // Shift without one still collapses first, and the extension then starts at the present caret.
    if (!m_view.ShiftDown() || g.nSelMode == 0) {
        ReportCursor& cursor = m_cursor;
        cursor.PlaceCaret(g.nCaret);
        cursor.Collapse();
    }
    // With Shift, a moving key stops here and the move that follows does the showing. A typed
    // character matches none of these cases and goes on to EnsureCellVisible, even when Shift is
    // held for a capital.
    if (m_view.ShiftDown()) {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: return;
        default: break;
        }
    }
    m_view.EnsureCellVisible(key, dropped, g.nCurCol, g.nCurRow);
}

// ---- moves between cells ------------------------------------------------------

bool ReportKeyInput::FindNextRow(int key, int& row) const
{
    const ReportViewGeometry geo = m_view.Geometry();
    // Ctrl serves as toEnd: the move goes to the outermost row with a height instead of the
    // nearest one.
    return NextShownLine(row, m_view.Grid().nRowNum, IsDownKey(key), m_view.CtrlDown(), [&geo](int r) { return geo.RowExtent(r) > 0; });
}

// Tab and Right look to the right, any other key to the left. When there is no column with a width
// on that side, col keeps its value and the result is false.
bool ReportKeyInput::FindNextColumn(int key, int& col) const
{
    const ReportViewGeometry geo = m_view.Geometry();
    return NextShownLine(col, m_view.Grid().nColNum, key == Qt::Key_Tab || key == Qt::Key_Right, m_view.CtrlDown(),
                         [&geo](int c) { return geo.ColumnExtent(c) > 0; });
}

// Finds the row about one data area away from row and writes it back only when it differs from the
// start. It measures by row tops, so rows of unequal height are handled as well.
bool ReportKeyInput::FindPageRow(int key, int& row) const
{
    const CLxbbData& g = m_view.Grid();
    const int last = g.nRowNum - 1;
    const ReportViewGeometry geo = m_view.Geometry();
    if ((key == Qt::Key_PageUp && geo.FirstVisibleRow() == 0) || (key == Qt::Key_PageDown && geo.FirstVisibleRow() >= last)) {
        return false;
    }
    const int start = std::clamp(row, 0, last);
    const int height = geo.GetDataRect(true).Height();
    const int y = geo.RowTop(start);
    int target = start;
    if (key == Qt::Key_PageDown) {
        // Takes the first row whose bottom reaches a page below the start's top, or else the last
        // row. With rows 20 pixels high and a data area of 100, row 2 starts at 40, and row 6,
        // ending at 140, is the target.
        target = last;
        for (int r = start + 1; r <= last; ++r) {
            if (geo.RowTop(r) + geo.RowExtent(r) >= y + height) {
                target = r;
                break;
            }
        }
    } else {
        // Goes back at least one row, then on while the next row's top is still within a page of
        // the start. With rows of 20 and a data area of 100, row 10 leads to row 5: its top is 100
        // away, that of row 4 would be 120.
        target = std::max(start - 1, 0);
        while (target > 0 && y - geo.RowTop(target - 1) <= height) {
            --target;
        }
    }
    if (target == start) {
        return false;
    }
    row = target;
    return true;
}

// Completes a move once the target is found. The cell or the selection's moving corner is set
// first, then the panes are scrolled or repainted, so that what they draw already shows the new
// state.
void ReportKeyInput::MoveToFoundCell(int key, int col, int row, bool vertical, bool extend)
{
    CLxbbData& g = m_doc.bbData;
    ReportCursor& cursor = m_cursor;
    if (extend) {
        cursor.ExtendTo(col, row);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        g.nCaret = 0;
    }
    const ReportViewGeometry geo = m_view.Geometry();
    const PixRect cell = geo.GetCellRect(col, row);
    const PixRect data = geo.GetDataRect();
    // Only the direction of the move is tested: a vertical move does not scroll for a cell cut off
    // at the left or right. A cell that is partly hidden counts as outside.
    const bool outside = vertical ? (cell.top < data.top || cell.bottom >= data.bottom)
                                  : (cell.left < data.left || cell.right >= data.right);
    if (outside) {
        if (!extend) {
            cursor.SetCurrent(col, row);
        }
        // With Ctrl the target may be many lines away, where a scroll by a single line would not
        // reach it.
        if (m_view.CtrlDown()) {
            m_view.EnsureCellVisible(key, true, col, row);
            return;
        }
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        const QPoint first(geo.FirstVisibleColumn(), geo.FirstVisibleRow());
        if (vertical) {
            m_view.ScrollRowsInAllPanes(back ? CLxbbView::SB_LINEUP : CLxbbView::SB_LINEDOWN, 0);
        } else {
            m_view.ScrollColumnsInAllPanes(back ? CLxbbView::SB_LINEUP : CLxbbView::SB_LINEDOWN, 0);
        }
        // A pane that could not scroll any further still shows the new cell.
        const ReportViewGeometry after = m_view.Geometry();
        if (first == QPoint(after.FirstVisibleColumn(), after.FirstVisibleRow())) {
            m_view.RefreshAllPanes(false);
        }
        return;
    }
    // ExtendTo has already changed the selection, and the current cell stays, so a repaint is
    // enough. Otherwise MoveCurrentCell makes the move itself.
    if (extend) {
        m_view.RefreshAllPanes(false);
    } else {
        m_view.MoveCurrentCell(col, row, 0);
    }
}

void ReportKeyInput::MoveVertical(int key)
{
    const ReportCursor& cursor = m_cursor;
    const bool extend = m_view.ShiftDown();
    // With Shift the selection's moving corner travels and the current cell stays in place;
    // without it the current cell travels.
    const QPoint from = extend ? cursor.MovingCorner() : cursor.Current();
    const int col = from.x();
    int row = from.y();
    if (!FindNextRow(key, row)) {
        return;
    }
    MoveToFoundCell(key, col, row, true, extend);
}

void ReportKeyInput::MoveHorizontal(int key)
{
    // Left and Right first try to move the caret within the text. Only when that is refused, as at
    // the end of the text, does the key go on to the next column. Tab skips this and changes cells
    // at once.
    if ((key == Qt::Key_Left && MoveCaretLeft()) || (key == Qt::Key_Right && MoveCaretRight())) {
        return;
    }
    const ReportCursor& cursor = m_cursor;
    const bool extend = m_view.ShiftDown();
    const QPoint from = extend ? cursor.MovingCorner() : cursor.Current();
    int col = from.x();
    const int row = from.y();
    if (!FindNextColumn(key, col)) {
        return;
    }
    MoveToFoundCell(key, col, row, false, extend);
}

void ReportKeyInput::MovePage(int key)
{
    const bool extend = m_view.ShiftDown();
    ReportCursor& cursor = m_cursor;
    const QPoint from = extend ? cursor.MovingCorner() : cursor.Current();
    int row = from.y();
    if (!FindPageRow(key, row)) {
        return;
    }
    // The new row is set before the scroll, so the panes repaint with it. If the first visible row
    // stays the same, the refresh below shows the change instead.
    if (extend) {
        cursor.ExtendTo(from.x(), row);
    } else {
        cursor.SetCurrent(from.x(), row);
    }
    const int first = m_view.Geometry().FirstVisibleRow();
    m_view.ScrollRowsInAllPanes(key == Qt::Key_PageUp ? CLxbbView::SB_PAGEUP : CLxbbView::SB_PAGEDOWN, 0);
    if (first == m_view.Geometry().FirstVisibleRow()) {
        m_view.RefreshAllPanes(false);
    }
}

void ReportKeyInput::MoveHomeEnd(int key)
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    const bool home = key == Qt::Key_Home;
    // MoveCaretLeft and MoveCaretRight refuse under these same three conditions, so the Left or
    // Right passed on moves between cells. With Ctrl both directions run to their ends: in a grid
    // of 5 columns and 10 rows, all shown, Ctrl+End goes from column 1, row 2 to row 9 and then to
    // column 4.
    if (doc->bReadOnly || m_view.CtrlDown() || g.nSelMode == 2) {
        if (m_view.CtrlDown()) {
            MoveVertical(home ? Qt::Key_Up : Qt::Key_Down);
        }
        MoveHorizontal(home ? Qt::Key_Left : Qt::Key_Right);
        return;
    }
    if (home) {
        g.nCaret = 0;
        g.nFirstChar = 0;
    } else {
        g.nCaret = CellText::VisibleLength(CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState));
    }
    if (m_view.ShiftDown()) {
        m_cursor.ExtendText(g.nCaret);
    }
    m_view.MoveCurrentCell(g.nCurCol, g.nCurRow, 1);
}

// ---- the caret inside the text -------------------------------------------------

bool ReportKeyInput::MoveCaretRight()
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    if (doc->bReadOnly || m_view.CtrlDown() || g.nSelMode == 2) {
        return false;
    }
    const QString visible =
        CellText::GetVisibleText(CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState));
    const int length = GbkLength(visible);
    if (g.nCaret >= length) {
        return false;
    }
    // Steps over a whole character. In a text of a Latin letter, a Chinese character and another
    // letter, 4 bytes in all, a caret at 1 goes to 1 + 2 = 3 and so does not land between the two
    // bytes.
    const qsizetype at = GbkIndexAtByte(visible, std::max(0, int(g.nCaret)));
    g.nCaret = std::min(length, GbkByteOffset(visible, at) + GbkCharBytes(visible, at));
    if (m_view.ShiftDown()) {
        m_cursor.ExtendText(g.nCaret);
    }
    m_view.MoveCurrentCell(g.nCurCol, g.nCurRow, 1);
    return true;
}

bool ReportKeyInput::MoveCaretLeft()
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    if (doc->bReadOnly || m_view.CtrlDown() || g.nSelMode == 2 || g.nCaret <= 0) {
        return false;
    }
    const QString visible =
        CellText::GetVisibleText(CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState));
    // A caret beyond the text is first brought back to its end. The byte before the caret belongs
    // to the character before it, and that character's start becomes the new caret: with the same
    // letter, Chinese character and letter, 3 leads through byte 2 to 1.
    const int caret = std::min(int(g.nCaret), GbkLength(visible));
    g.nCaret = caret > 0 ? GbkByteOffset(visible, GbkIndexAtByte(visible, caret - 1)) : 0;
    if (m_view.ShiftDown()) {
        m_cursor.ExtendText(g.nCaret);
    }
    m_view.MoveCurrentCell(g.nCurCol, g.nCurRow, 1);
    return true;
}

// ---- typing and deleting ---------------------------------------------------------

void ReportKeyInput::OnChar(char32_t ch)
{
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable()) {
        return;
    }
    // Control characters, DEL and the range 0x80 to 0x9F are not text; keys such as Backspace and
    // Enter are dealt with in OnKeyDown.
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
        return;
    }
    if (ch >= 0x80 && GbkCodeOf(ch) == 0) {
        // A character the report's texts cannot hold.
        fw::MessageBeep();
        return;
    }
    CLxbbData& g = doc->bbData;
    m_typing = QString::fromUcs4(&ch, 1);
    // The typed character replaces a selection of mode 1. The texts are read only further down, so
    // they no longer hold the deleted part.
    if (g.nSelMode == 1) {
        m_view.Commands()->clipboard.DeleteSelection();
    }
    // Read before PrepareKeyMove, which may collapse the selection and with it the mode tested
    // below.
    const int mode = g.nSelMode;
    PrepareKeyMove(int(ch));
    if (mode == 2) {
        // The keystroke only ends the selection of cells.
        m_typing.clear();
        return;
    }
    const int col = g.nCurCol;
    const int row = g.nCurRow;
    const QString before = g.arrCellText.value(g.CellIndex(col, row));
    QString part = CellText::GetCellPart(g, col, row, doc->nEditState);
    // Part and caret are local copies: when the text proves too long, the return below leaves the
    // cell's text and g.nCaret as they were before the insertion.
    int caret = std::clamp(int(g.nCaret), 0, CellText::VisibleLength(part));
    CellText::InsertTextAtCaret(part, m_typing, caret);
    m_typing.clear();
    const QString after = CellText::ReplaceCellPart(before, part, doc->nEditState);
    if (!CellText::PartFitsStorage(before, after, doc->nEditState)) {
        m_view.RefuseOverlongPart();
        return;
    }
    // Characters typed one after another into a cell share one record, which holds the text from
    // before the first of them. A new record is pushed only when no typing step is open for this
    // cell.
    if (!doc->IsOpenTypingStep(col, row)) {
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kCellTyping;
        record.sText = before;
        doc->PushUndoRecord(record, true, true, true);
    }
    g.arrCellText[g.CellIndex(col, row)] = after;
    g.nCaret = caret;
    m_view.MoveCurrentCell(col, row, 1);
}

void ReportKeyInput::DeleteAtCaret(int key)
{
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable()) {
        return;
    }
    CLxbbData& g = doc->bbData;
    if (g.nSelMode != 0) {
        m_view.Commands()->clipboard.DeleteSelection();
        return;
    }
    const int col = g.nCurCol;
    const int row = g.nCurRow;
    const QString kept = g.arrCellText.value(g.CellIndex(col, row));
    QString part = CellText::GetCellPart(g, col, row, doc->nEditState);
    const int length = CellText::VisibleLength(part);
    // The clamped caret from before the deletion is kept for the undo record, as caret itself is
    // handed on to the deletion.
    const int keptCaret = std::clamp(int(g.nCaret), 0, length);
    int caret = keptCaret;
    CellText::DeleteCharsAtCaret(part, key == Qt::Key_Backspace ? -1 : 1, caret);
    // Nothing before (after) the caret: the cell stays exactly as it was.
    if (CellText::VisibleLength(part) == length) {
        return;
    }
    CellText::SetCellPart(g, doc->nEditState, col, row, part);
    g.nCaret = caret;
    // Without a change in the stored text there is nothing to undo, so no record is pushed.
    if (g.arrCellText.value(g.CellIndex(col, row)) == kept) {
        return;
    }
    // Unlike typing, each deletion gets a record of its own, with the cell, its old text and its
    // old caret. It is pushed after the text was changed, so it has to use the values kept above.
    CReportUndoRecord record;
    record.nKind = CReportUndoRecord::kCellClosed;
    record.nCaretPos = keptCaret;
    record.nCol = col;
    record.nRow = row;
    record.sText = kept;
    doc->PushUndoRecord(record, false, true, true);
    m_view.MoveCurrentCell(col, row, 1);
}

// ---- the cell formula dialog -------------------------------------------------------

void ReportKeyInput::OnEditCellFormula()
{
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable() || doc->bbData.nSelMode != 0) {
        return;
    }
    CellFormulaDialog dialog(doc, &m_view);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    CLxbbData& g = doc->bbData;
    const int col = g.nCurCol;
    const int row = g.nCurRow;
    const QString before = g.arrCellText.value(g.CellIndex(col, row));
    // The 1 stands where other edits pass nEditState: the formula goes into that part of the cell
    // whatever part is being edited, and the size check below must name the same part.
    const QString after = CellText::ReplaceCellPart(before, dialog.Formula(), 1);
    if (after == before) {
        return;
    }
    if (!CellText::PartFitsStorage(before, after, 1)) {
        m_view.RefuseOverlongPart();
        return;
    }
    // If a typing step is open in this cell, the formula joins it. That record holds the whole
    // cell text from before the typing, so it covers this change too.
    if (!doc->IsOpenTypingStep(col, row)) {
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kCellTyping;
        record.sText = before;
        doc->PushUndoRecord(record, true, true, true);
    }
    g.arrCellText[g.CellIndex(col, row)] = after;
    m_view.MoveCurrentCell(col, row, 1);
}
