#pragma once
// The report module descriptor: module 3, the second tab.
#include "shell/CLxDataType.h"

class CBbDataType : public CLxDataType {
public:
    CBbDataType();
    ~CBbDataType() override;

    void RegisterTemplates() override;
    // The report tree in the template box.
    bool CreateModuleWindow(QWidget* templateBox) override;
    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override;
};
