// The operation log read through the program's menus in every
// configuration: the administrator logs in, compacts the year file, then
// opens 系统 › 查看日志, chooses his task in the list and reads in the log's
// window the entries the login and the compaction wrote, with the task's
// computer, user and time span in its head.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "core/SystemHelpers.h"
#include "forms/CLxLogView.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "resources/FormResource.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "shell/LogQueryDialog.h"
#include "shell/LogTaskList.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/DrawnTexts.h"
#include "tests/common/UiScript.h"
#include "tests/common/EveryConfiguration.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <memory>

namespace {

class OperationLogScenario : public producttest::ProductFixture, public ::testing::WithParamInterface<const char*> {
protected:
    OperationLogScenario()
        : ProductFixture(QStringLiteral("日志单位"), true, QString::fromLatin1(GetParam()))
    {
    }

    void SetUp() override
    {
        ProductFixture::SetUp();
        app = MakeProductApp(extension);
        ASSERT_TRUE(app);
        frame = producttest::StartAs<CLxMainFrm>(*app, yearFile, QStringLiteral("101"), 1100, 780);
        ASSERT_TRUE(frame);
        frame->show();
    }
    void TearDown() override
    {
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }

    std::unique_ptr<CLxProductApp> app;
    CLxMainFrm* frame = nullptr;
};

TEST_P(OperationLogScenario, TheLogWindowShowsTheEntriesOfTheChosenTask)
{
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);   // the compaction's sizes
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("整理当前年度数据文件")}));
        EXPECT_TRUE(ui.Done());
    }

    const int task = app->GetLog().m_nTask;
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOG_QUERY, [task](QDialog& d) {
        auto& dialog = static_cast<LogQueryDialog&>(d);
        LogTaskList* list = dialog.TaskList();
        ASSERT_GE(list->GetItemCount(), 1);
        QAbstractItemView* rows = nullptr;
        for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>()) {
            if (view->isVisible() && !qobject_cast<QHeaderView*>(view)) {
                rows = view;
            }
        }
        ASSERT_TRUE(rows);
        // The session's task is the last of the month: a double click opens it.
        const int last = list->GetItemCount() - 1;
        EXPECT_EQ(list->GetItemText(last, 0).trimmed(), QString::number(task));
        const QModelIndex at = rows->model()->index(last, 0);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualRect(at).center());
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualRect(at).center());
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("查看日志 ...")}));
    EXPECT_TRUE(ui.Done());

    fw::ChildFrame* child = frame->MDIGetActive();
    ASSERT_TRUE(child);
    fw::Document* doc = child->GetActiveDocument();
    ASSERT_TRUE(doc);
    // The log has no title of its own: the main window's title adds no bare separator for it.
    EXPECT_FALSE(frame->windowTitle().trimmed().endsWith(QLatin1Char('-'))) << frame->windowTitle().toStdString();
    QWidget* view = doc->Views().value(0);
    ASSERT_TRUE(qobject_cast<CLxLogView*>(view));
    view->resize(1000, 600);
    QApplication::processEvents();
    const QString shown = lxtest::VisibleTexts(view).join(QLatin1Char('|'));

    EXPECT_FALSE(shown.contains(QStringLiteral("派生类无值提供"))) << shown.toStdString();
    // The entries: the login, the compaction; each with its operator and
    // the name of its operation.
    EXPECT_TRUE(shown.contains(QStringLiteral("操作员：") + app->GetOperEnv().GetOperatorText() + QStringLiteral(" 开始工作")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(app->GetOperEnv().GetOperatorText())) << shown.toStdString();
    for (const int code : {0, 8}) {
        const QString name = CLxLog::GetOperationName(code);
        ASSERT_FALSE(name.isEmpty()) << code;
        EXPECT_TRUE(shown.contains(name)) << name.toStdString() << " in " << shown.toStdString();
    }
    // The head: the task, its computer and user, the time span of a task still running.
    EXPECT_TRUE(shown.contains(QStringLiteral("任务号："))) << shown.toStdString();
    EXPECT_TRUE(lxtest::VisibleTexts(view).contains(QString::number(task))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(GetComputerNameText())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(GetUserNameText())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("至 ?"))) << shown.toStdString();
}

// The first 查看日志 of a year file has chosen no task before: the list
// comes with its first row chosen, so 打开(S) clicked at once opens that
// task's window.
TEST_P(OperationLogScenario, OpenClickedAtOnceOpensTheFirstTaskListed)
{
    lxtest::UiScript ui;
    QString first;
    ui.ExpectDialog(IDD_LOG_QUERY, [&first](QDialog& d) {
        LogTaskList* list = static_cast<LogQueryDialog&>(d).TaskList();
        ASSERT_GE(list->GetItemCount(), 1);
        first = list->GetItemText(0, 0).trimmed();
        lxtest::Click(d, fw::IDOK);
        if (d.isVisible()) {
            ADD_FAILURE() << "打开(S) left the dialog open";
            d.reject();
        }
    });
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("查看日志 ...")}));
    EXPECT_TRUE(ui.Done());
    fw::ChildFrame* child = frame->MDIGetActive();
    ASSERT_TRUE(child);
    QWidget* view = child->GetActiveDocument()->Views().value(0);
    ASSERT_TRUE(qobject_cast<CLxLogView*>(view));
    view->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_TRUE(lxtest::VisibleTexts(view).contains(first)) << lxtest::VisibleTexts(view).join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, OperationLogScenario, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
