#pragma once
// The template box "文档模板目录": a dockable bar of the main window with
// one tab per module descriptor, in list order; each tab shows the module's
// own window. Choosing a tab puts the module's settings popup into the
// menu bar while no document window is open.
#include "ui/CLxBar.h"

class QTabWidget;

class CLxTemplateBox : public CLxBar {
    Q_OBJECT
public:
    explicit CLxTemplateBox(QWidget* parent = nullptr);
    ~CLxTemplateBox() override;

    // The bar, the tab strip at the bottom and one tab per module with the
    // module's icon and window; false when a module's window cannot be made.
    bool Create(QMainWindow* parent, int id, const QString& title, int width, int height, unsigned style) override;

    // Shows and enables the module's window (the others are hidden and
    // disabled) and, while no document window is active, puts the module's
    // popup at position 1 of the frame's menu as "设置(&S)".
    void SelectModuleTab(int index);
    int SelectedTab() const { return m_selected; }
    int TabCount() const;
    QTabWidget* Tabs() const { return m_tabs; }
    QWidget* CurrentModuleWindow() const { return m_current; }

    // Command 43122: dialog 818 renames the selected module's tab and the
    // label is stored for the user.
    void OnRenameModule();

private:
    bool AddModuleTabs();

    QTabWidget* m_tabs = nullptr;
    QWidget* m_current = nullptr;
    int m_selected = 0;
    bool m_selecting = false;
};
