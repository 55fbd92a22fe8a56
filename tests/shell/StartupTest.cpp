#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/CLxqkApp.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QTabWidget>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A program installed as <root>/inst/bin/quorel, with the engine folder <root>/inst.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("startup"));
        QDir().mkpath(root + QStringLiteral("/inst/bin"));
        programPath = root + QStringLiteral("/inst/bin/quorel");
        fw::App::SetProgramPath(programPath);
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        savedCurrent = QDir::currentPath();
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(savedCurrent);
    }

    QString root;
    QString programPath;
    QString savedCurrent;
};

TEST_F(Startup, BuildsTheProgramInOrder)
{
    CLxqkApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetProductId(), 18);
    EXPECT_EQ(app.GetVersion(), QStringLiteral("A4.6"));
    EXPECT_EQ(app.GetFullVersion(), QStringLiteral("A4.6.48"));
    EXPECT_EQ(app.GetBuildNumber(), 48);
    EXPECT_EQ(app.GetDataFileExt(), QStringLiteral("qkd"));
    EXPECT_EQ(app.GetInternalName(), QStringLiteral("Lxqk"));
    EXPECT_EQ(app.GetProductName(), QStringLiteral("Quorel预算外资金管理财务软件"));
    EXPECT_EQ(app.UserKeyPath(), QStringLiteral("Software\\VaReder\\Lxqk\\A4.6"));
    EXPECT_EQ(app.EngineKeyPath(), QStringLiteral("Software\\DuVoru\\18\\A4.6"));

    // Treasury and accounting first, then reports: the tab order.
    ASSERT_EQ(app.DataTypes().size(), 2);
    EXPECT_EQ(app.DataTypes().at(0)->GetModuleNumber(), 1);
    EXPECT_EQ(app.DataTypes().at(1)->GetModuleNumber(), 3);

    auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("账务"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("报表"));
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_EQ(frame->TemplateBox()->windowTitle(), QStringLiteral("文档模板目录"));
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Quorel预算外资金管理财务软件(A4.6)：")));

    EXPECT_EQ(QDir::currentPath(), root + QStringLiteral("/inst/bin"));
    EXPECT_TRUE(app.CommandLineFile().isEmpty());
    frame->close();
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(Startup, CommandLineOpensOneFileOrEndsTheProgramSilently)
{
    struct Case { QStringList args; bool starts; };
    const Case cases[] = {
        {{}, true},
        {{"/data/单位/2016.qkd"}, true},
        {{"-p", "/data/2016.qkd"}, false},
        {{"-pt", "/data/2016.qkd", "printer"}, false},
        {{"-dde"}, false},
        {{"-Embedding"}, false},
        {{"a.qkd", "b.qkd"}, false},
    };
    for (const Case& c : cases) {
        fw::App::SetCommandLineArguments(c.args);
        lxtest::UiScript ui;   // nothing is shown either way
        CLxqkApp app;
        EXPECT_EQ(app.InitInstance(), c.starts) << c.args.join(' ').toStdString();
        if (c.starts) {
            EXPECT_EQ(app.CommandLineFile(), c.args.value(0));
        }
    }
}

TEST_F(Startup, FailedStartUpDestroysTheMainWindowAndRunsTheExitRoutine)
{
    fw::App::SetCommandLineArguments(QStringList{QStringLiteral("-dde")});
    CLxqkApp app;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
}

TEST_F(Startup, UpdaterIsStartedWithoutWaitingWhenItExists)
{
    const QString out = root + QStringLiteral("/updater-args.txt");
    const QString updater = root + QStringLiteral("/inst/QrlUp");
    QFile script(updater);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(out).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    CLxqkApp app;
    ASSERT_TRUE(app.InitInstance());
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(out) && wait.elapsed() < 10000) {
        QThread::msleep(20);
    }
    QThread::msleep(50);
    QFile args(out);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QString expected = QStringLiteral("\n%1\nLxqk\nQuorel预算外资金管理财务软件\nA\n4.6\nA4.6\n48\n3")
                                 .arg(root + QStringLiteral("/inst/bin"));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), expected);
}

TEST_F(Startup, MissingUpdaterIsNotAnError)
{
    CLxqkApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_FALSE(app.StartUpdater());
}

} // namespace
