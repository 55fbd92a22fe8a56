/*
 * Asks for the posting date, in three number fields, and a summary text, and turns the date into
 * one eight-digit string. The constructor builds the controls and splits the default date into
 * text members, and OnInitDialog loads these into the fields. Every edit runs UpdateConfirm, which
 * only looks for empty fields; ranges wait for ValidateOK, which sets m_postingDate once
 * everything has passed.
 */
#include "books/InterestPostDialog.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "platform/fw/App.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "shell/BusinessPeriods.h"
#include "ui/CFilterEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the column limit and the input filter of the summary, so that both stop at the same
// length.
constexpr int kSummaryLength = 40;

// A part of the date: more digits, or letters, are refused at 确认, not cut.
QLineEdit* NumberEdit(int id, int length, const QString& caption, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    fw::SetControlId(edit, id);
    fw::LimitToDigits(*edit, length, caption);
    edit->setMaximumWidth(length == 4 ? 60 : 36);
    return edit;
}

} // namespace

// The default date is cut by position as year, month and day; going through a number drops leading
// zeros, so "20240305" fills the fields with 2024, 3 and 5.
InterestPostDialog::InterestPostDialog(CDaoDatabase* db, const QString& defaultDate, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_db(db)
    , m_year(QString::number(TextToInt(defaultDate.left(4))))
    , m_month(QString::number(TextToInt(defaultDate.mid(4, 2))))
    , m_day(QString::number(TextToInt(defaultDate.mid(6, 2))))
{
    const fw::App* app = fw::App::Instance();
    setWindowTitle((app ? app->AppName() : QString()) + QStringLiteral("(利息记账)"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("记账日期:"), this), 0, 0);
    auto* dateRow = new QHBoxLayout;
    const struct {
        int id, length;
        const char* unit;
        const char* caption;
    } parts[] = {{IDC_YEAR, 4, "年", "记账日期的年度"}, {IDC_MONTH, 2, "月", "记账日期的月份"}, {IDC_DAY, 2, "日", "记账日期的日"}};
    for (const auto& p : parts) {
        QLineEdit* edit = NumberEdit(p.id, p.length, QString::fromUtf8(p.caption), this);
        fw::ConnectControl(edit, &QLineEdit::textChanged, this, [this] { UpdateConfirm(); });
        dateRow->addWidget(edit);
        dateRow->addWidget(new QLabel(QString::fromUtf8(p.unit), this));
    }
    dateRow->addStretch();
    grid->addLayout(dateRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("摘    要:"), this), 1, 0);
    auto* summary = new CFilterEdit(this);
    fw::SetControlId(summary, IDC_SUMMARY);
    // Kept in the journal's summary column: a longer one is refused at 确认.
    fw::LimitToColumn(*summary, kSummaryLength, QStringLiteral("摘要"));
    fw::ConnectControl(summary, &QLineEdit::textChanged, this, [this] { UpdateConfirm(); });
    grid->addWidget(summary, 1, 1);

    QPushButton* ok = MakeButton(IDC_CONFIRM, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    MapCommand(IDC_CONFIRM, [this] { OnOK(); });
    SetDefID(IDC_CONFIRM);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

InterestPostDialog::~InterestPostDialog() = default;

bool InterestPostDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    if (auto* summary = qobject_cast<CFilterEdit*>(GetDlgItem(IDC_SUMMARY))) {
        summary->SetFilter(QStringLiteral("STRING NOT |[]'\""), kSummaryLength);
    }
    UpdateData(false);
    return true;
}

void InterestPostDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_YEAR, m_year);
    DDX_Text(save, IDC_MONTH, m_month);
    DDX_Text(save, IDC_DAY, m_day);
    DDX_Text(save, IDC_SUMMARY, m_summary);
    // Needed after loading too: setting a field to the text it already holds emits no textChanged,
    // so the button's state would not be refreshed.
    UpdateConfirm();
}

void InterestPostDialog::UpdateConfirm()
{
    QWidget* confirm = GetDlgItem(IDC_CONFIRM);
    if (!confirm) {
        return;
    }
    // A field that cannot be found counts as empty and keeps the button disabled.
    bool filled = true;
    for (int id : {int(IDC_YEAR), int(IDC_MONTH), int(IDC_DAY), int(IDC_SUMMARY)}) {
        const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
        filled = filled && edit && !edit->text().isEmpty();
    }
    confirm->setEnabled(filled);
}

// Always returns false, so that a check in ValidateOK can report, move the focus to the field at
// fault and fail in one statement.
bool InterestPostDialog::Refuse(const QString& message, int control)
{
    fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONERROR);
    if (QWidget* w = GetDlgItem(control)) {
        w->setFocus();
    }
    return false;
}

// Works on the members, not the controls, so the fields must have been saved into them first.
bool InterestPostDialog::ValidateOK()
{
    const int year = TextToInt(m_year);
    const int month = TextToInt(m_month);
    const int day = TextToInt(m_day);
    if (year < 1990 || year > 9999) {
        return Refuse(QStringLiteral("记账日期的年度不合理，请重输!"), IDC_YEAR);
    }
    if (month < 1 || month > 12) {
        return Refuse(QStringLiteral("记账日期的月份不合理，请重输!"), IDC_MONTH);
    }
    // Year and month are checked before this, so DaysInMonth gets a real month; 30 February is
    // refused here.
    if (day < 1 || day > DaysInMonth(year, month)) {
        return Refuse(QStringLiteral("记账日期的日不合理，请重输!"), IDC_DAY);
    }
    // Padding with blanks and then zeros gives 2024, 3, 5 as "20240305"; at this fixed width,
    // comparing the texts below compares the dates.
    const QString date = QString::asprintf("%4d%2d%2d", year, month, day).replace(QLatin1Char(' '), QLatin1Char('0'));
    if (date < GetPeriodDateText(m_db, 1, false) || date > GetPeriodDateText(m_db, 12, true)) {
        return Refuse(QStringLiteral("记账日期已不在当前注册年度内，请重输!"), IDC_YEAR);
    }
    if (m_summary.isEmpty()) {
        return Refuse(QStringLiteral("摘要不能为空，请重输!"), IDC_SUMMARY);
    }
    // Reached only when every check has passed; a refusal leaves the earlier value in place.
    m_postingDate = date;
    return true;
}
