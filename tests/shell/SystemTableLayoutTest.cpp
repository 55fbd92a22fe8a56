// The system tables of a year file and the log file come from their
// declarations and keep the layout stored files hold.
#include "core/DatabaseAccess.h"
#include "core/TableDeclaration.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "shell/COperatorRec.h"
#include "shell/FormTables.h"
#include "tests/common/TableShape.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/TestApp.h"

#include <gtest/gtest.h>

namespace {

// The statements that made these tables before they were declared: the
// layout of every year file and log file written so far.
QStringList StoredYearFileLayout()
{
    return {
        "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),\t\tAN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),T13 CHAR(8))",
        "CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))",
        "CREATE Index SYSCSTAB On SysCsTab(CS)",
        QStringLiteral("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(%1))").arg(StoredPasswordWidth()),
        "CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))",
        "CREATE INDEX PWR ON PWR(OPNO)",
        "CREATE TABLE LxFormList(nFlag Long,nForm Long,\t\tsFna Char(200),nOpen Long,nTopNum Long)",
        "CREATE TABLE LxFormFormula(nFlag Long,nForm Long,\t\tnCol Long,nType Long,nFact Long,nLess Long,nMore Long,"
        "\t\tsFormula Char(200))",
        "CREATE TABLE LxFormTopWord(nFlag Long,nForm Long,\t\tnCol1 Long,nRow1 Long,nCol2 Long,nRow2 Long,sWords Char(100))",
        "CREATE TABLE LxFormHeadNote(nFlag Long,nForm Long,bIsTail Long,\t\tnRow Long,nColPecent Long,bIsUse Long,"
        "bIsSystem Long,sNote Char(20),sWords Char(200))",
        "CREATE TABLE LXVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
        "Create Index LXVAR On LXVAR(nSoft,nNo)",
    };
}

QStringList StoredLogFileLayout()
{
    return {
        "CREATE TABLE LxTask(nTask Long,nThreadID Long,sT1 Char(14),sT2 Char(14),sComputer Char(240),sUser Char(240))",
        "CREATE TABLE LxLog(nTask Long,sOp Char(20),sT Char(14),nTaskID Long,sNote Char(240))",
        "CREATE TABLE LxLogOp(sOp Char(20))",
    };
}

void Make(CDaoDatabase& db, const QString& path, const QStringList& statements)
{
    ASSERT_TRUE(CreateDatabase(&db, path));
    for (const QString& sql : statements) {
        db.Execute(sql);
    }
}

TEST(SystemTableLayout, ANewYearFileHoldsTheStoredLayoutOfEverySystemTable)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("layout"));
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    TestApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, folder + QStringLiteral("/made.qkd")));
    app.CreateSystemTables(&made);
    CDaoDatabase stored;
    Make(stored, folder + QStringLiteral("/stored.qkd"), StoredYearFileLayout());
    for (const char* table : {"SYSTAB", "SYSCSTAB", "OPR", "PWR", "LxFormList", "LxFormFormula", "LxFormTopWord",
                              "LxFormHeadNote", "LXVAR"}) {
        SCOPED_TRACE(table);
        const QString shape = lxtest::TableShape(made, QString::fromLatin1(table));
        EXPECT_FALSE(shape.isEmpty());
        EXPECT_EQ(shape, lxtest::TableShape(stored, QString::fromLatin1(table)));
    }
    RegistryStore::SetFilePath(QString());
}

TEST(SystemTableLayout, ANewLogFileHoldsTheStoredLayout)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("loglayout"));
    CDaoDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, folder + QStringLiteral("/made.slg")));
    CLxLog::CreateLogTables(&made);
    CDaoDatabase stored;
    Make(stored, folder + QStringLiteral("/stored.slg"), StoredLogFileLayout());
    for (const char* table : {"LxTask", "LxLog", "LxLogOp"}) {
        SCOPED_TRACE(table);
        const QString shape = lxtest::TableShape(made, QString::fromLatin1(table));
        EXPECT_FALSE(shape.isEmpty());
        EXPECT_EQ(shape, lxtest::TableShape(stored, QString::fromLatin1(table)));
    }
}

// An older file's form tables miss nothing after the check; one it lacks is made.
TEST(SystemTableLayout, TheFormTablesCheckMakesOnlyTheMissingOnes)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("formtables"));
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/old.qkd")));
    for (const TableDeclaration& table : FormTables()) {
        if (table.Name() == QLatin1String("LxFormList")) {
            table.Create(&db);
        }
    }
    db.Execute("INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(220,1,'表',0,0)");
    CreateFormTables(&db);
    for (const char* table : {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote"}) {
        EXPECT_TRUE(TableExists(&db, QString::fromLatin1(table))) << table;
    }
    EXPECT_EQ(SelectText(&db, "Select Rtrim(sFna) From LxFormList Where nFlag=220"), "表");
}

} // namespace
