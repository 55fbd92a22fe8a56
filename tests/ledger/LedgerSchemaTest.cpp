/*
 * Tests that a new year file gets the ledger tables as laid out, and that files in older layouts
 * are upgraded to the same schema with their rows, parameters and accounts carried over. Most
 * tests bend a file to an old shape with MakeOldShape, run the upgrade and read the result back as
 * sorted texts. Two observers listen to the schema statements: one counts them, to show that a
 * finished file is left alone, and one throws at a chosen statement, to show that a broken-off
 * upgrade can be run again. Both put back the observer they found, so they have to be nested by
 * scope. Notices are caught by MessageLog or scripted with UiScript.
 */
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableShape.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/LedgerFixture.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Counts the schema statements run while it is installed.
class StatementCount : public SchemaStatementObserver {
public:
    // Installing hands back the observer that was active before, which the destructor puts back.
    // Two of them alive at once must therefore end in reverse order, as block scope ensures;
    // otherwise a destroyed observer could be installed again.
    StatementCount() : m_previous(SetSchemaStatementObserver(this)) {}
    ~StatementCount() override { SetSchemaStatementObserver(m_previous); }
    void OnStatement(const QString&) override { ++count; }

    int count = 0;

private:
    SchemaStatementObserver* m_previous;
};

// While installed, the engine refuses the statement run at the index given
// (0: the first); the statement refused is kept.
class RefuseStatement : public SchemaStatementObserver {
public:
    // The members are initialised in the order they are declared, so m_index and m_seen are set
    // before m_previous installs this object and statements can arrive.
    explicit RefuseStatement(int index) : m_index(index), m_previous(SetSchemaStatementObserver(this)) {}
    ~RefuseStatement() override { SetSchemaStatementObserver(m_previous); }
    void OnStatement(const QString& sql) override
    {
        // The count moves on even for the refused statement, so exactly one is refused: with index
        // 2 the first two pass, the third throws and later ones pass again.
        if (m_seen++ == m_index) {
            // Kept before the throw, because the test needs the text afterwards to name the
            // statement in a failure message.
            refused = sql;
            throw CDaoException(3260);
        }
    }

    QString refused;

private:
    int m_index;
    // Statements seen so far, the refused one included.
    int m_seen = 0;
    SchemaStatementObserver* m_previous;
};

// Each test starts with db open on a fresh 2017 file in the current layout. It serves either as
// the model to compare with or as the file to bend to an old shape.
class LedgerSchema : public LedgerYear {
protected:
    // The state a file reaches when it is upgraded without interruption.
    QStringList UpgradedState(OldShape shape)
    {
        // Each shape has a year of its own, apart from the fixture's 2017 and from the 2013 and
        // 2014 of the interruption test, so that no two files in the folder share a name.
        const QString other = MakeYear(shape == OldShape::BeforeItems ? QStringLiteral("2015") : QStringLiteral("2016"));
        CDaoDatabase old;
        EXPECT_TRUE(OpenDatabase(&old, other));
        MakeOldShape(&old, shape);
        // Takes the notices of the upgrade, which go to message boxes here; the texts are not
        // looked at.
        MessageLog messages;
        app.ledger->UpgradeData(&old, TalkInMessageBoxes());
        return StateOf(&old);
    }
};

TEST_F(LedgerSchema, NewFileHoldsTheLedgerTablesAsLaidOut)
{
    // Columns are compared in table order and in their exact case (bz, not BZ), which is stricter
    // than SchemaOf. A new file has no appended columns, so the order has to match. The indexes
    // come sorted by name from IndexesOf.
    const struct {
        const char* table;
        const char* columns;
        const char* indexes;
    } expected[] = {
        {"SUBT",
         "KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL CHAR(1),DLF LONG,DLW LONG,"
         "K0 CHAR(1),K1 CHAR(1),K2 CHAR(1),K3 CHAR(1),K4 CHAR(1)",
         "SUBT(KNO) SUBT1(CLAS,KNO)"},
        {"P0",
         "T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(25),F LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),"
         "TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1)",
         "P0(TT,CER) P01(KNO,T) P02(KNO,TT) P03(KNO,T,CER,MK,F,MY,NU) P04(KNO,TT,CER)"},
        {"CERDIR", "T CHAR(8),CER CHAR(4),OPP CHAR(3),OPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),TT CHAR(2),bz CHAR(1)",
         "CERDIR(T,CER) CERDIR1(TT,CER)"},
        {"CERCLS", "CNO CHAR(2),NA CHAR(20)", ""},
        {"AUTDIR", "N LONG,NA CHAR(40),bz CHAR(1)", ""},
        {"AUTCER",
         "N LONG,RN LONG,MRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),FMLNU CHAR(250),USINGSUB CHAR(5)", ""},
        {"WBT", "WNO CHAR(4),NA CHAR(10),HO CHAR(25)", ""},
        {"WBR", "WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE", "WBR(WNO,T)"},
        {"PRG", "KNO CHAR(16),Na CHAR(60),UN CHAR(10),Path CHAR(255)", "PRG(KNO)"},
        {"PM",
         "T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),KNO0 CHAR(16),KNO1 CHAR(16),KNO2 CHAR(16),"
         "KNO3 CHAR(16),KNO4 CHAR(16),F LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),"
         "bz CHAR(1),JC CHAR(1)",
         "PM(TT,CER) PM0(KNO) PM1(KNO0) PM2(KNO1) PM3(KNO2) PM4(KNO3) PM5(KNO4) PM6(KNO,KNO0,KNO1) PM7(KNO4,KNO0)"},
        {"AST",
         "KNO CHAR(25),ggtz CHAR(60),cfdd CHAR(60),sybm CHAR(30),uy DOUBLE,nu DOUBLE,dw CHAR(10),mmy DOUBLE,"
         "Amy DOUBLE,zy DOUBLE,MO CHAR(25),ZO CHAR(25),BT CHAR(6),K CHAR(1),gb CHAR(10),bz CHAR(250),zt DOUBLE,"
         "my DOUBLE,nclj DOUBLE",
         "AST(KNO)"},
    };
    // The trace names the table, as the two comparisons below are the same for each entry.
    for (const auto& table : expected) {
        SCOPED_TRACE(table.table);
        EXPECT_EQ(ColumnsOf(&db, QString::fromLatin1(table.table)), QString::fromLatin1(table.columns));
        EXPECT_EQ(IndexesOf(&db, QString::fromLatin1(table.table)), QString::fromLatin1(table.indexes));
    }
    // Nobody makes the item chart and its journal.
    EXPECT_FALSE(TableExists(&db, QStringLiteral("XM")));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("PX")));
}

