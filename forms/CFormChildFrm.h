#pragma once
// The window of every form. The main window hides its own toolbar and status
// bar while form windows are open, so each form window carries its own: the
// toolbar of its template's resource, and a status bar whose second pane
// names the operator logged in when the window was made. It also turns the
// menu bar shown for it into the form menu: 文件 and 编辑 of the shared form
// menu, the current module's 设置, then 查看, 窗口 and 帮助.
#include "ui/CLxChildFrm.h"

class QLabel;
class QStatusBar;
class QToolBar;

class CFormChildFrm : public CLxChildFrm {
    Q_OBJECT
public:
    CFormChildFrm();
    ~CFormChildFrm() override;

    // Run by the template after the window's first update. A bar that was
    // rebuilt already (its first popup starts with "操作环境注册...") is left
    // as it is.
    virtual void RebuildMainMenu();

    QStatusBar* StatusBar() const { return m_statusBar; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QLabel* OperatorPane() const { return m_operatorPane; }

protected:
    // The view, then the status bar and the toolbar; -1 when either fails
    // (a template whose resource has no toolbar gets no window).
    int OnCreate(fw::CreateContext& context) override;
    bool CreateStatusBar();
    bool CreateToolBar();
    // "操作：" + operator number + "," + operator name.
    void ShowOperator();

private:
    QStatusBar* m_statusBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_operatorPane = nullptr;
};
