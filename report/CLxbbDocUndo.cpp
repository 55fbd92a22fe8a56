// The undo records of the report document: the stacks, the change counters
// they move, and the texts of the attribute kinds.
#include "report/CLxbbDoc.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <charconv>

namespace {

// Indexes an undo text may name: no grid has more points than the largest
// grid the editor allows, so a larger index is no grid's.
constexpr int kMaxIndex = (900 + 1) * (60 + 1);

// An undo text holds a line per changed element, which for a command over
// the whole grid is every element: the numbers are written straight into
// the text, as QString::arg's temporaries cost more than the change itself.
class UndoTextWriter {
public:
    explicit UndoTextWriter(QString& text) : m_text(text) {}
    UndoTextWriter& operator<<(int v)
    {
        // The longest int, -2147483648, takes 11 characters. to_chars writes no terminating zero,
        // so the length comes from the end pointer.
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        m_text.append(QLatin1String(digits, end - digits));
        return *this;
    }
    UndoTextWriter& operator<<(char c)
    {
        m_text.append(QLatin1Char(c));
        return *this;
    }

private:
    QString& m_text;
};

// Writes array number, element index and value: width 80 of column 1 becomes "0 1 80".
void WriteLine(UndoTextWriter& out, int array, int index, qint32 v)
{
    out << array << ' ' << index << ' ' << v << '\n';
}

void WriteLine(UndoTextWriter& out, int array, int index, const IntPair& p)
{
    out << array << ' ' << index << ' ' << p.first << ' ' << p.second << '\n';
}

// The cell colours travel in four-number lines, as the line kinds beside them.
void WriteFourLine(UndoTextWriter& out, int array, int index, qint32 v)
{
    // The closing 0 only fills the fourth place; ApplyLineUndoText reads just the third number for
    // colours of cells.
    out << array << ' ' << index << ' ' << v << ' ' << 0 << '\n';
}

// Writes one line per element that differs, holding the old value, so that applying the text
// brings the former state back. With old {80, 80, 80} and now {80, 95, 80} in array 0 the text is
// "0 1 80". Only the length both lists share is compared.
template <typename T, typename Line>
void AppendChanged(QString& text, int array, const QList<T>& now, const QList<T>& old, Line&& line)
{
    const qsizetype n = std::min(now.size(), old.size());
    UndoTextWriter out(text);
    for (qsizetype i = 0; i < n; ++i) {
        if (!(now[i] == old[i])) {
            line(out, array, int(i), old[i]);
        }
    }
}

// Walks the lines of an undo text as its applier reads them: a line shorter
// than minLength before its line feed ends the reading; missing numbers are 0.
template <typename F>
void ForEachLine(const QString& text, int minLength, F&& use)
{
    qsizetype start = 0;
    for (;;) {
        // A line counts only with its line feed, so characters after the last one are ignored.
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0 || end - start < minLength) {
            return;
        }
        int values[4] = {0, 0, 0, 0};
        CReportUndoRecord::ScanInts(QStringView(text).mid(start, end - start), values);
        start = end + 1;
        use(values);
    }
}

// Stores a value read from an undo text, lengthening the list when it is too short; the gap is
// filled with default values. Indexes below 0 or from 54961 (901 * 61) up are ignored, so an odd
// number in the text cannot make the list grow without limit.
template <typename T>
void PutAt(QList<T>& array, int index, const T& value)
{
    if (index < 0 || index >= kMaxIndex) {
        return;
    }
    if (index >= array.size()) {
        array.resize(index + 1);
    }
    array[index] = value;
}

} // namespace

