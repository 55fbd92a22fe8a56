/*
 * Sends undo and redo down one path, UndoRedo, where a single flag names the stack to pop and its
 * negation the stack that gets the opposite record. The opposite is made in three ways: texts are
 * exchanged with what the grid held; sizes, formats and lines are copied before the change and
 * handed to a Build call after it; a change of shape trades the whole grid for a snapshot. Each
 * way has to take the old state before the grid is overwritten, or the step could not be reversed.
 */
#include "report_editor/ReportUndoCommands.h"

#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/GridSelection.h"
#include "report/ReportCursor.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportKeyInput.h"
#include "platform/fw/FrameworkIds.h"

#include <QList>
#include <QString>
#include <QTextStream>

#include <algorithm>

ReportUndoCommands::ReportUndoCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    // Run from menus and keys with no Shift or Ctrl of the view's own.
    MapCommand(fw::ID_EDIT_UNDO, [this] {
        m_view.SetKeyModifiers(Qt::NoModifier);
        OnUndo();
    });
    MapCommand(fw::ID_EDIT_REDO, [this] {
        m_view.SetKeyModifiers(Qt::NoModifier);
        OnRedo();
    });
    MapUpdate(fw::ID_EDIT_UNDO, [this](fw::CmdUI& ui) {
        ui.Enable(m_view.IsEditable() && !m_doc.undoStack.Records(true).isEmpty());
    });
    MapUpdate(fw::ID_EDIT_REDO, [this](fw::CmdUI& ui) {
        ui.Enable(!m_doc.bReadOnly && !m_doc.undoStack.Records(false).isEmpty());
    });
}

void ReportUndoCommands::OnUndo()
{
    UndoRedo(true);
}

void ReportUndoCommands::OnRedo()
{
    UndoRedo(false);
}

void ReportUndoCommands::UndoRedo(bool undo)
{
    m_view.setFocus();
    CLxbbDoc* doc = &m_doc;
    // A read-only report is never changed, by undo neither.
    if (doc->bReadOnly) {
        return;
    }
    CReportUndoRecord record;
    // The read-only test stands before the pop, so a refused command leaves the stacks as they
    // were. Without a record to pop, the edit state and the selection stay too.
    if (!doc->PopUndoRecord(undo, record)) {
        return;
    }
    // Compared before the next line overwrites nEditState; afterwards the two would be equal.
    // RestoreCellText alone is given the answer, as the other restorers refresh the panes
    // themselves once they have changed something.
    const bool stateChanged = doc->nEditState != record.nEditState;
    doc->nEditState = record.nEditState;
    switch (record.nKind) {
    case CReportUndoRecord::kCellClosed:
    case CReportUndoRecord::kCellTyping: RestoreCellText(record, undo, stateChanged); break;
    case CReportUndoRecord::kRange:
    case CReportUndoRecord::kCalculation:
    case CReportUndoRecord::kAudit: RestoreRangeText(record, undo); break;
    case CReportUndoRecord::kSizes: RestoreSizes(record, undo); break;
    case CReportUndoRecord::kCellFormats: RestoreCellFormats(record, undo); break;
    case CReportUndoRecord::kLines: RestoreLines(record, undo); break;
    case CReportUndoRecord::kNumberFormats: RestoreNumberFormats(record, undo); break;
    case CReportUndoRecord::kShape: RestoreSnapshot(record, undo); break;
    default: break;
    }
    // As after a key without a function: the selection is the current cell.
    m_view.SetKeyModifiers(Qt::NoModifier);
    m_view.Commands()->keys.PrepareKeyMove(0);
}

// Swaps the cell's text with the record's. If the cell holds 120 and the record 100, the cell gets
// 100 and the opposite record 120, so the reverse command can swap them back.
void ReportUndoCommands::RestoreCellText(const CReportUndoRecord& record, bool undo, bool stateChanged)
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    if (stateChanged) {
        m_view.RefreshAllPanes(false);
    }
    // Tested before CellIndex is used on arrCellText. A record for a cell outside the grid changes
    // no text and pushes no opposite.
    if (!g.IsCell(record.nCol, record.nRow)) {
        return;
    }
    QString& cell = g.arrCellText[g.CellIndex(record.nCol, record.nRow)];
    CReportUndoRecord opposite = record;
    opposite.sText = cell;
    cell = record.sText;
    g.nCaret = record.nCaretPos;
    m_view.MoveCurrentCell(record.nCol, record.nRow, 0);
    doc->PushUndoRecord(opposite, true, !undo, false);
}

