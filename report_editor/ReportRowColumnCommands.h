#pragma once
// The commands of a report window that insert and delete rows and columns,
// set sizes and number formats. Insert and delete keep the grid as it was on
// the snapshot stack and record the shape change for the save; every command
// pushes at most one undo step, and none when nothing changed. What the
// dialog passed is checked again by the grid operation, so no caller can
// pass the editor's limits. The report view routes these commands here.
#include "platform/fw/CmdTarget.h"

class CLxbbDoc;
class CLxbbView;
class ReportCursor;

class ReportRowColumnCommands : public fw::CmdTarget {
public:
    ReportRowColumnCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    // Dialog 825, then the change as one undo step kept as a snapshot.
    void OnInsertRowsColumns();
    void OnDeleteRowsColumns();
    // Dialog 829, then the sizes as one undo step when any changed.
    void OnRowHeightColumnWidth();
    // Dialog 833, then the formats as one undo step when any changed.
    void OnNumberFormat();

private:
    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    [[maybe_unused]] ReportCursor& m_cursor;  // these commands read the selection the grid keeps
};
