#pragma once
// A year file opened as the session's, for the administration commands.
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ProcessExit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/ProgramResources.h"
#include "shell/AdminServices.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/TestApp.h"
#include "tests/shell/LogEntries.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <gtest/gtest.h>

namespace admintest {

struct ProcessEnded {
    int code;
};

// Ends no process: throws instead, so that the test sees the exit.
class ThrowingExit : public fw::ProcessExitHost {
public:
    void Exit(int code) override { throw ProcessEnded{code}; }
};

class AdminTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        folder = lxtest::MakeTempDir(QStringLiteral("admin"));
        fw::App::SetProgramPath(folder + QStringLiteral("/prog"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        fw::SetProcessExitHost(&exitHost);
        path = folder + QStringLiteral("/2016.qkd");
        MakeYearFile(year, path, 2016);
        // A new file is left open exclusively; the session opens it shared.
        year.Close();
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(OpenDatabase(&year, path));
        env.SetFilePath(path);
        env.SetYear(2016);
        env.SetUnitName(QStringLiteral("××单位"));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        ASSERT_TRUE(CLxLog::OpenLogFile());
    }
    void TearDown() override
    {
        app.GetLogDatabase().Close();
        year.Close();
        fw::SetProcessExitHost(nullptr);
        RegistryStore::SetFilePath(QString());
        fw::App::SetProgramPath(QString());
    }

    void MakeYearFile(CDaoDatabase& db, const QString& file, int y)
    {
        ASSERT_TRUE(CreateDatabase(&db, file));
        app.CreateSystemTables(&db);
        app.InsertInitialRows(&db, y);
    }

    // The operator logged in, holding exactly these rights in the year file.
    void SetOperator(const QString& number, const QStringList& rights)
    {
        year.Execute(QStringLiteral("Delete From PWR Where OPNO=%1").arg(SqlQuote(number)));
        for (const QString& right : rights) {
            year.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values(%1,%2)").arg(SqlQuote(number), SqlQuote(right)));
        }
        COperEnv& env = app.GetOperEnv();
        env.SetOperator(number, QStringLiteral("操作员"));
        env.LoadRights();
    }

    // The entries of the operation log as (code, text), in the order written.
    QList<QPair<int, QString>> Log() { return lxtest::LogEntries(app); }

    QString folder;
    QString path;
    ThrowingExit exitHost;
    TestApp app;
    // The session's own database object, so the commands see the same file.
    CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
};

} // namespace admintest
