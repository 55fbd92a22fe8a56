/*
 * Checks how a command id finds its handler among view, document, template, child frame, main
 * frame and application, and how the same search enables or disables menu items, buttons and keys.
 * Handlers mapped in the test classes append a word to g_trace, and a test compares that list with
 * what it expects. The fixture registers menus and accelerators, loads the main frame, then adds
 * the template; tests that need a view open a document themselves. g_trace and
 * TestView::disableAtView outlive a single test, so SetUp resets both. Command line parsing is
 * checked at the end without the fixture.
 */
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Resources.h"
#include "platform/fw/View.h"
#include "tests/common/UiScript.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every routed object notes which commands reached it.
QStringList g_trace;

constexpr int kFrameResource = 9100;
constexpr int kDocResource = 9101;

// The ids differ in where their handlers sit. CMD_CHILD is also mapped by BaseApp, so it still has
// a taker when no TestChild window is open, and CMD_THROWS is mapped in BaseApp alone.
enum : int {
    CMD_VIEW = 100,       // handled by the view and the document
    CMD_DOC,              // document
    CMD_TEMPLATE,         // template
    CMD_CHILD,            // child frame
    CMD_MAIN,             // main frame
    CMD_PRODUCT,          // product application and base application
    CMD_BASE,             // base application only
    CMD_NOBODY,           // no handler anywhere
    CMD_DISABLED_AT_VIEW, // view disables it, the application handles it
    CMD_CHECKED,          // update handler only sets a check mark
    CMD_THROWS,
};

// For CMD_DISABLED_AT_VIEW the view has an update handler but no command handler: it can veto the
// command, yet when it allows it the command still has to travel on to the application.
class TestView : public fw::View {
public:
    TestView()
    {
        MapCommand(CMD_VIEW, [] { g_trace << "view"; });
        // The flag is read when the state is asked for, not when the view is built, so a test can
        // flip it while a view is open.
        MapUpdate(CMD_DISABLED_AT_VIEW, [](fw::CmdUI& ui) { ui.Enable(!disableAtView); });
    }
    static inline bool disableAtView = true;
};

class TestDoc : public fw::Document {
public:
    TestDoc()
    {
        MapCommand(CMD_VIEW, [] { g_trace << "doc-view"; });
        MapCommand(CMD_DOC, [] { g_trace << "doc"; });
    }
};

// Its windows are plain fw::ChildFrame objects with no CMD_CHILD handler; the test that needs
// TestChild builds a template of its own.
class TestTemplate : public fw::DocTemplate {
public:
    TestTemplate()
        : fw::DocTemplate(kDocResource, [] { return new TestDoc; }, [] { return new fw::ChildFrame; },
                          [] { return new TestView; })
    {
        MapCommand(CMD_TEMPLATE, [] { g_trace << "template"; });
    }
};

class TestChild : public fw::ChildFrame {
public:
    TestChild() { MapCommand(CMD_CHILD, [] { g_trace << "child"; }); }
};

class TestMain : public fw::MainFrame {
public:
    TestMain() { MapCommand(CMD_MAIN, [] { g_trace << "main"; }); }
};

class BaseApp : public fw::App {
public:
    BaseApp()
    {
        MapCommand(CMD_PRODUCT, [] { g_trace << "base-product"; });
        MapCommand(CMD_BASE, [] { g_trace << "base"; });
        MapCommand(CMD_DISABLED_AT_VIEW, [] { g_trace << "base-disabled"; });
        MapCommand(CMD_CHILD, [] { g_trace << "base-child"; });
        // There is no MapCommand for this id, so setting the check mark and being enabled can be
        // told apart.
        MapUpdate(CMD_CHECKED, [](fw::CmdUI& ui) { ui.SetCheck(1); });
        MapCommand(CMD_THROWS, [] { throw std::runtime_error("数据库出错"); });
    }
};

class ProductApp : public BaseApp {
public:
    // The BaseApp constructor has already run, so CMD_PRODUCT now has two handlers. The trace must
    // read "product", not "base-product".
    ProductApp() { MapCommand(CMD_PRODUCT, [] { g_trace << "product"; }); }
};

