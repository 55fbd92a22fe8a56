/*
 * Lets the user describe a search over journal entries and delivers it as a query together with a
 * caption that puts it into words. The document's stored texts fill the members, DoDataExchange
 * and OnInitDialog bring them to the controls, and the edit signals keep the buttons in step with
 * what is typed. ValidateOK checks the saved members, builds m_query and accepts only if the
 * search finds rows. DescribeSearchCondition runs the dialog and, after OK, looks up the account
 * name, adds the sort order and returns both results.
 */
#include "books/LedgerSearchDialog.h"

#include "core/CLxData.h"
#include "core/NumberFormat.h"
#include "forms/CLxDoc.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Amounts no further from zero than this count as not given when ValidateOK compares the two
// limits.
constexpr double kAmountTolerance = 0.00001;
constexpr int kPickAnyAccount = 2;
constexpr int kSummaryBytes = 40;
constexpr int kAccountBytes = 25;

// The number a text starts with, as "%d" reads it; 0 when it starts with none.
int LeadingInt(const QString& text)
{
    // Takes an optional sign and the digits after it: "07" gives 7 and "3x" gives 3. A lone sign,
    // or a number too large for int, fails in toInt and gives 0, which ValidateOK refuses as a
    // month.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) {
        ++end;
    }
    while (end < t.size() && t[end].isDigit()) {
        ++end;
    }
    bool ok = false;
    const int value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

double AmountOf(const QString& text)
{
    return text.isEmpty() ? 0.0 : TextToDouble(text);
}

} // namespace

