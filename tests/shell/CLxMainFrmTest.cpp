/*
 * Drives the main frame through complete program sessions and checks what the user would see and
 * what is left in storage afterwards. The fixture points program path, command line and registry
 * at a temporary folder, and its Run helper starts the program with a login, hands application and
 * frame to a lambda, then closes both. Because each session ends in a full shutdown, a test can
 * call Run again to see whether layout, selected tab or stored text survive. Dialogs, menus and
 * messages are answered by scripted expectations, which have to be registered before the command
 * that opens them.
 */
#include "core/CRegistryKey.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/DocTemplate.h"
#include "platform/fw/Document.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "platform/fw/View.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/CMdiClient.h"
#include "shell/COperEnv.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/shell/TestApp.h"
#include "ui/BackgroundPictures.h"
#include "ui/CLxChildFrm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Ties the document menu registered in SetUp to the document template built in the tab test; both
// have to use the same number for the child window to get that menu.
const int kDocResource = 9301;

using lxtest::MenuTitles;

// Alternates white and the given colour by the parity of x + y: (0,0) is white, (1,0) and (0,1)
// are coloured. The tests tell pictures apart by their size, so each picture used in one test
// needs its own dimensions.
QImage Checkers(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixelColor(x, y, (x + y) % 2 ? colour : QColor(Qt::white));
        }
    }
    return image;
}

// A program installed as <root>/bin/quorel.
class MainFrame : public ::testing::Test {
protected:
    // Everything the program looks up at start has to be redirected here, before Run constructs
    // the application.
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("frame"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        fw::App::SetCommandLineArguments(QStringList());
        // Registry values go to a file under the test's root, which is where the renamed tab label
        // ends up and is read back from.
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        savedCurrent = QDir::currentPath();
        // Every start ends in the login to a year file.
        yearFile = DefaultDataFolder() + QStringLiteral("/单位/2016.qkd");
        // An existing year file is reused, so tests must not depend on it being newly made.
        if (!QFileInfo::exists(yearFile)) {
            sessiontest::MakeYearFile(yearFile, 2016);
        }
        // The factory builds a new menu on each call. Its two popups differ from the frame's own
        // four or five, so a comparison of titles shows which menu is in place.
        fw::RegisterMenuResource(kDocResource, [] {
            fw::MenuPtr bar = fw::Menu::Create();
            bar->AddPopup(QStringLiteral("文件(&F)"))->AppendMenu(fw::ID_FILE_CLOSE, QStringLiteral("关闭(&C)"));
            bar->AddPopup(QStringLiteral("窗口(&W)"))->AppendMenu(fw::ID_WINDOW_CASCADE, QStringLiteral("层叠(&C)"));
            return bar;
        });
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        // std::nullopt means no list at all, unlike the empty QStringList in SetUp, which is a
        // command line without arguments.
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
        // The working directory belongs to the whole process, so a change made during a session
        // would otherwise carry over into the next test.
        QDir::setCurrent(savedCurrent);
    }

    // Gives null both when there is no main window and when it is of another type; Run asserts on
    // the result before using it.
    static CLxMainFrm* Frame(CLxApp& app) { return dynamic_cast<CLxMainFrm*>(app.GetMainWnd()); }

    // Starts the program with two module tabs, lets the test work on its
    // frame, closes it.
    template <typename Work>
    void Run(Work&& work)
    {
        TestApp app(true);
        ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
        CLxMainFrm* frame = Frame(app);
        ASSERT_TRUE(frame);
        // A failed ASSERT inside the lambda returns from the lambda only, so the closing steps
        // below still run.
        work(app, frame);
        // The work may have closed the frame itself, as the layout test does; the frame pointer is
        // used again only while the application still has a main window.
        if (app.GetMainWnd()) {
            frame->close();
        }
        app.ExitInstance();
    }

    QString root;
    QString savedCurrent;
    QString yearFile;
};

