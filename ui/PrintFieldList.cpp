/*
 * Lists the print items of the owner's current layout and handles the commands on them. The
 * database and layout code are asked from the owner each time, so the list holds no copy that
 * could go stale. Commands that change items write to the database first, then have the owner
 * refill the list, and select a row only after that because the old rows are gone.
 */
#include "ui/PrintFieldList.h"

#include "core/FileToolText.h"
#include "core/ParamRec.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "ui/CPrintItem.h"
#include "ui/CoordinateChartJob.h"
#include "ui/PrintFieldEditDialog.h"
#include "ui/PrintHost.h"
#include "ui/SpecialPrintDialog.h"

PrintFieldList::PrintFieldList(SpecialPrintDialog* owner)
    : CLxListCtrl(owner)
    , m_owner(owner)
{
    MapCommand(ID_PRINT_COORDINATE_CHART, [this] { OnPrintChart(); });
    MapCommand(ID_RESTORE_DEFAULTS, [this] { OnRestoreDefaults(); });
}

PrintFieldList::~PrintFieldList() = default;

void PrintFieldList::Fill()
{
    DeleteAllItems();
    CDaoDatabase* db = m_owner->Database();
    const int code = m_owner->LayoutCode();
    CPrintItemArray items;
    // A layout without stored items gets its defaults from the host, which are then loaded by a
    // second call. The codes and names it returns are not needed here. Without a host the list
    // stays empty.
    if (CPrintItem::LoadAll(code, items, db) == 0) {
        if (PrintHost* host = GetPrintHost()) {
            QList<int> codes;
            QStringList names;
            host->GetDefaultParameters(0, code, codes, names, db);
        }
        CPrintItem::LoadAll(code, items, db);
    }
    for (const CPrintItem& item : items) {
        // The number has to stay in column 0, where ItemNumber reads it back; the database key of
        // a row is kept nowhere else.
        AddRow({QString::number(item.number), item.name, QStringLiteral("(%1,%2)").arg(item.x).arg(item.y),
                QString::number(item.height), QString::number(item.weight),
                item.italic != 0 ? QStringLiteral("是") : QStringLiteral("否"),
                item.underline != 0 ? QStringLiteral("有") : QStringLiteral("无"), item.face,
                QString::number(item.width)},
               0);
    }
}

int PrintFieldList::ItemNumber(int row) const
{
    return TextToInt(GetItemText(row, 0));
}

int PrintFieldList::SelectNumber(int number)
{
    return SelectItemByText(QString::number(number), false);
}

void PrintFieldList::PrepareContextMenu(fw::Menu& popup)
{
    // The place is taken while Cut is still in the menu. With Cut at 2 the new entries go to 2 and
    // 3 and the separator to 4, and Cut is then removed by its id. If it is not found, -1 is
    // passed each time, as -1 + 1 would put the second entry at the front.
    int pos = popup.FindCommand(fw::ID_EDIT_CUT);
    popup.InsertMenu(pos, ID_PRINT_COORDINATE_CHART, QStringLiteral("打印坐标图"));
    popup.InsertMenu(pos < 0 ? -1 : pos + 1, ID_RESTORE_DEFAULTS, QStringLiteral("恢复默认值"));
    popup.InsertSeparator(pos < 0 ? -1 : pos + 2);
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    popup.RemoveCommand(fw::ID_EDIT_COPY);
    popup.RemoveCommand(fw::ID_EDIT_PASTE);
}

bool PrintFieldList::AllowCommand(int id) const
{
    // A negative layout code means no layout is chosen, so every command is off.
    if (m_owner->LayoutCode() < 0) {
        return false;
    }
    if (id == ID_ITEM_DELETE) {
        QList<int> rows;
        GetSelectedItems(rows);
        // Exactly one row, and one of the user's own: 999 stays, 1000 can go. OnDelete relies on
        // this, as it does not test the number itself.
        return rows.size() == 1 && ItemNumber(rows.first()) >= 1000;
    }
    return true;
}

QString PrintFieldList::GetDataFilePath() const
{
    CDaoDatabase* db = m_owner->Database();
    return db ? db->GetName() : QString();
}

void PrintFieldList::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_PRINT_FIELD};
}

void PrintFieldList::OnNew()
{
    // After each saved item a fresh dialog opens with the next free number, until the user
    // cancels.
    for (;;) {
        PrintFieldEditDialog dialog(m_owner->Database(), m_owner->LayoutCode(), 0, true, this);
        if (dialog.DoModal() != fw::IDOK) {
            return;
        }
        m_owner->FillItemList();
        SelectNumber(dialog.Item().number);
    }
}

void PrintFieldList::OnOpen()
{
    OnModify();
}

void PrintFieldList::OnModify()
{
    const int row = GetFirstSelectedIndex(*this);
    if (row < 0) {
        return;
    }
    PrintFieldEditDialog dialog(m_owner->Database(), m_owner->LayoutCode(), ItemNumber(row), false, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    m_owner->FillItemList();
    // Selected by the dialog's number, not by the old row, since the user may have renumbered the
    // item.
    SelectNumber(dialog.Item().number);
}

void PrintFieldList::OnDelete()
{
    const int row = GetFirstSelectedIndex(*this);
    if (row < 0) {
        return;
    }
    ParamRec().Delete(m_owner->LayoutCode(), ItemNumber(row), m_owner->Database());
    m_owner->FillItemList();
    const int count = GetItemCount();
    if (count > 0) {
        // Selects the item that moved up into the gap, or the new last one: deleting row 4 of 5
        // rows counted from 0 leaves 4 rows and selects row 3.
        const int next = std::min(row, count - 1);
        SetItemSelected(next, true);
        SetFocusedItem(next);
        EnsureVisible(next);
    }
}

void PrintFieldList::OnPrintChart()
{
    CoordinateChartJob job;
    job.Print(fw::ID_FILE_PRINT_DIRECT);
}

void PrintFieldList::OnRestoreDefaults()
{
    // Any answer but Yes, closing the box included, leaves the items alone.
    if (fw::AfxMessageBox(QStringLiteral("真的要恢复默认值值？"), fw::MB_YESNO) != fw::IDYES) {
        return;
    }
    if (PrintHost* host = GetPrintHost()) {
        QList<int> codes;
        QStringList names;
        host->GetDefaultParameters(0, m_owner->LayoutCode(), codes, names, m_owner->Database());
    }
    m_owner->FillItemList();
}
