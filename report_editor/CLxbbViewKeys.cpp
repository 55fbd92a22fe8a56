// The report view's keyboard: the key map, moves between cells and inside
// the current cell's text, typing and deleting in place, and the cell
// formula dialog.
#include "report_editor/CLxbbView.h"

#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CellFormulaDialog.h"
#include "report/ReportCursor.h"
#include "report_editor/ReportClipboardCommands.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The next row or column with an extent from line on, forward or back: the
// nearest, or with toEnd the farthest. False (line unchanged) when none.
template <class Shown>
bool NextShownLine(int& line, int count, bool forward, bool toEnd, Shown shown)
{
    int found = -1;
    // The scan begins beside the given line, never on it, and stops at the edge of the grid, so
    // the start line itself may be hidden.
    for (int i = forward ? line + 1 : line - 1; forward ? i < count : i >= 0; i += forward ? 1 : -1) {
        if (shown(i)) {
            found = i;
            // Without toEnd the first match wins. With it the scan runs on and each match replaces
            // the last, which leaves the farthest shown line.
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

// These keys go to OnKeyDown. They must be picked out before the event's text is looked at, since
// keys such as Return and Backspace can also carry a control character as text.
bool IsMapKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

// Return and Enter move down like the Down key; every other key given to FindNextRow counts as up.
bool IsDownKey(int key)
{
    return key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Tests the document first, so callers may use it freely once this has returned true.
bool CLxbbView::IsEditable() const
{
    const CLxbbDoc* doc = GetDocument();
    return doc && !doc->bReadOnly && !IsEmptyGrid();
}

void CLxbbView::RefuseOverlongPart()
{
    fw::MessageBeep();
    if (CLxbbChildFrm* frame = Frame()) {
        frame->SetPaneText(0, QStringLiteral("单元格文本不能超过%1个字节！").arg(CellText::kMaxStoredPartBytes));
    }
}

// ---- Qt events ------------------------------------------------------------

bool CLxbbView::focusNextPrevChild(bool next)
{
    Q_UNUSED(next);
    // Returning false tells Qt that the focus did not move, so Tab goes on to keyPressEvent and
    // the key map.
    return false;
}

void CLxbbView::keyPressEvent(QKeyEvent* event)
{
    // Kept for ShiftDown and CtrlDown, which the moves below ask instead of being passed the
    // modifiers.
    m_keyMods = event->modifiers();
    // Shift+Tab arrives as a key of its own.
    const int key = event->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : event->key();
    if (IsMapKey(key)) {
        OnKeyDown(key);
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        // Keys without text, such as a lone modifier, are left to the base class.
        fw::View::keyPressEvent(event);
        return;
    }
    // Goes by whole code points, so a character stored as a surrogate pair reaches OnChar once and
    // not as two halves.
    for (char32_t ch : text.toUcs4()) {
        OnChar(ch);
    }
    event->accept();
}

void CLxbbView::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method composes arrives here as finished text.
    m_keyMods = QGuiApplication::keyboardModifiers();
    for (char32_t ch : event->commitString().toUcs4()) {
        OnChar(ch);
    }
    event->accept();
}

QVariant CLxbbView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    // An input method is offered only where typing would be accepted.
    case Qt::ImEnabled: return IsEditable();
    // Lets the input method place its window beside the caret.
    case Qt::ImCursorRectangle: return m_caretRect;
    default: return fw::View::inputMethodQuery(query);
    }
}

// ---- the key map ------------------------------------------------------------

void CLxbbView::OnKeyDown(int key)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || IsEmptyGrid()) {
        return;
    }
    switch (key) {
    // Both keys share one routine, which tells them apart by the key it is given.
    case Qt::Key_Backspace:
    case Qt::Key_Delete: DeleteAtCaret(key); break;
    case Qt::Key_Tab:
        // Tab moves first and prepares afterwards, so the preparation works on the cell just
        // reached. The other moves prepare first, because their selection has to be started or
        // dropped before the cell changes.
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
    // Any key handled here ends the current run of typing, so the next character typed opens an
    // undo step of its own.
    doc->CloseTypingStep();
}

