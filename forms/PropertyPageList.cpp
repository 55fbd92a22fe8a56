/*
 * Carries the list commands for one part of a layout and leaves the part itself to the subclass. A
 * command checks the layout and the row, has the subclass change the records through EditRow,
 * RemoveRow or MakeDefaults, then calls Fill and restores a selection where one is wanted. The
 * order matters, because the rows show the change only after Fill.
 */
#include "forms/PropertyPageList.h"

#include "forms/CLxDoc.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"

#include <algorithm>

PropertyPageList::PropertyPageList(int icon, int clipboardFormat, QWidget* parent)
    : CLxListCtrl(parent)
    , m_icon(icon)
    , m_clipboardFormat(clipboardFormat)
{
    MapCommand(ID_PROPS_DEFAULTS, [this] { OnDefaults(); });
}

PropertyPageList::~PropertyPageList() = default;

// Only stores the pointers, which stay owned by the caller; the rows appear once Fill is called.
void PropertyPageList::SetDefinition(CLxDoc* doc, FormDefinition* def)
{
    m_doc = doc;
    m_def = def;
}

void PropertyPageList::SelectOnlyRow(int row)
{
    // An index outside the list, such as -1 for an empty one, leaves the selection as it is.
    if (row < 0 || row >= GetItemCount()) {
        return;
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        SetItemSelected(i, i == row);
    }
    SetFocusedItem(row);
    EnsureVisible(row);
}

void PropertyPageList::SelectFrom(int first)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        SetItemSelected(i, i >= first);
    }
    SetFocusedItem(first);
    EnsureVisible(first);
}

QString PropertyPageList::GetDataFilePath() const
{
    return m_doc && m_doc->m_pDatabase ? m_doc->m_pDatabase->GetName() : QString();
}

int PropertyPageList::GetClipboardFormat() const
{
    return m_clipboardFormat != 0 ? m_clipboardFormat : CLxListCtrl::GetClipboardFormat();
}

void PropertyPageList::GetIconIds(QList<int>& ids) const
{
    ids = {m_icon};
}

void PropertyPageList::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveCommand(ID_ITEM_OPEN);
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    // Inserted after the removals, since position 1 counts the entries still in the menu.
    popup.InsertMenu(1, ID_PROPS_DEFAULTS, QStringLiteral("取默认值(&Q)"));
}

bool PropertyPageList::CanDeleteSelected() const
{
    const int row = GetFirstSelectedItem();
    return GetSelectedCount() == 1 && m_def && row >= 0 && row < RowCount() && CanDeleteRow(row);
}

void PropertyPageList::OnNew()
{
    if (!m_def) {
        return;
    }
    // The returned row may not exist in the list until Fill has run, so it is selected afterwards.
    if (const std::optional<int> row = EditRow(NewRowAt(), true)) {
        Fill();
        SelectOnlyRow(*row);
    }
}

void PropertyPageList::OnOpen()
{
    OnModify();
}

void PropertyPageList::OnModify()
{
    const int row = GetFirstSelectedItem();
    if (!m_def || row < 0 || row >= RowCount()) {
        return;
    }
    if (const std::optional<int> at = EditRow(row, false)) {
        Fill();
        SelectOnlyRow(*at);
    }
}

void PropertyPageList::OnDelete()
{
    const int row = GetFirstSelectedItem();
    if (!m_def || row < 0 || row >= RowCount() || !CanDeleteRow(row)) {
        return;
    }
    RemoveRow(row);
    Fill();
    if (m_selectAfterDelete) {
        // Deleting the last of 5 rows gives min(4, 3) = 3, the new last row; an emptied list gives
        // -1, which SelectOnlyRow ignores.
        SelectOnlyRow(std::min(row, GetItemCount() - 1));
    }
}

void PropertyPageList::OnPaste()
{
    QStringList rows;
    bool cut = false;
    PasteItems(rows, cut);
}

void PropertyPageList::OnDefaults()
{
    if (m_def && m_doc) {
        MakeDefaults();
        Fill();
    }
}
