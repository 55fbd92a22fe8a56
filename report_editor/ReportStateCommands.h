#pragma once
// The edit states of a report window (which part of every cell is shown and
// edited), its print order and its variable table. The report view routes
// these commands here.
#include "platform/fw/CmdTarget.h"

class CLxbbDoc;
class CLxbbView;
class ReportCursor;

class ReportStateCommands : public fw::CmdTarget {
public:
    ReportStateCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    // Shows and edits part state (0 text, 1 fetch formula, 2 audit formula,
    // 3 sub-table value) of every cell.
    void SetEditState(int state);
    // At most one of the two print orders is on.
    void OnPrintByRows();
    void OnPrintByColumns();
    void OnVariableTable();

private:
    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    [[maybe_unused]] ReportCursor& m_cursor;  // these commands read the selection the grid keeps
};
