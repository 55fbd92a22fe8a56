#pragma once
// The cells that calculation and audit walk: the areas of a report's
// selection, and a walk through them cell by cell, row by row. A walk with
// passes goes through each area once per formula pass number (the "k:"
// prefix of a formula), until every cell of the area was counted in its
// pass; a walk without passes goes through each area once.
#include "report/CLxbbData.h"

#include <QList>
#include <QString>

class ReportRangeWalk {
public:
    // The areas of the grid's selection: the whole report with nothing
    // selected, the current cell for a text range in it, else the earlier
    // rectangles and then the current one, each normalised.
    static QList<GridRect> SelectionAreas(const CLxbbData& grid);
    // "多区域：共 %d 个区域", "单元格：A1", "全部：A1 至 C9" or "单区域：B2 至 C3".
    static QString AreaLabel(const QList<GridRect>& areas, int columns, int rows);
    // "%s%d": the column letters and the row from 1.
    static QString CellLabel(int column, int row);

    ReportRangeWalk(const QList<GridRect>& areas, bool passes);

    bool IsFinished() const { return m_area >= m_areas.size(); }
    // The top-left cell of the first area, in the first pass.
    bool IsAtStart() const;
    int Column() const { return m_column; }
    int Row() const { return m_row; }
    int AreaIndex() const { return m_area; }
    int Pass() const { return m_pass; }
    const QList<GridRect>& Areas() const { return m_areas; }
    // The cells of all areas: the steps of one walk without repeated passes.
    int CellCount() const;

    // The cell just calculated belonged to the current pass.
    void CountCell() { ++m_counted; }
    // The next cell, the next pass or the next area; finished after the last.
    void Advance();

    // The highest pass a formula can name (a one- or two-digit prefix).
    static constexpr int kLastPass = 99;

private:
    void StartArea();

    QList<GridRect> m_areas;
    bool m_passes = false;
    int m_area = 0;
    int m_column = 0;
    int m_row = 0;
    int m_pass = 0;
    int m_counted = 0;
};
