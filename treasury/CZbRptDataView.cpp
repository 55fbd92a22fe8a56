/*
 * Connects the income grid with its document: the user's typing, the Enter key and the item picker
 * all reach the rows through CZbRptDataDoc. OnCellChanged passes a typed code to EnterCode, while
 * OnEnterKey leads to ActivateCell, which runs the picker and returns its choice through
 * SetPickedItem. CanEditCell guards both ways into the picker.
 */
#include "treasury/CZbRptDataView.h"

#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/CZbRptDataDoc.h"

CZbRptDataView::CZbRptDataView() = default;

CZbRptDataView::~CZbRptDataView() = default;

CLxDocTemplate* CZbRptDataView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The document factory captures its own copies of configuration and ledger, so it does not
    // need the caller's objects when a document is made later.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CZbRptDataDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; },
        [] { return new CZbRptDataView; }, CZbRptDataDoc::kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("收入数据"), QStringLiteral("收入数据"), 1, QStringLiteral("0114"), 605, 0);
    return t;
}

CZbRptDataDoc* CZbRptDataView::GetIncomeDocument() const
{
    return qobject_cast<CZbRptDataDoc*>(GetDocument());
}

void CZbRptDataView::RefreshFromDocument()
{
    nFormFootRows = 1;
    CForthView::RefreshFromDocument();
}

void CZbRptDataView::FillNoteText(FormNote& note)
{
    CZbRptDataDoc* doc = GetIncomeDocument();
    if (!doc) {
        return;
    }
    // Without words from the document the note keeps its own.
    if (const std::optional<QString> words = doc->NoteWords(note.sNote)) {
        note.sWords = *words;
    }
}

bool CZbRptDataView::CanEditCell(int row, int col, const QString& area)
{
    CZbRptDataDoc* doc = GetIncomeDocument();
    if (!doc || doc->IsReadOnly()) {
        return false;
    }
    // Outside the text area only the read-only state counts.
    if (area != QLatin1String("TEXT")) {
        return true;
    }
    (void)row;
    return col != doc->FindShownColumn(CZbRptDataDoc::kNameColumn);
}

void CZbRptDataView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CForthView::OnCellChanged(text, row, col, area);
    CZbRptDataDoc* doc = GetIncomeDocument();
    if (!doc || area != QLatin1String("TEXT")) {
        return;
    }
    // An amount affects the totals alone; a code also changes the name cell, so the whole view is
    // repainted.
    if (col == doc->FindShownColumn(CZbRptDataDoc::kAmountColumn)) {
        RedrawTotals();
    } else if (col == doc->FindShownColumn(CZbRptDataDoc::kCodeColumn)) {
        doc->EnterCode(row);
        update();
    }
}

bool CZbRptDataView::OnEnterKey()
{
    CZbRptDataDoc* doc = GetIncomeDocument();
    const FormCursor& cur = Cursor();
    // The hidden code is tested, not the shown text, so this relies on EnterCode having run for
    // the cell. False leaves the key to its usual handling.
    if (!doc || !cur.InText() || cur.nCurCol() != doc->FindShownColumn(CZbRptDataDoc::kCodeColumn)
        || !CanEditCell(cur.nCurRow(), cur.nCurCol(), cur.szCurArea())
        || CZbRptDataDoc::IsLeafItem(doc->HiddenCode(cur.nCurRow()), doc->m_pDatabase)) {
        return false;
    }
    ActivateCell();
    return true;
}

void CZbRptDataView::ActivateCell()
{
    CZbRptDataDoc* doc = GetIncomeDocument();
    if (!doc || !Cursor().InText() || Cursor().nCurCol() != doc->FindShownColumn(CZbRptDataDoc::kCodeColumn)) {
        return;
    }
    const int row = Cursor().nCurRow();
    // Splitting comes before PickerStart: a typed 1-02 is then looked up as 102.
    doc->TakeTypedGroup(row);
    if (!CanEditCell(row, Cursor().nCurCol(), Cursor().szCurArea())) {
        return;
    }
    DimItemListDialog picker(doc->GetItemLedger(), doc->m_pDatabase, 1, doc->PickerStart(row), doc->m_kind == 1, false, this);
    if (picker.DoModal() != fw::IDOK) {
        return;
    }
    doc->SetPickedItem(row, picker.Group(), picker.CurrentLevel());
    // The document writes the picked cells directly, past OnCellChanged, so the change is flagged
    // here.
    bModified = 1;
    update();
}