// Stamps the record with the current edit state, and on request the caret and cell, then puts it
// on the undo or the redo stack. A new edit empties the redo stack first, because its records
// describe states that no longer follow from the present one.
void CLxbbDoc::PushUndoRecord(CReportUndoRecord record, bool takePosition, bool toUndo, bool newEdit)
{
    if (takePosition) {
        record.nCaretPos = bbData.nCaret;
        record.nCol = bbData.nCurCol;
        record.nRow = bbData.nCurRow;
    }
    record.nEditState = nEditState;
    if (toUndo && newEdit) {
        undoStack.ClearRedo();
    }
    undoStack.Push(record, toUndo);
    // A push on the undo stack counts one change up, a push on the redo stack one down; shape
    // records leave the counters alone.
    if (record.nKind != CReportUndoRecord::kShape) {
        CountChange(toUndo, record.nEditState, record.nKind);
    }
}

// Taking a record off moves no counter; the count changes when a record is pushed on either stack.
bool CLxbbDoc::PopUndoRecord(bool fromUndo, CReportUndoRecord& record)
{
    return undoStack.Pop(fromUndo, record);
}

// Moves the change counters that belong to a kind of record by one, up or down. A read-only
// document counts nothing, and a counter number outside the array is ignored.
void CLxbbDoc::CountChange(bool up, int editState, int kind)
{
    if (bReadOnly) {
        return;
    }
    const int step = up ? 1 : -1;
    const auto move = [&](int counter) {
        if (counter >= 0 && counter < int(arrChangeCount.size())) {
            arrChangeCount[size_t(counter)] += step;
        }
    };
    switch (kind) {
    case CReportUndoRecord::kCellClosed:
    case CReportUndoRecord::kCellTyping:
    // Cell edits count under the edit state they were made in, held to 0 to 3, so a state of 7
    // would count in 3.
    case CReportUndoRecord::kRange: move(std::clamp(editState, 0, 3)); break;
    case CReportUndoRecord::kCalculation:
        // A calculation counts twice: in counter 1, and in 3 for a sub-table or 0 for a main
        // table.
        move(1);
        move(bSubTable ? 3 : 0);
        break;
    case CReportUndoRecord::kAudit: move(2); break;
    case CReportUndoRecord::kSizes:
    case CReportUndoRecord::kCellFormats:
    case CReportUndoRecord::kLines:
    // The counter follows from the numeric value of the kind, so renumbering these kinds would
    // move their counts elsewhere.
    case CReportUndoRecord::kNumberFormats: move(kind + 1); break;
    default: break;
    }
}

// Only the kind of the top record changes. Both typing kinds share a counter in CountChange, so no
// count has to be corrected.
void CLxbbDoc::CloseTypingStep()
{
    if (CReportUndoRecord* top = undoStack.Top(); top && top->nKind == CReportUndoRecord::kCellTyping) {
        top->nKind = CReportUndoRecord::kCellClosed;
    }
}

// True while the newest undo record is unfinished typing in this very cell and in the edit state
// the document has now; a change of either makes it false.
bool CLxbbDoc::IsOpenTypingStep(int col, int row) const
{
    const CReportUndoRecord* top = undoStack.Top();
    return top && top->nKind == CReportUndoRecord::kCellTyping && top->nCol == col && top->nRow == row
           && top->nEditState == nEditState;
}

// Notes the old column widths as array 0 and the old row heights as array 1, using the current
// sizes for comparison. The record gets its kind and text even when nothing differs; false then
// tells that it is empty. The caret position is left to PushUndoRecord.
bool CLxbbDoc::BuildSizeUndoText(const QList<qint32>& oldWidths, const QList<qint32>& oldHeights,
                                 CReportUndoRecord& record) const
{
    QString text;
    const auto line = [](UndoTextWriter& out, int array, int i, qint32 v) { WriteLine(out, array, i, v); };
    AppendChanged<qint32>(text, 0, bbData.arrColWidth, oldWidths, line);
    AppendChanged<qint32>(text, 1, bbData.arrRowHeight, oldHeights, line);
    record.nKind = CReportUndoRecord::kSizes;
    record.sText = text;
    return !text.isEmpty();
}

