/*
 * Shows the accounts of one unit and kind set and runs new, modify, open and delete on them.
 * Reload reads the rows through BankAccountRow::FilterList and puts the account code in column 0,
 * which the other methods read back as the key. Mode and the right to change accounts together
 * decide in AllowCommand what may run. After an edit the list is loaded again at the saved code;
 * in Pick mode opening a row only emits PickRequested for the owner to act on.
 */
#include "treasury/BankAccountList.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountRow.h"
#include "ui/UserMessageBox.h"

namespace {

constexpr int kAccountIcon = 644;

} // namespace

BankAccountList::BankAccountList(const ItemLedger& itemLedger, int mode, const QString& unit, int kinds, int year,
                                 bool maySetAccounts, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : RecordListCtrl(db, 512,
                     {{60, QStringLiteral("代码")},
                      {140, QStringLiteral("单位")},
                      {110, QStringLiteral("资金性质")},
                      {90, QStringLiteral("开户行")},
                      {200, QStringLiteral("账号")},
                      {170, QStringLiteral("户名")},
                      {140, QStringLiteral("行址")},
                      {100, QStringLiteral("开户时间")},
                      {100, QStringLiteral("销户时间")},
                      {100, QStringLiteral("受款方式")},
                      {100, QStringLiteral("会计科目")},
                      {100, QStringLiteral("备注")}},
                     parent)
    , m_mode(mode)
    , m_unit(unit)
    , m_kinds(kinds)
    , m_itemLedger(itemLedger)
    , m_year(year)
    , m_maySetAccounts(maySetAccounts)
{
    m_chartAccess = chartAccess;
}

BankAccountList::~BankAccountList() = default;

void BankAccountList::SetupColumns()
{
    RecordListCtrl::SetupColumns();
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void BankAccountList::Reload()
{
    DeleteAllItems();
    BankAccountRow filter;
    // The kinds travel as decimal digits, so 13 shows kinds 1 and 3, and -1 sets no limit.
    filter.jb = m_kinds;
    // The default Fs of 0 would keep only the unit accounts paid by method 0.
    filter.Fs = -1;
    filter.DNO = m_unit;
    QList<BankAccountRow> rows;
    BankAccountRow::FilterList(filter, false, false, rows, Database());
    QStringList methods;
    ListReceiptMethods(methods);
    // One entry for each row, in the same order; names stand only where a run begins, so the rows
    // must stay in list order.
    const QStringList units = BankAccountUnitColumn(rows, Database());
    for (int i = 0; i < rows.size(); ++i) {
        const BankAccountRow& r = rows[i];
        // The values follow the column order set in the constructor. Fiscal accounts have no
        // receipt method, and a method outside the list gives an empty cell.
        AddRow({r.KNO, units[i], r.NA, r.BkNa, r.BkNo, r.BkHa, r.BkAdr, r.T0, r.T1, r.jb == 2 ? QString() : methods.value(r.Fs),
                r.KKO, BankAccountKindName(r.jb)},
               0);
    }
}

// Modify and delete need exactly one selected row as well as the right; OnModify and DeleteRows
// rely on this when they take a single row.
bool BankAccountList::AllowCommand(int id) const
{
    const bool one = GetSelectedCount() == 1;
    switch (id) {
    case ID_ITEM_NEW:
        return m_maySetAccounts;
    case ID_ITEM_OPEN:
        if (m_mode == Pick) {
            return one;
        }
        return m_mode != Maintain || (one && m_maySetAccounts);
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

void BankAccountList::PrepareContextMenu(fw::Menu& popup)
{
    for (int id : {fw::ID_EDIT_CUT, fw::ID_EDIT_COPY, fw::ID_EDIT_PASTE, fw::ID_EDIT_SELECT_ALL}) {
        popup.RemoveCommand(id);
    }
}

void BankAccountList::GetIconIds(QList<int>& ids) const
{
    ids = {kAccountIcon};
}

void BankAccountList::CopyItems(bool)
{
    // Accounts are not copied.
}

// Adds accounts until the dialog is cancelled. Each saved account becomes the starting point of
// the next one, while the first dialog starts without one.
void BankAccountList::OnNew()
{
    if (!MayRun(ID_ITEM_NEW)) {
        return;
    }
    BankAccountRow last;
    bool started = false;
    for (;;) {
        BankAccountEditDialog dialog(m_itemLedger, true, QString(), m_year, Database(), m_chartAccess, this);
        if (started) {
            dialog.StartFrom(last);
        }
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        last = dialog.Account();
        started = true;
        ReloadAt(last.KNO);
    }
}

void BankAccountList::OnOpen()
{
    if (m_mode == Pick) {
        Q_EMIT PickRequested();
    } else if (m_mode == Maintain) {
        OnModify();
    }
}

void BankAccountList::OnModify()
{
    if (!AllowCommand(ID_ITEM_MODIFY)) {
        return;
    }
    const int item = GetFirstSelectedIndex(*this);
    // The editor gets the code as the row shows it, before any change to it.
    BankAccountEditDialog dialog(m_itemLedger, false, GetItemText(item, 0), m_year, Database(), m_chartAccess, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // The code itself may have been edited, so the row is sought under the saved code, not the one
    // read above.
    ReloadAt(dialog.Account().KNO);
}

bool BankAccountList::MayRun(int id) const
{
    return AllowCommand(id);
}

bool BankAccountList::ConfirmDelete()
{
    // Asked first, as the account table asks.
    return fw::AfxMessageBox(QStringLiteral("真的要删除被选择账户吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) == fw::IDYES;
}

// Handles the first index only, since delete is enabled for a single selection. A refusal comes
// back as text in why, and the row's index is returned.
int BankAccountList::DeleteRows(const QList<int>& items)
{
    const int item = items.value(0);
    UserMessage why;
    DeleteBankAccount(GetItemText(item, 0), Database(), &why);
    ShowUserMessage(why);
    return item;
}
