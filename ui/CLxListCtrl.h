#pragma once
// The report-style list on which the system's lists are built. It gives every
// list one command set (new, open, modify, delete, cut, copy, paste, select
// all, invert, find, find next, back, forward, print, page setup, printer
// setup, view styles, help, calculator) with one context menu, key map and
// enabling rule, the clipboard text that carries rows between lists and year
// files, type-ahead search by pinyin initials, and the find dialog with its
// history. A subclass supplies the data and the meaning of the commands
// through the virtual hooks; the base decides when a command is available.
//
// Short lists (code tables) add their rows one by one; a long one shows a
// model of its owner's, which may feed its rows as the list scrolls.
#include "ui/ItemCommandTarget.h"

#include <QIcon>
#include <QList>
#include <QSet>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QStackedLayout;
class QStandardItemModel;
class QKeyEvent;
class QModelIndex;

namespace fw {
class Menu;
}

class CLxListCtrl : public QWidget, public ItemCommandTarget {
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
    // A column width as given (pixels of a font whose digits are at most 8
    // pixels wide) in the list's own font: a larger font widens it in
    // proportion, so that what the width was made for still shows whole.
    int FontWidth(int width) const;
    // Shows the rows of a model of the owner's (not owned) under the list's
    // columns, titles and formats; nullptr, or the model's deletion, goes
    // back to the list's own rows. A model that feeds its rows lazily
    // (canFetchMore / fetchMore) gives its first batch at once, the next ones
    // as the list is scrolled to its end (or while its rows do not fill the
    // list), and all of them before the list prints, searches or selects
    // all. The selection starts empty on every change of model.
    void SetModel(QAbstractItemModel* model);
    // The model the list shows: the owner's, else its own rows.
    QAbstractItemModel* ShownModel() const;
    // Feeds a lazily fed model to its end.
    void FetchAllRows();

    // The list's own rows: these change them whichever model is shown.
    // Appends a row (nothing for an empty array); image -1 for none.
    void AddRow(const QStringList& texts, int image = -1);
    void SetItemText(int item, int column, const QString& text);
    bool DeleteItem(int item);
    void DeleteAllItems();
    void SetCheck(int item, bool checked);
    bool GetCheck(int item) const;
    void AddExtendedStyle(unsigned bits);
    unsigned GetExtendedStyle() const { return m_extendedStyle; }
    // The item found (scrolled into view, selected and focused), -1 for none.
    int SelectItemByText(const QString& text, bool sorted);
    int SelectItemsByText(const QStringList& texts);
    // The selected items in row order.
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

    // The control itself, on the rows it shows.
    int GetItemCount() const;
    int GetColumnCount() const { return m_columnCount; }
    int GetColumnWidth(int column) const;
    // The column grows to hold the whole of each text put into it, as a
    // column with marks does.
    void ShowWholeTexts(int column);
    // The width the details view needs to show every column whole: the
    // columns, its frame and a vertical scroll bar.
    int GetDetailsWidth() const;
    QString GetItemText(int item, int column) const;
    int GetSelectedCount() const;
    // The first selected item, -1 when none is selected.
    int GetFirstSelectedItem() const;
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
    // The list's own rows.
    QStandardItemModel* Model() const;

    const QString& SearchText() const { return m_searchText; }
    int SearchColumn() const { return m_searchColumn; }
    int CurrentMatch() const { return m_currentMatch; }
    bool IsPinyinSearch() const { return m_pinyinSearch; }
    int IconCount() const { return m_iconCount; }
    QIcon GetIcon(int image) const;

    // The hooks, with the base behaviour as default; the command set shared
    // with the trees and its hooks come from ItemCommandTarget.
    virtual int GetSelectedTexts(QStringList& texts) const;
    // The first-column texts of the selected items.
    void CopyItems(bool cut) override;
    virtual int PasteItems(QStringList& rows, bool& cut);
    // Asked before an item's check mark changes, by a click or by SetCheck;
    // false leaves the mark as it was.
    virtual bool OnCheckChanging(int item, bool checked);
    // The list's own commands, then the shared rule.
    bool IsCommandEnabled(int id) const override;
    virtual int GetColumnFormat(int column) const;
    virtual void GetIconIds(QList<int>& ids) const;
    // The picture of a number GetIconIds names: the program's resource.
    virtual QIcon ListIcon(int id) const;
    virtual bool ProvidePrintKey(int& key, QString& title) const;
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

protected:
    bool HasSelectedItem() const override;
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
    class ColumnsProxy;
    friend class ReportView;
    friend class IconView;

    void MapCommands();
    void ShowModel(QAbstractItemModel* model);
    void AttachIconView();
    void DetachIconView();
    void FeedAtEnd();
    QString ListName() const;
    QModelIndex RowIndex(int item) const;
    // The width a column is shown at: its width from SetColumns, or more
    // where a cell with a mark needs it.
    int ShownColumnWidth(int column) const;
    // A cell that shows a mark (an image or a check box) beside its text
    // shows both whole, and so does a cell of a column told to show its
    // texts whole: its column grows to hold it.
    void HoldMarkedCell(const QModelIndex& index);
    void SelectOnly(int item);

    QList<QIcon> m_icons;
    int m_iconCount = 0;
    bool m_pinyinSearch = true;
    QString m_searchText;
    int m_searchColumn = 1;
    int m_currentMatch = 0;
    int m_columnCount = 0;
    QList<int> m_columnWidths;
    // Per column: the width its marked cells need, and the widest of their
    // texts measured so far.
    QList<int> m_markedWidths;
    QList<int> m_markedTextWidths;
    // The columns that grow to hold their whole texts.
    QSet<int> m_wholeTextColumns;
    QList<int> m_columnFormats;
    QStringList m_columnTitles;
    QPoint m_menuPoint;
    bool m_menuByMouse = false;
    unsigned m_extendedStyle = 0;
    int m_viewType = Details;
    bool m_singleSelection = false;

    ListModel* m_model = nullptr;
    ColumnsProxy* m_proxy = nullptr;
    QAbstractItemModel* m_shown = nullptr;
    QMetaObject::Connection m_sourceWatch;
    ReportView* m_report = nullptr;
    IconView* m_iconView = nullptr;
    QStackedLayout* m_stack = nullptr;
};

// The first selected item of a list, -1 when none is selected.
int GetFirstSelectedIndex(const CLxListCtrl& list);
