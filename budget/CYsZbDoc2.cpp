/*
 * Handles the expenditure detail documents, whose form number depends on the class of the document
 * being opened. AskQueryParameters settles the right, the choice and the class, then derives the
 * form, and GetColumnVisibility reads that form to decide on the source column.
 */
#include "budget/CYsZbDoc2.h"

#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "platform/fw/ModalSeam.h"

CYsZbDoc2::CYsZbDoc2(const Configuration& configuration, const ItemLedger& itemLedger) : CYsZbDoc(configuration, itemLedger) {}

CYsZbDoc2::~CYsZbDoc2() = default;

void CYsZbDoc2::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("支出指标明细表"));
    def.nTopNum = 2;
    def.nOpen = 0;
}

int CYsZbDoc2::GetColumnVisibility(const FormDefinition& def, int column)
{
    switch (def.m_columns.value(column).ColumnId()) {
    case kDepartmentColumn:
        return HasSingleDepartment() ? 0 : 1;
    case kSourceColumn:
        // Odd forms are those FormOfClass gives for a nonzero class, so the source column gets 1
        // only for such documents.
        return (kind == 3 || kind == 4) && m_formEntry.nForm % 2 == 1 ? 1 : 0;
    case kUnitColumn:
    case kSubjectColumn:
    case kCategoryColumn:
    case kAmountColumn:
        return 1;
    default:
        return 2;
    }
}

bool CYsZbDoc2::AskQueryParameters(int load)
{
    // Forms 0 and 1 give right 54, forms 2 and 3 give 55. The class moves the form only within its
    // pair, so the right still fits after the form is recomputed below.
    rightNumber = QString::number(54 + m_formEntry.nForm / 2);
    if (!load) {
        if (!MayCreate(QStringLiteral("您无此项指标文书操作权！"))) {
            return false;
        }
    } else {
        IndicatorDocFilterDialog dialog(m_itemLedger, m_pDatabase, m_formEntry.sName, listCategory, docNumbers,
                                        listUnreviewed != 0, listReviewed != 0, listDepartment, listNumberWord,
                                        listMonth, QStringLiteral("?0"), true);
        dialog.List()->m_deleteRight = rightNumber;
        dialog.List()->m_operator = OperatorNo();
        dialog.List()->m_hasRight = &CYsZbDoc::HasBudgetRight;
        dialog.List()->m_showOverlayPrint = true;
        dialog.List()->m_year = SessionYear();
        if (dialog.DoModal() != fw::IDOK) {
            return false;
        }
        TakeListSelection(dialog);
        if (!docNumbers.isEmpty() && m_pDatabase) {
            // The class decides the form before the definition is built.
            IndicatorRow first;
            // Only the first chosen document is read; if it cannot be loaded, header.LB keeps its
            // earlier value.
            if (first.LoadIndicatorDocument(docNumbers.first(), m_pDatabase)) {
                header.LB = first.LB;
            }
        }
    }
    // In kind 4, class 0 gives form 2 and any other class form 3; in kind 3 they give 0 and 1.
    m_formEntry.nForm = FormOfClass(kind, header.LB);
    return true;
}

bool CYsZbDoc2::ValidateHeader()
{
    return CYsZbDoc::ValidateHeader() && ValidateDocNumber();
}
