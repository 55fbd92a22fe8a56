/*
 * Collects the terms of an interest calculation and hands them back ready for computing: dates as
 * eight-digit text, the rate as a daily rate. The constructor splits the passed dates and converts
 * the rate to the kind shown, OnInitDialog turns the user away when there is nothing to calculate,
 * and DoDataExchange moves values between controls and members. ValidateOK judges those members,
 * and Run fills its outputs from them after an accepted dialog. The accounts flag given to the
 * constructor decides which chart, which journal and which check boxes apply.
 */
#include "books/InterestQueryDialog.h"

#include "books/LedgerQuery.h"
#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/App.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QComboBox>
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

// Smallest accepted rate, compared with the figure in the chosen kind before any conversion to
// daily. An empty field, a zero and text without a leading number fail alike, since LeadingDouble
// gives 0 for them.
constexpr double kLeastRate = 1e-6;

// The parent matters beyond ownership: Qt makes radio buttons with the same parent exclude one
// another, so each pair is built on its own group box.
QRadioButton* Radio(int id, const QString& text, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    fw::SetControlId(button, id);
    return button;
}

QCheckBox* CheckBox(int id, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    fw::SetControlId(box, id);
    return box;
}

CFilterEdit* DateEdit(int id, int length, QWidget* parent)
{
    auto* edit = new CFilterEdit(parent);
    fw::SetControlId(edit, id);
    edit->SetFilter(QStringLiteral("STRING DIGIT"), length);
    edit->setMaximumWidth(length == 4 ? 60 : 36);
    return edit;
}

// The number "%lf" reads at the start of the text; 0 when none.
QString ProductCaption()
{
    const fw::App* app = fw::App::Instance();
    return app ? app->AppName() : QString();
}

// Tries ever shorter prefixes until one parses, so the longest numeric start wins: for "1.2.3" the
// prefixes of five and four characters fail and "1.2" gives 1.2.
double LeadingDouble(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    for (qsizetype n = t.size(); n > 0; --n) {
        const double v = t.left(n).toDouble(&ok);
        if (ok) {
            return v;
        }
    }
    return 0.0;
}

} // namespace

// The steps build on each other: kinds 1 and 2 both take the factor 30, and kind 2 takes 12 on
// top, so a year counts as 360 days. A daily 0.1 becomes 3 monthly and 36 yearly.
double InterestQueryDialog::RateOfKind(double dailyRate, int kind)
{
    double rate = dailyRate;
    if (kind >= 1) {
        rate *= 30;
    }
    if (kind == 2) {
        rate *= 12;
    }
    return rate;
}

// Undoes RateOfKind with the same thresholds, so the two must change together: 36 yearly times
// 1/30 is 1.2, and times 1/12 is 0.1 daily.
double InterestQueryDialog::DailyRateOfKind(double rate, int kind)
{
    double daily = rate;
    if (kind >= 1) {
        daily *= 1.0 / 30;
    }
    if (kind == 2) {
        daily *= 1.0 / 12;
    }
    return daily;
}

// Commas must go because LeadingDouble reads this text back and would stop at one: "1,080" would
// return as 1.
QString InterestQueryDialog::RateText(double rate)
{
    return FormatNumber(rate, 0, 0, 4, true).remove(QLatin1Char(','));
}

