#include "shell/CLxTemplateBox.h"

#include "platform/fw/MainFrame.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"

#include <QTabWidget>

CLxTemplateBox::CLxTemplateBox(QWidget* parent)
    : QDockWidget(QStringLiteral("文档模板目录"), parent)
{
    setObjectName(QStringLiteral("TemplateBox"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TemplateTabs"));
    m_tabs->setTabPosition(QTabWidget::South);
    setWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_selecting && index >= 0) {
            SelectModuleTab(index);
        }
    });
}

bool CLxTemplateBox::CreateTabs()
{
    CLxApp* app = GetApp();
    if (!app) {
        return false;
    }
    m_selecting = true;
    for (CLxDataType* dt : app->DataTypes()) {
        if (!dt->CreateModuleWindow(this)) {
            m_selecting = false;
            return false;
        }
        QWidget* window = dt->GetModuleWindow();
        if (!window) {
            window = new QWidget(this);
        }
        m_tabs->addTab(window, dt->GetTabLabel());
    }
    m_selecting = false;
    app->OnTemplateBoxCreated(this);
    return true;
}

int CLxTemplateBox::TabCount() const
{
    return m_tabs->count();
}

void CLxTemplateBox::SelectModuleTab(int index)
{
    if (index < 0 || index >= m_tabs->count()) {
        return;
    }
    m_selecting = true;
    m_selected = index;
    m_tabs->setCurrentIndex(index);
    m_selecting = false;

    CLxApp* app = GetApp();
    fw::MainFrame* frame = app ? app->GetMainWnd() : nullptr;
    if (!frame || !frame->GetMenu()) {
        return;
    }
    fw::MenuPtr menu = frame->GetMenu();
    if (menu->GetMenuItemCount() == 5) {
        menu->RemoveMenu(1);
    }
    if (!IsMdiChildActive()) {
        CLxDataType* dt = app->DataTypes().value(index);
        if (fw::MenuPtr popup = dt ? dt->GetModuleMenu() : nullptr) {
            menu->InsertPopup(1, popup, QStringLiteral("设置(&S)"));
        }
    }
    frame->DrawMenuBar();
}
