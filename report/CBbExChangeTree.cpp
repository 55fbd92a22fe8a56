/*
 * Shows reports as a tree for an exchange and passes the chosen ones to a shared
 * ReportExchangeList. In mode 0 the tree is filled by its base class and a selected report can be
 * added to the export list; in other modes it shows the entries of the list's load plan and adds
 * nothing. The list is held by reference and must outlive the tree. Keys made of report number and
 * sub-table levels, joined by backslashes, identify the items.
 */
#include "report/CBbExChangeTree.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "report/ReportCatalogEntry.h"
#include "report/ReportExchangeList.h"
#include "resources/Resource.h"
#include "report/CBbDataType.h"

CBbExChangeTree::CBbExChangeTree(int mode, ReportExchangeList& list, const CBbDataType& module, QWidget* parent)
    : CLxbbTree(module, parent)
    , m_mode(mode)
    , m_list(list)
{
    setObjectName(QStringLiteral("CBbExChangeTree"));
}

CBbExChangeTree::~CBbExChangeTree() = default;

void CBbExChangeTree::Fill()
{
    if (m_mode == 0) {
        CLxbbTree::Fill();
        return;
    }
    setEnabled(false);
    clear();
    QList<ExchangeLoadPair> pairs;
    QList<ReportCatalogEntry> display;
    // Only the entries to display are used here; the pairs are dropped when Fill returns.
    m_list.BuildLoadPlan(pairs, display);
    InsertPlannedItems(display);
    setEnabled(true);
}

void CBbExChangeTree::InsertPlannedItems(const QList<ReportCatalogEntry>& display)
{
    QTreeWidgetItem* root = InsertItem(QStringLiteral("我的报表"), nullptr, ImageRoot);
    for (const ReportCatalogEntry& entry : display) {
        // An empty sub-number marks a report itself. Sub-tables are reached only through their
        // report's item, so one whose report is not in the list does not appear.
        if (entry.sSubNo.isEmpty()) {
            QTreeWidgetItem* item = InsertItem(QStringLiteral("(%1)%2").arg(entry.nNo).arg(entry.sNa), root, ImageMaster);
            InsertPlannedChildren(entry.nNo, QString(), display, item);
            item->setExpanded(true);
        }
    }
    root->setExpanded(true);
    SelectItem(root);
}

void CBbExChangeTree::InsertPlannedChildren(int number, const QString& prefix, const QList<ReportCatalogEntry>& display,
                                            QTreeWidgetItem* parent)
{
    // The closing backslash keeps level "1" from also taking in "12\3".
    const QString start = prefix.isEmpty() ? QString() : prefix + QLatin1Char('\\');
    for (const ReportCatalogEntry& entry : display) {
        if (entry.nNo != number || entry.sSubNo.isEmpty() || !entry.sSubNo.startsWith(start)) {
            continue;
        }
        const QString last = entry.sSubNo.mid(start.size());
        // Takes direct children only. Under "1", the entry "1\2" leaves "2" and is inserted, while
        // "1\2\3" leaves "2\3" and waits for the call made for "1\2".
        if (last.isEmpty() || last.contains(QLatin1Char('\\'))) {
            continue;
        }
        QTreeWidgetItem* item = InsertItem(QStringLiteral("(%1)%2").arg(last, entry.sNa), parent, ImageSubTable);
        InsertPlannedChildren(number, entry.sSubNo, display, item);
        item->setExpanded(true);
    }
}

QString CBbExChangeTree::SelectedKey() const
{
    QStringList path;
    return GetItemPath(path) > 0 ? path.join(QLatin1Char('\\')) : QString();
}

// Walks down from the root one level per key element. An empty key or an unmatched level returns
// false and leaves the selection alone.
bool CBbExChangeTree::SelectKey(const QString& key)
{
    QTreeWidgetItem* item = topLevelItem(0);
    const QStringList elements = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& element : elements) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; item && i < item->childCount() && !next; ++i) {
            // The closing bracket is part of the match, so "1" does not find an item labelled
            // "(12)".
            if (item->child(i)->text(0).startsWith(QLatin1Char('(') + element + QLatin1Char(')'))) {
                next = item->child(i);
            }
        }
        item = next;
    }
    if (!item || elements.isEmpty()) {
        return false;
    }
    SelectItem(item);
    return true;
}

void CBbExChangeTree::AddSelectedToExport()
{
    int number = -1;
    QString subNo;
    if (m_mode == 0 && GetSelectedKey(number, subNo)) {
        m_list.AddExportRow(number, subNo);
    }
}

void CBbExChangeTree::PrepareContextMenu(fw::Menu& popup)
{
    // Must come before the removals, because the place of the cut command fixes where the refresh
    // command goes.
    popup.InsertMenu(popup.FindCommand(fw::ID_EDIT_CUT), ID_TREE_REFRESH, QStringLiteral("刷新"));
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_DELETE), int(fw::ID_EDIT_CUT),
                   int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE)}) {
        popup.RemoveCommand(id);
    }
    if (m_mode == 0) {
        popup.ModifyCommand(ID_ITEM_OPEN, ID_ITEM_OPEN, QStringLiteral("此表导出(&o)\tCtrl+O"));
    } else {
        popup.RemoveCommand(ID_ITEM_OPEN);
        if (popup.GetMenuItemCount() > 0) {
            popup.RemoveMenu(0);
        }
    }
}

bool CBbExChangeTree::AllowCommand(int id) const
{
    if (id == ID_CALCULATOR || id == ID_TREE_REFRESH || id == fw::ID_HELP) {
        return true;
    }
    if (Module().IsAdministratorOperator()) {
        return false;
    }
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY: {
        QStringList path;
        // The root has an empty path, so a report or sub-table must be selected.
        return m_mode == 0 && GetItemPath(path) >= 1;
    }
    case ID_ITEM_NEW:
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

void CBbExChangeTree::OnOpen()
{
    if (IsCommandEnabled(ID_ITEM_OPEN)) {
        AddSelectedToExport();
    }
}

// Modify does the same as open here: it adds the selected report to the export list and edits
// nothing.
void CBbExChangeTree::OnModify()
{
    if (IsCommandEnabled(ID_ITEM_MODIFY)) {
        AddSelectedToExport();
    }
}
