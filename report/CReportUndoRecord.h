#pragma once
// One step of the report editor's undo and redo: what puts the edited grid
// back, written as a small text in the form of its kind.
#include <QString>
#include <QStringView>

struct CReportUndoRecord {
    // Kinds and the form of sText.
    enum Kind : int {
        kCellClosed = 0,     // one cell's whole text before the change
        kCellTyping = 1,     // the same, still open to further typing in that cell
        kRange = 2,          // a range text (CLxbbData::GetRangeText) at (nCol, nRow)
        kSizes = 3,          // "0 col width\n" / "1 row height\n", old values
        kCellFormats = 4,    // "0|1|2 cell first second\n": alignment, span start, span end
        kLines = 5,          // "0 point style style\n", "1 point colour colour\n", "2 cell colour 0\n"
        kNumberFormats = 6,  // "col row least most\n"
        kShape = 10,         // "col row cols rows ": the grid itself is kept as a snapshot
        kCalculation = 102,  // a range text left by report calculation
        kAudit = 103,        // a range text left by report audit
    };

    int nCaretPos = 0;
    int nCol = 0;
    int nRow = 0;
    int nEditState = 0;
    int nKind = kCellClosed;
    QString sText;

    bool operator==(const CReportUndoRecord&) const = default;

    // Up to four decimal integers of one line, as "%d%d%d%d" reads them: the
    // count read; values not read are left as they are.
    static int ScanInts(QStringView line, int (&values)[4]);
};
