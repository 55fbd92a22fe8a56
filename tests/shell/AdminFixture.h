#pragma once
// A year file opened as the session's, for the administration commands.
#include "core/DatabaseAccess.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "shell/AdminServices.h"
#include "shell/CLxqkApp.h"
#include "tests/common/TestEnv.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <gtest/gtest.h>

namespace admintest {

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
        ResetAdminServices();
        AdminServices& s = GetAdminServices();
        s.writeLog = [this](int code, const QString& text) { log.append({code, text}); };
        s.exitProgram = [this](int code) { exitCodes.append(code); };
        path = folder + QStringLiteral("/2016.qkd");
        MakeYearFile(year, path, 2016);
        // A new file is left open exclusively; the session opens it shared.
        year.Close();
        ASSERT_TRUE(OpenDatabase(&year, path));
        app.SetYearDatabase(&year);
    }
    void TearDown() override
    {
        app.SetYearDatabase(nullptr);
        ResetAdminServices();
        RegistryStore::SetFilePath(QString());
        fw::App::SetProgramPath(QString());
    }

    void MakeYearFile(CDaoDatabase& db, const QString& file, int y)
    {
        ASSERT_TRUE(CreateDatabase(&db, file));
        app.CreateSystemTables(&db);
        app.InsertInitialRows(&db, y);
    }

    void SetOperator(const QString& number, const QStringList& rights)
    {
        AdminServices& s = GetAdminServices();
        s.operatorNo = [number] { return number; };
        s.hasRightCode = [rights](const QString& code) { return rights.contains(code); };
    }

    QString folder;
    QString path;
    CLxqkApp app;
    CDaoDatabase year;
    QList<QPair<int, QString>> log;
    QList<int> exitCodes;
};

} // namespace admintest
