#include "treasury/AccountKindList.h"

#include "core/ParamRec.h"
#include "multidim/KeySubjectRole.h"
#include "multidim/TreasuryEdition.h"
#include "multidim/TreasurySettings.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/AccountKindEditDialog.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/DimItemReferences.h"
#include "treasury/TreasuryRights.h"

#include <QAbstractItemView>

namespace {

constexpr int kRoleIcon = 623;

} // namespace

AccountKindList::AccountKindList(int mode, CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent)
    , m_mode(mode)
    , m_db(db)
{
}

AccountKindList::~AccountKindList() = default;

void AccountKindList::SetupColumns()
{
    SetColumns({120, 320}, {QStringLiteral("会计科目"), QStringLiteral("名称")});
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void AccountKindList::Refresh()
{
    DeleteAllItems();
    m_settingsRows = 0;
    m_builtInRows = 0;
    if (m_mode == AccountKindListDialog::Management && !IsQkdEdition()) {
        ParamRec params(m_db);
        // The carrier unit is shown without its group digit.
        AddRow({params.GetValue(TreasurySettings::kCode, TreasurySettings::kIncomeCarrierUnit).mid(1),
                QStringLiteral("本级收入承载单位")},
               0);
        AddRow({params.GetValue(TreasurySettings::kCode, TreasurySettings::kLocalFiscalIncome),
                QStringLiteral("地方财政收入科目")},
               0);
        m_settingsRows = 2;
    }
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, m_db);
    for (const KeySubjectRole& role : roles) {
        AddRow({role.m_subject.Code(), role.m_subject.Name()}, 0);
        if (role.m_role < KeySubjectRole::kUserRole) {
            ++m_builtInRows;
        }
    }
}

int AccountKindList::SelectCode(const QString& code)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        if (GetItemText(item, 0) == code) {
            SelectRow(item);
            return item;
        }
    }
    return -1;
}

void AccountKindList::SelectRow(int item)
{
    QList<int> selected;
    GetSelectedItems(selected);
    for (int other : selected) {
        SetItemSelected(other, false);
    }
    if (item < 0 || item >= GetItemCount()) {
        return;
    }
    EnsureVisible(item);
    SetItemSelected(item, true);
    SetFocusedItem(item);
}

bool AccountKindList::AllowCommand(int id) const
{
    const bool one = GetSelectedCount() == 1;
    switch (id) {
    case ID_ITEM_NEW:
        return MaySetAccounts();
    case ID_ITEM_OPEN:
        return one && (m_mode == AccountKindListDialog::Picker || MaySetAccounts());
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
        return one && MaySetAccounts();
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

void AccountKindList::PrepareContextMenu(fw::Menu& popup)
{
    for (int id : {fw::ID_EDIT_COPY, fw::ID_EDIT_CUT, fw::ID_EDIT_PASTE, fw::ID_EDIT_SELECT_ALL}) {
        popup.RemoveCommand(id);
    }
}

void AccountKindList::GetIconIds(QList<int>& ids) const
{
    ids = {kRoleIcon};
}

void AccountKindList::CopyItems(bool)
{
    // Rows are not copied.
}

void AccountKindList::OnNew()
{
    const int item = GetFirstSelectedIndex(*this);
    QString code = item >= 0 ? GetItemText(item, 0) : QString();
    for (;;) {
        AccountKindEditDialog dialog(true, m_settingsRows, m_builtInRows, item, code, QString(), m_db, this);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        code = dialog.Code();
        Refresh();
        SelectCode(code);
    }
}

void AccountKindList::OnOpen()
{
    if (m_mode == AccountKindListDialog::Picker) {
        Q_EMIT PickRequested();
    } else {
        OnModify();
    }
}

void AccountKindList::OnModify()
{
    const int item = GetFirstSelectedIndex(*this);
    if (GetSelectedCount() != 1 || item < 0) {
        return;
    }
    m_current = item;
    AccountKindEditDialog dialog(false, m_settingsRows, m_builtInRows, item, GetItemText(item, 0),
                                 GetItemText(item, 1), m_db, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    Refresh();
    if (SelectCode(dialog.Code()) < 0) {
        SelectRow(item);
    }
}

void AccountKindList::OnDelete()
{
    const int item = GetFirstSelectedIndex(*this);
    if (GetSelectedCount() != 1 || item < 0) {
        return;
    }
    m_current = item;
    const QString code = GetItemText(item, 0);
    ParamRec params(m_db);
    if (item < m_settingsRows) {
        if (item == 0) {
            if (code.isEmpty()) {
                return;
            }
            if (IsDimItemReferencedExcept(QStringLiteral("9") + code, {QStringLiteral("SysCsTab")}, m_db)) {
                fw::AfxMessageBox(QStringLiteral("该单位已在使用！"), fw::MB_ICONERROR);
                return;
            }
        }
        params.Delete(TreasurySettings::kCode, item + 1);
    } else {
        KeySubjectRole role;
        role.m_role = item < m_settingsRows + m_builtInRows ? item - m_settingsRows : KeySubjectRole::kUserRole;
        if (!role.RemoveBinding(code, m_db)) {
            return;
        }
    }
    Refresh();
    // The row that took the deleted one's place, or the one before the end.
    m_current = std::min(m_current, GetItemCount() - 1);
    SelectRow(m_current);
}
