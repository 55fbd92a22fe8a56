/*
 * Edits one account and stores it on OK. It adds its own fields to those of the base class, then
 * loads the account or prepares a new one under the next code. Kind, method and unit are held
 * apart from the record while the dialog is open: OnInitDialog splits them off as two indexes and
 * a code without its group digit, and ValidateOK puts them back. The record is inserted or updated
 * only after every check has passed, and a refusal leaves the dialog open with the focus on the
 * field concerned.
 */
#include "treasury/BankAccountEditDialog.h"

#include "core/DateText.h"
#include "core/NumberFormat.h"
#include "ledger/AccountListDialog.h"
#include "fiscal/TreasuryTables.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "treasury/BankAccountCombos.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"
#include "ui/WordComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPickSubject = 3;
} // namespace

BankAccountEditDialog::BankAccountEditDialog(const ItemLedger& itemLedger, bool isNew, const QString& code,
                                             int year, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : BankAccountDialogBase(IDD, itemLedger, db, parent)
    , m_isNew(isNew)
    , m_oldCode(code)
    , m_year(year)
{
    m_chartAccess = chartAccess;
    m_code = new CFilterEdit(this);
    fw::SetControlId(m_code, IDC_CODE);
    m_number = new CFilterEdit(this);
    fw::SetControlId(m_number, IDC_NUMBER);
    m_number->SetFilter(QStringLiteral("MDBSTRING"));
    m_holder = new CFilterEdit(this);
    fw::SetControlId(m_holder, IDC_HOLDER);
    m_holder->SetFilter(QStringLiteral("MDBSTRING"));
    m_address = new WordComboBox(this);
    fw::SetControlId(m_address, IDC_ADDRESS);
    m_subject = new CFilterEdit(this);
    fw::SetControlId(m_subject, IDC_SUBJECT);
    m_subject->SetFilter(QStringLiteral("CLASSNOSTRING"));
    m_subjectPick = MakeButton(IDC_SUBJECT_PICK, QStringLiteral("…"));
    m_subjectNameEdit = new QLineEdit(this);
    fw::SetControlId(m_subjectNameEdit, IDC_SUBJECT_NAME);
    m_subjectNameEdit->setReadOnly(true);
    MapCommand(IDC_SUBJECT_PICK, [this] { OnPickSubject(); });
    fw::ConnectControl(m_subject, &QLineEdit::textEdited, this, [this] { RefreshSubjectName(); });

    // Goes above the rows the base class has already laid out. OrderFocusByLayout later makes this
    // order the Tab order, so the position of a row matters beyond its looks.
    Form()->insertRow(0, QStringLiteral("代    码："), m_code);
    Form()->addRow(QStringLiteral("账    号："), m_number);
    Form()->addRow(QStringLiteral("户    名："), m_holder);
    Form()->addRow(QStringLiteral("行    址："), m_address);
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(m_subject);
    subjectRow->addWidget(m_subjectPick);
    subjectRow->addWidget(m_subjectNameEdit, 1);
    Form()->addRow(QStringLiteral("对应科目："), subjectRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    // The cast relies on the base class constructor having installed a QVBoxLayout as the dialog's
    // layout.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
}

BankAccountEditDialog::~BankAccountEditDialog() = default;

// Call this before the dialog opens. It counts for a new account only: when modifying,
// OnInitDialog loads the stored account over it. The code of the given account is not kept either,
// since a new account gets the next one.
void BankAccountEditDialog::StartFrom(const BankAccountRow& account)
{
    m_account = account;
    m_startGiven = true;
}

bool BankAccountEditDialog::OnInitDialog()
{
    if (m_isNew) {
        setWindowTitle(QStringLiteral("新增资金账户"));
        if (!m_startGiven) {
            m_account.Clear();
            // No kind is chosen at first, and ValidateOK refuses until the user picks one.
            m_account.jb = -1;
        }
        UserMessage why;
        m_account.KNO = NextBankAccountCode(m_db, &why);
        ShowUserMessage(why);
    } else {
        setWindowTitle(QStringLiteral("修改资金账户"));
        LoadBankAccount(m_oldCode, m_account, m_db);
    }
    m_address->Init(1, 9283, m_db, m_account.BkAdr);
    m_methodIndex = m_account.Fs;
    // A stored 9001 is shown as 001. An account without a unit has an empty text here and stays
    // empty.
    m_unitCode = m_account.DNO.mid(1);
    // Without a blank entry the index in the box equals the kind, which is why m_kindOffset keeps
    // its 0 and jb can serve as the index directly. The box must be filled before the base class
    // sets the index.
    FillBankAccountKindCombo(m_kind, false);
    m_kindIndex = m_account.jb;
    BankAccountDialogBase::OnInitDialog();
    // Tab and Enter go down the fields as they stand, 代码 first.
    fw::OrderFocusByLayout(*this);
    for (QWidget* shown : std::initializer_list<QWidget*>{m_subjectPick, m_subjectNameEdit}) {
        fw::PassOnEnter(*shown);
    }
    // The texts are kept in YsBank's columns and the codes as typed: a text
    // its column cannot hold, or a code that is no number of the length it
    // takes, is refused at OK with the limit, never cut or dropped unseen.
    const TableDeclaration& table = BankAccountTable();
    // Turns a row's label into a field name for the refusal messages by removing the colon and the
    // padding spaces, so "账    号：" becomes "账号". A field without a label gives an empty name.
    const auto caption = [this](QWidget* field) {
        auto* label = qobject_cast<QLabel*>(Form()->labelForField(field));
        return label ? label->text().remove(QStringLiteral("：")).remove(QLatin1Char(' ')) : QString();
    };
    const std::pair<QWidget*, const char*> columns[] = {{m_number, "BkNo"}, {m_holder, "BkHa"}, {m_address, "BkAdr"},
                                                        {m_nature, "Na"},   {m_bank, "BkNa"}};
    for (const auto& [field, column] : columns) {
        fw::LimitToColumn(*field, table.ColumnWidth(QLatin1String(column)), caption(field));
    }
    fw::LimitToDigits(*m_code, table.ColumnWidth(QStringLiteral("KNO")), caption(m_code));
    // The unit's code without its group digit.
    m_unit->SetFilter(QString());
    // The column also has to hold the leading 9 that ValidateOK adds, so one digit less may be
    // typed: a width of 16 would leave 15.
    fw::LimitToDigits(*m_unit, table.ColumnWidth(QStringLiteral("DNO")) - 1, QStringLiteral("单位代码"));
    ApplyKindRules();
    ApplySubjectRule();
    RefreshSubjectName();
    RefreshUnitName();
    // Connected after the base class's own handler for this signal, and Qt calls handlers in the
    // order of connection. ApplyKindRules has therefore already read the new index when
    // ApplySubjectRule uses it without an exchange of its own.
    fw::ConnectControl(m_kind, qOverload<int>(&QComboBox::activated), this, [this] { ApplySubjectRule(); });
    m_code->setFocus();
    return false;
}

void BankAccountEditDialog::DoDataExchange(bool save)
{
    BankAccountDialogBase::DoDataExchange(save);
    DDX_Text(save, IDC_CODE, m_account.KNO);
    DDX_Text(save, IDC_NUMBER, m_account.BkNo);
    DDX_Text(save, IDC_HOLDER, m_account.BkHa);
    DDX_Text(save, IDC_SUBJECT, m_account.KKO);
    DDX_Text(save, IDC_SUBJECT_NAME, m_subjectName);
    // The address is a word box like nature and bank, so its text is taken by hand.
    if (save) {
        m_account.BkAdr = m_address->currentText();
    } else {
        m_address->setEditText(m_account.BkAdr);
    }
}

void BankAccountEditDialog::ApplySubjectRule()
{
    // The subject and its picker belong to fiscal accounts alone; a picker
    // left enabled takes the Enter that moves from field to field.
    const bool fiscal = ChosenKind() == 2;
    m_subject->setEnabled(fiscal);
    m_subjectPick->setEnabled(fiscal);
}

// Runs on each edit of the subject code as well as after the picker. The name is cleared first, so
// an empty code, or one for which no name is found, does not keep the name of the previous
// subject.
void BankAccountEditDialog::RefreshSubjectName()
{
    UpdateData(true);
    m_subjectName.clear();
    if (!m_account.KKO.isEmpty()) {
        CZwSubt subject(CZwSubt::kAccounts);
        subject.Code() = m_account.KKO;
        QStringList codes, names;
        subject.LoadFullName(m_db, m_subjectName, codes, names);
        ShowUserMessage(subject.Message());
    }
    UpdateData(false);
}

void BankAccountEditDialog::OnPickSubject()
{
    UpdateData(true);
    AccountListDialog dialog(m_db,
                             AccountListOptions{.kind = CZwSubt::kAccounts,
                                                .pickPolicy = kPickSubject,
                                                .initialCode = m_account.KKO,
                                                .ownAccount = false,
                                                .firstPageColumns = 0},
                             m_chartAccess(CZwSubt::kAccounts), this);
    if (dialog.DoModal() == fw::IDOK) {
        m_account.KKO = dialog.CurrentLevel();
        // Shown before RefreshSubjectName, which reads the fields again and would replace the
        // picked subject with the old text.
        UpdateData(false);
    }
    RefreshSubjectName();
    m_subject->setFocus();
}

void BankAccountEditDialog::Refuse(const QString& text, QWidget* focus)
{
    fw::AfxMessageBox(text, fw::MB_ICONSTOP);
    focus->setFocus();
}

// Checks the members, not the controls, so the fields must have been exchanged before it runs. The
// first failing check ends it. The record's kind, method and unit are filled in only after the
// texts and dates have passed.
bool BankAccountEditDialog::ValidateOK()
{
    BankAccountRow& a = m_account;
    if (a.KNO.isEmpty()) {
        Refuse(QStringLiteral("代码不能为空！"), m_code);
        return false;
    }
    // Changes the record alone; the field shows the padded code after the last UpdateData, once
    // the account is stored.
    ZeroPadText(a.KNO, 4, true);
    if (a.NA.isEmpty()) {
        Refuse(QStringLiteral("资金不能为空！"), m_nature);
        return false;
    }
    // A date is refused with the form it wants after the refusal itself.
    const QString dateForm = m_year > 0 ? QStringLiteral("应是年月日8位数字，如") + QString::number(m_year) + QStringLiteral("0101。")
                                        : QStringLiteral("应是年月日8位数字。");
    // The check gets a copy, so the record keeps the date as typed. Unlike the closing date, the
    // opening date may not be empty.
    QString opened = a.T0;
    if (opened.isEmpty() || CheckDateText(opened) < 0) {
        Refuse(QStringLiteral("开户时间不正确！") + dateForm, m_opened);
        return false;
    }
    QString closed = a.T1;
    if (!closed.isEmpty() && CheckDateText(closed) < 0) {
        Refuse(QStringLiteral("销户时间不正确！") + dateForm, m_closed);
        return false;
    }
    // Eight digits with the year first sort as text in the order of time: 20240105 comes before
    // 20240210. Closing on the opening day is allowed.
    if (!closed.isEmpty() && a.T1 < a.T0) {
        Refuse(QStringLiteral("销户时间不正确！不能早于开户时间%1。").arg(a.T0), m_closed);
        return false;
    }
    // With year 2024 an opening on 20241231 passes and one on 20250101 is refused. A year of 0 or
    // less switches this check off.
    if (m_year > 0 && a.T0.left(4).toInt() > m_year) {
        Refuse(QStringLiteral("开户时间不正确！不能晚于%1年。").arg(m_year), m_opened);
        return false;
    }
    const int kind = ChosenKind();
    if (kind < 0) {
        Refuse(QStringLiteral("应选择账户类别！"), m_kind);
        return false;
    }
    a.jb = kind;
    a.Fs = m_methodIndex;
    // Kinds 0 and 1 store the unit with its group digit, so 001 becomes 9001. The other kinds
    // store no unit.
    a.DNO = kind >= 2 ? QString() : QStringLiteral("9") + m_unitCode;
    // A fiscal account keeps its subject and gets method 0, whatever index the disabled box still
    // holds. The other kinds drop the subject, because text typed while kind 2 was chosen stays in
    // the disabled field.
    if (kind == 2) {
        a.Fs = 0;
    } else {
        a.KKO.clear();
        if (a.Fs < 0) {
            Refuse(QStringLiteral("未选择受款方式！"), m_method);
            return false;
        }
    }
    UserMessage why;
    // The update is given the code the account was opened with, since KNO may hold a newly typed
    // one. If storing fails, the reason is shown and the dialog stays open.
    if (m_isNew ? !a.Insert(m_db, &why) : !a.Update(m_oldCode, m_db, &why)) {
        ShowUserMessage(why);
        m_code->setFocus();
        return false;
    }
    // From here on the account is known by its new code, so a later update would look for the
    // right record.
    m_oldCode = a.KNO;
    UpdateData(false);
    return true;
}
