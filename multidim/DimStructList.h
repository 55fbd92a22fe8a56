#pragma once
// The list of dialog 952: every multi-dimensional account with its name,
// structure and balance direction. New, modify and delete assign, change
// and clear structures (dialog 953); nothing is cut, copied or pasted.
#include "ledger/CZwSubt.h"
#include "ledger/ChartAccess.h"
#include "ui/RecordListCtrl.h"

class CDaoDatabase;
class DimItemModule;

class DimStructList : public RecordListCtrl {
    Q_OBJECT
public:
    // chooser: the list of a dialog that picks one account.
    // The operator adds, changes and removes structures with the right of
    // the dimension module (none without one), asked as the commands are
    // enabled.
    DimStructList(bool chooser, DimItemModule* module, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~DimStructList() override;

    // The columns in the grid style.
    void SetupColumns();
    void Reload() override;
    QString SelectedCode() const;

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    // Modify when maintaining; the chooser's OK when choosing.
    void OnOpen() override;
    void OnModify() override;

Q_SIGNALS:
    void OpenRequested();

protected:
    // Every change runs only as the menus allow it; delete clears the
    // structure of the one selected account, unasked.
    bool MayRun(int id) const override;
    bool ConfirmDelete() override;
    int DeleteRows(const QList<int>& items) override;

private:
    bool MaySetAccounts() const;

    bool m_chooser;
    DimItemModule* m_module;

private:
    ChartAccessFor m_chartAccess;
};
