/*
 * Shows codes with their names in three blocks, always in the same order: the two treasury
 * settings where they apply, the built-in roles, then the user roles. A row carries no mark of its
 * block, so its position alone tells what it stands for. Reload counts the first two blocks, and
 * DeleteRows and the edit dialog use these counts to turn a row index back into a setting or a
 * role. New and modify go through the edit dialog and reload the rows after an OK, while delete
 * works directly on the parameters or the role's binding.
 */
#include "treasury/AccountKindList.h"

#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/AccountKindEditDialog.h"
#include "treasury/DimItemReferences.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>

#include <algorithm>

namespace {

constexpr int kRoleIcon = 623;

} // namespace

AccountKindList::AccountKindList(int mode, const Configuration& configuration, const ItemLedger& itemLedger,
                                 bool maySetAccounts, CDaoDatabase* db,
                                 const ChartAccessFor& chartAccess, QWidget* parent)
    : RecordListCtrl(db, 512, {{120, QStringLiteral("会计科目")}, {320, QStringLiteral("名称")}}, parent)
    , m_mode(mode)
    , m_maySetAccounts(maySetAccounts)
    , m_configuration(configuration)
    , m_itemLedger(itemLedger)
{
    m_chartAccess = chartAccess;
}

AccountKindList::~AccountKindList() = default;

void AccountKindList::SetupColumns()
{
    RecordListCtrl::SetupColumns();
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void AccountKindList::Reload()
{
    DeleteAllItems();
    // Both counts start again from zero because picker mode, and an edition with extra-budgetary
    // roles, skips the settings block. A count left from an earlier load would shift the role
    // numbers.
    m_settingsRows = 0;
    m_builtInRows = 0;
    const bool carrierShown = !m_configuration.Policies().roles.extraBudgetaryRoles;
    if (m_mode == Management && carrierShown) {
        ParamRec params(Database());
        // The carrier unit is shown without its group digit.
        AddRow({params.GetValue(TreasurySettings::kCode, TreasurySettings::kIncomeCarrierUnit).mid(1),
                QStringLiteral("本级收入承载单位")},
               0);
        AddRow({params.GetValue(TreasurySettings::kCode, TreasurySettings::kLocalFiscalIncome),
                QStringLiteral("地方财政收入科目")},
               0);
        // This must equal the number of rows added just above. A further settings row without a
        // change here would make DeleteRows take it for the first built-in role.
        m_settingsRows = 2;
    }
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, m_configuration.Policies().roles, Database());
    for (const KeySubjectRole& role : roles) {
        AddRow({role.m_subject.Code(), role.m_subject.Name()}, 0);
        // Only the roles below kUserRole are counted. The position arithmetic holds as long as the
        // role table lists them first and in the order of their numbers.
        if (role.m_role < KeySubjectRole::kUserRole) {
            ++m_builtInRows;
        }
    }
}

// The one rule for what may run: MayRun asks it again before a change. Modify and delete need
// exactly one selected row because their code works on the first selected row alone. In picker
// mode opening needs no right, since it merely chooses.
bool AccountKindList::AllowCommand(int id) const
{
    const bool one = GetSelectedCount() == 1;
    switch (id) {
    case ID_ITEM_NEW:
        return m_maySetAccounts;
    case ID_ITEM_OPEN:
        return one && (m_mode == Picker || m_maySetAccounts);
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
        return one && m_maySetAccounts;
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
    // The right is asked here too, not only by the menus and keys.
    if (!MayRun(ID_ITEM_NEW)) {
        return;
    }
    const int item = GetFirstSelectedIndex(*this);
    QString code = item >= 0 ? GetItemText(item, 0) : QString();
    // Each pass adds one role and offers the code just stored as the start of the next. Cancel is
    // the way out of the loop, and the roles stored before it stay.
    for (;;) {
        AccountKindEditDialog dialog(true, m_settingsRows, m_builtInRows, item, code, QString(), m_configuration, m_itemLedger, Database(),
                                     m_chartAccess, this);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        code = dialog.Code();
        ReloadAt(code);
    }
}

void AccountKindList::OnOpen()
{
    if (m_mode == Picker) {
        Q_EMIT PickRequested();
    } else {
        OnModify();
    }
}

void AccountKindList::OnModify()
{
    const int item = GetFirstSelectedIndex(*this);
    if (!MayRun(ID_ITEM_MODIFY) || item < 0) {
        return;
    }
    // Set before the dialog opens, so the row counts as the last one worked on even when the
    // dialog is cancelled.
    m_current = item;
    AccountKindEditDialog dialog(false, m_settingsRows, m_builtInRows, item, GetItemText(item, 0),
                                 GetItemText(item, 1), m_configuration, m_itemLedger, Database(), m_chartAccess,
                                 this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    Reload();
    // The edit may have changed the code, so the row is looked up by the new one. If no row shows
    // it, the selection returns to the old position.
    if (SelectKey(dialog.Code()) < 0) {
        SelectRow(item);
    }
}

bool AccountKindList::MayRun(int id) const
{
    return AllowCommand(id);
}

bool AccountKindList::ConfirmDelete()
{
    return true;
}

// Leaves the passed list aside and takes the first selected row, which is enough because
// AllowCommand lets delete run on a single row only. The row's index is returned whether or not
// anything was cleared.
int AccountKindList::DeleteRows(const QList<int>&)
{
    const int item = GetFirstSelectedIndex(*this);
    m_current = item;
    const QString code = GetItemText(item, 0);
    ParamRec params(Database());
    if (item < m_settingsRows) {
        if (item == 0) {
            if (code.isEmpty()) {
                return item;
            }
            // The list shows the unit without its first digit, so a shown 001 is searched as 9001.
            // The parameter table is left out of the search because the setting itself stands
            // there and would count as a use.
            if (IsDimItemReferencedExcept(m_itemLedger.Holders(), QStringLiteral("9") + code, {ParamRec::Table()->Name()}, Database())) {
                fw::AfxMessageBox(QStringLiteral("该单位已在使用！"), fw::MB_ICONERROR);
                return item;
            }
        }
        // Row 0 deletes entry 1 and row 1 entry 2, so this depends on the order in which Reload
        // adds the two rows.
        params.Delete(TreasurySettings::kCode, item + 1);
    } else {
        KeySubjectRole role;
        // With 2 settings rows and 10 built-in rows, row 5 is role 3, and row 12 and those after
        // it are user roles. User roles share one number, so the code passed on has to tell them
        // apart.
        role.m_role = item < m_settingsRows + m_builtInRows ? item - m_settingsRows : KeySubjectRole::kUserRole;
        UserMessage refusal;
        role.RemoveBinding(code, Database(), &refusal);
        ShowUserMessage(refusal);
    }
    return item;
}

// Deleting the last of 12 rows, index 11, leaves 11 rows and moves the current row to 10. An
// emptied list gives -1.
void AccountKindList::RowsDeleted()
{
    // The row that took the deleted one's place, or the one before the end.
    m_current = std::min(m_current, GetItemCount() - 1);
}
