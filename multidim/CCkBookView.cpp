/*
 * Creates the document template of the detail ledger by items and fills the heading fields of its
 * window. The number in a field's name is the index of a heading line, matching the names the
 * document gives when it places the fields.
 */
#include "multidim/CCkBookView.h"

#include "forms/FormNote.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "multidim/CCkBookDoc.h"
#include "resources/Resource.h"

CCkBookView::CCkBookView() = default;

CCkBookView::~CCkBookView() = default;

CLxDocTemplate* CCkBookView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The configuration and item ledger are captured by value, because documents are created after
    // this call has returned.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CCkBookDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CCkBookView; },
        CCkBookDoc::kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("多维子目明细账"), QString(), 1, QStringLiteral("0101"), 633, 0);
    return t;
}

void CCkBookView::FillNoteText(FormNote& note)
{
    CZwSanLView::FillNoteText(note);
    const auto* doc = qobject_cast<const CCkBookDoc*>(GetLedgerDocument());
    const QString prefix = QStringLiteral("限制");
    if (doc && note.sNote.startsWith(prefix)) {
        bool ok = false;
        const int k = note.sNote.mid(prefix.size()).toInt(&ok);
        if (ok) {
            // An index beyond the heading lines gives an empty text.
            note.sWords = doc->m_headingLines.value(k);
        }
    }
}
