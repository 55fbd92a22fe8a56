/*
 * Reads and sets widget positions in global screen coordinates, and picks the owner window and the
 * screen that a placement goes by. Top-level windows answer from their own geometry, while child
 * widgets, whose positions count from their parent, are mapped to or from the screen. The frame,
 * owner and work area lookups try their candidates in a fixed order, and the first that fits wins.
 */
#include "platform/WindowGeometry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

QRect WindowScreenRect(const QWidget* window)
{
    if (window->isWindow()) {
        return window->frameGeometry();
    }
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

QRect WindowClientRect(const QWidget* window)
{
    if (window->isWindow()) {
        return window->geometry();
    }
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

void MoveWindowClientTo(QWidget* window, const QPoint& screenTopLeft)
{
    if (window->isWindow()) {
        // Placed by its own rectangle: a frame the window system adds later
        // does not shift it.
        window->setGeometry(QRect(screenTopLeft, window->size()));
    } else {
        // A child's move takes the parent's coordinates. A widget that is not a window has a
        // parent, so the pointer is not null here.
        window->move(window->parentWidget()->mapFromGlobal(screenTopLeft));
    }
    window->update();
}

QMargins WindowFrameMargins(const QWidget* window, const QWidget* fallback)
{
    for (const QWidget* w : {window, fallback}) {
        // Equal rectangles mean that no frame is known, so the next candidate is tried.
        if (w && w->isWindow() && w->frameGeometry() != w->geometry()) {
            const QRect frame = w->frameGeometry();
            const QRect inner = w->geometry();
            // With a frame starting at (100, 100) and an inner rectangle at (104, 130), the left
            // margin is 4 and the top one 30.
            return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                            frame.bottom() - inner.bottom());
        }
    }
    return QMargins();
}

QWidget* WindowOwner(const QWidget* window)
{
    if (QWidget* parent = window->parentWidget()) {
        return parent->window();
    }
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        // The window asking may itself be the active one and must not become its own owner.
        if (candidate && candidate != window && candidate->isVisible()) {
            return candidate;
        }
    }
    return ApplicationMainWindow();
}

QRect ScreenWorkArea(const QWidget* window, const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen && window) {
        screen = window->screen();
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // Without any screen the result is a null rectangle.
    return screen ? screen->availableGeometry() : QRect();
}

QWidget* WindowParent(const QWidget* window)
{
    return window->parentWidget();
}

QWidget* ApplicationMainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qobject_cast<QMainWindow*>(window)) {
            return window;
        }
    }
    return nullptr;
}

int ScreenBottom(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return 0;
    }
    const QRect geometry = screen->geometry();
    // QRect::bottom() is one less than this sum: top 0 and height 1080 give 1080 here, but 1079
    // there.
    return geometry.top() + geometry.height();
}
