/*
 * Finds buttons and edits by resource number through Control, which gives null for another type,
 * clicks them, and reads a frame's menu titles.
 */
#include "tests/common/Controls.h"

#include "platform/fw/MainFrame.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace lxtest {

QPushButton* Button(QWidget& parent, int id)
{
    return Control<QPushButton>(parent, id);
}

QLineEdit* Edit(QWidget& parent, int id)
{
    return Control<QLineEdit>(parent, id);
}

void Click(QWidget& parent, int id)
{
    QPushButton* button = Button(parent, id);
    // A failed ASSERT returns from Click only; the calling test runs on.
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

QStringList MenuTitles(fw::MainFrame* frame)
{
    QStringList titles;
    for (QAction* a : frame->menuBar()->actions()) {
        titles.append(a->text());
    }
    return titles;
}

} // namespace lxtest
