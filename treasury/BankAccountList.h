#pragma once
// The list of dialog 927: the accounts a unit and a kind set allow, in the
// list order, grouped under their unit or kind. New adds accounts one after
// another, modify edits one (dialog 928), delete asks, then deletes one that
// no slip names.
#include "fiscal/ItemLedger.h"
#include "ledger/ChartAccess.h"
#include "ui/RecordListCtrl.h"

class CDaoDatabase;

class BankAccountList : public RecordListCtrl {
    Q_OBJECT
public:
    // What the list is open for; the dialog names the same modes.
    enum Mode { Maintain = 0, Pick = 1 };

    // year: the open file's accounting year, for the account editor, which
    // picks the ledger module's units.
    BankAccountList(const ItemLedger& itemLedger, int mode, const QString& unit, int kinds, int year,
                    bool maySetAccounts, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~BankAccountList() override;

    // The twelve columns in the grid style.
    void SetupColumns();
    void Reload() override;

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    void CopyItems(bool cut) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;

Q_SIGNALS:
    void PickRequested();

protected:
    // New, modify and delete run only as the menus allow them.
    bool MayRun(int id) const override;
    bool ConfirmDelete() override;
    // Deletes the account unless a slip names it.
    int DeleteRows(const QList<int>& items) override;

private:
    int m_mode;
    QString m_unit;
    int m_kinds;
    ItemLedger m_itemLedger;
    int m_year;
    bool m_maySetAccounts;

private:
    ChartAccessFor m_chartAccess;
};
