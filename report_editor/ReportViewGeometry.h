#pragma once
// Where a report pane puts things, as it stands: each column's and row's
// extent in pixels, the cells' rectangles, the data area inside the header
// margins, the first visible cells, the scroll position, and which first
// column or row a scroll code leads to. The view takes one when it needs
// it; the mouse, the keys and the screen painter read the same one, so a
// cell is hit where it is drawn.
//
// Positions are logical (client coordinates plus the scroll position)
// unless said otherwise; extents are cut to whole pixels column by column,
// as the painter cuts them.
#include "report_editor/ReportGridPainter.h"

#include <QPoint>
#include <QSize>

class CLxbbData;

class ReportViewGeometry {
public:
    // Scroll codes of the scroll handlers.
    enum ScrollCode {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
        SB_ENDSCROLL = 8,
    };

    struct Pane {
        int scale = 100;         // as drawn: 25 to 200
        double factorX = 0;      // pixels per 0.1 mm
        double factorY = 0;
        QSize margins{0, 0};     // the header margins (left, top)
        QSize client{0, 0};      // the client area without the scroll bars
        QPoint scroll{0, 0};
        int firstCol = 0;
        int firstRow = 0;
    };

    ReportViewGeometry(const CLxbbData& grid, const Pane& pane);

    // The report's scale as drawn: 25 to 200 whatever the file says.
    int Scale() const { return m_pane.scale; }
    // The header margins (left, top) of this pane.
    QSize GetHeaderMargins() const { return m_pane.margins; }
    QSize ClientSize() const { return m_pane.client; }
    QPoint ScrollPosition() const { return m_pane.scroll; }
    int FirstVisibleColumn() const { return m_pane.firstCol; }
    int FirstVisibleRow() const { return m_pane.firstRow; }

    // Scaled extents in pixels (0 for a column or row outside the grid).
    int ColumnExtent(int col) const;
    int RowExtent(int row) const;
    // Scaled offsets of a column's left (row's top) edge, without margins.
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
    // The column (row) whose right (bottom) edge first reaches pos; pos
    // becomes that column's left edge. Without margins.
    int ColumnAtScrollPos(int& pos) const;
    int RowAtScrollPos(int& pos) const;
    QPoint GetCellScreenOrigin(int cols, int rows) const;
    PixRect GetCellRect(int col, int row) const;
    // The client area moved inward by the margins; in logical coordinates
    // unless window.
    PixRect GetDataRect(bool window = false) const;
    // The walk both scroll handlers share: the new first column or row of
    // an axis, or -1 when the code changes nothing.
    int ScrollTarget(bool horizontal, int code, int pos) const;
    // What the screen's grid painter draws with.
    ReportGridPainter::Geometry PainterGeometry() const;

private:
    const CLxbbData& m_grid;
    Pane m_pane;
};
