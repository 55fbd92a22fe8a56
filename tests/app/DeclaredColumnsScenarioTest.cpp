// A column a build declares is in a year file's table after the next login,
// whatever the file lacked: one dropped from every table a module declares
// comes back, in every configuration.
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/TableDeclaration.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/JetConnection.h"
#include "shell/CLxDataType.h"
#include "shell/SchemaCheckMark.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/EveryConfiguration.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace producttest;

class DeclaredColumns : public ConfigurationScenario, public ::testing::WithParamInterface<const char*> {
protected:
    DeclaredColumns()
        : ConfigurationScenario(QStringLiteral("声明列单位"), QString::fromLatin1(GetParam()),
                                QString::fromLatin1(GetParam()))
    {
    }

    // The tables every module of the running program declares, each once.
    QList<TableDeclaration> Declared() const
    {
        QList<TableDeclaration> tables;
        QSet<QString> names;
        for (CLxDataType* module : app->DataTypes()) {
            for (const TableDeclaration& table : module->DeclaredTables()) {
                if (!names.contains(table.Name().toLower())) {
                    names.insert(table.Name().toLower());
                    tables << table;
                }
            }
        }
        return tables;
    }

    // The last declared column no index holds (the last column when every
    // one is indexed): dropping it leaves the indexes as they are.
    static QString ColumnToDrop(const TableDeclaration& table)
    {
        for (qsizetype i = table.Columns().size() - 1; i >= 0; --i) {
            const QString& name = table.Columns()[i].name;
            bool indexed = false;
            for (const IndexDeclaration& index : table.Indexes()) {
                indexed = indexed || index.columns.contains(name, Qt::CaseInsensitive);
            }
            if (!indexed) {
                return name;
            }
        }
        return table.Columns().last().name;
    }
};

TEST_P(DeclaredColumns, AColumnDroppedFromEveryDeclaredTableIsBackAfterTheNextLogin)
{
    const QList<TableDeclaration> declared = Declared();
    ASSERT_FALSE(declared.isEmpty());
    Stop();
    QStringList dropped;
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, yearFile));
        // Journal rows whose kept totals lose a column with it.
        db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES('20160105','1',1,'','购入','101',1,120.5,2,'1','01','102','0','0')"),
                   dbFailOnError);
        db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES('20160105','1',2,'','购入','201',-1,120.5,0,'1','01','102','0','0')"),
                   dbFailOnError);
        for (const TableDeclaration& table : declared) {
            ASSERT_TRUE(TableExists(&db, table.Name())) << table.Name().toStdString() << " is not in a new file";
            const QString column = ColumnToDrop(table);
            db.Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.Name(), column), dbFailOnError);
            ASSERT_FALSE(FieldExists(&db, table.Name(), column));
            dropped << table.Name() + QLatin1Char('.') + column;
        }
    }
    Restart(extension, yearFile);
    Stop();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, yearFile));
    for (qsizetype i = 0; i < declared.size(); ++i) {
        EXPECT_TRUE(FieldExists(&db, declared[i].Name(), ColumnToDrop(declared[i])))
            << dropped[i].toStdString() << " was not added back";
        EXPECT_TRUE(declared[i].IsHeldBy(&db)) << declared[i].Name().toStdString();
    }
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
}

// Every module's login check is marked under the tables the module
// declares: the mark and the upgrade find them in the one place, and a
// module whose declarations did not change skips its check at the next
// login.
TEST_P(DeclaredColumns, EachModulesCheckMarkStandsForTheTablesItDeclares)
{
    QList<QList<TableDeclaration>> modules;
    for (CLxDataType* module : app->DataTypes()) {
        if (!module->DeclaredTables().isEmpty()) {
            modules << module->DeclaredTables();
        }
    }
    ASSERT_FALSE(modules.isEmpty());
    Stop();
    Restart(extension, yearFile);
    Stop();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, yearFile));
    QStringList marks;
    QList<ParamRec> stamps;
    ParamRec(&db).LoadList(ParamCode::VersionStamp, stamps);
    for (const ParamRec& row : stamps) {
        if (row.CsN >= ParamCode::LedgerTablesChecked) {
            marks << row.CsVal;
        }
    }
    for (const QList<TableDeclaration>& tables : modules) {
        EXPECT_TRUE(marks.contains(SchemaCheckMark::Digest(tables)))
            << "no mark for the tables from " << tables.first().Name().toStdString();
    }
}

class ChartColumnMark : public ConfigurationScenario {
protected:
    ChartColumnMark() : ConfigurationScenario(QStringLiteral("科目列单位"), QStringLiteral("qkd"), QStringLiteral("qkd")) {}
};

// The file was last checked by a build whose chart had no fifth item
// column: its mark says so, and the file lacks the column.
TEST_F(ChartColumnMark, TheChartGetsTheColumnAnEarlierBuildsMarkDidNotDeclare)
{
    Stop();
    const QString k4 = QStringLiteral("K4");
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, yearFile));
        db.Execute(QStringLiteral("ALTER TABLE SUBT DROP COLUMN K4"), dbFailOnError);
        QList<TableDeclaration> earlier;
        for (const TableDeclaration& table : LedgerTable::Upgraded()) {
            if (table.Name() != LedgerTable::Accounts().Name()) {
                earlier << table;
                continue;
            }
            QList<ColumnDeclaration> columns = table.Columns();
            columns.removeAt(table.ColumnIndex(k4));
            earlier << TableDeclaration(table.Name(), columns, table.Indexes(), table.Key());
        }
        ParamRec params(&db);
        params.Delete(ParamCode::VersionStamp, ParamCode::LedgerTablesChecked);
        ParamRec mark;
        mark.Set(ParamCode::VersionStamp, ParamCode::LedgerTablesChecked,
                 QString::number(db.Connection()->SchemaVersion()), SchemaCheckMark::Digest(earlier));
        params.Insert(mark);
    }
    Restart(extension, yearFile);
    Stop();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, yearFile));
    EXPECT_TRUE(FieldExists(&db, QStringLiteral("SUBT"), k4));
    ParamRec mark;
    ASSERT_EQ(ParamRec(&db).Load(ParamCode::VersionStamp, ParamCode::LedgerTablesChecked, mark), 1);
    EXPECT_EQ(mark.CsVal, SchemaCheckMark::Digest(LedgerTable::Upgraded()));
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, DeclaredColumns, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
