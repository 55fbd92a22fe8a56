#pragma once
// The command groups of a report view over one document and its cursor:
// each is a command target the view routes to, in the order below, after
// its own map and before the document. Made again when the view shows
// another document.
#include "report/ReportCursor.h"
#include "report_editor/ReportClipboardCommands.h"
#include "report_editor/ReportFormatCommands.h"
#include "report_editor/ReportKeyInput.h"
#include "report_editor/ReportMouseInput.h"
#include "report_editor/ReportPrintCommands.h"
#include "report_editor/ReportRowColumnCommands.h"
#include "report_editor/ReportStateCommands.h"
#include "report_editor/ReportSumCommands.h"
#include "report_editor/ReportUndoCommands.h"

class CLxbbDoc;
class CLxbbView;

struct ReportCommandTargets {
    ReportCommandTargets(CLxbbView& view, CLxbbDoc& d);
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui);

    CLxbbDoc* doc;
    ReportCursor cursor;
    ReportUndoCommands undo;
    ReportClipboardCommands clipboard;
    ReportFormatCommands format;
    ReportRowColumnCommands rows;
    ReportSumCommands sums;
    ReportKeyInput keys;
    ReportStateCommands states;
    ReportMouseInput mouse;
    ReportPrintCommands print;
};