void CLxbbView::PrepareKeyMove(int key)
{
    // OnChar passes a character code as the key. Qt's codes for these keys lie above the highest
    // Unicode code point, so a typed character is never taken for one of them.
    if (key == Qt::Key_Backspace || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Delete) {
        return;
    }
    CLxbbData& g = GetDocument()->bbData;
    // Ctrl keeps the present rectangle among the earlier ones and starts a
    // new one at the current cell.
    const bool hadRects = GridSelection::ExtendMultiSelection(g, g.nCurCol, g.nCurRow, ShiftDown(), CtrlDown());
    // True when a selection that was on screen has been given up. It is passed on as the refresh
    // request, so that the old marking disappears.
    const bool dropped = hadRects || (!ShiftDown() && g.nSelMode > 0);
    // With Shift and a selection present, the anchor must stay, so nothing is collapsed. With
    // Shift but no selection, collapsing sets the starting point at the current cell and caret.
    if (!ShiftDown() || g.nSelMode == 0) {
        ReportCursor cursor(g);
        cursor.PlaceCaret(g.nCaret);
        cursor.Collapse();
    }
    // While a selection is being extended by a move key, the move itself does the scrolling, and
    // showing the current cell here could pull the view back from the moving corner. A typed
    // capital also has Shift down but is none of these keys, so it goes on.
    if (ShiftDown()) {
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
    EnsureCellVisible(key, dropped, g.nCurCol, g.nCurRow);
}

// ---- moves between cells ------------------------------------------------------

bool CLxbbView::FindNextRow(int key, int& row) const
{
    // A row with no extent is hidden and is skipped. Ctrl asks for the farthest shown row instead
    // of the nearest.
    return NextShownLine(row, Grid().nRowNum, IsDownKey(key), CtrlDown(), [this](int r) { return RowExtent(r) > 0; });
}

bool CLxbbView::FindNextColumn(int key, int& col) const
{
    // Tab always means forward here, with or without Shift, as only Tab and Right select that
    // direction.
    return NextShownLine(col, Grid().nColNum, key == Qt::Key_Tab || key == Qt::Key_Right, CtrlDown(),
                         [this](int c) { return ColumnExtent(c) > 0; });
}

bool CLxbbView::FindPageRow(int key, int& row) const
{
    const CLxbbData& g = Grid();
    const int last = g.nRowNum - 1;
    // Tests the first visible row, not the current one: once the pane is at the top, PageUp
    // changes nothing even if the current cell is further down.
    if ((key == Qt::Key_PageUp && m_firstRow == 0) || (key == Qt::Key_PageDown && m_firstRow >= last)) {
        return false;
    }
    const int start = std::clamp(row, 0, last);
    const int height = GetDataRect(true).Height();
    const int y = RowTop(start);
    int target = start;
    if (key == Qt::Key_PageDown) {
        target = last;
        // Looks for the first row whose lower edge lies a full pane height below the start row's
        // top. With rows of 20 pixels and a height of 200, row 5 starts at 100, and row 14, ending
        // at 300, is taken. If no row reaches that far, the last one is used.
        for (int r = start + 1; r <= last; ++r) {
            if (RowTop(r) + RowExtent(r) >= y + height) {
                target = r;
                break;
            }
        }
    } else {
        // Goes up at least one row, even past a row taller than the pane, then on while the
        // distance fits. In the same grid, row 14 at 280 leads to row 4 at 80, exactly 200 away.
        target = std::max(start - 1, 0);
        while (target > 0 && y - RowTop(target - 1) <= height) {
            --target;
        }
    }
    if (target == start) {
        return false;
    }
    row = target;
    return true;
}

void CLxbbView::MoveToFoundCell(int key, int col, int row, bool vertical, bool extend)
{
    CLxbbData& g = GetDocument()->bbData;
    ReportCursor cursor(g);
    // Extending moves only the corner of the selection and leaves the current cell in place. Of
    // the plain moves, Return and Enter put the caret at the start of the text; the others keep
    // its position.
    if (extend) {
        cursor.ExtendTo(col, row);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        g.nCaret = 0;
    }
    const PixRect cell = GetCellRect(col, row);
    const PixRect data = GetDataRect();
    // Only the direction of the move is tested, so a vertical move does not scroll because of a
    // column that is cut off.
    const bool outside = vertical ? (cell.top < data.top || cell.bottom >= data.bottom)
                                  : (cell.left < data.left || cell.right >= data.right);
    if (outside) {
        // Must come before any scrolling, because the scroll repaints the panes and has to find
        // the new current cell.
        if (!extend) {
            cursor.SetCurrent(col, row);
        }
        // A Ctrl jump can end many lines away, where a scroll of one line would not bring the cell
        // into view.
        if (CtrlDown()) {
            EnsureCellVisible(key, true, col, row);
            return;
        }
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        // Remembered to find out below whether the scroll moved this pane at all.
        const QPoint first(m_firstCol, m_firstRow);
        if (vertical) {
            ScrollRowsInAllPanes(back ? SB_LINEUP : SB_LINEDOWN, 0);
        } else {
            ScrollColumnsInAllPanes(back ? SB_LINEUP : SB_LINEDOWN, 0);
        }
        // A pane that could not scroll any further still shows the new cell.
        if (first == QPoint(m_firstCol, m_firstRow)) {
            RefreshAllPanes(false);
        }
        return;
    }
    if (extend) {
        RefreshAllPanes(false);
    } else {
        // The current cell has not been changed on this path, so mode 0 can still erase the old
        // one before it draws the new one.
        MoveCurrentCell(col, row, 0);
    }
}

void CLxbbView::MoveVertical(int key)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    const ReportCursor cursor(doc->bbData);
    const bool extend = ShiftDown();
    // A selection grows from its moving corner. Starting from the current cell, each Shift move
    // would reach the same neighbour again.
    const QPoint from = extend ? cursor.MovingCorner() : cursor.Current();
    const int col = from.x();
    int row = from.y();
    if (!FindNextRow(key, row)) {
        return;
    }
    MoveToFoundCell(key, col, row, true, extend);
}

