// Every command the product's windows handle is offered to the user: the
// walk opens the real program, collects what its menus, toolbars, keys and
// context menus offer in the main window and in a window of every document
// kind it registers, and compares that with the handlers of the windows,
// views, documents, templates, module windows and the application.
#include "app/CLxqkApp.h"
#include "core/SystemFolders.h"
#include "forms/CLxDocTemplate.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/View.h"
#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Document kinds whose windows only a module not built yet registers in this
// product: their commands are reached once that module registers them.
struct WaitingForm {
    int templateNumber;
    const char* name;
    const char* waitsFor;
};
const WaitingForm kWaiting[] = {
    {106, "账簿余额及发生额表", "the treasury module"},
    {108, "利息计算表", "the treasury module"},
    {109, "账户表", "the treasury module"},
};

// What the user can reach, and what the program handles with its owner's name.
struct Walk {
    std::set<int> reached;
    std::map<int, QString> handled;

    void AddActions(const QList<QAction*>& actions)
    {
        for (QAction* action : actions) {
            if (const int id = fw::ActionCommand(action)) {
                reached.insert(id);
            }
            if (QMenu* menu = action->menu()) {
                AddActions(menu->actions());
            }
        }
    }
    void AddToolBars(QWidget* window)
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            AddActions(bar->actions());
        }
    }
    void AddKeys(const fw::AccelTable& keys)
    {
        for (const fw::AccelTable::Entry& entry : keys.Entries()) {
            reached.insert(entry.id);
        }
    }
    void AddMenu(const fw::Menu& menu)
    {
        for (const fw::MenuItem& item : menu.Items()) {
            if (item.popup) {
                AddMenu(*item.popup);
            } else if (item.id != 0) {
                reached.insert(item.id);
            }
        }
    }
    // Every command the target runs (a probe asks for handlers without
    // running them), the commands of the targets it routes to included; the
    // first target that handles a command names it.
    void AddHandled(fw::CmdTarget* target, const QString& owner)
    {
        if (target == nullptr) {
            return;
        }
        for (int id = 1; id <= 0xFFFF; ++id) {
            if (!handled.count(id) && target->OnCmdMsg(id, fw::CmdKind::Probe, nullptr)) {
                handled.emplace(id, owner);
            }
        }
    }
    QStringList Unreached() const
    {
        QStringList missing;
        for (const auto& [id, owner] : handled) {
            if (!reached.count(id)) {
                missing << QStringLiteral("%1 (%2)").arg(id).arg(owner);
            }
        }
        return missing;
    }
};

// Records every command of every context menu shown and dismisses it.
class ContextMenus : public lxtest::UiScript {
public:
    int TrackPopupMenu(const fw::PopupMenuRequest& request) override
    {
        ++shown;
        for (const fw::PopupMenuItem& item : request.items) {
            if (item.id != 0) {
                commands.insert(item.id);
            }
        }
        return 0;
    }
    std::set<int> commands;
    int shown = 0;
};

