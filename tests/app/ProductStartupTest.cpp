/*
 * Starts the whole product on a year file through a scripted login and follows one session from
 * its identity strings to its exit. The fixture points the process-wide program path, command line
 * and registry store at a temporary installation before the application is built. The test then
 * switches tabs, watches the menu bar follow, closes the window and reads back the settings that
 * closing stored.
 */
#include "app/CLxqkApp.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Titles come in bar order with their mnemonics, so a comparison also catches a popup that is
// misplaced.
QStringList MenuTitles(fw::MainFrame* frame)
{
    QStringList titles;
    for (QAction* a : frame->menuBar()->actions()) {
        titles.append(a->text());
    }
    return titles;
}

// The product installed as <root>/bin/quorel, started on a year file.
class ProductStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("product"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        savedCurrent = QDir::currentPath();
        yearFile = DefaultDataFolder() + QStringLiteral("/产品单位/2016.qkd");
        // An existing year file is reused; it is made only when missing.
        if (!QFileInfo::exists(yearFile)) {
            sessiontest::MakeYearFile(yearFile, 2016);
        }
    }
    void TearDown() override
    {
        // These settings outlive the test, so each is cleared and the current folder put back for
        // whatever runs next in the process.
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(savedCurrent);
    }

    QString root;
    QString savedCurrent;
    QString yearFile;
};

TEST_F(ProductStartup, TheEditionShowsTreasuryThenReportsAndTheTreasurySettings)
{
    CLxqkApp app;
    ASSERT_TRUE(sessiontest::StartWithLogin(app, yearFile));
    EXPECT_EQ(app.GetProductId(), 18);
    EXPECT_EQ(app.GetFullVersion(), QStringLiteral("A4.6.48"));
    EXPECT_EQ(app.GetDataFileExt(), QStringLiteral("qkd"));
    EXPECT_EQ(app.UserKeyPath(), QStringLiteral("Software\\VaReder\\Lxqk\\A4.6"));
    EXPECT_EQ(app.EngineKeyPath(), QStringLiteral("Software\\DuVoru\\18\\A4.6"));

    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Quorel预算外资金管理财务软件(A4.6)：")));
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("账务"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("报表"));
    EXPECT_EQ(app.DataTypes().at(0)->GetModuleNumber(), 1);
    EXPECT_EQ(app.DataTypes().at(1)->GetModuleNumber(), 3);

    // The treasury tab brings its settings popup; the report tab has none.
    EXPECT_EQ(MenuTitles(frame), (QStringList{"文件(&F)", "设置(&S)", "系统(&X)", "查看(&V)", "帮助(&H)"}));
    // Popup 1 is the second one, 设置, which stands there only while the treasury tab is current.
    EXPECT_EQ(frame->GetMenu()->GetSubMenu(1)->GetMenuItemID(0), ID_BANK_ACCOUNTS);
    // Besides swapping the menu, this leaves tab 1 current, which is the value expected in the
    // settings after closing.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(MenuTitles(frame), (QStringList{"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)"}));

    // Closing stores the tab and the form module's list view mode.
    EXPECT_TRUE(frame->close());
    // Read after close() has stored the values and before ExitInstance ends the program. The
    // stored tab is its index as text, here "1" for the reports.
    ParamRec param(app.GetSettingsDatabase());
    EXPECT_EQ(param.GetValue(1201, -2), QStringLiteral("1"));
    EXPECT_EQ(param.GetValue(1201, 1), QStringLiteral("0"));
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
