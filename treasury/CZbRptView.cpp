/*
 * Registers the revenue and expenditure statement as a form template and, on each refresh, sets
 * its number of total rows from the document's index choice before the general form refresh runs.
 */
#include "treasury/CZbRptView.h"

#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "resources/Resource.h"
#include "treasury/CZbRptDoc.h"

CZbRptView::CZbRptView() = default;

CZbRptView::~CZbRptView() = default;

CLxDocTemplate* CZbRptView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The factories run later, after this call's references may be gone, so they hold copies of
    // both settings.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CZbRptDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CZbRptView; },
        CZbRptDoc::kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("收支明细表"), QString(), 1, QStringLiteral("0163"), 669, 0);
    return t;
}

void CZbRptView::RefreshFromDocument()
{
    const auto* doc = qobject_cast<const CZbRptDoc*>(GetFormDocument());
    nFormFootRows = doc && doc->m_index != 0 ? 1 : 0;
    // Past the detail table's view, which always shows a totals row.
    CForthView::RefreshFromDocument();
}