// Both dates must be eight digits, as they are cut by position: "20240315" gives 2024, 03 and 15.
// includeFlag seeds both m_include and m_otherAccount, because the mode decides which of their two
// boxes is visible; ValidateOK brings them together again.
InterestQueryDialog::InterestQueryDialog(bool accounts, CDaoDatabase* db, const QString& accountCode,
                                         const QString& startDate, const QString& endDate, int rateKind,
                                         double dailyRate, int debitDirection, int equalMonth, int allSubLevels,
                                         int includeFlag, int ownRecords, int dropZero, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_allSubLevels(allSubLevels)
    , m_include(includeFlag)
    , m_ownRecords(ownRecords)
    , m_dropZero(dropZero)
    , m_rateKind(rateKind)
    , m_accounts(accounts)
    , m_db(db)
    , m_accountCode(accountCode)
    , m_startYear(startDate.left(4))
    , m_startMonth(startDate.mid(4, 2))
    , m_startDay(startDate.right(2))
    , m_endYear(endDate.left(4))
    , m_endMonth(endDate.mid(4, 2))
    , m_endDay(endDate.right(2))
    , m_rateText(RateText(RateOfKind(dailyRate, rateKind)))
    , m_debitDirection(debitDirection)
    , m_equalMonth(equalMonth)
    , m_otherAccount(includeFlag)
{
    m_chartAccess = chartAccess;
    setWindowTitle(ProductCaption() + QStringLiteral("(利息计算)"));

    auto* dates = new QGridLayout;
    // Rows are start and end, columns year, month and day. Part k puts its field in grid column 1
    // + 2k and its unit in 2 + 2k, so the day (k = 2) takes columns 5 and 6.
    const int ids[2][3] = {{IDC_START_YEAR, IDC_START_MONTH, IDC_START_DAY}, {IDC_END_YEAR, IDC_END_MONTH, IDC_END_DAY}};
    const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    dates->addWidget(new QLabel(QStringLiteral("起息日："), this), 0, 0);
    dates->addWidget(new QLabel(QStringLiteral("止息日："), this), 1, 0);
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 3; ++k) {
            dates->addWidget(DateEdit(ids[r][k], k == 0 ? 4 : 2, this), r, 1 + 2 * k);
            dates->addWidget(new QLabel(units[k], this), r, 2 + 2 * k);
        }
    }

    m_accountEdit = new CFilterEdit(this);
    fw::SetControlId(m_accountEdit, IDC_ACCOUNT);
    m_accountEdit->SetFilter(QStringLiteral("CLASSNOSTRING"));
    QPushButton* browse = MakeButton(IDC_BROWSE, QStringLiteral("浏览..."));
    // Enter goes on from the account to the next field, past its picker.
    fw::PassOnEnter(*browse);
    MapCommand(IDC_BROWSE, [this] { OnBrowse(); });

    m_rateEdit = new CFilterEdit(this);
    fw::SetControlId(m_rateEdit, IDC_RATE);
    m_rateEdit->SetFilter(QStringLiteral("NUMBER 0123456789."));
    m_kindBox = new QComboBox(this);
    fw::SetControlId(m_kindBox, IDC_RATE_KIND);
    // The activated signal reports only a choice by the user, so setting the index in OnInitDialog
    // does not start a conversion of the rate.
    fw::ConnectControl(m_kindBox, QOverload<int>::of(&QComboBox::activated), this, [this] { OnRateKindChanged(); });

    auto* method = new QGroupBox(QStringLiteral("计息方法"), this);
    m_equalButton = Radio(IDC_EQUAL_MONTH, QStringLiteral("等月法"), method);
    m_actualButton = Radio(IDC_ACTUAL_MONTH, QStringLiteral("实月法"), method);
    auto* direction = new QGroupBox(QStringLiteral("余额方向"), this);
    m_debitButton = Radio(IDC_DEBIT, QStringLiteral("借"), direction);
    m_creditButton = Radio(IDC_CREDIT, QStringLiteral("贷"), direction);
    auto* scope = new QGroupBox(QStringLiteral("账户"), this);
    m_nextLevelButton = Radio(IDC_NEXT_LEVEL, QStringLiteral("下一级"), scope);
    m_allLevelsButton = Radio(IDC_ALL_LEVELS, QStringLiteral("所有下级"), scope);
    auto* records = new QGroupBox(QStringLiteral("账簿记录状态"), this);
    m_ownBox = CheckBox(IDC_OWN_ACCOUNT, QStringLiteral("本账"), records);
    m_otherBox = CheckBox(IDC_OTHER_ACCOUNT, QStringLiteral("对方账户"), records);
    m_unreviewedBox = CheckBox(IDC_UNREVIEWED, QStringLiteral("&P.包含未复核凭证"), this);
    m_dropZeroBox = CheckBox(IDC_DROP_ZERO, QStringLiteral("去掉利息为零的账户"), this);
    const struct {
        QGroupBox* box;
        QWidget* first;
        QWidget* second;
    } groups[] = {{method, m_equalButton, m_actualButton},
                  {direction, m_debitButton, m_creditButton},
                  {scope, m_nextLevelButton, m_allLevelsButton},
                  {records, m_ownBox, m_otherBox}};
    for (const auto& g : groups) {
        auto* row = new QHBoxLayout(g.box);
        row->addWidget(g.first);
        row->addWidget(g.second);
    }

    QPushButton* ok = MakeButton(IDC_CONFIRM, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    MapCommand(IDC_CONFIRM, [this] { OnOK(); });
    SetDefID(IDC_CONFIRM);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(QStringLiteral("账户代码："), this));
    accountRow->addWidget(m_accountEdit, 1);
    accountRow->addWidget(browse);
    layout->addLayout(accountRow);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("利率："), this));
    rateRow->addWidget(m_rateEdit, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("‰"), this));
    rateRow->addWidget(m_kindBox);
    layout->addLayout(rateRow);
    auto* groupRow = new QGridLayout;
    groupRow->addWidget(method, 0, 0);
    groupRow->addWidget(direction, 0, 1);
    groupRow->addWidget(scope, 1, 0);
    groupRow->addWidget(records, 1, 1);
    layout->addLayout(groupRow);
    layout->addWidget(m_unreviewedBox);
    layout->addWidget(m_dropZeroBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

InterestQueryDialog::~InterestQueryDialog() = default;

bool InterestQueryDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // Hidden boxes still take part in DoDataExchange, so their members go on being loaded and
    // saved; for items, ValidateOK then replaces the flag of the hidden unreviewed box.
    if (m_accounts) {
        for (QCheckBox* box : {m_ownBox, m_otherBox}) {
            box->setEnabled(false);
            box->hide();
        }
    } else {
        m_unreviewedBox->setEnabled(false);
        m_unreviewedBox->hide();
    }
    // Shows the reason, queues a cancel and leaves OnInitDialog early. The kind list and the
    // fields are not filled on this path, and Run ends up returning false.
    const auto refuseOpening = [this](const QString& message) {
        fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONERROR);
        // Ended once its modal loop runs; ending it while it is being shown would leave the loop waiting.
        QMetaObject::invokeMethod(this, [this] { EndDialog(fw::IDCANCEL); }, Qt::QueuedConnection);
        return true;
    };
    // The short circuit refuses a null database before either count query can be made with it.
    if (!m_db || CountChartAccounts(m_db, m_accounts ? CZwSubt::kAccounts : CZwSubt::kItemChart) < 1) {
        return refuseOpening(QStringLiteral("本年度未建立账户无需计息！"));
    }
    if (!JournalHasReviewedEntries(m_db, m_accounts ? QStringLiteral("P0") : QStringLiteral("PX"))) {
        return refuseOpening(QStringLiteral("本年度无任何数据，无需计息！"));
    }
    m_kindBox->addItems({QStringLiteral("0 日利率"), QStringLiteral("1 月利率"), QStringLiteral("2 年利率")});
    m_kindBox->setCurrentIndex(m_rateKind >= 0 && m_rateKind <= 2 ? m_rateKind : 0);
    UpdateData(false);
    return true;
}

void InterestQueryDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_START_YEAR, m_startYear);
    DDX_Text(save, IDC_START_MONTH, m_startMonth);
    DDX_Text(save, IDC_START_DAY, m_startDay);
    DDX_Text(save, IDC_END_YEAR, m_endYear);
    DDX_Text(save, IDC_END_MONTH, m_endMonth);
    DDX_Text(save, IDC_END_DAY, m_endDay);
    DDX_Text(save, IDC_ACCOUNT, m_accountCode);
    DDX_Text(save, IDC_RATE, m_rateText);
    // The first button of each pair stands for 1. For the scope that is all sub-levels, although
    // the dialog lays out the next-level button first.
    const struct {
        QRadioButton* on;
        QRadioButton* off;
        int* value;
    } pairs[] = {{m_equalButton, m_actualButton, &m_equalMonth},
                 {m_debitButton, m_creditButton, &m_debitDirection},
                 {m_allLevelsButton, m_nextLevelButton, &m_allSubLevels}};
    for (const auto& p : pairs) {
        if (save) {
            *p.value = p.on->isChecked() ? 1 : 0;
        } else {
            // Both buttons are set because Qt does not let the checked button of an exclusive pair
            // be unchecked directly; checking its partner does that.
            p.on->setChecked(*p.value != 0);
            p.off->setChecked(*p.value == 0);
        }
    }
    const struct {
        QCheckBox* box;
        int* value;
    } checks[] = {{m_unreviewedBox, &m_include}, {m_ownBox, &m_ownRecords}, {m_otherBox, &m_otherAccount},
                  {m_dropZeroBox, &m_dropZero}};
    for (const auto& c : checks) {
        if (save) {
            *c.value = c.box->isChecked() ? 1 : 0;
        } else {
            c.box->setChecked(*c.value != 0);
        }
    }
}

void InterestQueryDialog::OnRateKindChanged()
{
    const QString text = m_kindBox->currentText();
    // The kind is the leading digit of the item text, so the items filled in by OnInitDialog must
    // keep it as their first character. An empty box counts as daily.
    const int kind = text.isEmpty() ? 0 : qBound(0, text.left(1).toInt(), 2);
    // m_rateKind must still hold the previous kind here, as it tells how the shown figure is to be
    // read. With 3 shown as monthly, daily is 0.1, and picking yearly then shows 36.
    const double daily = DailyRateOfKind(LeadingDouble(m_rateEdit->text()), m_rateKind);
    m_rateKind = kind;
    m_rateText = RateText(RateOfKind(daily, kind));
    m_rateEdit->setText(m_rateText);
}

