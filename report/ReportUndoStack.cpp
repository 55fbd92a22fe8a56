/*
 * Keeps records and grid snapshots in parallel stacks that are pushed and popped by separate
 * calls. The caller must therefore pair each kShape record with a snapshot call, and must call
 * ClearRedo itself, since Push leaves the redo side alone.
 */
#include "report/ReportUndoStack.h"

void ReportUndoStack::Push(const CReportUndoRecord& record, bool toUndo)
{
    if (!toUndo) {
        m_redo.append(record);
        return;
    }
    if (m_undo.size() >= kDepth) {
        // The oldest snapshot belongs to the oldest kShape record; dropping one for another kind
        // would take a later record's grid.
        if (m_undo.front().nKind == CReportUndoRecord::kShape && !m_undoSnapshots.isEmpty()) {
            m_undoSnapshots.removeFirst();
        }
        m_undo.removeFirst();
    }
    m_undo.append(record);
}

bool ReportUndoStack::Pop(bool fromUndo, CReportUndoRecord& record)
{
    QList<CReportUndoRecord>& stack = fromUndo ? m_undo : m_redo;
    if (stack.isEmpty()) {
        return false;
    }
    record = stack.takeLast();
    return true;
}

bool ReportUndoStack::PopSnapshot(bool fromUndo, CLxbbData& grid)
{
    QList<CLxbbData>& stack = fromUndo ? m_undoSnapshots : m_redoSnapshots;
    if (stack.isEmpty()) {
        return false;
    }
    grid = stack.takeLast();
    return true;
}

void ReportUndoStack::PushSnapshot(const CLxbbData& grid, bool toUndo)
{
    (toUndo ? m_undoSnapshots : m_redoSnapshots).append(grid);
}

void ReportUndoStack::ClearRedo()
{
    m_redo.clear();
    m_redoSnapshots.clear();
}

void ReportUndoStack::Clear()
{
    m_undo.clear();
    m_undoSnapshots.clear();
    ClearRedo();
}