TEST_F(MainFrame, ShowsTheTemplateBoxWithATabPerModuleTheToolbarAndTheStatusBar)
{
    Run([](CLxApp& app, CLxMainFrm* frame) {
        CLxTemplateBox* box = frame->TemplateBox();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("文档模板目录"));
        EXPECT_EQ(fw::ControlId(box), ID_VIEW_TEMPLATE_BOX);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->GetDockSide(), fw::AFX_IDW_DOCKBAR_LEFT);
        EXPECT_EQ(frame->dockWidgetArea(box), Qt::LeftDockWidgetArea);
        QTabWidget* tabs = box->Tabs();
        EXPECT_EQ(fw::ControlId(tabs), IDC_TEMPLATE_TABS);
        EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("账务"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("报表"));
        EXPECT_EQ(tabs->widget(0), app.DataTypes().at(0)->GetModuleWindow());
        EXPECT_EQ(tabs->widget(1), app.DataTypes().at(1)->GetModuleWindow());
        // Only the page of the selected module is enabled, and a first start selects tab 0.
        EXPECT_TRUE(tabs->widget(0)->isEnabled());
        EXPECT_FALSE(tabs->widget(1)->isEnabled());

        QList<int> buttons;
        for (QAction* a : frame->ToolBar()->actions()) {
            // Separators are recorded as 0, so one list comparison covers the order of the
            // commands and their grouping.
            buttons.append(a->isSeparator() ? 0 : fw::ActionCommand(a));
        }
        EXPECT_EQ(buttons, (QList<int>{fw::ID_FILE_NEW, fw::ID_FILE_OPEN, 0, fw::ID_EDIT_COPY, fw::ID_EDIT_PASTE, 0,
                                       ID_CALCULATOR, 0, fw::ID_APP_ABOUT, fw::ID_CONTEXT_HELP}));
        EXPECT_EQ(fw::ControlId(frame->ToolBar()), ID_VIEW_TOOLBAR);
        EXPECT_EQ(fw::ControlId(frame->statusBar()), ID_VIEW_STATUS_BAR);
        QStringList panes;
        for (QLabel* label : frame->statusBar()->findChildren<QLabel*>()) {
            panes.append(label->text());
        }
        EXPECT_TRUE(panes.contains(QStringLiteral("大写")));
        EXPECT_TRUE(panes.contains(QStringLiteral("数字")));

        // The view commands hide and show the three bars and carry their check marks.
        for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_TEMPLATE_BOX}) {
            EXPECT_EQ(app.QueryCommand(id).check, 1) << id;
            // The command is a toggle: the first call hides the bar and clears the check, the
            // second brings it back, so the box is visible again after the loop.
            ASSERT_TRUE(app.ExecuteCommand(id));
            EXPECT_EQ(app.QueryCommand(id).check, 0) << id;
            app.ExecuteCommand(id);
        }
        EXPECT_TRUE(box->isVisible());
    });
}

