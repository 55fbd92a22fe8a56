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

void MoveWindowTo(QWidget* window, const QPoint& screenTopLeft)
{
    if (window->isWindow()) {
        window->move(screenTopLeft);
    } else {
        window->move(window->parentWidget()->mapFromGlobal(screenTopLeft));
    }
    window->update();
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

static bool HasFrame(const QWidget* window)
{
    return window && window->isWindow() && window->frameGeometry() != window->geometry();
}

WindowFrameMetrics FrameMetrics(const QWidget* window, const QWidget* fallback)
{
    const QWidget* measured = HasFrame(window) ? window : HasFrame(fallback) ? fallback : nullptr;
    WindowFrameMetrics metrics;
    if (measured) {
        const QRect frame = measured->frameGeometry();
        const QRect inner = measured->geometry();
        metrics.frameX = inner.left() - frame.left();
        metrics.frameY = frame.bottom() - inner.bottom();
        metrics.caption = std::max(0, inner.top() - frame.top() - metrics.frameY);
    }
    return metrics;
}

int ScreenBottom(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return 0;
    }
    const QRect geometry = screen->geometry();
    return geometry.top() + geometry.height();
}
