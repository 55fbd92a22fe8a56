#pragma once
// One report grid held as a plain value: cells and their texts, the drawing
// attributes of cells and grid lines, sizes, page settings, the editing
// position and selection, the variable set and the header strings. Files of
// the grid: CLxbbDataFile.h; the operations on cell texts: CellText.h; on the
// selection: GridSelection.h.
//
// Units: sizes and margins in tenths of a millimetre, colours 0x00BBGGRR.
// Cells are (column, row) from 0, stored row by row (index = row * nColNum +
// column); grid points are the (nRowNum + 1) * (nColNum + 1) corners between
// them, point (r, c) at r * (nColNum + 1) + c.
#include "core/CFileTool.h"
#include "core/UserMessage.h"
#include "core/VarSet.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Two ints stored together: line styles or colours of a grid point (first
// the vertical segment down, second the horizontal one to the right), an
// alignment (horizontal, vertical), a merged block's corner (column, row) or
// a number format (least, most decimals).
struct IntPair {
    qint32 first = 0;
    qint32 second = 0;

    bool operator==(const IntPair&) const = default;
};

// A rectangle of cells by its corner cells, both included; not necessarily
// normalised.
struct GridRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    GridRect Normalized() const;
    bool operator==(const GridRect&) const = default;
};

class CDaoDatabase;

class CLxbbData {
public:
    static constexpr const char* kSignature = "Lxbb-> 1.0";
    // The cell-text byte that stands for "this cell unchanged" in range texts.
    static constexpr char16_t kUnchanged = 0x03;
    // The report editor's limits. Counts read from a report file or the year
    // file are refused beyond them: everything that walks the cells trusts them.
    static constexpr int kMaxRows = 900;
    static constexpr int kMaxColumns = 60;
    static bool FitsEditor(qint64 rows, qint64 cols)
    {
        return rows >= 0 && rows <= kMaxRows && cols >= 0 && cols <= kMaxColumns;
    }

    CLxbbData();
    // Copies every field except the variable set: a copy starts with an
    // empty one, an assigned grid keeps its own.
    CLxbbData(const CLxbbData& other);
    CLxbbData& operator=(const CLxbbData& other);
    ~CLxbbData() = default;

    void Assign(const CLxbbData& other);
    // The values of a fresh grid: no cells, one grid point, the standard page.
    void SetDefaults();

    int CellCount() const { return nRowNum * nColNum; }
    int CellIndex(int col, int row) const { return row * nColNum + col; }
    int PointIndex(int col, int row) const { return row * (nColNum + 1) + col; }
    bool IsCell(int col, int row) const { return col >= 0 && row >= 0 && col < nColNum && row < nRowNum; }
    // Whether every array holds as many entries as the counts ask for.
    bool HasConsistentSizes() const;

    // Applies a TAB and line-break separated table at (col0, row0) as far as
    // the grid reaches; a field of the single byte 0x03 leaves its cell. The
    // result has the pasted area's shape and holds, for each cell, its old
    // text when it changed and 0x03 when it did not: pasting it back undoes
    // the paste. A negative start is taken as 0.
    QString PasteText(const QString& text, int col0, int row0);
    // The cells whose texts differ between this grid and other, over the
    // rows and columns both have: rect receives their bounding rectangle and
    // the result holds other's texts there (0x03 for equal cells), in the
    // form PasteText applies. Empty when nothing differs.
    QString GetRangeText(const CLxbbData& other, GridRect& rect) const;

    // Report files (".QRL" a whole report, ".QRD" one grid), in
    // CLxbbDataFile.cpp. A failure is false, what to tell the operator in
    // *why when given; the caller shows it.
    bool SaveFile(const QString& path, UserMessage* why = nullptr) const;
    // Reads the file into this grid only when the whole read succeeds;
    // headerOnly reads just the signature and the two passwords.
    bool LoadFile(const QString& path, bool headerOnly, UserMessage* why = nullptr);

    // The report tables of the year file, in CLxbbDataDatabase.cpp: a load
    // is false, the grid unchanged, when the report or sub-table is missing;
    // a save is one transaction and throws CDaoException when it fails; it
    // is false, nothing written, for a grid beyond the editor's limits.
    bool LoadFromDatabase(int nNo, const QString& sSubNo, bool valuesOnly, CDaoDatabase* db);
    bool SaveToDatabase(const CLxbbData& reference, bool compare, int nNo, const QString& sSubNo, CDaoDatabase* db,
                        UserMessage* why = nullptr) const;
    bool SaveAllToDatabase(int nNo, const QString& sSubNo, bool valuesOnly, CDaoDatabase* db,
                           UserMessage* why = nullptr) const;
    bool LoadSubTableByPath(const QString& path, CDaoDatabase* db);

    // Asks for a text or spreadsheet file and writes the cells as the layer
    // (edit state) shows them, in CLxbbDataExport.cpp; a write failure is
    // returned for the caller to show.
    UserMessage Export(int layer) const;

    QString sTableNa;    // the loaded sub-table's name, else a copy of sNa
    QString srptNo;      // the number the superior unit knows the table by
    QString sLongText;   // the summation program (kept only in the year file)
    QString sNa;         // report name
    QString sCopyRight;  // signature
    QString sWritePsd;   // modify password, empty for none
    QString sReadPsd;    // read password, empty for none
    qint32 nRowNum = 0;
    qint32 nColNum = 0;
    QList<qint32> arrRowHeight;
    QList<qint32> arrColWidth;
    QList<IntPair> arrLineStyle;  // per grid point: 0 none, 1 thin, 2 thick, 3 dotted
    QList<IntPair> arrLineColor;  // per grid point
    QList<qint32> arrCellColor;   // per cell: background
    QList<IntPair> arrAlign;      // per cell
    QList<IntPair> arrSpanStart;  // per cell: first corner of its merged block
    QList<IntPair> arrSpanEnd;    // per cell: last corner of its merged block
    QList<IntPair> arrNumFormat;  // per cell: a negative least leaves the text unformatted
    QStringList arrCellText;      // per cell: parts separated by 0x01, with format codes
    GridRect rectBound;           // page margins: left, top, right, bottom
    GridRect rectStatic;          // columns left, head rows, columns right, tail rows on every page
    QSize sizePaper;              // width, height
    QList<qint32> arrColBreak;
    QList<qint32> arrRowBreak;
    qint32 bIsRowFirst = 0;       // bit 0: rows first; value / 2 non-zero: landscape
    qint32 nScrFact = 100;        // screen scale, percent
    qint32 nLpFact = 100;         // print scale, percent
    qint32 nCurCol = 0;
    qint32 nCurRow = 0;
    qint32 nFirstChar = 0;        // first visible character in the in-cell editor
    qint32 nCaret = 0;            // caret in visible bytes of the current cell's text
    qint32 nSelMode = 0;          // 0 the current cell, 1 a text range in it, 2 cell ranges
    QList<GridRect> arrSelRects;  // the earlier rectangles of a multiple selection
    GridRect rectSel;             // the current rectangle of the selection
    qint32 nTextSelStart = 0;
    qint32 nTextSelEnd = 0;
    VarSet varSet;

    CFileTool m_fileTool;
};