TEST_F(MainFrame, TabsSwapTheSettingsMenuOnlyWhileNoDocumentIsOpen)
{
    Run([](CLxApp& app, CLxMainFrm* frame) {
        const QStringList base{"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)"};
        const QStringList withSettings{"文件(&F)", "设置(&S)", "系统(&X)", "查看(&V)", "帮助(&H)"};
        CLxTemplateBox* box = frame->TemplateBox();
        EXPECT_EQ(MenuTitles(frame), withSettings);
        // Going through the tab widget rather than SelectModuleTab shows that the box reacts to
        // the widget's own change of index.
        box->Tabs()->setCurrentIndex(1);   // as a click on the tab
        EXPECT_EQ(box->SelectedTab(), 1);
        EXPECT_EQ(MenuTitles(frame), base);
        EXPECT_FALSE(box->Tabs()->widget(0)->isEnabled());
        EXPECT_TRUE(box->Tabs()->widget(1)->isEnabled());
        box->SelectModuleTab(0);
        EXPECT_EQ(MenuTitles(frame), withSettings);
        // The settings popup sits between the first and second base popups, hence position 1.
        EXPECT_EQ(frame->GetMenu()->GetSubMenu(1)->GetMenuItemID(0), TestApp::kSettingsCommand);
        // Leaves the settings popup out before the document opens, so that the later count of 4 in
        // the default menu can reveal a wrongly inserted fifth.
        box->SelectModuleTab(1);

        // A document window shows its own menu; choosing a tab puts no popup into it.
        auto* docTemplate = new fw::DocTemplate(kDocResource, [] { return new fw::Document; },
                                                [] { return new CLxChildFrm; }, [] { return new fw::View; });
        app.AddDocTemplate(docTemplate);
        fw::Document* doc = docTemplate->OpenDocumentFile(QString());
        ASSERT_TRUE(doc);
        ASSERT_TRUE(IsMdiChildActive());
        const QStringList docMenu{"文件(&F)", "窗口(&W)"};
        EXPECT_EQ(MenuTitles(frame), docMenu);
        box->SelectModuleTab(0);
        EXPECT_EQ(box->SelectedTab(), 0);
        EXPECT_EQ(MenuTitles(frame), docMenu);
        // Neither the visible document menu nor the frame's hidden default menu may gain the popup
        // while a document is open, although the tab itself has changed to 0.
        EXPECT_EQ(frame->DefaultMenu()->GetMenuItemCount(), 4);

        doc->OnCloseDocument();
        EXPECT_FALSE(IsMdiChildActive());
        // The index is already 0, so this selects the current tab again; the call has to leave the
        // settings popup in place even though no index changes.
        box->SelectModuleTab(box->SelectedTab());
        EXPECT_EQ(MenuTitles(frame), withSettings);
    });
}

TEST_F(MainFrame, ClosingStoresAndTheNextStartRestoresTheBoxAndTheTab)
{
    int width = 0;
    Run([&](CLxApp&, CLxMainFrm* frame) {
        CLxTemplateBox* box = frame->TemplateBox();
        box->DockAt(fw::AFX_IDW_DOCKBAR_RIGHT);
        box->SetVertSize(QSize(300, 180));
        box->SetHorzSize(QSize(300, 180));
        box->ApplySize();
        box->SelectModuleTab(1);
        // Docking may lay the box out at a width other than the 300 requested, so the real width
        // is read back and used as the expected value from here on.
        width = box->VertSize().width();
        EXPECT_GT(width, 200);
        EXPECT_TRUE(frame->close());
    });
    {
        // Read through a separate connection after the session has ended, so the values come from
        // the settings file and not from the program's memory. The block closes the connection
        // before the next start.
        CDaoDatabase settings;
        ASSERT_TRUE(OpenDatabase(&settings, sessiontest::SettingsFile()));
        ParamRec param(&settings);
        // The row holds width, height and dock bar id separated by spaces; a width of 300 would
        // give "300 180 59421", the last number being the right dock bar.
        EXPECT_EQ(param.GetValue(1201, -1), QStringLiteral("%1 180 59421").arg(width));
        EXPECT_EQ(param.GetValueByName(1201, -2, QStringLiteral("初始模块标签索引")), QStringLiteral("1"));
    }
    Run([&](CLxApp& app, CLxMainFrm* frame) {
        CLxTemplateBox* box = frame->TemplateBox();
        EXPECT_EQ(box->GetDockSide(), fw::AFX_IDW_DOCKBAR_RIGHT);
        EXPECT_EQ(frame->dockWidgetArea(box), Qt::RightDockWidgetArea);
        EXPECT_EQ(box->VertSize().width(), width);
        EXPECT_EQ(box->SelectedTab(), 1);
        // Restoring the tab must also move the current data type, not just the tab widget.
        EXPECT_EQ(GetCurrentDataType(), app.DataTypes().at(1));

        // Floating: the floating size and no dock bar.
        box->SetFloatSize(QSize(300, 400));
        box->FloatAt(frame->mapToGlobal(QPoint(40, 40)));
        EXPECT_TRUE(box->IsFloating());
        EXPECT_TRUE(frame->close());
        // The settings database is still open after the frame closes, since ExitInstance runs only
        // once this lambda has returned. A floating box stores 0 in place of a dock bar id.
        EXPECT_EQ(ParamRec(app.GetSettingsDatabase()).GetValue(1201, -1), QStringLiteral("300 400 0"));
    });
    Run([&](CLxApp&, CLxMainFrm* frame) {
        EXPECT_TRUE(frame->TemplateBox()->IsFloating());
        EXPECT_EQ(frame->TemplateBox()->FloatSize(), QSize(300, 400));
    });
}

