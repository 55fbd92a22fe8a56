/*
 * Moves report text between the grid and the clipboard, and keeps a second copy of a copied range
 * with its format codes. OnCopy fills both texts, and OnPaste takes the formatted one only while
 * its visible text still equals the clipboard's. OnCut is a copy followed by DeleteSelection, and
 * OnPaste calls DeleteSelection too when a text piece may be selected. Edits of a single cell
 * record its old text before the change; edits of a range compare the grid with an earlier copy
 * and record the difference afterwards.
 */
#include "report_editor/ReportClipboardCommands.h"

#include "core/FileToolText.h"
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "report/ReportClipboardText.h"
#include "report/ReportCursor.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportKeyInput.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

// Plain text as the clipboard knows it.
constexpr int kTextFormat = 1;

} // namespace

ReportClipboardCommands::ReportClipboardCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    // Run from menus and keys with no Shift or Ctrl of the view's own.
    const auto run = [this](auto handler) {
        return [this, handler] {
            m_view.SetKeyModifiers(Qt::NoModifier);
            (this->*handler)();
        };
    };
    MapCommand(fw::ID_EDIT_COPY, run(&ReportClipboardCommands::OnCopy));
    MapCommand(fw::ID_EDIT_CUT, run(&ReportClipboardCommands::OnCut));
    MapCommand(fw::ID_EDIT_PASTE, run(&ReportClipboardCommands::OnPaste));
    // Copy and cut need a grid with a selection mode above 0 and no entries in arrSelRects. OnCopy
    // makes the same tests again for itself.
    const auto copyable = [this] {
        const CLxbbData& g = m_doc.bbData;
        return !m_view.IsEmptyGrid() && g.nSelMode > 0 && g.arrSelRects.isEmpty();
    };
    MapUpdate(fw::ID_EDIT_COPY, [copyable](fw::CmdUI& ui) { ui.Enable(copyable()); });
    MapUpdate(fw::ID_EDIT_CUT, [this, copyable](fw::CmdUI& ui) { ui.Enable(copyable() && m_view.IsEditable()); });
    MapUpdate(fw::ID_EDIT_PASTE,
              [this](fw::CmdUI& ui) { ui.Enable(m_view.IsEditable() && IsClipboardFormatAvailable(kTextFormat)); });
}

bool ReportClipboardCommands::OnCopy()
{
    m_view.setFocus();
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid()) {
        return false;
    }
    CLxbbData& g = doc->bbData;
    // Clamped before the mode is tested and the rectangle read, so both are taken from the
    // adjusted selection.
    GridSelection::ClampSelection(g);
    if (g.nSelMode == 0 || !g.arrSelRects.isEmpty()) {
        return false;
    }
    QString text;
    if (g.nSelMode == 2) {
        // The range is written twice in step: the buffer gets each part with its codes, text gets
        // the visible characters alone. Both receive the same separators, which is what lets
        // OnPaste compare them.
        QString& buffer = CBbDataType::CopyBuffer();
        buffer.clear();
        const GridRect r = g.rectSel.Normalized();
        for (int row = r.top; row <= r.bottom; ++row) {
            for (int col = r.left; col <= r.right; ++col) {
                const QString part = CellText::GetCellPart(g, col, row, doc->nEditState);
                buffer += part;
                text += CellText::GetVisibleText(part);
                // The last column ends its row with a line feed, the last row included: two rows
                // of a, b and c, d become a TAB b LF c TAB d LF. A range of blank cells therefore
                // still gives a text that is not empty.
                const QChar end = col < r.right ? QLatin1Char('\t') : QLatin1Char('\n');
                buffer += end;
                text += end;
            }
        }
    } else if (g.nTextSelStart != g.nTextSelEnd) {
        // GetTextRange works on a local copy of the part and nothing is stored back here.
        // DeleteSelection makes the same call and then stores the part.
        QString part = CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState);
        text = CellText::GetTextRange(part, g.nTextSelStart, g.nTextSelEnd);
    }
    // A caret with no piece selected ends here: the clipboard keeps what it held, and OnCut
    // deletes nothing.
    if (text.isEmpty()) {
        return false;
    }
    return PutClipboardText(text, kTextFormat);
}

void ReportClipboardCommands::OnCut()
{
    m_view.setFocus();
    // Cells are emptied only after a copy that succeeded; otherwise a cut could lose text that
    // never reached the clipboard.
    if (OnCopy() && m_view.IsEditable()) {
        DeleteSelection();
    }
}

void ReportClipboardCommands::DeleteSelection()
{
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable()) {
        return;
    }
    CLxbbData& g = doc->bbData;
    if (g.nSelMode == 1) {
        // The piece may have been selected backwards: start 7 and end 3 put the caret at 3, where
        // the gap closes.
        const int caret = std::min(g.nTextSelStart, g.nTextSelEnd);
        if (g.nTextSelStart == g.nTextSelEnd) {
            // An empty piece: nothing to take away, nothing to record.
            m_cursor.ShowCurrentCell();
            return;
        }
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kCellClosed;
        // The record takes the whole stored cell, not just the part of the present edit state, and
        // must be made before the cell changes.
        record.sText = g.arrCellText.value(g.CellIndex(g.nCurCol, g.nCurRow));
        doc->PushUndoRecord(record, true, true, true);
        QString part = CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState);
        CellText::GetTextRange(part, g.nTextSelStart, g.nTextSelEnd);
        ReportCursor& cursor = m_cursor;
        cursor.PlaceCaret(caret);
        // The piece is gone, and with it the text selection.
        cursor.ShowCurrentCell();
        CellText::SetCellPart(g, doc->nEditState, g.nCurCol, g.nCurRow, part);
        m_view.MoveCurrentCell(g.nCurCol, g.nCurRow, 1);
        return;
    }
    // A full copy of the grid data for GetRangeText to compare with after the loop. When no
    // difference is found the range text is empty and no record is made.
    const CLxbbData before = g;
    const GridRect r = GridSelection::ClampedRect(g, g.rectSel.Normalized());
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col) {
            // An empty part stays exactly as it is stored.
            if (CellText::StoredPartBytes(g.arrCellText.value(g.CellIndex(col, row)), doc->nEditState) > 0) {
                CellText::SetCellPart(g, doc->nEditState, col, row, QString());
            }
        }
    }
    ReportCursor& cursor = m_cursor;
    cursor.MoveTo(r.left, r.top);
    cursor.PlaceCaret(0);
    m_view.RefreshAllPanes(false);
    GridRect changed;
    const QString range = g.GetRangeText(before, changed);
    if (!range.isEmpty()) {
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kRange;
        record.nCol = changed.left;
        record.nRow = changed.top;
        record.sText = range;
        doc->PushUndoRecord(record, false, true, true);
    }
}

