/*
 * Shows the notes of a layout as a list and carries out copying, pasting, editing and removing on
 * them. A row's number is also the index of its note in m_def, so Fill must run again whenever the
 * notes are replaced. Copied fields travel as plain lines of text, and pasted ones pass the
 * dialog's CheckField before they are taken in.
 */
#include "forms/HeadTailFieldList.h"

#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "forms/CLxDoc.h"
#include "forms/FormDefinition.h"
#include "forms/HeadTailFieldDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"

namespace {

// CopyItems writes these seven lines and PasteItems reads them by position, so number and order
// must change in both together.
constexpr int kLinesPerField = 7;

} // namespace

HeadTailFieldList::HeadTailFieldList(QWidget* parent)
    : PropertyPageList(IDI_PROPS_FIELD, CF_HEAD_TAIL_FIELDS, parent)
{
}

HeadTailFieldList::~HeadTailFieldList() = default;

void HeadTailFieldList::Fill()
{
    // Rebuilt from nothing in the order of the notes, which keeps row and index equal.
    DeleteAllItems();
    for (const FormNote& n : m_def->m_notes) {
        AddRow({n.sNote, n.sWords, n.bIsTail ? QStringLiteral("表尾") : QStringLiteral("表头"),
                QString::number(n.nRow + 1), QStringLiteral("%1％").arg(n.Position()),
                QString::number(n.CellLength()), n.bIsUse ? QStringLiteral("套打") : QStringLiteral("不套打")},
               0);
    }
}

void HeadTailFieldList::CopyItems(bool cut)
{
    QList<int> items;
    GetSelectedItems(items);
    QStringList lines;
    for (int item : items) {
        if (item < 0 || item >= m_def->m_notes.size()) {
            continue;
        }
        const FormNote& n = m_def->m_notes[item];
        // The numbers go out as stored, not as shown: the line counts from 0, and position and
        // length stay in one number.
        lines << n.sNote << n.sWords << QString::number(n.bIsTail) << QString::number(n.nRow)
              << QString::number(n.nColPecent) << QString::number(n.bIsUse) << QString::number(n.bIsSystem);
    }
    if (!lines.isEmpty()) {
        PutRows(cut, lines);
    }
}

// Takes in all the pasted fields or none: they gather in a copy, and the first fault returns 0
// with the layout unchanged. The result is the number of fields added.
int HeadTailFieldList::PasteItems(QStringList& rows, bool& cut)
{
    // A count that is no multiple of seven cannot be whole fields: 14 lines are two fields, 15 are
    // refused.
    if (!m_def || !TakeRows(rows, cut) || rows.isEmpty() || rows.size() % kLinesPerField != 0) {
        return 0;
    }
    // Each field is checked against those already there and those pasted
    // before it, as if typed one after the other.
    FormDefinition trial = *m_def;
    const int first = int(trial.m_notes.size());
    for (int i = 0; i < rows.size(); i += kLinesPerField) {
        // Any number but 0 becomes 1, so flags compare equal in the clash test.
        auto flag = [&](int line) { return TextToInt(rows[i + line]) != 0 ? 1 : 0; };
        const FormNote note(flag(2), TextToInt(rows[i + 3]), TextToInt(rows[i + 4]), flag(5), flag(6),
                            TrimTrailingChars(rows[i], u" "), TrimTrailingChars(rows[i + 1], u" "));
        const QString fault = HeadTailFieldDialog::CheckField(trial, note, true, -1);
        if (!fault.isEmpty()) {
            fw::AfxMessageBox(fault);
            return 0;
        }
        trial.m_notes.append(note);
    }
    m_def->m_notes = trial.m_notes;
    Fill();
    // Selects from the first pasted row on; this needs the rows Fill has just made.
    SelectFrom(first);
    return int(m_def->m_notes.size()) - first;
}

bool HeadTailFieldList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
        // Opening and changing work on one field, so exactly one row must be selected.
        return GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
        return CanDeleteSelected();
    case fw::ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

int HeadTailFieldList::GetColumnFormat(int column) const
{
    // Columns count from 0: 3 to 5 are the line, the position and the length, set right as
    // figures.
    return column >= 3 && column <= 5 ? LVCFMT_RIGHT : LVCFMT_LEFT;
}

int HeadTailFieldList::RowCount() const
{
    return int(m_def->m_notes.size());
}

bool HeadTailFieldList::CanDeleteRow(int row) const
{
    // Fields marked as system ones stay in the layout.
    return !m_def->m_notes[row].bIsSystem;
}

void HeadTailFieldList::RemoveRow(int row)
{
    m_def->m_notes.removeAt(row);
}

std::optional<int> HeadTailFieldList::EditRow(int row, bool add)
{
    HeadTailFieldDialog dialog(m_doc, m_def, add, row, this);
    if (dialog.DoModal() != fw::IDOK) {
        return std::nullopt;
    }
    // The dialog appends a new field at the end, so its row is the last; a changed one keeps its
    // row.
    return add ? RowCount() - 1 : row;
}

void HeadTailFieldList::MakeDefaults()
{
    m_doc->MakeDefaultNotes(*m_def);
}