TEST_F(MainFrame, AStoredSizeOutsideTheWindowsMiddleGivesTheDefaults)
{
    struct Case {
        const char* stored;
        QSize size;
        int side;
    };
    // A width of 5000 is replaced by the default 250, while the side stored with it still counts.
    // A row without a side, or an empty one, gives the left side, and 260 by 170 is in range and
    // kept.
    const Case cases[] = {
        {"5000 150 59422", QSize(250, 150), fw::AFX_IDW_DOCKBAR_BOTTOM},
        {"10 10", QSize(250, 150), fw::AFX_IDW_DOCKBAR_LEFT},
        {"", QSize(250, 150), fw::AFX_IDW_DOCKBAR_LEFT},
        {"260 170 59419", QSize(260, 170), fw::AFX_IDW_DOCKBAR_TOP},
    };
    for (const Case& c : cases) {
        Run([&](CLxApp& app, CLxMainFrm* frame) {
            ParamRec param(app.GetSettingsDatabase());
            // Closing the previous session stored a layout under this key, so the old row is
            // removed before the case's own text goes in.
            param.Delete(1201, -1);
            ParamRec row;
            row.Set(1201, -1, QString(), QString::fromUtf8(c.stored));
            param.Insert(row);
            frame->RestoreTemplateBoxLayout();
            CLxTemplateBox* box = frame->TemplateBox();
            EXPECT_EQ(box->GetDockSide(), c.side) << c.stored;
            box->hide();   // sizes as stored, not as laid out
            EXPECT_EQ(box->HorzSize(), c.size) << c.stored;
            EXPECT_EQ(box->VertSize(), c.size) << c.stored;
            box->show();
        });
    }
}

