/*
 * Builds the window around one form: the base frame is created first, then the status bar, then
 * the toolbar from the template's resource, and last the operator's name is filled in. The
 * resource id travels from OnCreate to CreateToolBar in m_frameData, and the handlers mapped in
 * the constructor look at the bar pointers when a command arrives. RebuildMainMenu works apart
 * from this on the main window's menu bar, and gives the 查看 entries the ids that are mapped here.
 */
#include "forms/CFormChildFrm.h"

#include "platform/fw/App.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "platform/fw/ToolBarResource.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "shell/ModuleList.h"
#include "shell/Session.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

CFormChildFrm::CFormChildFrm()
{
    // 查看's 工具栏 and 状态栏 switch this window's own bars.
    MapCommand(fw::AFX_IDW_TOOLBAR, [this] { m_toolBar->setVisible(m_toolBar->isHidden()); });
    MapUpdate(fw::AFX_IDW_TOOLBAR, [this](fw::CmdUI& ui) {
        // isHidden tells whether the bar itself was switched off; isVisible would also be false
        // while a parent window is not shown yet.
        ui.Enable(m_toolBar != nullptr);
        ui.SetCheck(m_toolBar && !m_toolBar->isHidden() ? 1 : 0);
    });
    MapCommand(fw::AFX_IDW_STATUS_BAR, [this] { m_statusBar->setVisible(m_statusBar->isHidden()); });
    MapUpdate(fw::AFX_IDW_STATUS_BAR, [this](fw::CmdUI& ui) {
        ui.Enable(m_statusBar != nullptr);
        ui.SetCheck(m_statusBar && !m_statusBar->isHidden() ? 1 : 0);
    });
}

CFormChildFrm::~CFormChildFrm() = default;

int CFormChildFrm::OnCreate(fw::CreateContext& context)
{
    // The base goes first because both bars are added to layout(), which neither bar function
    // creates.
    if (CLxChildFrm::OnCreate(context) == -1) {
        return -1;
    }
    if (!CreateStatusBar()) {
        return -1;
    }
    // The toolbar and the accelerators come from the template's resource.
    const int resourceId = context.newDocTemplate ? context.newDocTemplate->GetResourceId() : 0;
    // CreateToolBar reads its resource id from here, so this must be set before the call; a
    // context without a template gives 0.
    m_frameData = resourceId;
    if (!CreateToolBar()) {
        return -1;
    }
    // The pane is made by CreateStatusBar and used here without a test, so this cannot move up.
    ShowOperator();
    // The accelerators of the resource were loaded with the frame.
    return 0;
}

bool CFormChildFrm::CreateStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("FormStatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fw::SetControlId(m_statusBar, fw::AFX_IDW_STATUS_BAR);
    // Pane 0 is the message area, which stretches; then operator, caps, num.
    m_operatorPane = new QLabel(m_statusBar);
    m_operatorPane->setObjectName(QStringLiteral("OperatorPane"));
    auto* caps = new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_CAPS), m_statusBar);
    auto* num = new QLabel(fw::LoadStringResource(fw::ID_INDICATOR_NUM), m_statusBar);
    caps->setEnabled(false);
    num->setEnabled(false);
    // A minimum, not a fixed width: if the NUM label asks for 30 pixels the pane gets at least
    // 150, and a longer name can still widen it.
    m_operatorPane->setMinimumWidth(5 * num->sizeHint().width());
    // Permanent widgets stand at the right in the order they are added, and temporary messages do
    // not cover them.
    m_statusBar->addPermanentWidget(m_operatorPane);
    m_statusBar->addPermanentWidget(caps);
    m_statusBar->addPermanentWidget(num);
    layout()->addWidget(m_statusBar);
    return true;
}

bool CFormChildFrm::CreateToolBar()
{
    QList<fw::ToolBarButton> buttons;
    // Loaded before the bar is made, so that a failure leaves m_toolBar null and OnCreate answers
    // -1.
    if (!fw::LoadToolBarResource(m_frameData, buttons)) {
        return false;
    }
    m_toolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_toolBar->setObjectName(QStringLiteral("FormToolBar"));
    fw::SetControlId(m_toolBar, fw::AFX_IDW_TOOLBAR);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    for (const fw::ToolBarButton& button : buttons) {
        // An id of 0 in the resource stands for a separator, not a command.
        if (button.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = fw::CommandAction(button.id, button.tip, m_toolBar);
        action->setIcon(button.icon);
        action->setToolTip(button.tip);
        m_toolBar->addAction(action);
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        // The status bar was appended at the end of the layout; index 0 puts the toolbar above
        // everything already there.
        box->insertWidget(0, m_toolBar);
    }
    return true;
}

void CFormChildFrm::ShowOperator()
{
    QString text = QStringLiteral("操作：");
    if (COperEnv* session = CurrentSession()) {
        const COperEnv& env = *session;
        // Operator 01 named X gives "操作：01,X"; without a session the label stands alone.
        text += env.GetOperatorNo() + QLatin1Char(',') + env.GetOperatorName();
    }
    m_operatorPane->setText(text);
    m_operatorPane->repaint();
}

void CFormChildFrm::RebuildMainMenu()
{
    fw::App* app = fw::App::Instance();
    fw::MainFrame* main = app ? app->GetMainWnd() : nullptr;
    fw::MenuPtr bar = main ? main->GetMenu() : nullptr;
    if (!bar) {
        return;
    }
    // Rebuilt already: the shared form menu's 文件 leads the bar.
    if (fw::MenuPtr first = bar->GetSubMenu(0); first && first->GetMenuItemID(0) == ID_LOGIN_AGAIN) {
        return;
    }
    fw::MenuPtr formMenu = fw::Menu::Load(IDR_FORM_MENU);
    fw::MenuPtr mainMenu = fw::Menu::Load(IDR_MAINFRAME);
    // The template's first popup gives way to the current module's settings.
    if (bar->GetMenuItemCount() > 0) {
        bar->RemoveMenu(0);
    }
    if (CLxDataType* current = GetCurrentDataType()) {
        if (fw::MenuPtr settings = current->GetModuleMenu()) {
            bar->InsertPopup(0, settings, QStringLiteral("设置(&S)"));
        }
    }
    if (!formMenu || !mainMenu) {
        // The bar has already lost its first popup and may have gained the settings, so it is
        // redrawn even when the rest cannot be added.
        main->DrawMenuBar();
        return;
    }
    // Each insertion at 0 pushes the earlier ones to the right: 设置, then 编辑, then 文件 put in leaves
    // 文件, 编辑, 设置.
    bar->InsertPopup(0, formMenu->GetSubMenu(1), QStringLiteral("编辑(&E)"));
    bar->InsertPopup(0, formMenu->GetSubMenu(0), QStringLiteral("文件(&F)"));
    fw::MenuPtr view = mainMenu->GetSubMenu(2);
    // The new ids are the ones this window's constructor maps; with the old ones the entries would
    // not reach its own bars.
    view->ModifyCommand(ID_VIEW_TOOLBAR, fw::AFX_IDW_TOOLBAR, QStringLiteral("工具栏(&T)"));
    view->ModifyCommand(ID_VIEW_STATUS_BAR, fw::AFX_IDW_STATUS_BAR, QStringLiteral("状态栏(&S)"));
    bar->AppendPopup(view, QStringLiteral("查看(&V)"));
    bar->AppendPopup(formMenu->GetSubMenu(2), QStringLiteral("窗口(&W)"));
    bar->AppendPopup(mainMenu->GetSubMenu(3), QStringLiteral("帮助(&H)"));
    main->DrawMenuBar();
}
