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

// The system tables as every year file and log file written so far hold them.
QList<lxtest::StoredTable> StoredYearFileLayout()
{
    // Each entry names a table, its column declarations and its index list, so PWR has the index
    // PWR(OPNO) and SYSTAB has none. The width of PSD comes from StoredPasswordWidth() and is not
    // written out here.
    return {
        {"SYSTAB",
         {"NA CHAR(40)", "KJ CHAR(8)", "AN CHAR(10)", "PY LONG", "MM LONG", "JT CHAR(3)", "T1 CHAR(8)", "T13 CHAR(8)"},
         {}},
        {"SYSCSTAB", {"CS LONG", "CSN LONG", "CSNA CHAR(200)", "CSVAL CHAR(200)"}, {"SYSCSTAB(CS)"}},
        {"OPR", {"OPNO CHAR(3)", "NA CHAR(8)", QStringLiteral("PSD CHAR(%1)").arg(StoredPasswordWidth())}, {}},
        {"PWR", {"OPNO CHAR(3)", "PWR CHAR(4)"}, {"PWR(OPNO)"}},
        {"LxFormList", {"nFlag LONG", "nForm LONG", "sFna CHAR(200)", "nOpen LONG", "nTopNum LONG"}, {}},
        {"LxFormFormula",
         {"nFlag LONG", "nForm LONG", "nCol LONG", "nType LONG", "nFact LONG", "nLess LONG", "nMore LONG",
          "sFormula CHAR(200)"},
         {}},
        {"LxFormTopWord",
         {"nFlag LONG", "nForm LONG", "nCol1 LONG", "nRow1 LONG", "nCol2 LONG", "nRow2 LONG", "sWords CHAR(100)"},
         {}},
        {"LxFormHeadNote",
         {"nFlag LONG", "nForm LONG", "bIsTail LONG", "nRow LONG", "nColPecent LONG", "bIsUse LONG", "bIsSystem LONG",
          "sNote CHAR(20)", "sWords CHAR(200)"},
         {}},
        {"LXVAR",
         {"nSoft LONG", "nNo LONG", "SVAR CHAR(10)", "SEXP CHAR(200)", "SNOTE CHAR(60)", "NTYPE LONG"},
         {"LXVAR(nSoft,nNo)"}},
    };
}

// These tables stand apart from the year file's because CLxLog::CreateLogTables makes them,
// without any application object.
QList<lxtest::StoredTable> StoredLogFileLayout()
{
    return {
        {"LxTask",
         {"nTask LONG", "nThreadID LONG", "sT1 CHAR(14)", "sT2 CHAR(14)", "sComputer CHAR(240)", "sUser CHAR(240)"},
         {}},
        {"LxLog", {"nTask LONG", "sOp CHAR(20)", "sT CHAR(14)", "nTaskID LONG", "sNote CHAR(240)"}, {}},
        {"LxLogOp", {"sOp CHAR(20)"}, {}},
    };
}

TEST(SystemTableLayout, ANewYearFileHoldsTheStoredLayoutOfEverySystemTable)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("layout"));
    // The registry path is set before the application exists, so what it stores while taking its
    // identity lands in the temporary folder. The empty path at the end of the test undoes this.
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    TestApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, folder + QStringLiteral("/made.qkd")));
    app.CreateSystemTables(&made);
    // The loop asks for the listed tables and no others, so a system table added later is checked
    // only once it has an entry in StoredYearFileLayout().
    for (const lxtest::StoredTable& table : StoredYearFileLayout()) {
        SCOPED_TRACE(table.name.toStdString());
        EXPECT_EQ(lxtest::LayoutOf(made, table.name), table);
    }
    RegistryStore::SetFilePath(QString());
}

TEST(SystemTableLayout, ANewLogFileHoldsTheStoredLayout)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("loglayout"));
    CDaoDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, folder + QStringLiteral("/made.slg")));
    CLxLog::CreateLogTables(&made);
    for (const lxtest::StoredTable& table : StoredLogFileLayout()) {
        // The trace puts the table's name into the failure message, which would otherwise not tell
        // which pass of the loop failed.
        SCOPED_TRACE(table.name.toStdString());
        EXPECT_EQ(lxtest::LayoutOf(made, table.name), table);
    }
}

// An older file's form tables miss nothing after the check; one it lacks is made.
TEST(SystemTableLayout, TheFormTablesCheckMakesOnlyTheMissingOnes)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("formtables"));
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/old.qkd")));
    // The old file is imitated by creating LxFormList alone out of the form table declarations;
    // the other three stay missing.
    for (const TableDeclaration& table : FormTables()) {
        if (table.Name() == QLatin1String("LxFormList")) {
            table.Create(&db);
        }
    }
    // This row marks the existing table. Had CreateFormTables dropped and remade LxFormList, the
    // row would be gone and the last check would fail.
    db.Execute("INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(220,1,'表',0,0)");
    CreateFormTables(&db);
    for (const char* table : {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote"}) {
        EXPECT_TRUE(TableExists(&db, QString::fromLatin1(table))) << table;
    }
    // sFna is a fixed-width CHAR(200) column, so the query trims the padding before the
    // comparison.
    EXPECT_EQ(SelectText(&db, "Select Rtrim(sFna) From LxFormList Where nFlag=220"), "表");
}

} // namespace
