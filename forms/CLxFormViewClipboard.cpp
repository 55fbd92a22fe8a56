// The grid view's commands over the selection as a whole: copy, cut and
// paste of plain tab-separated text, deletes of text, cells and rows, and the
// form's page setup.
#include "forms/CLxFormView.h"

#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/InputValidation.h"
#include "forms/CLxDoc.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"
#include "shell/ProductIdentity.h"
#include "ui/FormPageSetupDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

// Moves text between the clipboard and the cells, deletes selected text, cells or rows, and runs
// the page setup dialog. The editing commands first tell a selection inside one cell from a block:
// the first is rewritten as one string and recorded with PushUndo, the second is walked cell by
// cell and reported through OnCellChanged. Work that changes the number of TEXT rows calls
// ResizeRows, adjusts nTextRows itself and ends in AfterRowCountChanged, which reloads the current
// cell and the scroll ranges.
const QString kText = QStringLiteral("TEXT");

// A NUL cannot stand in a cell: the stored texts end at it.
bool HoldsNul(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

// The current cell as an undo step, with its input type and limits.
EditRecord CurrentCellRecord(CLxFormView& view, QString& type, int& limit1, int& limit2)
{
    // The record starts with the cursor's place and an empty text, and GetCell fills in the text.
    // It must be taken before SetCellText, because PushUndo later compares it with what the cell
    // holds then.
    EditRecord record = view.Cursor().Record(QString());
    view.GetCell(record.nRow, record.nCol, record.sArea, record.sText, type, limit1, limit2, true);
    return record;
}

// why: the message of an amount beyond the bound, when a refused cell held one.
void ReportRefusedCells(int refused, const QString& why = QString())
{
    // Both notices share one box, so a paste interrupts the user at most once. With nothing
    // refused and no message, no box appears.
    QStringList lines;
    if (refused > 0) {
        lines << QStringLiteral("有 %1 个单元格的内容超出表格范围或含有非法字符，未粘贴！").arg(refused);
    }
    if (!why.isEmpty()) {
        lines << why;
    }
    if (!lines.isEmpty()) {
        fw::AfxMessageBox(lines.join(QLatin1Char('\n')), fw::MB_ICONEXCLAMATION);
    }
}

} // namespace

bool CLxFormView::HasCopyableSelection() const
{
    // A block that runs from one area into another is turned down, since copying walks rows and
    // columns of a single area.
    return m_cursor.HasSelection() && m_cursor.IsOneArea();
}

bool CLxFormView::ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool CLxFormView::IsContextItemEnabled(int position) const
{
    // The cases are positions in the popup, so an item moved in a module's menu needs its case
    // moved here too. Position 4 changes the form and needs an editable view as well as a
    // selection, while position 5 needs the selection alone. Positions without a case stay
    // enabled.
    switch (position) {
    case 0:
        return bEditable != 0;
    case 2:
        return bEditable && bModified;
    case 4:
        return bEditable && HasCopyableSelection();
    case 5:
        return HasCopyableSelection();
    case 6:
        return bEditable && ClipboardHasText();
    default:
        return true;
    }
}

// ---- copy and cut --------------------------------------------------------------------------

bool CLxFormView::CopyToClipboard()
{
    if (!HasCopyableSelection()) {
        return false;
    }
    QString text;
    if (!HasMultiCellSelection()) {
        QString cell, type;
        int limit1 = 0, limit2 = 0;
        GetCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea(), cell, type, limit1, limit2, false);
        // The cursor counts GBK bytes while QString counts UTF-16 units, so both ends are
        // converted before cutting. With "中a" and a selection from byte 2 to byte 3, a is 1 and b
        // is 2, which copies "a".
        const qsizetype a = GbkIndexAtByte(cell, m_cursor.SelStart());
        const qsizetype b = GbkIndexAtByte(cell, m_cursor.SelEnd());
        text = cell.mid(a, b - a);
    } else {
        const auto [row0, col0, row1, col1] = m_cursor.Selection();
        for (int row = row0; row <= row1; ++row) {
            for (int col = col0; col <= col1; ++col) {
                QString cell, type;
                int limit1 = 0, limit2 = 0;
                GetCell(row, col, m_cursor.szCurArea(), cell, type, limit1, limit2, false);
                text += cell;
                // A tab stands between cells and a newline after the last cell of a row, the final
                // row included. A block of two rows and two columns gives "a\tb\nc\td\n", the form
                // that the paste below splits again.
                text += col < col1 ? QLatin1Char('\t') : QLatin1Char('\n');
            }
        }
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text);
    return true;
}

