#pragma once
// A year file made by the system's own code under an application object
// that registers the sub-account ledger (module 1) and the budget module
// (module 12), in an edition the test chooses, open as the session's year
// database; and a file of the older budget layout made from it.
#include "budget/BudgetLegacyConversion.h"
#include "budget/CZbDataType.h"
#include "budget/DeptBudgetRow.h"
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/budget/BmYsWith.h"
#include "tests/budget/OldBudgetTables.h"
#include "tests/common/ParamRows.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestEnv.h"
#include "tests/common/YearFileCopies.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

namespace budgettest {

class BudgetModuleApp : public CLxApp {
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
        budget = new CZbDataType(configuration, ledger->GetItemLedger());
        budget->Create();
    }
    QString edition = QStringLiteral("zbd");
    Configuration configuration;
    CCkType* ledger = nullptr;
    CZbDataType* budget = nullptr;
};

class BudgetModuleYear : public ::testing::Test {
protected:
    void Open(const QString& edition = QStringLiteral("zbd"))
    {
        root = lxtest::MakeTempDir(QStringLiteral("budgetmodule"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        app.edition = edition;
        app.SetIdentity();
        app.CreateDataTypes();
        const QString folder = root + QStringLiteral("/单位账套/");
        QDir().mkpath(folder);
        const NewYearFileResult made = lxtest::MakeYearFile(app, folder, QStringLiteral("2016"), edition, {});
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

    void Exec(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements) {
            db.Execute(QString::fromUtf8(sql));
        }
    }
    int Count(const QString& sql) { return SelectLong(&db, sql); }
    // The rows of "Select <list> <rest>", each column read as a trimmed
    // text, each row joined by "|".
    QStringList Texts(const QString& list, const QString& rest)
    {
        QStringList items = list.split(QLatin1Char(','));
        for (QString& item : items) {
            item = QStringLiteral("Trim(%1)").arg(item);
        }
        const int columns = int(items.size());
        const QString sql = QStringLiteral("Select ") + items.join(QLatin1Char(',')) + QLatin1Char(' ') + rest;
        LX_Dbset set(0, 0, columns, &db);
        for (int i = 0; i < columns; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        }
        set.Open(dbOpenSnapshot, sql);
        QStringList rows;
        while (!set.IsEOF()) {
            QStringList row;
            for (int i = 0; i < columns; ++i) {
                row << set.m_texts[i];
            }
            rows << row.join(QLatin1Char('|'));
            set.MoveNext();
        }
        return rows;
    }
    QByteArray FileBytes()
    {
        app.SetYearDatabase(nullptr);
        db.Close();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        return bytes;
    }

    // A department budget data file holding the rows in its own BmYs (with
    // texts wider than the year file's when asked, so that a row can be
    // refused there).
    QString MakeDpxFile(const QList<DeptBudgetRow>& rows, bool wide = false)
    {
        const QString file = root + QStringLiteral("/数据%1.dpx").arg(++m_dpxFiles);
        CDaoDatabase dpx;
        EXPECT_TRUE(CreateDatabase(&dpx, file));
        if (wide) {
            BmYsWith([](const QString& c) { return c.startsWith(QLatin1String("bs")); }, ColumnType::Char, 200)
                .Create(&dpx);
        } else {
            CZbDataType::CreateBmYsTable(&dpx);
        }
        DeptBudgetRow writer;
        writer.InsertRows(rows, &dpx);
        dpx.Close();
        return file;
    }

    // Turns the open file into one of the older budget layout: the present
    // budget tables go, the older ones arrive with a small set of rows (two
    // documents, a slip, a journal row, a unit's opening balance, a bank
    // account, subjects, departments and units).
    void MakeLegacyLayout()
    {
        for (const char* t : {"YsZb", "YsZbDir", "YsZbFile0", "YsZbFile1", "YsZbFile2", "YsZbFile3", "BmYs"}) {
            db.Execute(QStringLiteral("Drop Table ") + QString::fromLatin1(t));
        }
        for (const TableDeclaration& table : LegacyBudgetTables()) {
            table.Create(&db);
        }
        Exec({"INSERT INTO YsXm VALUES('401','401')",
              "INSERT INTO YsXm VALUES('501','501')",
              "INSERT INTO YsXm VALUES('406','410')",
              "INSERT INTO YsSubt VALUES('01','税收收入','401')",
              "INSERT INTO YsSubt VALUES('201','一般公共服务','501')",
              "INSERT INTO YsSubt VALUES('20101','人大事务','501')",
              "INSERT INTO YsZbCl VALUES('01','年初预算')",
              "INSERT INTO YsDep VALUES('01','预算科','财预')",
              "INSERT INTO YsDw VALUES('0','本级')",
              "INSERT INTO YsDw VALUES('001','机关')",
              "INSERT INTO YsDw VALUES('1','下级')",
              "INSERT INTO YsDw VALUES('101','乡镇')",
              "INSERT INTO YsDw VALUES('2','不转')",
              "INSERT INTO YsDwMy VALUES('501','001',500)",
              "INSERT INTO YsSheet VALUES('20160315','0001',0,'拨款','501','201','01','','001',1,300,'4','03','0')",
              "INSERT INTO YsMoney VALUES('0','00001','20160320','03','拨款','501','501','201','01','','001',300,"
              "'0001','0002','102','03','0001','0')",
              "INSERT INTO YsBank VALUES('0001','001','机关','123','','','','0','')",
              "INSERT INTO YsZbDir VALUES('20160310','03','00001','财预〖2016〗12号','下达','关于下达指标','正文',"
              "'','','102','103','10','501','01','')",
              "INSERT INTO YsZbDir VALUES('20160105','01','00002','','年初收入','收入预算','','','','102','','00',"
              "'401','01','')",
              "INSERT INTO YsZb VALUES('20160310','03','00001','财预〖2016〗12号','下达','4','10','201','01','001',"
              "'0',0,1000,'501')",
              "INSERT INTO YsZb VALUES('20160310','03','00001','财预〖2016〗12号','下达','4','10','20101','01','101',"
              "'0',1,250,'501')",
              "INSERT INTO YsZb VALUES('20160105','01','00002','','年初收入','0','00','01','01','001','0',0,800,"
              "'401')"});
        lxtest::PutParam(&db, ParamCode::ItemLevelLengths, 14, QString(), QStringLiteral("3"));
        lxtest::PutParam(&db, ParamCode::FirstSlipLayout, 0, QString(), QStringLiteral("旧格式"));
    }

    QString root;
    QString path;
    int m_dpxFiles = 0;
    // The configuration the ledger module runs in, as its documents get it.
    const Configuration& Config() const { return app.configuration; }
    // The ledger module beside it, as the budget module and its documents get it.
    ItemLedger LedgerItems() const { return app.ledger->GetItemLedger(); }

    BudgetModuleApp app;
    CDaoDatabase db;
};

} // namespace budgettest
