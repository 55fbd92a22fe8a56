#pragma once
// The few window facts that placing a window needs, so that code which decides
// where windows go does not include widget headers.
#include <QPoint>
#include <QRect>

class QWidget;

// The frame sizes a placed window is measured with: the side and bottom frame
// thickness and the caption height.
struct WindowFrameMetrics {
    int frameX = 0;
    int frameY = 0;
    int caption = 0;
};

// The window's outer rectangle (frame included) in screen coordinates.
QRect WindowScreenRect(const QWidget* window);
// Moves the window so that its outer top-left corner is at the screen point; it
// keeps its size and is repainted.
void MoveWindowTo(QWidget* window, const QPoint& screenTopLeft);
QWidget* WindowParent(const QWidget* window);
// The application's main window, or nullptr.
QWidget* ApplicationMainWindow();
// The window's own frame when it has one yet, else that of the fallback window.
WindowFrameMetrics FrameMetrics(const QWidget* window, const QWidget* fallback);
// The bottom edge (exclusive) of the screen the window is on.
int ScreenBottom(const QWidget* window);
