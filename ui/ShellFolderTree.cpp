#include "ui/ShellFolderTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QMouseEvent>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

constexpr QDir::Filters kFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

QIcon FolderIcon()
{
    static const QFileIconProvider provider;
    return provider.icon(QFileIconProvider::Folder);
}

bool NameLess(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

ShellFolderTree::ShellFolderTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillOnce(item); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        if (!item) {
            return;
        }
        Q_EMIT FolderSelected(PathOf(item));
        FillOnce(item);
    });
}

ShellFolderTree::~ShellFolderTree() = default;

QString ShellFolderTree::PathOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kPathRole).toString() : QString();
}

bool ShellFolderTree::HasSubfolders(const QString& path)
{
    QDirIterator it(path, kFolders);
    return it.hasNext();
}

QTreeWidgetItem* ShellFolderTree::AddFolder(const QString& path, const QString& text, QTreeWidgetItem* parent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setIcon(0, FolderIcon());
    item->setData(0, kPathRole, path);
    item->setData(0, kFilledRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void ShellFolderTree::FillLevel(const QString& folder, QTreeWidgetItem* parent)
{
    QStringList names = QDir(folder).entryList(kFolders, QDir::NoSort);
    std::sort(names.begin(), names.end(), NameLess);
    const QDir dir(folder);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (HasSubfolders(path)) {
            AddFolder(path, name, parent);
        }
    }
}

bool ShellFolderTree::FillOnce(QTreeWidgetItem* item)
{
    if (!item || item->data(0, kFilledRole).toBool()) {
        return false;
    }
    item->setData(0, kFilledRole, true);
    FillLevel(PathOf(item), item);
    if (item->childCount() == 0) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    }
    return true;
}

void ShellFolderTree::FillFromDesktop()
{
    clear();
    const QString home = QDir::homePath();
    const QString root = QDir::rootPath();
    for (const QString& path : {home, root}) {
        if (path == root || HasSubfolders(path)) {
            AddFolder(path, QDir::toNativeSeparators(path), nullptr);
        }
    }
    if (QTreeWidgetItem* first = topLevelItem(0)) {
        first->setExpanded(true);
        setCurrentItem(first);
    }
}

QTreeWidgetItem* ShellFolderTree::FindPath(const QString& path) const
{
    QList<QTreeWidgetItem*> pending;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        pending.append(topLevelItem(i));
    }
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeFirst();
        if (PathOf(item) == path) {
            return item;
        }
        for (int i = 0; i < item->childCount(); ++i) {
            pending.append(item->child(i));
        }
    }
    return nullptr;
}

void ShellFolderTree::mousePressEvent(QMouseEvent* event)
{
    // A right click selects the folder under the cursor.
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
            setCurrentItem(item);
        }
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
