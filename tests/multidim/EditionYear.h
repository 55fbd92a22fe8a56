#pragma once
// A year file made by the system's own code with the sub-account ledger
// module registered, open as the session's year database, in an edition the
// test chooses ("qkd" the extra-budgetary edition, anything else the
// treasury edition).
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/ParamRows.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestEnv.h"
#include "tests/common/YearFileCopies.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

namespace editiontest {

class EditionApp : public CLxApp {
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
        ledger = new CCkType(configuration);
        ledger->Create();
    }
    QString edition = QStringLiteral("qkd");
    Configuration configuration;
    CCkType* ledger = nullptr;
};

class EditionYear : public ::testing::Test {
protected:
    // Called by each test (or a derived SetUp) with its edition.
    void Open(const QString& edition)
    {
        root = lxtest::MakeTempDir(QStringLiteral("multidim"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app.edition = edition;
        app.SetIdentity();
        app.CreateDataTypes();
        const QString folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        const NewYearFileResult made = lxtest::MakeYearFile(app, folder, QStringLiteral("2017"), edition, {});
        ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        path = made.path;
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    }
    void TearDown() override
    {
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }

    void Exec(const QString& sql) { db.Execute(sql); }
    int Count(const QString& sql) { return SelectLong(&db, sql); }
    // The rows of a query of text columns, each joined by "|".
    QStringList Texts(const QString& sql, int columns)
    {
        LX_Dbset set(0, 0, columns, &db);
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
    void Account(const QString& code, const QString& name, const QString& op = QStringLiteral("0"),
                 const QString& k4 = QString())
    {
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                            "VALUES('%1','%2',1,'%3','0',1,'','','','','%4')")
                 .arg(code, name, op, k4));
    }
    void Bind(int role, const QString& name, const QString& code)
    {
        lxtest::PutParam(&db, ParamCode::KeySubjectBindings, role, name, code);
    }

    QString root;
    QString path;
    // The configuration the ledger module runs in, as its documents get it.
    const Configuration& Config() const { return app.configuration; }
    // The ledger module beside it, as its documents get it.
    ItemLedger LedgerItems() const { return app.ledger->GetItemLedger(); }

    EditionApp app;
    CDaoDatabase db;
};

} // namespace editiontest
