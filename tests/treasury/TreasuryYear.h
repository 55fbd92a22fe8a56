#pragma once
// A year file of 2017 made by the system's own code with the treasury module
// registered, open as the session's year database, in the edition the test
// chooses ("qkd", "dpx" or another extension for the treasury edition).
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/YearFileCopies.h"
#include "treasury/CZysDataType.h"
#include "ui/PrintHost.h"
#include "tests/common/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

namespace treasurytest {

class TreasuryApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = edition;
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override
    {
        configuration = Configuration(edition);
        module = new CZysDataType(configuration);
        module->Create();
    }
    QString edition = QStringLiteral("qkd");
    Configuration configuration;
    CZysDataType* module = nullptr;
};

class TreasuryYear : public ::testing::Test {
protected:
    // Makes the app of the edition and, unless told not to, the year file.
    void Open(const QString& edition, bool makeFile = true)
    {
        root = lxtest::MakeTempDir(QStringLiteral("treasury"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app.edition = edition;
        app.SetIdentity();
        app.CreateDataTypes();
        SetPrintHost(&app);
        folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        if (!makeFile) {
            return;
        }
        const NewYearFileResult made = lxtest::MakeYearFile(app, folder, QStringLiteral("2017"), edition, {});
        ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        path = made.path;
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    }
    void TearDown() override
    {
        SetPrintHost(nullptr);
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }

    CZysDataType& Module() { return *app.module; }
    void Exec(const QString& sql) { db.Execute(sql); }
    void ExecAll(const QStringList& statements)
    {
        for (const QString& sql : statements) {
            db.Execute(sql);
        }
    }
    int Count(const QString& sql) { return SelectLong(&db, sql); }
    // The rows of a query of text columns, each joined by "|".
    QStringList Texts(const QString& sql, int columns = 1, CDaoDatabase* on = nullptr)
    {
        LX_Dbset set(0, 0, columns, on ? on : &db);
        for (int i = 0; i < columns; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        }
        set.Open(dbOpenSnapshot, sql);
        QStringList rows;
        while (!set.IsEOF()) {
            rows << set.m_texts.join(QLatin1Char('|'));
            set.MoveNext();
        }
        return rows;
    }
    // Parameter rows of a code as "CsN|CsNa|CsVal" in CsN order.
    QStringList Params(int cs, CDaoDatabase* on = nullptr)
    {
        return lxtest::ParamLines(on ? on : &db, lxtest::ParamsOf(cs),
                                  SortOrder::ByColumns({QStringLiteral("CSN"), QStringLiteral("CSNA"), QStringLiteral("CSVAL")}));
    }

    QString root;
    QString folder;
    QString path;
    // The configuration the treasury module runs in, as its documents get it.
    const Configuration& Config() const { return app.configuration; }
    // The treasury module as the ledger beside it, as its documents get it.
    ItemLedger LedgerItems() const { return app.module->GetItemLedger(); }

    TreasuryApp app;
    CDaoDatabase db;
};

} // namespace treasurytest
