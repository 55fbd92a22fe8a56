#pragma once
// The report-style list on which the system's lists are built. It gives every
// list one command set (new, open, modify, delete, cut, copy, paste, select
// all, invert, find, find next, back, forward, print, page setup, printer
// setup, view styles, help, calculator) with one context menu, key map and
// enabling rule, the clipboard text that carries rows between lists and year
// files, type-ahead search by pinyin initials, and the find dialog with its
// history. A subclass supplies the data and the meaning of the commands
// through the virtual hooks; the base decides when a command is available.
#include "platform/fw/CmdTarget.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractItemView;
class QStackedLayout;
class QStandardItemModel;
class QKeyEvent;
class QModelIndex;

namespace fw {
class Menu;
}

class CLxListCtrl : public QWidget, public fw::CmdTarget {
    Q_OBJECT
public:
    // View styles, numbered as the window style's type bits.
    enum ViewType { LargeIcons = 0, Details = 1, SmallIcons = 2, ListStyle = 3 };
    // Extended style bits.
    enum : unsigned { LVS_EX_GRIDLINES = 0x1, LVS_EX_CHECKBOXES = 0x4, LVS_EX_FULLROWSELECT = 0x20 };
    // Column formats.
    enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

    explicit CLxListCtrl(QWidget* parent = nullptr);
    ~CLxListCtrl() override;

    // Called by the owner once the control exists: the clipboard format and
    // data-file path from the hooks, then the image lists.
    void Init();
    void BuildImageLists();
    void SetColumns(const QList<int>& widths, const QStringList& titles);
    // Appends a row (nothing for an empty array); image -1 for none.
    void AddRow(const QStringList& texts, int image = -1);
    void SetCheck(int item, bool checked);
    bool GetCheck(int item) const;
    void AddExtendedStyle(unsigned bits);
    unsigned GetExtendedStyle() const { return m_extendedStyle; }
    // The item found (scrolled into view, selected and focused), -1 for none.
    int SelectItemByText(const QString& text, bool sorted);
    int SelectItemsByText(const QStringList& texts);
    void GetSelectedItems(QList<int>& items) const;
    // The print-settings key and title: the subclass's, else those of the
    // dialog that holds the list; never without a data-file path.
    bool GetPrintKey(int& key, QString& title) const;
    bool HasPrintKey() const;
    // Searches from the item after the current match, wrapping round.
    void FindNext();
    // The context menu at a screen point.
    virtual void OnContextMenu(QPoint globalPos);
    // The column under a screen point: the first whose running width sum
    // passes the point, 0 right of every column.
    int ColumnAtPoint(QPoint globalPos) const;

    // Commands run through the list's handlers; every command's state is
    // IsCommandEnabled unless a subclass maps an update handler of its own.
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui) override;

    // The control itself.
    int GetItemCount() const;
    int GetColumnCount() const { return m_columnCount; }
    int GetColumnWidth(int column) const;
    QString GetItemText(int item, int column) const;
    void SetItemText(int item, int column, const QString& text);
    bool DeleteItem(int item);
    void DeleteAllItems();
    int GetSelectedCount() const;
    bool IsItemSelected(int item) const;
    void SetItemSelected(int item, bool selected);
    // The item with the focus (the current item), -1 for none.
    int GetFocusedItem() const;
    void SetFocusedItem(int item);
    void EnsureVisible(int item);
    int GetViewType() const { return m_viewType; }
    void SetViewType(int type);
    // A list with single selection offers no select all and no invert.
    void SetSingleSelection(bool single);
    bool IsSingleSelection() const { return m_singleSelection; }
    QAbstractItemView* CurrentView() const;
    QStandardItemModel* Model() const;

    int ClipboardFormat() const { return m_clipboardFormat; }
    const QString& DataFilePath() const { return m_dataFilePath; }
    const QString& PasteSourcePath() const { return m_pasteSourcePath; }
    // Whether the data file of the last paste may be opened (see
    // IsOpenablePasteSource); a subclass asks before it opens that file.
    bool CanOpenPasteSource() const;
    const QString& SearchText() const { return m_searchText; }
    int SearchColumn() const { return m_searchColumn; }
    int CurrentMatch() const { return m_currentMatch; }
    bool IsPinyinSearch() const { return m_pinyinSearch; }
    int IconCount() const { return m_iconCount; }
    QIcon GetIcon(int image) const;

    // The hooks, with the base behaviour as default.
    virtual int GetSelectedTexts(QStringList& texts) const;
    virtual void CopyItems(bool cut);
    virtual int PasteItems(QStringList& rows, bool& cut);
    virtual void PrepareContextMenu(fw::Menu& popup);
    virtual bool AllowCommand(int id) const;
    // Asked before an item's check mark changes, by a click or by SetCheck;
    // false leaves the mark as it was.
    virtual bool OnCheckChanging(int item, bool checked);
    virtual bool IsCommandEnabled(int id) const;
    virtual int GetClipboardFormat() const;
    virtual QString GetDataFilePath() const;
    virtual int GetColumnFormat(int column) const;
    virtual void GetIconIds(QList<int>& ids) const;
    virtual bool ProvidePrintKey(int& key, QString& title) const;
    virtual void OnNew();
    virtual void OnOpen();
    virtual void OnModify();
    virtual void OnDelete();
    virtual void Cut();
    virtual void Copy();
    virtual void OnPaste();
    virtual void SelectAll();
    virtual void InvertSelection();
    virtual void OnBack();
    virtual void OnForward();
    // Both need the print key and the list's data file: printing runs the
    // list print job through the print dialog, page setup the list's page
    // setup dialog on the settings kept in that data file.
    virtual void Print();
    virtual void PageSetup();
    // Printer setup of the main window.
    virtual void PrintSetup();
    virtual void OnCalculator();

protected:
    // The find command: the find dialog, then FindNext.
    void OnFind();
    // The key map and the type-ahead; true when the control must not handle
    // the key itself.
    virtual bool OnKeyDown(QKeyEvent* event);
    void OnReturn();

private:
    class ReportView;
    class IconView;
    class ListModel;
    friend class ReportView;
    friend class IconView;

    void MapCommands();
    void RunCommand(int id);
    QString ListName() const;
    QModelIndex RowIndex(int item) const;
    void SelectOnly(int item);

    int m_clipboardFormat = 512;
    QString m_dataFilePath;
    QString m_pasteSourcePath;
    QList<QIcon> m_icons;
    int m_iconCount = 0;
    bool m_pinyinSearch = true;
    QString m_searchText;
    int m_searchColumn = 1;
    int m_currentMatch = 0;
    int m_columnCount = 0;
    QList<int> m_columnFormats;
    QPoint m_menuPoint;
    bool m_menuByMouse = false;
    unsigned m_extendedStyle = 0;
    int m_viewType = Details;
    bool m_singleSelection = false;

    ListModel* m_model = nullptr;
    ReportView* m_report = nullptr;
    IconView* m_iconView = nullptr;
    QStackedLayout* m_stack = nullptr;
};

// The first selected item of a list, -1 when none is selected.
int GetFirstSelectedIndex(const CLxListCtrl& list);
