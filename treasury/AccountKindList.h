#pragma once
// The list of dialog 952: in management mode (outside the qkd edition) the
// two treasury settings, then every key-subject role of the edition with its
// bound account; the user roles last. New adds user roles one after another,
// modify edits a row (dialog 930), delete clears a setting or a binding.
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"
#include "ledger/ChartAccess.h"
#include "ui/RecordListCtrl.h"

class CDaoDatabase;

class AccountKindList : public RecordListCtrl {
    Q_OBJECT
public:
    // What the list is open for; the dialog names the same modes.
    enum Mode { Management = 0, Picker = 1 };

    // roles: the edition's role table, which decides the carrier unit's row
    // and what the editor offers; maySetAccounts: the operator's right to
    // change the rows.
    AccountKindList(int mode, const Configuration& configuration, const ItemLedger& itemLedger, bool maySetAccounts,
                    CDaoDatabase* db,
                    const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~AccountKindList() override;

    // Columns "会计科目" and "名称" in the grid style.
    void SetupColumns();
    // Every row again, the figures counted anew.
    void Reload() override;
    int SettingsRows() const { return m_settingsRows; }
    int BuiltInRows() const { return m_builtInRows; }
    // The row last worked on.
    int CurrentRow() const { return m_current; }

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    void CopyItems(bool cut) override;
    void OnNew() override;
    // Picker mode: the dialog's OK; management mode: modify.
    void OnOpen() override;
    void OnModify() override;

Q_SIGNALS:
    // Open in picker mode.
    void PickRequested();

protected:
    // Every change runs only as the menus allow it; delete clears the
    // setting or binding of the one selected row, unasked.
    bool MayRun(int id) const override;
    bool ConfirmDelete() override;
    int DeleteRows(const QList<int>& items) override;
    void RowsDeleted() override;

private:
    int m_mode;
    bool m_maySetAccounts;
    Configuration m_configuration;
    ItemLedger m_itemLedger;
    int m_settingsRows = 0;
    int m_builtInRows = 0;
    int m_current = -1;

private:
    ChartAccessFor m_chartAccess;
};
