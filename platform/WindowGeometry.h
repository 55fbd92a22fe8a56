#pragma once
// The few window facts that placing a window needs, so that code which decides
// where windows go does not include widget headers.
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// The window's outer rectangle (frame included) in screen coordinates.
QRect WindowScreenRect(const QWidget* window);
// The window's own rectangle (its frame left out) in screen coordinates: known
// exactly whether or not the window system has framed the window yet.
QRect WindowClientRect(const QWidget* window);
// Moves the window so that its own top-left corner (the frame left out) is at
// the screen point; it keeps its size. A window not yet shown lands exactly
// there too, whatever frame the window system gives it.
void MoveWindowClientTo(QWidget* window, const QPoint& screenTopLeft);
// The frame around the window's own rectangle: its own when the window system
// has framed it, else that of the fallback window, else none.
QMargins WindowFrameMargins(const QWidget* window, const QWidget* fallback);
// The window a dialog belongs to: its parent's, else the modal window or the
// active window that opened it, else the application's main window.
QWidget* WindowOwner(const QWidget* window);
// The work area (the screen less its panels) of the screen that holds the
// point, else of the window's screen.
QRect ScreenWorkArea(const QWidget* window, const QPoint& point);
QWidget* WindowParent(const QWidget* window);
// The application's main window, or nullptr.
QWidget* ApplicationMainWindow();
// The bottom edge (exclusive) of the screen the window is on.
int ScreenBottom(const QWidget* window);
