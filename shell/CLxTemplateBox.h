#pragma once
// The dockable box at the frame's left with one tab per module; each tab
// shows the module's own window.
#include <QDockWidget>

class QTabWidget;

class CLxTemplateBox : public QDockWidget {
    Q_OBJECT
public:
    explicit CLxTemplateBox(QWidget* parent = nullptr);

    // Makes one tab per descriptor of the module list, in list order, with
    // the module's window; false when a module's window cannot be made.
    bool CreateTabs();

    // Selects the tab, and while no document window is open puts the
    // module's settings popup at position 1 of the frame's menu.
    void SelectModuleTab(int index);
    int SelectedTab() const { return m_selected; }
    int TabCount() const;
    QTabWidget* Tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs = nullptr;
    int m_selected = 0;
    bool m_selecting = false;
};
