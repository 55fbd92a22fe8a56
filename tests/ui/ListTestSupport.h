#pragma once
// Small helpers the list, tree and bar tests share.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace uitest {

// A key press as the keyboard sends it to the focused control.
inline void Press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace uitest
