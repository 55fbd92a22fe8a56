#pragma once
// Keys and typed text sent to a report view as the keyboard sends them.
#include "report_editor/CLxbbView.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QString>

namespace editortest {

inline void Press(CLxbbView* view, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(view, &release);
}

// Each character as its own keystroke.
inline void Type(CLxbbView* view, const QString& text)
{
    for (char32_t ch : text.toUcs4()) {
        Press(view, 0, Qt::NoModifier, QString::fromUcs4(&ch, 1));
    }
}

// Text an input method finished composing.
inline void Commit(CLxbbView* view, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(view, &event);
}

} // namespace editortest
