#pragma once
// The report module's window in the template box: the root "我的报表", every
// report of the open year file below it and each report's sub-tables nested
// by level, read from the catalogue bbInfo7. Its menu and keys start the
// report operations: open, new, renumber, delete, copy and paste (also from
// another year file), month, quarter and unit sub-tables, refresh.
#include "ui/CLxTreeCtrl.h"

#include <QList>
#include <QString>

class CBbDataType;
class CLxTemplateBox;
class CDaoDatabase;
struct ReportCatalogEntry;

class CLxbbTree : public CLxTreeCtrl {
    Q_OBJECT
public:
    // Commands the tree adds to the shared set.
    enum : int {
        ID_MONTH_SUBTABLES = 33355,
        ID_QUARTER_SUBTABLES = 33356,
        ID_UNIT_SUBTABLES = 33357,
        ID_OPEN_REPORT_FILE = 43350,
        ID_PASTE_STRUCTURE = 43351,
        ID_EXPORT_REPORTS = 43352,
        ID_LOAD_REPORTS = 43353,
    };
    enum : int { ClipboardFormat = 531 };
    enum : int { ImageRoot = 0, ImageMaster = 1, ImageMasterOpen = 2, ImageSubTable = 3 };

    // The tree asks the report module what it takes of the session.
    explicit CLxbbTree(const CBbDataType& module, QWidget* parent = nullptr);
    ~CLxbbTree() override;

    // Takes the year database (nullptr: the session's, which the module
    // answers) and builds the window
    // below parent; the items come with Fill.
    bool Create(QWidget* parent, CDaoDatabase* db = nullptr);
    // Rebuilds every item and selects the remembered key path.
    virtual void Fill();

    // "3\1\2" for report 3, sub-table 1\2; "3" for the master.
    static QString MakeReportKeyPath(int number, const QString& subNo);
    // The number (-1 for an empty path) and the sub-table number.
    static void ParseReportKeyPath(const QString& keyPath, int& number, QString& subNo);

    // The label texts between the "(" and the first ")" from the master down
    // to the item; the depth, or -1 without an item or with a label that has
    // no ")".
    int GetItemPath(QStringList& path, const QTreeWidgetItem* item = nullptr) const override;
    // The selected item's number and sub-table number; false at the root or
    // without a selection.
    bool GetSelectedKey(int& number, QString& subNo) const;

    // The key path of the item to select after the next fill.
    QString sKeyPath;

    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& firstIds, QList<int>& secondIds) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;
    void CopyItems(bool cut) override;
    void OnPasteStructure();
    void OnRefresh();
    // 43352 (mode 0) and 43353 (mode 1): dialog 794; the tree refreshes after a load.
    void OnExchangeReports(int mode);
    // kind 0 month, 1 quarter, 2 unit sub-tables below the selected table.
    void CreateSubTables(int kind);
    // Copies the report (or, structureOnly, the sub-table structure) named
    // by the clipboard; false when nothing was pasted.
    bool PasteFromClipboard(bool structureOnly);

protected:
    const CBbDataType& Module() const { return m_module; }

private:
    CDaoDatabase* Database() const;
    // rows: the sub-tables of one report.
    void InsertSubTables(const QList<ReportCatalogEntry>& rows, const QString& prefix, QTreeWidgetItem* parent);
    void SelectStoredPath();
    bool HasUnits() const;
    // The selected stored report when the command is allowed and its modify
    // password, if it has one, was given.
    bool TakeStoredSelection(int id, int& number, QString& subNo, CDaoDatabase*& db);
    void OnItemExpansion(QTreeWidgetItem* item, bool expanded);
    void MapTreeCommands();

    const CBbDataType& m_module;
    CDaoDatabase* m_db = nullptr;
    CLxTemplateBox* m_templateBox = nullptr;
};
