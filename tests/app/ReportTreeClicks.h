#pragma once
// The report tree as the user works it: a right click on an item, and an
// item found by the text it shows.
#include "report/CLxbbTree.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QString>
#include <QTreeWidgetItem>

namespace reporttree {

inline void RightClickItem(CLxbbTree* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
}

inline QTreeWidgetItem* FindItem(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text) {
            return parent->child(i);
        }
    }
    return nullptr;
}

} // namespace reporttree
