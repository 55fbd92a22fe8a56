#pragma once
// The tree of dialog 794. Export: the reports of this year file, from which
// "此表导出" adds a table to the export list. Load: the planned result of the
// load, the year file's reports that receive a table with the targets below
// them.
#include "report/CLxbbTree.h"

#include <QString>

class ReportExchangeList;

class CBbExChangeTree : public CLxbbTree {
    Q_OBJECT
public:
    // mode 0 export, 1 load.
    CBbExChangeTree(int mode, ReportExchangeList& list, const CBbDataType& module, QWidget* parent = nullptr);
    ~CBbExChangeTree() override;

    void Fill() override;
    // Export: the selected report or sub-table goes into the list.
    virtual void AddSelectedToExport();
    // Selects the item of a key ("9\4\1"); false when there is none.
    bool SelectKey(const QString& key);
    // The selected item's key, empty at the root.
    QString SelectedKey() const;

    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    void OnOpen() override;
    void OnModify() override;

private:
    void InsertPlannedItems(const QList<struct ReportCatalogEntry>& display);
    void InsertPlannedChildren(int number, const QString& prefix, const QList<struct ReportCatalogEntry>& display,
                               QTreeWidgetItem* parent);

    int m_mode;
    ReportExchangeList& m_list;
};
