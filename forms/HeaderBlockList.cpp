/*
 * Shows the working layout's header blocks as rows and edits them through the same order: a row's
 * index is also its index in m_headerBlocks. The block list is changed first and Fill then
 * rebuilds the rows from it, so no row holds data of its own. Copying reads the displayed text
 * back and pasting parses what copying wrote, which ties the corner notation in Fill, CopyItems
 * and PasteItems together.
 */
#include "forms/HeaderBlockList.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "forms/CLxDoc.h"
#include "forms/ColumnCellBlockDialog.h"
#include "forms/FormDefinition.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"

HeaderBlockList::HeaderBlockList(QWidget* parent)
    : PropertyPageList(IDI_PROPS_HEADER_BLOCK, CF_HEADER_BLOCKS, parent)
{
}

HeaderBlockList::~HeaderBlockList() = default;

// Reads m_def unchecked, so SetDefinition must have supplied a layout first.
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
        // Corners shown as "(1,2)" and "(3,4)" leave as "1,2,3,4", column before row.
        corners.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        lines << GetItemText(item, 0) << corners;
    }
    if (!lines.isEmpty()) {
        PutRows(cut, lines);
    }
}

int HeaderBlockList::PasteItems(QStringList& rows, bool& cut)
{
    // Each block takes two lines, so an odd count cannot be paired and is refused.
    if (!m_def || !TakeRows(rows, cut) || rows.isEmpty() || rows.size() % 2 != 0) {
        return 0;
    }
    // Collected aside first: a fault in the third block must not leave the first two in the
    // layout.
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
    // The size before appending is the first pasted row: with 3 blocks present, selection starts
    // at row 3.
    const int first = int(m_def->m_headerBlocks.size());
    m_def->m_headerBlocks.append(blocks);
    Fill();
    SelectFrom(first);
    return int(blocks.size());
}

bool HeaderBlockList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
        return GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
        return CanDeleteSelected();
    case fw::ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

int HeaderBlockList::GetColumnFormat(int column) const
{
    return column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
}

int HeaderBlockList::RowCount() const
{
    return int(m_def->m_headerBlocks.size());
}

void HeaderBlockList::RemoveRow(int row)
{
    m_def->m_headerBlocks.removeAt(row);
}

std::optional<int> HeaderBlockList::EditRow(int row, bool add)
{
    ColumnCellBlockDialog dialog(m_def, add, row, this);
    if (dialog.DoModal() != fw::IDOK) {
        return std::nullopt;
    }
    // Relies on the dialog having put a new block at the end: with 4 blocks after adding, row 3
    // gets selected.
    return add ? RowCount() - 1 : row;
}

void HeaderBlockList::MakeDefaults()
{
    m_doc->MakeDefaultHeaderBlocks(*m_def);
}
