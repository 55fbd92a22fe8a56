// The grid view's current cell, caret, selection, keys, mouse, boundary
// drags, typing and undo.
#include "forms/CLxFormView.h"

#include "core/FileToolText.h"
#include "core/InputValidation.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CalculatorDialog.h"
#include "ui/PrintDC.h"

#include <QApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

// Turns keys, mouse events and input-method text into moves of the current cell and changes of its
// text. SetCurrentCell is the hub of movement: it reports the text of the cell being left, loads
// the new one, places the caret through MakeEditForm and moves the anchor unless a selection is
// being extended. Typing, single-character deletes and Escape end in EditCurrentText, which writes
// the cell, moves the caret and records the undo step. The mouse path goes from HitTest's zone
// name to a header click, a cell or a boundary drag, with nMouseState carrying the choice from
// press to release.
bool IsCellArea(QStringView area)
{
    return area == u"TEXT" || area == u"HEAD" || area == u"FOOT";
}

// The byte position moved forward off a trail byte, within the text.
int SnapToCharacter(const QString& text, int pos)
{
    const int length = GbkLength(text);
    // Clamping comes first, so callers may pass INT_MAX to mean the end of the text. In "中a",
    // which has 3 bytes, position 1 falls inside the first character and becomes 2.
    pos = std::clamp(pos, 0, length);
    if (pos < length && DbcsByteKind(text, pos) == 2) {
        ++pos;
    }
    return pos;
}

// The character index at a byte position that lies on a character boundary.
qsizetype IndexAt(const QString& text, int pos)
{
    return GbkIndexAtByte(text, pos);
}

// The longest leading part of the text whose width does not exceed the
// given width, in characters.
qsizetype FitCharacters(const QFontMetrics& fm, QStringView text, int width)
{
    qsizetype end = 0;
    while (end < text.size()) {
        // Steps by whole characters, so the result never splits a surrogate pair. It is 0 when
        // even the first character is wider than the space.
        const qsizetype next = end + GbkCharUnits(text, end);
        if (fm.horizontalAdvance(text.left(next).toString()) > width) {
            break;
        }
        end = next;
    }
    return end;
}

// A 32 x 32 cursor with its hot spot at the centre, drawn as the pointer
// shapes of the table's headers are.
QCursor ArrowCursor(int kind)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The origin moves to the centre of the pixmap, so the rotations turn the arrow about the hot
    // spot. Kind 0 stays pointing right, kind 2 points down.
    p.translate(16, 16);
    if (kind == 1) {
        p.rotate(-45);
    } else if (kind == 2) {
        p.rotate(90);
    }
    // A thick arrow pointing right (rotated for the other headers).
    QPainterPath arrow;
    arrow.moveTo(-10, -3);
    arrow.lineTo(2, -3);
    arrow.lineTo(2, -8);
    arrow.lineTo(11, 0);
    arrow.lineTo(2, 8);
    arrow.lineTo(2, 3);
    arrow.lineTo(-10, 3);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.end();
    return QCursor(pixmap, 16, 16);
}

} // namespace

// The current cell as the caret shows it: the part of its text that fits,
// and where the caret stands.
struct CLxFormView::EditForm {
    QString text;
    int caret = 0;             // bytes into text
    qsizetype shownStart = 0;  // characters
    // One past the last shown character: the drawn part is text.mid(shownStart, shownEnd -
    // shownStart).
    qsizetype shownEnd = 0;
    int x0 = 0;
    int y = 0;
    // The room the cell offers for text, which may be more or less than the text needs.
    int width = 0;
    int caretX = 0;            // page coordinates
};

// ---- the current cell -------------------------------------------------------------------

bool CLxFormView::IsExtending() const
{
    // While this holds, SetCurrentCell moves the current cell and leaves the anchor, which is what
    // makes a selection grow. m_shiftHeld adds the modifiers of the event being handled to the
    // keyboard state asked for here.
    return bExtending || nMouseState == 1 || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ||
           m_shiftHeld;
}

CLxFormView::EditForm CLxFormView::MakeEditForm(int row, int col, int pos, const QString& area, bool useClick,
                                                int clickX)
{
    EditForm form;
    QString type;
    int limit1 = 0, limit2 = 0;
    GetCell(row, col, area, form.text, type, limit1, limit2, bEditable != 0);
    const QFontMetrics& fm = AreaMetrics(area, false);
    form.width = std::max(GetCellTextWidth(col, false, area, row), 0);
    form.y = GetRowY(row, nullptr, area);
    form.x0 = GetColumnTextX(col, false, area, row, true);
    // Compared before SetCurrentCell moves the cursor, so it tells a click in the cell being
    // edited from a click that enters a new one.
    const bool sameCell = m_cursor.IsCurrent(row, col, area);
    const QString& text = form.text;

    int caret = pos;
    // A newly entered cell shows its text from the beginning, so the click is measured from there.
    // In the current cell the start may be scrolled off, so the old caret first settles which part
    // is shown and the click is placed in it further down.
    if (useClick && !sameCell) {
        caret = GbkByteOffset(text, FitCharacters(fm, text, clickX - form.x0));
    } else if (useClick) {
        caret = m_cursor.nCaretPos();
    }
    caret = SnapToCharacter(text, caret);
    const qsizetype caretIndex = IndexAt(text, caret);
    // Whole characters are dropped at the start until the text before the
    // caret fits, then at the end until the shown part fits.
    qsizetype start = 0;
    // With room for 50 pixels, 8 characters of 10 pixels and the caret at the end, start advances
    // to 3 and characters 3 to 7 are shown. With the caret at the start, the loop below cuts end
    // back to 5 instead.
    while (start < caretIndex && fm.horizontalAdvance(text.mid(start, caretIndex - start)) > form.width) {
        start += GbkCharUnits(text, start);
    }
    qsizetype end = text.size();
    while (end > caretIndex && fm.horizontalAdvance(text.mid(start, end - start)) > form.width) {
        qsizetype prev = end - 1;
        // A low surrogate is taken off together with its high half, so the shown part ends on a
        // whole character.
        if (prev > start && text[prev].isLowSurrogate()) {
            --prev;
        }
        end = prev;
    }
    if (useClick && sameCell) {
        const QString shown = text.mid(start, end - start);
        // The click is found within the shown part, so the bytes hidden before start are added to
        // get a position in the whole text.
        caret = GbkByteOffset(text, start) + GbkByteOffset(shown, FitCharacters(fm, shown, clickX - form.x0));
        caret = SnapToCharacter(text, caret);
    }
    form.caret = caret;
    form.shownStart = start;
    form.shownEnd = end;
    // The caret is kept inside the shown part before it is measured, so its x is never taken from
    // text that is not drawn.
    const qsizetype caretAt = std::clamp(IndexAt(text, caret), start, end);
    form.caretX = form.x0 + fm.horizontalAdvance(text.mid(start, caretAt - start));
    return form;
}

bool CLxFormView::IsCurrentCellVisible()
{
    const FormCursor& c = m_cursor;
    // Head and foot cells do not scroll with the rows, so they count as visible. A TEXT cell must
    // lie in the window of rows from the first visible one and below nTextRows.
    if (!c.InText()) {
        return IsCellArea(c.szCurArea());
    }
    const int first = GetScrollRow();
    return c.nCurRow() >= first && c.nCurRow() < first + GetVisibleRowCount(false) && c.nCurRow() < nTextRows;
}

