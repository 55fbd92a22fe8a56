#include "treasury/CZbRptView.h"

#include "treasury/CZbRptDoc.h"

CZbRptView::CZbRptView() = default;

CZbRptView::~CZbRptView() = default;

void CZbRptView::RefreshFromDocument()
{
    const auto* doc = qobject_cast<const CZbRptDoc*>(GetFormDocument());
    nFormFootRows = doc && doc->m_index != 0 ? 1 : 0;
    // Past the detail table's view, which always shows a totals row.
    CForthView::RefreshFromDocument();
}