TEST_F(MainFrame, EveryRestorePutsTheBoxBackWhereTheSettingsSayWhateverTheUserDidMeanwhile)
{
    Run([&](CLxApp& app, CLxMainFrm* frame) {
        ParamRec param(app.GetSettingsDatabase());
        param.Delete(1201, -1);
        ParamRec row;
        row.Set(1201, -1, QString(), QStringLiteral("260 170 59419"));
        param.Insert(row);
        CLxTemplateBox* box = frame->TemplateBox();
        // The step text is added to each failure, as the same checks run after several different
        // user actions.
        const auto expectStored = [&](const char* step) {
            EXPECT_FALSE(box->IsFloating()) << step;
            EXPECT_EQ(box->GetDockSide(), fw::AFX_IDW_DOCKBAR_TOP) << step;
            EXPECT_EQ(box->HorzSize(), QSize(260, 170)) << step;
            // The one stored size also replaces the floating size, so the 300 by 400 set below
            // must not survive the next restore.
            EXPECT_EQ(box->FloatSize(), QSize(260, 170)) << step;
        };
        frame->RestoreTemplateBoxLayout();
        expectStored("first restore");
        // A second restore with nothing changed has to leave the same state.
        frame->RestoreTemplateBoxLayout();
        expectStored("nothing changed");
        box->SetFloatSize(QSize(300, 400));
        box->FloatAt(frame->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(box->IsFloating());
        frame->RestoreTemplateBoxLayout();
        expectStored("after floating");
        box->DockAt(fw::AFX_IDW_DOCKBAR_LEFT);
        ASSERT_EQ(box->GetDockSide(), fw::AFX_IDW_DOCKBAR_LEFT);
        frame->RestoreTemplateBoxLayout();
        expectStored("after docking left");
        // The stored layout changed by another program counts too.
        param.Delete(1201, -1);
        row.Set(1201, -1, QString(), QStringLiteral("240 160 59422"));
        param.Insert(row);
        frame->RestoreTemplateBoxLayout();
        EXPECT_EQ(box->GetDockSide(), fw::AFX_IDW_DOCKBAR_BOTTOM);
        EXPECT_EQ(box->HorzSize(), QSize(240, 160));
    });
}

TEST_F(MainFrame, TitleNamesProductUnitAndFileAndTheStatusBarTheOperator)
{
    Run([&](CLxApp& app, CLxMainFrm* frame) {
        // As the login leaves them: the file's unit and path, its operator.
        const QString product = QStringLiteral("Quorel预算外资金管理财务软件(A4.6)：");
        EXPECT_EQ(frame->windowTitle(), product + QStringLiteral("××单位(%1)").arg(yearFile));
        EXPECT_EQ(frame->OperatorPane()->text(), QStringLiteral("操作：102,×××"));
        COperEnv& env = app.GetOperEnv();
        env.SetUnitName(QStringLiteral("某某单位"));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        // The new unit and operator are set on the environment object; this call brings both the
        // title and the operator pane up to date with them.
        frame->OnUpdateFrameTitle(true);
        EXPECT_EQ(frame->windowTitle(), product + QStringLiteral("某某单位(%1)").arg(yearFile));
        EXPECT_EQ(frame->OperatorPane()->text(), QStringLiteral("操作：102,张三"));
    });
}

// The picture an installation placed beside the program is tiled; the one
// the user chooses is kept in his data folder, and the installation's
// stays as it was.
TEST_F(MainFrame, BackgroundPictureBesideTheProgramIsTiledAndCanBeChanged)
{
    const QString installed = root + QStringLiteral("/bin/quorel_MainFrm.bmp");
    const QString target = UserDataFolder() + QStringLiteral("/quorel_MainFrm.bmp");
    ASSERT_EQ(MainFrameBackgroundFile(), target);
    // The picture has to be in place before Run, because the tile is expected as soon as the
    // session has started.
    ASSERT_TRUE(Checkers(8, 6, Qt::red).save(installed, "BMP"));
    const QString chosen = root + QStringLiteral("/蓝色.bmp");
    ASSERT_TRUE(Checkers(5, 7, Qt::blue).save(chosen, "BMP"));

    Run([&](CLxApp& app, CLxMainFrm* frame) {
        CMdiClient* client = frame->MdiClient();
        ASSERT_TRUE(client);
        EXPECT_EQ(client->Area(), frame->MdiArea());
        EXPECT_EQ(client->Tile().size(), QSize(8, 6));
        EXPECT_EQ(frame->MdiArea()->background().textureImage().size(), QSize(8, 6));

        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_TRUE(r.open);
            EXPECT_EQ(r.title, QStringLiteral("选择框架背景图案"));
            EXPECT_EQ(r.okText, QStringLiteral("&S.选定"));
            EXPECT_EQ(r.filter, QStringLiteral("位图文件(*.bmp)|*.bmp||"));
            EXPECT_EQ(r.defaultExt, QStringLiteral("bmp"));
            // The dialog proposes the user's copy, even though the picture shown so far comes from
            // the installation.
            EXPECT_EQ(r.fileName, target);
            // Writing the name back and returning true plays the part of a user who picks this
            // file and confirms.
            r.fileName = chosen;
            return true;
        });
        ASSERT_TRUE(app.ExecuteCommand(ID_CHANGE_BACKGROUND));
        EXPECT_EQ(client->Tile().size(), QSize(5, 7));
        EXPECT_EQ(frame->MdiArea()->background().textureImage().size(), QSize(5, 7));
        // The chosen picture has been copied to the user's data folder, so its 5 by 7 size is
        // found there as well as in the tile.
        EXPECT_EQ(QImage(target).size(), QSize(5, 7));

        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            // A name that does not exist makes the copy fail. The error message is expected, and
            // both the tile and the earlier copy must stay at 5 by 7.
            r.fileName = root + QStringLiteral("/missing.bmp");
            return true;
        });
        ui.ExpectMessage(QStringLiteral("拷贝文件失败！"), fw::IDOK);
        app.ExecuteCommand(ID_CHANGE_BACKGROUND);
        EXPECT_EQ(ui.Transcript().back().icon, fw::MB_ICONERROR);
        EXPECT_EQ(client->Tile().size(), QSize(5, 7));
        EXPECT_EQ(QImage(target).size(), QSize(5, 7));
        EXPECT_EQ(QImage(installed).size(), QSize(8, 6));
    });
}