void CLxFormView::DrawCurrentCell(PrintDC& dc)
{
    if (!IsCurrentCellVisible() || GetVisibleRowCount(false) <= 0) {
        return;
    }
    const FormCursor& c = m_cursor;
    const EditForm form = MakeEditForm(c.nCurRow(), c.nCurCol(), c.nCaretPos(), c.szCurArea(), false, 0);
    const QFontMetrics& fm = AreaMetrics(c.szCurArea(), false);
    const QString shown = form.text.mid(form.shownStart, form.shownEnd - form.shownStart);
    const int height = GetAreaLogFont(c.szCurArea(), false).lfHeight;
    QPainter& p = dc.Painter();
    // The cell's own drawing is replaced by the text as it is edited.
    const int shownWidth = fm.horizontalAdvance(shown);
    // The opaque text drawn below covers its own background, so just the rest of the cell is
    // cleared. Starting 2 pixels early also removes what lay at the old text's end, and the max
    // keeps the fill from starting left of the cell's text.
    const int clearFrom = std::max(form.x0 + shownWidth - 2, form.x0);
    if (form.x0 + form.width > clearFrom) {
        p.fillRect(QRect(clearFrom, form.y, form.x0 + form.width - clearFrom, height), Qt::white);
    }
    dc.SelectFont(GetAreaLogFont(c.szCurArea(), false));
    const COLORREF colour = dc.SetTextColor(GetAreaTextColor(c.szCurArea()));
    const int mode = dc.SetBkMode(OPAQUE);
    const COLORREF back = dc.SetBkColor(0xFFFFFF);
    dc.TextOut(form.x0, form.y, shown);
    dc.SetBkColor(back);
    dc.SetBkMode(mode);
    dc.SetTextColor(colour);

    // Text selected inside the cell.
    if (c.HasTextSelection()) {
        // A selection may reach into text that is scrolled off at either side; clamping limits the
        // highlight to what is drawn.
        const qsizetype a = std::clamp(IndexAt(form.text, c.SelStart()), form.shownStart, form.shownEnd);
        const qsizetype b = std::clamp(IndexAt(form.text, c.SelEnd()), form.shownStart, form.shownEnd);
        const int xa = form.x0 + fm.horizontalAdvance(form.text.mid(form.shownStart, a - form.shownStart));
        const int xb = form.x0 + fm.horizontalAdvance(form.text.mid(form.shownStart, b - form.shownStart));
        p.save();
        // Difference with white inverts the pixels, so the selected text turns white on black
        // without being drawn a second time.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(QRect(xa, form.y, xb - xa, height), Qt::white);
        p.restore();
    }
    DrawCellFrame(c.nCurRow(), c.nCurCol(), c.szCurArea(), dc, true);
    m_caretPoint = QPoint(form.caretX, form.y);
    // The view paints its own caret as a bar 2 pixels wide, so showing or hiding it takes a
    // repaint of the cell.
    if (bCaretShown) {
        p.fillRect(QRect(form.caretX, form.y, 2, height), Qt::black);
    }
}

void CLxFormView::UpdateCellArea(int row, int col, const QString& area)
{
    if (!IsCellArea(area)) {
        return;
    }
    // The margin of 2 pixels takes in the frame round the cell and a caret at its edge, which
    // would otherwise leave traces.
    const QRect rect = GetCellRect(row, col, area).adjusted(-2, -2, 2, 2);
    // The vertical offset of page coordinates is the number of the first visible row, not a height
    // in pixels. With row 20 on top, page y 120 is client y 100. PagePoint adds the same offset,
    // and the two must stay in step.
    update(rect.translated(-GetScrollX(), -GetScrollRow()));
}

void CLxFormView::UpdateTableArea()
{
    update();
}

void CLxFormView::SetCurrentCell(int row, int col, int pos, const QString& area, int clickX, int clickY,
                                 bool updateSelection)
{
    // Zones that are not cells, such as "OUTCLIENT" or "TEXTH", end here, so the mouse handlers
    // can pass on whatever HitTest returned.
    if (!IsCellArea(area)) {
        return;
    }
    EnsureInitialised();
    // The loaded cell is the one whose text was remembered on entry. When another is entered, the
    // old one is read again and OnCellChanged is told if its text differs, so typing several
    // characters gives one report on leaving and not one per key.
    if (bEditable && !m_cursor.IsLoaded(row, col, area)) {
        QString text, type;
        int limit1 = 0, limit2 = 0;
        const int loadedRow = m_cursor.nLoadedRow();
        const int loadedCol = m_cursor.nLoadedCol();
        const QString loadedArea = m_cursor.szLoadedArea();
        GetCell(loadedRow, loadedCol, loadedArea, text, type, limit1, limit2, false);
        if (text != m_cursor.sLoadedText()) {
            OnCellChanged(text, loadedRow, loadedCol, loadedArea);
        }
        QString entered = m_cursor.sLoadedText();  // a cell without text leaves it as it was
        // Reading with forEditing set also refreshes the type and limits kept in the view, which
        // must belong to the cell being entered.
        GetCell(row, col, area, entered, sCellType, nCellLimit1, nCellLimit2, true);
        m_cursor.SetLoaded(row, col, area, entered);
    }
    const bool cellChanged = !m_cursor.IsCurrent(row, col, area);
    // Taken before anchor and caret move: a block that this move dissolves needs the whole table
    // repainted just as a new block does.
    const bool hadMultiSelection = HasMultiCellSelection();
    if (cellChanged) {
        const int curRow = m_cursor.nCurRow();
        const int curCol = m_cursor.nCurCol();
        const QString curArea = m_cursor.szCurArea();
        OnCellDeactivated(curRow, curCol, curArea);
        UpdateCellArea(curRow, curCol, curArea);
    }
    // Both coordinates at 0 mean that there was no click, and pos decides where the caret goes.
    const bool useClick = clickX != 0 || clickY != 0;
    // A cell entered that selects what it holds: the caret at its end, the
    // anchor at its start, wherever it was clicked.
    const bool selectWhole = cellChanged && updateSelection && bEditable && !IsExtending() &&
                             (SelectsTextOnEntry(row, col, area) ||
                              (m_enteringByKey && SelectsTextOnKeyEntry(row, col, area)));
    const EditForm form =
        selectWhole ? MakeEditForm(row, col, INT_MAX, area, false, 0) : MakeEditForm(row, col, pos, area, useClick, clickX);
    if (updateSelection && !IsExtending()) {
        // Moving the anchor along with the caret drops the old selection. When the cell is entered
        // selected, the anchor goes to 0 while the caret stands at the end, so the whole text lies
        // between them.
        m_cursor.SetAnchor(row, col, area, selectWhole ? 0 : form.caret);
    }
    if (cellChanged) {
        // Told before MoveTo, so during this call the cursor still holds the cell that was left;
        // an override should go by its arguments.
        OnCellActivated(row, col, area);
    }
    // Comes after MakeEditForm, which compares the cell asked for with the cursor's old place to
    // tell how a click is to be read.
    m_cursor.MoveTo(row, col, area, form.caret);
    m_caretPoint = QPoint(form.caretX, form.y);
    if (hadMultiSelection || HasMultiCellSelection()) {
        UpdateTableArea();
    }
    UpdateCellArea(row, col, area);
    ShowCaretIfVisible();
}

void CLxFormView::SelectCurrentText()
{
    const int row = m_cursor.nCurRow();
    const int col = m_cursor.nCurCol();
    const QString area = m_cursor.szCurArea();
    // The anchor is set by hand and SetCurrentCell is told not to touch it. INT_MAX is cut down to
    // the end of the text, which leaves everything between the two selected.
    m_cursor.SetAnchor(row, col, area, 0);
    SetCurrentCell(row, col, INT_MAX, area, 0, 0, false);
}

