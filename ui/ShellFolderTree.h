#pragma once
// The folder tree of the folder chooser: the home folder and the file
// system root at the top, folders only (hidden ones included), each level
// read when it is first opened. A folder is listed only when it has
// subfolders of its own; a leaf folder is reached by typing its path.
#include <QTreeWidget>

class ShellFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ShellFolderTree(QWidget* parent = nullptr);
    ~ShellFolderTree() override;

    // Empties the tree, lists the top level, expands and selects its first item.
    void FillFromDesktop();
    // Lists the folder's subfolders under the item once; true when it did now.
    bool FillOnce(QTreeWidgetItem* item);
    static QString PathOf(const QTreeWidgetItem* item);
    // The item of a listed folder, nullptr when the tree does not show it.
    QTreeWidgetItem* FindPath(const QString& path) const;
    static bool HasSubfolders(const QString& path);

Q_SIGNALS:
    // A folder was selected.
    void FolderSelected(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FillLevel(const QString& folder, QTreeWidgetItem* parent);
    QTreeWidgetItem* AddFolder(const QString& path, const QString& text, QTreeWidgetItem* parent);
};
