/*
 * Supplies what sets the income budget documents apart from the shared CYsZbDoc: title, visible
 * columns, right and open dialog. AskQueryParameters sets the right and class first; a new
 * document then depends on MayCreate alone, while opening hands the dialog's choice to the base
 * through TakeListSelection.
 */
#include "budget/CYsZbDoc0.h"

#include "budget/IndicatorDocListDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "platform/fw/ModalSeam.h"

CYsZbDoc0::CYsZbDoc0(const Configuration& configuration, const ItemLedger& itemLedger) : CYsZbDoc(configuration, itemLedger) {}

CYsZbDoc0::~CYsZbDoc0() = default;

void CYsZbDoc0::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("收入预算表"));
    def.nTopNum = 2;
    def.nOpen = 0;
}

int CYsZbDoc0::GetColumnVisibility(const FormDefinition& def, int column)
{
    switch (def.m_columns.value(column).ColumnId()) {
    case kSubjectColumn:
    case kSubjectNameColumn:
    case kAmountColumn:
        return 1;
    case 0:
        return 2;
    default:
        return 0;
    }
}

bool CYsZbDoc0::AskQueryParameters(int load)
{
    rightNumber = QStringLiteral("51");
    header.LB = 0;
    if (!load) {
        return MayCreate(QStringLiteral("您无收入预算编制权！"));
    }
    IndicatorDocListDialog dialog(m_itemLedger.Levels(), m_pDatabase, IndicatorDocListDialog::IDD,
                                  QStringLiteral("收入预算表"), listCategory,
                                  docNumbers, listUnreviewed != 0, listReviewed != 0);
    dialog.List()->m_deleteRight = rightNumber;
    dialog.List()->m_operator = OperatorNo();
    dialog.List()->m_hasRight = &CYsZbDoc::HasBudgetRight;
    // Cancelling returns false before TakeListSelection is reached, though rightNumber and
    // header.LB are already set by then.
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    TakeListSelection(dialog);
    return true;
}

void CYsZbDoc0::OnCloseDocument()
{
    // Reset before the base closes, so the base already works with form 0.
    m_formEntry.nForm = 0;
    CYsZbDoc::OnCloseDocument();
}
