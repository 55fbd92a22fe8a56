/*
 * Shows the formula stored in the report's current cell, lets the user edit it and tries it out;
 * the document is only read here. The constructor takes the formula into m_formula, and
 * DoDataExchange carries m_formula and m_result between the fields and the controls. OnTest reads
 * the edit, builds a fresh calculator over the report's present cell values, evaluates the formula
 * and writes both fields back. The edited text leaves through Formula().
 */
#include "report_editor/CellFormulaDialog.h"

#include "core/CCaculate.h"
#include "core/NumberFormat.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report_editor/ReportCalcDialog.h"
#include "resources/Resource.h"
#include "shell/CCaculateChild.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <memory>


CellFormulaDialog::CellFormulaDialog(CLxbbDoc* doc, QWidget* parent)
    : PlacementDialog(IDD_CELL_FORMULA, parent)
    , m_doc(doc)
{
    // A provisional title; OnInitDialog replaces it with one that names the cell.
    setWindowTitle(QStringLiteral("编辑报表公式"));
    const CLxbbData& g = doc->bbData;
    // Formulas carry no format codes.
    m_formula = CellText::GetPartVisibleText(g.arrCellText.value(g.CellIndex(g.nCurCol, g.nCurRow)), 1);

    m_formulaEdit = new CFilterEdit(this);
    fw::SetControlId(m_formulaEdit, IDC_CELL_FORMULA);
    m_resultEdit = new QLineEdit(this);
    m_resultEdit->setReadOnly(true);
    fw::SetControlId(m_resultEdit, IDC_CELL_FORMULA_RESULT);
    QPushButton* test = MakeButton(IDC_CELL_FORMULA_TEST, QStringLiteral("&D.测试"));
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_formulaEdit, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("测试结果："), this), 1, 0);
    layout->addWidget(m_resultEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {test, ok, cancel}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    resize(520, 120);
}

CellFormulaDialog::~CellFormulaDialog() = default;

bool CellFormulaDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    // A longer formula is taken as typed and refused at 确认 with the bytes
    // a cell keeps.
    m_formulaEdit->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_formulaEdit, CellText::kMaxStoredPartBytes, QStringLiteral("公式"));
    const CLxbbData& g = m_doc->bbData;
    // nCurRow counts from 0, so row index 4 is shown as 5.
    setWindowTitle(QStringLiteral("编辑单元格 %1%2 的公式：").arg(ColumnIndexToLetters(g.nCurCol)).arg(g.nCurRow + 1));
    return true;
}

void CellFormulaDialog::DoDataExchange(bool saveAndValidate)
{
    PlacementDialog::DoDataExchange(saveAndValidate);
    DDX_Text(saveAndValidate, IDC_CELL_FORMULA, m_formula);
    DDX_Text(saveAndValidate, IDC_CELL_FORMULA_RESULT, m_result);
}

bool CellFormulaDialog::OnCommand(int id)
{
    if (id == IDC_CELL_FORMULA_TEST) {
        OnTest();
        return true;
    }
    return PlacementDialog::OnCommand(id);
}

QString CellFormulaDialog::ReportPath() const
{
    return ReportCalcDialog::ReportReference(m_doc);
}

void CellFormulaDialog::OnTest()
{
    // The test has to run on what is typed now, not on the text loaded when the dialog opened.
    UpdateData(true);
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    const CLxbbData& g = m_doc->bbData;
    CCaculateChild calc;
    calc.SetNotice(ShowUserMessage);
    QStringList cells;
    // The values come from part 3 of each cell when the report is a sub-table and from part 0
    // otherwise; the formula itself is part 1.
    CellText::CollectCellParts(g, cells, m_doc->bSubTable ? 3 : 0);
    calc.m_defaultReport.Assign(ReportPath(), g.nRowNum, g.nColNum, cells);
    calc.m_masterTable = !m_doc->bSubTable;
    calc.m_varSet = g.varSet;
    calc.Prepare();
    calc.m_defaultReport.m_cellColumn = g.nCurCol;
    calc.m_defaultReport.m_cellRow = g.nCurRow;

    m_result.clear();
    // The spaces are cut from m_formula itself, so the final UpdateData also shows the trimmed
    // text. A formula of spaces only ends up empty, is not evaluated and leaves the result blank.
    while (m_formula.endsWith(QLatin1Char(' '))) {
        m_formula.chop(1);
    }
    if (!m_formula.isEmpty()) {
        int type = 0;
        if (!calc.Evaluate(m_result, type, m_formula)) {
            int code = 0;
            int position = 0;
            QString message;
            calc.GetErrorText(code, message, position);
            // A failure appears in the result field in place of a value, with a general text when
            // the calculator gives none.
            m_result = message.isEmpty() ? QStringLiteral("错误!") : message;
        }
    }
    UpdateData(false);
}