void CLxFormView::LoadCurrentCell()
{
    QString text = m_cursor.sLoadedText();  // a cell without text leaves it as it was
    QString type;
    int limit1 = 0, limit2 = 0;
    // The text read becomes the new basis for comparison without a call of OnCellChanged. This
    // suits rows that were moved or removed, where the old loaded text belongs to another cell.
    GetCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea(), text, type, limit1, limit2, false);
    m_cursor.LoadCurrent(text);
}

bool CLxFormView::HasSelection() const
{
    return m_cursor.HasSelection();
}

bool CLxFormView::HasMultiCellSelection() const
{
    return m_cursor.HasMultiCellSelection();
}

bool CLxFormView::GetSelectionRange(int& row0, int& col0, int& row1, int& col1) const
{
    if (!m_cursor.IsTextBlock()) {
        return false;
    }
    const FormCursor::Block block = m_cursor.Selection();
    row0 = block.row0;
    row1 = block.row1;
    col0 = block.col0;
    col1 = block.col1;
    return true;
}

bool CLxFormView::ShowCaretIfVisible()
{
    const QRect client = ClientRect();
    const QPoint at(m_caretPoint.x() - GetScrollX(), m_caretPoint.y() - GetScrollRow());
    // The caret needs an editable view, the keyboard focus, a visible current cell and a point
    // inside the client area. Callers run this after a scroll or a move, since either may change
    // the answer.
    const int shown = bEditable && bHasFocus && IsCurrentCellVisible() && client.contains(at) ? 1 : 0;
    if (shown != bCaretShown) {
        bCaretShown = shown;
        UpdateCellArea(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea());
    }
    return shown != 0;
}

void CLxFormView::EnsureCurrentCellVisible()
{
    const int v = GetVisibleRowCount(false);
    if (m_cursor.InText() && v > 0) {
        const int first = GetScrollRow();
        if (m_cursor.nCurRow() < first || m_cursor.nCurRow() > first + v - 1) {
            // With 4 or more rows in view, two rows are kept below the current one: for row 25 and
            // 10 visible rows, top is 18 and rows 18 to 27 show. With 3 visible rows, top is 23
            // and row 25 stands last.
            int top = v >= 4 ? m_cursor.nCurRow() - v + 3 : m_cursor.nCurRow() - v + 1;
            // Near the end of the table, top is held back so that the window stays filled with
            // rows, and it never falls below 0.
            top = std::max(std::min(top, nTextRows - v), 0);
            ScrollToRow(top);
        }
    }
    if (!IsCellArea(m_cursor.szCurArea())) {
        return;
    }
    const QRect client = ClientRect();
    const int scrollX = GetScrollX();
    const QRect cell = GetCellRect(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea());
    // For the last column of a page wider than the window, the view goes fully to the right, so
    // that what lies beyond the table's edge is seen too; the first column goes fully to the left
    // in the same way.
    if (m_cursor.InText() && m_cursor.nCurCol() == nColumns - 1 && GetPageSize(false).width() > client.width()) {
        ScrollToX(m_hbar->maximum());
    } else if (m_cursor.InText() && m_cursor.nCurCol() == 0 && scrollX > 0) {
        ScrollToX(0);
    } else if (cell.left() < scrollX) {
        const int x = cell.left() - GetCharUnit(false) - GetMargins(false)[0];
        if (x >= 0) {
            ScrollToX(x);
        }
    } else if (cell.right() >= scrollX + client.width()) {
        // Scrolls just far enough: with the cell's right edge at 900 and a client 800 wide, the
        // view moves to 101 and shows pixels 101 to 900.
        ScrollToX(cell.right() + 1 - client.width());
    }
    ShowCaretIfVisible();
}

// ---- undo ---------------------------------------------------------------------------------

void CLxFormView::PushUndo(const EditRecord& before)
{
    // Must run after the cell has its new text, because the present state is read here and
    // compared with the record taken before the edit.
    EditRecord now = m_cursor.Record(QString());
    QString type;
    int limit1 = 0, limit2 = 0;
    GetCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea(), now.sText, type, limit1, limit2, false);
    // An edit that changed nothing leaves no step, nor does one whose earlier state already stands
    // last in the list; otherwise an undo would seem to do nothing.
    if (now == before || (!arUndo.isEmpty() && arUndo.last() == before)) {
        return;
    }
    arUndo.append(before);
    // A fresh edit makes the undone steps meaningless, as they were taken from a different text.
    arRedo.clear();
}

namespace {

bool CellExists(const CLxFormView& view, const EditRecord& r)
{
    // Records name cells by position and may outlive them: a step made in row 9 no longer fits
    // once the table has 5 rows.
    if (r.nRow < 0 || r.nCol < 0) {
        return false;
    }
    if (r.sArea == u"TEXT") {
        return r.nRow < view.nTextRows && r.nCol < view.nColumns;
    }
    if (r.sArea == u"HEAD" || r.sArea == u"FOOT") {
        return r.nCol < view.GetFieldCount(r.nRow, r.sArea) &&
               r.nRow < (r.sArea == u"HEAD" ? view.nHeadRows : view.nFootRows);
    }
    return false;
}

} // namespace

static void ReplayEdit(CLxFormView& view, QList<EditRecord>& from, QList<EditRecord>& to)
{
    if (!view.bEditable || from.isEmpty()) {
        return;
    }
    // The record leaves its list before it is checked, so one that no longer fits is dropped and
    // the next undo or redo reaches the step behind it.
    const EditRecord taken = from.takeLast();
    if (!CellExists(view, taken)) {
        return;
    }
    EditRecord present;
    present.nRow = taken.nRow;
    present.nCol = taken.nCol;
    present.sArea = taken.sArea;
    QString type;
    int limit1 = 0, limit2 = 0;
    view.GetCell(taken.nRow, taken.nCol, taken.sArea, present.sText, type, limit1, limit2, false);
    const bool current = view.Cursor().IsCurrent(taken.nRow, taken.nCol, taken.sArea);
    present.nPos = current ? view.Cursor().nCaretPos() : 0;
    if (present == taken) {
        return;
    }
    // The present text goes to the other list before it is overwritten, which is why one function
    // serves both directions. If "12" was changed to "123", undo takes "12", stores "123" for redo
    // and writes "12" back.
    to.append(present);
    view.SetCellText(taken.nRow, taken.nCol, taken.sArea, taken.sText);
    view.SetCurrentCell(taken.nRow, taken.nCol, taken.nPos, taken.sArea);
    view.EnsureCurrentCellVisible();
    view.bModified = 1;
    view.update();
}

void CLxFormView::OnUndo()
{
    ReplayEdit(*this, arUndo, arRedo);
}

void CLxFormView::OnRedo()
{
    ReplayEdit(*this, arRedo, arUndo);
}

// ---- typing -------------------------------------------------------------------------------

void CLxFormView::EditCurrentText(const QString& text, int newPos, const EditRecord& before)
{
    // Typing a capital holds Shift down, and SetCurrentCell then leaves the anchor alone. Setting
    // it here first keeps such a letter from being selected as soon as it is typed.
    m_cursor.SetAnchorPos(newPos);
    // Written before SetCurrentCell, which reads the cell again to place the caret; in the other
    // order, the new position would be cut to the old text's length.
    SetCellText(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea(), text);
    SetCurrentCell(m_cursor.nCurRow(), m_cursor.nCurCol(), newPos, m_cursor.szCurArea(), 0, 0, true);
    EnsureCurrentCellVisible();
    bModified = 1;
    PushUndo(before);
    update();
}

static EditRecord CurrentRecord(CLxFormView& view, QString& type, int& limit1, int& limit2)
{
    EditRecord r = view.Cursor().Record(QString());
    view.GetCell(r.nRow, r.nCol, r.sArea, r.sText, type, limit1, limit2, true);
    return r;
}

