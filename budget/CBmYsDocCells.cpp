// The rules of typed subjects of the department budget table: the view
// shows and forwards; these change the document's own cells.
#include "budget/CBmYsDoc.h"

#include "fiscal/CCkKm.h"
#include "ui/UserMessageBox.h"

#include <algorithm>

// Maps a shown position through m_shownMap to the definition's own column and returns that
// column's id. A position outside the shown columns gives -1, which matches none of the ids tested
// here.
int CBmYsDoc::ColumnId(int col) const
{
    if (col < 0 || col >= m_shownMap.size()) {
        return -1;
    }
    return m_definition.m_columns.value(m_shownMap[col]).ColumnId();
}

// True for a read-only table, never for form 0, and only while a column with id 1 is shown.
// AccumulateRowTotals of the view then adds up just the rows that RowCountsInTotals accepts.
bool CBmYsDoc::SumsUnitRowsOnly() const
{
    if (m_formEntry.nForm == 0 || !m_nReadOnly) {
        return false;
    }
    for (int c = 0; c < m_nShown; ++c) {
        if (ColumnId(c) == 1) {
            return true;
        }
    }
    return false;
}

ColumnValueRule CBmYsDoc::CellRule(int row, int column, QStringView area) const
{
    ColumnValueRule rule = CLxDoc::CellRule(row, column, area);
    rule.keepsAmounts = area == u"TEXT" && IsNumberColumn(column);
    return rule;
}

// The second hidden cell behind the shown ones decides: a row with nothing there is left out of
// the sums. A row past the end reads as empty and is left out too.
bool CBmYsDoc::RowCountsInTotals(int row) const
{
    return !m_rows.value(row).value(m_nShown + 1).isEmpty();
}

bool CBmYsDoc::IsNumberColumn(int col) const
{
    const int c = m_shownMap.value(col);
    return m_types.value(c).startsWith(QLatin1String("NUMBER")) || m_kinds.value(c) != 0;
}

// The row key is the group digit followed by the code, while the cell shows the code alone. Typed
// "3-2010" gives key "32010" and cell "2010"; plain "2010" on a row whose key starts with 4 gives
// "42010", and a row without a key takes group 3.
CBmYsDoc::SubjectChange CBmYsDoc::EnterSubjectCode(const QString& typed, int row, int col)
{
    SubjectChange change;
    QString text = typed;
    QString key = RowKey(row);
    if (text.size() > 1 && text[1] == u'-') {
        // Copied with its group digit.
        key = text.left(1) + text.mid(2);
        text = text.mid(2);
        m_rows[row][col] = text;
    }
    const int group = key.isEmpty() ? 3 : key[0].digitValue();
    key = QString::number(group) + text;
    SetRowKey(row, key);
    CCkKm item(m_itemLedger, key);
    QString name;
    QChar flag = u'0';
    UserMessage why;
    // Exactly one item in the subtree means that the code exists with nothing below it. The empty
    // text is ruled out first, since its key would be the bare group digit.
    const bool leaf = !text.isEmpty() && item.Select(m_pDatabase, CCkKm::kSubtree, &why) == 1;
    ShowUserMessage(why);
    if (leaf) {
        name = item.NA;
    } else {
        change.beep = true;
        flag = u'1';
    }
    if (row < m_rowMarks.size() && col < m_rowMarks[row].size()) {
        m_rowMarks[row][col] = flag;
    }
    for (int c = 0; c < m_nShown; ++c) {
        if (ColumnId(c) == 2) {
            m_rows[row][c] = name;
            change.nameCells << c;
        }
    }
    return change;
}

// The code itself must be found once and its subtree must hold one item as well. A key of one
// character is only a group digit and never counts.
bool CBmYsDoc::IsLeafSubject(int row) const
{
    const QString& key = RowKey(row);
    UserMessage why;
    const bool leaf = key.size() > 1 && CCkKm(m_itemLedger, key).Select(m_pDatabase, CCkKm::kExact, &why) == 1 &&
                      CCkKm(m_itemLedger, key).Select(m_pDatabase, CCkKm::kSubtree, &why) == 1;
    ShowUserMessage(why);
    return leaf;
}

// Blank rows are added until the row exists, so the picker can open below the last filled row. A
// group prefix still in the cell is moved into the row key first, as in EnterSubjectCode.
QString CBmYsDoc::SubjectPickerStart(int row, int col)
{
    while (GetRowCount() <= row) {
        AddBlankRow();
    }
    QString text = m_rows[row][col];
    if (text.size() > 1 && text[1] == u'-') {
        SetRowKey(row, text.left(1) + text.mid(2));
        text = text.mid(2);
        m_rows[row][col] = text;
    }
    const QString key = RowKey(row);
    return key.isEmpty() ? QStringLiteral("3") + text : key;
}

// The key is stored with the picked group, so that the cell change that follows keeps it: for
// group 4 and code "2010", EnterSubjectCode gets the plain "2010" and reads the 4 back from the
// key.
void CBmYsDoc::SetPickedSubject(int row, int col, int group, const QString& picked)
{
    SetRowKey(row, QString::number(group) + picked);
    m_rows[row][col] = picked;
}

// The corners may come in either order. A column that stands for no table is passed over; the
// marks written in the others are what MarkedUnitTables later looks for.
void CBmYsDoc::MarkRelations(int row0, int col0, int row1, int col1)
{
    for (int col = std::min(col0, col1); col <= std::max(col0, col1); ++col) {
        const int table = TableNumberOf(col);
        if (table < 0) {
            continue;
        }
        for (int row = std::min(row0, row1); row <= std::max(row0, row1); ++row) {
            const QString failure = CheckTableRelations(table, RowKey(row));
            m_rows[row][col] = failure.isEmpty() ? QStringLiteral("√") : QStringLiteral("×");
        }
    }
}
