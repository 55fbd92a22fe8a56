#include "treasury/BankAccountList.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/BankAccountRow.h"
#include "treasury/TreasuryRights.h"

namespace {

constexpr int kAccountIcon = 644;

} // namespace

BankAccountList::BankAccountList(int mode, const QString& unit, int kinds, CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent)
    , m_mode(mode)
    , m_unit(unit)
    , m_kinds(kinds)
    , m_db(db)
{
}

BankAccountList::~BankAccountList() = default;

void BankAccountList::SetupColumns()
{
    SetColumns({60, 140, 110, 90, 200, 170, 140, 100, 100, 100, 100, 100},
               {QStringLiteral("代码"), QStringLiteral("单位"), QStringLiteral("资金性质"), QStringLiteral("开户行"),
                QStringLiteral("账号"), QStringLiteral("户名"), QStringLiteral("行址"), QStringLiteral("开户时间"),
                QStringLiteral("销户时间"), QStringLiteral("受款方式"), QStringLiteral("会计科目"), QStringLiteral("备注")});
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void BankAccountList::Refresh()
{
    DeleteAllItems();
    BankAccountRow filter;
    filter.jb = m_kinds;
    filter.Fs = -1;
    filter.DNO = m_unit;
    QList<BankAccountRow> rows;
    BankAccountRow::FilterList(filter, false, false, rows, m_db);
    QStringList methods;
    ListReceiptMethods(methods);
    const QStringList units = BankAccountUnitColumn(rows, m_db);
    for (int i = 0; i < rows.size(); ++i) {
        const BankAccountRow& r = rows[i];
        AddRow({r.KNO, units[i], r.NA, r.BkNa, r.BkNo, r.BkHa, r.BkAdr, r.T0, r.T1, r.jb == 2 ? QString() : methods.value(r.Fs),
                r.KKO, BankAccountKindName(r.jb)},
               0);
    }
}

int BankAccountList::SelectCode(const QString& code)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        if (GetItemText(item, 0) == code) {
            SelectRow(item);
            return item;
        }
    }
    return -1;
}

void BankAccountList::SelectRow(int item)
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

bool BankAccountList::AllowCommand(int id) const
{
    const bool one = GetSelectedCount() == 1;
    switch (id) {
    case ID_ITEM_NEW:
        return MaySetAccounts();
    case ID_ITEM_OPEN:
        if (m_mode == BankAccountListDialog::Pick) {
            return one;
        }
        return m_mode != BankAccountListDialog::Maintain || (one && MaySetAccounts());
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

void BankAccountList::OnNew()
{
    BankAccountRow last;
    bool started = false;
    for (;;) {
        BankAccountEditDialog dialog(true, QString(), m_db, this);
        if (started) {
            dialog.StartFrom(last);
        }
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        last = dialog.Account();
        started = true;
        Refresh();
        SelectCode(last.KNO);
    }
}

void BankAccountList::OnOpen()
{
    if (m_mode == BankAccountListDialog::Pick) {
        Q_EMIT PickRequested();
    } else if (m_mode == BankAccountListDialog::Maintain) {
        OnModify();
    }
}

void BankAccountList::OnModify()
{
    if (!AllowCommand(ID_ITEM_MODIFY)) {
        return;
    }
    const int item = GetFirstSelectedIndex(*this);
    BankAccountEditDialog dialog(false, GetItemText(item, 0), m_db, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    Refresh();
    SelectCode(dialog.Account().KNO);
}

void BankAccountList::OnDelete()
{
    if (!AllowCommand(ID_ITEM_DELETE)) {
        return;
    }
    const int item = GetFirstSelectedIndex(*this);
    // Asked first, as the account table asks.
    if (fw::AfxMessageBox(QStringLiteral("真的要删除被选择账户吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    if (!DeleteBankAccount(GetItemText(item, 0), m_db)) {
        return;
    }
    Refresh();
    SelectRow(std::min(item, GetItemCount() - 1));
}
