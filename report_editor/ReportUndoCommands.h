#pragma once
// Undo and redo of a report window: each record goes to the restorer of its
// kind, which puts the grid back and writes the opposite record onto the
// other stack. The report view routes the undo and redo commands here.
#include "platform/fw/CmdTarget.h"

class CLxbbDoc;
class CLxbbView;
class ReportCursor;
struct CReportUndoRecord;

class ReportUndoCommands : public fw::CmdTarget {
public:
    ReportUndoCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    void OnUndo();
    void OnRedo();
    void UndoRedo(bool undo);
    void RestoreCellText(const CReportUndoRecord& record, bool undo, bool stateChanged);
    void RestoreRangeText(const CReportUndoRecord& record, bool undo);
    void RestoreSizes(const CReportUndoRecord& record, bool undo);
    void RestoreCellFormats(const CReportUndoRecord& record, bool undo);
    void RestoreLines(const CReportUndoRecord& record, bool undo);
    void RestoreNumberFormats(const CReportUndoRecord& record, bool undo);
    void RestoreSnapshot(const CReportUndoRecord& record, bool undo);

private:
    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    ReportCursor& m_cursor;
};
