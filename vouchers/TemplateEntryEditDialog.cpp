/*
 * Edits one line of an entry template in a modal dialog and writes it to the database itself when
 * the user confirms. The constructor builds the controls and their limits, OnInitDialog fills them
 * from the record passed in, and ValidateOK checks the input, writes the line with a log entry and
 * only then replaces the held record. Number, summary and account travel through DoDataExchange;
 * the formulas, direction and flags are read from and set on their controls directly. A refused
 * input leaves the dialog open with the focus on the control to correct.
 */
#include "vouchers/TemplateEntryEditDialog.h"

#include "core/DbTransaction.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "shell/CLxLog.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLedgerModule = 1;
// Combined with the module as module * 100 + code, which gives 103 for a line added or changed
// here.
constexpr int kLineLogCode = 3;
constexpr int kSummaryBytes = 40;
constexpr int kAccountBytes = 200;
constexpr int kPickAnyAccount = 3;
// One caption for each flag, in flag order; the constructor reads kFlagCount of them, so a new
// flag needs a caption here as well.
const char* const kFlagCaptions[] = {"子目1", "子目2", "子目3", "子目4", "单位"};

} // namespace

TemplateEntryEditDialog::TemplateEntryEditDialog(CDaoDatabase* db, const QString& templateNumber,
                                                 const TemplateEntryRecord& record, bool isNew, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_db(db)
    , m_templateNumber(templateNumber)
    , m_record(record)
    , m_isNew(isNew)
    , m_former(record.RN)
{
    m_chartAccess = chartAccess;
    m_numberEdit = new CFilterEdit(this);
    fw::SetControlId(m_numberEdit, IDC_ENTRY_NUMBER);
    // Each text is taken as typed; what its column cannot hold is refused
    // at 确认 with the limit.
    m_numberEdit->SetFilter(QStringLiteral("STRING 0123456789"));
    // Three digits match kMostNumber, 999.
    fw::LimitToDigits(*m_numberEdit, 3, QStringLiteral("分录序号"));
    m_summaryEdit = new CFilterEdit(this);
    fw::SetControlId(m_summaryEdit, IDC_ENTRY_SUMMARY);
    m_summaryEdit->SetFilter(QStringLiteral("STRING NOT |[]'"));
    fw::LimitToColumn(*m_summaryEdit, kSummaryBytes, QStringLiteral("摘要"));
    m_accountEdit = new CFilterEdit(this);
    fw::SetControlId(m_accountEdit, IDC_ENTRY_ACCOUNT);
    // Besides digits and the hyphen, the filter admits the wildcards * and ?, because the field
    // may hold a mask for several accounts, and the backslash and quote, which separate and
    // enclose the parts of an account path.
    m_accountEdit->SetFilter(QStringLiteral("STRING 0123456789-\\;\"*?"));
    fw::LimitToColumn(*m_accountEdit, kAccountBytes, QStringLiteral("会计科目"));
    m_amount = new QPlainTextEdit(this);
    fw::SetControlId(m_amount, IDC_ENTRY_AMOUNT);
    m_quantity = new QPlainTextEdit(this);
    fw::SetControlId(m_quantity, IDC_ENTRY_QUANTITY);
    m_debit = new QRadioButton(QStringLiteral("借方"), this);
    fw::SetControlId(m_debit, IDC_ENTRY_DEBIT);
    m_credit = new QRadioButton(QStringLiteral("贷方"), this);
    fw::SetControlId(m_credit, IDC_ENTRY_CREDIT);
    auto* flagRow = new QHBoxLayout;
    for (int i = 0; i < TemplateEntryRecord::kFlagCount; ++i) {
        m_flags[size_t(i)] = new QCheckBox(QString::fromUtf8(kFlagCaptions[i]), this);
        // The ids run on from IDC_ENTRY_FLAG1 in flag order, so that range must stay free of other
        // controls.
        fw::SetControlId(m_flags[size_t(i)], IDC_ENTRY_FLAG1 + i);
        flagRow->addWidget(m_flags[size_t(i)]);
    }
    QPushButton* pick = MakeButton(IDC_ENTRY_PICK, QStringLiteral("…"));
    MapCommand(IDC_ENTRY_PICK, [this] { OnPickAccount(); });
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确认(&O)"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消(&X)"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("分录序号："), m_numberEdit);
    form->addRow(QStringLiteral("摘要："), m_summaryEdit);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(m_accountEdit);
    accountRow->addWidget(pick);
    form->addRow(QStringLiteral("会计科目："), accountRow);
    auto* directionRow = new QHBoxLayout;
    directionRow->addWidget(m_debit);
    directionRow->addWidget(m_credit);
    directionRow->addStretch();
    form->addRow(QStringLiteral("方向："), directionRow);
    form->addRow(QStringLiteral("若此科目按多维子目核算，则仅取在使用子目吗？"), flagRow);
    form->addRow(QStringLiteral("金额取数公式："), m_amount);
    form->addRow(QStringLiteral("取数量外币数公式："), m_quantity);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    fw::LimitToColumn(*m_amount, kFormulaBytes, QStringLiteral("金额取数公式"));
    fw::LimitToColumn(*m_quantity, kFormulaBytes, QStringLiteral("取数量外币数公式"));
    m_amount->setMaximumHeight(60);
    m_quantity->setMaximumHeight(60);
    setMinimumWidth(460);
    // Formula edits take several lines: Enter stays in them.
    SetEnterMovesFocus(false);
}