bool CLxFormView::PutBackEnteredText()
{
    const FormCursor& cur = m_cursor;
    // The remembered text can be put back just when the loaded cell is also the current one;
    // otherwise it belongs to another cell.
    if (!bEditable || !cur.IsLoaded(cur.nCurRow(), cur.nCurCol(), cur.szCurArea()) ||
        !CanEditCell(cur.nCurRow(), cur.nCurCol(), cur.szCurArea())) {
        return false;
    }
    // Read as the text was read when the cell was entered.
    const QString held = cur.sLoadedText();
    QString type;
    int limit1 = 0, limit2 = 0;
    EditRecord before = cur.Record(held);
    GetCell(before.nRow, before.nCol, before.sArea, before.sText, type, limit1, limit2, true);
    // Nothing to restore: the caller then hands Escape on to the window.
    if (before.sText == held) {
        return false;
    }
    // Restoring goes the way of an ordinary edit, so it is an undo step itself and OnUndo brings
    // the typed text back.
    EditCurrentText(held, GbkLength(held), before);
    // EditCurrentText left the anchor at the end beside the caret; moved to 0, it selects the
    // whole text for the next key to replace.
    m_cursor.SetAnchorPos(0);
    UpdateCellArea(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea());
    return true;
}

void CLxFormView::TypeText(const QString& typedText)
{
    FormCursor& cur = m_cursor;
    if (!bEditable || GetVisibleRowCount(false) <= 0 || !CanEditCell(cur.nCurRow(), cur.nCurCol(), cur.szCurArea())) {
        return;
    }
    QString typed = typedText;
    // One control character turns the whole text away, so keys such as Ctrl combinations and line
    // breaks never reach a cell, not even inside a longer committed text.
    for (const QChar c : typed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return;
        }
    }
    if (typed.isEmpty()) {
        return;
    }
    // A block takes no typing; the view scrolls to the current cell instead.
    if (HasMultiCellSelection()) {
        EnsureCurrentCellVisible();
        return;
    }
    QString type;
    int limit1 = 0, limit2 = 0;
    const EditRecord before = CurrentRecord(*this, type, limit1, limit2);
    sCellType = type;
    nCellLimit1 = limit1;
    nCellLimit2 = limit2;
    if (type.contains(u"NUMBER")) {
        // A Chinese input method gives its own full stop for the point key, so in number cells it
        // is read as the decimal point.
        typed.replace(QStringLiteral("。"), QStringLiteral("."));
    }
    // The typed text stands in for the selected part of the cell: the
    // selection goes only with a value the cell takes.
    const int from = SnapToCharacter(before.sText, cur.SelStart());
    const int to = SnapToCharacter(before.sText, cur.SelEnd());
    QString rest = before.sText;
    // With "中文12" and bytes 2 to 4 selected, rest is "中12" and from is 2. Typing "a" then makes
    // "中a12" with the caret at byte 3.
    rest.remove(IndexAt(before.sText, from), IndexAt(before.sText, to) - IndexAt(before.sText, from));
    QString why;
    if (!CellTakes(before.nRow, before.nCol, before.sArea, typed, rest, from, type, limit1, limit2, &why)) {
        // A value the cell cannot hold (an amount too large to keep, more
        // bytes or digits than its column takes) is refused with a word; a
        // key the type does not take is just not typed. In a cell only the
        // key that went too far is refused: what was typed before it stays
        // with the caret where it was, so that nothing typed has to be typed
        // again. What is typed after the message goes in.
        if (!why.isEmpty()) {
            // A field taken whole (a date's part, a number: selected when
            // entered) goes back to what it held, selected, so that what is
            // typed after the message replaces it instead of joining it.
            if (SelectsTextOnEntry(before.nRow, before.nCol, before.sArea)) {
                const QString held = cur.sLoadedText();
                // An edit is made just when the text had changed since entry; otherwise selecting
                // it is enough.
                if (before.sText != held) {
                    EditCurrentText(held, GbkLength(held), before);
                }
                // The selection is made before the message box opens. The box takes the focus, and
                // focusInEvent keeps the selection when it returns.
                SelectCurrentText();
                update();
            }
            fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
        }
        return;
    }
    const qsizetype at = IndexAt(rest, from);
    EditCurrentText(rest.left(at) + typed + rest.mid(at), from + GbkLength(typed), before);
}

void CLxFormView::DeleteChar(bool beforeCaret)
{
    if (!bEditable || !CanEditCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea())) {
        return;
    }
    QString type;
    int limit1 = 0, limit2 = 0;
    const EditRecord before = CurrentRecord(*this, type, limit1, limit2);
    const QString& text = before.sText;
    const int caret = SnapToCharacter(text, m_cursor.nCaretPos());
    const qsizetype at = IndexAt(text, caret);
    QString changed = text;
    int newPos = caret;
    if (beforeCaret) {
        // At the start of the text there is nothing before the caret, and the delete does not
        // reach into the cell to the left.
        if (at <= 0) {
            return;
        }
        // A double-byte character goes whole.
        qsizetype prev = at - 1;
        if (prev > 0 && text[prev].isLowSurrogate()) {
            --prev;
        }
        changed.remove(prev, at - prev);
        // The caret goes to the byte where the removed character began. In "a中" with the caret at
        // 3, the character at index 1 goes and the caret lands at 1.
        newPos = GbkByteOffset(text, prev);
    } else {
        if (at >= text.size()) {
            return;
        }
        changed.remove(at, GbkCharUnits(text, at));
    }
    EditCurrentText(changed, newPos, before);
}

void CLxFormView::inputMethodEvent(QInputMethodEvent* event)
{
    // Just the committed text is used; text still being composed is not drawn in the cell. An
    // event without a commit is accepted and changes nothing.
    if (!event->commitString().isEmpty()) {
        TypeText(event->commitString());
    }
    event->accept();
}

QVariant CLxFormView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        const QFontMetrics fm(font());
        // Given in client coordinates, so that the input method can place its candidate window
        // beside the caret.
        return QRect(m_caretPoint.x() - GetScrollX(), m_caretPoint.y() - GetScrollRow(), 2, fm.height());
    }
    return fw::View::inputMethodQuery(query);
}

// ---- keys ---------------------------------------------------------------------------------

bool CLxFormView::MoveCaret(int key, int& pos)
{
    // Works out a position and leaves the cursor where it is. False for Left or Right means that
    // the caret already stands at that end, which the key handler takes as a step into the
    // neighbouring cell.
    QString text, type;
    int limit1 = 0, limit2 = 0;
    GetCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea(), text, type, limit1, limit2, bEditable != 0);
    const int length = GbkLength(text);
    pos = SnapToCharacter(text, pos);
    switch (key) {
    case Qt::Key_Left: {
        if (pos <= 0) {
            return false;
        }
        // In "中1", Left from byte 2 gives 0, as the double-byte character is crossed whole.
        qsizetype i = IndexAt(text, pos) - 1;
        if (i > 0 && text[i].isLowSurrogate()) {
            --i;
        }
        pos = GbkByteOffset(text, i);
        return true;
    }
    case Qt::Key_Right: {
        if (pos >= length) {
            return false;
        }
        const qsizetype i = IndexAt(text, pos);
        pos = GbkByteOffset(text, i + GbkCharUnits(text, i));
        return true;
    }
    case Qt::Key_Home:
        pos = 0;
        return true;
    case Qt::Key_End:
        pos = length;
        return true;
    default:
        return false;
    }
}

int CLxFormView::LastFieldOrColumn(int row, const QString& area) const
{
    return std::max(GetFieldCount(row, area) - 1, 0);
}