// The ledger tables as stored files hold them, the kept totals with them:
// what the declarations must still make.
const lxtest::StoredTable kStoredLedgerTables[] = {
    {"SUBT",
     {"KNO CHAR(25)", "NA CHAR(30)", "CLAS LONG", "OP CHAR(1)", "FZ CHAR(1)", "FZN CHAR(10)", "DL CHAR(1)", "DLF LONG",
      "DLW LONG", "K0 CHAR(1)", "K1 CHAR(1)", "K2 CHAR(1)", "K3 CHAR(1)", "K4 CHAR(1)"},
     {"SUBT(KNO)", "SUBT1(CLAS,KNO)"}},
    {"P0",
     {"T CHAR(8)", "CER CHAR(4)", "RN LONG", "DZ CHAR(4)", "MRY CHAR(40)", "KNO CHAR(25)", "F LONG", "MY DOUBLE",
      "NU DOUBLE", "MK CHAR(1)", "TT CHAR(2)", "OPNO CHAR(3)", "LY CHAR(1)", "bz CHAR(1)"},
     {"P0(TT,CER)", "P01(KNO,T)", "P02(KNO,TT)", "P03(KNO,T,CER,MK,F,MY,NU)", "P04(KNO,TT,CER)"}},
    {"CERCLS", {"CNO CHAR(2)", "NA CHAR(20)"}, {}},
    {"AUTDIR", {"N LONG", "NA CHAR(40)", "bz CHAR(1)"}, {}},
    {"AUTCER",
     {"N LONG", "RN LONG", "MRY CHAR(40)", "KNO CHAR(200)", "F LONG", "FML CHAR(250)", "FMLNU CHAR(250)",
      "USINGSUB CHAR(5)"},
     {}},
    {"CERDIR",
     {"T CHAR(8)", "CER CHAR(4)", "OPP CHAR(3)", "OPN CHAR(3)", "PN LONG", "LY CHAR(1)", "MK CHAR(1)", "TT CHAR(2)",
      "bz CHAR(1)"},
     {"CERDIR(T,CER)", "CERDIR1(TT,CER)"}},
    {"WBT", {"WNO CHAR(4)", "NA CHAR(10)", "HO CHAR(25)"}, {}},
    {"WBR", {"WNO CHAR(4)", "T CHAR(8)", "MY1 DOUBLE", "MY2 DOUBLE"}, {"WBR(WNO,T)"}},
    {"PRG", {"KNO CHAR(16)", "Na CHAR(60)", "UN CHAR(10)", "Path CHAR(255)"}, {"PRG(KNO)"}},
    {"PM",
     {"T CHAR(8)", "CER CHAR(4)", "RN LONG", "MRY CHAR(40)", "KNO CHAR(25)", "KNO0 CHAR(16)", "KNO1 CHAR(16)",
      "KNO2 CHAR(16)", "KNO3 CHAR(16)", "KNO4 CHAR(16)", "F LONG", "MY DOUBLE", "NU DOUBLE", "MK CHAR(1)", "TT CHAR(2)",
      "OPNO CHAR(3)", "LY CHAR(1)", "bz CHAR(1)", "JC CHAR(1)"},
     {"PM(TT,CER)", "PM0(KNO)", "PM1(KNO0)", "PM2(KNO1)", "PM3(KNO2)", "PM4(KNO3)", "PM5(KNO4)", "PM6(KNO,KNO0,KNO1)",
      "PM7(KNO4,KNO0)"}},
    {"AST",
     {"KNO CHAR(25)", "ggtz CHAR(60)", "cfdd CHAR(60)", "sybm CHAR(30)", "uy DOUBLE", "nu DOUBLE", "dw CHAR(10)",
      "mmy DOUBLE", "Amy DOUBLE", "zy DOUBLE", "MO CHAR(25)", "ZO CHAR(25)", "BT CHAR(6)", "K CHAR(1)", "gb CHAR(10)",
      "bz CHAR(250)", "zt DOUBLE", "my DOUBLE", "nclj DOUBLE"},
     {"AST(KNO)"}},
    {"P0T",
     {"KNO CHAR(25)", "TT CHAR(2)", "CER CHAR(1)", "MK CHAR(1)", "bz CHAR(1)", "T1 CHAR(8)", "T2 CHAR(8)", "N LONG",
      "JN LONG", "MJ DOUBLE", "MD DOUBLE", "NJ DOUBLE", "ND DOUBLE"},
     {"P0T(KNO,TT,CER,MK,bz)"}},
    {"P0Y",
     {"KNO CHAR(25)", "CER CHAR(1)", "MK CHAR(1)", "bz CHAR(1)", "T1 CHAR(8)", "T2 CHAR(8)", "N LONG", "JN LONG",
      "MJ DOUBLE", "MD DOUBLE", "NJ DOUBLE", "ND DOUBLE"},
     {"P0Y(KNO,CER,MK,bz)"}},
};

