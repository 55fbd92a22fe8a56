#pragma once
// The clipboard of a report window: cells travel as plain text (TAB between
// cells, a line feed after each row) in the part of the present edit state;
// the report module keeps the same range with its format codes. The report
// view routes copy, cut and paste here.
#include "platform/fw/CmdTarget.h"

class CLxbbDoc;
class CLxbbView;
class ReportCursor;

class ReportClipboardCommands : public fw::CmdTarget {
public:
    ReportClipboardCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    // True when the clipboard was filled.
    bool OnCopy();
    void OnCut();
    void OnPaste();
    // Removes the selected text piece, or empties the selected cells' parts.
    void DeleteSelection();

private:
    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    ReportCursor& m_cursor;
};
