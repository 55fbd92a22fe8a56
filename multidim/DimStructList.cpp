#include "multidim/DimStructList.h"

#include "multidim/DimStructEditDialog.h"
#include "multidim/DimStructure.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/Session.h"

#include <QAbstractItemView>

#include <algorithm>
#include <array>

namespace {

constexpr int kStructureRightModule = 1;
constexpr int kDimAccountIcon = 623;

bool MaySetAccounts()
{
    return HasModuleRight(kStructureRightModule, QStringLiteral("11"));
}

} // namespace

DimStructList::DimStructList(bool chooser, CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent), m_chooser(chooser), m_db(db)
{
}

DimStructList::~DimStructList() = default;

void DimStructList::SetupColumns()
{
    SetColumns({90, 180, 160, 60},
               {QStringLiteral("会计科目"), QStringLiteral("名称"), QStringLiteral("子目结构"), QStringLiteral("余额方向")});
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void DimStructList::Reload()
{
    DeleteAllItems();
    std::array<QString, 10> labels;
    DimGroupNames(labels, m_db);
    QList<CZwSubt> accounts;
    CZwSubt(CZwSubt::kAccounts).LoadDimAccounts(m_db, accounts);
    for (const CZwSubt& account : accounts) {
        AddRow({account.Code().trimmed(), account.Name(), DimStructureText(account, labels),
                account.ColumnDirection() < 0 ? QStringLiteral("贷") : QStringLiteral("借")},
               0);
    }
}

int DimStructList::SelectCode(const QString& code)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        if (GetItemText(item, 0) == code) {
            SelectRow(item);
            return item;
        }
    }
    return -1;
}

void DimStructList::SelectRow(int item)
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

QString DimStructList::GetDataFilePath() const
{
    return m_db && m_db->IsOpen() ? m_db->GetName() : QString();
}

void DimStructList::GetIconIds(QList<int>& ids) const
{
    ids = {kDimAccountIcon};
}

void DimStructList::OnNew()
{
    QString code = SelectedCode();
    for (;;) {
        DimStructEditDialog dialog(DimStructEditDialog::kAssign, code, m_db, this);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        code = dialog.AccountCode();
        Reload();
        SelectCode(code);
    }
    CurrentView()->setFocus();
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
    const QString code = SelectedCode();
    if (GetSelectedCount() != 1 || code.isEmpty()) {
        return;
    }
    DimStructEditDialog dialog(DimStructEditDialog::kChange, code, m_db, this);
    if (dialog.DoModal() == fw::IDOK) {
        Reload();
        SelectCode(code);
    }
}

void DimStructList::OnDelete()
{
    const int item = GetFirstSelectedIndex(*this);
    const QString code = SelectedCode();
    if (GetSelectedCount() != 1 || code.isEmpty()) {
        return;
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    account.Code() = code;
    if (!ClearDimAccountStructure(account, m_db)) {
        return;
    }
    Reload();
    SelectRow(std::min(item, GetItemCount() - 1));
}