// Finds an entry by name. For a name not in the list it returns an empty table; that one is
// static, so the reference stays valid after the call.
const lxtest::StoredTable& StoredLedgerTable(const char* name)
{
    for (const lxtest::StoredTable& table : kStoredLedgerTables) {
        if (table.name == QLatin1String(name)) {
            return table;
        }
    }
    static const lxtest::StoredTable none;
    return none;
}

TEST_F(LedgerSchema, NewUpgradedAndMendedFilesHoldTheTablesStoredFilesHold)
{
    // A new file is compared as it stands, column order included; the upgraded files further down
    // are compared with InAnyOrder.
    for (const lxtest::StoredTable& table : kStoredLedgerTables) {
        SCOPED_TRACE(table.name.toStdString());
        EXPECT_EQ(lxtest::LayoutOf(db, table.name), table);
    }
    // A chart under another name: its indexes are named after it.
    CreateChartTable(&db, QStringLiteral("XM"));
    // A copy is altered, so the shared expectation keeps the name and indexes of SUBT. Only these
    // two parts differ: SUBT(KNO) becomes XM(KNO) and SUBT1(CLAS,KNO) becomes XM1(CLAS,KNO), while
    // the columns are the same.
    lxtest::StoredTable items = StoredLedgerTable("SUBT");
    items.name = QStringLiteral("XM");
    items.indexes = QStringList{QStringLiteral("XM(KNO)"), QStringLiteral("XM1(CLAS,KNO)")};
    EXPECT_EQ(lxtest::LayoutOf(db, QStringLiteral("XM")), items);
    // Its journal, for the modules that bring one: P0's columns and the
    // three indexes of P0's layout, named after it.
    LedgerTable::ItemChartJournal().Create(&db);
    const lxtest::StoredTable itemJournal = {
        "PX",
        StoredLedgerTable("P0").columns,
        {"PX(TT,CER)", "PX1(KNO,T)", "PX2(KNO,TT)"}};
    EXPECT_EQ(lxtest::LayoutOf(db, QStringLiteral("PX")), itemJournal);

    // Older layouts, and a file that lost a table, an index and a column.
    const struct {
        const char* name;
        std::function<void(CDaoDatabase*)> make;
    } older[] = {
        {"before items", [](CDaoDatabase* f) { MakeOldShape(f, OldShape::BeforeItems); }},
        {"two dimensions", [](CDaoDatabase* f) { MakeOldShape(f, OldShape::TwoDimensions); }},
        {"lacking parts",
         [](CDaoDatabase* f) {
             // One loss of each kind: a whole table, a column, and indexes on two tables. The
             // upgrade has to notice each from the file itself, since the file is otherwise up to
             // date.
             ExecAll(f, {"DROP TABLE CERCLS", "DROP INDEX WBR ON WBR", "ALTER TABLE AST DROP COLUMN bz",
                         "DROP INDEX PM4 ON PM"});
         }},
    };
    // Each case works on its own file: 2011, 2012 and 2013.
    int year = 2011;
    for (const auto& c : older) {
        SCOPED_TRACE(c.name);
        CDaoDatabase old;
        ASSERT_TRUE(OpenDatabase(&old, MakeYear(QString::number(year++))));
        c.make(&old);
        {
            MessageLog messages;
            app.ledger->UpgradeData(&old, TalkInMessageBoxes());
        }
        for (const lxtest::StoredTable& table : kStoredLedgerTables) {
            SCOPED_TRACE(table.name.toStdString());
            // The order is left out because an upgrade appends columns. AST.bz, dropped above,
            // comes back behind nclj instead of before zt.
            EXPECT_EQ(lxtest::InAnyOrder(lxtest::LayoutOf(old, table.name)), lxtest::InAnyOrder(table));
        }
    }
}

