#pragma once
// What every configuration of the product shares: the build number and the
// commands of the modules' settings menus. Each configuration's application
// object (app/Configurations.h) sets its identity and creates its modules,
// handing each the configuration of its code (fiscal/Configuration.h).
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"
#include "ledger/ChartAccess.h"
#include "shell/CLxApp.h"

class CCkType;

class CLxProductApp : public CLxApp {
public:
    explicit CLxProductApp(const QString& code);
    ~CLxProductApp() override;

    // The configuration the application object builds once and hands down.
    const Configuration& GetConfiguration() const { return m_configuration; }
    // The ledger module it created, which the modules beside it and the
    // settings commands are handed; nullptr before the modules are made.
    CCkType* LedgerModule() const { return m_ledger; }
    // The identity's extension is the configuration's code, and the files it
    // opens as its own are its entry's.
    void SetIdentity() override;

    int GetBuildNumber() const override;
    // A year file named on the command line opens only when it carries this
    // configuration's extension, so no configuration opens another's file.
    bool OpenDataFileSession(const QString& path) override;

    // Settings commands: each builds its dialog on the year database and
    // runs it; the result is not looked at.
    // 43502: the chart of accounts to maintain; 43503: the same with the
    // opening balances (right 0112).
    void OnAccounts();
    void OnOpeningBalances();
    // 43504, right "0120": the voucher categories.
    void OnVoucherCategories();
    // 43505, right "0121": the entry templates (dialog 872).
    void OnEntryTemplates();
    // 43119, right "0123": the entry templates' variables (module 1, set 0),
    // saved and logged only when they changed.
    void OnVariableTable();
    // 43506, right "0119": the month-end closing.
    void OnMonthClose();
    // 43714, module right 31: the depreciation voucher of the current month.
    void OnDepreciation();
    // 43802: the sub-account items of group "0".
    void OnDimItems();
    // 43804: the general sub-account structures.
    void OnDimStructure();
    // 43808, module right 12: the sub-account opening balances, with the
    // item list of the chosen group between their runs.
    void OnDimOpeningBalances();
    // 43811 and 43812, module right 40: an account's sub-accounts made into
    // a dimension, and multi-dimensional accounting undone.
    void OnDimConvert();
    void OnDimUndo();
    // 43813 and 43814, module right 41 with no document window: the unit
    // exchange file written or loaded.
    void OnExportReportData();
    void OnLoadReportData();
    // 43815, as 43813: the summation of the units (item group "9").
    void OnDataSummation();
    // 44400: the document-number words.
    void OnDocNumberWords();
    // 44406: the key-subject roles (sub-account structures of the treasury).
    void OnAccountKinds();
    // 44407: the bank and fund accounts.
    void OnBankAccounts();
    // 44412: the page of the printed indicator documents.
    void OnIndicatorPageSetup();
    // 44416, module right 16: the income file a higher unit provides.
    void OnLoadIncomeData();
    // 44421, module 12 right 71: a copy of the open year data file.
    void OnCopyDataFile();

protected:
    // The ledger module beside the configuration, as the settings dialogs
    // are handed it (none: the standard level table).
    ItemLedger Items() const;
    // The chart's rights of the session, as the ledger module answers them.
    ChartAccessFor SessionChartAccess() const;

    Configuration m_configuration;
    // Set by CreateDataTypes.
    CCkType* m_ledger = nullptr;
};
