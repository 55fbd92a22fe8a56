#pragma once
// The folder tree of the folder chooser: the data folder, the home folder
// and the file system root at the top, folders only (dot folders left out),
// each level read when it is first opened. A folder is listed only when it
// has subfolders of its own, or lies on the way to the folder the tree opens
// at, or was made in the tree; another leaf folder is reached by typing its
// path.
#include <QTreeWidget>

class ShellFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ShellFolderTree(QWidget* parent = nullptr);
    ~ShellFolderTree() override;

    // Empties the tree, lists the top level and opens at the folder: its item
    // expanded down to it and selected. A folder outside the tree (or none)
    // selects the first item.
    void FillFromDesktop(const QString& openAt = QString());
    // Makes a new folder "新建文件夹" (numbered when taken) in the selected
    // folder, selects it and opens its name for editing; the edited name
    // renames it. "" when nothing is selected or the folder cannot be made.
    QString MakeFolder();
    // Lists the folder's subfolders under the item once; true when it did now.
    bool FillOnce(QTreeWidgetItem* item);
    static QString PathOf(const QTreeWidgetItem* item);
    // The item of a listed folder, nullptr when the tree does not show it.
    QTreeWidgetItem* FindPath(const QString& path) const;
    static bool HasSubfolders(const QString& path);

Q_SIGNALS:
    // A folder was selected, or the highlighted one clicked.
    void FolderSelected(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FillLevel(const QString& folder, QTreeWidgetItem* parent);
    void OnItemRenamed(QTreeWidgetItem* item);
    QTreeWidgetItem* AddFolder(const QString& path, const QString& text, QTreeWidgetItem* parent);
};