// The comparison with the stored layout tells each way a declaration can
// drift from what the files hold.
TEST_F(LedgerSchema, ADeclarationThatDriftsFromTheStoredLayoutIsTold)
{
    using Change = std::function<void(QList<ColumnDeclaration>&, QList<IndexDeclaration>&)>;
    // The numbers are positions in P0's column list: 3 is DZ, 5 is KNO (25 wide, made 24), 2 is
    // RN, 7 and 8 are MY and NU, 13 is bz. MY and NU are both DOUBLE, so swapping them changes
    // nothing but the order, and BZ for bz nothing but the case. DZ and bz are in none of P0's
    // indexes, so the table can still be created when one is dropped or renamed.
    const struct {
        const char* table;
        const char* change;
        Change apply;
    } cases[] = {
        {"P0", "a column dropped", [](QList<ColumnDeclaration>& c, QList<IndexDeclaration>&) { c.removeAt(3); }},
        {"P0", "a width changed", [](QList<ColumnDeclaration>& c, QList<IndexDeclaration>&) { c[5].width = 24; }},
        {"P0", "a type changed",
         [](QList<ColumnDeclaration>& c, QList<IndexDeclaration>&) { c[2].type = ColumnType::Double; }},
        {"P0", "columns swapped",
         [](QList<ColumnDeclaration>& c, QList<IndexDeclaration>&) { c.swapItemsAt(7, 8); }},
        {"P0", "a column renamed",
         [](QList<ColumnDeclaration>& c, QList<IndexDeclaration>&) { c[13].name = QStringLiteral("BZ"); }},
        {"P0", "an index missing", [](QList<ColumnDeclaration>&, QList<IndexDeclaration>& x) { x.removeLast(); }},
        {"P0", "an index on other columns",
         [](QList<ColumnDeclaration>&, QList<IndexDeclaration>& x) { x[1].columns.removeLast(); }},
        {"P0", "an index made unique",
         [](QList<ColumnDeclaration>&, QList<IndexDeclaration>& x) { x[0].unique = true; }},
        {"P0T", "a column added",
         [](QList<ColumnDeclaration>& c, QList<IndexDeclaration>&) { c.append({QStringLiteral("X"), ColumnType::Long}); }},
        {"P0Y", "an index renamed",
         [](QList<ColumnDeclaration>&, QList<IndexDeclaration>& x) { x[0].name = QStringLiteral("P0Y1"); }},
    };
    const QString folder = lxtest::MakeTempDir(QStringLiteral("drift"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // A name other than P0 and P0T falls through to the year totals, so a case for a further
        // table needs a branch here.
        const TableDeclaration& declared = QLatin1String(c.table) == QLatin1String("P0")    ? LedgerTable::Journal()
                                           : QLatin1String(c.table) == QLatin1String("P0T") ? JournalMonthTotalsTable()
                                                                                            : JournalYearTotalsTable();
        // Copies, which the change may edit; the declaration itself is shared with the rest of the
        // program and must stay as it is.
        QList<ColumnDeclaration> columns = declared.Columns();
        QList<IndexDeclaration> indexes = declared.Indexes();
        CDaoDatabase file;
        ASSERT_TRUE(CreateDatabase(&file, folder + QStringLiteral("/%1.qkd").arg(n++)));
        TableDeclaration(declared.Name(), columns, indexes).Create(&file);
        // The untouched declaration has to match first. Without this the inequality below would
        // prove nothing, since it could come from a difference that was there before the change.
        ASSERT_EQ(lxtest::LayoutOf(file, declared.Name()), StoredLedgerTable(c.table));
        // The changed table is made under the same name in the same file, so the first one has to
        // go.
        file.Execute(QStringLiteral("DROP TABLE ") + declared.Name());
        c.apply(columns, indexes);
        TableDeclaration(declared.Name(), columns, indexes).Create(&file);
        EXPECT_NE(lxtest::LayoutOf(file, declared.Name()), StoredLedgerTable(c.table));
    }
}

TEST_F(LedgerSchema, UpToDateFileRunsNoStatementAndShowsNothing)
{
    // Installed before the first reading, so the count covers the upgrade and both the reading
    // before and the one after it. Reading the state runs no schema statement, or the zero would
    // not hold.
    StatementCount statements;
    const QStringList before = StateOf(&db);
    lxtest::UiScript ui; // any message fails the test
    app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_EQ(statements.count, 0);
    EXPECT_EQ(StateOf(&db), before);
}

TEST_F(LedgerSchema, OldFilesReachTheSchemaOfANewFileWithTheirData)
{
    // The model is the fixture's own new file, not a written list, so a change to the declarations
    // needs no change here.
    const QStringList fresh = SchemaOf(&db);
    // The notices are listed in the order they must appear. Each shape lacks different things and
    // so passes through different steps.
    const struct {
        OldShape shape;
        QStringList messages;
    } cases[] = {
        {OldShape::BeforeItems,
         {"该年度数据需要升级！", "该年度数据需要升级：支持分项目、单位核算！", "该年度数据需要升级：完善现金流量表！"}},
        {OldShape::TwoDimensions, {"该年度数据需要升级：支持分项目的数量核算！", "该年度数据需要升级：支持单位的账套位置！"}},
    };
    int year = 2010;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messages.join(QLatin1Char(' ')).toStdString());
        CDaoDatabase old;
        ASSERT_TRUE(OpenDatabase(&old, MakeYear(QString::number(year++))));
        MakeOldShape(&old, c.shape);
        {
            MessageLog messages;
            app.ledger->UpgradeData(&old, TalkInMessageBoxes());
            // The whole list is compared, so a missing, additional or reordered notice fails.
            EXPECT_EQ(messages.texts, c.messages);
            EXPECT_THAT(messages.icons, ::testing::Each(unsigned(fw::MB_ICONINFORMATION)));
        }
        EXPECT_EQ(SchemaOf(&old), fresh);
        // CKDW belongs to the two-dimension shape and Flxz to the one before items. A table that
        // the shape never had passes here without proving anything.
        for (const char* gone : {"CKDW", "Flxz", "PzMakerKno"}) {
            EXPECT_FALSE(TableExists(&old, QString::fromLatin1(gone))) << gone;
        }
        // Once upgraded, a file runs nothing more.
        StatementCount statements;
        lxtest::UiScript quiet;
        // A second run in the same session: a step that does not recognise its own result would
        // show up here as a statement or a message.
        app.ledger->UpgradeData(&old, TalkInMessageBoxes());
        EXPECT_EQ(statements.count, 0);
    }
}

