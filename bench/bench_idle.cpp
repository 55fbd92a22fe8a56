// What the idle update of the command buttons costs after a burst of events
// with 30 document windows open: each a list view of 2,000 rows in a frame
// with its own toolbar of 24 commands (as form windows carry), under a main
// window with a toolbar of 16. The framework routes each button's command
// through the active window's view, document and frame, the main window and
// the application; the raw reference asks the active list's enabling rule
// directly for the same buttons. The figure for every bar of every window
// shows what the update would cost if the windows behind were updated too.
#include "bench/BenchTable.h"

#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Menu.h"
#include "resources/Resource.h"
#include "ui/CLxChildFrm.h"
#include "ui/CLxListCtrl.h"
#include "ui/CLxListView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kWindows = 30;
constexpr int kRows = 2000;
constexpr int kFrameResource = 9700;
constexpr int kDocResource = 9701;

const int kFrameCommands[] = {
    fw::ID_FILE_NEW, fw::ID_FILE_OPEN, fw::ID_FILE_SAVE, fw::ID_FILE_CLOSE, fw::ID_FILE_PRINT,
    fw::ID_FILE_PRINT_PREVIEW, fw::ID_FILE_PAGE_SETUP, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY, fw::ID_EDIT_PASTE,
    fw::ID_EDIT_FIND, fw::ID_EDIT_REPEAT, fw::ID_EDIT_SELECT_ALL, ID_INVERT_SELECTION, ID_ITEM_NEW, ID_ITEM_OPEN,
    ID_ITEM_MODIFY, ID_ITEM_DELETE, ID_VIEW_LARGE_ICONS, ID_VIEW_SMALL_ICONS, ID_VIEW_LIST, ID_VIEW_DETAILS,
    ID_GO_BACK, ID_CALCULATOR,
};
const int kMainCommands[] = {
    fw::ID_FILE_NEW, fw::ID_FILE_OPEN, fw::ID_FILE_SAVE, fw::ID_FILE_PRINT, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY,
    fw::ID_EDIT_PASTE, fw::ID_EDIT_FIND, fw::ID_WINDOW_CASCADE, fw::ID_WINDOW_TILE_HORZ, fw::ID_APP_ABOUT,
    fw::ID_APP_EXIT, ID_ITEM_NEW, ID_ITEM_DELETE, ID_CALCULATOR, fw::ID_HELP,
};

void FillBar(QToolBar* bar, const int* ids, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        bar->addAction(fw::CommandAction(ids[i], QStringLiteral("命令%1").arg(ids[i]), bar));
    }
}

class CodeView : public CLxListView {
public:
    void LoadItems() override
    {
        for (int i = 0; i < kRows; ++i) {
            AddRow({QStringLiteral("%1").arg(1000 + i), QStringLiteral("名称%1").arg(i), QStringLiteral("地址")});
        }
    }
};

// A form-like window: its own toolbar above its view.
class BarFrame : public CLxChildFrm {
protected:
    bool OnCreateClient(fw::CreateContext& context) override
    {
        auto* bar = new QToolBar(this);
        FillBar(bar, kFrameCommands, std::size(kFrameCommands));
        layout()->addWidget(bar);
        return CLxChildFrm::OnCreateClient(context);
    }
};

class BenchApp : public fw::App {
public:
    BenchApp()
    {
        for (int id : {int(fw::ID_FILE_NEW), int(fw::ID_FILE_OPEN), int(fw::ID_APP_ABOUT), int(fw::ID_APP_EXIT)}) {
            MapCommand(id, [] {});
        }
    }
    int idles = 0;

protected:
    void OnIdle() override
    {
        ++idles;
        fw::App::OnIdle();
    }
};

struct Desk {
    BenchApp app;
    fw::MainFrame* frame = nullptr;
    fw::DocTemplate* docTemplate = nullptr;
    QList<QAction*> shownActions;   // the main window's and the active window's

