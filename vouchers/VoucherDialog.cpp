/*
 * Turns accounting lines made by a subclass into one stored voucher, after the user has settled
 * its date, number and attachment count. OnInitDialog fills the fields and proposes a number,
 * which later date edits replace for as long as the field still shows the proposed one. On OK,
 * ValidateOK fixes the date and period in m_header, then runs MakeLines, CheckLines and
 * StoreVoucher in that order, and a failure in one stops the rest. These steps hand the lines on
 * through m_lines.
 */
#include "vouchers/VoucherDialog.h"

#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/NumberFormat.h"
#include "ledger/CZwSubt.h"
#include "ledger/VoucherCategory.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/BusinessPeriods.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/VoucherStore.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

VoucherDialog::VoucherDialog(CDaoDatabase* db, const QString& month, const QString& caption, const VoucherMaker& maker,
                             QWidget* parent)
    : PlacementDialog(IDD, parent)
    , m_month(month)
    , m_startMonth(month)
    , m_caption(caption)
    , m_maker(maker)
    , m_db(db)
{
    // The starting month doubles as the period OnInitDialog proposes the first number for.
    m_header.TT = month;
    setWindowTitle(QStringLiteral("生成会计记账凭证"));
    setFont(QFont(QStringLiteral("宋体"), 11));
    // The control ids run on from IDC_YEAR in field order, so a field is found as m_edits[id -
    // IDC_YEAR]: IDC_NUMBER, 1004, is index 3. Reordering the ids would mix up the fields.
    for (int i = 0; i < 5; ++i) {
        m_edits[i] = new CFilterEdit(this);
        fw::SetControlId(m_edits[i], IDC_YEAR + i);
    }
    m_explanationEdit = new QTextEdit(this);
    m_explanationEdit->setReadOnly(true);
    m_explanationEdit->setAcceptRichText(false);
    m_explanationEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fw::SetControlId(m_explanationEdit, IDC_EXPLANATION);
    // Enter goes from field to field past the explanation, which only
    // shows, and past 最大号, on to 确认: else it went round the fields for
    // ever and the date was never checked.
    fw::PassOnEnter(*m_explanationEdit);

    // Short fields keep to the width of their digits.
    for (int i : {0, 1, 2, 4}) {
        m_edits[i]->setFixedWidth(m_edits[i]->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    }
    // The buddy makes the label's mnemonic work: Alt+1 goes to the year, Alt+2 to the number,
    // Alt+3 to the attachments.
    auto labelFor = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(labelFor(QStringLiteral("&1.制作时间："), m_edits[0]), 0, 0);
    auto* date = new QHBoxLayout;
    date->addWidget(m_edits[0]);
    date->addWidget(new QLabel(QStringLiteral("年"), this));
    date->addWidget(m_edits[1]);
    date->addWidget(new QLabel(QStringLiteral("月"), this));
    date->addWidget(m_edits[2]);
    date->addWidget(new QLabel(QStringLiteral("日"), this));
    date->addStretch();
    grid->addLayout(date, 0, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("&2.凭 证 号："), m_edits[3]), 1, 0);
    grid->addWidget(m_edits[3], 1, 1);
    for (int i : {0, 1, 2}) {
        // textEdited reports typing only, not setText, so filling the fields from the code does
        // not set off a new proposal.
        fw::ConnectControl(m_edits[i], &QLineEdit::textEdited, this, [this] { OnDateEdited(); });
    }
    QPushButton* maxNumber = MakeButton(IDC_MAX_NUMBER, QStringLiteral("&B.最大号"));
    fw::ConnectControl(maxNumber, &QPushButton::clicked, this, &VoucherDialog::OnMaxNumber);
    fw::PassOnEnter(*maxNumber);
    grid->addWidget(maxNumber, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("&3.附 件 数："), m_edits[4]), 2, 0);
    grid->addWidget(m_edits[4], 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确认(&S)"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消(&X)")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_explanationEdit);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

VoucherDialog::~VoucherDialog() = default;

void VoucherDialog::PrepareFields() {}

// The zero makes ValidateOK stop without a message, so a subclass has to override this to get a
// voucher.
int VoucherDialog::MakeLines()
{
    return 0;
}

void VoucherDialog::OnVoucherSaved() {}