void ReportUndoCommands::RestoreRangeText(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    CReportUndoRecord opposite = record;
    // What PasteText returns becomes the opposite's text. When that is empty, the step ends here
    // with the cursor, the panes and the other stack untouched.
    opposite.sText = g.PasteText(record.sText, record.nCol, record.nRow);
    if (opposite.sText.isEmpty()) {
        return;
    }
    m_cursor.MoveTo(record.nCol, record.nRow);
    m_cursor.PlaceCaret(0);
    m_view.RefreshAllPanes(false);
    doc->PushUndoRecord(opposite, false, !undo, false);
}

void ReportUndoCommands::RestoreSizes(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = &m_doc;
    // Taken before ApplySizeUndoText runs, because BuildSizeUndoText needs the former sizes to
    // fill the opposite. When it returns false, nothing is pushed.
    const QList<qint32> widths = doc->bbData.arrColWidth;
    const QList<qint32> heights = doc->bbData.arrRowHeight;
    doc->ApplySizeUndoText(record);
    m_view.RefreshAllPanes(true);
    CReportUndoRecord opposite = record;
    if (doc->BuildSizeUndoText(widths, heights, opposite)) {
        doc->PushUndoRecord(opposite, true, !undo, false);
    }
}

void ReportUndoCommands::RestoreCellFormats(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = &m_doc;
    const CLxbbData& g = doc->bbData;
    // Copies, not references: g is the live grid, so after the Apply call a reference would show
    // the new formats and the former ones would be lost.
    const QList<IntPair> align = g.arrAlign;
    const QList<IntPair> spanStart = g.arrSpanStart;
    const QList<IntPair> spanEnd = g.arrSpanEnd;
    doc->ApplyCellFormatUndoText(record);
    m_view.RefreshAllPanes(true);
    CReportUndoRecord opposite = record;
    if (doc->BuildCellFormatUndoText(align, spanStart, spanEnd, opposite)) {
        doc->PushUndoRecord(opposite, true, !undo, false);
    }
}

void ReportUndoCommands::RestoreLines(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = &m_doc;
    const CLxbbData& g = doc->bbData;
    // Cell colours travel with the line styles and line colours, so the three lists are kept
    // together for one opposite record.
    const QList<IntPair> styles = g.arrLineStyle;
    const QList<IntPair> colours = g.arrLineColor;
    const QList<qint32> cellColours = g.arrCellColor;
    doc->ApplyLineUndoText(record);
    m_view.RefreshAllPanes(true);
    CReportUndoRecord opposite = record;
    if (doc->BuildLineUndoText(styles, colours, cellColours, opposite)) {
        doc->PushUndoRecord(opposite, true, !undo, false);
    }
}

void ReportUndoCommands::RestoreNumberFormats(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = &m_doc;
    CReportUndoRecord opposite = record;
    opposite.sText = GridSelection::RestoreNumberFormats(doc->bbData, record.sText);
    if (opposite.sText.isEmpty()) {
        return;
    }
    m_view.RefreshAllPanes(false);
    doc->PushUndoRecord(opposite, true, !undo, false);
}

void ReportUndoCommands::RestoreSnapshot(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData snapshot;
    // Snapshots are popped and pushed apart from the records, so both must stay in step: one
    // snapshot for each kShape record on the same side.
    if (!doc->undoStack.PopSnapshot(undo, snapshot)) {
        return;
    }
    QString text = record.sText;
    QTextStream in(&text);
    ShapeChange change;
    in >> change.nCol >> change.nRow >> change.nCols >> change.nRows;
    if (undo) {
        // With the record text 3 0 2 0, undo drops the last entry, or appends {3, 0, -2, 0} when
        // the list is empty; redo appends {3, 0, 2, 0}.
        if (!doc->arrShapeChange.isEmpty()) {
            doc->arrShapeChange.removeLast();
        } else {
            // Undone past the last save: the opposite change is now to be saved.
            doc->arrShapeChange.append(ShapeChange{change.nCol, change.nRow, -change.nCols, -change.nRows});
        }
    } else {
        doc->arrShapeChange.append(change);
    }
    // The present grid goes to the other side before it is overwritten. The record's text is
    // passed on unchanged, because the flag, not the text, decides the sign of the change.
    doc->undoStack.PushSnapshot(doc->bbData, !undo);
    doc->bbData = snapshot;
    CReportUndoRecord opposite = record;
    doc->PushUndoRecord(opposite, true, !undo, false);
    m_view.RefreshAllPanes(true);
}