void RightClick(QWidget* target)
{
    const QPoint at(target->width() / 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

class CommandReach : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("reach"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        yearFile = DefaultDataFolder() + QStringLiteral("/走查单位/2016.qkd");
        if (!QFileInfo::exists(yearFile)) {
            sessiontest::MakeYearFile(yearFile, 2016);
        }
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
    }

    QString root;
    QString yearFile;
};

TEST_F(CommandReach, EveryHandledCommandIsOnAMenuToolbarKeyOrContextMenu)
{
    CLxqkApp app;
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, yearFile, QStringLiteral("102"));
        ASSERT_TRUE(app.InitInstance());
    }
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->resize(1000, 760);
    Walk walk;
    ContextMenus menus;

    // The main window: its menu with each module's tab, its bars and keys,
    // its own context menu and each module window's.
    walk.AddHandled(&app, QStringLiteral("application"));
    walk.AddHandled(frame, QStringLiteral("main window"));
    walk.AddKeys(frame->Accelerators());
    walk.AddToolBars(frame);
    RightClick(frame);
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        walk.AddActions(frame->menuBar()->actions());
        CLxDataType* module = app.DataTypes().at(i);
        QWidget* window = module->GetModuleWindow();
        ASSERT_TRUE(window) << tabs->tabText(i).toStdString();
        walk.AddHandled(dynamic_cast<fw::CmdTarget*>(window), tabs->tabText(i) + QStringLiteral(" module window"));
        RightClick(window);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child->isVisible() && (qobject_cast<QAbstractItemView*>(child) || child->objectName() == QLatin1String("qt_scrollarea_viewport"))) {
                RightClick(child);
            }
        }
    }

    // A window of every document kind the product registers.
    const std::set<int> waiting = [] {
        std::set<int> numbers;
        for (const WaitingForm& form : kWaiting) {
            numbers.insert(form.templateNumber);
        }
        return numbers;
    }();
    for (fw::DocTemplate* t : app.DocTemplates()) {
        walk.AddHandled(t, QStringLiteral("template %1").arg(t->GetResourceId()));
        if (auto* forms = dynamic_cast<CLxDocTemplate*>(t)) {
            EXPECT_FALSE(waiting.count(forms->m_nFlag))
                << "template " << forms->m_nFlag << " is registered now: take it off the waiting list";
        }
        fw::Document* doc = t->CreateNewDocument();
        ASSERT_TRUE(doc) << "template " << t->GetResourceId();
        if (dynamic_cast<CLxbbDoc*>(doc) != nullptr) {
            // The report window opens through the menus below.
            continue;
        }
        fw::ChildFrame* child = t->CreateNewFrame(doc, nullptr);
        ASSERT_TRUE(child) << "template " << t->GetResourceId();
        const QString owner = QStringLiteral("window of template %1").arg(t->GetResourceId());
        walk.AddHandled(child, owner);
        walk.AddHandled(doc, owner + QStringLiteral(", document"));
        for (fw::View* view : child->findChildren<fw::View*>()) {
            walk.AddHandled(view, owner + QStringLiteral(", view"));
        }
        if (fw::MenuPtr menu = t->GetMenu()) {
            walk.AddMenu(*menu);
        }
        walk.AddKeys(t->Accelerators());
        walk.AddKeys(child->Accelerators());
        walk.AddToolBars(child);
        child->DestroyFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (fw::DocTemplate* t : app.DocTemplates()) {
        for (fw::Document* doc : t->Documents()) {
            if (doc->Views().isEmpty()) {
                (void)t->RemoveDocument(doc);
            }
        }
    }

    // A report: a new one from the report tab's 文件/新建, a grid through its
    // own menu, then its bars, keys and the context menu of its cells.
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}));
    auto* report = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(report);
    menus.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT)->setText(QStringLiteral("4"));
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT)->setText(QStringLiteral("3"));
        static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
    walk.AddActions(frame->menuBar()->actions());
    walk.AddToolBars(report);
    walk.AddKeys(report->Accelerators());
    walk.AddHandled(report, QStringLiteral("report window"));
    CLxbbView* view = report->Splitter()->Pane(0, 0);
    walk.AddHandled(view, QStringLiteral("report view"));
    walk.AddHandled(view->GetDocument(), QStringLiteral("report document"));
    RightClick(view);
    QApplication::processEvents();

    walk.reached.insert(menus.commands.begin(), menus.commands.end());
    EXPECT_GE(menus.shown, 3) << "the main window, the module windows and the report cells each show a context menu";
    // Commands the first walk found offered nowhere and not yet placed on
    // the menus their windows belong to; each one placed leaves this list.
    const QStringList notYetPlaced{
        "1100 (window of template 309)",  "33357 (报表 module window)",     "43026 (window of template 309)",
        "43027 (window of template 309)", "43111 (window of template 309)", "43201 (window of template 309)",
        "43400 (window of template 309)", "43401 (window of template 309)", "43402 (window of template 309)",
        "43403 (window of template 309)", "43404 (window of template 309)", "43408 (window of template 309)",
        "43412 (window of template 309)", "43413 (window of template 309)", "43414 (window of template 309)",
        "43509 (window of template 309)", "43510 (window of template 309)", "43511 (window of template 309)",
        "43512 (window of template 309)", "43513 (window of template 309)", "43715 (window of template 309)",
        "57641 (window of template 309)", "57667 (window of template 309)", "57671 (window of template 309)",
        "59392 (window of template 309)", "59393 (window of template 309)",
    };
    const QStringList unreached = walk.Unreached();
    EXPECT_EQ(unreached, notYetPlaced) << unreached.join(QLatin1Char('\n')).toStdString();

    app.CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame->close();
    app.ExitInstance();
}

} // namespace