void CLxFormView::NextColumn(int step, bool enter)
{
    if (!IsCellArea(m_cursor.szCurArea())) {
        return;
    }
    const int count = GetFieldCount(m_cursor.nCurRow(), m_cursor.szCurArea());
    const int col = step > 0 ? std::min(m_cursor.nCurCol() + 1, count - 1) : std::max(m_cursor.nCurCol() - 1, 0);
    // At the first or last column, the clamping gives the same column again: with 5 columns and
    // the caret in column 4, min(5, 4) is 4. Tab and the arrows stop there.
    if (col == m_cursor.nCurCol() || count <= 0) {
        if (enter) {
            // MoveDown keeps the column, so Enter goes to column 0 first and then down, which
            // brings it to the start of the next row.
            SetCurrentCell(m_cursor.nCurRow(), 0, 0, m_cursor.szCurArea());
            MoveDown();
        }
        return;
    }
    const QRect client = ClientRect();
    const QRect cell = GetCellRect(m_cursor.nCurRow(), col, m_cursor.szCurArea());
    const int scrollX = GetScrollX();
    // The view is scrolled before the move, since SetCurrentCell decides from the scroll position
    // whether the caret can be shown.
    if (step > 0 && cell.right() >= scrollX + client.width()) {
        if (m_cursor.InText() && col == nColumns - 1) {
            ScrollToX(m_hbar->maximum());
        } else {
            ScrollToX(cell.right() + 1 - client.width());
        }
    } else if (step < 0 && cell.left() < scrollX) {
        ScrollToX(col == 0 ? 0 : cell.left());
    }
    SetCurrentCell(m_cursor.nCurRow(), col, 0, m_cursor.szCurArea());
}

bool CLxFormView::KeyLeavesCell(const QKeyEvent& event)
{
    // Asked before the key acts, while the cell still holds the caret. The answer leans towards
    // leaving: Tab counts even in the last column, where it will not move.
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    case Qt::Key_Home:
    case Qt::Key_End:
        return ctrl || !bEditable;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // MoveCaret gets a copy of the position, so this trial has no effect on the caret. Left
        // and Right leave the cell just when they cannot move inside its text.
        int pos = m_cursor.nCaretPos();
        return !bEditable || !MoveCaret(event.key(), pos);
    }
    default:
        return false;
    }
}

bool CLxFormView::MayLeaveCell()
{
    // A view that cannot be edited has no value of the user's to refuse, so moving about is never
    // held up.
    if (!bEditable) {
        return true;
    }
    const QString why = RefusalOnLeaving(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea());
    if (why.isEmpty()) {
        return true;
    }
    // The text is selected and brought into view before the message, so the user sees the cell
    // that is meant and can type over its value afterwards.
    SelectCurrentText();
    EnsureCurrentCellVisible();
    update();
    fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
    return false;
}

void CLxFormView::MoveUp()
{
    int row = m_cursor.nCurRow();
    QString area = m_cursor.szCurArea();
    if (area == u"TEXT") {
        if (row == 0) {
            // From the top row, the caret goes to the lowest HEAD row that has fields; rows
            // without fields are passed over, as no cell in them could take the caret.
            int r = nHeadRows - 1;
            while (r >= 0 && GetFieldCount(r, QStringLiteral("HEAD")) <= 0) {
                --r;
            }
            if (r < 0) {
                return;
            }
            row = r;
            area = QStringLiteral("HEAD");
        } else {
            if (row - 1 < GetScrollRow()) {
                ScrollToRow(GetScrollRow() - 1);
            }
            --row;
        }
    } else if (area == u"HEAD" || area == u"FOOT") {
        int r = row - 1;
        while (r >= 0 && GetFieldCount(r, area) <= 0) {
            --r;
        }
        if (r >= 0) {
            row = r;
        } else if (area == u"FOOT") {
            const int first = GetScrollRow();
            // Going up from the foot lands on the last TEXT row in view. With row 20 on top, 10
            // visible rows and 25 rows in all, that is min(30, 25) - 1, row 24.
            row = std::min(first + GetVisibleRowCount(false), nTextRows) - 1;
            area = QStringLiteral("TEXT");
        } else {
            return;
        }
    } else {
        return;
    }
    // Areas differ in their number of fields, so the column is cut to what the row has: from
    // column 6 into a head row of 2 fields, the caret goes to field 1.
    SetCurrentCell(row, std::min(m_cursor.nCurCol(), LastFieldOrColumn(row, area)), m_cursor.nCaretPos(), area);
}

void CLxFormView::MoveDown()
{
    int row = m_cursor.nCurRow();
    QString area = m_cursor.szCurArea();
    const QString foot = QStringLiteral("FOOT");
    auto firstFootRow = [&](int from) {
        int r = from;
        while (r < nFootRows && GetFieldCount(r, foot) <= 0) {
            ++r;
        }
        return r < nFootRows ? r : -1;
    };
    if (area == u"HEAD") {
        int r = row + 1;
        while (r < nHeadRows && GetFieldCount(r, area) <= 0) {
            ++r;
        }
        if (r < nHeadRows) {
            row = r;
        } else {
            // Going down from the head enters the first row in view and not row 0, so the table
            // does not jump.
            row = GetScrollRow();
            area = QStringLiteral("TEXT");
        }
    } else if (area == u"TEXT") {
        // On the last row a blank one may be appended first. The test that follows sees the new
        // count and moves into that row; if none was added, the caret goes on to the foot.
        if (row == nTextRows - 1) {
            AutoAppendRow();
        }
        if (row + 1 < nTextRows) {
            if (row + 1 >= GetScrollRow() + GetVisibleRowCount(false)) {
                ScrollToRow(GetScrollRow() + 1);
            }
            ++row;
        } else {
            const int r = firstFootRow(0);
            if (r < 0) {
                return;
            }
            row = r;
            area = foot;
        }
    } else if (area == u"FOOT") {
        const int r = firstFootRow(row + 1);
        if (r < 0) {
            return;
        }
        row = r;
    } else {
        return;
    }
    SetCurrentCell(row, std::min(m_cursor.nCurCol(), LastFieldOrColumn(row, area)), m_cursor.nCaretPos(), area);
}

bool CLxFormView::focusNextPrevChild(bool next)
{
    (void)next;
    // Tab moves between cells, not out of the view.
    return false;
}

