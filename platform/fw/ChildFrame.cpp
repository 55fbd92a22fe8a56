#include "platform/fw/ChildFrame.h"

#include "platform/fw/App.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/View.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace fw {

ChildFrame::ChildFrame()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ChildFrame::~ChildFrame()
{
    m_activeView = nullptr;
}

bool ChildFrame::LoadFrame(int resourceId, CreateContext& context)
{
    m_resourceId = resourceId;
    m_template = context.newDocTemplate;
    m_accel = AccelTable::Load(resourceId);
    App* app = App::Instance();
    MainFrame* main = app ? app->GetMainWnd() : nullptr;
    if (!main || !main->MdiArea()) {
        return false;
    }
    m_subWindow = main->MdiArea()->addSubWindow(this);
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
    // A document window carries the program's icon, not the toolkit's.
    if (const QIcon icon = main->windowIcon(); !icon.isNull()) {
        m_subWindow->setWindowIcon(icon);
    }
    // Ctrl+F4 and the other keys of the window's own system menu go through
    // the command routing as 文件 › 关闭 does, in every document window.
    if (QMenu* system = m_subWindow->systemMenu()) {
        for (QAction* action : system->actions()) {
            action->setShortcuts({});
        }
    }
    if (OnCreate(context) == -1) {
        m_subWindow->setWidget(nullptr);
        delete m_subWindow;
        m_subWindow = nullptr;
        return false;
    }
    return true;
}

int ChildFrame::OnCreate(CreateContext& context)
{
    return OnCreateClient(context) ? 0 : -1;
}

bool ChildFrame::OnCreateClient(CreateContext& context)
{
    if (!context.newView) {
        return true;
    }
    View* view = CreateView(context, context.newView);
    if (!view) {
        return false;
    }
    // The view takes every pixel the bars above and below leave.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->addWidget(view, 1);
    } else {
        layout()->addWidget(view);
    }
    return true;
}

View* ChildFrame::CreateView(CreateContext& context, const std::function<View*()>& factory)
{
    View* view = factory ? factory() : nullptr;
    if (!view) {
        return nullptr;
    }
    view->setParent(this);
    if (context.currentDoc) {
        context.currentDoc->AddView(view);
    }
    if (!m_activeView) {
        SetActiveView(view);
    }
    return view;
}

bool ChildFrame::OnCmdMsg(int id, CmdKind kind, CmdUI* ui)
{
    if (m_activeView && m_activeView->OnCmdMsg(id, kind, ui)) {
        return true;
    }
    return HandleOwnCommand(id, kind, ui);
}

void ChildFrame::SetActiveView(View* view)
{
    m_activeView = view;
}

Document* ChildFrame::GetActiveDocument() const
{
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

MenuPtr ChildFrame::GetMenu() const
{
    return m_template ? m_template->GetMenu() : nullptr;
}

bool ChildFrame::TranslatesKey(const QKeyEvent&) const
{
    return true;
}

void ChildFrame::ActivateFrame()
{
    if (!m_subWindow) {
        return;
    }
    m_subWindow->showMaximized();
    if (QMdiArea* area = m_subWindow->mdiArea()) {
        area->setActiveSubWindow(m_subWindow);
    }
    if (App* app = App::Instance(); app && app->GetMainWnd()) {
        app->GetMainWnd()->OnMDIActivate();
    }
}

void ChildFrame::InitialUpdateFrame(Document* doc, bool makeVisible)
{
    if (doc) {
        for (View* view : doc->Views()) {
            if (view->GetParentFrame() == this) {
                view->OnInitialUpdate();
                // A form page's labels name their controls, and its fields
                // take the focus, as a dialog's do.
                BindMnemonicLabels(*view);
                SelectTextOnFocus(*view);
            }
        }
    }
    if (makeVisible) {
        ActivateFrame();
    }
    OnUpdateFrameTitle();
}

void ChildFrame::OnUpdateFrameTitle()
{
    Document* doc = GetActiveDocument();
    if (doc && m_subWindow) {
        m_subWindow->setWindowTitle(doc->GetTitle());
    }
    if (App* app = App::Instance(); app && app->GetMainWnd()) {
        app->GetMainWnd()->OnUpdateFrameTitle(true);
    }
}

bool ChildFrame::OnClose()
{
    Document* doc = GetActiveDocument();
    if (!doc) {
        return true;
    }
    if (!doc->CanCloseFrame(this)) {
        return false;
    }
    // The last frame of a document closes the document; another one leaves
    // it at once, so that the document no longer counts its views.
    QList<View*> mine;
    bool other = false;
    for (View* view : doc->Views()) {
        if (view->GetParentFrame() == this) {
            mine.append(view);
        } else {
            other = true;
        }
    }
    if (!other) {
        doc->OnCloseDocument();
        return true;
    }
    for (View* view : mine) {
        doc->RemoveView(view);
    }
    return true;
}

void ChildFrame::DestroyFrame()
{
    m_destroying = true;
    m_activeView = nullptr;
    if (m_subWindow) {
        m_subWindow->hide();
        m_subWindow->deleteLater();
    } else {
        hide();
        deleteLater();
    }
    // The menu and title follow at once, not when the window is deleted.
    if (App* app = App::Instance(); app && app->GetMainWnd()) {
        app->GetMainWnd()->OnMDIActivate();
    }
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (!OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed by itself rather than through its MDI window: the window goes too.
    if (!m_destroying) {
        DestroyFrame();
    }
}

} // namespace fw
