/*
 * Shows directories as a tree whose levels are read on demand, and reports the chosen path through
 * FolderSelected. Items carry their path and a "filled" flag as data in column 0; FillOnce tests
 * the flag and reads a level through FillLevel the first time. FillFromDesktop rebuilds the tree
 * and walks down to a start folder. MakeFolder creates a directory and opens an editor on its
 * item; the finished edit returns through itemChanged to OnItemRenamed, which renames the
 * directory on disk.
 */
#include "ui/ShellFolderTree.h"

#include "core/SystemFolders.h"
#include "platform/fw/Guard.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

// Dot folders hold programs' settings, not a user's data.
constexpr QDir::Filters kFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::System;

QIcon FolderIcon()
{
    static const QFileIconProvider provider;
    return provider.icon(QFileIconProvider::Folder);
}

bool NameLess(const QString& a, const QString& b)
{
    // Case is ignored first and only breaks ties, so names that differ in case alone still have a
    // fixed order: "Docs" comes before "docs" because 'D' is the smaller character.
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
    fw::ConnectControl(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillOnce(item); });
    fw::ConnectControl(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        // The signal carries a null item when no item is current any more.
        if (!item) {
            return;
        }
        Q_EMIT FolderSelected(PathOf(item));
        FillOnce(item);
    });
    // itemChanged also fires for the path and flag data that AddFolder and FillOnce set;
    // OnItemRenamed drops those calls by testing the editable flag.
    fw::ConnectControl(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemRenamed(item); });
    // A click on the folder already highlighted takes it again, after the
    // field was typed over.
    fw::ConnectControl(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item) {
            Q_EMIT FolderSelected(PathOf(item));
        }
    });
}

ShellFolderTree::~ShellFolderTree() = default;

QString ShellFolderTree::PathOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kPathRole).toString() : QString();
}

bool ShellFolderTree::HasSubfolders(const QString& path)
{
    // The iterator stops at the first match, so a large directory is not listed in full just to
    // learn that it has a subfolder.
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
    // No children exist yet, so the arrow must be forced; without it the user could not open the
    // item and trigger FillOnce.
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
        // Costs one more directory read per name; this is the test that keeps leaf folders out of
        // the tree.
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
    // Set before reading, so a second call for the same item returns at once, also when the folder
    // turned out to have nothing to list.
    item->setData(0, kFilledRole, true);
    FillLevel(PathOf(item), item);
    if (item->childCount() == 0) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    }
    return true;
}

void ShellFolderTree::FillFromDesktop(const QString& openAt)
{
    clear();
    const QString data = DefaultDataFolder();
    const QString home = QDir::homePath();
    const QString root = QDir::rootPath();
    for (const QString& path : {data, home, root}) {
        // The root is listed unconditionally, the data folder as soon as it exists, the home
        // folder only when it has subfolders.
        if (path == root || (path == data && QFileInfo(data).isDir()) || HasSubfolders(path)) {
            AddFolder(path, QDir::toNativeSeparators(path), nullptr);
        }
    }
    // The deepest top-level folder that holds the start folder.
    const QString target = QDir::cleanPath(openAt);
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; !openAt.isEmpty() && i < topLevelItemCount(); ++i) {
        const QString top = PathOf(topLevelItem(i));
        // The added slash stops a mere name prefix from matching: "/home/u" holds "/home/u/x" but
        // not "/home/u2". The root already ends in a slash, so it gets none.
        const bool holds = target == top || target.startsWith(top == root ? top : top + QLatin1Char('/'));
        if (holds && (!item || top.size() > PathOf(item).size())) {
            item = topLevelItem(i);
        }
    }
    if (item) {
        // For "/home/u/a/b" below "/home/u" the rest is "/a/b", below "/" it is "home/u/a/b";
        // skipping empty parts makes both usable as a list of names.
        const QString rest = target.mid(PathOf(item).size());
        for (const QString& name : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // The level must be read before the search, or a listed child would be missed and
            // added a second time.
            FillOnce(item);
            const QString path = QDir(PathOf(item)).filePath(name);
            QTreeWidgetItem* child = nullptr;
            for (int i = 0; i < item->childCount() && !child; ++i) {
                if (PathOf(item->child(i)) == path) {
                    child = item->child(i);
                }
            }
            if (!child) {
                // FillLevel leaves out folders without subfolders, so a missing child may still
                // exist on disk; then it is added after the sorted ones. When it does not exist,
                // the walk ends and the last folder found is selected.
                if (!QFileInfo(path).isDir()) {
                    break;
                }
                child = AddFolder(path, name, item);
            }
            item->setExpanded(true);
            item = child;
        }
    } else {
        item = topLevelItem(0);
    }
    if (item) {
        item->setExpanded(true);
        // Changing the current item emits FolderSelected, so the owner learns the start folder
        // without a separate call.
        setCurrentItem(item);
        scrollToItem(item);
    }
}

QString ShellFolderTree::MakeFolder()
{
    QTreeWidgetItem* parent = currentItem();
    if (!parent) {
        return QString();
    }
    const QDir dir(PathOf(parent));
    const QString base = QStringLiteral("新建文件夹");
    QString name = base;
    // Counting starts at 2: with the plain name and "(2)" both taken, the new folder gets "(3)".
    for (int n = 2; dir.exists(name); ++n) {
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    }
    if (!dir.mkdir(name)) {
        return QString();
    }
    // The parent's level is read before the new item is added, so its existing subfolders come
    // first. The new folder is empty and therefore not listed by that reading, which is why it is
    // added by hand below.
    FillOnce(parent);
    const QString path = dir.filePath(name);
    QTreeWidgetItem* item = FindPath(path);
    if (!item) {
        item = AddFolder(path, name, parent);
    }
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    item->setData(0, kFilledRole, true);
    parent->setExpanded(true);
    {
        // setFlags reports itemChanged too, and with the editable flag already set OnItemRenamed
        // would take it for an edit.
        const QSignalBlocker quiet(this);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    setCurrentItem(item);
    scrollToItem(item);
    editItem(item, 0);
    // This is the path under the provisional name; a later rename is announced through
    // FolderSelected.
    return path;
}

void ShellFolderTree::OnItemRenamed(QTreeWidgetItem* item)
{
    // Only items from MakeFolder are made editable, so other folders are never renamed here.
    if (!item || !(item->flags() & Qt::ItemIsEditable)) {
        return;
    }
    // Editing changes the item's text only; the path data still names the directory as it is on
    // disk.
    const QString oldPath = PathOf(item);
    const QString name = item->text(0).trimmed();
    const QFileInfo old(oldPath);
    const QString newPath = old.dir().filePath(name);
    {
        const QSignalBlocker quiet(this);
        // The rename on disk stands last, so it is tried only with a non-empty, changed name
        // without a slash whose target is free. A refusal or a failed rename puts the old name
        // back.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == old.fileName()
            || QFileInfo::exists(newPath) || !old.dir().rename(old.fileName(), name)) {
            item->setText(0, old.fileName());
            return;
        }
        item->setData(0, kPathRole, newPath);
    }
    // The current item stays the same, so currentItemChanged does not fire and the new path has to
    // be announced here.
    if (item == currentItem()) {
        Q_EMIT FolderSelected(newPath);
    }
}

QTreeWidgetItem* ShellFolderTree::FindPath(const QString& path) const
{
    // Searches level by level through the items read so far and compares paths as exact text; it
    // reads nothing from disk.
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
        // The base handler is skipped for right presses, so a press on empty space leaves the
        // selection as it was.
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
