#pragma once
// The treasury edition (year files *.gkd): the treasury and accounting
// module with its treasury documents, the budget-indicator module, then
// the reports.
#include "app/CLxProductApp.h"

class CZysDataType;

class CLxgkApp : public CLxProductApp {
public:
    CLxgkApp();
    void SetIdentity() override;
    void CreateDataTypes() override;
};

// The modules of the treasury and department-budget editions, in tab order:
// treasury and accounting, budget indicators, reports; the first is the
// ledger module, which the budget module is handed beside the
// configuration. The configuration decides what each registers.
CZysDataType* CreateTreasuryEditionModules(const Configuration& configuration);
