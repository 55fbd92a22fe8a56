/*
 * Generates voucher entries from a template by evaluating each line's formulas, showing the
 * results as it goes. The first OK prepares the calculator, loads the lines and replaces account
 * masks by the matching accounts; the same click then starts the evaluation. Lines are visited in
 * rounds, one for each pass number, and a line is either kept as an entry or removed. m_position
 * is the line in turn, m_done counts the kept ones, and the work is finished when m_done reaches
 * the number of lines left. A further OK then writes the log entry and closes the dialog.
 */
#include "vouchers/TemplateGenerateDialog.h"

#include "core/Condition.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CCaculateChild.h"
#include "shell/CLxLog.h"
#include "shell/FetchConditions.h"
#include "ui/UserMessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kVoucherLogCode = 5;
constexpr int kRows = 9;
// A pass prefix has at most two digits; beyond that no line is waiting.
constexpr int kLastPass = 99;

} // namespace

TemplateGenerateDialog::TemplateGenerateDialog(CDaoDatabase* db, const QString& templateNumber, int year, int month,
                                               int day, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_templateNumber(templateNumber)
    , m_db(db)
    , m_year(year)
    , m_month(month)
    , m_day(day)
    , m_calc(std::make_unique<CCaculateChild>())
{
    m_calc->SetNotice(ShowUserMessage);
    m_list = new QTableWidget(kRows, 3, this);
    fw::SetControlId(m_list, IDC_GENERATE_LIST);
    m_pauseBox = new QCheckBox(QStringLiteral("逐条暂停"), this);
    fw::SetControlId(m_pauseBox, IDC_GENERATE_PAUSE);
    m_start = MakeButton(fw::IDOK, QStringLiteral("开始(&S)"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消(&X)"));
    fw::ConnectControl(m_pauseBox, &QCheckBox::clicked, this, [this] { TogglePause(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pauseBox);
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(500);
    SetEnterMovesFocus(false);
}

TemplateGenerateDialog::~TemplateGenerateDialog() = default;

void TemplateGenerateDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
}

bool TemplateGenerateDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // Without a database the name stays empty, so that case ends in the same message as a missing
    // template.
    const QString name = m_db ? m_template.ReadEntryTemplates(m_templateNumber, m_db) : QString();
    if (name.isEmpty()) {
        fw::MessageBox(QStringLiteral("无此凭证分录模板！"), QStringLiteral("Quorel软件"));
        // Ended once its modal loop runs.
        QMetaObject::invokeMethod(this, [this] { EndDialog(fw::IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    setWindowTitle(QStringLiteral("利用分录模板--(") + m_templateNumber + QStringLiteral(")") + name
                   + QStringLiteral("：自动生成凭证"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("分录项"), QStringLiteral("结果"), QStringLiteral("模板公式")});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 100);
    m_list->setColumnWidth(2, 260);
    m_list->verticalHeader()->hide();
    // Nine short rows: all of them in view at once.
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Captions stand on the even rows, with blank rows between them as spacing. The row constants
    // passed to ShowResult have to agree with this layout.
    const QString captions[kRows] = {QStringLiteral("摘要"), {}, QStringLiteral("科目"), {}, QStringLiteral("方向"),
                                     {}, QStringLiteral("金额"), {}, QStringLiteral("数量或本位币")};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Every cell gets an item, because ShowResult uses the items of columns 1 and 2
            // without testing for null.
            m_list->setItem(row, column, new QTableWidgetItem(column == 0 ? captions[row] : QString()));
        }
    }
    // -1 means not started; ValidateOK and the button caption both depend on it.
    m_position = -1;
    m_done = 0;
    m_pause = 0;
    m_pauseBox->setChecked(false);
    UpdateStartButton();
    return true;
}

// Puts the calculator and the counters into their starting state: the voucher's date, a freshly
// loaded variable set, pass 0 and zero totals. It has to run before the lines are loaded, since
// expanding a mask already uses the calculator.
void TemplateGenerateDialog::PrepareCalculator()
{
    CCaculateChild& calc = *m_calc;
    if (m_db) {
        calc.OpenDataFile(m_db->GetName());
    }
    calc.m_nYear = m_year;
    calc.m_nMonth = m_month;
    calc.m_nDay = m_day;
    calc.m_varSet.Clear();
    // The two keys are set after Clear and before Load, so the load finds them in place.
    calc.m_varSet.nSoft = kLedgerModule;
    calc.m_varSet.nNo = 0;
    if (m_db) {
        calc.m_varSet.Load(m_db);
    }
    calc.SetPreprocess(true);
    calc.SetPassFilter(true);
    calc.SetWantedPass(0);
    calc.m_debitTotal = 0;
    calc.m_creditTotal = 0;
    m_done = 0;
    // From here on the generation counts as started, and a later OK continues it instead of
    // preparing again.
    m_position = 0;
    calc.Prepare();
}

bool TemplateGenerateDialog::StartGeneration()
{
    PrepareCalculator();
    if (!LoadEntries()) {
        fw::MessageBox(QStringLiteral("此模板未定义凭证分录行！"), QStringLiteral("Quorel软件"));
        EndDialog(fw::IDCANCEL);
        return false;
    }
    UpdateStartButton();
    return true;
}

bool TemplateGenerateDialog::LoadEntries()
{
    m_lines.clear();
    if (!m_db || TemplateEntryRecord::ReadTemplateEntries(m_templateNumber, m_lines, m_db) == 0) {
        return false;
    }
    // Runs from the end, because expanding a line changes the positions of those behind it but not
    // of those still to come.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        ExpandTemplateLine(i);
    }
    return true;
}

// Replaces one line by a copy for each account its mask matches. With lines A, B, C and three
// matches for B the list becomes A, B1, B2, B3, C. A line with a blank account is dropped
// silently, one whose mask cannot be read is dropped with a message, and one without matches
// simply disappears.
void TemplateGenerateDialog::ExpandTemplateLine(int index)
{
    const TemplateEntryRecord line = m_lines.takeAt(index);
    if (!CCaculate::IsNonBlank(line.KNO)) {
        return;
    }
    QStringList matched;
    if (!MatchingLeafAccounts(line.KNO.trimmed(), matched)) {
        fw::MessageBox(QStringLiteral("科目“") + line.KNO + QStringLiteral("”出错！"), QStringLiteral("Quorel软件"));
        return;
    }
    int at = index;
    for (const QString& code : matched) {
        TemplateEntryRecord copy = line;
        copy.KNO = code;
        // Advancing the index keeps the accounts in the order in which they were found.
        m_lines.insert(at++, copy);
    }
}

// False means that there is no database or the mask could not be turned into a condition. A valid
// mask that matches nothing gives true and an empty list.
bool TemplateGenerateDialog::MatchingLeafAccounts(const QString& mask, QStringList& accounts)
{
    accounts.clear();
    Condition condition;
    if (!m_db || !BuildCodeMaskCondition(*m_calc, mask, QStringLiteral("KNO"), QStringLiteral("-"), condition)) {
        return false;
    }
    accounts = LeafAccountsWhere(m_db, condition);
    return true;
}

void TemplateGenerateDialog::UpdateStartButton()
{
    // Start before the first run, continue while lines are outstanding, confirm once every
    // remaining line is done.
    m_start->setText(m_position == -1                        ? QStringLiteral("开始(&S)")
                     : m_done < int(m_lines.size())          ? QStringLiteral("继续(&S)")
                                                             : QStringLiteral("确认(&S)"));
}

// Moves to the next line, and after the last one back to the first with the wanted pass raised by
// 1. With three lines, position 2 in pass 0 becomes position 0 in pass 1.
void TemplateGenerateDialog::NextPosition()
{
    ++m_position;
    if (m_position >= int(m_lines.size())) {
        m_position = 0;
        m_calc->SetWantedPass(m_calc->GetWantedPass() + 1);
    }
}

void TemplateGenerateDialog::ShowResult(int row, const QString& result, const QString& formula)
{
    m_list->item(row, 1)->setText(result);
    m_list->item(row, 2)->setText(formula);
}

QString TemplateGenerateDialog::ResultText(int row) const
{
    return m_list->item(row, 1) ? m_list->item(row, 1)->text() : QString();
}

QString TemplateGenerateDialog::FormulaText(int row) const
{
    return m_list->item(row, 2) ? m_list->item(row, 2)->text() : QString();
}

// Evaluates amount, quantity and summary for one line and fills the table. The amount comes first
// because its formula decides the pass: if it belongs to another round, the function returns
// before anything is shown or the other formulas run. A failed number counts as 0, and its error
// text appears in place of the result.
TemplateGenerateDialog::LineResult TemplateGenerateDialog::EvaluateFormulas(const TemplateEntryRecord& line)
{
    CCaculateChild& calc = *m_calc;
    // The path: the account, then the items of the five dimensions.
    const QChar separator = QLatin1Char('\\');
    const QChar quote = QLatin1Char('"');
    calc.m_contextAccount = GetField(line.KNO, 0, separator, quote);
    for (int i = 0; i < int(calc.m_contextItems.size()); ++i) {
        // Field 0 is the account and fields 1 to 5 are the items. Entries beyond the fifth are
        // cleared, so the context holds nothing from an earlier line.
        calc.m_contextItems[size_t(i)] = i < 5 ? GetField(line.KNO, i + 1, separator, quote) : QString();
    }
    LineResult r;
    calc.SetPassFilter(true);
    r.amountOk = calc.EvaluateNumber(line.FML, r.amount);
    // Compared right after the amount is evaluated, before another evaluation can change the pass
    // found.
    if (r.amountOk && calc.GetPassFound() != calc.GetWantedPass()) {
        r.otherPass = true;
        return r;
    }
    QString message;
    int code = 0;
    int position = 0;
    QString amountText;
    if (r.amountOk) {
        // A negative rounded to nothing is zero, not -0, which the journal refuses.
        r.amount = RoundTo(r.amount, 2) + 0.0;
    } else {
        r.amount = 0;
        calc.GetErrorText(code, message, position);
        amountText = message;
    }
    // The pass is settled by the amount, so the quantity and the summary are evaluated without the
    // filter.
    calc.SetPassFilter(false);
    r.quantityOk = calc.EvaluateNumber(line.FMLNU, r.quantity);
    QString quantityText;
    if (r.quantityOk) {
        r.quantity = RoundTo(r.quantity, 4) + 0.0;
    } else {
        r.quantity = 0;
        calc.GetErrorText(code, message, position);
        quantityText = message;
    }
    int type = 0;
    // The summary is evaluated as an expression too; on failure the error text takes its place on
    // screen, and FinishStep does not keep the line.
    r.summaryOk = calc.Evaluate(r.summary, type, line.MRY);
    if (!r.summaryOk) {
        calc.GetErrorText(code, message, position);
        r.summary = message;
    }
    ShowResult(kAmountRow, r.amountOk ? NumberToText(r.amount, 0, 0, 2, true) : amountText, line.FML);
    ShowResult(kQuantityRow, r.quantityOk ? NumberToText(r.quantity, 0, 0, 4, true) : quantityText, line.FMLNU);
    ShowResult(kSummaryRow, r.summary, line.MRY);
    ShowResult(kAccountRow, line.KNO, line.KNO);
    const QString direction = line.F > 0 ? QStringLiteral("借") : QStringLiteral("贷");
    ShowResult(kDirectionRow, direction, direction);
    return r;
}

void TemplateGenerateDialog::ShowLineResult(const TemplateEntryRecord& line, const LineResult& result)
{
    ShowResult(kAmountRow, NumberToText(result.amount, 0, 0, 2, true), line.FML);
    ShowResult(kQuantityRow, NumberToText(result.quantity, 0, 0, 4, true), line.FMLNU);
}

int TemplateGenerateDialog::FinishStep(const TemplateEntryRecord& line, const LineResult& r)
{
    CCaculateChild& calc = *m_calc;
    const bool bothEmpty = !CCaculate::IsNonBlank(line.FML) && !CCaculate::IsNonBlank(line.FMLNU);
    // Amounts are rounded to 2 places and quantities to 4, so the smallest values other than zero
    // are 0.01 and 0.0001. Both exceed their limits, and the tests amount to "not zero". A line
    // with both formulas blank is exempt and can be kept with zero values.
    const bool kept =
        r.quantityOk && r.summaryOk && (std::fabs(r.amount) > 0.001 || std::fabs(r.quantity) > 1e-7 || bothEmpty);
    if (kept) {
        if (line.F > 0) {
            // The running totals are kept in the calculator and grow only by lines that are kept.
            calc.m_debitTotal += r.amount;
        } else {
            calc.m_creditTotal += r.amount;
        }
        VoucherEntry entry;
        entry.summary = r.summary;
        // The entry takes the account alone, without the items that may follow it in the path.
        entry.account = GetField(line.KNO, 0, QLatin1Char('\\'), QLatin1Char('"'));
        entry.direction = line.F;
        entry.amount = r.amount;
        entry.quantity = r.quantity;
        m_generated.append(entry);
        ++m_done;
        NextPosition();
    } else {
        // The position stays, because the next line moves into the gap. When the last line is
        // removed, the position equals the list size, and the loop in ValidateOK corrects that
        // before the next step.
        m_lines.removeAt(m_position);
    }
    UpdateStartButton();
    update();
    return r.quantityOk && r.summaryOk ? 1 : 0;
}

// Handles the line at m_position, which must be a valid index. 2 means that the line belongs to
// another pass and stays in the list; otherwise the line has been kept or removed, and the result
// is 1 when quantity and summary evaluated and 0 when not.
int TemplateGenerateDialog::EvaluateStep()
{
    const TemplateEntryRecord line = m_lines.at(m_position);
    const LineResult r = EvaluateFormulas(line);
    if (r.otherPass) {
        NextPosition();
        UpdateStartButton();
        return 2;
    }
    return FinishStep(line, r);
}

// Returns true only when no line is outstanding at the time of the click. After a run it returns
// false even if everything is done, so the results stay in view until the user confirms.
bool TemplateGenerateDialog::ValidateOK()
{
    if (m_position == -1 && !StartGeneration()) {
        return false;
    }
    if (m_done >= int(m_lines.size())) {
        WriteLog(kLedgerModule * 100 + kVoucherLogCode,
               QStringLiteral("使用分录模板“") + m_template.NA + QStringLiteral("”生成记账凭证"));
        return true;
    }
    while (m_done < int(m_lines.size())) {
        // Needed after the last line was removed: with two lines left and position 2, NextPosition
        // goes to position 0 and raises the pass.
        if (m_position >= int(m_lines.size())) {
            NextPosition();
        }
        if (m_calc->GetWantedPass() > kLastPass) {
            // No prefix is this high: nothing left can evaluate.
            break;
        }
        // With the pause on, a click ends after one line that was kept or removed. Lines passed
        // over for another pass do not count, so a click does not stop on a line that shows
        // nothing new.
        if (EvaluateStep() != 2 && m_pause) {
            break;
        }
    }
    UpdateStartButton();
    return false;
}

// Connected to clicked, which setChecked does not emit, so setting the box here does not call this
// again. A change takes effect at the next step, since the loop reads m_pause after each line.
void TemplateGenerateDialog::TogglePause()
{
    m_pause = m_pause ? 0 : 1;
    m_pauseBox->setChecked(m_pause != 0);
}
