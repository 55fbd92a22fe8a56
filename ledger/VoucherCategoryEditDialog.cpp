/*
 * Edits the code and name of one voucher category and writes them when the operator confirms. The
 * values travel from the category passed in to member strings, through the data exchange to the
 * edits and back, and are then validated and stored. The code length is worked out from the
 * database both when the dialog opens and when it is confirmed. The category handed back to the
 * caller changes only after a successful write.
 */
#include "ledger/VoucherCategoryEditDialog.h"

#include "core/DbTransaction.h"
#include "ledger/VoucherCategory.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "shell/CLxLog.h"
#include "ui/CFilterEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kCategoryLogCode = 2;
constexpr int kDefaultCodeLength = 2;

} // namespace

// The code held at opening is kept apart in m_oldCode, because an update must find the stored row
// by it after the operator has typed another.
VoucherCategoryEditDialog::VoucherCategoryEditDialog(CDaoDatabase* db, ModuleHost* holders, const CodeNamePair& category,
                                                     bool isNew, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_db(db)
    , m_holders(holders)
    , m_category(category)
    , m_isNew(isNew)
    , m_oldCode(category.code)
{
    m_codeEdit = new CFilterEdit(this);
    fw::SetControlId(m_codeEdit, IDC_CATEGORY_CODE);
    m_nameEdit = new CFilterEdit(this);
    fw::SetControlId(m_nameEdit, IDC_CATEGORY_NAME);
    m_nameEdit->SetFilter(QStringLiteral("STRING NOT |[]'\""));
    fw::LimitToColumn(*m_nameEdit, kNameBytes, QStringLiteral("类别名称"));
    m_save = MakeButton(IDC_CATEGORY_SAVE, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    MapCommand(IDC_CATEGORY_SAVE, [this] { OnOK(); });

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类别字："), m_codeEdit);
    form->addRow(QStringLiteral("类别名称："), m_nameEdit);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_codeEdit->setMaximumWidth(60);
    m_nameEdit->setMinimumWidth(180);

    fw::ConnectControl(m_codeEdit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
    fw::ConnectControl(m_nameEdit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
}

VoucherCategoryEditDialog::~VoucherCategoryEditDialog() = default;

// With no category, or when changing the only one while no vouchers exist, the result is 2.
// Otherwise the longest stored code decides: adding a second category beside A gives 1, while
// changing a lone A without vouchers gives 2, so it may become AB.
int VoucherCategoryEditDialog::RequiredCodeLength() const
{
    const int categories = CountVoucherCategories(m_db);
    // Without any category there is no longest code to keep to.
    if (categories > 0 && (HasVouchers(m_db) || categories > 1 || m_isNew)) {
        return LongestVoucherCategoryCode(m_db);
    }
    return kDefaultCodeLength;
}

void VoucherCategoryEditDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_CATEGORY_CODE, m_code);
    DDX_Text(save, IDC_CATEGORY_NAME, m_name);
}

bool VoucherCategoryEditDialog::OnInitDialog()
{
    setWindowTitle(m_isNew ? QStringLiteral("增加凭证类别...") : QStringLiteral("修改凭证类别..."));
    // The members get their values before the base class initialises, since the data exchange
    // fills the edits from them.
    m_code = m_isNew ? QString() : m_category.code;
    m_name = m_category.name;
    m_codeLength = RequiredCodeLength();
    // A longer code is taken as typed and refused at 确认 with the length
    // the categories keep to.
    m_codeEdit->SetFilter(QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    fw::LimitToCharacters(*m_codeEdit, m_codeLength, QStringLiteral("类别字"));
    CLxDlg::OnInitDialog();
    // The button state is read from the edits, so this has to follow their filling. A new category
    // with a blank code starts with saving disabled.
    UpdateSaveButton();
    m_codeEdit->setFocus();
    return false;
}

void VoucherCategoryEditDialog::UpdateSaveButton()
{
    m_save->setEnabled(!m_codeEdit->text().isEmpty() && !m_nameEdit->text().isEmpty());
}

void VoucherCategoryEditDialog::Warn(const QString& text, QWidget* control)
{
    fw::MessageBox(text, QStringLiteral("Quorel软件"));
    control->setFocus();
}

// Works on m_code and m_name, not on the edits, so the exchange with save set must have run
// before. Each refusal warns, puts the focus on the field concerned and returns false.
bool VoucherCategoryEditDialog::ValidateOK()
{
    if (m_code.isEmpty()) {
        Warn(QStringLiteral("类别字不能为空，请重输!"), m_codeEdit);
        return false;
    }
    if (m_name.isEmpty()) {
        Warn(QStringLiteral("类别名称不能为空，请重输!"), m_nameEdit);
        return false;
    }
    const int length = RequiredCodeLength();
    const int categories = CountVoucherCategories(m_db);
    // A differing length is accepted only for the first category or for the only one while no
    // vouchers exist, which is how a one-character code gets in although the length is 2. With A
    // stored, adding AB is refused, as 2 differs from 1.
    if (m_code.size() != length
        && (categories > 1 || (categories == 1 && m_isNew) || (!m_isNew && HasVouchers(m_db)))) {
        Warn(QStringLiteral("类别字应为%1个字符，请重输!").arg(length), m_codeEdit);
        return false;
    }
    const CodeNamePair category{m_code, m_name};
    // The category and its log entry are written together or not at all.
    const bool written = RunInTransactionIf(m_db, [&] {
        // A result of 0 ends the block with false before the log entry is written. The insert and
        // the update open a transaction of their own inside this one.
        if ((m_isNew ? InsertVoucherCategory(category, m_db) : UpdateVoucherCategory(m_oldCode, category, m_db, m_holders)) == 0) {
            return false;
        }
        // The log number combines module and code: 1 * 100 + 2 = 102.
        WriteLog(kLedgerModule * 100 + kCategoryLogCode,
               (m_isNew ? QStringLiteral("增加") : QStringLiteral("修改")) + QStringLiteral("凭证类别：") + m_name
                   + QLatin1Char('(') + m_code + QLatin1Char(')'));
        return true;
    });
    if (!written) {
        Warn(QStringLiteral("类别字已存在，请重输!"), m_codeEdit);
        return false;
    }
    // Reached only after a successful write, so after a refusal Category() still returns what it
    // held before.
    m_category = category;
    return true;
}
