/*
 * Runs the main window around an MDI client: its menu bar, title, accelerators, toolbars and
 * closing. LoadFrame must come first, since it loads the menu and keys, creates the client and
 * starts the key filter. Commands go to the active document window, then to this frame, then to
 * the application. When another window is activated, OnMDIActivate swaps the menu and title to
 * match it. MDIGetActive is the common answer to which window counts as active.
 */
#include "platform/fw/MainFrame.h"

#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Resources.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

namespace fw {

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent)
{
    // The window commands are greyed while no document window is showing.
    const auto whileWindows = [this](CmdUI& ui) { ui.Enable(!ChildFrames().isEmpty()); };
    MapCommand(ID_WINDOW_CASCADE, [this] { MDICascade(); });
    MapUpdate(ID_WINDOW_CASCADE, whileWindows);
    MapCommand(ID_WINDOW_TILE_HORZ, [this] { MDITile(); });
    MapUpdate(ID_WINDOW_TILE_HORZ, whileWindows);
    MapCommand(ID_WINDOW_ARRANGE, [this] { MDIIconArrange(); });
    MapUpdate(ID_WINDOW_ARRANGE, whileWindows);
    // The offset in the range is the window's index: AFX_IDM_FIRST_MDICHILD + 2 activates the
    // third window that ChildFrames lists.
    MapCommandRange(AFX_IDM_FIRST_MDICHILD, AFX_IDM_LAST_MDICHILD,
                    [this](int id) { MDIActivateNumber(id - AFX_IDM_FIRST_MDICHILD); });
}

MainFrame::~MainFrame()
{
    // LoadFrame put this window on the application as a filter; it comes off before anything else
    // is torn down.
    qApp->removeEventFilter(this);
    // The MDI client announces activations while it is being torn down.
    if (m_mdiArea) {
        // The client is a child widget, deleted by Qt only after this class's members are gone. An
        // activation signalled then would run OnMDIActivate on destroyed menus.
        disconnect(m_mdiArea, nullptr, this, nullptr);
    }
}

bool MainFrame::LoadFrame(int resourceId)
{
    m_resourceId = resourceId;
    m_defaultMenu = Menu::Load(resourceId);
    // Without a menu resource an empty one stands in, as m_defaultMenu is what SetMenu and
    // OnMDIActivate fall back on.
    if (!m_defaultMenu) {
        m_defaultMenu = Menu::Create();
    }
    m_shownMenu = m_defaultMenu;
    m_accel = AccelTable::Load(resourceId);
    const QString title = LoadStringResource(resourceId);
    // The window title is the first line of the string: "a\nb" gives "a". An empty one is replaced
    // by the application's name.
    m_title = title.section(QLatin1Char('\n'), 0, 0);
    if (m_title.isEmpty()) {
        m_title = App::Instance() ? App::Instance()->AppName() : QString();
    }
    // A failed creation leaves before the key filter is installed and the menu bar drawn.
    if (OnCreate() == -1) {
        return false;
    }
    // The program's icon marks the main window, its dialogs and every
    // window the application opens.
    if (const QIcon icon = LoadIconResource(resourceId); !icon.isNull()) {
        setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
    }
    DrawMenuBar();
    // Installed on the application, the filter sees a key press before the focused control does,
    // which lets accelerators win over controls.
    qApp->installEventFilter(this);
    OnUpdateFrameTitle(true);
    return true;
}

int MainFrame::OnCreate()
{
    return OnCreateClient() ? 0 : -1;
}

bool MainFrame::OnCreateClient()
{
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiClient"));
    setCentralWidget(m_mdiArea);
    // The signal also comes with no window when activation is lost, so its argument is ignored and
    // OnMDIActivate asks MDIGetActive instead.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { OnMDIActivate(); });
    return true;
}

bool MainFrame::OnCmdMsg(int id, CmdKind kind, CmdUI* ui)
{
    // The first taker ends the search, so a document window can override a command that the frame
    // or the application also handles.
    if (ChildFrame* child = MDIGetActive()) {
        if (child->OnCmdMsg(id, kind, ui)) {
            return true;
        }
    }
    if (HandleOwnCommand(id, kind, ui)) {
        return true;
    }
    App* app = App::Instance();
    return app && app->OnCmdMsg(id, kind, ui);
}

ChildFrame* MainFrame::MDIGetActive() const
{
    if (!m_mdiArea) {
        return nullptr;
    }
    QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    if (!sub) {
        // Without focus (offscreen, minimised) the last activated one counts.
        sub = m_mdiArea->currentSubWindow();
    }
    // A hidden window counts as none, in line with ChildFrames, which leaves it out of the list.
    if (!sub || sub->isHidden()) {
        return nullptr;
    }
    return qobject_cast<ChildFrame*>(sub->widget());
}