void CLxFormView::keyPressEvent(QKeyEvent* event)
{
    EnsureInitialised();
    // Kept for IsExtending while this event is handled. The small struct clears it on every
    // return, so Shift cannot stay set for later calls that come from no event.
    m_shiftHeld = (event->modifiers() & Qt::ShiftModifier) != 0;
    struct ShiftReset {
        bool& flag;
        ~ShiftReset() { flag = false; }
    } reset{m_shiftHeld};
    const FormCursor& cur = m_cursor;
    const int v = GetVisibleRowCount(false);
    if (v <= 0) {
        // Nothing to move in: the key goes on to the window (its menu keys).
        fw::View::keyPressEvent(event);
        return;
    }
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const QString text = QStringLiteral("TEXT");
    int pos = cur.nCaretPos();
    // The refusal is settled here, before the switch, so the move functions below need no check of
    // their own.
    if (KeyLeavesCell(*event) && !MayLeaveCell()) {
        return;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
        return;
    case Qt::Key_Backspace:
        DeleteChar(true);
        break;
    case Qt::Key_Delete:
        DeleteChar(false);
        break;
    case Qt::Key_Tab: {
        // Marks a move made by Tab, so that SetCurrentCell also asks SelectsTextOnKeyEntry; the
        // old value comes back when the block ends.
        const QScopedValueRollback<bool> byKey(m_enteringByKey, true);
        NextColumn(1, false);
        break;
    }
    case Qt::Key_Backtab:
        NextColumn(-1, false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Shift+Enter and Ctrl+Enter are the window's keys for a new row.
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
            fw::View::keyPressEvent(event);
            return;
        }
        const QScopedValueRollback<bool> byKey(m_enteringByKey, true);
        NextColumn(1, true);
        break;
    }
    case Qt::Key_Escape:
        // Once nothing typed is left to take back, Escape is the window's.
        if (!PutBackEnteredText()) {
            fw::View::keyPressEvent(event);
            return;
        }
        break;
    case Qt::Key_PageUp:
        if (cur.szCurArea() == text) {
            // The window and the current row move by the same number of rows, so the caret keeps
            // its place on the screen except near the ends.
            ScrollToRow(GetScrollRow() - v);
            SetCurrentCell(std::max(cur.nCurRow() - v, 0), cur.nCurCol(), cur.nCaretPos(), text);
        }
        break;
    case Qt::Key_PageDown:
        if (cur.szCurArea() == text) {
            ScrollToRow(GetScrollRow() + v);
            SetCurrentCell(std::min(cur.nCurRow() + v, nTextRows - 1), cur.nCurCol(), cur.nCaretPos(), text);
        }
        break;
    case Qt::Key_Home:
        if (ctrl) {
            ScrollToX(0);
            ScrollToRow(0);
            SetCurrentCell(0, 0, 0, text);
        } else if (bEditable) {
            MoveCaret(Qt::Key_Home, pos);
            SetCurrentCell(cur.nCurRow(), cur.nCurCol(), pos, cur.szCurArea());
        } else {
            SetCurrentCell(cur.nCurRow(), 0, 0, cur.szCurArea());
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            ScrollToX(m_hbar->maximum());
            ScrollToRow(m_vbar->maximum());
            SetCurrentCell(nTextRows - 1, std::max(nColumns - 1, 0), 0, text);
        } else if (bEditable) {
            MoveCaret(Qt::Key_End, pos);
            SetCurrentCell(cur.nCurRow(), cur.nCurCol(), pos, cur.szCurArea());
        } else {
            SetCurrentCell(cur.nCurRow(), LastFieldOrColumn(cur.nCurRow(), cur.szCurArea()), 0, cur.szCurArea());
        }
        break;
    case Qt::Key_Left:
        if (bEditable && MoveCaret(Qt::Key_Left, pos)) {
            SetCurrentCell(cur.nCurRow(), cur.nCurCol(), pos, cur.szCurArea());
        } else {
            NextColumn(-1, false);
        }
        break;
    case Qt::Key_Right:
        if (bEditable && MoveCaret(Qt::Key_Right, pos)) {
            SetCurrentCell(cur.nCurRow(), cur.nCurCol(), pos, cur.szCurArea());
        } else {
            NextColumn(1, false);
        }
        break;
    case Qt::Key_Up:
        MoveUp();
        break;
    case Qt::Key_Down:
        MoveDown();
        break;
    default:
        // Typed text returns at once, because EditCurrentText has already brought the cell into
        // view. Ctrl and Alt combinations are left to the window as commands.
        if (!ctrl && !(event->modifiers() & Qt::AltModifier) && !event->text().isEmpty()) {
            TypeText(event->text());
            return;
        }
        fw::View::keyPressEvent(event);
        return;
    }
    EnsureCurrentCellVisible();
}

// ---- mouse --------------------------------------------------------------------------------

QPoint CLxFormView::PagePoint(const QPoint& clientPoint) const
{
    return clientPoint + QPoint(GetScrollX(), GetScrollRow());
}

void CLxFormView::AutoAppendRowFor(int row)
{
    // A row is added just when the view may be edited, the data source allows it and the given row
    // exists; that row must then hold a value, so blank rows do not pile up.
    if (!CanAppendRows() || !bEditable || row < 0 || row >= nTextRows) {
        return;
    }
    const QString text = QStringLiteral("TEXT");
    bool holdsValue = false;
    for (int col = 0; col < nColumns && !holdsValue; ++col) {
        QString value, type;
        int limit1 = 0, limit2 = 0;
        GetCell(row, col, text, value, type, limit1, limit2, false);
        if (type.contains(u"NUMBER")) {
            // Shown numbers may carry thousands separators.
            holdsValue = Sign(TextToDouble(RemoveChars(value.trimmed(), u","))) != 0;
        } else if (type.contains(u"STRING")) {
            holdsValue = !value.isEmpty();
        }
    }
    if (!holdsValue) {
        return;
    }
    // The data source appends first and the count follows, as ResizeRows leaves nTextRows to its
    // caller.
    ResizeRows(1);
    ++nTextRows;
    UpdateScrollSizes(false);
    update();
}

void CLxFormView::AutoAppendRow()
{
    if (m_cursor.InText()) {
        AutoAppendRowFor(m_cursor.nCurRow());
    }
}

QString CLxFormView::HitTest(int x, int y, int& row, int& col)
{
    row = 0;
    col = 0;
    const int v = GetVisibleRowCount(false);
    if (v <= 0) {
        return kOutClient.toString();
    }
    const int first = GetScrollRow();
    // This test can change the table: with the pointer in the band under the last row, a row may
    // be appended, and mouse moves come through here too. It stands before the zones are worked
    // out, so a new row is found by the same call.
    if (bEditable && CanAppendRows() && nTextRows < first + v) {
        // The band right under the last row offers a new row.
        const int top = GetRowRuleY(nTextRows, nullptr, QStringLiteral("TEXT"));
        const int bottom = GetRowRuleY(nTextRows + 1, nullptr, QStringLiteral("TEXT"));
        if (y > top && y < bottom) {
            AutoAppendRowFor(nTextRows - 1);
        }
    }
    // Boundaries are hit within a few pixels of their rule, so that they can
    // be taken with the mouse.
    constexpr int kGrip = 2;
    const QString head = QStringLiteral("HEAD");
    const QString foot = QStringLiteral("FOOT");
    const int headTop = GetRowRuleY(0, nullptr, head);
    const int formHeadRule = GetRowRuleY(0, nullptr, QStringLiteral("FORMHEAD"));
    const int footRule = GetRowRuleY(0, nullptr, foot);
    const int footBottom = GetRowRuleY(nFootRows, nullptr, foot);
    const QPoint point(x, y);
    // Head and foot cells are searched one by one, as their fields stand at free positions; a
    // point between them belongs to no cell.
    auto testFields = [&](const QString& area, int rows) {
        for (int r = 0; r < rows; ++r) {
            for (int f = 0; f < GetFieldCount(r, area); ++f) {
                if (GetCellRect(r, f, area).contains(point)) {
                    row = r;
                    col = f;
                    return true;
                }
            }
        }
        return false;
    };
    if (y < headTop || y > footBottom) {
        return kOutClient.toString();
    }
    if (y < formHeadRule - kGrip) {
        return testFields(head, nHeadRows) ? head : kOutClient.toString();
    }
    if (y < footRule - kGrip) {
        struct Band {
            QString area;
            int row;
        };
        // Lists the rows that are drawn, from the table's header down to the rows under the body,
        // so that one loop can test them all. TEXT contributes just the rows in view.
        QList<Band> bands;
        for (int r = 0; r < nFormHeadRows; ++r) {
            bands.append({QStringLiteral("FORMHEAD"), r});
        }
        for (int r = first; r < nTextRows && r < first + v; ++r) {
            bands.append({QStringLiteral("TEXT"), r});
        }
        for (int r = 0; r < nFormFootRows; ++r) {
            bands.append({QStringLiteral("FORMFOOT"), r});
        }
        for (const Band& band : bands) {
            const int ruleTop = GetRowRuleY(band.row, nullptr, band.area);
            const int ruleBottom = GetRowRuleY(band.row + 1, nullptr, band.area);
            // The bands are shifted up by the grip, so a rule belongs to the row below it. With
            // rules at 100 and 120, the band takes y 98 to 117, and 98 to 102 counts as on the
            // rule.
            if (y < ruleTop - kGrip || y >= ruleBottom - kGrip) {
                continue;
            }
            row = band.row;
            const bool onRowRule = y <= ruleTop + kGrip;
            for (int c = 0; c <= nColumns; ++c) {
                const int rule = GetColumnX(c, false, band.area, band.row);
                if (c == 0 && x < rule - kGrip) {
                    col = 0;
                    return band.area + QStringLiteral("L");
                }
                // A rule is numbered by the column to its right, so a hit on rule 3 gives col 3
                // while a drag of it sizes column 2; EndDrag subtracts the one.
                if (std::abs(x - rule) <= kGrip) {
                    col = c;
                    return band.area + (c == 0 ? QStringLiteral("L") : QStringLiteral("H"));
                }
                // Beyond the last rule there is no column, so the whole space to the right acts as
                // a grip for the last column's edge.
                if (c == nColumns) {
                    col = nColumns;
                    return band.area + QStringLiteral("H");
                }
                const int next = GetColumnX(c + 1, false, band.area, band.row);
                if (x < next - kGrip) {
                    col = c;
                    return onRowRule ? band.area + QStringLiteral("V") : band.area;
                }
            }
        }
        // The lowest rule is the top of no band, so it is tested by itself.
        if (nFormFootRows > 0 && y >= GetRowRuleY(nFormFootRows, nullptr, QStringLiteral("FORMFOOT")) - kGrip) {
            row = nFormFootRows;
            return QStringLiteral("FORMFOOTV");
        }
        return kOutClient.toString();
    }
    return testFields(foot, nFootRows) ? foot : kOutClient.toString();
}

