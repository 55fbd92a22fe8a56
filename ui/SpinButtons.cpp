/*
 * Stacks two arrow buttons and calls the given function on each click; the value itself stays with
 * the owner.
 */
#include "ui/SpinButtons.h"

#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"

#include <QToolButton>
#include <QVBoxLayout>

SpinButtons::SpinButtons(int id, QWidget* parent, std::function<void(bool)> step)
    : QWidget(parent)
{
    fw::SetControlId(this, id);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
        auto* button = new QToolButton(this);
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // Holding a button down repeats its click, so the step function runs again and again.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        // Keeps the keyboard focus where it was while stepping.
        button->setFocusPolicy(Qt::NoFocus);
        fw::ConnectControl(button, &QToolButton::clicked, this, [step, up] { step(up); });
        layout->addWidget(button);
    }
}

SpinButtons::~SpinButtons() = default;
