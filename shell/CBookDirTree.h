#pragma once
// The tree of the login dialog: the data root, the account-set folders below
// it that hold year files at any depth, and each folder's year files as
// leaves ("2016 年" for <folder>/2016.<extension>).
#include "ui/CLxTreeCtrl.h"

#include <QSet>
#include <QString>
#include <QStringList>

class LoginDialog;

class CBookDirTree : public CLxTreeCtrl {
    Q_OBJECT
public:
    explicit CBookDirTree(LoginDialog* owner = nullptr, QWidget* parent = nullptr);
    ~CBookDirTree() override;

    // Item images.
    enum : int { ImageRoot = 0, ImageFolder = 1, ImageOpenFolder = 2, ImageYearFile = 3 };

    // The texts from the root item down to the item to select.
    QStringList& PathArray() { return m_pathArray; }
    const QString& RootText() const { return m_rootText; }
    void SetRootText(const QString& root) { m_rootText = root; }
    const QString& Extension() const { return m_extension; }
    void SetExtension(const QString& extension) { m_extension = extension; }

    // Rebuilds the whole tree, keeps the expanded account sets open and
    // selects the item of the path array.
    void Refresh();
    void FillFolder(const QString& folder, QTreeWidgetItem* parent, bool& hasFiles);
    // The selected item as a path, a year item naming its file.
    void GetSelectedPath(QString& path) const;
    // True when the selected item names an existing file.
    bool GetSelectedFile(QString& path) const;
    void SelectPath();
    void OnRefresh();

    // "2016 年" for the year 2016, and back.
    static QString YearItemText(const QString& year);
    static bool IsYearItemText(const QString& text);

    void GetIconIds(QList<int>& firstIds, QList<int>& secondIds) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    void OnDelete() override;
    void OnNew() override;

private:
    void OnItemExpanded(QTreeWidgetItem* item, bool expanded);
    void FillFolder(const QString& folder, QTreeWidgetItem* parent, bool& hasFiles, QSet<QString>& visited);

    LoginDialog* m_owner = nullptr;
    QStringList m_pathArray;
    QString m_rootText;
    QString m_extension = QStringLiteral("qkd");
};