class CommandRouting : public ::testing::Test {
protected:
    // The order matters: both resources and the key table are registered under their numbers
    // before LoadFrame asks for kFrameResource, and the frame is the application's main window
    // before it loads.
    void SetUp() override
    {
        g_trace.clear();
        TestView::disableAtView = true;
        fw::RegisterMenuResource(kFrameResource, [] {
            fw::MenuPtr bar = fw::Menu::Create();
            fw::MenuPtr file = bar->AddPopup(QStringLiteral("文件(&F)"));
            file->AppendMenu(CMD_BASE, QStringLiteral("基本"));
            file->AppendMenu(CMD_NOBODY, QStringLiteral("无人"));
            file->AppendMenu(CMD_DISABLED_AT_VIEW, QStringLiteral("禁用"));
            return bar;
        });
        fw::RegisterMenuResource(kDocResource, [] {
            fw::MenuPtr bar = fw::Menu::Create();
            bar->AddPopup(QStringLiteral("文档(&D)"))->AppendMenu(CMD_DOC, QStringLiteral("文档命令"));
            return bar;
        });
        // Ctrl+K leads to a command the view can disable, Ctrl+B to one the application handles.
        // Ctrl+J is left unbound for the test of an unknown key.
        fw::AccelTable keys;
        keys.Add(QStringLiteral("Ctrl+K"), CMD_DISABLED_AT_VIEW);
        keys.Add(QStringLiteral("Ctrl+B"), CMD_BASE);
        fw::RegisterAcceleratorResource(kFrameResource, keys);

        frame = new TestMain;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(kFrameResource));
        frame->show();
        docTemplate = new TestTemplate;
        app.AddDocTemplate(docTemplate);
    }

    // No file name is passed, so the tests need nothing on disk. Callers assert the result before
    // they use the view or its window.
    fw::Document* OpenDocument()
    {
        return docTemplate->OpenDocumentFile(QString());
    }

    ProductApp app;
    TestMain* frame = nullptr;
    TestTemplate* docTemplate = nullptr;
};

TEST_F(CommandRouting, TheFirstHandlerOnTheChainTakesTheCommand)
{
    ASSERT_TRUE(OpenDocument());
    struct Case { int id; const char* reached; };
    const Case cases[] = {
        {CMD_VIEW, "view"},          // the document's handler never sees it
        {CMD_DOC, "doc"},
        {CMD_TEMPLATE, "template"},
        {CMD_MAIN, "main"},
        {CMD_PRODUCT, "product"},    // the product's map before the base's
        {CMD_BASE, "base"},
    };
    for (const Case& c : cases) {
        // Clearing the trace for each case makes the comparison strict: {"view"} for CMD_VIEW
        // shows that the view ran and also that "doc-view" did not follow it.
        g_trace.clear();
        EXPECT_TRUE(app.ExecuteCommand(c.id)) << c.id;
        EXPECT_EQ(g_trace, QStringList{QString::fromLatin1(c.reached)}) << c.id;
    }
}

TEST_F(CommandRouting, ChildFrameComesBeforeMainFrameAndApplication)
{
    // A template whose windows handle CMD_CHILD themselves.
    auto* other = new fw::DocTemplate(kDocResource, [] { return new TestDoc; }, [] { return new TestChild; },
                                      [] { return new TestView; });
    app.AddDocTemplate(other);
    EXPECT_TRUE(app.ExecuteCommand(CMD_CHILD));
    EXPECT_EQ(g_trace, QStringList{"base-child"});
    // Without this the second comparison would see {"base-child", "child"}.
    g_trace.clear();
    ASSERT_TRUE(other->OpenDocumentFile(QString()));
    EXPECT_TRUE(app.ExecuteCommand(CMD_CHILD));
    EXPECT_EQ(g_trace, QStringList{"child"});
}

// With no document open, CMD_DOC finds no handler: ExecuteCommand answers false and adds nothing
// to the trace, which is why "base" stands alone afterwards.
TEST_F(CommandRouting, WithoutDocumentWindowsCommandsGoToFrameAndApplication)
{
    EXPECT_FALSE(app.ExecuteCommand(CMD_DOC));
    EXPECT_TRUE(app.ExecuteCommand(CMD_BASE));
    EXPECT_EQ(g_trace, QStringList{"base"});
}