TEST_F(MainFrame, WithoutAPictureTheDocumentAreaKeepsItsOwnBackground)
{
    Run([](CLxApp&, CLxMainFrm* frame) {
        // No client object exists when there is no picture, so callers of MdiClient have to allow
        // for null.
        EXPECT_EQ(frame->MdiClient(), nullptr);
        EXPECT_TRUE(frame->MdiArea()->background().textureImage().isNull());
    });
}

TEST_F(MainFrame, ContextMenuOfTheFrameIsTheViewMenu)
{
    Run([](CLxApp&, CLxMainFrm* frame) {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(0);
        frame->ShowContextMenu(frame->mapToGlobal(QPoint(400, 300)));
        // Stops here if no menu was recorded, since the next line reads the first transcript
        // entry.
        ASSERT_EQ(ui.Transcript().size(), 1);
        const QList<int> enabled = ui.Transcript().at(0).enabledCommands;
        for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_TEMPLATE_BOX, ID_CHANGE_BACKGROUND}) {
            EXPECT_TRUE(enabled.contains(id)) << id;
        }
    });
}

TEST_F(MainFrame, RenamingAModuleRenamesItsTabAndStoresTheLabelForTheUser)
{
    Run([](CLxApp& app, CLxMainFrm* frame) {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_MODULE_RENAME, [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("修改软件模块名称"));
            auto* edit = qobject_cast<QLineEdit*>(fw::FindControl(&d, IDC_MODULE_LABEL));
            ASSERT_TRUE(edit);
            // The edit field starts with the current label of the selected tab.
            EXPECT_EQ(edit->text(), QStringLiteral("账务"));
            edit->setText(QStringLiteral("收支账务"));
            // Sends OK as a command to the dialog, which runs its normal acceptance of the edited
            // text.
            static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
        });
        // The command goes to the template box, not the frame, and acts on the selected tab, here
        // tab 0.
        fw::ExecuteCommand(frame->TemplateBox(), ID_RENAME_MODULE);
        EXPECT_EQ(frame->TemplateBox()->Tabs()->tabText(0), QStringLiteral("收支账务"));
        EXPECT_EQ(app.DataTypes().at(0)->GetTabLabel(), QStringLiteral("收支账务"));
        QString stored;
        // The label of tab index 0 is stored under a name ending in 1, below the user's own key.
        CRegistryKey().ReadString(RegistryRoot::CurrentUser, app.UserKeyPath(), QStringLiteral("tablabel_1"), stored);
        EXPECT_EQ(stored, QStringLiteral("收支账务"));
    });
}

} // namespace
