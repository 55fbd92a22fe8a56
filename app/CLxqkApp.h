#pragma once
// The extra-budgetary unit edition (year files *.qkd), the default
// configuration: the treasury and accounting module, then the reports.
#include "app/CLxProductApp.h"

class CLxqkApp : public CLxProductApp {
public:
    CLxqkApp();
    void SetIdentity() override;
    void CreateDataTypes() override;
};