// The order of this list numbers the windows. AddWindowList and MDIActivateNumber both rely on it,
// so a change of order or filter here has to suit both.
QList<ChildFrame*> MainFrame::ChildFrames() const
{
    QList<ChildFrame*> frames;
    if (!m_mdiArea) {
        return frames;
    }
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    for (QMdiSubWindow* sub : subs) {
        if (sub->isHidden()) {
            continue;
        }
        if (auto* frame = qobject_cast<ChildFrame*>(sub->widget())) {
            frames.append(frame);
        }
    }
    return frames;
}

void MainFrame::SetMenu(MenuPtr menu)
{
    // A null menu means the frame's own default.
    m_shownMenu = menu ? std::move(menu) : m_defaultMenu;
    DrawMenuBar();
}

void MainFrame::DrawMenuBar()
{
    if (m_shownMenu) {
        RenderMenuBar(*m_shownMenu, menuBar());
        // The popup with the window commands lists the document windows.
        const QList<QMenu*> popups = menuBar()->findChildren<QMenu*>();
        // The search is recursive, so a submenu holding the cascade command is found as well. The
        // list is built when the popup is about to show, which keeps titles and the check mark
        // current.
        for (QMenu* popup : popups) {
            const QList<QAction*> actions = popup->actions();
            if (std::any_of(actions.begin(), actions.end(),
                            [](QAction* a) { return ActionCommand(a) == ID_WINDOW_CASCADE; })) {
                connect(popup, &QMenu::aboutToShow, popup, [this, popup] { AddWindowList(popup); });
            }
        }
    }
}

void MainFrame::AddWindowList(QMenu* popup)
{
    const QList<QAction*> actions = popup->actions();
    // Entries from the last showing carry the property and are deleted first; otherwise each
    // opening would add another copy. The separator carries it too.
    for (QAction* action : actions) {
        if (action->property("lxWindowList").toBool()) {
            popup->removeAction(action);
            delete action;
        }
    }
    const QList<ChildFrame*> frames = ChildFrames();
    if (frames.isEmpty()) {
        return;
    }
    QAction* separator = popup->addSeparator();
    separator->setProperty("lxWindowList", true);
    ChildFrame* active = MDIGetActive();
    // The command range caps the list at 256 entries, with indexes 0 to 255.
    for (int i = 0; i < frames.size() && i <= AFX_IDM_LAST_MDICHILD - AFX_IDM_FIRST_MDICHILD; ++i) {
        const QString title = frames[i]->SubWindow() ? frames[i]->SubWindow()->windowTitle() : QString();
        // The first nine get their digit as a mnemonic, "&1" to "&9"; the tenth reads "10" without
        // one, since a mnemonic is a single character.
        QAction* action = CommandAction(AFX_IDM_FIRST_MDICHILD + i,
                                        i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title)
                                              : QStringLiteral("%1 %2").arg(i + 1).arg(title),
                                        popup);
        action->setProperty("lxWindowList", true);
        action->setCheckable(true);
        action->setChecked(frames[i] == active);
        popup->addAction(action);
    }
}

void MainFrame::MDICascade()
{
    if (m_mdiArea) {
        m_mdiArea->cascadeSubWindows();
    }
}

void MainFrame::MDITile()
{
    if (m_mdiArea) {
        m_mdiArea->tileSubWindows();
    }
}

void MainFrame::MDIIconArrange()
{
    if (!m_mdiArea) {
        return;
    }
    // The minimised windows in a row along the bottom of the client area.
    int x = 0;
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    for (QMdiSubWindow* sub : subs) {
        if (!sub->isMinimized() || sub->isHidden()) {
            continue;
        }
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > m_mdiArea->viewport()->width()) {
            x = 0;
        }
        // The lower edges line up with the viewport's: in a viewport 600 high, a minimised window
        // 30 high goes to y = 570.
        sub->move(x, m_mdiArea->viewport()->height() - size.height());
        x += size.width();
    }
}

void MainFrame::MDIActivateNumber(int index)
{
    const QList<ChildFrame*> frames = ChildFrames();
    // The windows may have changed since the command was built, so a number past the end does
    // nothing.
    if (index >= 0 && index < frames.size() && frames[index]->SubWindow()) {
        QMdiSubWindow* sub = frames[index]->SubWindow();
        // A minimised window is restored first; activation alone would leave it as an icon.
        if (sub->isMinimized()) {
            sub->showNormal();
        }
        m_mdiArea->setActiveSubWindow(sub);
    }
}

void MainFrame::SetFrameTitle(const QString& title)
{
    m_title = title;
    OnUpdateFrameTitle(true);
}

void MainFrame::OnUpdateFrameTitle(bool addToTitle)
{
    SetFrameTitleText(m_title, addToTitle);
}

