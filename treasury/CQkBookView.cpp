#include "treasury/CQkBookView.h"

#include "forms/FormNote.h"
#include "treasury/CQkBookDoc.h"

CQkBookView::CQkBookView() = default;

CQkBookView::~CQkBookView() = default;

void CQkBookView::FillNoteText(FormNote& note)
{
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
