/*
 * Registers the payment list form with its document, frame and view, and fills the period field in
 * its head from the dates of the document's query.
 */
#include "treasury/CBkSheetView.h"

#include "core/DateText.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "resources/Resource.h"
#include "treasury/CBkSheetDoc.h"

CBkSheetView::CBkSheetView() = default;

CBkSheetView::~CBkSheetView() = default;

CLxDocTemplate* CBkSheetView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The document is made later, when the factory runs, so the lambda holds its own copies of
    // configuration and ledger.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CBkSheetDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CBkSheetView; },
        CBkSheetDoc::kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("财政支付业务清单"), QString(), 1, QStringLiteral("0101"), 632, 0);
    return t;
}

void CBkSheetView::FillNoteText(FormNote& note)
{
    // Other fields, and a view without a list document, fall through to the base class.
    const auto* doc = qobject_cast<const CBkSheetDoc*>(GetFormDocument());
    if (doc && note.sNote == QStringLiteral("时间段")) {
        note.sWords = PeriodCaption(doc->m_from, doc->m_to);
        return;
    }
    CForthView::FillNoteText(note);
}
