/*
 * Asks for the period, account, scope and record options of a balance table and hands them back in
 * public members. The constructor builds the controls and cuts the two dates into year, month and
 * day texts; OnInitDialog then fills the controls, or closes the dialog when the chart has no
 * accounts. DoDataExchange carries texts and check boxes both ways, while the radio buttons are
 * set and read by hand in the methods that need them. ValidateOK works on local copies of the
 * dates and stores them once its checks have passed, so a refused entry leaves the earlier dates
 * in place.
 */
#include "books/BalanceQueryDialog.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "shell/BusinessPeriods.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel* Label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// The control id ties the box to its IDC constant, through which OnBalanceKind reaches controls
// with GetDlgItem.
QCheckBox* CheckBox(int id, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    fw::SetControlId(box, id);
    return box;
}

QRadioButton* Radio(int id, const QString& text, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    fw::SetControlId(button, id);
    return button;
}

} // namespace

// The controls are created empty here and get their values in OnInitDialog. m_otherAccount starts
// from includeUnreviewed because for items that one flag carries the state of box 1057, and
// DoDataExchange copies it back the same way.
BalanceQueryDialog::BalanceQueryDialog(int accounts, CDaoDatabase* db, const QString& yearText,
                                       const QString& startDate, const QString& endDate, const QString& accountCode,
                                       const QString& scope, int includeUnreviewed, int secondState, int dropBalanced,
                                       int dropZeroMovement, int balanceOnly, const ChartAccessFor& chartAccess, int dialogId, QWidget* parent)
    : CLxDlg(dialogId, parent)
    , m_startDate(startDate)
    , m_endDate(endDate)
    , m_accountCode(accountCode)
    , m_scope(scope)
    , m_balanceOnly(balanceOnly)
    , m_includeUnreviewed(includeUnreviewed)
    , m_secondState(secondState)
    , m_otherAccount(includeUnreviewed)
    , m_dropBalanced(dropBalanced)
    , m_dropZeroMovement(dropZeroMovement)
    , m_accounts(accounts)
    , m_db(db)
    , m_yearText(yearText)
{
    m_chartAccess = chartAccess;
    setWindowTitle(dialogId == IDD ? QStringLiteral("账簿余额发生额查询") : QStringLiteral("打开余额及发生额表"));
    // Must come before the first exchange to the controls, since the six date edits are filled
    // from the pieces and not from m_startDate and m_endDate.
    SplitDates();

    m_year = Label(QString(), this);
    fw::SetControlId(m_year, IDC_YEAR);

    auto* period = new QGroupBox(QStringLiteral("时间范围"), this);
    auto* dates = new QGridLayout(period);
    dates->addWidget(Label(QStringLiteral("起始："), period), 0, 0);
    dates->addWidget(Label(QStringLiteral("终止："), period), 1, 0);
    // One row of ids per date, in the order year, month, day. Edit k goes to grid column 1 + 2k
    // and its unit label to the column after it, so the month (k = 1) takes columns 3 and 4.
    const int ids[2][3] = {{IDC_START_YEAR, IDC_START_MONTH, IDC_START_DAY}, {IDC_END_YEAR, IDC_END_MONTH, IDC_END_DAY}};
    const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 3; ++k) {
            QLineEdit* edit = AddDateEdit(ids[r][k], k == 0 ? 4 : 2);
            // AddDateEdit makes the edit a child of the dialog; it is moved into the group box
            // whose layout places it.
            edit->setParent(period);
            dates->addWidget(edit, r, 1 + 2 * k);
            dates->addWidget(Label(units[k], period), r, 2 + 2 * k);
        }
    }

    m_account = new CFilterEdit(this);
    fw::SetControlId(m_account, IDC_ACCOUNT);
    m_account->SetFilter(QStringLiteral("CLASSNOSTRING"), 25);
    QPushButton* browse = MakeButton(IDC_BROWSE, QStringLiteral("浏览..."));
    // Enter goes on from the account to the next field, past its picker.
    fw::PassOnEnter(*browse);

    // Qt makes radio buttons with the same parent exclude each other, so the scope pair and the
    // table kind pair each need a group box of their own. With one common parent, choosing a scope
    // would clear the table kind.
    auto* scopeBox = new QGroupBox(QStringLiteral("子科目"), this);
    m_nextLevel = Radio(IDC_NEXT_LEVEL, QStringLiteral("下一级"), scopeBox);
    m_allLevels = Radio(IDC_ALL_LEVELS, QStringLiteral("所有下级"), scopeBox);
    auto* scopeLayout = new QHBoxLayout(scopeBox);
    scopeLayout->addWidget(m_nextLevel);
    scopeLayout->addWidget(m_allLevels);

    auto* kindBox = new QGroupBox(QStringLiteral("表类型"), this);
    m_balanceOnlyButton = Radio(IDC_BALANCE_ONLY, QStringLiteral("余额表"), kindBox);
    m_withMovementsButton = Radio(IDC_WITH_MOVEMENTS, QStringLiteral("余额及发生额表"), kindBox);
    auto* kindLayout = new QHBoxLayout(kindBox);
    kindLayout->addWidget(m_balanceOnlyButton);
    kindLayout->addWidget(m_withMovementsButton);
    // Qt emits clicked for a user's click but not for setChecked, which is why OnInitDialog calls
    // OnBalanceKind itself after setting the buttons.
    fw::ConnectControl(m_balanceOnlyButton, &QRadioButton::clicked, this, [this] { OnBalanceKind(); });
    fw::ConnectControl(m_withMovementsButton, &QRadioButton::clicked, this, [this] { OnBalanceKind(); });

    m_unreviewedBox = CheckBox(IDC_UNREVIEWED, QStringLiteral("&P.包含未复核凭证"), this);
    m_ownAccountBox = CheckBox(IDC_OWN_ACCOUNT, QStringLiteral("本账"), this);
    m_otherAccountBox = CheckBox(IDC_OTHER_ACCOUNT, QStringLiteral("对方账户"), this);
    m_dropBalancedBox = CheckBox(IDC_DROP_BALANCED, QStringLiteral("去掉期末余额平的账户"), this);
    m_dropZeroBox = CheckBox(IDC_DROP_ZERO_MOVEMENT, QStringLiteral("去掉零发生额的账户"), this);

    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&O.打开"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭"));
    ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(Label(QStringLiteral("年度："), this));
    yearRow->addWidget(m_year);
    yearRow->addStretch();
    grid->addLayout(yearRow, 0, 0, 1, 2);
    grid->addWidget(period, 1, 0, 1, 2);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(Label(dialogId == IDD ? QStringLiteral("&K.科目代码：") : QStringLiteral("账户代码："), this));
    accountRow->addWidget(m_account, 1);
    accountRow->addWidget(browse);
    grid->addLayout(accountRow, 2, 0, 1, 2);
    grid->addWidget(scopeBox, 3, 0);
    grid->addWidget(kindBox, 3, 1);
    auto* options = new QVBoxLayout;
    // All five boxes are laid out for both kinds of ledger; those OnInitDialog hides take up no
    // room in the layout.
    for (QCheckBox* box : {m_unreviewedBox, m_ownAccountBox, m_otherAccountBox, m_dropBalancedBox, m_dropZeroBox}) {
        options->addWidget(box);
    }
    grid->addLayout(options, 4, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 1);
}

