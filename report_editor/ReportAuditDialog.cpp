/*
 * Evaluates the audit formulas of the selected cells and lists the outcomes. The constructor
 * collects the formulas into m_formulas, indexed by cell, and sets up m_calc with the report's
 * values; m_walk holds the position. OnStart runs from that position to the end, a stop or a
 * pause, and OnNext moves on by one cell. Both use AuditCell, which evaluates one formula and
 * hands its row to ShowRow, and then ShowState, which sets the buttons by the state of the walk.
 */
#include "report_editor/ReportAuditDialog.h"

#include "core/CCaculate.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report_editor/ReportCalcDialog.h"
#include "report_editor/ReportRunProgress.h"
#include "resources/ReportCalcIds.h"
#include "shell/CCaculateChild.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

ReportAuditDialog::ReportAuditDialog(CLxbbDoc* doc, QWidget* parent)
    : PlacementDialog(IDD_REPORT_AUDIT, parent)
    , m_doc(doc)
    , m_calc(std::make_unique<CCaculateChild>())
    , m_walk(ReportRangeWalk::SelectionAreas(doc->bbData), false)
{
    const CLxbbData& g = doc->bbData;
    setWindowTitle(QStringLiteral("报表审核：") + ReportCalcDialog::ReportCaption(doc));
    // Part 2 of a cell's text is its audit formula.
    CellText::CollectCellParts(g, m_formulas, 2);
    ReportCalcDialog::SetUpCalculator(doc, *m_calc);

    m_list = new QTreeWidget(this);
    fw::SetControlId(m_list, IDC_AUDIT_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("单元格"), QStringLiteral("说明"), QStringLiteral("结果"),
                             QStringLiteral("审核公式")});
    const int widths[] = {50, 200, 70, 200};
    for (int i = 0; i < 4; ++i) {
        m_list->setColumnWidth(i, widths[i]);
    }
    auto* range = new QLabel(ReportRangeWalk::AreaLabel(m_walk.Areas(), g.nColNum, g.nRowNum), this);
    fw::SetControlId(range, IDC_AUDIT_RANGE);
    m_pause = new QCheckBox(QStringLiteral("&E.在公式错误处暂停"), this);
    fw::SetControlId(m_pause, IDC_AUDIT_PAUSE);
    m_start = MakeButton(IDC_AUDIT_START, QStringLiteral("&B.开始"));
    m_next = MakeButton(IDC_AUDIT_NEXT, QStringLiteral("&N.下一个"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(new QLabel(QStringLiteral("审核区域："), this));
    rangeRow->addWidget(range, 1);
    layout->addLayout(rangeRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addStretch();
    for (QPushButton* button : {m_start, m_next, cancel}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    SetDefID(IDC_AUDIT_START);
    resize(560, 360);
}

// Defined here, where CCaculateChild is a complete type, because the unique_ptr m_calc has to
// delete one.
ReportAuditDialog::~ReportAuditDialog() = default;

bool ReportAuditDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    ShowState();
    return true;
}

bool ReportAuditDialog::OnCommand(int id)
{
    switch (id) {
    case IDC_AUDIT_START: OnStart(); return true;
    case IDC_AUDIT_NEXT: OnNext(); return true;
    default: return PlacementDialog::OnCommand(id);
    }
}

QString ReportAuditDialog::StartLabel() const
{
    return ReportCalcDialog::StartLabel(m_walk);
}

QList<QStringList> ReportAuditDialog::Rows() const
{
    QList<QStringList> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2), item->text(3)});
    }
    return rows;
}

