/*
 * Shows the ledger document in a form pane and registers its form template; the head texts are
 * read from the document each time a note is filled.
 */
#include "treasury/CQkBookView.h"

#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "resources/Resource.h"
#include "treasury/CQkBookDoc.h"

CQkBookView::CQkBookView() = default;

CQkBookView::~CQkBookView() = default;

CLxDocTemplate* CQkBookView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The factories run later, so they capture copies of the configuration and item ledger.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CQkBookDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CQkBookView; },
        CQkBookDoc::kTemplate, 1);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("支付业务明细账"), QString(), 1, QStringLiteral("0101"), 664, 0);
    return t;
}

void CQkBookView::FillNoteText(FormNote& note)
{
    // The base fills every note first; only the two notes matched by name below are then
    // overwritten.
    CForthView::FillNoteText(note);
    const auto* doc = qobject_cast<const CQkBookDoc*>(GetFormDocument());
    if (doc == nullptr) {
        return;
    }
    if (note.sNote == QStringLiteral("科目")) {
        note.sWords = doc->m_headTexts[0];
    } else if (note.sNote == QStringLiteral("单位")) {
        note.sWords = doc->m_headTexts[1];
    }
}
