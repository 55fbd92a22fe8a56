// The rules of the indicator document's header form: numbers and the
// generated title, body and note. The form shows and forwards.
#include "budget/CYsZbDoc.h"

#include "budget/IndicatorNotice.h"
#include "budget/IndicatorStore.h"
#include "platform/GbkText.h"
#include "ui/UserMessageBox.h"

// A stored document keeps its number. The new number goes into loadedHeader too, so both headers
// start out with the same one.
void CYsZbDoc::NumberNewDocument()
{
    if (!IsStored() && m_pDatabase) {
        header.DH = NextProcessingNumber(m_pDatabase, kind);
        loadedHeader.DH = header.DH;
    }
}

// Needs WNZ set beforehand. The text must follow WNO, because TakeDocumentNumber reads the number
// back from it.
void CYsZbDoc::SuggestDocumentNumber()
{
    header.WNO = NextDocumentNumber(header.WNZ, m_pDatabase);
    numberText = QString::number(header.WNO);
}

// The result is remembered so that the form can tell a generated title from one edited by hand.
bool CYsZbDoc::GenerateTitle()
{
    if (header.Mry.isEmpty()) {
        return false;
    }
    header.TP = GbkLeft(header.Mry, kTitleLimit);
    generatedTexts[0] = header.TP;
    return true;
}

// Row faults are dropped here: the notice is composed from the valid rows alone.
void CYsZbDoc::GenerateBody()
{
    IndicatorRowArray rows;
    ValidateRows(rows);
    // Copied after ValidateRows, which may change the header.
    const IndicatorRow copy = header;
    QList<UserMessage> told;
    header.TXT = GbkLeft(ComposeIndicatorNotice(m_itemLedger.Levels(), copy, rows, Issuer(), m_pDatabase, &told),
                         kBodyLimit);
    ShowUserMessages(told);
    generatedTexts[1] = header.TXT;
}

void CYsZbDoc::GenerateNote()
{
    const IndicatorRow copy = header;
    header.NT = GbkLeft(ComposeCopyToText(copy, Issuer().unitName), kNoteLimit);
    generatedTexts[2] = header.NT;
}

void CYsZbDoc::ChooseSource(const QString& number)
{
    header.DM = number;
    LoadSourceRows();
}
