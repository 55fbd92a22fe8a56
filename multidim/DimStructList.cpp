/*
 * Lists the accounts that have a dimension structure and starts the dialogs that add, change or
 * remove one. The same list serves as a chooser, where opening a row only signals the owner, and
 * as an editor, where it opens the change dialog. Column 0 holds the account code and is the key
 * by which rows are read and found again. The commands New, Modify and Delete depend on the right
 * asked in MaySetAccounts.
 */
#include "multidim/DimStructList.h"

#include "fiscal/DimItemModule.h"
#include "multidim/DimStructEditDialog.h"
#include "multidim/DimStructure.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>

#include <algorithm>
#include <array>

namespace {

constexpr int kDimAccountIcon = 623;

} // namespace

DimStructList::DimStructList(bool chooser, DimItemModule* module, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : RecordListCtrl(db, 512,
                     {{90, QStringLiteral("会计科目")},
                      {180, QStringLiteral("名称")},
                      {160, QStringLiteral("子目结构")},
                      {60, QStringLiteral("余额方向")}},
                     parent)
    , m_chooser(chooser)
    , m_module(module)
{
    m_chartAccess = chartAccess;
    m_focusAfterNew = true;
}

DimStructList::~DimStructList() = default;

// Without a module there is no right, so the list can then be viewed and chosen from but not
// changed.
bool DimStructList::MaySetAccounts() const
{
    return m_module && m_module->HasItemRight(QStringLiteral("11"));
}

void DimStructList::SetupColumns()
{
    RecordListCtrl::SetupColumns();
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void DimStructList::Reload()
{
    DeleteAllItems();
    std::array<QString, 10> labels;
    // The group names are read once per reload and shared by all rows, instead of being looked up
    // for each account.
    DimGroupNames(labels, Database());
    QList<CZwSubt> accounts;
    CZwSubt reader(CZwSubt::kAccounts);
    reader.LoadDimAccounts(Database(), accounts);
    ShowUserMessage(reader.Message());
    for (const CZwSubt& account : accounts) {
        AddRow({account.Code().trimmed(), account.Name(), DimStructureText(account, labels),
                account.ColumnDirection() < 0 ? QStringLiteral("贷") : QStringLiteral("借")},
               0);
    }
}

// Gives an empty string when nothing is selected; callers test for that or pass it on as an empty
// start value.
QString DimStructList::SelectedCode() const
{
    const int item = GetFirstSelectedIndex(*this);
    return item >= 0 ? GetItemText(item, 0) : QString();
}

bool DimStructList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_NEW:
        return MaySetAccounts();
    case ID_ITEM_OPEN:
        // Choosing an account needs no right to change it, so a chooser allows opening for
        // everyone.
        return GetSelectedCount() == 1 && (m_chooser || MaySetAccounts());
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
        return GetSelectedCount() == 1 && MaySetAccounts();
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

void DimStructList::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    popup.RemoveCommand(fw::ID_EDIT_COPY);
    popup.RemoveCommand(fw::ID_EDIT_PASTE);
}

void DimStructList::GetIconIds(QList<int>& ids) const
{
    ids = {kDimAccountIcon};
}

void DimStructList::OnNew()
{
    // The right is asked here too, not only by the menus and keys.
    if (!MayRun(ID_ITEM_NEW)) {
        return;
    }
    QString code = SelectedCode();
    // Assigning repeats until the user cancels. Each new dialog starts with the account just
    // saved, and the list is reloaded first so that SelectKey can find its new row.
    for (;;) {
        DimStructEditDialog dialog(DimStructEditDialog::kAssign, code, Database(), m_chartAccess, this);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        code = dialog.AccountCode();
        Reload();
        SelectKey(code);
    }
    NewEnded();
}

void DimStructList::OnOpen()
{
    if (m_chooser) {
        Q_EMIT OpenRequested();
    } else {
        OnModify();
    }
}

void DimStructList::OnModify()
{
    // The code is taken before the dialog opens, because ReloadAt needs it to return to the same
    // account.
    const QString code = SelectedCode();
    if (!MayRun(ID_ITEM_MODIFY) || code.isEmpty()) {
        return;
    }
    DimStructEditDialog dialog(DimStructEditDialog::kChange, code, Database(), m_chartAccess, this);
    if (dialog.DoModal() == fw::IDOK) {
        ReloadAt(code);
    }
}

bool DimStructList::MayRun(int id) const
{
    return AllowCommand(id) && (id != ID_ITEM_DELETE || !SelectedCode().isEmpty());
}

// Agrees without asking, so this class adds no question of its own before a deletion.
bool DimStructList::ConfirmDelete()
{
    return true;
}

// Removes the structure from the account and works on the selected row, not on the items passed
// in. AllowCommand permits deletion for exactly one selected row, so the two agree. An empty list
// makes value(0) return 0.
int DimStructList::DeleteRows(const QList<int>& items)
{
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    account.Code() = SelectedCode();
    UserMessage refusal;
    ClearDimAccountStructure(account, Database(), &refusal);
    ShowUserMessage(refusal);
    return items.value(0);
}