// An id without an update handler is enabled exactly when a handler can be reached at that moment.
// CMD_VIEW therefore goes from disabled to enabled once a document brings its view.
TEST_F(CommandRouting, CommandWithoutHandlerIsDisabledAndOthersEnabled)
{
    EXPECT_FALSE(app.QueryCommand(CMD_NOBODY).enabled);
    EXPECT_FALSE(app.ExecuteCommand(CMD_NOBODY));
    EXPECT_TRUE(app.QueryCommand(CMD_BASE).enabled);
    EXPECT_FALSE(app.QueryCommand(CMD_VIEW).enabled) << "no view is open";
    ASSERT_TRUE(OpenDocument());
    EXPECT_TRUE(app.QueryCommand(CMD_VIEW).enabled);
    // An update handler that only sets a check mark leaves enabling to the handler test.
    const fw::CmdUI checked = app.QueryCommand(CMD_CHECKED);
    EXPECT_EQ(checked.check, 1);
    EXPECT_FALSE(checked.enabled);
}

TEST_F(CommandRouting, DisabledCommandDoesNothingFromMenuOrKey)
{
    ASSERT_TRUE(OpenDocument());
    EXPECT_FALSE(app.QueryCommand(CMD_DISABLED_AT_VIEW).enabled);
    // The state is asked before the handler runs. BaseApp could take this command, but the view's
    // veto comes first, so the answer is false and the trace stays empty.
    EXPECT_FALSE(app.ExecuteCommand(CMD_DISABLED_AT_VIEW));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QWidget* target = frame->MDIGetActive()->GetActiveView();
    // sendEvent delivers the key before it returns, so the trace can be read on the next line
    // without running the event loop.
    QCoreApplication::sendEvent(target, &key);
    EXPECT_TRUE(g_trace.isEmpty());

    // Now the view's update handler enables the command. Having no command handler for it, the
    // view lets it pass on to BaseApp, which writes "base-disabled".
    TestView::disableAtView = false;
    QKeyEvent again(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &again);
    EXPECT_EQ(g_trace, QStringList{"base-disabled"});
}

// An unaccepted key press climbs from a widget to its parent, so a key handled at two levels would
// leave "base" twice. Ctrl+J is in no table and must leave the trace as it was.
TEST_F(CommandRouting, AcceleratorRunsEnabledCommandOnce)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
    QCoreApplication::sendEvent(frame->MdiArea(), &key);
    EXPECT_EQ(g_trace, QStringList{"base"});
    QKeyEvent other(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier);
    QCoreApplication::sendEvent(frame->MdiArea(), &other);
    EXPECT_EQ(g_trace, QStringList{"base"});
}

TEST_F(CommandRouting, MenuItemsTakeTheirStateWhenThePopupOpens)
{
    ASSERT_TRUE(OpenDocument());
    // The document's window shows its template's menu; back to the frame's
    // own menu when it closes.
    EXPECT_EQ(frame->GetMenu(), docTemplate->GetMenu());
    frame->MDIGetActive()->DestroyFrame();
    // Called directly so that the menu is settled before the comparison, without waiting for the
    // event loop.
    frame->OnMDIActivate();
    EXPECT_EQ(frame->GetMenu(), frame->DefaultMenu());

    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    ASSERT_TRUE(file);
    // The signal is emitted by hand, which refreshes the items without putting the popup on the
    // screen.
    Q_EMIT file->aboutToShow();
    QHash<int, bool> enabled;
    for (QAction* a : file->actions()) {
        enabled.insert(fw::ActionCommand(a), a->isEnabled());
    }
    // value() answers false for an id the hash lacks, so the checks for true also show that those
    // items are in the popup.
    EXPECT_TRUE(enabled.value(CMD_BASE));
    EXPECT_FALSE(enabled.value(CMD_NOBODY));
    EXPECT_TRUE(enabled.value(CMD_DISABLED_AT_VIEW)) << "no view disables it now";
}

TEST_F(CommandRouting, ToolbarButtonsAreUpdatedAtIdleTime)
{
    auto* bar = frame->addToolBar(QStringLiteral("工具"));
    QAction* nobody = fw::CommandAction(CMD_NOBODY, QStringLiteral("无人"), bar);
    QAction* base = fw::CommandAction(CMD_BASE, QStringLiteral("基本"), bar);
    bar->addAction(nobody);
    bar->addAction(base);
    // Toolbar buttons have no popup whose opening could refresh them; the idle-time update is
    // called directly here.
    app.UpdateCommandUI();
    EXPECT_FALSE(nobody->isEnabled());
    EXPECT_TRUE(base->isEnabled());
    base->trigger();
    EXPECT_EQ(g_trace, QStringList{"base"});
}

