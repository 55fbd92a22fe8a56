#pragma once
// A year file of 2016 made by the system's own code (the ledger module's
// tables, the parameter table, the operators), open as the session's year
// database with operator 102 logged in.
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/SortOrder.h"
#include "ledger/CZwDataType.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/ParamRows.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/YearFileCopies.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace budgettest {

class BudgetSessionApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override
    {
        auto* ledger = new CZwDataType(QStringLiteral("qkd"));
        ledger->Create();
    }
};

class BudgetSessionYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("budget"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app.SetIdentity();
        app.CreateDataTypes();
        const QString folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        const NewYearFileResult made = lxtest::MakeYearFile(app, folder, QStringLiteral("2016"), QStringLiteral("qkd"), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        path = made.path;
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        app.GetOperEnv().SetYear(2016);
    }
    void TearDown() override
    {
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }

    // Closes the year file and opens it again, as a new session would.
    void Reopen()
    {
        app.SetYearDatabase(nullptr);
        db.Close();
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
    }
    // The logged-in operator 102 with exactly these right codes, read as a login does.
    void Grant(const QStringList& rights)
    {
        db.Execute(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(right));
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }
    // "CsN=CsVal" of every row of the code, in CsN order.
    QStringList Rows(int cs)
    {
        return lxtest::ParamTexts(
            &db, lxtest::ParamsOf(cs), [](const ParamRec& r) { return QStringLiteral("%1=%2").arg(r.CsN).arg(r.CsVal); },
            SortOrder::By(QStringLiteral("CSN")));
    }

    QString root;
    QString path;
    BudgetSessionApp app;
    CDaoDatabase db;
};

} // namespace budgettest
