#pragma once
// The base of the system's trees: the list's command set (new, open, modify,
// delete, cut, copy, paste, help, calculator) with one context menu, key map
// and enabling rule, the clipboard text that carries the selected item's path
// from the root, and check boxes that carry a change down to the children.
#include "platform/fw/CmdTarget.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace fw {
class Menu;
}

class CLxTreeCtrl : public QTreeWidget, public fw::CmdTarget {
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

    // Every command's state is IsCommandEnabled unless a subclass maps an
    // update handler of its own.
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui) override;

    int ClipboardFormat() const { return m_clipboardFormat; }
    const QString& DataFilePath() const { return m_dataFilePath; }
    const QString& PasteSourcePath() const { return m_pasteSourcePath; }
    // Whether the data file of the last paste may be opened (see
    // IsOpenablePasteSource); a subclass asks before it opens that file.
    bool CanOpenPasteSource() const;
    int IconCount() const { return m_iconCount; }
    const QList<QIcon>& FirstImages() const { return m_firstImages; }
    const QList<QIcon>& SecondImages() const { return m_secondImages; }

    // The hooks, with the base behaviour as default.
    virtual void OnCalculator();
    virtual void Init();
    virtual void BuildImageLists();
    virtual int GetClipboardFormat() const;
    virtual QString GetDataFilePath() const;
    virtual void GetIconIds(QList<int>& firstIds, QList<int>& secondIds) const;
    virtual void PrepareContextMenu(fw::Menu& popup);
    virtual bool IsCommandEnabled(int id) const;
    virtual bool AllowCommand(int id) const;
    // The texts from the root down to the item (the selected item when none
    // is given); returns the depth, 0 without an item.
    virtual int GetItemPath(QStringList& path, const QTreeWidgetItem* item = nullptr) const;
    virtual bool GetSelectedText(QString& text) const;
    virtual void CopyItems(bool cut);
    // True when the clipboard held rows of the tree's format with a path.
    virtual bool PasteItems(QStringList& rows, bool& cut);
    // After the user changed an item's box; by default the subtree follows.
    virtual void OnCheckChanged(QTreeWidgetItem* item, bool checked);
    virtual void SetChildrenCheck(QTreeWidgetItem* item, bool checked);
    virtual void OnDelete();
    virtual void OnNew();
    virtual void OnModify();
    virtual void OnOpen();
    virtual void Copy();
    virtual void Cut();
    virtual void OnPaste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void MapCommands();
    void OnItemChanged(QTreeWidgetItem* item, int column);

    int m_clipboardFormat = 512;
    QString m_dataFilePath;
    QString m_pasteSourcePath;
    QList<QIcon> m_firstImages;
    QList<QIcon> m_secondImages;
    int m_iconCount = 0;
    bool m_checkBoxes = false;
    bool m_settingChecks = false;
};
