// The main window as a user meets it after the login: document windows fill
// the client area above the status bar, the window menu arranges them, and
// a report saved into the year file shows in the report tree at once.
#include "app/CLxqkApp.h"
#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbTree.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

class ProductWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("windows"));
        fw::App::SetProgramPath(root + QStringLiteral("/quorel"));
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        savedCurrent = QDir::currentPath();
        yearFile = DefaultDataFolder() + QStringLiteral("/窗口单位/2016.qkd");
        if (!QFileInfo::exists(yearFile)) {
            sessiontest::MakeYearFile(yearFile, 2016);
        }
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(savedCurrent);
    }

    // The menu bar's popup whose title starts with the text.
    static QMenu* Popup(CLxMainFrm& frame, const QString& title)
    {
        for (QAction* a : frame.menuBar()->actions()) {
            if (a->menu() && a->text().startsWith(title)) {
                return a->menu();
            }
        }
        return nullptr;
    }
    static QAction* Command(QMenu* menu, int id)
    {
        for (QAction* a : menu->actions()) {
            if (fw::ActionCommand(a) == id) {
                return a;
            }
        }
        return nullptr;
    }

    QString root;
    QString savedCurrent;
    QString yearFile;
};

TEST_F(ProductWindows, DocumentWindowsFillTheClientAreaAboveTheStatusBarAndTheWindowMenuArrangesThem)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->TemplateBox()->Tabs()->setCurrentIndex(1);   // the reports
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();

    // A new report through 文件 › 新建.
    QAction* make = Command(Popup(*frame, QStringLiteral("文件")), fw::ID_FILE_NEW);
    ASSERT_TRUE(make);
    make->trigger();
    QApplication::processEvents();
    ASSERT_EQ(frame->ChildFrames().size(), 1);

    // The picture as the user sees it: the status bar is the window's last
    // row, the client area reaches down to it, the active window fills it.
    const QImage shot = frame->grab().toImage();
    shot.save(root + QStringLiteral("/main-window.png"));
    QStatusBar* bar = frame->statusBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect barRect(bar->mapTo(frame, QPoint()), bar->size());
    EXPECT_EQ(barRect.bottom(), frame->rect().bottom());
    const QRect area(frame->MdiArea()->mapTo(frame, QPoint()), frame->MdiArea()->size());
    EXPECT_GE(area.bottom() + 1, barRect.top() - 2);
    QMdiSubWindow* active = frame->MdiArea()->currentSubWindow();
    ASSERT_TRUE(active);
    EXPECT_TRUE(active->isMaximized());
    EXPECT_EQ(active->size(), frame->MdiArea()->viewport()->size());
    EXPECT_LE(frame->minimumSizeHint().height(), frame->height());

    // 窗口 of the menu the form windows (vouchers, books, summaries) show:
    // cascade, tile and icons are offered and work; the list names the
    // window, checked as the active one, however often the menu opens.
    frame->SetMenu(fw::Menu::Load(IDR_FORM_MENU));
    QMenu* windows = Popup(*frame, QStringLiteral("窗口"));
    ASSERT_TRUE(windows);
    Q_EMIT windows->aboutToShow();
    for (int id : {int(fw::ID_WINDOW_CASCADE), int(fw::ID_WINDOW_TILE_HORZ), int(fw::ID_WINDOW_ARRANGE)}) {
        ASSERT_TRUE(Command(windows, id)) << id;
        EXPECT_TRUE(Command(windows, id)->isEnabled()) << id;
    }
    Command(windows, fw::ID_WINDOW_CASCADE)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(active->isMaximized());
    Command(windows, fw::ID_WINDOW_TILE_HORZ)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(active->geometry(), frame->MdiArea()->viewport()->rect());

    Q_EMIT windows->aboutToShow();
    QAction* first = Command(windows, fw::AFX_IDM_FIRST_MDICHILD);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(Command(windows, fw::AFX_IDM_FIRST_MDICHILD + 1));
    active->showMinimized();
    first->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(active->isMinimized());
    EXPECT_EQ(frame->MdiArea()->currentSubWindow(), active);

    app.CloseAllDocuments(true);
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

TEST_F(ProductWindows, AReportSavedIntoTheYearFileShowsInTheReportTreeAtOnce)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    frame->TemplateBox()->Tabs()->setCurrentIndex(1);
    auto* tree = qobject_cast<CLxbbTree*>(frame->TemplateBox()->CurrentModuleWindow());
    ASSERT_TRUE(tree);
    const auto labels = [tree] {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            out << (*it)->text(0);
        }
        return out;
    };
    const QStringList before = labels();

    CLxbbDoc doc;
    doc.SetDatabase(app.GetYearDatabase());
    ASSERT_TRUE(doc.OnNewDocument());
    doc.bInDatabase = 1;
    doc.bbData.sNa = QStringLiteral("收支月报");
    ASSERT_TRUE(doc.SaveWithDialog(QString(), 7, 1));

    const QStringList after = labels();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.join('\n').contains(QStringLiteral("收支月报"))) << after.join('|').toStdString();
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

} // namespace