void CLxbbView::MoveHorizontal(int key)
{
    // Left and Right first try to move the caret within the text. Only when that is refused, as at
    // either end, does the move go to the next column. Tab skips this step.
    if ((key == Qt::Key_Left && MoveCaretLeft()) || (key == Qt::Key_Right && MoveCaretRight())) {
        return;
    }
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    const ReportCursor cursor(doc->bbData);
    const bool extend = ShiftDown();
    const QPoint from = extend ? cursor.MovingCorner() : cursor.Current();
    int col = from.x();
    const int row = from.y();
    if (!FindNextColumn(key, col)) {
        return;
    }
    MoveToFoundCell(key, col, row, false, extend);
}

void CLxbbView::MovePage(int key)
{
    CLxbbData& g = GetDocument()->bbData;
    const bool extend = ShiftDown();
    ReportCursor cursor(g);
    const QPoint from = extend ? cursor.MovingCorner() : cursor.Current();
    int row = from.y();
    if (!FindPageRow(key, row)) {
        return;
    }
    // The selection or the current cell is set before the scroll, so the repaint that follows
    // already shows it.
    if (extend) {
        cursor.ExtendTo(from.x(), row);
    } else {
        cursor.SetCurrent(from.x(), row);
    }
    const int first = m_firstRow;
    ScrollRowsInAllPanes(key == Qt::Key_PageUp ? SB_PAGEUP : SB_PAGEDOWN, 0);
    // If the pane was already as far as it goes, the scroll did not repaint, and the new cell
    // would not show without this.
    if (first == m_firstRow) {
        RefreshAllPanes(false);
    }
}

