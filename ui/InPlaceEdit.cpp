/*
 * Turns Enter, Escape and loss of focus into calls of the finish function, which is invoked
 * unchecked and so must not be empty.
 */
#include "ui/InPlaceEdit.h"

#include <QKeyEvent>

InPlaceEdit::InPlaceEdit(QWidget* parent, std::function<void(bool keep)> finish)
    : QLineEdit(parent)
    , m_finish(std::move(finish))
{
}

InPlaceEdit::~InPlaceEdit() = default;

void InPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_finish(true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_finish(false);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void InPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    // The base class finishes its own focus handling before the callback runs.
    QLineEdit::focusOutEvent(event);
    m_finish(true);
}
