#pragma once
// The keyboard of a report window: the key map, moves between cells and
// inside the current cell's text, typing and deleting in place, and the cell
// formula dialog. The report view passes its keys and typed characters here
// and routes the cell formula command here.
#include "platform/fw/CmdTarget.h"

#include <QString>

class CLxbbDoc;
class CLxbbView;
class ReportCursor;

class ReportKeyInput : public fw::CmdTarget {
public:
    ReportKeyInput(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    // Keys are Qt key codes; Shift and Ctrl are those of the key being handled.
    void OnKeyDown(int key);
    // One typed character (a code point): inserted at the caret of the
    // current cell's part; refused with a beep when GBK cannot hold it or
    // the part would outgrow what the year file stores.
    void OnChar(char32_t ch);
    void PrepareKeyMove(int key);
    void MoveVertical(int key);
    void MoveHorizontal(int key);
    void MovePage(int key);
    void MoveHomeEnd(int key);
    // True when the caret moved inside the current cell's text.
    bool MoveCaretRight();
    bool MoveCaretLeft();
    // The target row (column) of a move from the one given; false when
    // there is none or it is the start.
    bool FindNextRow(int key, int& row) const;
    bool FindNextColumn(int key, int& col) const;
    bool FindPageRow(int key, int& row) const;
    void DeleteAtCaret(int key);
    // Ctrl+Enter: the current cell's fetch formula in dialog 840.
    void OnEditCellFormula();
    void ClearTyping() { m_typing.clear(); }

private:
    // Moves the current cell or the selection's second corner to a cell
    // found by a key, scrolling one line when it lies outside the data area.
    void MoveToFoundCell(int key, int col, int row, bool vertical, bool extend);

    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    ReportCursor& m_cursor;
    QString m_typing;
};
