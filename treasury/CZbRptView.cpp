#include "treasury/CZbRptView.h"

#include "forms/FormNote.h"
#include "treasury/CZbRptDoc.h"

CZbRptView::CZbRptView() = default;

CZbRptView::~CZbRptView() = default;

void CZbRptView::FillNoteText(FormNote& note)
{
    CForthView::FillNoteText(note);
    const auto* doc = qobject_cast<const CZbRptDoc*>(GetFormDocument());
    if (doc == nullptr) {
        return;
    }
    if (note.sNote == QStringLiteral("限制0")) {
        note.sWords = doc->m_captions[0];
    } else if (note.sNote == QStringLiteral("限制1")) {
        note.sWords = doc->m_captions[1];
    } else if (note.sNote == QStringLiteral("报告期")) {
        note.sWords = QStringLiteral("%1月").arg(doc->m_month);
    }
}
