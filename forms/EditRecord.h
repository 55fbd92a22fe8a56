#pragma once
// One step of a grid view's undo and redo stacks: a cell, the caret in it
// and the text it had.
#include <QString>

struct EditRecord {
    int nPos = 0;   // caret, GBK bytes into the text
    int nRow = 0;
    int nCol = 0;
    QString sArea;
    QString sText;

    void Set(int pos, int row, int col, const QString& area, const QString& text)
    {
        nPos = pos;
        nRow = row;
        nCol = col;
        sArea = area;
        sText = text;
    }

    bool operator==(const EditRecord&) const = default;
};
