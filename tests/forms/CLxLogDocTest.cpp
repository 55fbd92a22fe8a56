// The operation log read as a form: opened by the view-log command through
// the form module, its task chosen in the query dialog, its rows and head.
#include "tests/forms/FormModuleApp.h"

#include "forms/CLxLogDoc.h"
#include "forms/CLxLogView.h"
#include "shell/LogQueryDialog.h"
#include "shell/LogTaskList.h"

namespace formtest {
namespace {

class LogForm : public FormModuleApp {
protected:
    // Runs the view-log command choosing the first listed task.
    CLxLogDoc* OpenLog()
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_LOG_QUERY, [](QDialog& d) {
            auto& dialog = static_cast<LogQueryDialog&>(d);
            ASSERT_GE(dialog.TaskList()->GetItemCount(), 1);
            dialog.TaskList()->SetItemSelected(0, true);
            dialog.OnOK();
        });
        app->OnViewLog();
        Flush();
        const QList<fw::ChildFrame*> frames = app->GetMainWnd()->ChildFrames();
        return frames.isEmpty() ? nullptr : qobject_cast<CLxLogDoc*>(frames.last()->GetActiveDocument());
    }
};

TEST_F(LogForm, TheViewLogCommandOpensTheChosenTasksEntries)
{
    WriteLog(14, QStringLiteral("打开文档：收'入"));
    CLxLogDoc* doc = OpenLog();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_nFlag, CFormDataType::kLogTemplate);
    EXPECT_EQ(doc->GetTitle(), QString());
    EXPECT_EQ(doc->m_task.m_nTask, app->GetLog().m_nTask);
    EXPECT_TRUE(doc->IsReadOnly());
    // Shown: 时分秒, 操作员, 操作模块, 操作内容.
    ASSERT_EQ(doc->m_nShown, 4);
    ASSERT_EQ(doc->GetRowCount(), 2);
    const bool sameSecond = doc->m_rows[0][3] != QStringLiteral("操作员：张三(102) 开始工作");
    const QStringList& opened = doc->m_rows[sameSecond ? 0 : 1];   // the higher code first within a second
    const QStringList& started = doc->m_rows[sameSecond ? 1 : 0];
    EXPECT_EQ(started[0].size(), 8);
    EXPECT_EQ(started[0][2], QLatin1Char(':'));
    EXPECT_EQ(started[1], QStringLiteral("张三(102)"));
    EXPECT_EQ(started[3], QStringLiteral("操作员：张三(102) 开始工作"));
    EXPECT_EQ(opened[3], QStringLiteral("打开文档：收'入"));
    EXPECT_EQ(opened[2], CLxLog::GetOperationName(14));

    // The head names the task; a task still running ends in " ?".
    auto* view = qobject_cast<CLxLogView*>(doc->Views().first());
    ASSERT_TRUE(view);
    QString text;
    ASSERT_TRUE(view->GetNoteText(QStringLiteral("任务号"), text));
    EXPECT_EQ(text, QString::number(doc->m_task.m_nTask));
    ASSERT_TRUE(view->GetNoteText(QStringLiteral("线程号"), text));
    EXPECT_EQ(text, QString::number(-doc->m_task.m_nThreadID));
    ASSERT_TRUE(view->GetNoteText(QStringLiteral("操作时间"), text));
    EXPECT_TRUE(text.endsWith(QStringLiteral("至 ?"))) << text.toStdString();
    EXPECT_FALSE(view->GetNoteText(QStringLiteral("页码"), text));

    // The window is a form window with the log's toolbar.
    auto* frame = qobject_cast<CFormChildFrm*>(view->GetParentFrame());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->ToolBar());
    EXPECT_EQ(app->GetMainWnd()->GetMenu()->GetMenuString(0), QStringLiteral("文件(&F)"));

    // The query texts are kept for the next open.
    doc->OnCloseDocument();
    Flush();
    const QStringList stored = StoredQueryTexts(CFormDataType::kLogTemplate, 0);
    EXPECT_EQ(stored.size(), 5);
}

TEST_F(LogForm, AFinishedTaskShowsItsEndTime)
{
    LogEntry entry;
    entry.m_sT = QStringLiteral("20161205083015");
    const QList<QPair<int, QString>> cells = {{2, "2016"}, {3, "12"},   {4, "05"},     {5, "2016.12.05"},
                                              {6, "12.05"}, {7, "08:30:15"}, {8, "08:30"}, {9, "08"},
                                              {10, "30"},  {11, "15"}};
    for (const auto& [id, cell] : cells) {
        EXPECT_EQ(CLxLogDoc::EntryCell(id, entry), cell) << id;
    }
    CLxLog task;
    task.m_sT1 = QStringLiteral("20161205080000");
    task.m_sT2 = QStringLiteral("20161205093010");
    QString text;
    ASSERT_TRUE(CLxLogView::NoteText(task, QStringLiteral("操作时间"), text));
    EXPECT_EQ(text, QStringLiteral("2016年12月05日08:00:00至09:30:10"));
}

TEST_F(LogForm, TheLogDoesNotOpenWithTheSwitchOff)
{
    app->SetLogOn(false);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("日志开关未打开！"), fw::IDOK);
    app->OnViewLog();
    EXPECT_TRUE(app->GetMainWnd()->ChildFrames().isEmpty());
    app->SetLogOn(true);
}

TEST_F(LogForm, ACancelledQueryOpensNothing)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOG_QUERY, [](QDialog& d) { static_cast<LogQueryDialog&>(d).OnCancel(); });
    app->OnViewLog();
    EXPECT_TRUE(app->GetMainWnd()->ChildFrames().isEmpty());
}

} // namespace
} // namespace formtest
