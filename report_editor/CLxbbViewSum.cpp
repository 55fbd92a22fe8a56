// The report view's summation command: the dialog adds the sources into its
// own copy of the figures; they come back here as one undo step, so a
// cancelled or abandoned summation changes nothing.
#include "report_editor/CLxbbView.h"

#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/ReportSumDialog.h"
#include "resources/ReportSumIds.h"
#include "shell/Session.h"

void CLxbbView::MapSumCommands()
{
    MapCommand(ID_REPORT_SUMMATION, [this] { OnSummation(); });
    MapUpdate(ID_REPORT_SUMMATION, [this](fw::CmdUI& ui) { ui.Enable(CanSum()); });
}

bool CLxbbView::CanSum() const
{
    const CLxbbDoc* doc = GetDocument();
    if (!IsEditable() || !doc->bSubTable) {
        return false;
    }
    // Summation reads the reports of other account sets into this one, as
    // loading reports does: it needs the report right "04" (载入报表).
    if (!HasModuleRight(3, QStringLiteral("04"))) {
        return false;
    }
    return !doc->bInDatabase || (doc->nNo > 0 && !doc->sSubNo.isEmpty());
}

void CLxbbView::OnSummation()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || !CanSum()) {
        return;
    }
    ReportSumDialog dialog(doc, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    StoreRunResults(dialog.Values(), doc->bSubTable ? 3 : 0, {}, -1, CReportUndoRecord::kRange);
}
