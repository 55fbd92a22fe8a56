#include "platform/fw/App.h"

#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Resources.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

namespace fw {

namespace {

App* g_app = nullptr;
QString g_programPath;
std::optional<QStringList> g_arguments;

} // namespace

App::App()
{
    Q_ASSERT_X(!g_app, "fw::App", "one application object at a time");
    g_app = this;
}

App::~App()
{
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

int App::Run()
{
    if (!InitInstance()) {
        DestroyMainWindow();
        return ExitInstance();
    }
    QMetaObject::Connection idle;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [this]() { OnIdle(); });
    }
    if (m_mainWnd) {
        m_inMessageLoop = true;
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::exec();
        m_inMessageLoop = false;
    }
    QObject::disconnect(idle);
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
    return fw::QueryCommand(RoutingTarget(), id);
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

void App::OnIdle()
{
    UpdateCommandUI();
}

void App::OnMainWindowClosed()
{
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
            if (info.shellCommand == CommandLineInfo::FileNew) {
                info.shellCommand = CommandLineInfo::FileOpen;
            }
        }
    }
    if ((info.runEmbedded || info.runAutomated) && info.shellCommand == CommandLineInfo::FileNew) {
        info.shellCommand = CommandLineInfo::FileNothing;
    }
    return info;
}

} // namespace fw
