/*
 * Runs the program from start-up through the message loop to exit, and refreshes command states in
 * between. An event filter marks the states stale at the first event that may change them and
 * posts one idle event; handling it leads through RunIdle and OnIdle to the main window's bars,
 * then clears the mark. While the mark stands nothing more is queued, so a burst costs one update.
 * Commands are routed from the main window, or from the application object when there is none.
 */
#include "platform/fw/App.h"

#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Resources.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

namespace fw {

namespace {

App* g_app = nullptr;
QString g_programPath;
std::optional<QStringList> g_arguments;

// The idle update, queued behind the events of a burst.
const QEvent::Type kIdleEvent = QEvent::Type(QEvent::registerEventType());

// Events that never change which commands are available: painting and
// layout, timers and the queued calls and deletions that drive animations,
// pointer movement without a button, and the changes the idle update itself
// makes to the bars. Code that changes command states from a timer or a
// queued call says so with InvalidateCommandUI.
bool MayChangeCommandState(const QEvent* event)
{
    // This type is registered at run time, so it cannot be a case label below.
    if (event->type() == kIdleEvent) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::DeferredDelete:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::ChildPolished:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Expose:
    case QEvent::PlatformSurface:
    case QEvent::WinIdChange:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::ToolTip:
    case QEvent::StatusTip:
    case QEvent::WhatsThis:
    case QEvent::ToolTipChange:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::SockAct:
    case QEvent::SockClose:
    case QEvent::DynamicPropertyChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActionChanged:
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ModifiedChange:
    case QEvent::CursorChange:
    case QEvent::ZOrderChange:
        return false;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        // Unlisted types count, key presses and custom events included: a needless update does
        // less harm than a button left in the wrong state.
        return true;
    }
}

} // namespace

// Watches every event of the application for those that may change command
// states. The first of a burst queues the idle update with low priority, so
// that it runs once the events queued with the burst have been handled.
class App::IdleWatch : public QObject {
public:
    explicit IdleWatch(App* app)
        : m_app(app)
    {
        qApp->installEventFilter(this);
        // Paste follows the clipboard, which another program may change.
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this] { m_app->InvalidateCommandUI(); });
    }
    ~IdleWatch() override { qApp->removeEventFilter(this); }

    void Queue() { QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The flags are tested first: during an update, or with one already queued, the event need
        // not be classified.
        if (!m_app->m_inIdle && !m_app->m_commandUIStale && MayChangeCommandState(event)) {
            m_app->m_commandUIStale = true;
            Queue();
        }
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == kIdleEvent) {
            m_app->RunIdle();
            return true;
        }
        return QObject::event(event);
    }

private:
    App* m_app;
};

App::App()
{
    Q_ASSERT_X(!g_app, "fw::App", "one application object at a time");
    g_app = this;
}

App::~App()
{
    // The watch goes first, since deleting windows sends events that its filter would still act
    // on. Windows go before the templates, to which child frames keep plain pointers. The instance
    // pointer is cleared last, so that Instance still answers while both are being destroyed.
    m_idleWatch.reset();
    DestroyMainWindow();
    for (auto it = m_templates.rbegin(); it != m_templates.rend(); ++it) {
        delete *it;
    }
    m_templates.clear();
    if (g_app == this) {
        g_app = nullptr;
    }
}

App* App::Instance()
{
    return g_app;
}

QString App::EngineKeyPath() const
{
    return QString();
}

bool App::InitInstance()
{
    return true;
}

int App::ExitInstance()
{
    return 0;
}

// ExitInstance runs on each path and gives the exit code; the result of exec is dropped. Without a
// main window the loop is skipped, and the program ends right after InitInstance.
int App::Run()
{
    if (!InitInstance()) {
        DestroyMainWindow();
        return ExitInstance();
    }
    EnableIdleUpdates(true);
    if (m_mainWnd) {
        m_inMessageLoop = true;
        // Qt would otherwise end the loop when the last visible window closes; here
        // OnMainWindowClosed ends it.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::exec();
        m_inMessageLoop = false;
    }
    EnableIdleUpdates(false);
    DestroyMainWindow();
    return ExitInstance();
}