bool VoucherDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    // Has to come before the number is proposed and the fields are filled, so that a date, period
    // or explanation set by the subclass is still picked up below.
    PrepareFields();
    if (!m_caption.isEmpty()) {
        setWindowTitle(m_caption);
    }
    // The date's parts are named as the date checks name them.
    m_edits[IDC_YEAR - IDC_YEAR]->SetDateField(QStringLiteral("年份"), fw::DateLayout::Year);
    m_edits[IDC_MONTH - IDC_YEAR]->SetDateField(QStringLiteral("月份"), fw::DateLayout::Month);
    m_edits[IDC_DAY - IDC_YEAR]->SetDateField(QStringLiteral("日期"), fw::DateLayout::Day);
    // The number and the attachments are taken as typed; more than they
    // take is refused at 确认 with the limit.
    m_edits[IDC_ATTACHMENTS - IDC_YEAR]->SetFilter(QStringLiteral("STRING DIGIT"));
    fw::LimitToDigits(*m_edits[IDC_ATTACHMENTS - IDC_YEAR], 4, QStringLiteral("附件数"));
    m_edits[IDC_NUMBER - IDC_YEAR]->SetFilter(QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    fw::LimitToCharacters(*m_edits[IDC_NUMBER - IDC_YEAR], 4, QStringLiteral("凭证号"));
    m_header.CER = NextVoucherNumber(QString(), m_header.TT, m_db);
    // Kept to tell later whether the user has changed the number: text equal to m_proposed counts
    // as untouched.
    m_proposed = m_header.CER;
    m_proposedPeriod = m_header.TT;
    m_year = QString::number(m_maker.year);
    m_month = m_header.TT;
    // A date of 20240315 gives the year 2024 and the day 15, while the month shown comes from TT.
    // Without an eight-character date the year is the maker's and the day starts empty.
    if (m_header.T.size() == 8) {
        m_year = m_header.T.left(4);
        m_day = m_header.T.mid(6, 2);
    }
    UpdateData(false);
    return true;
}

// The number goes straight into m_header.CER, while the date parts and attachments stay text until
// ValidateOK has checked them.
void VoucherDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_YEAR, m_year);
    DDX_Text(save, IDC_MONTH, m_month);
    DDX_Text(save, IDC_DAY, m_day);
    DDX_Text(save, IDC_NUMBER, m_header.CER);
    DDX_Text(save, IDC_ATTACHMENTS, m_attachments);
    if (!save) {
        ShowExplanation();
    }
}