void InterestQueryDialog::OnBrowse()
{
    // Saves the typed fields first: the list opens at the typed code, and the UpdateData(false)
    // after a pick rewrites the fields from the members, which would otherwise undo unsaved
    // typing.
    UpdateData(true);
    AccountListDialog pick(
        m_db, AccountListOptions{.kind = m_accounts ? 1 : 0, .pickPolicy = 3, .initialCode = m_accountCode},
        m_chartAccess(m_accounts ? 1 : 0), this);
    if (pick.DoModal() == fw::IDOK) {
        m_accountCode = pick.CurrentLevel();
        UpdateData(false);
    }
    m_accountEdit->setFocus();
}

bool InterestQueryDialog::Refuse(const QString& message, int control)
{
    fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONERROR);
    if (QWidget* w = GetDlgItem(control)) {
        w->setFocus();
    }
    return false;
}

// yearId is both the control to focus for a bad year and the sign of which date is checked, from
// which the month and day controls follow. The month is checked before the day so that DaysInMonth
// gets a month from 1 to 12.
bool InterestQueryDialog::CheckDate(int yearId, const QString& which, const QString& yearText,
                                    const QString& monthText, const QString& dayText)
{
    const int year = TextToInt(yearText);
    const int month = TextToInt(monthText);
    const int day = TextToInt(dayText);
    if (year < 1990 || year > 9999) {
        return Refuse(which + QStringLiteral("的年度不合理，请重输!"), yearId);
    }
    if (month < 1 || month > 12) {
        return Refuse(which + QStringLiteral("的月份不合理，请重输!"), yearId == IDC_START_YEAR ? IDC_START_MONTH : IDC_END_MONTH);
    }
    if (day < 1 || day > DaysInMonth(year, month)) {
        return Refuse(which + QStringLiteral("的日不合理，请重输!"), yearId == IDC_START_YEAR ? IDC_START_DAY : IDC_END_DAY);
    }
    return true;
}

// Works on the members, so DoDataExchange must have saved the controls before. The checks stop at
// the first refusal, and an empty account code passes without a lookup.
bool InterestQueryDialog::ValidateOK()
{
    if (!CheckDate(IDC_START_YEAR, QStringLiteral("起息日"), m_startYear, m_startMonth, m_startDay) ||
        !CheckDate(IDC_END_YEAR, QStringLiteral("止息日"), m_endYear, m_endMonth, m_endDay)) {
        return false;
    }
    // As yyyymmdd numbers the dates compare in calendar order: 20240131 lies below 20240201. Equal
    // dates are refused as well.
    const long start = TextToInt(m_startYear) * 10000L + TextToInt(m_startMonth) * 100L + TextToInt(m_startDay);
    const long end = TextToInt(m_endYear) * 10000L + TextToInt(m_endMonth) * 100L + TextToInt(m_endDay);
    if (start >= end) {
        return Refuse(QStringLiteral("止息日不合理，请重输!"), IDC_END_YEAR);
    }
    if (!m_accountCode.isEmpty()) {
        const int count =
            CountChartAccounts(m_db, m_accounts ? CZwSubt::kAccounts : CZwSubt::kItemChart, m_accountCode);
        if (count < 1) {
            return Refuse(QStringLiteral("指定账户不存在，请重输!"), IDC_ACCOUNT);
        }
    }
    if (LeadingDouble(m_rateText) < kLeastRate) {
        return Refuse(QStringLiteral("日利率是一个千分数，且不得小于或等“0”，请重输!"), IDC_RATE);
    }
    // For items the counter-account box carries this flag, so its value moves to the field that
    // callers read after OK.
    if (!m_accounts) {
        m_include = m_otherAccount;
    }
    return true;
}

bool InterestQueryDialog::Run(QString& accountCode, QString& startDate, QString& endDate, int& debitDirection,
                              int& equalMonth, double& dailyRate, int& rateKind)
{
    if (DoModal() != fw::IDOK) {
        return false;
    }
    accountCode = m_accountCode;
    // Rebuilding from numbers restores leading zeros: 2024, "3" and "5" give 20240305. The checked
    // year has four digits, so the text is eight long.
    startDate = QString::asprintf("%ld", TextToInt(m_startYear) * 10000L + TextToInt(m_startMonth) * 100L +
                                              TextToInt(m_startDay));
    endDate = QString::asprintf("%ld", TextToInt(m_endYear) * 10000L + TextToInt(m_endMonth) * 100L + TextToInt(m_endDay));
    debitDirection = m_debitDirection;
    equalMonth = m_equalMonth;
    rateKind = m_rateKind;
    // Taken from the rate text, so any rounding done by RateText is part of the result.
    dailyRate = DailyRateOfKind(LeadingDouble(m_rateText), m_rateKind);
    return true;
}
