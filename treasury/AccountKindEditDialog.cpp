/*
 * Edits one row of a list that holds treasury settings first, then built-in account roles, then
 * roles added by the user. The row is turned into a role number, and a negative number on an
 * existing row marks a setting; that one test decides how the dialog is filled and which of the
 * two save paths runs at confirmation. Code and name travel through the data exchange, while the
 * check box and the direction buttons are set and read directly. A role is saved only if its
 * account's use and its binding are still as they were when the dialog opened.
 */
#include "treasury/AccountKindEditDialog.h"

#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "treasury/DimItemReferences.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Account picker policy: any account.
constexpr int kPickAnyAccount = 3;
// The digit serves in two ways: as the group stored in DimGroup(4), and as the prefix of the unit
// code kept for the setting in row 0.
const QString kUnitGroup = QStringLiteral("9");

// Groups are stored in the account as text, so a numeric group has to be converted before it is
// compared or assigned.
QString GroupText(int group)
{
    return QString::number(group);
}

} // namespace

// Rows map to roles by subtracting the settings. With 2 settings and 6 built-in roles, row 1 gives
// -1, a setting, row 2 gives role 0, row 7 gives role 5, and row 8 onward gives kUserRole. The
// code is also kept in m_openedCode, because m_code changes with loading and typing while the
// later binding check needs the code the dialog was opened with.
AccountKindEditDialog::AccountKindEditDialog(bool isNew, int settingsRows, int builtInRows, int row, const QString& code,
                                             const QString& name, const Configuration& configuration,
                                             const ItemLedger& itemLedger, CDaoDatabase* db,
                                             const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_isNew(isNew)
    , m_settingsRows(settingsRows)
    , m_builtInRows(builtInRows)
    , m_row(row)
    , m_code(code)
    , m_name(name)
    , m_openedCode(code)
    , m_configuration(configuration)
    , m_itemLedger(itemLedger)
    , m_db(db)
{
    m_chartAccess = chartAccess;
    if (isNew) {
        m_roleNumber = KeySubjectRole::kUserRole;
    } else {
        m_roleNumber = row < settingsRows + builtInRows ? row - settingsRows : KeySubjectRole::kUserRole;
    }
    m_nameEdit = new QLineEdit(this);
    fw::SetControlId(m_nameEdit, IDC_NAME);
    m_codeEdit = new CFilterEdit(this);
    fw::SetControlId(m_codeEdit, IDC_CODE);
    // A longer code is taken as typed and refused at 确认 with the length.
    m_codeEdit->SetFilter(QStringLiteral("MDBSTRING 0123456789;-"));
    fw::LimitToCharacters(*m_codeEdit, 25, QStringLiteral("科目"));
    m_browse = MakeButton(IDC_BROWSE, QStringLiteral("…"));
    m_keptBy = new QCheckBox(QStringLiteral("按单位核算"), this);
    fw::SetControlId(m_keptBy, IDC_KEPT_BY);
    m_debit = new QRadioButton(QStringLiteral("借"), this);
    fw::SetControlId(m_debit, IDC_DEBIT);
    m_credit = new QRadioButton(QStringLiteral("贷"), this);
    fw::SetControlId(m_credit, IDC_CREDIT);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    MapCommand(IDC_BROWSE, [this] { OnBrowse(); });

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名称："), m_nameEdit);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_codeEdit, 1);
    codeRow->addWidget(m_browse);
    form->addRow(QStringLiteral("科目："), codeRow);
    layout->addLayout(form);
    layout->addWidget(m_keptBy);
    auto* direction = new QGroupBox(QStringLiteral("余额方向"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_debit);
    directionLayout->addWidget(m_credit);
    layout->addWidget(direction);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_nameEdit->setMinimumWidth(240);
}

AccountKindEditDialog::~AccountKindEditDialog() = default;

// With save true the texts move from the controls into the members, with false the other way. The
// check box and the radio buttons take no part in this.
void AccountKindEditDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_CODE, m_code);
    DDX_Text(save, IDC_NAME, m_name);
}

// The question is asked about the account held in m_role, not about the text typed into the code
// field. An empty code counts as unreferenced without a query.
bool AccountKindEditDialog::AccountReferenced() const
{
    CZwSubt account(CZwSubt::kAccounts);
    account.Code() = m_role.m_subject.Code();
    if (account.Code().isEmpty()) {
        return false;
    }
    // The modules that hold the chart's codes, as the opener hands them.
    account.SetKeyHolders(m_chartAccess ? m_chartAccess(CZwSubt::kAccounts).holders : nullptr);
    return account.IsReferenced(m_db, {ParamRec::Table()->Name(), QStringLiteral("Subt")});
}

