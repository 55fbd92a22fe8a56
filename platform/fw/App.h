#pragma once
// The application object: start-up and exit, the document templates, the main
// window, and the entry point of command routing and idle-time updates.
#include "platform/fw/CmdTarget.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

class DocTemplate;
class Document;
class MainFrame;

// What the command line asks for, as the framework's parser reads it.
struct CommandLineInfo {
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing };
    ShellCommand shellCommand = FileNew;
    QString fileName;       // the first file argument
    int fileArguments = 0;  // how many plain arguments there were
    bool runEmbedded = false;
    bool runAutomated = false;
};

class App : public CmdTarget {
public:
    App();
    ~App() override;

    static App* Instance();

    // Start-up; false ends the program (the main window is destroyed and
    // ExitInstance runs).
    virtual bool InitInstance();
    // Exit routine; its result is the program's exit code.
    virtual int ExitInstance();
    // InitInstance, the message loop, ExitInstance.
    int Run();

    // The application's title: message boxes are captioned with it. The
    // name set, else the string resource of the title.
    virtual QString AppName() const;
    // The installation's settings key of the program, where settings shared
    // by its windows are remembered; empty until the application names it.
    virtual QString EngineKeyPath() const;
    void SetAppName(const QString& name) { m_appName = name; }

    MainFrame* GetMainWnd() const;
    void SetMainWnd(MainFrame* frame);
    void DestroyMainWindow();

    // Templates in registration order; the application owns them.
    void AddDocTemplate(DocTemplate* docTemplate);
    const std::vector<DocTemplate*>& DocTemplates() const { return m_templates; }
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    // Where commands start: the main window's routing when there is one.
    CmdTarget* RoutingTarget();
    CmdUI QueryCommand(int id);
    // As a menu click or accelerator: nothing happens while disabled.
    bool ExecuteCommand(int id);
    // Sees each command sent to a command target (a menu, button or key of
    // any window) before it runs; false keeps it from running (a walk over
    // the keys presses each without its effect). An empty watcher ends the
    // watch.
    using CommandWatcher = std::function<bool(int id)>;
    void SetCommandWatcher(CommandWatcher watcher) { m_commandWatcher = std::move(watcher); }
    // False while the watcher holds the command back.
    bool CommandMayRun(int id) const { return !m_commandWatcher || m_commandWatcher(id); }
    // Asked before the handler of target runs the command, however it was
    // sent (a menu, a bar, a key, a button, another command): true when the
    // application refuses it, having told why. The one place to refuse
    // commands, whoever handles them.
    virtual bool RefusesCommand(CmdTarget* target, int id);
    // Idle-time update of the command buttons of the visible bars.
    void UpdateCommandUI();
    // Command states are recomputed once after each burst of events that may
    // have changed them (input, focus and activation, window states, the
    // clipboard), when the events queued with it have been handled; timers,
    // animations, painting and waiting recompute nothing. Run turns it on.
    void EnableIdleUpdates(bool on);
    // For a change of command states that no such event brings (a timer, a
    // queued call): recomputed after the events queued now.
    void InvalidateCommandUI();

    // The program file; tests may point it at a folder of their own.
    static QString ProgramPath();
    static void SetProgramPath(const QString& path);

    static CommandLineInfo ParseCommandLine(const QStringList& arguments);
    // The program's arguments after its path; tests may set their own.
    static QStringList CommandLineArguments();
    static void SetCommandLineArguments(const std::optional<QStringList>& arguments);

    // Called when the main window has closed for good.
    void OnMainWindowClosed();

protected:
    // At the end of a burst of events that left the command states stale.
    virtual void OnIdle();

private:
    class IdleWatch;
    void RunIdle();

    QString m_appName;
    QPointer<MainFrame> m_mainWnd;
    std::vector<DocTemplate*> m_templates;
    bool m_inMessageLoop = false;
    std::unique_ptr<IdleWatch> m_idleWatch;
    bool m_commandUIStale = true;
    bool m_inIdle = false;
    CommandWatcher m_commandWatcher;
};

} // namespace fw
