/*
 * Shows the working layout's columns as rows and turns ticks, deletions and edits back into
 * changes of m_def. Fill rebuilds the rows from the parsed column specs and, for columns with a
 * nonzero id, first takes over the visibility the document gives. The tick itself lives in nType,
 * which OnCheckChanging writes. Adding and modifying go through EditRow, which runs
 * ColumnPropertyDialog on the same definition. A row's index is also its index in m_columns, so
 * the two must stay in step.
 */
#include "forms/ColumnList.h"

#include "forms/CLxDoc.h"
#include "forms/ColumnPropertyDialog.h"
#include "forms/FormDefinition.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"

#include <algorithm>

namespace {

QString SumMark(int mode)
{
    switch (mode) {
    case FormColumnSpec::VerticalSum: return QStringLiteral("√↓");
    case FormColumnSpec::HorizontalCalc: return QStringLiteral("√→");
    default: return QString();
    }
}

QString KindName(int kind)
{
    switch (kind) {
    case FormColumnSpec::Formula: return QStringLiteral("公式栏");
    case FormColumnSpec::Calculated: return QStringLiteral("运算栏");
    default: return QStringLiteral("固定栏");
    }
}

} // namespace

ColumnList::ColumnList(QWidget* parent)
    : PropertyPageList(IDI_PROPS_COLUMN, 0, parent)
{
    m_selectAfterDelete = true;
}

ColumnList::~ColumnList() = default;

void ColumnList::Fill()
{
    // SetCheck below can come back through OnCheckChanging; while the flag is set that call
    // accepts the tick without writing nType or refusing a fixed column.
    m_refilling = true;
    DeleteAllItems();
    for (int i = 0; i < m_def->m_columns.size(); ++i) {
        FormColumn& column = m_def->m_columns[i];
        const FormColumnSpec spec = column.ParseSpec();
        const QString alignment = spec.alignment.isEmpty() || spec.alignment == QLatin1String("LEFT")
                                      ? QStringLiteral("居左")
                                  : spec.alignment == QLatin1String("RIGHT") ? QStringLiteral("居右")
                                                                             : QStringLiteral("居中");
        AddRow({QString::number(i + 1), spec.caption, spec.formula, KindName(spec.kind),
                spec.IsNumber() ? QStringLiteral("数值") : QStringLiteral("文字"), alignment,
                QString::number(column.DisplayWidth()), QString::number(column.EditWidth()),
                QString::number(column.nLess), QString::number(column.nMore),
                ColumnPropertyDialog::ScaleLabel(spec.scale), SumMark(spec.sumMode)},
               0);
        const int id = column.ColumnId();
        if (id != 0 && m_doc) {
            // The document's answer goes into the definition before the tick is set from it: 1
            // shows the column, 0 hides it, anything else leaves nType as stored.
            switch (m_doc->GetColumnVisibility(*m_def, i)) {
            case 1: column.nType = id + 100; break;
            case 0: column.nType = id; break;
            default: break;
            }
        }
        SetCheck(i, column.IsShown());
    }
    m_refilling = false;
}

bool ColumnList::OnCheckChanging(int item, bool checked)
{
    if (m_refilling) {
        return true;
    }
    if (!m_def || item < 0 || item >= m_def->m_columns.size()) {
        return false;
    }
    FormColumn& column = m_def->m_columns[item];
    const int id = column.ColumnId();
    // A column with an id can be ticked or unticked by hand only where the document answers 2,
    // neither forcing it on nor off.
    if (id != 0 && m_doc && m_doc->GetColumnVisibility(*m_def, item) != 2) {
        return false;
    }
    // Shown is the id plus 100: id 7 gives 107 ticked and 7 unticked, a column of id 0 gives 100
    // and 0.
    column.nType = id + (checked ? 100 : 0);
    return true;
}

void ColumnList::PrepareContextMenu(fw::Menu& popup)
{
    for (int id : {int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE), int(fw::ID_EDIT_SELECT_ALL), int(ID_INVERT_SELECTION)}) {
        popup.RemoveCommand(id);
    }
    PropertyPageList::PrepareContextMenu(popup);
}

bool ColumnList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_MODIFY:
        return GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
        return CanDeleteSelected();
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

int ColumnList::GetColumnFormat(int column) const
{
    return column < 3 ? LVCFMT_LEFT : LVCFMT_CENTER;
}

int ColumnList::RowCount() const
{
    return int(m_def->m_columns.size());
}

bool ColumnList::CanDeleteRow(int row) const
{
    return m_def->m_columns[row].ColumnId() == 0;
}

void ColumnList::RemoveRow(int row)
{
    m_def->m_columns.removeAt(row);
}

int ColumnList::NewRowAt() const
{
    // A negative index becomes 0, so the new column then goes first.
    return std::max(GetFirstSelectedItem(), 0);
}

std::optional<int> ColumnList::EditRow(int row, bool add)
{
    ColumnPropertyDialog dialog(row, add, m_doc, this, m_def, this);
    if (dialog.DoModal() != fw::IDOK) {
        return std::nullopt;
    }
    // RowIndex is the 1-based position the column ended at, which may differ from row; position 3
    // is returned as row 2.
    return dialog.RowIndex() - 1;
}

void ColumnList::OnPaste()
{
}

void ColumnList::MakeDefaults()
{
    m_doc->MakeDefaultColumns(*m_def);
}
