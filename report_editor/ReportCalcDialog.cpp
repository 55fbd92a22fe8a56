/*
 * Calculates the formulas of the selected cells into a copy of the report's values that m_calc
 * holds; the document is only read here. For the walk's current cell and pass, LoadCell fills the
 * display fields, then CalculateCell evaluates m_formula and stores the value. OnStart repeats
 * this up to the end, a stop or a pause, OnNext does it for one cell, and ShowState brings fields
 * and buttons to the screen. Formulas edited on the way are kept in m_formulas. The static helpers
 * also serve the audit and cell formula dialogs.
 */
#include "report_editor/ReportCalcDialog.h"

#include "core/CCaculate.h"
#include "core/NumberFormat.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report_editor/ReportRunProgress.h"
#include "resources/ReportCalcIds.h"
#include "shell/CCaculateChild.h"
#include "ui/UserMessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ReportCalcDialog::ReportCalcDialog(CLxbbDoc* doc, QWidget* parent)
    : PlacementDialog(IDD_REPORT_CALC, parent)
    , m_doc(doc)
    , m_calc(std::make_unique<CCaculateChild>())
    , m_walk(ReportRangeWalk::SelectionAreas(doc->bbData), true)
{
    const CLxbbData& g = doc->bbData;
    setWindowTitle(QStringLiteral("报表计算：") + ReportCaption(doc));
    m_rangeLabel = ReportRangeWalk::AreaLabel(m_walk.Areas(), g.nColNum, g.nRowNum);
    CellText::CollectCellParts(g, m_formulas, 1);
    SetUpCalculator(doc, *m_calc);
    // Only the formulas of the pass being walked are evaluated.
    m_calc->SetPassFilter(true);
    // A starting value; CalculateCell sets the walk's current pass before each evaluation.
    m_calc->SetWantedPass(0);

    const auto label = [this](int id) {
        auto* l = new QLabel(this);
        fw::SetControlId(l, id);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_formulaEdit = new QLineEdit(this);
    fw::SetControlId(m_formulaEdit, IDC_CALC_FORMULA);
    m_pause = new QCheckBox(QStringLiteral("在公式错误处暂停"), this);
    fw::SetControlId(m_pause, IDC_CALC_PAUSE);
    m_start = MakeButton(IDC_CALC_START, QStringLiteral("&B.开始"));
    m_next = MakeButton(IDC_CALC_NEXT, QStringLiteral("&N.下一个"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QGridLayout(this);
    const struct {
        const char16_t* caption;
        QWidget* control;
    } rows[] = {
        {u"单元格：", label(IDC_CALC_CELL)}, {u"公  式：", m_formulaEdit}, {u"提  示：", label(IDC_CALC_MESSAGE)},
        {u"结  果：", label(IDC_CALC_RESULT)}, {u"区  域：", label(IDC_CALC_RANGE)},
    };
    int row = 0;
    for (const auto& r : rows) {
        layout->addWidget(new QLabel(QString::fromUtf16(r.caption), this), row, 0);
        layout->addWidget(r.control, row++, 1);
    }
    // row is 5 here, after the five captioned rows, and the buttons take row 6.
    layout->addWidget(m_pause, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_start, m_next, cancel}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons, row, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    SetDefID(IDC_CALC_START);
    resize(480, 220);
}

ReportCalcDialog::~ReportCalcDialog() = default;

// A report outside a database goes by its file name. Otherwise the parts are joined by
// backslashes: database name Y and nNo 12 give Y\12, and a sub-table with sSubNo 3 gives Y\12\3.
// With no database the first part is empty.
QString ReportCalcDialog::ReportReference(const CLxbbDoc* doc)
{
    if (!doc->bInDatabase) {
        return doc->bSubTable ? doc->sSubFileName : doc->sFileName;
    }
    const CDaoDatabase* db = doc->Database();
    QString path = QStringLiteral("%1\\%2").arg(db ? db->GetName() : QString()).arg(doc->nNo);
    if (doc->bSubTable && !doc->sSubNo.isEmpty()) {
        path += QLatin1Char('\\') + doc->sSubNo;
    }
    return path;
}

QString ReportCalcDialog::ReportCaption(const CLxbbDoc* doc)
{
    if (!doc->bInDatabase) {
        return ReportReference(doc);
    }
    // The year file, then the report as its window names it.
    const CDaoDatabase* db = doc->Database();
    return (db ? db->GetName() : QString()) + QLatin1Char('/')
        + (doc->nNo < 0 ? QStringLiteral("新报表") : doc->ReportLabel());
}

// The cell position is not set here: callers give m_cellColumn and m_cellRow before each
// evaluation. Prepare comes last, once the report, varSet and the preprocess setting are in place.
void ReportCalcDialog::SetUpCalculator(const CLxbbDoc* doc, CCaculateChild& calc)
{
    calc.SetNotice(ShowUserMessage);
    const CLxbbData& g = doc->bbData;
    QStringList cells;
    CellText::CollectCellParts(g, cells, doc->bSubTable ? 3 : 0);
    calc.m_defaultReport.Assign(ReportReference(doc), g.nRowNum, g.nColNum, cells);
    calc.m_masterTable = !doc->bSubTable;
    calc.m_varSet = g.varSet;
    calc.SetPreprocess(true);
    calc.Prepare();
}

// Refers to the calculator's own list, so the reference must not outlive the dialog. After a
// stopped run it already holds the results reached so far.
const QStringList& ReportCalcDialog::Values() const
{
    return m_calc->m_defaultReport.m_cells;
}

bool ReportCalcDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    LoadCell();
    ShowState();
    return true;
}

// When saving, only the formula can bring back something new, as the other four controls are
// labels.
void ReportCalcDialog::DoDataExchange(bool saveAndValidate)
{
    PlacementDialog::DoDataExchange(saveAndValidate);
    DDX_Text(saveAndValidate, IDC_CALC_CELL, m_cellLabel);
    DDX_Text(saveAndValidate, IDC_CALC_FORMULA, m_formula);
    DDX_Text(saveAndValidate, IDC_CALC_MESSAGE, m_message);
    DDX_Text(saveAndValidate, IDC_CALC_RESULT, m_result);
    DDX_Text(saveAndValidate, IDC_CALC_RANGE, m_rangeLabel);
}

bool ReportCalcDialog::OnCommand(int id)
{
    switch (id) {
    case IDC_CALC_START: OnStart(); return true;
    case IDC_CALC_NEXT: OnNext(); return true;
    default: return PlacementDialog::OnCommand(id);
    }
}

QString ReportCalcDialog::StartLabel(const ReportRangeWalk& walk)
{
    if (walk.IsFinished()) {
        return QStringLiteral("&S.确认");
    }
    return walk.IsAtStart() ? QStringLiteral("&B.开始") : QStringLiteral("&C.继续");
}

// Takes m_formula from m_formulas, so an edit that was not stored there first is lost. Once the
// walk has finished, the fields keep the last cell's texts.
void ReportCalcDialog::LoadCell()
{
    if (m_walk.IsFinished()) {
        return;
    }
    const int column = m_walk.Column();
    const int row = m_walk.Row();
    m_formula = m_formulas.value(m_doc->bbData.CellIndex(column, row));
    m_cellLabel = ReportRangeWalk::CellLabel(column, row);
    m_calc->m_defaultReport.m_cellColumn = column;
    m_calc->m_defaultReport.m_cellRow = row;
    m_message.clear();
    m_result.clear();
}

// Returns false only when a formula of the current pass fails. Such a cell is not counted here:
// OnStart counts it when the run goes on past it, OnNext when it leaves it behind.
bool ReportCalcDialog::CalculateCell()
{
    const CLxbbData& g = m_doc->bbData;
    const int index = g.CellIndex(m_walk.Column(), m_walk.Row());
    const int pass = m_walk.Pass();
    m_result.clear();
    if (!CCaculate::IsNonBlank(m_formula)) {
        m_message = QStringLiteral("无公式!");
        // A blank cell belongs to no particular pass; counting it in pass 0 alone keeps later
        // passes from counting it again.
        if (pass == 0) {
            m_walk.CountCell();
        }
        return true;
    }
    m_calc->SetWantedPass(pass);
    QString value;
    int type = 0;
    const bool ok = m_calc->Evaluate(value, type, m_formula);
    // Comes before the test of ok, so that an error in another pass's formula is not reported in
    // this one.
    if (m_calc->GetPassFound() != pass) {
        return true;  // another pass's formula, or one that fails before its pass is known outside pass 0
    }
    if (!ok) {
        int code = 0;
        int position = 0;
        QString text;
        m_calc->GetErrorText(code, text, position);
        m_message = text.isEmpty() ? QStringLiteral("错误!") : text;
        return false;
    }
    m_walk.CountCell();
    if (type == CCaculate::TypeEmpty) {
        // Only comments: nothing to fill in.
        m_message = QStringLiteral("无公式!");
        return true;
    }
    m_message = QStringLiteral("正确!");
    if (type == CCaculate::TypeNumber) {
        const IntPair format = g.arrNumFormat.value(index);
        // Commas in the formatted text are taken out, so "1,234.50" is kept as "1234.50".
        value = FormatNumber(value.toDouble(), 0, format.first, format.second).remove(QLatin1Char(','));
    }
    m_result = value;
    // Updates the calculator's copy, so formulas evaluated later work with the new value and
    // Values() returns it. A number goes in as formatted above. An index outside the list is shown
    // but not stored.
    if (index >= 0 && index < m_calc->m_defaultReport.m_cells.size()) {
        m_calc->m_defaultReport.m_cells[index] = value;
    }
    return true;
}

void ReportCalcDialog::ShowState()
{
    UpdateData(false);
    m_start->setText(StartLabel());
    // The formula can no longer be edited, and the next press of Start closes the dialog.
    if (m_walk.IsFinished()) {
        m_next->setEnabled(false);
        m_formulaEdit->setEnabled(false);
    }
}

void ReportCalcDialog::OnStart()
{
    if (m_walk.IsFinished()) {
        EndDialog(fw::IDOK);
        return;
    }
    UpdateData(true);
    // Has to precede the loop, whose first LoadCell reads the formula back from m_formulas.
    m_formulas[m_doc->bbData.CellIndex(m_walk.Column(), m_walk.Row())] = m_formula;
    // The cell the run stopped on is calculated again, with its formula as edited.
    m_stoppedOnFailure = false;
    {
        // The run's cells as one calculation: each file fetched from is read once for all of them.
        const CCaculateChild::Calculation calculation(*m_calc);
        ReportRunProgress progress(*m_calc, m_walk.CellCount(), this);
        while (!m_walk.IsFinished()) {
            LoadCell();
            const bool ok = CalculateCell();
            const bool cancelled = progress.IsCancelled();
            if (!ok && (cancelled || m_pause->isChecked())) {
                // The run waits on this cell, which keeps its value.
                m_stoppedOnFailure = true;
                break;
            }
            if (!ok) {
                // The run goes on past the failed cell, whose earlier value stays in the
                // calculator's copy.
                m_walk.CountCell();
            }
            m_walk.Advance();
            const bool showNow = progress.CellDone();
            if (cancelled) {
                // Shows the cell where the next Start will go on. The stop text is set afterwards
                // because LoadCell clears m_message. If the walk has just ended, LoadCell changes
                // nothing and only the message is replaced.
                LoadCell();
                m_message = CCaculate::ErrorCodeText(CCaculate::kStopped);
                break;
            }
            // The controls are refreshed when CellDone asks for it, not after each cell.
            if (showNow) {
                UpdateData(false);
                progress.Shown();
            }
        }
        // The last cell and the bar as the run left them.
        UpdateData(false);
        progress.Shown();
    }
    ShowState();
}

void ReportCalcDialog::OnNext()
{
    if (m_walk.IsFinished()) {
        return;
    }
    UpdateData(true);
    // Keeps the edit of the cell being left although it is not calculated now; a later pass that
    // reaches the cell loads the edited formula.
    m_formulas[m_doc->bbData.CellIndex(m_walk.Column(), m_walk.Row())] = m_formula;
    // A failed cell left behind is done with in its pass.
    if (m_stoppedOnFailure) {
        m_walk.CountCell();
        m_stoppedOnFailure = false;
    }
    m_walk.Advance();
    if (!m_walk.IsFinished()) {
        LoadCell();
        // Remembers a failure so that the next OnNext counts the cell on leaving it. OnStart
        // clears the mark instead, because it calculates the cell again.
        m_stoppedOnFailure = !CalculateCell();
    }
    ShowState();
}