    Desk()
    {
        frame = new fw::MainFrame;
        app.SetMainWnd(frame);
        frame->LoadFrame(kFrameResource);
        auto* bar = frame->addToolBar(QStringLiteral("工具栏"));
        FillBar(bar, kMainCommands, std::size(kMainCommands));
        frame->resize(1000, 700);
        frame->show();
        docTemplate = new fw::DocTemplate(kDocResource, [] { return new fw::Document; },
                                          [] { return new BarFrame; }, [] { return new CodeView; });
        app.AddDocTemplate(docTemplate);
        for (int i = 0; i < kWindows; ++i) {
            docTemplate->OpenDocumentFile(QString());
        }
        QApplication::processEvents();
        CLxListCtrl& list = ActiveList();
        for (int i = 0; i < 5; ++i) {
            list.SetItemSelected(i * 3, true);
        }
        shownActions = bar->actions();
        for (QToolBar* own : frame->MDIGetActive()->findChildren<QToolBar*>()) {
            shownActions += own->actions();
        }
    }

    CLxListView& ActiveView() { return *static_cast<CLxListView*>(frame->MDIGetActive()->GetActiveView()); }
    CLxListCtrl& ActiveList() { return ActiveView().GetListCtrl(); }
};

Desk* g_desk = nullptr;

void BM_IdleUpdate(benchmark::State& state)
{
    Desk& desk = *g_desk;
    for (auto _ : state) {
        desk.app.UpdateCommandUI();
    }
    state.counters["windows"] = double(desk.frame->ChildFrames().size());
    state.counters["buttons"] = double(desk.shownActions.size());
}

// The same buttons set from the active list's rule, with no routing.
void BM_IdleUpdateRaw(benchmark::State& state)
{
    Desk& desk = *g_desk;
    CLxListView& view = desk.ActiveView();
    for (auto _ : state) {
        for (QAction* action : desk.shownActions) {
            const bool on = view.IsCommandEnabled(fw::ActionCommand(action));
            if (action->isEnabled() != on) {
                action->setEnabled(on);
            }
        }
    }
    state.counters["buttons"] = double(desk.shownActions.size());
}

// Every bar of every window, the windows behind the active one included.
void BM_IdleUpdateEveryWindow(benchmark::State& state)
{
    Desk& desk = *g_desk;
    int buttons = 0;
    for (auto _ : state) {
        buttons = 0;
        for (QToolBar* bar : desk.frame->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                const fw::CmdUI ui = desk.app.QueryCommand(fw::ActionCommand(action));
                if (action->isEnabled() != ui.enabled) {
                    action->setEnabled(ui.enabled);
                }
                ++buttons;
            }
        }
    }
    state.counters["buttons"] = buttons;
}

// A burst of 20 key presses in the active list, handled by the event loop
// with what they queue in turn: how many idle updates the burst costs.
void BM_KeyBurst(benchmark::State& state)
{
    Desk& desk = *g_desk;
    desk.app.EnableIdleUpdates(true);
    QWidget* target = desk.ActiveList().CurrentView();
    int idles = 0;
    for (auto _ : state) {
        const int before = desk.app.idles;
        for (int i = 0; i < 20; ++i) {
            QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, i % 2 ? Qt::Key_Up : Qt::Key_Down,
                                                          Qt::NoModifier));
        }
        for (int pass = 0; pass < 4; ++pass) {
            QApplication::processEvents();
        }
        idles += desk.app.idles - before;
    }
    desk.app.EnableIdleUpdates(false);
    state.counters["idle_updates_per_burst"] = benchmark::Counter(double(idles), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_IdleUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleUpdateRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleUpdateEveryWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyBurst)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    {
        Desk desk;
        g_desk = &desk;
        const int result = bench::RunAndReport(argc, argv, [] {
            bench::Compare("idle command update, 30 windows open", "BM_IdleUpdate",
                           "the active list's rules asked directly", "BM_IdleUpdateRaw");
        });
        g_desk = nullptr;
        return result;
    }
}
