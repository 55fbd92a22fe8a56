#pragma once
// The undo and redo stacks of a report document with their grid snapshots:
// a record of kind 10 (rows or columns inserted or deleted) keeps the whole
// grid as it was in the snapshot stack beside its record stack, one
// snapshot per such record and in the same order. The undo stack keeps the
// last kDepth records; the redo stack is not trimmed.
#include "report/CLxbbData.h"
#include "report/CReportUndoRecord.h"

#include <QList>

class ReportUndoStack {
public:
    static constexpr int kDepth = 20;

    // Onto the undo stack (dropping its oldest record, and that record's
    // snapshot when it is of kind 10, once the stack is full) or the redo one.
    void Push(const CReportUndoRecord& record, bool toUndo);
    // The top record off the stack; false when it is empty.
    bool Pop(bool fromUndo, CReportUndoRecord& record);
    // The top snapshot off a snapshot stack; false when it is empty.
    bool PopSnapshot(bool fromUndo, CLxbbData& grid);
    void PushSnapshot(const CLxbbData& grid, bool toUndo);
    // A new edit makes what was undone unreachable.
    void ClearRedo();
    void Clear();

    const QList<CReportUndoRecord>& Records(bool undo) const { return undo ? m_undo : m_redo; }
    int SnapshotCount(bool undo) const { return int((undo ? m_undoSnapshots : m_redoSnapshots).size()); }
    // The top record of the undo stack, nullptr when it is empty.
    CReportUndoRecord* Top() { return m_undo.isEmpty() ? nullptr : &m_undo.last(); }
    const CReportUndoRecord* Top() const { return m_undo.isEmpty() ? nullptr : &m_undo.last(); }

private:
    QList<CReportUndoRecord> m_undo;
    QList<CReportUndoRecord> m_redo;
    QList<CLxbbData> m_undoSnapshots;
    QList<CLxbbData> m_redoSnapshots;
};