TEST_F(CommandRouting, DocumentWindowsAreMaximised)
{
    ASSERT_TRUE(OpenDocument());
    ASSERT_TRUE(OpenDocument());
    const QList<fw::ChildFrame*> frames = frame->ChildFrames();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frame->MDIGetActive()->SubWindow()->isMaximized());
    // Switching windows must keep the state: the window brought forward has to be maximised as
    // well, not just the one opened last.
    frames.first()->ActivateFrame();
    EXPECT_EQ(frame->MDIGetActive(), frames.first());
    EXPECT_TRUE(frames.first()->SubWindow()->isMaximized());
}

TEST_F(CommandRouting, ContextMenuCommandGoesToItsOwnerOnly)
{
    ASSERT_TRUE(OpenDocument());
    fw::MenuPtr menu = fw::Menu::Create();
    menu->AppendMenu(CMD_DOC, QStringLiteral("文档"));
    menu->AppendSeparator();
    menu->AppendMenu(CMD_BASE, QStringLiteral("基本"));
    fw::View* view = frame->MDIGetActive()->GetActiveView();
    TestView plain;   // a view without a document: only its own handlers
    lxtest::UiScript ui;
    // The answers are used in order: the first popup chooses CMD_DOC, the second is closed with 0,
    // meaning no choice.
    ui.ExpectPopupMenu(CMD_DOC).ExpectPopupMenu(0);
    // The view owns the menu and passes CMD_DOC on to its document, so the command both runs and
    // comes back as the result.
    EXPECT_EQ(fw::TrackPopupMenu(*menu, QPoint(5, 5), view), CMD_DOC);
    EXPECT_EQ(g_trace, QStringList{"doc"});
    EXPECT_EQ(fw::TrackPopupMenu(*menu, QPoint(5, 5), &plain), 0);
    // Asserted before at(0) and at(1) are read, since an index past the end of the list is not
    // allowed.
    ASSERT_EQ(ui.Transcript().size(), 2);
    // The application's command is not offered to a context menu's owner.
    EXPECT_EQ(ui.Transcript().at(0).enabledCommands, QList<int>{CMD_DOC});
    EXPECT_EQ(ui.Transcript().at(0).text, QStringLiteral("文档|基本"));
    EXPECT_TRUE(ui.Transcript().at(1).enabledCommands.isEmpty());
}

TEST_F(CommandRouting, ErrorEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据库出错"), fw::IDOK);
    // The answer is true although the handler threw: the command found its handler, and the
    // exception ends in a message box instead of leaving ExecuteCommand. The CMD_BASE call below
    // shows that routing still works afterwards.
    EXPECT_TRUE(app.ExecuteCommand(CMD_THROWS));
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_EQ(ui.Transcript().at(0).icon, fw::MB_ICONSTOP);
    EXPECT_TRUE(app.ExecuteCommand(CMD_BASE));
}

TEST(CommandLine, ParsedAsTheFrameworkParserReadsIt)
{
    using Info = fw::CommandLineInfo;
    // The field files counts the arguments that are not switches, while file is the first of them.
    // For "-pt a.qkd printer" that gives 2 and "a.qkd", the printer name being counted too.
    struct Case { QStringList args; Info::ShellCommand command; QString file; int files; };
    const Case cases[] = {
        {{}, Info::FileNew, QString(), 0},
        {{"/data/单位/2016.qkd"}, Info::FileOpen, "/data/单位/2016.qkd", 1},
        {{"a.qkd", "b.qkd"}, Info::FileOpen, "a.qkd", 2},
        {{"-p", "a.qkd"}, Info::FilePrint, "a.qkd", 1},
        {{"-pt", "a.qkd", "printer"}, Info::FilePrintTo, "a.qkd", 2},
        {{"-dde"}, Info::FileDDE, QString(), 0},
        {{"-Embedding"}, Info::FileNothing, QString(), 0},
        {{"--unregserver"}, Info::AppUnregister, QString(), 0},
    };
    for (const Case& c : cases) {
        // The arguments come without the program's name: a list holding one path gives a count of
        // 1 and that path as the file.
        const Info info = fw::App::ParseCommandLine(c.args);
        EXPECT_EQ(info.shellCommand, c.command) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.fileName, c.file);
        EXPECT_EQ(info.fileArguments, c.files);
    }
}

} // namespace
