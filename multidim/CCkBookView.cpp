#include "multidim/CCkBookView.h"

#include "forms/FormNote.h"
#include "multidim/CCkBookDoc.h"

CCkBookView::CCkBookView() = default;

CCkBookView::~CCkBookView() = default;

void CCkBookView::FillNoteText(FormNote& note)
{
    CZwSanLView::FillNoteText(note);
    const auto* doc = qobject_cast<const CCkBookDoc*>(GetLedgerDocument());
    const QString prefix = QStringLiteral("限制");
    if (doc && note.sNote.startsWith(prefix)) {
        bool ok = false;
        const int k = note.sNote.mid(prefix.size()).toInt(&ok);
        if (ok) {
            note.sWords = doc->m_headingLines.value(k);
        }
    }
}