void CLxbbView::MoveHomeEnd(int key)
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    const bool home = key == Qt::Key_Home;
    if (doc->bReadOnly || CtrlDown() || g.nSelMode == 2) {
        // Ctrl makes both moves go to the farthest shown line, so Ctrl+Home ends at the first
        // shown row and column. Without Ctrl, in a read-only report or with cells selected, Home
        // and End only step one column.
        if (CtrlDown()) {
            MoveVertical(home ? Qt::Key_Up : Qt::Key_Down);
        }
        MoveHorizontal(home ? Qt::Key_Left : Qt::Key_Right);
        return;
    }
    if (home) {
        g.nCaret = 0;
        // The text may have been scrolled within the cell, so its first shown character is reset
        // along with the caret.
        g.nFirstChar = 0;
    } else {
        // The caret counts bytes of the visible text, not characters, and so its end is the
        // visible length.
        g.nCaret = CellText::VisibleLength(CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState));
    }
    if (ShiftDown()) {
        ReportCursor(g).ExtendText(g.nCaret);
    }
    MoveCurrentCell(g.nCurCol, g.nCurRow, 1);
}

// ---- the caret inside the text -------------------------------------------------

bool CLxbbView::MoveCaretRight()
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    if (doc->bReadOnly || CtrlDown() || g.nSelMode == 2) {
        return false;
    }
    const QString visible =
        CellText::GetVisibleText(CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState));
    const int length = GbkLength(visible);
    // False at the end of the text is what lets MoveHorizontal go on to the next column.
    if (g.nCaret >= length) {
        return false;
    }
    const qsizetype at = GbkIndexAtByte(visible, std::max(0, int(g.nCaret)));
    // Steps over a whole character. In a text of A and one double-byte character, 3 bytes long,
    // the caret goes from 0 to 1 and then to 3, never to 2. The limit keeps it within the text.
    g.nCaret = std::min(length, GbkByteOffset(visible, at) + GbkCharBytes(visible, at));
    if (ShiftDown()) {
        ReportCursor(g).ExtendText(g.nCaret);
    }
    MoveCurrentCell(g.nCurCol, g.nCurRow, 1);
    return true;
}

bool CLxbbView::MoveCaretLeft()
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    if (doc->bReadOnly || CtrlDown() || g.nSelMode == 2 || g.nCaret <= 0) {
        return false;
    }
    const QString visible =
        CellText::GetVisibleText(CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState));
    // The caret can lie beyond a text that is shorter than that of the cell it came from, so it is
    // brought back to the end first.
    const int caret = std::min(int(g.nCaret), GbkLength(visible));
    // The byte before the caret belongs to the character to be stepped over. Going through that
    // character's index gives its first byte: from 3, byte 2 is the second half of the double-byte
    // character, and the caret lands on 1.
    g.nCaret = caret > 0 ? GbkByteOffset(visible, GbkIndexAtByte(visible, caret - 1)) : 0;
    if (ShiftDown()) {
        ReportCursor(g).ExtendText(g.nCaret);
    }
    MoveCurrentCell(g.nCurCol, g.nCurRow, 1);
    return true;
}

// ---- typing and deleting ---------------------------------------------------------

void CLxbbView::OnChar(char32_t ch)
{
    CLxbbDoc* doc = GetDocument();
    // Also covers a missing document, so doc may be used from here on.
    if (!IsEditable()) {
        return;
    }
    // Control characters are dropped, both those below the space and those from 0x7F up to 0x9F.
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
    // Typing over selected text deletes it first. The mode is read again afterwards, as the
    // deletion may have changed it.
    if (g.nSelMode == 1) {
        ClipboardCommands()->DeleteSelection();
    }
    // Must be read before PrepareKeyMove, which can collapse the selection and with it the mode.
    const int mode = g.nSelMode;
    PrepareKeyMove(int(ch));
    if (mode == 2) {
        // The keystroke only ends the selection of cells.
        m_typing.clear();
        return;
    }
    const int col = g.nCurCol;
    const int row = g.nCurRow;
    // The whole cell text is kept for undo, while only the part belonging to the edit state is
    // changed.
    const QString before = g.arrCellText.value(g.CellIndex(col, row));
    QString part = CellText::GetCellPart(g, col, row, doc->nEditState);
    // The caret may stand past the end of this part, so it is limited before the insertion uses
    // it.
    int caret = std::clamp(int(g.nCaret), 0, CellText::VisibleLength(part));
    CellText::InsertTextAtCaret(part, m_typing, caret);
    m_typing.clear();
    const QString after = CellText::ReplaceCellPart(before, part, doc->nEditState);
    // Checked before anything is stored, so a refusal leaves the cell, the caret and the undo list
    // untouched.
    if (!CellText::PartFitsStorage(before, after, doc->nEditState)) {
        RefuseOverlongPart();
        return;
    }
    // One record serves a whole run of typing in a cell. It holds the text from before the first
    // character, so undoing it takes back the run and not a single key.
    if (!doc->IsOpenTypingStep(col, row)) {
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kCellTyping;
        record.sText = before;
        doc->PushUndoRecord(record, true, true, true);
    }
    g.arrCellText[g.CellIndex(col, row)] = after;
    g.nCaret = caret;
    MoveCurrentCell(col, row, 1);
}