void CLxFormView::CutToClipboard()
{
    // The copy comes first and must succeed: when nothing is selected or there is no clipboard,
    // the delete command is not sent and the cells keep their text.
    if (bEditable && CopyToClipboard()) {
        OnCmdMsg(ID_ITEM_DELETE, fw::CmdKind::Run, nullptr);
    }
}

// ---- paste ----------------------------------------------------------------------------------

void CLxFormView::PasteFromClipboard()
{
    if (!bEditable || !ClipboardHasText()) {
        return;
    }
    const QString clip = QGuiApplication::clipboard()->text();
    // Pasting onto a block changes nothing; the view just scrolls back to the current cell.
    if (HasMultiCellSelection()) {
        EnsureCurrentCellVisible();
        return;
    }
    int rows = 0, columns = 0;
    MeasureTabbedText(clip, rows, columns);

    // A single piece is merged into the current cell's text at the selection, in whichever area
    // the cell lies. Larger texts go on to the table branch, which replaces the whole text of the
    // cells it reaches and works in TEXT alone.
    if (rows == 1 && columns == 1) {
        const QString piece = GetTabbedCell(clip, 0, 0);
        if (HoldsNul(piece)) {
            ReportRefusedCells(1);
            return;
        }
        if (!CanEditCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea())) {
            return;
        }
        QString type;
        int limit1 = 0, limit2 = 0;
        const EditRecord before = CurrentCellRecord(*this, type, limit1, limit2);
        // The piece stands in for the selected part of the cell: the
        // selection goes only with a value the cell takes.
        const int length = GbkLength(before.sText);
        // The selection may reach past the text as it now reads, so both ends are held within its
        // byte length before they are turned into character indices.
        const int from = std::clamp(m_cursor.SelStart(), 0, length);
        const int to = std::clamp(m_cursor.SelEnd(), 0, length);
        const qsizetype a = GbkIndexAtByte(before.sText, from);
        QString rest = before.sText;
        rest.remove(a, GbkIndexAtByte(before.sText, to) - a);
        QString why;
        if (!CellTakes(before.nRow, before.nCol, before.sArea, piece, rest, from, type, limit1, limit2, &why)) {
            // A value the cell cannot hold is told, as when typed.
            if (!why.isEmpty()) {
                fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
            }
            return;
        }
        // The index a stays valid in rest because the removal began there. With "12345", bytes 1
        // to 3 selected and "9" pasted, rest is "145", the cell becomes "1945" and the caret lands
        // at 2.
        SetCellText(before.nRow, before.nCol, before.sArea, rest.left(a) + piece + rest.mid(a));
        const int after = from + GbkLength(piece);
        // SetCurrentCell leaves the anchor alone while Shift is down, so the anchor is moved here
        // first. Otherwise a paste by a Shift key combination would leave text selected from the
        // old anchor.
        m_cursor.SetAnchorPos(after);
        SetCurrentCell(m_cursor.nCurRow(), m_cursor.nCurCol(), after, m_cursor.szCurArea(), 0, 0, true);
        bModified = 1;
        PushUndo(before);
        update();
        return;
    }
    if (!m_cursor.InText()) {
        return;
    }

    // One pass over the text: the cells of a text of several megabytes are
    // not searched for again one by one.
    const QList<QStringList> table = SplitTabbedText(clip);
    // Rows are inserted when the text is at least as wide as the table and the caret stands in
    // column 0; otherwise existing cells are overwritten. In a table of 5 columns, 5 pasted
    // columns make new rows and 4 do not.
    const bool wholeRows = m_cursor.nCurCol() == 0 && columns >= nColumns;
    if (wholeRows && !CanAppendRows()) {
        return;
    }
    const int top = m_cursor.nCurRow();
    if (wholeRows) {
        // InsertRows wants the last row as it was before the blank ones were appended. With 10
        // rows and 3 pasted at row 4, nTextRows becomes 13 and the call is InsertRows(4, 9, 3).
        const int oldRows = nTextRows;
        ResizeRows(rows);
        nTextRows += rows;
        InsertRows(top, oldRows - 1, rows);
    }
    int refused = 0;
    QString tooLarge;
    for (int r = 0; r < int(table.size()); ++r) {
        const QStringList& line = table[r];
        for (int c = 0; c < int(line.size()); ++c) {
            const int row = top + r;
            const int col = m_cursor.nCurCol() + c;
            const QString& value = line[c];
            const bool inside = r < rows && c < columns && row < nTextRows && col < nColumns;
            if (!inside) {
                // A value that falls outside the table is counted for the closing message; an
                // empty one loses nothing and is passed over.
                refused += value.isEmpty() ? 0 : 1;
                continue;
            }
            if (HoldsNul(value)) {
                ++refused;
                continue;
            }
            // Cells that cannot be edited keep their content and are left out of the count of
            // refusals.
            if (!CanEditCell(row, col, kText)) {
                continue;
            }
            QString current, type;
            int limit1 = 0, limit2 = 0;
            GetCell(row, col, kText, current, type, limit1, limit2, false);
            QString why;
            // The value replaces the cell's whole text, so it is tested against an empty text at
            // position 0 and not against what the cell holds.
            if (!CellTakes(row, col, kText, value, QString(), 0, type, limit1, limit2, &why)) {
                // The first size message is kept for the end, so that a long column of oversized
                // amounts does not open a box per cell.
                if (!why.isEmpty() && tooLarge.isEmpty()) {
                    tooLarge = why;
                }
                continue;
            }
            SetCellText(row, col, kText, value);
            OnCellChanged(value, row, col, kText);
        }
    }
    m_cursor.CaretToStart();
    if (wholeRows) {
        // The current row becomes the one after the pasted block. With top 4, 3 rows pasted and 13
        // rows in the table, that is row 7, the row that stood at 4 before.
        m_cursor.SetRow(std::max(std::min(top + rows, nTextRows - 1), 0));
        m_cursor.SetColumn(0);
        AfterRowCountChanged();
    } else {
        LoadCurrentCell();
        update();
    }
    bModified = 1;
    ReportRefusedCells(refused, tooLarge);
}