// The return value does not say whether the check holds: a formula that yields 0 is listed as 错误!
// and still returns true. A run therefore pauses at formulas that cannot be evaluated, not at
// checks that fail.
bool ReportAuditDialog::AuditCell()
{
    const int column = m_walk.Column();
    const int row = m_walk.Row();
    // value() gives an empty string for an index outside the list, and the cell is then passed
    // over like one without a formula.
    const QString formula = m_formulas.value(m_doc->bbData.CellIndex(column, row));
    m_calc->m_defaultReport.m_cellColumn = column;
    m_calc->m_defaultReport.m_cellRow = row;
    if (!CCaculate::IsNonBlank(formula)) {
        return true;
    }
    double value = 0;
    const bool ok = m_calc->EvaluateNumber(formula, value);
    // A formula for which the calculator reports a pass other than 0 gets no row and does not
    // pause the run, even if its evaluation failed.
    if (m_calc->GetPassFound() != 0) {
        return true;
    }
    QString result;
    if (ok) {
        // The fraction is dropped before the test, so 1 and -2.5 count as holding, 0 and 0.4 as
        // not.
        result = std::trunc(value) != 0 ? QStringLiteral("正确!") : QStringLiteral("错误!");
    } else if (m_calc->GetErrorCode() == CCaculate::kStopped) {
        // Not the formula's fault: the user stopped the run on this cell.
        result = CCaculate::ErrorCodeText(CCaculate::kStopped);
    } else {
        int code = 0;
        int position = 0;
        QString text;
        m_calc->GetErrorText(code, text, position);
        result = QStringLiteral("公式错误：") + text;
    }
    ShowRow({ReportRangeWalk::CellLabel(column, row), m_calc->GetCaption(), result, formula});
    return ok;
}

void ReportAuditDialog::ShowRow(const QStringList& row)
{
    // A cell audited again keeps its place in the list.
    QTreeWidgetItem* item = nullptr;
    // The cell label in column 0 is the key. A cell comes here twice when, for example, Start
    // follows Next, since the walk still stands on the cell that Next audited.
    for (int i = 0; i < m_list->topLevelItemCount() && !item; ++i) {
        if (m_list->topLevelItem(i)->text(0) == row.first()) {
            item = m_list->topLevelItem(i);
        }
    }
    if (!item) {
        item = new QTreeWidgetItem(m_list);
    }
    for (int i = 0; i < row.size(); ++i) {
        item->setText(i, row[i]);
    }
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    // Paints the new row at once instead of waiting for the event loop, which a run does not
    // return to between cells.
    m_list->viewport()->repaint();
}

void ReportAuditDialog::ShowState()
{
    m_start->setText(StartLabel());
    if (m_walk.IsFinished()) {
        m_next->setEnabled(false);
    }
}

void ReportAuditDialog::OnStart()
{
    if (m_walk.IsFinished()) {
        EndDialog(fw::IDOK);
        return;
    }
    {
        // The run's cells as one calculation: each file fetched from is read once for all of them.
        const CCaculateChild::Calculation calculation(*m_calc);
        // Declared after the calculation, so it is destroyed before it; both are gone when
        // ShowState runs.
        ReportRunProgress progress(*m_calc, m_walk.CellCount(), this);
        while (!m_walk.IsFinished()) {
            const bool ok = AuditCell();
            // Read after the evaluation, so a stop requested meanwhile is seen before the walk
            // moves on.
            const bool cancelled = progress.IsCancelled();
            if (!ok && (cancelled || m_pause->isChecked())) {
                // The run waits on this cell; going on audits it again.
                break;
            }
            m_walk.Advance();
            // CellDone stands first so that it is also called for the cell at which the user
            // stopped; with the operands swapped it would be skipped there.
            if (progress.CellDone() || cancelled) {
                progress.Shown();
            }
            if (cancelled) {
                break;
            }
        }
        progress.Shown();
    }
    ShowState();
}

void ReportAuditDialog::OnNext()
{
    if (m_walk.IsFinished()) {
        return;
    }
    // Moves on before it audits, so a cell on which a run paused is left behind with the row it
    // has. If this ends the walk, nothing is audited and ShowState turns Start into the closing
    // button.
    m_walk.Advance();
    if (!m_walk.IsFinished()) {
        AuditCell();
    }
    ShowState();
}