// Overwrites the sizes with the recorded ones and puts the caret back. Neither the stacks nor the
// counters move here, and a record for the way back needs copies of the sizes taken beforehand.
void CLxbbDoc::ApplySizeUndoText(const CReportUndoRecord& record)
{
    ForEachLine(record.sText, 2, [this](const int (&v)[4]) {
        PutAt<qint32>(v[0] == 0 ? bbData.arrColWidth : bbData.arrRowHeight, v[1], v[2]);
    });
    bbData.nCaret = record.nCaretPos;
    bbData.nCurCol = record.nCol;
    bbData.nCurRow = record.nRow;
}

bool CLxbbDoc::BuildCellFormatUndoText(const QList<IntPair>& oldAlign, const QList<IntPair>& oldSpanStart,
                                       const QList<IntPair>& oldSpanEnd, CReportUndoRecord& record) const
{
    QString text;
    const auto line = [](UndoTextWriter& out, int array, int i, const IntPair& p) { WriteLine(out, array, i, p); };
    AppendChanged<IntPair>(text, 0, bbData.arrAlign, oldAlign, line);
    AppendChanged<IntPair>(text, 1, bbData.arrSpanStart, oldSpanStart, line);
    AppendChanged<IntPair>(text, 2, bbData.arrSpanEnd, oldSpanEnd, line);
    record.nKind = CReportUndoRecord::kCellFormats;
    record.sText = text;
    return !text.isEmpty();
}

void CLxbbDoc::ApplyCellFormatUndoText(const CReportUndoRecord& record)
{
    ForEachLine(record.sText, 3, [this](const int (&v)[4]) {
        // The order must match the array numbers that BuildCellFormatUndoText writes: 0 alignment,
        // 1 span start, 2 span end.
        QList<IntPair>* arrays[] = {&bbData.arrAlign, &bbData.arrSpanStart, &bbData.arrSpanEnd};
        if (v[0] >= 0 && v[0] <= 2) {
            PutAt(*arrays[v[0]], v[1], IntPair{v[2], v[3]});
        }
    });
    bbData.nCaret = record.nCaretPos;
    bbData.nCurCol = record.nCol;
    bbData.nCurRow = record.nRow;
}

// Line styles are array 0, line colours 1 and cell colours 2; ApplyLineUndoText relies on the same
// numbers.
bool CLxbbDoc::BuildLineUndoText(const QList<IntPair>& oldStyles, const QList<IntPair>& oldColours,
                                 const QList<qint32>& oldCellColours, CReportUndoRecord& record) const
{
    QString text;
    const auto pair = [](UndoTextWriter& out, int array, int i, const IntPair& p) { WriteLine(out, array, i, p); };
    AppendChanged<IntPair>(text, 0, bbData.arrLineStyle, oldStyles, pair);
    AppendChanged<IntPair>(text, 1, bbData.arrLineColor, oldColours, pair);
    const auto colour = [](UndoTextWriter& out, int array, int i, qint32 v) { WriteFourLine(out, array, i, v); };
    AppendChanged<qint32>(text, 2, bbData.arrCellColor, oldCellColours, colour);
    record.nKind = CReportUndoRecord::kLines;
    record.sText = text;
    return !text.isEmpty();
}

void CLxbbDoc::ApplyLineUndoText(const CReportUndoRecord& record)
{
    ForEachLine(record.sText, 3, [this](const int (&v)[4]) {
        switch (v[0]) {
        case 0: PutAt(bbData.arrLineStyle, v[1], IntPair{v[2], v[3]}); break;
        case 1: PutAt(bbData.arrLineColor, v[1], IntPair{v[2], v[3]}); break;
        case 2: PutAt<qint32>(bbData.arrCellColor, v[1], v[2]); break;
        default: break;
        }
    });
    bbData.nCaret = record.nCaretPos;
    bbData.nCurCol = record.nCol;
    bbData.nCurRow = record.nRow;
}