void CLxFormView::AfterRowCountChanged()
{
    // The current row is brought within the new count before the cell is read. The scroll sizes
    // are updated before scrolling, so that the ranges match the new number of rows, and again
    // with a redraw once the position is settled.
    m_cursor.ClampRow(nTextRows);
    LoadCurrentCell();
    UpdateScrollSizes(false);
    EnsureCurrentCellVisible();
    UpdateScrollSizes(true);
}

// ---- delete ----------------------------------------------------------------------------------

bool CLxFormView::CanDeleteAtCursor()
{
    if (!bEditable || !m_cursor.IsOneArea()) {
        return false;
    }
    if (HasMultiCellSelection()) {
        return true;
    }
    if (!CanEditCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea())) {
        return false;
    }
    if (m_cursor.nAnchorPos() != m_cursor.nCaretPos()) {
        return true;
    }
    QString type;
    int limit1 = 0, limit2 = 0;
    const EditRecord current = CurrentCellRecord(*this, type, limit1, limit2);
    // With nothing selected, a delete takes the character after the caret, so a caret at the end
    // of the text has nothing to delete: for "ab" position 2 gives false.
    return m_cursor.nCaretPos() < GbkLength(current.sText);
}

void CLxFormView::OnEditDelete()
{
    if (!HasMultiCellSelection()) {
        if (!bEditable || !CanEditCell(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea())) {
            return;
        }
        if (m_cursor.nAnchorPos() == m_cursor.nCaretPos()) {
            DeleteChar(false);
            return;
        }
        QString type;
        int limit1 = 0, limit2 = 0;
        const EditRecord before = CurrentCellRecord(*this, type, limit1, limit2);
        const int from = m_cursor.SelStart();
        const int to = m_cursor.SelEnd();
        const qsizetype a = GbkIndexAtByte(before.sText, from);
        const qsizetype b = GbkIndexAtByte(before.sText, to);
        QString rest = before.sText;
        rest.remove(a, b - a);
        SetCellText(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea(), rest);
        m_cursor.SetAnchorPos(from);
        SetCurrentCell(m_cursor.nCurRow(), m_cursor.nCurCol(), from, m_cursor.szCurArea(), 0, 0, true);
        bModified = 1;
        PushUndo(before);
        update();
        return;
    }
    if (!bEditable || !m_cursor.IsOneArea()) {
        return;
    }
    const auto [row0, col0, row1, col1] = m_cursor.Selection();
    const QString area = m_cursor.szCurArea();
    // Whole rows are removed when a TEXT block spans column 0 to the last column. A narrower
    // block, or one in another area, has its editable cells emptied and the rows stay.
    if (col0 > 0 || col1 < nColumns - 1 || area != kText) {
        for (int row = row0; row <= row1; ++row) {
            for (int col = col0; col <= col1; ++col) {
                if (CanEditCell(row, col, area)) {
                    SetCellText(row, col, area, QString());
                    OnCellChanged(QString(), row, col, kText);
                }
            }
        }
        m_cursor.GoTo(row0, col0, area, 0);
        LoadCurrentCell();
        bModified = 1;
        update();
        return;
    }

    // Whole rows: the rows after the block move up over the removed ones; a
    // selected row holding a cell that cannot be edited stays, cleared.
    int write = row0;
    // Counts the rows from row0 on that remain after the pass; walked counts those looked at, so
    // their difference is the number to remove.
    int staying = 0;
    int walked = 0;
    for (int j = row0; j < nTextRows; ++j) {
        ++walked;
        const bool selected = j <= row1;
        bool copied = false;
        for (int col = 0; col < nColumns; ++col) {
            if (selected && CanEditCell(j, col, kText)) {
                SetCellText(j, col, kText, QString());
                OnCellChanged(QString(), j, col, kText);
                continue;
            }
            QString value, type;
            int limit1 = 0, limit2 = 0;
            GetCell(j, col, kText, value, type, limit1, limit2, false);
            // Copying downwards in place works because write starts at row0 and grows by at most
            // one per row, so it never passes j and no unread row is overwritten.
            SetCellText(write, col, kText, value);
            OnCellChanged(value, write, col, kText);
            copied = true;
        }
        if (copied) {
            ++write;
            ++staying;
        }
        // At the end of the block, write is the place the first row after it will move to, and the
        // cursor goes there.
        if (j == row1) {
            m_cursor.SetRow(write);
        }
    }
    // At least one row is left. Deleting rows 1 and 2 of 5 walks 4 rows, 2 stay and 2 are removed;
    // deleting all 5 removes 4 and leaves one emptied row.
    const int removed = std::min(walked - staying, nTextRows - 1);
    if (removed > 0) {
        ResizeRows(-removed);
        nTextRows -= removed;
    }
    m_cursor.ClampRow(nTextRows);
    m_cursor.GoTo(m_cursor.nCurRow(), 0, kText, 0);
    bModified = 1;
    AfterRowCountChanged();
}

