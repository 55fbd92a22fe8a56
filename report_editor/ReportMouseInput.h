#pragma once
// The mouse of a report pane: choosing the current cell and the caret in it,
// selecting ranges, whole rows, columns and the grid, Ctrl for several
// rectangles, scrolling while a selection is dragged beyond the pane, sizing
// columns and rows by dragging their lines in the headers, and the context
// menu. The report view passes its mouse events here; what a press hit and
// a line being dragged are kept here, one per pane.
#include "platform/fw/CmdTarget.h"
#include "core/EdgeRect.h"

#include <QPoint>

#include <memory>

class CLxbbDoc;
class CLxbbView;
class QTimer;
class ReportCursor;

class ReportMouseInput : public fw::CmdTarget {
public:
    // What a press or the hover hit.
    enum HitKind : int {
        kHitNothing = 0,
        kHitHeader = 1,       // a header or the corner box
        kHitLine = 2,         // a column or row line
        kHitHiddenLine = 3,   // the line of a zero-size column or row after it
        kHitCell = 10,
        kHitCurrentCell = 11,
    };
    // The drag's scroll timer.
    static constexpr int kDragTimer = 1;

    ReportMouseInput(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);
    ~ReportMouseInput() override;

    // Positions are logical: client coordinates plus the scroll position.
    int HitTestCell(int x, int y, int& col, int& row, EdgeRect& rect);
    // The line position and the grip offset are kept for a line drag.
    int HitTestHeader(int x, int y, int& col, int& row);
    void ClickSelect(int x, int y);
    void DragSelect(int x, int y);
    // Phase 0 starts, 1 moves, 2 ends the drag of a grid line.
    void DragGridLine(int x, int y, int phase);
    void DrawDragLine(int x, int y, int phase);
    void ApplyGridLineDrag();
    // Client positions, as the window gives them.
    void OnLButtonDown(QPoint client, Qt::KeyboardModifiers mods);
    void OnMouseMove(QPoint client);
    void OnLButtonUp(QPoint client);
    void OnTimer(int id);
    void OnRButtonDown(QPoint client, Qt::KeyboardModifiers mods);
    void OnContextMenu(QPoint global);
    bool IsMouseCaptured() const { return m_captured; }
    int PressKind() const { return m_pressKind; }

private:
    // The left press's work without the framework message: also the right
    // press on a grid without a selection.
    void PressAt(QPoint client, Qt::KeyboardModifiers mods);
    void ReleaseMouse();

    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    ReportCursor& m_cursor;
    // The press being dragged: what it hit, the grid line and the grip.
    int m_pressKind = 0;
    int m_pressCol = 0;
    int m_pressRow = 0;
    int m_linePos = 0;
    int m_grip = 0;
    bool m_captured = false;
    QPoint m_lastMouse;  // client position of the last move
    std::unique_ptr<QTimer> m_dragTimer;
};