LedgerSearchDialog::LedgerSearchDialog(CLxDoc* doc, bool accounts, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_doc(doc)
    , m_accounts(accounts)
    , m_db(db)
{
    m_chartAccess = chartAccess;
    setWindowTitle(QStringLiteral("模糊账页条件"));
    // The texts are taken by position, so their order must agree with the document's. Without a
    // document the list is empty, and value() then gives an empty string for each position instead
    // of failing.
    const QStringList texts = doc ? doc->QueryTexts() : QStringList();
    m_summary = texts.value(0);
    m_account = texts.value(1);
    m_firstAmount = texts.value(2);
    m_secondAmount = texts.value(3);
    m_year = texts.value(4);
    m_startMonth = texts.value(5);
    m_endMonth = texts.value(6);
    // Only an explicit "0" selects the order by date; a missing text means by account. In the same
    // way, a side other than "1" or "2" means either side.
    m_byAccount = texts.value(7) != u"0";
    const QString side = texts.value(8);
    m_side = side == u"1" ? kDebitSide : (side == u"2" ? kCreditSide : kAnySide);

    m_summaryEdit = new CFilterEdit(this);
    fw::SetControlId(m_summaryEdit, IDC_SUMMARY);
    m_summaryEdit->SetFilter(QStringLiteral("STRING NOT |[]'\" "), kSummaryBytes);
    m_accountEdit = new CFilterEdit(this);
    fw::SetControlId(m_accountEdit, IDC_ACCOUNT);
    m_accountEdit->SetFilter(QStringLiteral("CLASSNOSTRING"), kAccountBytes);
    m_firstEdit = new CFilterEdit(this);
    fw::SetControlId(m_firstEdit, IDC_AMOUNT_FROM);
    m_firstEdit->SetFilter(QStringLiteral("STRING 0123456789.-"));
    m_secondEdit = new CFilterEdit(this);
    fw::SetControlId(m_secondEdit, IDC_AMOUNT_TO);
    m_secondEdit->SetFilter(QStringLiteral("STRING 0123456789.-"));
    m_startEdit = new QLineEdit(this);
    fw::SetControlId(m_startEdit, IDC_START_MONTH);
    m_endEdit = new QLineEdit(this);
    fw::SetControlId(m_endEdit, IDC_END_MONTH);
    m_yearLabel = new QLabel(this);
    fw::SetControlId(m_yearLabel, IDC_YEAR);
    m_debitButton = new QRadioButton(QStringLiteral("借方"), this);
    fw::SetControlId(m_debitButton, IDC_DEBIT);
    m_creditButton = new QRadioButton(QStringLiteral("贷方"), this);
    fw::SetControlId(m_creditButton, IDC_CREDIT);
    m_anyButton = new QRadioButton(QStringLiteral("自动"), this);
    fw::SetControlId(m_anyButton, IDC_ANY_SIDE);
    m_byDateButton = new QRadioButton(QStringLiteral("按日期"), this);
    fw::SetControlId(m_byDateButton, IDC_BY_DATE);
    m_byAccountButton = new QRadioButton(QStringLiteral("按科目"), this);
    fw::SetControlId(m_byAccountButton, IDC_BY_ACCOUNT);
    QPushButton* browse = MakeButton(IDC_BROWSE, QStringLiteral("浏览科目..."));
    // Enter goes on past the account list's button to 打开.
    fw::PassOnEnter(*browse);
    m_open = MakeButton(IDC_OPEN, QStringLiteral("打开"));
    QPushButton* close = MakeButton(fw::IDCANCEL, QStringLiteral("关闭"));
    MapCommand(IDC_BROWSE, [this] { OnBrowse(); });
    MapCommand(IDC_OPEN, [this] { OnOK(); });
    SetDefID(IDC_OPEN);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("摘要："), this), 0, 0);
    grid->addWidget(m_summaryEdit, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("科目："), this), 1, 0);
    grid->addWidget(m_accountEdit, 1, 1, 1, 2);
    grid->addWidget(browse, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("金额在"), this), 2, 0);
    grid->addWidget(m_firstEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("与"), this), 2, 2, Qt::AlignCenter);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(m_secondEdit);
    toRow->addWidget(new QLabel(QStringLiteral("之间"), this));
    grid->addLayout(toRow, 2, 3);

    auto* period = new QGroupBox(QStringLiteral("时间范围"), this);
    auto* periodRow = new QHBoxLayout(period);
    periodRow->addWidget(m_yearLabel);
    periodRow->addWidget(m_startEdit);
    periodRow->addWidget(new QLabel(QStringLiteral("月 至"), period));
    periodRow->addWidget(m_endEdit);
    periodRow->addWidget(new QLabel(QStringLiteral("月"), period));
    periodRow->addStretch();
    // The radio buttons were created on the dialog itself, where Qt would treat all five as one
    // exclusive set. Adding them to a layout installed on a group box makes that box their parent,
    // which splits them into a set for the side and a set for the order.
    auto* sides = new QGroupBox(QStringLiteral("金额方向"), this);
    auto* sideRow = new QHBoxLayout(sides);
    for (QRadioButton* b : {m_debitButton, m_creditButton, m_anyButton}) {
        sideRow->addWidget(b);
    }
    auto* order = new QGroupBox(QStringLiteral("排序方式"), this);
    auto* orderRow = new QHBoxLayout(order);
    orderRow->addWidget(m_byDateButton);
    orderRow->addWidget(m_byAccountButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(period);
    auto* groups = new QHBoxLayout;
    groups->addWidget(sides);
    groups->addWidget(order);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // textChanged also fires when the program sets a text, so the buttons follow in that case too.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_summaryEdit), static_cast<QLineEdit*>(m_firstEdit),
                            static_cast<QLineEdit*>(m_secondEdit)}) {
        fw::ConnectControl(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    }
    // textEdited fires only for typing by the user. Loading the stored account therefore leaves
    // the stored order alone, and OnBrowse has to call OnAccountEdited itself.
    fw::ConnectControl(m_accountEdit, &QLineEdit::textEdited, this, [this] { OnAccountEdited(); });
}

LedgerSearchDialog::~LedgerSearchDialog() = default;

bool LedgerSearchDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // The year label and the radio buttons are set here because DoDataExchange does not load them;
    // it only saves the radio buttons.
    m_yearLabel->setText(m_year);
    m_debitButton->setChecked(m_side == kDebitSide);
    m_creditButton->setChecked(m_side == kCreditSide);
    m_anyButton->setChecked(m_side != kDebitSide && m_side != kCreditSide);
    m_byAccountButton->setChecked(m_byAccount);
    m_byDateButton->setChecked(!m_byAccount);
    UpdateControls();
    m_summaryEdit->setFocus();
    // False goes with having set the focus here, as in MFC, where true would let the framework
    // choose the first control.
    return false;
}

void LedgerSearchDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_SUMMARY, m_summary);
    DDX_Text(save, IDC_ACCOUNT, m_account);
    DDX_Text(save, IDC_AMOUNT_FROM, m_firstAmount);
    DDX_Text(save, IDC_AMOUNT_TO, m_secondAmount);
    DDX_Text(save, IDC_START_MONTH, m_startMonth);
    DDX_Text(save, IDC_END_MONTH, m_endMonth);
    // On loading, the radio buttons are left as they are; OnInitDialog has given them their state.
    if (save) {
        m_side = m_debitButton->isChecked() ? kDebitSide : (m_creditButton->isChecked() ? kCreditSide : kAnySide);
        m_byAccount = m_byAccountButton->isChecked();
    }
    // Needed after loading because a program-set account text raises no textEdited and so would
    // not refresh the buttons.
    UpdateControls();
}

void LedgerSearchDialog::UpdateControls()
{
    // Reads the controls and not the members, so it is right while the user is still typing. The
    // months do not count: a period alone is not enough to open a search.
    const bool anything = !m_summaryEdit->text().isEmpty() || !m_accountEdit->text().isEmpty() ||
                          !m_firstEdit->text().isEmpty() || !m_secondEdit->text().isEmpty();
    m_open->setEnabled(anything);
    // The sort order can be chosen only when an account is given. Disabling the buttons does not
    // change which of them is checked.
    const bool withAccount = !m_accountEdit->text().isEmpty();
    m_byDateButton->setEnabled(withAccount);
    m_byAccountButton->setEnabled(withAccount);
}

// Each edit sets the order afresh: by account while the field holds text, by date once it is
// empty. It replaces an order chosen before the edit.
void LedgerSearchDialog::OnAccountEdited()
{
    const bool withAccount = !m_accountEdit->text().isEmpty();
    m_byAccountButton->setChecked(withAccount);
    m_byDateButton->setChecked(!withAccount);
    UpdateControls();
}

void LedgerSearchDialog::OnBrowse()
{
    AccountListDialog dialog(m_db,
                             AccountListOptions{.kind = m_accounts ? CZwSubt::kAccounts : CZwSubt::kItemChart,
                                                .pickPolicy = kPickAnyAccount,
                                                .initialCode = m_accountEdit->text(),
                                                .ownAccount = false,
                                                .firstPageColumns = 0},
                             m_chartAccess(m_accounts ? CZwSubt::kAccounts : CZwSubt::kItemChart), this);
    if (dialog.DoModal() == fw::IDOK) {
        m_accountEdit->setText(dialog.CurrentLevel());
        OnAccountEdited();
    }
    m_accountEdit->setFocus();
}

// The control must not be null, as it is used without a test. The result is false so that a check
// can refuse in a single return statement.
bool LedgerSearchDialog::Refuse(const QString& text, QWidget* control)
{
    fw::AfxMessageBox(text, fw::MB_ICONWARNING);
    control->setFocus();
    return false;
}