TEST_F(LedgerSchema, FileBeforeItemsGetsOperatorsFlagsAndItemTables)
{
    // Both vouchers of this shape have the number 0001, one in month 01 made by 103 and one in
    // month 02 made by 102. Their lines end with different operators only if the voucher is found
    // by month and number together.
    MakeOldShape(&db, OldShape::BeforeItems);
    {
        MessageLog messages;
        app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    }
    // Opening rows take the lowest operator but 101, voucher lines their maker.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(TT),RTrim(CER),CStr(RN),RTrim(OPNO),RTrim(DZ),RTrim(LY),RTrim(bz) From P0 Order By TT,CER,RN"), 7),
                ElementsAre("01||1|102||0|0", "01|0001|1|103||0|0", "01|0001|2|103||0|0", "02|0001|1|102||0|0",
                            "02|0001|2|102||0|0"));
    // The voucher rows were inserted without bz and must end with the text 0, not NULL.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(CER),RTrim(bz) From CERDIR Order By TT"), 2), ElementsAre("0001|0", "0001|0"));
    // The five group columns are joined into one text: it is empty for each account, as nothing in
    // this shape ties an account to a group.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO),K0+K1+K2+K3+K4 From SUBT Order By KNO"), 2),
                ElementsAre("101|", "102|", "102-01|"));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(NA),RTrim(bz) From AUTDIR"), 2), ElementsAre("收款|0"));
    // The stored layouts of the two ledger forms go; the voucher's stays.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(nFlag) From LxFormList"), 1), ElementsAre("100"));
    // MakeOldShape dropped PRG and AST, so these are tables made by the upgrade, and they start
    // without rows.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PRG")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From AST")), 0);
}

TEST_F(LedgerSchema, OperatorsAreNotFilledWhile101IsTheOnlyOperator)
{
    MakeOldShape(&db, OldShape::BeforeItems);
    // FillEntryOperators is called on its own here, so the OPNO column it fills has to be added by
    // hand first. The delete also removes 103, the maker of the January voucher.
    Exec({"DELETE FROM OPR WHERE OPNO<>'101'", "Alter Table P0 Add OPNO Char(3)"});
    FillEntryOperators(&db);
    // All five journal rows of the shape, one opening row and four voucher lines, stay NULL, even
    // those whose voucher names a maker.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where OPNO Is Null")), 5);
}

TEST_F(LedgerSchema, TemplateLinesOfDirectionTwoCarryEveryDimension)
{
    MakeOldShape(&db, OldShape::TwoDimensions);
    {
        MessageLog messages;
        app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    }
    // The size of F decides the flags and its sign is kept: 2 becomes 1 and -2 becomes -1, both
    // with 11111, while 1 and -1 stay as they are and get 00000.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(RN),CStr(F),RTrim(USINGSUB) From AUTCER Order By RN"), 3),
                ElementsAre("1|1|11111", "2|-1|11111", "3|1|00000", "4|-1|00000"));
}

// The old group 9 has to make room before the units move in. Its level rows 54 and 55 go to 48 and
// 49, six rows lower for one group digit less, and only then can the unit codes' row 101 take 54.
// In the other order the units would meet the old group's row there.
TEST_F(LedgerSchema, TwoDimensionFileMovesGroupNineAndTakesTheUnitsAsItems)
{
    MakeOldShape(&db, OldShape::TwoDimensions);
    {
        MessageLog messages;
        app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    }
    // Group 9's items move to 8, the highest digit nothing uses; units become group 9.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO),RTrim(NA),RTrim(UN),RTrim(Path) From PRG Order By KNO"), 4),
                ElementsAre("1001|人员经费||", "2001|道路工程||", "8001|办公室||", "8002|财务科||", "9003|东城所||"));
    // Account 102 was kept by unit (DW was 1), so its last group column K4 becomes 9. Account 103
    // had groups 9 and 2: the 9 follows its items to 8 and the 2 stays.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO),RTrim(K0),RTrim(K1),RTrim(K2),RTrim(K3),RTrim(K4) From SUBT Order By KNO"), 6),
                ElementsAre("101|||||", "102|||||9", "103|8|2|||"));
    // The journal lines must follow the items, or they would point to codes that no longer exist:
    // KNO0 9001 becomes 8001. The unit 003 becomes item 9003, the group digit put before the unit
    // code, and goes into KNO4. NU did not exist before and reads 0, not NULL.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO),RTrim(KNO0),RTrim(KNO1),RTrim(KNO2),RTrim(KNO3),RTrim(KNO4),CStr(NU) From PM Order By RN"), 7),
                ElementsAre("103|8001|2001||||0", "102|||||9003|0"));
    // Only the old group's name moves from 9 to 8. The units' new group 9 gets no row of its own
    // here.
    EXPECT_THAT(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::ItemGroupNames),
                                   [](const ParamRec& r) {
                                       return QString::number(r.CsN) + '|' + r.CsNa + '|' + r.CsVal;
                                   }),
                ElementsAre("2|项目|0", "8|部门|0"));
    // Group 9's level lengths move with it; the unit codes' row becomes group 9's first level.
    EXPECT_THAT(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::ItemLevelLengths),
                                   [](const ParamRec& r) { return QString::number(r.CsN) + '|' + r.CsVal; }),
                ElementsAre("48|1", "49|3", "54|3"));
    // One row with an empty text: the journal row was inserted without DZ.
    EXPECT_EQ(Texts(QStringLiteral("Select RTrim(P0.DZ) From P0"), 1), QStringList{""});
}