TemplateEntryEditDialog::~TemplateEntryEditDialog() = default;

// Only the three one-line texts are exchanged here. A control added to the dialog needs a line
// here or its own handling in both OnInitDialog and ValidateOK.
void TemplateEntryEditDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_ENTRY_NUMBER, m_number);
    DDX_Text(save, IDC_ENTRY_SUMMARY, m_summary);
    DDX_Text(save, IDC_ENTRY_ACCOUNT, m_account);
}

bool TemplateEntryEditDialog::OnInitDialog()
{
    const QString title = m_isNew ? QStringLiteral("增加模板(") : QStringLiteral("修改模板(");
    setWindowTitle(title + m_templateNumber + QStringLiteral(")分录取数公式..."));
    m_number = m_isNew
        ? QString::number(std::min(TemplateEntryRecord::NextEntryNumber(m_templateNumber, m_db), kMostNumber))
        : m_record.RN;
    m_summary = m_record.MRY;
    m_account = m_record.KNO;
    m_amount->setPlainText(m_record.FML);
    m_quantity->setPlainText(m_record.FMLNU);
    // Only -1 counts as credit; another value shows as debit and is stored as 1 on confirming.
    m_debit->setChecked(m_record.F != -1);
    m_credit->setChecked(m_record.F == -1);
    for (int i = 0; i < TemplateEntryRecord::kFlagCount; ++i) {
        m_flags[size_t(i)]->setChecked(m_record.flags[size_t(i)] != 0);
    }
    // The exchanged members are filled before the base class initialises the dialog; values
    // assigned to them later would not reach the edits by themselves.
    CLxDlg::OnInitDialog();
    m_numberEdit->setFocus();
    // False follows the MFC convention for a dialog that has placed the focus itself.
    return false;
}

// Opens the account list at the code typed so far. A choice replaces the whole text, including a
// mask; cancelling leaves it alone. Only the edit changes, and m_account follows with the next
// exchange.
void TemplateEntryEditDialog::OnPickAccount()
{
    AccountListDialog dialog(m_db,
                             AccountListOptions{.kind = CZwSubt::kAccounts,
                                                .pickPolicy = kPickAnyAccount,
                                                .initialCode = m_accountEdit->text(),
                                                .ownAccount = false,
                                                .firstPageColumns = 0},
                             m_chartAccess(CZwSubt::kAccounts), this);
    if (dialog.DoModal() == fw::IDOK) {
        m_accountEdit->setText(dialog.CurrentLevel());
    }
}

void TemplateEntryEditDialog::Warn(const QString& text, QWidget* control)
{
    fw::MessageBox(text, QStringLiteral("Quorel软件"), fw::MB_ICONWARNING);
    // The focus moves after the message box has closed, so the cursor ends up in the field to
    // correct.
    control->setFocus();
}

// Checks run in field order and stop at the first empty one. The quantity formula is not checked
// and may stay empty. True lets the dialog close, and by then the line is in the database.
bool TemplateEntryEditDialog::ValidateOK()
{
    const QString amount = m_amount->toPlainText();
    const QString quantity = m_quantity->toPlainText();
    if (m_number.isEmpty()) {
        Warn(QStringLiteral("分录序号不能为空，请重输!"), m_numberEdit);
        return false;
    }
    if (m_summary.isEmpty()) {
        Warn(QStringLiteral("分录摘要不能为空，请重输!"), m_summaryEdit);
        return false;
    }
    if (m_account.isEmpty()) {
        Warn(QStringLiteral("会计科目不能为空，请重输!"), m_accountEdit);
        return false;
    }
    if (amount.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("分录金额取数公式不能为空，请重输!"), fw::MB_ICONWARNING);
        m_amount->setFocus();
        return false;
    }
    // The input goes into a copy, so a refused write leaves m_record, and with it Record(), as it
    // was.
    TemplateEntryRecord record = m_record;
    record.RN = m_number;
    record.MRY = m_summary;
    record.KNO = m_account;
    record.F = m_debit->isChecked() ? 1 : -1;
    record.FML = amount;
    record.FMLNU = quantity;
    for (int i = 0; i < TemplateEntryRecord::kFlagCount; ++i) {
        record.flags[size_t(i)] = m_flags[size_t(i)]->isChecked() ? 1 : 0;
    }
    // The line and its log entry, together or not at all.
    const bool written = RunInTransactionIf(m_db, [&] {
        // The record class tests whether the number is free. Its false leaves this function before
        // the log entry is written and gives up the transaction, so a refused line leaves no trace
        // in the log.
        if (!(m_isNew ? TemplateEntryRecord::InsertTemplateEntry(m_templateNumber, record, m_db)
                      : TemplateEntryRecord::UpdateTemplateEntry(m_templateNumber, m_former, record, m_db))) {
            return false;
        }
        WriteLog(kLedgerModule * 100 + kLineLogCode,
               (m_isNew ? QStringLiteral("增加") : QStringLiteral("修改")) + QStringLiteral("凭证分录模板记录"));
        return true;
    });
    if (!written) {
        // The dialog stays open with the input intact, so the user can choose another number and
        // confirm again.
        Warn(QStringLiteral("分录序号已存在，请重输!"), m_numberEdit);
        return false;
    }
    m_record = record;
    return true;
}
