#pragma once
// The descriptor of modules built on form documents: its module window is
// the list of the module's form templates.
#include "shell/CLxDataType.h"

class QListWidget;

class CFormDataType : public CLxDataType {
public:
    CFormDataType();
    ~CFormDataType() override;

    bool CreateModuleWindow(QWidget* templateBox) override;
    void RefreshModuleWindow() override;
    void LoadModuleSettings() override;
    void SaveModuleSettings() override;
    // The first popup of the module's menu resource; none without one.
    fw::MenuPtr GetModuleMenu() override;
    // Opens the selected form, new (57600) or with its rows (57601); nothing
    // happens unless exactly one form is selected.
    void OpenNew() override;
    void Open() override;
    // Non-zero, so that the log command stops at the first form module.
    int OpenOperationLog() override;

    // The list's view mode: 0 icons, 1 report, 2 small icons, 3 list.
    int GetViewMode() const { return m_viewMode; }
    void SetViewMode(int mode);

protected:
    virtual void OpenSelectedForm(int withRows);
    QListWidget* TemplateList() const;

private:
    int m_viewMode = 0;
};