TEST_F(LedgerSchema, UnitCodesGetThreeCharactersWithoutAStoredLevel)
{
    MakeOldShape(&db, OldShape::TwoDimensions);
    // Takes away rows 54, 55 and 101, so neither the old group 9 nor the unit codes have a stored
    // length.
    ParamRec(&db).DeleteAll(ParamCode::ItemLevelLengths);
    {
        MessageLog messages;
        app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    }
    // With no row 101 to take over, the unit codes still get row 54, the first level of group 9,
    // with the length 3. No row appears for the group moved to 8, as there was nothing to move.
    EXPECT_THAT(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::ItemLevelLengths),
                                   [](const ParamRec& r) { return QString::number(r.CsN) + '|' + r.CsVal; }),
                ElementsAre("54|3"));
}

// Group 9 goes to the highest digit that neither the journal, the items,
// the accounts nor a group definition use; other groups keep everything.
TEST_F(LedgerSchema, GroupNineSkipsDigitsWithItemsAccountsOrNames)
{
    MakeOldShape(&db, OldShape::TwoDimensions);
    // Each source blocks one digit, counted down from 8: the item 8001 blocks 8, account 101's K1
    // blocks 7, this name blocks 6 and the journal line's 5001 blocks 5, though no such item
    // exists in PRG. The first free digit is 4. Leaving out one of the four checks would give a
    // higher digit and mix group 9 with something in use.
    lxtest::PutParam(&db, ParamCode::ItemGroupNames, 6, QStringLiteral("备用"), QStringLiteral("0"));
    Exec({"INSERT INTO PRG(KNO,Na) VALUES('8001','未用项目')", "UPDATE SUBT SET K1='7' WHERE KNO='101'",
          "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,MK,TT,OPNO,LY,bz,JC) "
          "VALUES('20170106','0002',1,'x','103','5001','','',1,1,'0','01','102','0','0','0')"});
    {
        MessageLog messages;
        app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    }
    // Only the target group and the blocked 8 are of interest; the other items are left out of the
    // list.
    const Condition eightOrFour = Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("8")) ||
                                  Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("4"));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO),RTrim(NA) From PRG ") + eightOrFour.Where() +
                          QStringLiteral(" Order By KNO"),
                      2),
                ElementsAre("4001|办公室", "4002|财务科", "8001|未用项目"));
    // The name follows the items to 4, while the names of groups 2 and 6 stay where they were.
    EXPECT_THAT(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::ItemGroupNames),
                                   [](const ParamRec& r) { return QString::number(r.CsN) + '|' + r.CsNa; }),
                ElementsAre("2|项目", "4|部门", "6|备用"));
    // Account 101 keeps its 7 and account 103's 9 becomes 4, the same digit the items got.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO),RTrim(K0),RTrim(K1) From SUBT Order By KNO"), 3),
                ElementsAre("101||7", "102||", "103|4|2"));
}

TEST_F(LedgerSchema, NoFreeGroupDigitLeavesTheOldChart)
{
    MakeOldShape(&db, OldShape::TwoDimensions);
    // One item in each group, 1001 to 8001. With the shape's own group 9 there is no digit left to
    // move that group to.
    for (int g = 1; g <= 8; ++g) {
        Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('%1','组')").arg(g * 1000 + 1)});
    }
    lxtest::UiScript ui;
    // The two notices come first because their steps run before the chart is reached; the refusal
    // is the last message.
    ui.ExpectMessage(QStringLiteral("该年度数据需要升级：支持分项目的数量核算！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("该年度数据需要升级：支持单位的账套位置！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("科目组已用完，无法升级数据！"), fw::IDOK);
    const QString chartBefore = ColumnsOf(&db, QStringLiteral("SUBT"));
    app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_EQ(ui.Transcript().last().icon, unsigned(fw::MB_ICONERROR));
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("SUBT")), chartBefore);
    // The units must stay readable where they were, since the chart still has its old columns: PM
    // keeps DW and CKDW is not dropped.
    EXPECT_TRUE(FieldExists(&db, QStringLiteral("PM"), QStringLiteral("DW")));
    EXPECT_TRUE(TableExists(&db, QStringLiteral("CKDW")));
    // The two items are 9001 and 9002 of the old group. A third would mean that the unit 003 had
    // already been added as 9003.
    EXPECT_EQ(LedgerTable::Items().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9"))), 2);
}