QString App::AppName() const
{
    if (!m_appName.isEmpty()) {
        return m_appName;
    }
    const QString title = LoadStringResource(AFX_IDS_APP_TITLE);
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

MainFrame* App::GetMainWnd() const
{
    return m_mainWnd.data();
}

void App::SetMainWnd(MainFrame* frame)
{
    m_mainWnd = frame;
}

void App::DestroyMainWindow()
{
    // QPointer turns null once the frame is deleted, so Run and the destructor can both call this.
    if (m_mainWnd) {
        delete m_mainWnd.data();
    }
}

void App::AddDocTemplate(DocTemplate* docTemplate)
{
    m_templates.push_back(docTemplate);
}

bool App::SaveAllModified()
{
    for (DocTemplate* t : m_templates) {
        // The loop walks a local list, so a save that opens or closes documents does not disturb
        // it. The first refusal ends the walk, and later documents are not asked.
        const QList<Document*> docs = t->Documents();
        for (Document* doc : docs) {
            if (!doc->SaveModified()) {
                return false;
            }
        }
    }
    return true;
}

void App::CloseAllDocuments(bool endSession)
{
    for (DocTemplate* t : m_templates) {
        t->CloseAllDocuments(endSession);
    }
}

CmdTarget* App::RoutingTarget()
{
    if (m_mainWnd) {
        return m_mainWnd.data();
    }
    return this;
}

CmdUI App::QueryCommand(int id)
{
    // The qualifier is needed: the member of the same name hides the free function.
    return fw::QueryCommand(RoutingTarget(), id);
}

bool App::RefusesCommand(CmdTarget*, int)
{
    return false;
}

bool App::ExecuteCommand(int id)
{
    return fw::ExecuteCommand(RoutingTarget(), id);
}

void App::UpdateCommandUI()
{
    if (m_mainWnd) {
        m_mainWnd->UpdateControlBars();
    }
}

void App::EnableIdleUpdates(bool on)
{
    if (on && !m_idleWatch) {
        m_idleWatch = std::make_unique<IdleWatch>(this);
        // Set before queuing, because RunIdle ignores an idle event while the states are not
        // stale.
        m_commandUIStale = true;
        m_idleWatch->Queue();
    } else if (!on) {
        // Deleting the watch removes its filter and also any idle event still queued for it.
        m_idleWatch.reset();
    }
}

void App::InvalidateCommandUI()
{
    // Stale with a watch present means that an update is queued already. Without a watch only the
    // mark is set, and EnableIdleUpdates queues the first update later.
    if (m_commandUIStale) {
        return;
    }
    m_commandUIStale = true;
    if (m_idleWatch) {
        m_idleWatch->Queue();
    }
}

void App::RunIdle()
{
    if (!m_commandUIStale || m_inIdle) {
        return;
    }
    // What the update itself changes on the bars starts no new burst.
    m_inIdle = true;
    OnIdle();
    m_inIdle = false;
    // Cleared only after OnIdle, so a call of InvalidateCommandUI from within the update returns
    // without queuing another.
    m_commandUIStale = false;
}

void App::OnIdle()
{
    UpdateCommandUI();
}

void App::OnMainWindowClosed()
{
    // A window that closes outside the loop, as during InitInstance, has no loop to quit.
    if (m_inMessageLoop) {
        QCoreApplication::quit();
    }
}

QString App::ProgramPath()
{
    return g_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : g_programPath;
}

void App::SetProgramPath(const QString& path)
{
    g_programPath = path;
}

QStringList App::CommandLineArguments()
{
    // An empty list that was set still replaces the real arguments; only nullopt brings them back.
    return g_arguments ? *g_arguments : QCoreApplication::arguments().mid(1);
}

void App::SetCommandLineArguments(const std::optional<QStringList>& arguments)
{
    g_arguments = arguments;
}

CommandLineInfo App::ParseCommandLine(const QStringList& arguments)
{
    CommandLineInfo info;
    for (const QString& arg : arguments) {
        // Flags start with "-" only: a path starts with "/" here.
        if (arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            // Two dashes are taken off as one is, and case is ignored. A lone "-" fails the size
            // test above and counts as a file argument.
            const QString flag = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1).toLower();
            if (flag == QLatin1String("pt")) {
                info.shellCommand = CommandLineInfo::FilePrintTo;
            } else if (flag == QLatin1String("p")) {
                info.shellCommand = CommandLineInfo::FilePrint;
            } else if (flag == QLatin1String("unregister") || flag == QLatin1String("unregserver")) {
                info.shellCommand = CommandLineInfo::AppUnregister;
            } else if (flag == QLatin1String("register") || flag == QLatin1String("regserver")) {
                info.shellCommand = CommandLineInfo::AppRegister;
            } else if (flag == QLatin1String("dde")) {
                info.shellCommand = CommandLineInfo::FileDDE;
            } else if (flag == QLatin1String("embedding")) {
                info.runEmbedded = true;
            } else if (flag == QLatin1String("automation")) {
                info.runAutomated = true;
            }
            continue;
        }
        ++info.fileArguments;
        if (info.fileName.isEmpty()) {
            info.fileName = arg;
            // Only the default turns into FileOpen, so a flag wins on either side of the file: "-p
            // a.txt" and "a.txt -p" both give FilePrint with a.txt as the name.
            if (info.shellCommand == CommandLineInfo::FileNew) {
                info.shellCommand = CommandLineInfo::FileOpen;
            }
        }
    }
    // "-embedding" alone gives FileNothing, while "-embedding a.txt" stays FileOpen.
    if ((info.runEmbedded || info.runAutomated) && info.shellCommand == CommandLineInfo::FileNew) {
        info.shellCommand = CommandLineInfo::FileNothing;
    }
    return info;
}

} // namespace fw
