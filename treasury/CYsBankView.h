#pragma once
// The view of the account table: new, modify and delete accounts through
// the account dialogs, and reload.
#include "forms/CForthView.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CYsBankDoc;

class CYsBankView : public CForthView {
    Q_OBJECT
public:
    // The table's own delete entry of the context menu.
    static constexpr int kDeleteAccounts = 44405;

    CYsBankView();
    ~CYsBankView() override;

    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    CYsBankDoc* GetBankDocument() const;

    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;

    void OnNewAccount();
    void OnModifyAccount();
    // The accounts of the selected whole rows, after a question; an account
    // a slip names stays with its message.
    void OnDeleteAccounts();
    void OnReloadAccounts();

private:
    bool SelectionSpansRows() const;
    // Reloads and puts the current row back (the last one when fewer).
    void ReloadKeepingRow();
};
