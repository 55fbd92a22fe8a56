// Undo and redo in the report view: each record goes to the restorer of
// its kind, which puts the grid back and writes the opposite record onto
// the other stack.
#include "report_editor/CLxbbView.h"

#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/GridSelection.h"
#include "report/ReportCursor.h"

#include <QList>
#include <QString>
#include <QTextStream>

#include <algorithm>

void CLxbbView::OnUndo()
{
    UndoRedo(true);
}

void CLxbbView::OnRedo()
{
    UndoRedo(false);
}

// Pops one record and hands it to the restorer of its kind. The same flag chooses the stack to pop
// from and, inverted as !undo, the stack that the restorer pushes the opposite record onto, so
// undo feeds redo and redo feeds undo. A new restorer has to keep that inversion, or its step
// cannot be taken back.
void CLxbbView::UndoRedo(bool undo)
{
    setFocus();
    CLxbbDoc* doc = GetDocument();
    // A read-only report is never changed, by undo neither.
    if (doc == nullptr || doc->bReadOnly) {
        return;
    }
    CReportUndoRecord record;
    if (!doc->PopUndoRecord(undo, record)) {
        return;
    }
    // Compared before the next line overwrites the document's state; afterwards the two would
    // always be equal and RestoreCellText() would never repaint for a changed state.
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
    m_keyMods = Qt::NoModifier;
    PrepareKeyMove(0);
}

// Exchanges the cell's text with the text in the record, so the same routine serves undo and redo.
void CLxbbView::RestoreCellText(const CReportUndoRecord& record, bool undo, bool stateChanged)
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    if (stateChanged) {
        RefreshAllPanes(false);
    }
    // The record is already off its stack here, so one whose cell is no longer in the grid is
    // dropped without an opposite.
    if (!g.IsCell(record.nCol, record.nRow)) {
        return;
    }
    // This is a reference into the grid, so the old text must go into the opposite record before
    // the cell is assigned.
    QString& cell = g.arrCellText[g.CellIndex(record.nCol, record.nRow)];
    CReportUndoRecord opposite = record;
    opposite.sText = cell;
    cell = record.sText;
    g.nCaret = record.nCaretPos;
    MoveCurrentCell(record.nCol, record.nRow, 0);
    doc->PushUndoRecord(opposite, true, !undo, false);
}

void CLxbbView::RestoreRangeText(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    CReportUndoRecord opposite = record;
    // One call both writes the recorded text at the record's cell and yields the text for the
    // opposite record. An empty result ends the step with no cursor move, repaint or push.
    opposite.sText = g.PasteText(record.sText, record.nCol, record.nRow);
    if (opposite.sText.isEmpty()) {
        return;
    }
    ReportCursor cursor(g);
    cursor.MoveTo(record.nCol, record.nRow);
    cursor.PlaceCaret(0);
    RefreshAllPanes(false);
    doc->PushUndoRecord(opposite, false, !undo, false);
}

void CLxbbView::RestoreSizes(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = GetDocument();
    // Copies taken before ApplySizeUndoText() changes the grid; the opposite record is built from
    // them, and nothing is pushed when BuildSizeUndoText() returns false.
    const QList<qint32> widths = doc->bbData.arrColWidth;
    const QList<qint32> heights = doc->bbData.arrRowHeight;
    doc->ApplySizeUndoText(record);
    RefreshAllPanes(true);
    CReportUndoRecord opposite = record;
    if (doc->BuildSizeUndoText(widths, heights, opposite)) {
        doc->PushUndoRecord(opposite, true, !undo, false);
    }
}

void CLxbbView::RestoreCellFormats(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = doc->bbData;
    // g refers to the live grid, so these lists have to be values: references would show the
    // restored formats, and the opposite record would lose the earlier ones.
    const QList<IntPair> align = g.arrAlign;
    const QList<IntPair> spanStart = g.arrSpanStart;
    const QList<IntPair> spanEnd = g.arrSpanEnd;
    doc->ApplyCellFormatUndoText(record);
    RefreshAllPanes(true);
    CReportUndoRecord opposite = record;
    if (doc->BuildCellFormatUndoText(align, spanStart, spanEnd, opposite)) {
        doc->PushUndoRecord(opposite, true, !undo, false);
    }
}

void CLxbbView::RestoreLines(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = doc->bbData;
    // Styles, line colours and cell colours are kept together because one line record is applied
    // and reversed as a whole.
    const QList<IntPair> styles = g.arrLineStyle;
    const QList<IntPair> colours = g.arrLineColor;
    const QList<qint32> cellColours = g.arrCellColor;
    doc->ApplyLineUndoText(record);
    RefreshAllPanes(true);
    CReportUndoRecord opposite = record;
    if (doc->BuildLineUndoText(styles, colours, cellColours, opposite)) {
        doc->PushUndoRecord(opposite, true, !undo, false);
    }
}

void CLxbbView::RestoreNumberFormats(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = GetDocument();
    CReportUndoRecord opposite = record;
    opposite.sText = GridSelection::RestoreNumberFormats(doc->bbData, record.sText);
    if (opposite.sText.isEmpty()) {
        return;
    }
    RefreshAllPanes(false);
    doc->PushUndoRecord(opposite, true, !undo, false);
}

// Swaps the whole grid with a stored snapshot. RecordShapeChange() pushes a snapshot along with
// each shape record, so the snapshots and the records have to move between their stacks in step.
void CLxbbView::RestoreSnapshot(const CReportUndoRecord& record, bool undo)
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData snapshot;
    // Popped before anything else is touched, so without a snapshot the grid and the list of shape
    // changes stay as they are.
    if (!doc->undoStack.PopSnapshot(undo, snapshot)) {
        return;
    }
    QString text = record.sText;
    // The text holds column, row, column count and row count, separated by spaces: "1 5 0 2 " is
    // two rows inserted at row 5, and "1 5 0 -2 " is the same two rows deleted.
    QTextStream in(&text);
    ShapeChange change;
    in >> change.nCol >> change.nRow >> change.nCols >> change.nRows;
    if (undo) {
        if (!doc->arrShapeChange.isEmpty()) {
            doc->arrShapeChange.removeLast();
        } else {
            // Undone past the last save: the opposite change is now to be saved.
            doc->arrShapeChange.append(ShapeChange{change.nCol, change.nRow, -change.nCols, -change.nRows});
        }
    } else {
        // Redo repeats the change in its recorded direction, so the counts keep their sign.
        doc->arrShapeChange.append(change);
    }
    // The current grid goes onto the opposite stack before the next line replaces it; in the other
    // order the snapshot just restored would be stored again.
    doc->undoStack.PushSnapshot(doc->bbData, !undo);
    doc->bbData = snapshot;
    // The text is passed on unchanged, since the undo flag and not the record tells which way the
    // counts apply.
    CReportUndoRecord opposite = record;
    doc->PushUndoRecord(opposite, true, !undo, false);
    RefreshAllPanes(true);
}
