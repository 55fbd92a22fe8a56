#pragma once
// The general ledger extended by multi-dimensional sub-accounts (year files
// *.tvd): the extended ledger module with its own document list (interest
// table, account table, fixed-asset cards, detail table by items), then the
// reports.
#include "app/CLxProductApp.h"

class CLxckApp : public CLxProductApp {
public:
    CLxckApp();
    void SetIdentity() override;
    void CreateDataTypes() override;
};
