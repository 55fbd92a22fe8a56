#include "forms/HeaderBlockList.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "forms/CLxDoc.h"
#include "forms/ColumnCellBlockDialog.h"
#include "forms/FormDefinition.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"

#include <algorithm>

void PrepareNoteListMenu(fw::Menu& popup)
{
    popup.RemoveCommand(ID_ITEM_OPEN);
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    popup.InsertMenu(1, ID_PROPS_DEFAULTS, QStringLiteral("取默认值(De&f)"));
}

HeaderBlockList::HeaderBlockList(QWidget* parent)
    : PropertyPageList(parent)
{
}

HeaderBlockList::~HeaderBlockList() = default;

void HeaderBlockList::Fill()
{
    DeleteAllItems();
    for (const FormHeaderBlock& b : m_def->m_headerBlocks) {
        AddRow({b.sWords, QStringLiteral("(%1,%2)").arg(b.nCol1).arg(b.nRow1),
                QStringLiteral("(%1,%2)").arg(b.nCol2).arg(b.nRow2)},
               0);
    }
}

void HeaderBlockList::CopyItems(bool cut)
{
    QList<int> items;
    GetSelectedItems(items);
    QStringList lines;
    for (int item : items) {
        QString corners = GetItemText(item, 1) + QLatin1Char(',') + GetItemText(item, 2);
        corners.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        lines << GetItemText(item, 0) << corners;
    }
    if (!lines.isEmpty()) {
        PutRows(cut, lines);
    }
}

int HeaderBlockList::PasteItems(QStringList& rows, bool& cut)
{
    if (!m_def || !TakeRows(rows, cut) || rows.isEmpty() || rows.size() % 2 != 0) {
        return 0;
    }
    QList<FormHeaderBlock> blocks;
    for (int i = 0; i < rows.size(); i += 2) {
        const QStringList corners = rows[i + 1].split(QLatin1Char(','));
        if (corners.size() != 4) {
            return 0;
        }
        FormHeaderBlock block(TextToInt(corners[0].trimmed()), TextToInt(corners[1].trimmed()),
                              TextToInt(corners[2].trimmed()), TextToInt(corners[3].trimmed()),
                              TrimTrailingChars(rows[i], u" "));
        const QString fault = ColumnCellBlockDialog::CheckBlock(*m_def, block);
        if (!fault.isEmpty()) {
            fw::AfxMessageBox(fault);
            return 0;
        }
        blocks.append(block);
    }
    const int first = int(m_def->m_headerBlocks.size());
    m_def->m_headerBlocks.append(blocks);
    Fill();
    for (int i = 0; i < GetItemCount(); ++i) {
        SetItemSelected(i, i >= first);
    }
    SetFocusedItem(first);
    EnsureVisible(first);
    return int(blocks.size());
}

void HeaderBlockList::OnPaste()
{
    QStringList rows;
    bool cut = false;
    PasteItems(rows, cut);
}

void HeaderBlockList::PrepareContextMenu(fw::Menu& popup)
{
    PrepareNoteListMenu(popup);
}

bool HeaderBlockList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
        return GetSelectedCount() == 1;
    case fw::ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

int HeaderBlockList::GetClipboardFormat() const
{
    return CF_HEADER_BLOCKS;
}

int HeaderBlockList::GetColumnFormat(int column) const
{
    return column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
}

void HeaderBlockList::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_PROPS_HEADER_BLOCK};
}

void HeaderBlockList::RunEditor(int index, bool add)
{
    ColumnCellBlockDialog dialog(m_def, add, index, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    Fill();
    SelectOnlyRow(add ? GetItemCount() - 1 : index);
}

void HeaderBlockList::OnNew()
{
    if (m_def) {
        RunEditor(0, true);
    }
}

void HeaderBlockList::OnModify()
{
    const int row = GetFirstSelectedItem();
    if (m_def && row >= 0 && row < m_def->m_headerBlocks.size()) {
        RunEditor(row, false);
    }
}

void HeaderBlockList::OnDelete()
{
    const int row = GetFirstSelectedItem();
    if (!m_def || row < 0 || row >= m_def->m_headerBlocks.size()) {
        return;
    }
    m_def->m_headerBlocks.removeAt(row);
    Fill();
}

void HeaderBlockList::OnDefaults()
{
    if (m_def && m_doc) {
        m_doc->MakeDefaultHeaderBlocks(*m_def);
        Fill();
    }
}