TEST_F(LedgerSchema, RefusedChartUpgradeGoesToTheCallerNotToTheScreen)
{
    MakeOldShape(&db, OldShape::TwoDimensions);
    // Uses up the digits 1 to 8, so that the chart upgrade has to refuse.
    for (int g = 1; g <= 8; ++g) {
        Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('%1','组')").arg(g * 1000 + 1)});
    }
    const QString chartBefore = ColumnsOf(&db, QStringLiteral("SUBT"));
    lxtest::UiScript ui;
    UserMessage why;
    // Called directly, without the steps before it, so the refusal is the only message there is to
    // give.
    EXPECT_FALSE(CZwSubt::CreateOrUpgradeTable(QStringLiteral("SUBT"), &db, &why));
    EXPECT_EQ(why.text, QStringLiteral("科目组已用完，无法升级数据！"));
    EXPECT_EQ(why.style, unsigned(fw::MB_ICONERROR));
    // Without a place for the message the refusal is told by the result alone, and still nothing
    // is shown. It refuses again because the first call changed nothing that would free a digit.
    EXPECT_FALSE(CZwSubt::CreateOrUpgradeTable(QStringLiteral("SUBT"), &db));
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("SUBT")), chartBefore);
}

// An engine error at any statement leaves the file as it was before that
// step; opening it again finishes the work as if nothing had happened.
TEST_F(LedgerSchema, InterruptedUpgradeEndsAsAnUninterruptedOneWhenRunAgain)
{
    for (OldShape shape : {OldShape::BeforeItems, OldShape::TwoDimensions}) {
        // The expected state comes from a separate file that is upgraded in one go, so this test
        // needs no list of its own.
        const QStringList expected = UpgradedState(shape);
        // The statements of one whole upgrade.
        const QString base = MakeYear(shape == OldShape::BeforeItems ? QStringLiteral("2013") : QStringLiteral("2014"));
        {
            // In a block of its own, so that the database is gone before its file is copied below.
            CDaoDatabase old;
            ASSERT_TRUE(OpenDatabase(&old, base));
            MakeOldShape(&old, shape);
        }
        int total = 0;
        {
            // Counted on a copy: base has to keep the old shape, as each round of the loop below
            // starts from it.
            const QString copy = folder + QStringLiteral("count.qkd");
            ASSERT_TRUE(QFile::copy(base, copy));
            CDaoDatabase probe;
            ASSERT_TRUE(OpenDatabase(&probe, copy));
            MessageLog messages;
            {
                // The observer's scope ends right after the upgrade, so the count holds that
                // upgrade's statements and nothing else.
                StatementCount statements;
                app.ledger->UpgradeData(&probe, TalkInMessageBoxes());
                total = statements.count;
            }
            // Closed before the file is removed, as an open file may not be deletable.
            probe.Close();
            QFile::remove(copy);
        }
        // Guards the loop: with a count of zero it would not run and the test would pass without
        // checking anything.
        ASSERT_GT(total, 20);
        // Each statement of the upgrade is refused once, each time on a new copy, so an added
        // upgrade step is covered without touching the test.
        for (int failAt = 0; failAt < total; ++failAt) {
            SCOPED_TRACE(failAt);
            const QString copy = folder + QStringLiteral("run%1.qkd").arg(failAt);
            ASSERT_TRUE(QFile::copy(base, copy));
            CDaoDatabase file;
            ASSERT_TRUE(OpenDatabase(&file, copy));
            // Stays installed for both runs, since the second may repeat a notice of the step that
            // was broken off. The texts are not checked.
            MessageLog messages;
            QString refused;
            {
                // The block removes the refusal before the second run, and the refused text is
                // copied out before the observer goes.
                RefuseStatement refuse(failAt);
                // The error has to reach the caller; an upgrade that swallowed it could go on with
                // later steps on a half-changed file.
                EXPECT_THROW(app.ledger->UpgradeData(&file, TalkInMessageBoxes()), CDaoException);
                refused = refuse.refused;
            }
            // Run on the same open database, straight after the failure, with nothing repaired in
            // between.
            app.ledger->UpgradeData(&file, TalkInMessageBoxes());
            EXPECT_EQ(StateOf(&file), expected) << refused.toStdString();
            file.Close();
            QFile::remove(copy);
        }
    }
}

TEST_F(LedgerSchema, FileWithoutTheUnitItemIndexGetsItAtTheNextOpenWithItsRows)
{
    const QString fresh = IndexesOf(&db, QStringLiteral("PM"));
    // The row is there before the index, so the index has to be built over existing rows. It fills
    // both columns of PM7, KNO4 and KNO0.
    ExecAll(&db, {"DROP INDEX PM7 ON PM",
                  "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO4,F,MY,NU,MK,TT,JC) "
                  "VALUES('20170105','0001',0,'拨款','501','3101','9101',1,10,0,'0','01','0')"});
    ASSERT_FALSE(IndexExists(&db, QStringLiteral("PM"), QStringLiteral("PM7")));
    {
        lxtest::UiScript quiet; // no message for an index
        app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    }
    EXPECT_EQ(IndexesOf(&db, QStringLiteral("PM")), fresh);
    // Asks by exactly the columns of the restored index; 10 is the amount of the one row inserted
    // above.
    EXPECT_EQ(SelectDouble(&db, QStringLiteral("Select Sum(MY) From PM Where KNO4='9101' And KNO0='3101'")), 10.0);
    StatementCount statements;
    app.ledger->UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_EQ(statements.count, 0);
}