BalanceQueryDialog::~BalanceQueryDialog() = default;

// The length chooses the width: 60 pixels for a four-digit year, 36 for a month or day. What may
// be typed is judged later by CheckDate.
QLineEdit* BalanceQueryDialog::AddDateEdit(int id, int length)
{
    auto* edit = new QLineEdit(this);
    fw::SetControlId(edit, id);
    edit->setMaximumWidth(length == 4 ? 60 : 36);
    return edit;
}

// Cuts by position, so the dates must be eight digits: "20240131" gives "2024", "01" and "31".
void BalanceQueryDialog::SplitDates()
{
    m_startYear = m_startDate.left(4);
    m_startMonth = m_startDate.mid(4, 2);
    m_startDay = m_startDate.right(2);
    m_endYear = m_endDate.left(4);
    m_endMonth = m_endDate.mid(4, 2);
    m_endDay = m_endDate.right(2);
}

// With save true the controls go to the members, otherwise the members go to the controls. The
// radio buttons take no part, so a caller that needs the scope or the table kind must read the
// buttons.
void BalanceQueryDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_YEAR, m_yearText);
    DDX_Text(save, IDC_START_YEAR, m_startYear);
    DDX_Text(save, IDC_START_MONTH, m_startMonth);
    DDX_Text(save, IDC_START_DAY, m_startDay);
    DDX_Text(save, IDC_END_YEAR, m_endYear);
    DDX_Text(save, IDC_END_MONTH, m_endMonth);
    DDX_Text(save, IDC_END_DAY, m_endDay);
    DDX_Text(save, IDC_ACCOUNT, m_accountCode);
    // Pairs each box with its member, so that both directions run through the same list and an
    // option added here is both shown and read back.
    const struct {
        QCheckBox* box;
        int* value;
    } checks[] = {{m_unreviewedBox, &m_includeUnreviewed},
                  {m_ownAccountBox, &m_secondState},
                  {m_otherAccountBox, &m_otherAccount},
                  {m_dropBalancedBox, &m_dropBalanced},
                  {m_dropZeroBox, &m_dropZeroMovement}};
    for (const auto& c : checks) {
        if (save) {
            *c.value = c.box->isChecked() ? 1 : 0;
        } else {
            c.box->setChecked(*c.value != 0);
        }
    }
    // Items hide 1052: their "include" is the other account's records.
    if (save && m_accounts != 1) {
        // Has to follow the loop, which has just stored the state of the hidden box 1052 in
        // m_includeUnreviewed.
        m_includeUnreviewed = m_otherAccount;
    }
}

