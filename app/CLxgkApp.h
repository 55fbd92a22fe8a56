#pragma once
// The treasury edition (year files *.gkd): the treasury and accounting
// module with its treasury documents, the budget-indicator module, then
// the reports.
#include "app/CLxProductApp.h"

class CLxgkApp : public CLxProductApp {
public:
    CLxgkApp();
    void SetIdentity() override;
    void CreateDataTypes() override;
};

// The modules of the treasury and department-budget editions, in tab order:
// treasury and accounting, budget indicators, reports. The configuration
// decides what each registers.
void CreateTreasuryEditionModules(const Configuration& configuration);
