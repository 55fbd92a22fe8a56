#pragma once
// The base of the system's trees: the list's command set (new, open, modify,
// delete, cut, copy, paste, help, calculator) with one context menu, key map
// and enabling rule, the clipboard text that carries the selected item's path
// from the root, and check boxes that carry a change down to the children.
#include "ui/ItemCommandTarget.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace fw {
class Menu;
}

class CLxTreeCtrl : public QTreeWidget, public ItemCommandTarget {
    Q_OBJECT
public:
    explicit CLxTreeCtrl(QWidget* parent = nullptr);
    ~CLxTreeCtrl() override;

    // Items get check boxes while this is on.
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    // A new item under parent (nullptr: at the root), with the image of the
    // first image list and, when selected, of the second; -1 for none.
    QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent = nullptr, int image = -1);
    bool GetCheck(const QTreeWidgetItem* item) const;
    // Changes the box without calling OnCheckChanged.
    void SetCheck(QTreeWidgetItem* item, bool checked);
    QTreeWidgetItem* GetSelectedItem() const;
    void SelectItem(QTreeWidgetItem* item);

    // The context menu at a screen point.
    void OnContextMenu(QPoint globalPos);

    int IconCount() const { return m_iconCount; }
    const QList<QIcon>& FirstImages() const { return m_firstImages; }
    const QList<QIcon>& SecondImages() const { return m_secondImages; }

    // The hooks, with the base behaviour as default; the shared command set
    // and its hooks come from ItemCommandTarget.
    virtual void Init();
    virtual void BuildImageLists();
    virtual void GetIconIds(QList<int>& firstIds, QList<int>& secondIds) const;
    // The texts from the root down to the item (the selected item when none
    // is given); returns the depth, 0 without an item.
    virtual int GetItemPath(QStringList& path, const QTreeWidgetItem* item = nullptr) const;
    virtual bool GetSelectedText(QString& text) const;
    // The selected item's path from the root.
    void CopyItems(bool cut) override;
    // True when the clipboard held rows of the tree's format with a path.
    virtual bool PasteItems(QStringList& rows, bool& cut);
    // After the user changed an item's box; by default the subtree follows.
    virtual void OnCheckChanged(QTreeWidgetItem* item, bool checked);
    virtual void SetChildrenCheck(QTreeWidgetItem* item, bool checked);

protected:
    bool HasSelectedItem() const override;

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);

    QList<QIcon> m_firstImages;
    QList<QIcon> m_secondImages;
    int m_iconCount = 0;
    bool m_checkBoxes = false;
    bool m_settingChecks = false;
};
