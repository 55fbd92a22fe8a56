/*
 * Builds the command groups over one document and one shared cursor, and offers each command
 * message to them in turn.
 */
#include "report_editor/ReportCommandTargets.h"

#include "report/CLxbbDoc.h"

// The cursor is declared ahead of the groups, so it exists before they receive their reference to
// it.
ReportCommandTargets::ReportCommandTargets(CLxbbView& view, CLxbbDoc& d)
    : doc(&d), cursor(d.bbData), undo(view, d, cursor), clipboard(view, d, cursor), format(view, d, cursor),
      rows(view, d, cursor), sums(view, d, cursor), keys(view, d, cursor), states(view, d, cursor),
      mouse(view, d, cursor), print(view, d, cursor)
{
}

bool ReportCommandTargets::OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui)
{
    // The first group that returns true ends the search; later ones are not asked.
    return undo.OnCmdMsg(id, kind, ui) || clipboard.OnCmdMsg(id, kind, ui) || format.OnCmdMsg(id, kind, ui)
           || rows.OnCmdMsg(id, kind, ui) || sums.OnCmdMsg(id, kind, ui) || keys.OnCmdMsg(id, kind, ui)
           || states.OnCmdMsg(id, kind, ui) || mouse.OnCmdMsg(id, kind, ui) || print.OnCmdMsg(id, kind, ui);
}