// The mode is settled first, since the texts, the enabled controls and the reference check all
// depend on it. Returning false goes with the focus having been placed here on the code field.
bool AccountKindEditDialog::OnInitDialog()
{
    const bool setting = !m_isNew && m_roleNumber < 0;
    if (setting) {
        setWindowTitle(QStringLiteral("设置%1 ...").arg(m_name));
        // Stored settings are numbered from 1 and rows from 0. Row 0 is kept with its group digit
        // in front, so a stored 9101 is shown as 101; SaveSetting puts the digit back.
        const QString value = ParamRec(m_db).GetValue(TreasurySettings::kCode, m_row + 1);
        m_code = m_row == 0 ? value.mid(1) : value;
    } else {
        if (!m_isNew) {
            setWindowTitle(QStringLiteral("设置收、支、余、往来科目 ..."));
            UserMessage why;
            const bool bound = m_role.LoadByRole(m_roleNumber, m_code, m_configuration.Policies().roles, m_db, &why);
            ShowUserMessage(why);
            if (!bound) {
                // A role whose binding cannot be loaded is carried on as a new one. The test below
                // is therefore a separate if and not an else: it must also catch this case, which
                // unlocks the code field and makes SaveRole call Save instead of SaveBinding.
                m_isNew = true;
            }
        }
        if (m_isNew) {
            setWindowTitle(QStringLiteral("新增往来科目 ..."));
            if (m_roleNumber >= KeySubjectRole::kUserRole) {
                m_role.m_role = m_roleNumber;
                m_role.m_subject.AccountKind() = QStringLiteral("a");
                m_role.m_subject.DimGroup(4) = kUnitGroup;
                m_role.m_subject.ColumnDirection() = 1;
            }
        }
        // The loaded account's code wins over the one passed in; if none was loaded, the caller's
        // code stays.
        if (!m_role.m_subject.Code().isEmpty()) {
            m_code = m_role.m_subject.Code();
        }
        // A new user role is named by the user; every other row shows its entry's name.
        if (!m_isNew || m_roleNumber < KeySubjectRole::kUserRole) {
            m_name = m_role.m_subject.Name();
        }
    }
    const CZwSubt& s = m_role.m_subject;
    (s.ColumnDirection() >= 0 ? m_debit : m_credit)->setChecked(true);
    const int role = m_roleNumber;
    // The box reflects a different group by role: group 2 for roles 2 and 3, group 4 for roles 0,
    // 1, 4 and 5. It is set even where it is hidden further down, because SaveRole reads it for
    // these roles regardless; left unset, it would clear the grouping on saving.
    if (role == 2 || role == 3) {
        m_keptBy->setText(QStringLiteral("按支出类别核算"));
        m_keptBy->setChecked(s.DimGroup(2) == GroupText(ClassificationGroup(1)));
    } else if (role == 0 || role == 1 || role == 4 || role == 5) {
        m_keptBy->setChecked(!s.DimGroup(4).isEmpty());
    }
    const bool editableCode = m_isNew || setting;
    m_codeEdit->setEnabled(editableCode);
    m_browse->setEnabled(editableCode);
    const bool userRole = role >= KeySubjectRole::kUserRole;
    m_nameEdit->setEnabled(userRole);
    m_debit->setEnabled(userRole);
    m_credit->setEnabled(userRole);
    // This answer is kept for SaveRole, which asks again and refuses if it has changed.
    m_referenced = !m_isNew && !setting && AccountReferenced();
    const bool qkdRoles = m_configuration.Policies().roles.extraBudgetaryRoles;
    // With extraBudgetaryRoles only role 5 offers the box, otherwise roles 0 to 5 do. Once the
    // account is referenced the box can be seen but not changed.
    const bool shown = qkdRoles ? role == 5 : role >= 0 && role <= 5;
    m_keptBy->setVisible(shown);
    m_keptBy->setEnabled(shown && !m_referenced);
    CLxDlg::OnInitDialog();
    m_codeEdit->setFocus();
    return false;
}

void AccountKindEditDialog::OnBrowse()
{
    // What was typed is fetched first: the code becomes the picker's starting point, and the name
    // would otherwise be overwritten with its old value by the UpdateData(false) below.
    UpdateData(true);
    if (m_isNew) {
        AccountListDialog dialog(m_db,
                                 AccountListOptions{.kind = CZwSubt::kAccounts,
                                                    .pickPolicy = kPickAnyAccount,
                                                    .initialCode = m_code,
                                                    .ownAccount = false,
                                                    .firstPageColumns = 0},
                                 m_chartAccess(CZwSubt::kAccounts), this);
        if (dialog.DoModal() == fw::IDOK) {
            m_code = dialog.CurrentLevel();
        }
    }
    UpdateData(false);
    m_codeEdit->setFocus();
}

// A null focus leaves the focus where it is, for refusals that no single field can cure.
void AccountKindEditDialog::Refuse(const QString& text, QWidget* focus)
{
    fw::AfxMessageBox(text, fw::MB_ICONERROR);
    if (focus) {
        focus->setFocus();
    }
}

bool AccountKindEditDialog::ValidateOK()
{
    return !m_isNew && m_roleNumber < 0 ? SaveSetting() : SaveRole();
}

