#include "treasury/CZbRptDataView.h"

#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "treasury/CZbRptDataDoc.h"

CZbRptDataView::CZbRptDataView() = default;

CZbRptDataView::~CZbRptDataView() = default;

CLxDocTemplate* CZbRptDataView::CreateTemplate(int moduleNumber)
{
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CZbRptDataDoc; }, [] { return new CFormChildFrm; },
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
    if (note.sNote == QLatin1String("制作员")) {
        note.sWords = doc->m_makerCaption;
    } else if (note.sNote == QLatin1String("单位")) {
        note.sWords = doc->m_unitCaption;
    } else if (note.sNote == QLatin1String("时间")) {
        const int year = CurrentSession() ? CurrentSession()->GetYear() : 0;
        note.sWords = QStringLiteral("%1年 %2月").arg(year).arg(doc->m_month);
    }
}

bool CZbRptDataView::CanEditCell(int row, int col, const QString& area)
{
    CZbRptDataDoc* doc = GetIncomeDocument();
    if (!doc || doc->IsReadOnly()) {
        return false;
    }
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
    QString text = doc->RowCell(row, CZbRptDataDoc::kCodeColumn);
    if (text.size() >= 2 && text[1] == QLatin1Char('-')) {
        doc->SetHiddenCode(row, text.left(1) + text.mid(2));
        doc->SetRowCell(row, CZbRptDataDoc::kCodeColumn, text.mid(2));
    }
    if (!CanEditCell(row, Cursor().nCurCol(), Cursor().szCurArea())) {
        return;
    }
    QString start = doc->HiddenCode(row);
    if (start.isEmpty()) {
        start = (doc->m_kind == 0 ? QStringLiteral("2") : QStringLiteral("0")) + doc->RowCell(row, CZbRptDataDoc::kCodeColumn);
    }
    DimItemListDialog picker(doc->m_pDatabase, 1, start, doc->m_kind == 1, false, this);
    if (picker.DoModal() != fw::IDOK) {
        return;
    }
    int group = doc->m_kind == 0 ? 2 : picker.Group();
    if (group > 2) {
        group = 0;
    }
    doc->SetHiddenCode(row, QString::number(group) + picker.CurrentLevel());
    doc->SetRowCell(row, CZbRptDataDoc::kCodeColumn, picker.CurrentLevel());
    doc->EnterCode(row);
    bModified = 1;
    update();
}