void CLxFormView::HandleHeaderClick(int row, int col, const QString& zone)
{
    int farRow = 0, farCol = 0, nearRow = 0, nearCol = 0;
    // The selection is laid from the far end to the near end, so the caret finishes in the first
    // row or column. Clicking the left of row 2 in a table of 5 columns anchors at column 4 and
    // ends at column 0.
    if (zone == u"TEXTL") {
        farRow = nearRow = row;
        farCol = nColumns - 1;
        nearCol = 0;
    } else if (zone == u"FORMHEAD") {
        farRow = nTextRows - 1;
        nearRow = 0;
        farCol = nearCol = col;
    } else if (zone == u"FORMHEADL") {
        farRow = nTextRows - 1;
        farCol = nColumns - 1;
    } else {
        return;
    }
    farCol = std::max(farCol, 0);
    const QString text = QStringLiteral("TEXT");
    // With Shift down or during a drag, the anchor is already set and must stay, so the step to
    // the far end is left out.
    if (!(nMouseState == 1 || IsExtending())) {
        SetCurrentCell(farRow, farCol, 0, text);
    }
    // Set for this one call, so that the anchor just placed stays while the current cell moves to
    // the near end.
    bExtending = 1;
    SetCurrentCell(nearRow, nearCol, 0, text);
    bExtending = 0;
    EnsureCurrentCellVisible();
    if (zone == u"FORMHEAD" && GetScrollX() > 0) {
        UpdateScrollSizes(true);
    }
    update();
}

