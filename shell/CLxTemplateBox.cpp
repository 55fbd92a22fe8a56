/*
 * Shows one tab page per module and ties the chosen page to the main window's menu. Create builds
 * the tab widget and AddModuleTabs fills it in the order of the application's DataTypes(), so a
 * tab's index is also its module's index; menu and rename code depend on that. A click on a tab
 * arrives through currentChanged and ends in SelectModuleTab, while m_selecting holds that signal
 * back when the code itself changes tabs.
 */
#include "shell/CLxTemplateBox.h"

#include "platform/fw/Guard.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/ModuleRenameDialog.h"

#include <QFontDatabase>
#include <QTabWidget>

CLxTemplateBox::CLxTemplateBox(QWidget* parent)
    : CLxBar(parent)
{
    MapCommand(ID_RENAME_MODULE, [this] { OnRenameModule(); });
}

CLxTemplateBox::~CLxTemplateBox() = default;

bool CLxTemplateBox::Create(QMainWindow* parent, int id, const QString& title, int width, int height,
                            unsigned style)
{
    if (!CLxBar::Create(parent, id, title, width, height, style)) {
        return false;
    }
    setObjectName(QStringLiteral("TemplateBox"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TemplateTabs"));
    fw::SetControlId(m_tabs, IDC_TEMPLATE_TABS);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setIconSize(QSize(16, 16));
    m_tabs->setDocumentMode(true);
    setWidget(m_tabs);
    fw::ConnectControl(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 when no tab is left.
        if (!m_selecting && index >= 0) {
            SelectModuleTab(index);
        }
    });
    if (!AddModuleTabs()) {
        return false;
    }
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    if (CLxApp* app = GetApp()) {
        app->OnTemplateBoxCreated(this);
    }
    return true;
}

bool CLxTemplateBox::AddModuleTabs()
{
    CLxApp* app = GetApp();
    if (!app) {
        return false;
    }
    // The first addTab makes its tab current and emits currentChanged; unguarded, SelectModuleTab
    // would run on a half-built box.
    m_selecting = true;
    for (CLxDataType* dt : app->DataTypes()) {
        if (!dt->CreateModuleWindow(this)) {
            m_selecting = false;
            return false;
        }
        QWidget* window = dt->GetModuleWindow();
        // An empty page keeps later tabs in step with DataTypes().
        if (!window) {
            window = new QWidget(this);
        }
        m_current = window;
        // Only the low 16 bits name the icon: 0x120081 gives 0x81.
        const int index = m_tabs->addTab(window, fw::LoadIconResource(dt->GetResourceId() & 0xFFFF), dt->GetTabLabel());
        if (index > 0) {
            window->setEnabled(false);
        }
    }
    m_selecting = false;
    return true;
}

int CLxTemplateBox::TabCount() const
{
    return m_tabs ? m_tabs->count() : 0;
}

void CLxTemplateBox::SelectModuleTab(int index)
{
    // A bad index leaves page and menu unchanged.
    if (!m_tabs || index < 0 || index >= m_tabs->count()) {
        return;
    }
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (i != index) {
            m_tabs->widget(i)->setEnabled(false);
        }
    }
    m_selecting = true;
    m_selected = index;
    m_tabs->setCurrentIndex(index);
    m_selecting = false;
    m_current = m_tabs->widget(index);
    m_current->setEnabled(true);

    CLxApp* app = GetApp();
    fw::MainFrame* frame = app ? app->GetMainWnd() : nullptr;
    if (!frame || !frame->GetMenu()) {
        return;
    }
    fw::MenuPtr menu = frame->GetMenu();
    // Five items: the base menu with the previous module's popup at 1.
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

void CLxTemplateBox::OnRenameModule()
{
    CLxApp* app = GetApp();
    CLxDataType* dt = app ? app->DataTypes().value(m_selected) : nullptr;
    if (!dt) {
        return;
    }
    ModuleRenameDialog dialog(dt->GetTabLabel(), this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // SaveTabLabel takes no argument, so the new label must be set first.
    dt->SetTabLabel(dialog.Label());
    m_tabs->setTabText(m_selected, dialog.Label());
    dt->SaveTabLabel();
}