void MainFrame::SetFrameTitleText(const QString& base, bool addToTitle)
{
    QString title = base;
    if (addToTitle) {
        if (ChildFrame* child = MDIGetActive()) {
            // A document without a title of its own adds nothing, not a bare separator.
            if (Document* doc = child->GetActiveDocument(); doc && !doc->GetTitle().isEmpty()) {
                // With the base "A" and an active document titled "B" the window reads "A - B".
                title += QStringLiteral(" - ") + doc->GetTitle();
            }
        }
    }
    setWindowTitle(title);
}

void MainFrame::OnMDIActivate()
{
    ChildFrame* child = MDIGetActive();
    MenuPtr menu = child ? child->GetMenu() : nullptr;
    // The default menu returns when the last window closes, and also serves a window that has no
    // menu of its own.
    SetMenu(menu ? menu : m_defaultMenu);
    OnUpdateFrameTitle(true);
}

// Looks the key up in the active window's accelerators, then in the frame's, then as Ctrl+F4 in
// the shown menu; the first command found wins. True means the key is used up and must not reach
// the control.
bool MainFrame::PreTranslateKey(QKeyEvent* event)
{
    int id = 0;
    if (ChildFrame* child = MDIGetActive()) {
        // A window that declines the key stops the whole lookup, the frame's accelerators
        // included, so the key goes on to the control.
        if (!child->TranslatesKey(*event)) {
            return false;
        }
        id = child->Accelerators().Translate(*event);
    }
    if (id == 0) {
        id = m_accel.Translate(*event);
    }
    // The document window's own key, Ctrl+F4, closes it wherever the focus
    // stands in it, before any control (a list box keeps F4 for itself):
    // the menus' 关闭 runs, as when the key comes up to the window.
    const QKeyCombination closeKey(Qt::ControlModifier, Qt::Key_F4);
    // The keypad modifier is masked out so that it cannot spoil the comparison. The command still
    // comes from the shown menu, so a menu that does not show this key leaves it alone.
    if (id == 0 && MDIGetActive() && m_shownMenu &&
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())) == closeKey) {
        id = AccelTable::ShownIn(*m_shownMenu).Translate(*event);
    }
    if (id == 0) {
        return false;
    }
    if (App* app = App::Instance()) {
        app->ExecuteCommand(id);
    }
    return true;
}

void MainFrame::UpdateControlBars()
{
    App* app = App::Instance();
    if (!app) {
        return;
    }
    // The frame's own bars and those of the active document window; a window
    // behind it is brought up to date when it comes forward.
    QList<QToolBar*> bars;
    // Only direct children and the contents of docks are taken. Searching the whole frame would
    // also pick up the toolbars of document windows in the background.
    for (QObject* child : children()) {
        if (auto* bar = qobject_cast<QToolBar*>(child)) {
            bars.append(bar);
        } else if (auto* dock = qobject_cast<QDockWidget*>(child)) {
            bars += dock->findChildren<QToolBar*>();
        }
    }
    if (ChildFrame* child = MDIGetActive()) {
        bars += child->findChildren<QToolBar*>();
    }
    for (QToolBar* bar : bars) {
        // Bars the user hid are not updated; new ones not shown yet are.
        if (bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            continue;
        }
        const QList<QAction*> actions = bar->actions();
        for (QAction* action : actions) {
            const int id = ActionCommand(action);
            // Separators and other actions without a command keep the state they have.
            if (id == 0) {
                continue;
            }
            const CmdUI ui = app->QueryCommand(id);
            if (action->isEnabled() != ui.enabled) {
                action->setEnabled(ui.enabled);
            }
            // Any check value other than 0 shows as checked. An action is made checkable when its
            // state first has to change, so plain buttons stay plain.
            if (action->isChecked() != (ui.check != 0)) {
                action->setCheckable(true);
                action->setChecked(ui.check != 0);
            }
        }
    }
}

bool MainFrame::OnClose()
{
    App* app = App::Instance();
    if (app) {
        // Saving is asked for all documents before any is closed, so a cancel leaves every one of
        // them open.
        if (!app->SaveAllModified()) {
            return false;
        }
        app->CloseAllDocuments(false);
    }
    return true;
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. The application hears of the closing only once it
    // is accepted.
    if (!OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (App* app = App::Instance()) {
        app->OnMainWindowClosed();
    }
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The type check makes the cast below valid, as the application filter also sees objects that
    // are not widgets.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Keys typed in other top-level windows, or while a modal dialog is up, are not turned
        // into commands of this frame.
        if (widget->window() == this && !QApplication::activeModalWidget()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (PreTranslateKey(key)) {
                return true;
            }
            // The key came up to the window: no control took it. A key a
            // menu item shows runs the item's command, so every key the
            // menus show works in every window.
            if (watched == this && m_shownMenu) {
                if (const int id = AccelTable::ShownIn(*m_shownMenu).Translate(*key)) {
                    if (App* app = App::Instance()) {
                        app->ExecuteCommand(id);
                    }
                    return true;
                }
            }
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace fw
