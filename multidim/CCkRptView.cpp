/*
 * Ties the detail table document to its form window. The template made here supplies document,
 * frame and view; the view takes its head texts and totals from the document's rows and query, and
 * a reload is followed by a refresh from the document. GetDetailDocument gives null for a document
 * of another type, and the methods that need one then stop.
 */
#include "multidim/CCkRptView.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "forms/FormNote.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "multidim/CCkRptDoc.h"
#include "resources/Resource.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/BookViewIds.h"

CCkRptView::CCkRptView()
{
    MapCommand(ID_BOOK_RELOAD, [this] { OnReload(); });
}

CCkRptView::~CCkRptView() = default;

CLxDocTemplate* CCkRptView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // Both arguments are captured by copy, since the factory runs later, when the caller's
    // references may be gone.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CCkRptDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CCkRptView; },
        CCkRptDoc::kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("多维子目明细表"), QString(), 1, QStringLiteral("0106"), 669, 0);
    return t;
}

CCkRptDoc* CCkRptView::GetDetailDocument() const
{
    return qobject_cast<CCkRptDoc*>(GetFormDocument());
}

void CCkRptView::RefreshFromDocument()
{
    nFormFootRows = 1;
    CForthView::RefreshFromDocument();
}

void CCkRptView::FillNoteText(FormNote& note)
{
    CForthView::FillNoteText(note);
    const CCkRptDoc* doc = GetDetailDocument();
    if (!doc) {
        return;
    }
    const QString prefix = QStringLiteral("限制");
    if (note.sNote == u"报告期") {
        note.sWords = FormatString("%d年 %s月", doc->ReportYear(), doc->m_reportMonth);
    } else if (note.sNote.startsWith(prefix)) {
        // The digits after the prefix index the head texts: 限制2 shows entry 2, and a number past
        // the list gives an empty text.
        bool ok = false;
        const int k = note.sNote.mid(prefix.size()).toInt(&ok);
        if (ok) {
            note.sWords = doc->m_headTexts.value(k);
        }
    }
}

void CCkRptView::AddContextMenuItems(fw::Menu& popup)
{
    CForthView::AddContextMenuItems(popup);
    popup.InsertMenu(PositionBefore(popup, fw::ID_EDIT_SELECT_ALL), ID_BOOK_RELOAD, QStringLiteral("刷新"));
}

void CCkRptView::AccumulateRowTotals(int row, QList<double>& totals)
{
    const CCkRptDoc* doc = GetDetailDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    // The last row counts at once, which also keeps row + 1 in range below. Any other row counts
    // when a code on its path is not continued by the next row: 1001 followed by 100101 is left
    // out, followed by 1002 it counts.
    bool counts = row == doc->GetRowCount() - 1;
    for (int level = 0; level < CCkRptDoc::kPathCells && !counts; ++level) {
        const QString code = doc->PathCode(row, level);
        counts = !code.isEmpty() && !doc->PathCode(row + 1, level).startsWith(code);
    }
    if (!counts) {
        return;
    }
    const QStringList& cells = doc->m_rows.at(row);
    // Stopping at m_nShown keeps the hidden path cells out of the sums.
    for (int col = 0; col < totals.size() && col < cells.size() && col < doc->m_nShown; ++col) {
        if (IsNumericColumn(col) && ColumnSumMode(col) == 1) {
            totals[col] += TextToDouble(CLxDoc::StripSeparators(cells.at(col)));
        }
    }
}

void CCkRptView::OnReload()
{
    if (!GetDetailDocument()) {
        return;
    }
    Reload();
    RefreshFromDocument();
}