void CLxbbView::DeleteAtCaret(int key)
{
    CLxbbDoc* doc = GetDocument();
    if (!IsEditable()) {
        return;
    }
    CLxbbData& g = doc->bbData;
    // With anything selected, either key deletes the selection and the caret is not used.
    if (g.nSelMode != 0) {
        ClipboardCommands()->DeleteSelection();
        return;
    }
    const int col = g.nCurCol;
    const int row = g.nCurRow;
    const QString kept = g.arrCellText.value(g.CellIndex(col, row));
    QString part = CellText::GetCellPart(g, col, row, doc->nEditState);
    const int length = CellText::VisibleLength(part);
    const int keptCaret = std::clamp(int(g.nCaret), 0, length);
    int caret = keptCaret;
    // The step is -1 for the character before the caret and 1 for the one after it. The caret is
    // passed by name so that it can be moved along with the text.
    CellText::DeleteCharsAtCaret(part, key == Qt::Key_Backspace ? -1 : 1, caret);
    // Nothing before (after) the caret: the cell stays exactly as it was.
    if (CellText::VisibleLength(part) == length) {
        return;
    }
    // The undo record is pushed after this change, so the old text and the old caret were put
    // aside above.
    CellText::SetCellPart(g, doc->nEditState, col, row, part);
    g.nCaret = caret;
    // Writing the part back may still produce the same cell text, and then no undo step is
    // recorded.
    if (g.arrCellText.value(g.CellIndex(col, row)) == kept) {
        return;
    }
    CReportUndoRecord record;
    record.nKind = CReportUndoRecord::kCellClosed;
    record.nCaretPos = keptCaret;
    record.nCol = col;
    record.nRow = row;
    record.sText = kept;
    doc->PushUndoRecord(record, false, true, true);
    MoveCurrentCell(col, row, 1);
}

// ---- the cell formula dialog -------------------------------------------------------

void CLxbbView::OnEditCellFormula()
{
    CLxbbDoc* doc = GetDocument();
    // The dialog edits a single cell, so it does not open while anything is selected.
    if (!IsEditable() || doc->bbData.nSelMode != 0) {
        return;
    }
    CellFormulaDialog dialog(doc, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    CLxbbData& g = doc->bbData;
    const int col = g.nCurCol;
    const int row = g.nCurRow;
    const QString before = g.arrCellText.value(g.CellIndex(col, row));
    // The formula goes into part 1, the one shown in the fetch state, whatever state the view is
    // in now.
    const QString after = CellText::ReplaceCellPart(before, dialog.Formula(), 1);
    if (after == before) {
        return;
    }
    if (!CellText::PartFitsStorage(before, after, 1)) {
        RefuseOverlongPart();
        return;
    }
    // A formula entered during an open run of typing in the same cell joins that step, and one
    // undo then takes back both.
    if (!doc->IsOpenTypingStep(col, row)) {
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kCellTyping;
        record.sText = before;
        doc->PushUndoRecord(record, true, true, true);
    }
    g.arrCellText[g.CellIndex(col, row)] = after;
    MoveCurrentCell(col, row, 1);
}
