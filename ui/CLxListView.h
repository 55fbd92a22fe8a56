#pragma once
// The list view on which the list panes of module windows are built: the
// columns, rows, enabling rules, clipboard text, find and print commands of
// the list control base, as view commands that the frame's menus and
// toolbars follow. It fills itself in OnInitialUpdate, has no key map and no
// type-ahead, and its context menu is shorter than the list's.
#include "platform/fw/View.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class CLxListCtrl;

namespace fw {
class Menu;
}

class CLxListView : public fw::View {
    Q_OBJECT
public:
    explicit CLxListView(QWidget* parent = nullptr);
    ~CLxListView() override;

    // The framework's update, Init, the report style, the columns, LoadItems.
    void OnInitialUpdate() override;
    // The clipboard format, data-file path and image lists from the hooks.
    void Init();

    void SetColumns(const QList<int>& widths, const QStringList& titles);
    void AddRow(const QStringList& texts, int image = -1);
    int SelectItemByText(const QString& text, bool sorted);
    int SelectItemsByText(const QStringList& texts);
    // The print key and title: only from ProvidePrintKey, never without a
    // data-file path.
    bool GetPrintKey(int& key, QString& title) const;
    bool HasPrintKey() const;
    // Searches the plain texts from the item after the current match, wrapping round.
    void FindNext();

    // The control that shows the rows.
    CLxListCtrl& GetListCtrl() const;

    const QString& SearchText() const { return m_searchText; }
    int SearchColumn() const { return m_searchColumn; }
    int CurrentMatch() const { return m_currentMatch; }

    // The hooks, with the base behaviour as default.
    // Three columns "代码" 80, "名称" 150, "地址" 200.
    virtual void GetColumns(QList<int>& widths, QStringList& titles);
    virtual void LoadItems();
    virtual void PrepareContextMenu(fw::Menu& popup);
    virtual void GetIconIds(QList<int>& ids) const;
    virtual int GetColumnFormat(int column) const;
    virtual int GetClipboardFormat() const;
    virtual QString GetDataFilePath() const;
    virtual bool AllowCommand(int id) const;
    // The list control's enabling table, then AllowCommand.
    virtual bool IsCommandEnabled(int id) const;
    virtual bool ProvidePrintKey(int& key, QString& title) const;
    virtual int GetSelectedTexts(QStringList& texts) const;
    virtual void CopyItems(bool cut);
    virtual int PasteItems(QStringList& rows, bool& cut);
    virtual void InvertSelection();
    virtual void Cut();
    virtual void Copy();
    virtual void OnPaste();
    virtual void OnNew();
    // Runs OnModify.
    virtual void OnOpen();
    virtual void OnModify();
    virtual void OnDelete();

protected:
    // The find dialog on the column under the menu point (from the context
    // menu) or the last one; a cancelled dialog keeps the previous search.
    void OnFind();
    void Print();
    void PageSetup();

private:
    class ViewList;
    friend class ViewList;

    void MapCommands();

    ViewList* m_list = nullptr;
    QString m_searchText;
    int m_searchColumn = 0;
    int m_currentMatch = 0;
    QPoint m_menuPoint;
    bool m_menuByMouse = false;
};

// The first selected item of a list view, -1 when none is selected.
int GetFirstSelectedIndex(const CLxListView& view);
