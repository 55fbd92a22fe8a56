#pragma once
// The program's controls found as it names them, by resource number.
#include "platform/fw/ModalSeam.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace fw {
class MainFrame;
}

namespace lxtest {

// The control of that number below parent, as T (null when it is no T).
template <class T>
T* Control(QWidget& parent, int id)
{
    return qobject_cast<T*>(fw::FindControl(&parent, id));
}

QPushButton* Button(QWidget& parent, int id);
QLineEdit* Edit(QWidget& parent, int id);
// Clicks the button as the user does.
void Click(QWidget& parent, int id);

// The titles of the frame's menu bar, in order.
QStringList MenuTitles(fw::MainFrame* frame);

} // namespace lxtest
