#pragma once
// The product's application object: its identity, its two modules (treasury
// and accounting, then reports) and the commands of the modules' settings menus.
#include "shell/CLxApp.h"

class CLxqkApp : public CLxApp {
public:
    CLxqkApp();
    ~CLxqkApp() override;

    void SetIdentity() override;
    void CreateDataTypes() override;
    int GetBuildNumber() const override;

    // Settings commands: each builds its dialog on the year database and runs it.
    // 43504, right "0120": the voucher categories.
    void OnVoucherCategories();
    // Maintains the entry templates (dialog 872).
    void OnEntryTemplates();
    // 43506, right "0119": the month-end closing.
    void OnMonthClose();
    // 43502: the chart of accounts to maintain; 43503: the same with the
    // opening balances (right 0112).
    void OnAccounts();
    void OnOpeningBalances();
};