// Sets the controls in a fixed order: first the radio buttons, then the exchanged members, last
// the enabling that depends on both.
bool BalanceQueryDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_year->setText(m_yearText);
    // A null database counts as a year without a chart; the test on m_db comes first so that the
    // count is not run on null.
    if (!m_db || CountChartAccounts(m_db, m_accounts == 1 ? CZwSubt::kAccounts : CZwSubt::kItemChart) < 1) {
        fw::AfxMessageBox(QStringLiteral("本年度尚未建立会计科目"), fw::MB_OK | fw::MB_ICONERROR);
        // Ended once its modal loop runs; ending it while it is being shown would leave the loop waiting.
        QMetaObject::invokeMethod(this, [this] { EndDialog(fw::IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    // Accounts offer the unreviewed option, items the own and other account options. The boxes
    // that do not apply are disabled as well as hidden.
    if (m_accounts == 1) {
        for (QCheckBox* box : {m_ownAccountBox, m_otherAccountBox}) {
            box->setEnabled(false);
            box->hide();
        }
    } else {
        m_unreviewedBox->setEnabled(false);
        m_unreviewedBox->hide();
    }
    // Any scope but "0", an empty one included, selects the next level.
    m_nextLevel->setChecked(m_scope != u"0");
    m_allLevels->setChecked(m_scope == u"0");
    m_balanceOnlyButton->setChecked(m_balanceOnly != 0);
    m_withMovementsButton->setChecked(m_balanceOnly == 0);
    // The members must reach the controls before OnBalanceKind, which begins by reading the
    // controls back and would otherwise take over their unfilled state.
    UpdateData(false);
    OnBalanceKind();
    return true;
}

bool BalanceQueryDialog::OnCommand(int id)
{
    if (id == IDC_BROWSE) {
        OnBrowseAccount();
        return true;
    }
    return CLxDlg::OnCommand(id);
}

void BalanceQueryDialog::OnBalanceKind()
{
    // Saves what has been typed so far; without it the refresh at the end would put the older
    // member values back into the edits.
    UpdateData(true);
    m_balanceOnly = m_balanceOnlyButton->isChecked() ? 1 : 0;
    for (int id : {int(IDC_START_YEAR), int(IDC_START_MONTH), int(IDC_START_DAY), int(IDC_DROP_ZERO_MOVEMENT)}) {
        GetDlgItem(id)->setEnabled(m_balanceOnly == 0);
    }
    if (m_balanceOnly) {
        // The refresh below then unticks the disabled box. Going back to the table with movements
        // leaves the option off until it is ticked again.
        m_dropZeroMovement = 0;
    }
    UpdateData(false);
}

void BalanceQueryDialog::OnBrowseAccount()
{
    // Makes the code typed so far the picker's starting point, and keeps the other edits from
    // being reset by the refresh after a choice.
    UpdateData(true);
    AccountListDialog pick(
        m_db, AccountListOptions{.kind = m_accounts == 1 ? 1 : 0, .pickPolicy = 3, .initialCode = m_accountCode},
        m_chartAccess(m_accounts == 1 ? 1 : 0), this);
    if (pick.DoModal() == fw::IDOK) {
        m_accountCode = pick.CurrentLevel();
        UpdateData(false);
    }
    // The focus returns to the account field whether or not an account was picked.
    m_account->setFocus();
}

// The result is false in every case, so a check can show its message and fail in one return
// statement.
bool BalanceQueryDialog::Refuse(const QString& message, int control)
{
    fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONERROR);
    if (QWidget* w = GetDlgItem(control)) {
        w->setFocus();
    }
    return false;
}

// Works on the date pieces in the members, so these must have been read from the edits before. It
// relies on the ids of a date being consecutive: yearId + 1 is the month and yearId + 2 the day,
// as in 1075, 1076, 1077. The date argument is written only when all three parts pass.
bool BalanceQueryDialog::CheckDate(int yearId, const QString& which, QString& date)
{
    const QString texts[3] = {yearId == IDC_START_YEAR ? m_startYear : m_endYear,
                              yearId == IDC_START_YEAR ? m_startMonth : m_endMonth,
                              yearId == IDC_START_YEAR ? m_startDay : m_endDay};
    const int year = TextToInt(texts[0]);
    const int month = TextToInt(texts[1]);
    const int day = TextToInt(texts[2]);
    // The range also keeps the year at four digits, which the eight-digit result depends on.
    if (year < 1990 || year > 9999) {
        return Refuse(which + QStringLiteral("年度不合理，请重输！"), yearId);
    }
    if (month < 1 || month > 12) {
        return Refuse(which + QStringLiteral("月份不合理，请重输！"), yearId + 1);
    }
    // The month is known to be 1 to 12 by now, so DaysInMonth gets a valid month.
    if (day < 1 || day > DaysInMonth(year, month)) {
        return Refuse(which + QStringLiteral("日不合理，请重输！"), yearId + 2);
    }
    // The padding blanks become zeros: 2024, 3 and 5 format as "2024 3 5" and end as "20240305".
    date = QString::asprintf("%4d%2d%2d", year, month, day).replace(QLatin1Char(' '), QLatin1Char('0'));
    return true;
}

bool BalanceQueryDialog::ValidateOK()
{
    m_balanceOnly = m_balanceOnlyButton->isChecked() ? 1 : 0;
    QString start = m_startDate;
    QString end = m_endDate;
    // A balance-only table has its start edits disabled, so their content is not checked.
    if (!m_balanceOnly && !CheckDate(IDC_START_YEAR, QStringLiteral("起始"), start)) {
        return false;
    }
    if (!CheckDate(IDC_END_YEAR, QStringLiteral("终止"), end)) {
        return false;
    }
    if (m_balanceOnly) {
        // A balance needs just one date; the end date serves as both, and the checks below hold
        // for either kind of table.
        start = end;
    }
    const QString first = GetPeriodDateText(m_db, 1, false);
    const QString last = GetPeriodDateText(m_db, 12, true);
    // Compares the dates as text, which gives calendar order because year, month and day stand in
    // that order at fixed width.
    if (start < first || end > last || start > last || end < first) {
        return Refuse(QStringLiteral("输入时间已不在当前会计年度内，请重输！"), IDC_START_YEAR);
    }
    if (start > end) {
        return Refuse(QStringLiteral("起始时间大于终止时间，请重输！"), IDC_START_YEAR);
    }
    // An empty code is accepted and means no check against the chart. Otherwise the count for the
    // code must be at least 2; 0 or 1 is refused as an unknown account or one without
    // sub-accounts.
    if (!m_accountCode.isEmpty()) {
        const int count =
            CountChartAccounts(m_db, m_accounts == 1 ? CZwSubt::kAccounts : CZwSubt::kItemChart, m_accountCode);
        if (count <= 1) {
            return Refuse(QStringLiteral("科目“") + m_accountCode + QStringLiteral("”不存在或没有子科目，请重输！"),
                          IDC_ACCOUNT);
        }
    }
    // Reached only when no check has refused. With balance only, both members now hold the end
    // date.
    m_startDate = start;
    m_endDate = end;
    m_scope = m_nextLevel->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (m_accounts != 1) {
        m_includeUnreviewed = m_otherAccount;
    }
    return true;
}
