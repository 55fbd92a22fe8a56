#pragma once
// Drives the product through its menus as a user does: an item is found by
// the captions the user reads (the text before the key text), its menu is
// opened first so that its update handlers run, and it is chosen only when
// it shows enabled.
#include "platform/fw/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <gtest/gtest.h>

namespace menutest {

inline QString Caption(const QAction* action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0);
}

// The action at the path of captions ("编辑(&E)", "增加行、栏 ..."), every
// menu on the way shown; nullptr when a caption is missing.
inline QAction* FindItem(QMenuBar* bar, const QStringList& path)
{
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* action : actions) {
            if (Caption(action) == caption) {
                found = action;
                break;
            }
        }
        if (found == nullptr) {
            return nullptr;
        }
        if (QMenu* menu = found->menu()) {
            Q_EMIT menu->aboutToShow();
            actions = menu->actions();
        }
    }
    return found;
}

// Chooses the item; false (with the reason in the test's log) when it is
// missing or grey.
inline bool Choose(QMenuBar* bar, const QStringList& path)
{
    QAction* action = FindItem(bar, path);
    if (action == nullptr) {
        ADD_FAILURE() << "no menu item " << path.join(QLatin1Char('/')).toStdString();
        return false;
    }
    if (!action->isEnabled()) {
        ADD_FAILURE() << "menu item " << path.join(QLatin1Char('/')).toStdString() << " is grey";
        return false;
    }
    action->trigger();
    return true;
}

// The state a user sees on the item: enabled, checked.
inline std::pair<bool, bool> State(QMenuBar* bar, const QStringList& path)
{
    QAction* action = FindItem(bar, path);
    return action ? std::make_pair(action->isEnabled(), action->isChecked()) : std::make_pair(false, false);
}

} // namespace menutest