void CLxFormView::SetCursorForZone(const QString& zone, const QPoint& pagePoint)
{
    (void)pagePoint;
    // Split pointers appear over the TEXT rules alone, since mousePressEvent begins a drag in just
    // these two zones.
    if (zone == u"TEXTH") {
        setCursor(Qt::SplitHCursor);
    } else if (zone == u"TEXTV") {
        setCursor(Qt::SplitVCursor);
    } else if (zone == u"TEXTL") {
        setCursor(ArrowCursor(0));
    } else if (zone == u"FORMHEAD") {
        setCursor(ArrowCursor(2));
    } else if (zone == u"FORMHEADL") {
        setCursor(ArrowCursor(1));
    } else if (IsCellArea(zone)) {
        setCursor(Qt::IBeamCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void CLxFormView::mousePressEvent(QMouseEvent* event)
{
    EnsureInitialised();
    m_shiftHeld = (event->modifiers() & Qt::ShiftModifier) != 0;
    struct ShiftReset {
        bool& flag;
        ~ShiftReset() { flag = false; }
    } reset{m_shiftHeld};
    const QPoint page = PagePoint(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A right click keeps a selection that can be copied, so that the context menu acts on it;
        // without one, the click moves the caret as the left button does.
        if (m_cursor.HasSelection() && m_cursor.IsOneArea()) {
            return;
        }
    } else if (event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressPoint = page;
    int row = 0, col = 0;
    const QString zone = HitTest(page.x(), page.y(), row, col);
    const bool header = zone == u"TEXTL" || zone == u"FORMHEAD" || zone == u"FORMHEADL";
    // Asked just when the press would move the caret to another cell; a click within the current
    // cell, to place the caret in its text, is always allowed.
    if ((header || (IsCellArea(zone) && !m_cursor.IsCurrent(row, col, zone))) && !MayLeaveCell()) {
        nMouseState = 0;
        return;
    }
    if (header) {
        HandleHeaderClick(row, col, zone);
    } else {
        SetCurrentCell(row, col, 0, zone, page.x(), page.y(), true);
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Set after the cell was chosen: with state 1 already on, IsExtending would hold and the press
    // would stretch the old selection instead of starting a new one.
    nMouseState = 1;
    if (zone == u"TEXTH" || zone == u"TEXTV") {
        BeginDrag(page, zone, col);
        nMouseState = 2;
    }
}

void CLxFormView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint page = PagePoint(event->position().toPoint());
    m_shiftHeld = (event->modifiers() & Qt::ShiftModifier) != 0;
    struct ShiftReset {
        bool& flag;
        ~ShiftReset() { flag = false; }
    } reset{m_shiftHeld};
    if (nMouseState == 2) {
        FollowDrag(page);
        return;
    }
    int row = 0, col = 0;
    const QString zone = HitTest(page.x(), page.y(), row, col);
    // With no button action under way, a move changes just the pointer's shape.
    if (nMouseState == 0) {
        SetCursorForZone(zone, page);
        return;
    }
    // The hand's jitter while it clicks selects nothing: a cell that selected
    // what it holds on entry keeps it.
    if ((page - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    if (zone == u"TEXTL" || zone == u"FORMHEAD" || zone == u"FORMHEADL") {
        HandleHeaderClick(row, col, zone);
    } else if (IsCellArea(zone)) {
        // In state 1 the anchor stays where the press put it, so this call extends the selection
        // to the cell or character under the pointer.
        SetCurrentCell(row, col, 0, zone, page.x(), page.y(), true);
    }
}

void CLxFormView::mouseReleaseEvent(QMouseEvent* event)
{
    if (nMouseState == 2) {
        EndDrag(PagePoint(event->position().toPoint()));
    }
    nMouseState = 0;
}

void CLxFormView::wheelEvent(QWheelEvent* event)
{
    if (GetVisibleRowCount(false) <= 0) {
        return;
    }
    // One wheel event moves one row, however large its angle.
    ScrollToRow(GetScrollRow() + (event->angleDelta().y() <= 0 ? 1 : -1));
    event->accept();
}

void CLxFormView::OnVerticalScrolled(int value)
{
    // A repeated value brings no repaint. After a real scroll the caret is tested again, as its
    // cell may have left the window.
    if (value == m_lastScrollRow) {
        return;
    }
    m_lastScrollRow = value;
    update();
    ShowCaretIfVisible();
}

// ---- boundary drags -----------------------------------------------------------------------

QRect CLxFormView::FeedbackLineRect() const
{
    // The geometry functions are not const, because modules override them and they may fill the
    // font slots; the cast lets this const helper ask them.
    auto* self = const_cast<CLxFormView*>(this);
    const QString text = QStringLiteral("TEXT");
    const int top = self->GetRowRuleY(0, nullptr, QStringLiteral("FORMHEAD"));
    const int bottom = self->GetRowRuleY(0, nullptr, QStringLiteral("FOOT"));
    if (m_dragZone == u"TEXTH") {
        return QRect(m_dragLine, top, 1, bottom - top);
    }
    const int left = self->GetColumnX(0, false, text, 0);
    const int right = self->GetColumnX(nColumns, false, text, 0);
    return QRect(left, m_dragLine, right - left, 1);
}

void CLxFormView::BeginDrag(const QPoint& pagePoint, const QString& zone, int col)
{
    m_dragStart = pagePoint;
    m_dragZone = zone;
    m_dragCol = col;
    // No line is on the screen yet, so the first FollowDrag has no old one to wipe out.
    m_dragLineShown = false;
}

void CLxFormView::FollowDrag(const QPoint& pagePoint)
{
    const QPoint offset(-GetScrollX(), -GetScrollRow());
    // The old line's strip is invalidated before m_dragLine changes, because FeedbackLineRect
    // works from that value; afterwards the old place would be lost.
    if (m_dragLineShown) {
        update(FeedbackLineRect().translated(offset).adjusted(-1, -1, 1, 1));
    }
    if (m_dragZone == u"TEXTH") {
        m_dragLine = std::max(pagePoint.x(), GetColumnX(0, false, QStringLiteral("TEXT"), 0));
    } else {
        const int top = GetRowRuleY(0, nullptr, QStringLiteral("FORMHEAD"));
        const int bottom = GetRowRuleY(0, nullptr, QStringLiteral("FOOT"));
        // std::clamp needs its upper bound to be no smaller than the lower one, which the inner
        // max guarantees.
        m_dragLine = std::clamp(pagePoint.y(), top, std::max(top, bottom));
    }
    m_dragLineShown = true;
    update(FeedbackLineRect().translated(offset).adjusted(-1, -1, 1, 1));
}

void CLxFormView::EndDrag(const QPoint& pagePoint)
{
    m_dragLineShown = false;
    update();
    if (m_dragZone == u"TEXTH") {
        if (nColumns <= 0) {
            return;
        }
        // The rule that was taken is the right edge of the column before it, hence the minus one;
        // the clamp also covers rule 0.
        const int col = std::clamp(m_dragCol - 1, 0, nColumns - 1);
        const int T = GetCharUnit(false);
        if (T <= 0) {
            return;
        }
        // Widths are kept in whole characters. With a unit of 8 pixels, a width of 10 and a drag
        // of 20 pixels to the right, (20 + 80) / 8 gives 12; a drag far to the left ends at 0 and
        // not below.
        arColumnWidth[col] = std::max(0, pagePoint.x() - m_dragStart.x() + T * arColumnWidth[col]) / T;
        UpdateScrollSizes(true);
        return;
    }
    if (m_dragZone != u"TEXTV") {
        return;
    }
    const int before = GetRowSpacing(false);
    const int dy = pagePoint.y() - m_dragStart.y();
    // The spacing never goes under 3 pixels. From 5 pixels, a drag of 3 down gives 8, which at a
    // scale of 0.2 is stored as 40; a drag of 10 up gives 3.
    const int pixels = before + dy > 2 ? before + dy : 3;
    printSettings.PageRow = int(pixels / dSpacingScale);
    // The conversion to a whole number can round down, so the spacing is read back, and 15, which
    // is 3 pixels at a scale of 0.2, takes over if it came out too small.
    if (GetRowSpacing(false) < 3) {
        printSettings.PageRow = 15;
    }
    // A spacing under which no row fits is brought down until one does, on
    // the screen and on the page of the last print.
    while (GetRowSpacing(false) > 2 && GetVisibleRowCount(false) <= 0 && printSettings.PageRow > 0) {
        --printSettings.PageRow;
    }
    while (int(printSettings.PageRow * dScaleY) > 2 && GetVisibleRowCount(true) <= 0 && printSettings.PageRow > 0) {
        --printSettings.PageRow;
    }
    if (GetRowSpacing(false) != before) {
        UpdateScrollSizes(true);
        ScrollToRow(0);
        UpdateScrollSizes(true);
    }
}

// ---- focus --------------------------------------------------------------------------------

void CLxFormView::focusInEvent(QFocusEvent* event)
{
    fw::View::focusInEvent(event);
    bHasFocus = 1;
    // Before the state is set up there is no layout to place a caret in, so just the focus is
    // noted.
    if (!m_stateReady) {
        return;
    }
    ShowCaretIfVisible();
    if (bEditable) {
        // The selection stays: coming back from a message that refused a
        // value, the value put back is still to be typed over.
        SetCurrentCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.nCaretPos(), m_cursor.szCurArea(), 0, 0, false);
    }
}

void CLxFormView::focusOutEvent(QFocusEvent* event)
{
    fw::View::focusOutEvent(event);
    bHasFocus = 0;
    if (bCaretShown) {
        bCaretShown = 0;
        UpdateCellArea(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea());
    }
}

// ---- calculator ---------------------------------------------------------------------------

void CLxFormView::OnCalculator()
{
    EnsureInitialised();
    FormCursor& cur = m_cursor;
    QString type;
    int limit1 = 0, limit2 = 0;
    const EditRecord before = CurrentRecord(*this, type, limit1, limit2);
    // The calculator opens in any case; this decides whether its result may go into the cell,
    // which must be an editable number cell in a view that shows rows.
    const bool canSend = bEditable && CanEditCell(cur.nCurRow(), cur.nCurCol(), cur.szCurArea()) &&
                         GetVisibleRowCount(false) > 0 && type.contains(u"NUMBER");
    QString expression;
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    if (HasMultiCellSelection()) {
        if (GetSelectionRange(r0, c0, r1, c1)) {
            QStringList terms;
            for (int row = r0; row <= r1; ++row) {
                for (int col = c0; col <= c1; ++col) {
                    QString value, cellType;
                    int l1 = 0, l2 = 0;
                    GetCell(row, col, cur.szCurArea(), value, cellType, l1, l2, false);
                    // Thousands separators are dropped, and cells that hold no number are left
                    // out. A block with "1,200", a blank and "35" opens the calculator with
                    // "1200+35".
                    value = RemoveChars(value, u",");
                    if (!value.trimmed().isEmpty() && IsNumber(value)) {
                        terms.append(value);
                    }
                }
            }
            expression = terms.join(QLatin1Char('+'));
        }
    } else if (HasSelection() && type.contains(u"NUMBER")) {
        expression = before.sText;
    }
    CalculatorDialog dialog(canSend, expression, this);
    if (dialog.DoModal() != fw::IDOK || !canSend) {
        return;
    }
    QString why;
    // The result replaces the cell's whole text, so it is tested against an empty one, and a
    // result too large to keep is told before anything is written.
    if (!ValidateByType(dialog.GetResult(), QString(), 0, type, limit1, limit2, &why) && !why.isEmpty()) {
        fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
        return;
    }
    // Anchor and caret both go to 0, which leaves the result in the cell with nothing selected.
    cur.SetAnchorPos(0);
    SetCellText(cur.nCurRow(), cur.nCurCol(), cur.szCurArea(), dialog.GetResult());
    SetCurrentCell(cur.nCurRow(), cur.nCurCol(), 0, cur.szCurArea(), 0, 0, true);
    EnsureCurrentCellVisible();
    bModified = 1;
    PushUndo(before);
    update();
}