// ---- page setup -------------------------------------------------------------------------------

void CLxFormView::OnFilePageSetup()
{
    EnsureInitialised();
    printSettings.m_fieldWidths = arColumnWidth.mid(0, nColumns);
    // The dialog works on a copy, so leaving it without OK keeps the form's settings as they were.
    CPrintSettings edited = printSettings;
    const ProductIdentity* product = CurrentProduct();
    FormPageSetupDialog dialog(edited, nFlag, product ? product->productId : 0, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    if (edited.IsDifferent(printSettings)) {
        printSettings.Assign(edited);
        UpdateScrollSizes(true);
    }
    if (bEditable) {
        ShowCaretIfVisible();
        UpdateCellArea(m_cursor.nCurRow(), m_cursor.nCurCol(), m_cursor.szCurArea());
    }
    printSettings.Assign(edited);
    SyncColumnWidths();
    UpdateScrollSizes(true);
    QString note;
    if (fw::Document* doc = GetDocument()) {
        const auto* form = qobject_cast<CLxDoc*>(doc);
        note = QStringLiteral("设置了“") + (form ? form->m_formEntry.sName : doc->GetTitle()) + QStringLiteral("”的页面属性");
    }
    // Without a database there is nowhere to store the settings; they hold for this view, and the
    // log entry is still written.
    if (!pDatabase) {
        if (!note.isEmpty()) {
            WriteLog(16, note);
        }
        return;
    }
    try {
        // The settings and their log entry, together or not at all.
        RunInTransaction(pDatabase, [&] {
            printSettings.Save(pDatabase, nFlag, printSettings.m_sFieldMode);
            if (!note.isEmpty()) {
                WriteLog(16, note);
            }
        });
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
}
