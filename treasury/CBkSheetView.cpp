#include "treasury/CBkSheetView.h"

#include "core/DateText.h"
#include "forms/FormNote.h"
#include "treasury/CBkSheetDoc.h"

CBkSheetView::CBkSheetView() = default;

CBkSheetView::~CBkSheetView() = default;

void CBkSheetView::FillNoteText(FormNote& note)
{
    const auto* doc = qobject_cast<const CBkSheetDoc*>(GetFormDocument());
    if (doc && note.sNote == QStringLiteral("时间段")) {
        note.sWords = PeriodCaption(doc->m_from, doc->m_to);
        return;
    }
    CForthView::FillNoteText(note);
}