void VoucherDialog::ShowExplanation()
{
    m_explanationEdit->setPlainText(m_explanation);
    // Every line as high as the characters drawn in it: the stand-in of
    // 宋体 reaches below the line height it gives, and its lines would cut
    // the lower part of the line above.
    const QFontMetrics metrics(m_explanationEdit->font());
    // boundingRect takes line breaks as ordinary characters, so this is the height of one line and
    // not of the whole text. With a spacing of 15 and a drawn height of 18, a line becomes 19
    // pixels.
    const int line = std::max(metrics.lineSpacing(), metrics.boundingRect(m_explanation).height()) + 1;
    QTextCursor all(m_explanationEdit->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    // The format belongs to the text blocks, which setPlainText replaces, so it has to be set
    // again after each change of the text.
    format.setLineHeight(line, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(format);
    // Five whole lines show below the document's top margin, and nothing of
    // the sixth.
    const int margin = int(std::ceil(m_explanationEdit->document()->documentMargin()));
    // With lines of 19, a margin of 4 and a frame of 1 the box is 5 * 19 + 4 + 2 = 101 pixels
    // high.
    m_explanationEdit->setFixedHeight(5 * line + margin + 2 * m_explanationEdit->frameWidth());
}

// Replaces the number even when the user typed it, keeping only its category. The result counts as
// proposed, so later date edits move it again.
void VoucherDialog::OnMaxNumber()
{
    UpdateData(true);
    const QString category = CategoryOfVoucherNumber(m_header.CER, m_db);
    ZeroPadText(m_month, 2, false);
    m_header.CER = NextVoucherNumber(category, m_month, m_db);
    m_proposed = m_header.CER;
    m_proposedPeriod = m_month;
    UpdateData(false);
    m_edits[IDC_NUMBER - IDC_YEAR]->setFocus();
}

// Reads the controls, because the members hold the typed text only after UpdateData(true).
QString VoucherDialog::PeriodOfFields() const
{
    return PeriodOfTypedDate(m_edits[IDC_YEAR - IDC_YEAR]->text(), m_edits[IDC_MONTH - IDC_YEAR]->text(),
                             m_edits[IDC_DAY - IDC_YEAR]->text(), m_db);
}

// Changes the number field and m_proposed but not m_header.CER, which a caller that goes on to
// store must copy itself.
void VoucherDialog::ProposeNumber(const QString& period)
{
    QLineEdit* number = m_edits[IDC_NUMBER - IDC_YEAR];
    m_proposed = NextVoucherNumber(CategoryOfVoucherNumber(number->text(), m_db), period, m_db);
    m_proposedPeriod = period;
    number->setText(m_proposed);
}

void VoucherDialog::OnDateEdited()
{
    // A number the user typed is his to keep.
    if (m_edits[IDC_NUMBER - IDC_YEAR]->text() != m_proposed) {
        return;
    }
    const QString period = PeriodOfFields();
    // A date that gives no period yet leaves the number alone, and so does a change within the
    // same period, such as another day of the month.
    if (!period.isEmpty() && period != m_proposedPeriod) {
        ProposeNumber(period);
    }
}

void VoucherDialog::Refuse(const QString& text, int focusId)
{
    fw::AfxMessageBox(text, fw::MB_ICONERROR);
    if (focusId >= IDC_YEAR && focusId <= IDC_DAY) {
        // A refused part of the date is typed over.
        m_edits[focusId - IDC_YEAR]->ShowRefused();
    } else if (QWidget* control = GetDlgItem(focusId)) {
        control->setFocus();
    }
}

// Works on the members, so the controls must have been read into them before. Of several bad date
// parts the day is reported first, then the month, then the year.
bool VoucherDialog::ValidateOK()
{
    const bool yearOk = ZeroPadText(m_year, 4, false);
    const bool monthOk = ZeroPadText(m_month, 2, false);
    const bool dayOk = ZeroPadText(m_day, 2, false);
    // Shows the padded parts, so a month typed as 3 stands as 03 when a refusal sends the user
    // back to it.
    UpdateData(false);
    m_header.T = m_year + m_month + m_day;
    const int date = CheckDateText(m_header.T);
    if (!dayOk || date == -4) {
        Refuse(QStringLiteral("日期不合适！"), IDC_DAY);
        return false;
    }
    if (!monthOk || date == -3) {
        Refuse(QStringLiteral("月份不合适！"), IDC_MONTH);
        return false;
    }
    if (!yearOk || date == -1 || date == -2) {
        Refuse(QStringLiteral("年份不合适！"), IDC_YEAR);
        return false;
    }
    const int period = PeriodOfDate(m_header.T, m_db);
    if (period < 1 || period > 12) {
        // A year that is not the file's is the part to mend, and is named.
        const QString wanted = YearsOfFileWanted(m_year.toInt(), m_db);
        Refuse(QStringLiteral("时间不在本年度内！") + wanted, wanted.isEmpty() ? IDC_DAY : IDC_YEAR);
        return false;
    }
    // The voucher's period comes from the whole date and not from the month field; period 3 is
    // kept as 03.
    m_header.TT = ZeroString(period, 2);
    // A proposed number left as it was belongs to the period the date falls in.
    if (m_header.CER == m_proposed && m_proposedPeriod != m_header.TT) {
        // Without this and the copy after it, the voucher would carry a number worked out for
        // another period.
        ProposeNumber(m_header.TT);
        m_header.CER = m_proposed;
    }
    // Only an empty field is refused; a typed 0 is a valid count.
    if (m_attachments.isEmpty()) {
        Refuse(QStringLiteral("未录入附件数！"), IDC_ATTACHMENTS);
        return false;
    }
    m_header.PN = m_attachments.toInt();
    m_header.OPP = m_maker.operatorNo;

    WaitPopup wait;
    wait.Show();
    // After a refusal OK can be pressed again, and MakeLines must not add to the lines of the last
    // try.
    m_lines.clear();
    if (!MakeLines()) {
        return false;
    }
    if (!CheckLines()) {
        return false;
    }
    // The closed months are checked by the store, inside its transaction.
    wait.Hide();
    return StoreVoucher();
}

bool VoucherDialog::StoreVoucher()
{
    // A text left from an earlier try would make the callback below refuse this voucher too.
    m_savedRefusal.clear();
    VoucherStoreResult result = VoucherStoreResult::Stored;
    try {
        // The leading :: is needed because this method hides the function of the same name. The
        // callback judges OnVoucherSaved by m_savedRefusal alone, so a refusal with an empty text
        // counts as none.
        result = ::StoreVoucher(m_header, nullptr, m_maker.operatorNo, m_lines, {}, m_db,
                                [this](const VoucherRecord&, const VoucherEntryArray&, CDaoDatabase*) {
                                    OnVoucherSaved();
                                    return m_savedRefusal.isEmpty();
                                });
    } catch (const CDaoException& e) {
        fw::AfxMessageBox(e.GetErrorMessage(), fw::MB_ICONERROR);
        return false;
    }
    switch (result) {
    case VoucherStoreResult::NumberTaken:
        Refuse(QStringLiteral("该凭证号已存在，不能存盘！"), IDC_NUMBER);
        return false;
    case VoucherStoreResult::NoLines:
    case VoucherStoreResult::OriginalLocked:
        fw::AfxMessageBox(QStringLiteral("没有生成有效的分录行！"), fw::MB_ICONERROR);
        return false;
    case VoucherStoreResult::BadLines:
        // The result says only that the lines are bad, so the check is run again for its text.
        fw::AfxMessageBox(CheckVoucherLineValues(m_lines), fw::MB_ICONERROR);
        return false;
    case VoucherStoreResult::ExtraRowsFailed:
        fw::AfxMessageBox(m_savedRefusal, fw::MB_ICONERROR);
        return false;
    case VoucherStoreResult::DateRefused: {
        // The month was closed, or the year changed, since the dialog opened.
        VoucherRecord dated = m_header;
        // The check gets a copy, which keeps m_header as it was for the next try.
        Refuse(CheckVoucherDate(dated, m_db), IDC_DAY);
        return false;
    }
    case VoucherStoreResult::Stored:
        break;
    }
    fw::AfxMessageBox(QStringLiteral("凭证生成完毕！") + DoneNote(), fw::MB_ICONINFORMATION);
    return true;
}

QString VoucherDialog::NoLinesReason() const
{
    return QString();
}

QString VoucherDialog::DoneNote() const
{
    return QString();
}

// Works on a separate array and replaces m_lines only when every account has passed, so a refused
// account leaves the lines as MakeLines made them.
int VoucherDialog::CheckLines()
{
    VoucherEntryArray merged;
    for (const VoucherEntry& line : m_lines) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const VoucherEntry& m) {
            return m.account == line.account && m.direction == line.direction;
        });
        if (same != merged.end()) {
            // Two lines of 100 and 50 on the same account and direction become one of 150. Only
            // the amount is added up; the other values stay those of the first line.
            same->amount += line.amount;
        } else {
            merged.append(line);
        }
    }
    // The partition is stable, so debits keep their order among themselves, and so do the other
    // lines.
    std::stable_partition(merged.begin(), merged.end(), [](const VoucherEntry& l) { return l.direction > 0; });
    for (const VoucherEntry& line : merged) {
        CZwSubt account(CZwSubt::kAccounts);
        account.BindFields();
        account.Code() = line.account;
        // The subtree includes the account itself: one row means a leaf, none an unknown account,
        // and more an account with others below it.
        const int rows = account.SelectFirst(m_db, CZwSubt::kSubtree, false);
        ShowUserMessage(account.Message());
        if (rows != 1) {
            fw::AfxMessageBox(QStringLiteral("会计科目") +
                                  (rows == 0 ? QStringLiteral("(%1)不存在") : QStringLiteral("(%1)非最低级")).arg(line.account) +
                                  QStringLiteral("！"),
                              fw::MB_ICONERROR);
            return 0;
        }
    }
    m_lines = merged;
    // Catches a MakeLines that reported success but left no lines; the account loop above has
    // nothing to refuse then.
    if (m_lines.isEmpty()) {
        Refuse(QStringLiteral("未生成有效的会计分录行！") + NoLinesReason(), IDC_YEAR);
        return 0;
    }
    return 1;
}
