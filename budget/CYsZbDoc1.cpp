/*
 * Serves two kinds of document with one class, told apart by the form number in m_formEntry. That
 * number picks the title, and AskQueryParameters derives the right and the header's class from it
 * before either creating or opening. ValidateHeader adds the document number to the shared checks.
 */
#include "budget/CYsZbDoc1.h"

#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorStore.h"
#include "platform/fw/ModalSeam.h"
#include "ui/UserMessageBox.h"

CYsZbDoc1::CYsZbDoc1(const Configuration& configuration, const ItemLedger& itemLedger) : CYsZbDoc(configuration, itemLedger) {}

CYsZbDoc1::~CYsZbDoc1() = default;

void CYsZbDoc1::MakeDefaultFormHeader(FormDefinition& def)
{
    // A form other than 0 or 1 sets no title here.
    if (m_formEntry.nForm == 0) {
        def.SetTitle(QStringLiteral("上级指标文书"));
    } else if (m_formEntry.nForm == 1) {
        def.SetTitle(QStringLiteral("本级预留指标表"));
    }
    def.nTopNum = 2;
    def.nOpen = 0;
}

int CYsZbDoc1::GetColumnVisibility(const FormDefinition& def, int column)
{
    switch (def.m_columns.value(column).ColumnId()) {
    case kDepartmentColumn:
        return HasSingleDepartment() ? 0 : 1;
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

bool CYsZbDoc1::AskQueryParameters(int load)
{
    const int form = m_formEntry.nForm;
    // Form 0 gives right 52 and class 11; form 1 gives right 53 and class 22. Both must be set
    // before MayCreate and before the class code is built below.
    rightNumber = QString::number(52 + form);
    header.LB = 11 * (form + 1);
    if (kind == 1) {
        header.OP = 1;
    }
    if (!load) {
        return MayCreate(QStringLiteral("您无此项指标文书操作权！"));
    }
    // Done before the dialog is built, and only when opening, as a new document has already
    // returned above.
    if (kind == 2 && m_pDatabase) {
        ShowUserMessage(FixLegacyKindCode(m_pDatabase));
    }
    const QString classCode = QStringLiteral("%1%2").arg(header.LB / 10).arg(header.LB % 10);
    IndicatorDocFilterDialog dialog(m_itemLedger, m_pDatabase, m_formEntry.sName, listCategory, docNumbers, listUnreviewed != 0,
                                    listReviewed != 0, listDepartment, listNumberWord, listMonth, classCode, false);
    dialog.List()->m_deleteRight = rightNumber;
    dialog.List()->m_operator = OperatorNo();
    dialog.List()->m_hasRight = &CYsZbDoc::HasBudgetRight;
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    TakeListSelection(dialog);
    return true;
}

bool CYsZbDoc1::ValidateHeader()
{
    // The document number is checked only once the shared checks have passed.
    return CYsZbDoc::ValidateHeader() && ValidateDocNumber();
}