// Changes are made on a copy of m_role, which replaces the original only after a successful save.
// Until then AccountReferenced still asks about the account as loaded, and a refusal leaves
// nothing half changed for the next try.
bool AccountKindEditDialog::SaveRole()
{
    CZwSubt account(CZwSubt::kAccounts);
    account.Code() = m_code;
    // An empty code is not looked up at all; it counts as not found and is refused below.
    const int found = m_code.isEmpty() ? 0 : account.SelectFirst(m_db, CLxData::kSelf, false);
    ShowUserMessage(account.Message());
    if (found < 1) {
        Refuse(QStringLiteral("应指定一个存在的会计科目！"), m_codeEdit);
        return false;
    }
    KeySubjectRole role = m_role;
    CZwSubt& s = role.m_subject;
    s.Code() = m_code;
    s.ColumnDirection() = m_debit->isChecked() ? 1 : -1;
    if (!m_isNew) {
        // Someone else may have used the account or rebound the role meanwhile.
        const bool stillBound = KeySubjectRole::IsBound(m_roleNumber, m_openedCode, m_db);
        if (AccountReferenced() != m_referenced || !stillBound) {
            Refuse(QStringLiteral("账簿记录出现了变化，不能修改！"), nullptr);
            return false;
        }
    }
    const bool checked = m_keptBy->isChecked();
    // Without extraBudgetaryRoles this is empty, so assigning it to DimGroup(1) clears that group.
    const QString departments =
        m_configuration.Policies().roles.extraBudgetaryRoles ? GroupText(ClassificationGroup(2)) : QString();
    // Each pair of roles writes only the groups it governs. For roles 4 and 5 the box also decides
    // the account kind: ticked gives a with group 9, unticked gives 0 with groups 4 and 1 emptied.
    // A user role ignores the box and always gets the unit group.
    switch (m_roleNumber) {
    case 4:
    case 5:
        s.AccountKind() = checked ? QStringLiteral("a") : QStringLiteral("0");
        s.DimGroup(4) = checked ? kUnitGroup : QString();
        s.DimGroup(1) = checked ? departments : QString();
        break;
    case 0:
    case 1:
        s.DimGroup(4) = checked ? kUnitGroup : QString();
        break;
    case 2:
    case 3:
        s.DimGroup(2) = checked ? GroupText(ClassificationGroup(1)) : QString();
        break;
    default:
        if (m_roleNumber >= KeySubjectRole::kUserRole) {
            s.Name() = m_name;
            s.DimGroup(4) = kUnitGroup;
            s.DimGroup(1) = departments;
        }
        break;
    }
    UserMessage refusal;
    const bool saved = m_isNew ? role.Save(m_db, &refusal) : role.SaveBinding(m_db, &refusal);
    ShowUserMessage(refusal);
    if (!saved) {
        // The refusal has said why; what was typed stays for another try.
        m_codeEdit->setFocus();
        return false;
    }
    m_role = role;
    return true;
}

// Only row 0 is checked, and its checks build on each other: prefix, existence, lowest level, then
// use. The other settings are stored as typed.
bool AccountKindEditDialog::SaveSetting()
{
    QString value = m_code;
    if (m_row == 0) {
        if (HasIncomeRecords(m_db)) {
            Refuse(QStringLiteral("已有收入凭证或账簿数据！"), m_codeEdit);
            return false;
        }
        // An empty entry stands for 91 itself. Typing 105 gives 9105 and passes the prefix test,
        // while 205 gives 9205 and is refused.
        value = m_code.isEmpty() ? QStringLiteral("91") : kUnitGroup + m_code;
        if (!value.startsWith(QLatin1String("91"))) {
            Refuse(QStringLiteral("该单位不是本级单位！"), m_codeEdit);
            return false;
        }
        UserMessage why;
        const int found = CCkKm(m_itemLedger, value).Select(m_db, CCkKm::kExact, &why);
        ShowUserMessage(why);
        if (found != 1) {
            Refuse(QStringLiteral("该单位不存在！"), m_codeEdit);
            return false;
        }
        // The count includes the unit itself, which the exact lookup has just found, so 1 means
        // that nothing lies below it. With 9101 and 910101 both present, 9101 counts 2 and is
        // refused.
        if (CCkKm::CountWithPrefix(value, m_db) != 1) {
            Refuse(QStringLiteral("该单位不是末级单位！"), m_codeEdit);
            return false;
        }
        if (IsDimItemReferencedExcept(m_itemLedger.Holders(), value, {ParamRec::Table()->Name()}, m_db)) {
            Refuse(QStringLiteral("该单位已在使用！"), m_codeEdit);
            return false;
        }
    }
    StoreTreasurySetting(m_db, m_row + 1, m_name, value);
    // The member goes back to the form shown in the dialog, without the group digit; an entry left
    // empty ends as 1, from 91.
    m_code = m_row == 0 ? value.mid(1) : value;
    return true;
}
