#pragma once
// The department-budget edition (year files *.dpx): the treasury and
// accounting module reduced to the chart of accounts, the budget module
// with the department budget table alone, then the reports.
#include "app/CLxProductApp.h"

class CLxdpxApp : public CLxProductApp {
public:
    CLxdpxApp();
    void SetIdentity() override;
    void CreateDataTypes() override;
};