// Reads the members, so the controls must have been saved before. The first failing check ends the
// validation with the focus on its field, and the search itself runs last, once its inputs have
// passed.
bool LedgerSearchDialog::ValidateOK()
{
    if (!m_account.isEmpty()) {
        if (CountChartAccounts(m_db, m_accounts ? CZwSubt::kAccounts : CZwSubt::kItemChart, m_account) <= 0) {
            return Refuse(QStringLiteral("给定的科代码不存在，请重输!"), m_accountEdit);
        }
    }
    if (!m_firstAmount.isEmpty() && !IsNumber(m_firstAmount)) {
        return Refuse(QStringLiteral("非法的金额，请重输!"), m_firstEdit);
    }
    if (!m_secondAmount.isEmpty() && !IsNumber(m_secondAmount)) {
        return Refuse(QStringLiteral("非法的金额，请重输!"), m_secondEdit);
    }
    const int start = LeadingInt(m_startMonth);
    const int end = LeadingInt(m_endMonth);
    const double first = AmountOf(m_firstAmount);
    const double second = AmountOf(m_secondAmount);
    // The order of the amounts is checked only if both differ from zero: 100 and 50 are refused,
    // while 100 with an empty or zero second amount passes. Signs count, so -50 followed by -100
    // is refused too.
    if (std::fabs(first) > kAmountTolerance && std::fabs(second) > kAmountTolerance &&
        first - second > kAmountTolerance) {
        return Refuse(QStringLiteral("后一个金额应不小于前一个金额"), m_secondEdit);
    }
    if (start < 1 || start > 12) {
        return Refuse(QStringLiteral("起始月份不合理，请重输!"), m_startEdit);
    }
    // An end before the start is refused, so a search cannot run over the turn of the year. A
    // blank month reads as 0 and fails the range test.
    if (end < 1 || end > 12 || end < start) {
        return Refuse(QStringLiteral("终止月份不合理，请重输!"), m_endEdit);
    }
    // Blanks are taken out before the query is built, and the field is updated so that it shows
    // the text really searched for.
    m_summary.remove(QLatin1Char(' '));
    m_summaryEdit->setText(m_summary);
    // The sort order is left out here, as it has no bearing on whether rows exist;
    // DescribeSearchCondition adds it after OK.
    m_query = LedgerSearchQuery{.accounts = m_accounts,
                                .startMonth = start,
                                .endMonth = end,
                                .side = m_side,
                                .summary = m_summary,
                                .account = m_account,
                                .firstAmount = m_firstAmount,
                                .secondAmount = m_secondAmount};
    if (!SearchHasRows(m_db, m_query)) {
        return Refuse(QStringLiteral("没有满足条件的记录"), m_summaryEdit);
    }
    return true;
}

QString LedgerSearchDialog::BuildCaption(const QString& account, const QString& name, const QString& year, int startMonth, int endMonth,
                                         const QString& firstText, const QString& secondText, int side,
                                         const QString& summary)
{
    // For a name 现金, year 2024 and months 3 to 3 the caption starts "账户：现金  2024 年 3 月"; with an
    // end month of 5 it names both months. Without an account the part with the name is dropped.
    QString caption = account.isEmpty() ? QString() : QStringLiteral("账户：") + name;
    if (startMonth == endMonth) {
        caption += QStringLiteral("  %1 年 %2 月").arg(year).arg(startMonth);
    } else {
        caption += QStringLiteral("  %1 年 %2 月 至 %3 月").arg(year).arg(startMonth).arg(endMonth);
    }
    // The same two texts that go into the query decide the wording. A range is tested before an
    // exact amount, and with neither the caption says nothing about amounts.
    const SearchAmountLimit limit = SearchAmountLimitOf(firstText, secondText);
    if (limit.range) {
        caption += QStringLiteral(" 金额在[%1 ～ %2]内").arg(limit.low, limit.high);
    } else if (limit.exact) {
        caption += QStringLiteral(" 限制金额 = %1").arg(limit.low);
    }
    if (side == kDebitSide) {
        caption += QStringLiteral("(借方)");
    } else if (side == kCreditSide) {
        caption += QStringLiteral("(贷方)");
    }
    if (!summary.isEmpty()) {
        caption += QStringLiteral(" 摘要包含“%1”").arg(summary);
    }
    return caption;
}

// Unless the dialog ends with OK, both outputs keep what the caller put in.
bool LedgerSearchDialog::DescribeSearchCondition(QString& caption, LedgerSearchQuery& query)
{
    if (DoModal() != fw::IDOK) {
        return false;
    }
    QString name;
    if (!m_account.isEmpty()) {
        CZwSubt record(m_accounts ? CZwSubt::kAccounts : CZwSubt::kItemChart);
        record.Code() = m_account;
        const int found = record.SelectFirst(m_db, CLxData::kSelf, false);
        ShowUserMessage(record.Message());
        // If no record is found the name stays empty, and the caption then shows the account label
        // without a name.
        if (found > 0) {
            name = record.Name();
        }
    }
    caption = BuildCaption(m_account, name, m_year, LeadingInt(m_startMonth), LeadingInt(m_endMonth), m_firstAmount,
                           m_secondAmount, m_side, m_summary);
    query = m_query;
    query.byAccount = m_byAccount;
    return true;
}
