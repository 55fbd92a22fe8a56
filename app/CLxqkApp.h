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
};
