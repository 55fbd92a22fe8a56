/*
 * Edits one template record and writes it to the database itself, before the dialog closes.
 * OnInitDialog prepares the fields from the record, DoDataExchange moves number and name between
 * members and controls, and ValidateOK checks them and writes record and log entry in one
 * transaction. m_record is replaced only after the write has succeeded, so after OK it holds what
 * was written, and after a refusal it still holds the former values.
 */
#include "vouchers/TemplateDirEditDialog.h"

#include "core/DbTransaction.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "shell/CLxLog.h"
#include "ui/CFilterEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kTemplateLogCode = 6;
constexpr int kNameBytes = 40;

} // namespace

// m_former keeps the number the record came with. The user may change the number, and the update
// needs the old one to name the template being changed.
TemplateDirEditDialog::TemplateDirEditDialog(CDaoDatabase* db, const TemplateDirRecord& record, bool isNew,
                                             QWidget* parent)
    : CLxDlg(IDD, parent), m_db(db), m_record(record), m_isNew(isNew), m_former(record.N)
{
    m_numberEdit = new CFilterEdit(this);
    fw::SetControlId(m_numberEdit, IDC_TEMPLATE_NUMBER);
    // Taken as typed; a longer number or name is refused at 确认 with the limit.
    m_numberEdit->SetFilter(QStringLiteral("STRING 0123456789"));
    fw::LimitToDigits(*m_numberEdit, 3, QStringLiteral("模板序号"));
    m_nameEdit = new CFilterEdit(this);
    fw::SetControlId(m_nameEdit, IDC_TEMPLATE_NAME);
    m_nameEdit->SetFilter(QStringLiteral("STRING NOT |[]'\""));
    fw::LimitToColumn(*m_nameEdit, kNameBytes, QStringLiteral("模板名称"));
    m_flag = new QComboBox(this);
    fw::SetControlId(m_flag, IDC_TEMPLATE_FLAG);
    // Items are added in the order 0 to 9, so an item's index equals its flag value and no lookup
    // is needed in either direction.
    for (int d = 0; d <= 9; ++d) {
        m_flag->addItem(QString::number(d));
    }
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确认(&O)"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消(&X)"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("模板序号："), m_numberEdit);
    form->addRow(QStringLiteral("模板名称："), m_nameEdit);
    form->addRow(QStringLiteral("取数标志："), m_flag);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_numberEdit->setMaximumWidth(60);
    m_nameEdit->setMinimumWidth(240);
}

TemplateDirEditDialog::~TemplateDirEditDialog() = default;

// The flag is not exchanged here: OnInitDialog sets the combo box directly and ValidateOK reads it
// directly.
void TemplateDirEditDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_TEMPLATE_NUMBER, m_number);
    DDX_Text(save, IDC_TEMPLATE_NAME, m_name);
}

bool TemplateDirEditDialog::OnInitDialog()
{
    setWindowTitle(m_isNew ? QStringLiteral("增加自动凭证模板目录...") : QStringLiteral("修改自动凭证模板目录..."));
    // A new template is offered the next number, capped at 999 to fit the three digits the field
    // takes: a next number of 1000 is shown as 999. Number and name are set before the base class
    // call, so they are in place when the controls are filled.
    m_number = m_isNew ? QString::number(std::min(TemplateDirRecord::NextTemplateNumber(m_db), kMostNumber))
                       : m_record.N;
    m_name = m_record.NA;
    // A stored flag outside 0 to 9, such as 12, is shown as 0, and 0 is then written on OK.
    m_flag->setCurrentIndex(m_record.bz >= 0 && m_record.bz <= 9 ? m_record.bz : 0);
    CLxDlg::OnInitDialog();
    m_numberEdit->setFocus();
    return false;
}

bool TemplateDirEditDialog::ValidateOK()
{
    if (m_number.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("模板序号不能为空，请重输!"), fw::MB_ICONERROR);
        m_numberEdit->setFocus();
        return false;
    }
    if (m_name.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("模板名称不能为空，请重输!"), fw::MB_ICONERROR);
        m_nameEdit->setFocus();
        return false;
    }
    TemplateDirRecord record;
    record.N = m_number;
    record.NA = m_name;
    const int flag = m_flag->currentIndex();
    // currentIndex is -1 when no item is selected; that is stored as 0.
    record.bz = flag >= 0 && flag <= 9 ? flag : 0;
    // The template and its log entry, together or not at all.
    const bool written = RunInTransactionIf(m_db, [&] {
        // A refused write leaves the function before the log call, so no entry is made for it. The
        // update gets the former number along with the new record.
        if (!(m_isNew ? TemplateDirRecord::InsertEntryTemplate(record, m_db)
                      : TemplateDirRecord::UpdateEntryTemplate(m_former, record, m_db))) {
            return false;
        }
        // The log code is module times 100 plus the action, here 1 * 100 + 6 = 106.
        WriteLog(kLedgerModule * 100 + kTemplateLogCode,
               (m_isNew ? QStringLiteral("增加") : QStringLiteral("修改")) + QStringLiteral("凭证分录模板"));
        return true;
    });
    // The dialog stays open with the number field focused, so the user can enter another number
    // and try again.
    if (!written) {
        fw::MessageBox(QStringLiteral("模板序号已存在，请重输!"), QStringLiteral("Quorel软件"), fw::MB_ICONWARNING);
        m_numberEdit->setFocus();
        return false;
    }
    m_record = record;
    return true;
}
