// Command states are recomputed once after a burst of events, behind the
// events queued with it, and not at every wait of the event loop; only the
// bars of the main window and of the active document window are updated.
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Menu.h"
#include "platform/fw/View.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

constexpr int kFrameResource = 9120;
constexpr int kDocResource = 9121;

enum : int { CMD_VIEW_STATE = 300, CMD_ALWAYS };

class CountingApp : public fw::App {
public:
    int idles = 0;

protected:
    void OnIdle() override
    {
        ++idles;
        fw::App::OnIdle();
    }
};

// Its one command is enabled while the view's flag is on.
class FlagView : public fw::View {
public:
    FlagView()
    {
        MapCommand(CMD_VIEW_STATE, [] {});
        MapUpdate(CMD_VIEW_STATE, [this](fw::CmdUI& ui) { ui.Enable(on); });
    }
    bool on = true;
};

// A document window with a toolbar of its own.
class BarFrame : public fw::ChildFrame {
public:
    QAction* action = nullptr;

protected:
    bool OnCreateClient(fw::CreateContext& context) override
    {
        auto* bar = new QToolBar(this);
        action = fw::CommandAction(CMD_VIEW_STATE, QStringLiteral("视图"), bar);
        bar->addAction(action);
        layout()->addWidget(bar);
        return fw::ChildFrame::OnCreateClient(context);
    }
};

class IdleUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new fw::MainFrame;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(kFrameResource));
        auto* bar = frame->addToolBar(QStringLiteral("工具"));
        mainAction = fw::CommandAction(CMD_VIEW_STATE, QStringLiteral("视图"), bar);
        bar->addAction(mainAction);
        frame->resize(600, 400);
        frame->show();
        docTemplate = new fw::DocTemplate(kDocResource, [] { return new fw::Document; }, [] { return new BarFrame; },
                                          [] { return new FlagView; });
        app.AddDocTemplate(docTemplate);
        app.EnableIdleUpdates(true);
        Settle();
        app.idles = 0;
    }

    void TearDown() override { app.EnableIdleUpdates(false); }

    // Lets the event loop handle what is queued, the work that posts, and
    // what that posts in turn.
    static void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // Waits in the event loop until a timer ends the wait.
    static void WaitForATimer()
    {
        QEventLoop loop;
        QTimer quit;
        quit.setSingleShot(true);
        QObject::connect(&quit, &QTimer::timeout, &loop, &QEventLoop::quit);
        quit.start(1);
        loop.exec();
    }

    FlagView* ActiveView() const { return static_cast<FlagView*>(frame->MDIGetActive()->GetActiveView()); }
    BarFrame* ActiveFrame() const { return static_cast<BarFrame*>(frame->MDIGetActive()); }

    CountingApp app;
    fw::MainFrame* frame = nullptr;
    fw::DocTemplate* docTemplate = nullptr;
    QAction* mainAction = nullptr;
};

TEST_F(IdleUpdate, ABurstOfEventsIsFollowedByOneUpdate)
{
    ASSERT_TRUE(docTemplate->OpenDocumentFile(QString()));
    Settle();
    EXPECT_EQ(app.idles, 1) << "opening a window is one burst";
    EXPECT_TRUE(mainAction->isEnabled());

    // Twenty key presses and a change of state, all before the loop waits.
    app.idles = 0;
    QWidget* target = ActiveView();
    for (int i = 0; i < 20; ++i) {
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    }
    ActiveView()->on = false;
    Settle();
    EXPECT_EQ(app.idles, 1);
    EXPECT_FALSE(mainAction->isEnabled());
    EXPECT_FALSE(ActiveFrame()->action->isEnabled());
}

TEST_F(IdleUpdate, WaitsThatOnlyTimersEndRecomputeNothing)
{
    ASSERT_TRUE(docTemplate->OpenDocumentFile(QString()));
    Settle();
    app.idles = 0;
    for (int i = 0; i < 5; ++i) {
        WaitForATimer();
    }
    Settle();
    EXPECT_EQ(app.idles, 0);

    // Painting and pointer movement without a button change no state either.
    frame->update();
    QApplication::postEvent(ActiveView(), new QMouseEvent(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5),
                                                          Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    Settle();
    EXPECT_EQ(app.idles, 0);

    // A change that no event brings is announced, and then updated once.
    ActiveView()->on = false;
    app.InvalidateCommandUI();
    Settle();
    Settle();
    EXPECT_EQ(app.idles, 1);
    EXPECT_FALSE(mainAction->isEnabled());
}

TEST_F(IdleUpdate, ClipboardChangesAndAnnouncedChangesCountAsEvents)
{
    const auto expectOneUpdate = [&](const std::function<void()>& cause, const char* what) {
        app.idles = 0;
        cause();
        Settle();
        Settle();
        EXPECT_EQ(app.idles, 1) << what;
    };
    expectOneUpdate([] { QGuiApplication::clipboard()->setText(QStringLiteral("复制")); }, "clipboard");
    expectOneUpdate([&] { QApplication::postEvent(frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier)); },
                    "a key");
    // A queued call changes nothing by itself; one that changes a state says so.
    app.idles = 0;
    QMetaObject::invokeMethod(frame, [] {}, Qt::QueuedConnection);
    Settle();
    EXPECT_EQ(app.idles, 0);
    expectOneUpdate(
        [&] {
            QMetaObject::invokeMethod(
                frame, [&] { app.InvalidateCommandUI(); }, Qt::QueuedConnection);
        },
        "an announced change");
}

TEST_F(IdleUpdate, OnlyTheActiveWindowsBarIsUpdated)
{
    ASSERT_TRUE(docTemplate->OpenDocumentFile(QString()));
    BarFrame* first = ActiveFrame();
    FlagView* firstView = ActiveView();
    ASSERT_TRUE(docTemplate->OpenDocumentFile(QString()));
    BarFrame* second = ActiveFrame();
    ASSERT_NE(first, second);
    Settle();
    EXPECT_TRUE(first->action->isEnabled());

    // The window behind changes: its bar is left until it comes forward.
    firstView->on = false;
    app.InvalidateCommandUI();
    Settle();
    EXPECT_TRUE(first->action->isEnabled());
    EXPECT_TRUE(second->action->isEnabled());

    first->ActivateFrame();
    Settle();
    EXPECT_EQ(frame->MDIGetActive(), first);
    EXPECT_FALSE(first->action->isEnabled());
    EXPECT_FALSE(mainAction->isEnabled());
}

TEST_F(IdleUpdate, TheUpdateRunsOnlyWhileTurnedOn)
{
    app.EnableIdleUpdates(false);
    QApplication::postEvent(frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    Settle();
    EXPECT_EQ(app.idles, 0);
    app.EnableIdleUpdates(true);
    Settle();
    EXPECT_EQ(app.idles, 1) << "turned on, the states are computed once";
}

} // namespace
