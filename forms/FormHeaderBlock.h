#pragma once
// One merged cell of a form's column header: a rectangle over the header,
// columns counted from 1 over the shown columns, rows from 1 to the
// definition's header-row count, and the text drawn in it.
#include <QString>

class FormHeaderBlock {
public:
    FormHeaderBlock() = default;
    FormHeaderBlock(int col1, int row1, int col2, int row2, const QString& words)
    {
        Set(col1, row1, col2, row2, words);
    }
    virtual ~FormHeaderBlock() = default;
    FormHeaderBlock(const FormHeaderBlock&) = default;
    FormHeaderBlock& operator=(const FormHeaderBlock&) = default;
    FormHeaderBlock(FormHeaderBlock&&) = default;
    FormHeaderBlock& operator=(FormHeaderBlock&&) = default;

    void Set(int col1, int row1, int col2, int row2, const QString& words)
    {
        nCol1 = col1;
        nRow1 = row1;
        nCol2 = col2;
        nRow2 = row2;
        sWords = words;
    }

    bool operator==(const FormHeaderBlock& other) const
    {
        return nCol1 == other.nCol1 && nRow1 == other.nRow1 && nCol2 == other.nCol2 && nRow2 == other.nRow2 &&
               sWords == other.sWords;
    }
    bool operator!=(const FormHeaderBlock& other) const { return !(*this == other); }

    int nCol1 = 0; // left column
    int nRow1 = 0; // top row
    int nCol2 = 0; // right column
    int nRow2 = 0; // bottom row
    QString sWords;
};
