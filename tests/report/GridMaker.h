#pragma once
// Report grids of a given size for tests and benchmarks.
#include "report/CLxbbData.h"

namespace reporttest {

// A grid of the given size with every array sized as the editor sizes it
// (row height 70, column width 300, thin grey lines, white cells, (2, 2)
// number formats, each cell its own block) and the texts given row by row;
// missing texts are empty.
inline CLxbbData MakeGrid(int cols, int rows, const QStringList& texts = {})
{
    CLxbbData g;
    g.nColNum = cols;
    g.nRowNum = rows;
    const int cells = cols * rows;
    const int points = (cols + 1) * (rows + 1);
    g.arrRowHeight = QList<qint32>(rows, 70);
    g.arrColWidth = QList<qint32>(cols, 300);
    g.arrLineStyle = QList<IntPair>(points, IntPair{1, 1});
    g.arrLineColor = QList<IntPair>(points, IntPair{0xC0C0C0, 0xC0C0C0});
    g.arrCellColor = QList<qint32>(cells, 0xFFFFFF);
    g.arrAlign = QList<IntPair>(cells, IntPair{0, 0});
    g.arrNumFormat = QList<IntPair>(cells, IntPair{2, 2});
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            g.arrSpanStart.append(IntPair{c, r});
            g.arrSpanEnd.append(IntPair{c, r});
        }
    }
    for (int i = 0; i < cells; ++i) {
        g.arrCellText.append(texts.value(i));
    }
    return g;
}

} // namespace reporttest