TEST_F(LedgerSchema, NewFileKeepsCurrencyTablesItAlreadyHas)
{
    // Made by hand and not with MakeYear, so that tables can be taken away before the module's
    // upgrade sees the file.
    CDaoDatabase fresh;
    const QString other = folder + QStringLiteral("2019.qkd");
    ASSERT_TRUE(CreateDatabase(&fresh, other));
    app.CreateSystemTables(&fresh); // every ledger table, then drop the journal and the chart
    // WBT, WBR and AST are left standing. The row in WBT shows whether the upgrade keeps a table
    // that exists or makes it anew.
    ExecAll(&fresh, {"DROP TABLE P0", "DROP TABLE SUBT", "DROP TABLE PRG", "DROP TABLE PM", "DROP TABLE CERCLS",
                     "DROP TABLE AUTDIR", "DROP TABLE AUTCER", "DROP TABLE CERDIR",
                     "INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','102')"});
    app.ledger->UpgradeData(&fresh, TalkInMessageBoxes());
    EXPECT_EQ(SelectLong(&fresh, QStringLiteral("Select Count(*) From WBT")), 1);
    // The dropped tables are back and those that were kept did not lose an index or a column.
    EXPECT_EQ(SchemaOf(&fresh), SchemaOf(&db));
}

} // namespace

TEST_F(LedgerSchema, UpgradeNoticesGoToTheCallerEachBeforeItsStep)
{
    // No one to tell: nothing is shown, and the upgrade still runs.
    {
        CDaoDatabase old;
        ASSERT_TRUE(OpenDatabase(&old, MakeYear(QStringLiteral("2012"))));
        MakeOldShape(&old, OldShape::TwoDimensions);
        lxtest::UiScript quiet;
        // Called without an informer and directly, not through the module, so there is no talk
        // that could bring up a message box.
        ASSERT_TRUE(UpgradeLedgerTables(&old));
        EXPECT_TRUE(FieldExists(&old, QStringLiteral("PM"), QStringLiteral("NU")));
    }
    // The caller's informer hears each notice while its step's work is still to come.
    MakeOldShape(&db, OldShape::TwoDimensions);
    QStringList told;
    QList<bool> stepDone;
    lxtest::UiScript quiet;
    // The lambda reads the file at the moment of the notice, which is what shows the order of
    // notice and work; looking afterwards could not tell.
    ASSERT_TRUE(UpgradeLedgerTables(&db, nullptr, [&](const UserMessage& notice) {
        EXPECT_EQ(notice.style, unsigned(fw::MB_ICONINFORMATION));
        told.append(notice.text);
        // The text was appended just before, so a size of 1 means the first notice, whose step
        // adds PM.NU. Otherwise it is the second, whose step concerns CKDW.Path.
        stepDone.append(told.size() == 1 ? FieldExists(&db, QStringLiteral("PM"), QStringLiteral("NU"))
                                         : FieldExists(&db, QStringLiteral("CKDW"), QStringLiteral("Path")));
    }));
    EXPECT_EQ(told, QStringList({QStringLiteral("该年度数据需要升级：支持分项目的数量核算！"),
                                 QStringLiteral("该年度数据需要升级：支持单位的账套位置！")}));
    // False twice: neither column was there when its notice came. The check below shows that NU
    // was added after that.
    EXPECT_EQ(stepDone, QList<bool>({false, false}));
    EXPECT_TRUE(FieldExists(&db, QStringLiteral("PM"), QStringLiteral("NU")));
}

// Through the module's upgrade hook the notices and the refused chart reach
// the caller's informer in the order they are shown today; nothing shows on
// the screen.
TEST_F(LedgerSchema, TheModulesUpgradeTellsThroughTheCallersTalkOnly)
{
    MakeOldShape(&db, OldShape::TwoDimensions);
    // Uses up the digits 1 to 8, so that a refusal follows the two notices.
    for (int g = 1; g <= 8; ++g) {
        Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('%1','组')").arg(g * 1000 + 1)});
    }
    lxtest::UiScript ui;
    QList<UserMessage> told;
    UserTalk talk;
    // Notices and refusal share this one function and differ only in their style. It keeps a
    // reference to told, which therefore has to outlive the upgrade.
    talk.tell = [&](const UserMessage& notice) { told << notice; };
    app.ledger->UpgradeData(&db, talk);
    QStringList texts;
    for (const UserMessage& m : told) {
        texts << m.text;
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("该年度数据需要升级：支持分项目的数量核算！"),
                                  QStringLiteral("该年度数据需要升级：支持单位的账套位置！"),
                                  QStringLiteral("科目组已用完，无法升级数据！")}));
    // Stops the test when there are fewer than three messages, as the next line reads the third.
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[2].style, unsigned(fw::MB_ICONERROR));
    // The script was installed all along and saw nothing, so the messages went through the given
    // talk alone.
    EXPECT_TRUE(ui.Messages().isEmpty());
}