void ReportClipboardCommands::OnPaste()
{
    m_view.setFocus();
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable()) {
        return;
    }
    QString raw;
    if (!GetClipboardText(raw, kTextFormat)) {
        return;
    }
    bool dropped = false;
    const QString text = ReportClipboardText::FromClipboard(raw, &dropped);
    if (dropped) {
        // Some of it could not be taken: what fits is pasted.
        fw::MessageBeep();
    }
    CLxbbData& g = doc->bbData;
    // In mode 1 a selected piece is removed first, so the pasted text takes its place. In mode 2
    // nothing is pasted: the Escape handling runs, the typing step is closed and the method
    // returns.
    if (g.nSelMode == 1) {
        DeleteSelection();
    } else if (g.nSelMode == 2) {
        m_view.Commands()->keys.PrepareKeyMove(Qt::Key_Escape);
        doc->CloseTypingStep();
        return;
    }
    int rows = 0;
    int cols = 0;
    if (!text.isEmpty()) {
        MeasureTabbedText(text, rows, cols);
    }
    if (rows == 0 && cols == 0) {
        return;
    }
    const int state = doc->nEditState;
    // A single field is inserted into the cell's text at the caret. Anything larger replaces whole
    // parts, starting at the current cell.
    if (rows == 1 && cols == 1) {
        const QString field = GetTabbedCell(text, 0, 0);
        const int col = g.nCurCol;
        const int row = g.nCurRow;
        const QString before = g.arrCellText.value(g.CellIndex(col, row));
        QString part = CellText::GetCellPart(g, col, row, state);
        // A caret beyond the text is pulled back to its end: caret 9 in a part of 4 visible
        // characters inserts at 4.
        int caret = std::clamp(int(g.nCaret), 0, CellText::VisibleLength(part));
        CellText::InsertTextAtCaret(part, field, caret);
        const QString after = CellText::ReplaceCellPart(before, part, state);
        if (after == before) {
            return;
        }
        // Tested before the record and the cell are written, so a refused insertion adds no record
        // and leaves the cell's text alone.
        if (!CellText::PartFitsStorage(before, after, state)) {
            m_view.RefuseOverlongPart();
            return;
        }
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kCellClosed;
        record.sText = before;
        doc->PushUndoRecord(record, true, true, true);
        g.arrCellText[g.CellIndex(col, row)] = after;
        g.nCaret = caret;
        m_cursor.ShowCurrentCell();
        m_view.MoveCurrentCell(col, row, 1);
        return;
    }
    const CLxbbData before = g;
    // The formatted copy of this program's own range, while the clipboard
    // still holds exactly its plain form.
    QString& buffer = CBbDataType::CopyBuffer();
    QString source = text;
    if (!buffer.isEmpty() && CellText::GetVisibleText(buffer) == text) {
        source = buffer;
    } else {
        // The visible texts differ, so the kept range no longer belongs to the clipboard and is
        // dropped.
        buffer.clear();
    }
    const QList<QStringList> table = SplitTabbedText(source);
    bool refused = false;
    // What would pass the last row or column is left out: with 10 rows and the cursor on row index
    // 8, a table of 3 rows fills rows 8 and 9.
    for (int i = 0; i < rows && g.nCurRow + i < g.nRowNum; ++i) {
        const QStringList fields = table.value(i);
        for (int j = 0; j < cols && g.nCurCol + j < g.nColNum; ++j) {
            const int col = g.nCurCol + j;
            const int row = g.nCurRow + i;
            QString& cell = g.arrCellText[g.CellIndex(col, row)];
            const QString field = fields.value(j);
            // An empty field over an empty part is skipped, so the stored cell stays exactly as it
            // is and does not count as changed. Over a part with content, an empty field goes on
            // and replaces it.
            if (field.isEmpty() && CellText::StoredPartBytes(cell, state) == 0) {
                continue;
            }
            const QString after = CellText::ReplaceCellPart(cell, field, state);
            if (!CellText::PartFitsStorage(cell, after, state)) {
                // One field that does not fit leaves its own cell unchanged and the loop goes on.
                // The view is told once, after the fields that fit are recorded.
                refused = true;
                continue;
            }
            cell = after;
        }
    }
    ReportCursor& cursor = m_cursor;
    cursor.Collapse();
    cursor.PlaceCaret(0);
    m_view.RefreshAllPanes(false);
    GridRect changed;
    const QString range = g.GetRangeText(before, changed);
    if (!range.isEmpty()) {
        CReportUndoRecord record;
        record.nKind = CReportUndoRecord::kRange;
        record.nCol = changed.left;
        record.nRow = changed.top;
        record.sText = range;
        doc->PushUndoRecord(record, false, true, true);
    }
    if (refused) {
        m_view.RefuseOverlongPart();
    }
}
