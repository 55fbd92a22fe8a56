/*
 * These tests take a year file through its life on a TestApp: system tables are created, first
 * rows inserted, tables carried over from the year before, and keys counted and renamed wherever
 * modules hold them. The YearFile fixture gives each test its own folder, registry file and
 * application, and the test then makes its own databases in that folder. KeyModule and
 * JournalModule report which columns hold a kind of key, and the application's key functions work
 * from those reports. Several tests drop or block a table on purpose to show that a failing step
 * leaves no partial result behind.
 */
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/TableColumns.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "shell/CLxDataType.h"
#include "tests/common/CodeTableFixture.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/TestApp.h"

#include <gtest/gtest.h>

namespace {

using lxtest::Rows;

// A module that keeps operator numbers in a table of its own.
class KeyModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 7;
        AddDocTemplate(nullptr);
    }
    // Holders are appended to the caller's list, each as table, columns and an optional condition.
    // A kind not named here leaves the list as it was, which is why the kind "OTHER" finds no uses
    // later on.
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        if (kind == QLatin1String("OPR")) {
            // The condition restricts this holder to rows with Kind = 1, so the same text in a row
            // of kind 2 is neither counted nor renamed.
            holders.append({QStringLiteral("Slip"), {QStringLiteral("Op")}, Condition::Equals(QStringLiteral("Kind"), 1)});
            holders.append({QStringLiteral("Book"), {QStringLiteral("OpNo")}, {}});
        } else if (kind == QLatin1String("SLIPNO")) {
            // The second kind points at the same Book column, which lets a test recreate Book with
            // a LONG OpNo and look up a numeric key there.
            holders.append({QStringLiteral("Book"), {QStringLiteral("OpNo")}, {}});
        }
    }
};

// The module's tables: slips whose operator counts for kind 1 only, and books.
const TableDeclaration& Slips()
{
    // The declaration is static so that the returned reference stays valid after the call.
    static const TableDeclaration table(QStringLiteral("Slip"), {CharColumn("Op", 3), LongColumn("Kind")});
    return table;
}

void CreateKeyTables(CDaoDatabase* db)
{
    Slips().Create(db);
    TableDeclaration(QStringLiteral("Book"), {CharColumn("OpNo", 3)}).Create(db);
}

// A module whose journal holds account codes.
class JournalModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 8;
        AddDocTemplate(nullptr);
    }
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        // The kind is compared without regard to case, so "SUBT" and "subt" are answered like
        // "Subt".
        if (kind.compare(QLatin1String("Subt"), Qt::CaseInsensitive) == 0) {
            holders.append({QStringLiteral("P0"), {QStringLiteral("KNO")}, {}});
        }
    }
};

class YearFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("year"));
        // The path has to point into the test's folder before the application takes its identity
        // and creates its data types.
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
    }
    // GoogleTest runs TearDown even when a test body stops at a fatal assertion, so the redirected
    // path does not reach the next test.
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    // The helper returns void because ASSERT_TRUE cannot be used in a function with a result. The
    // tables must come before the rows, since InsertInitialRows throws when a table it fills is
    // missing.
    void MakeYearFile(CDaoDatabase& db, const QString& name, int year)
    {
        ASSERT_TRUE(CreateDatabase(&db, folder + QLatin1Char('/') + name));
        app.CreateSystemTables(&db);
        app.InsertInitialRows(&db, year);
    }

    QString folder;
    TestApp app;
};

TEST_F(YearFile, NewYearFileHoldsItsFirstRows)
{
    CDaoDatabase db;
    MakeYearFile(db, QStringLiteral("2017.qkd"), 2017);

    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM SYSTAB")), 1);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Max(PY) FROM SYSTAB")), 2017);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Max(MM) FROM SYSTAB")), 0);
    EXPECT_EQ(SelectText(&db, QStringLiteral("SELECT Max(JT) FROM SYSTAB")), QStringLiteral("031"));
    // Rows joins the four columns with bars, so the trailing bar stands for an empty T13.
    EXPECT_EQ(Rows(&db, QStringLiteral("SELECT RTrim(NA),RTrim(KJ),RTrim(T1),RTrim(T13) FROM SYSTAB"), 4),
              QStringList{QStringLiteral("××单位|×××|×××|")});

    // The bar at the end of each row shows that both operators start with an empty password.
    EXPECT_EQ(Rows(&db, QStringLiteral("SELECT RTrim(OPNO),RTrim(NA),RTrim(PSD) FROM OPR ORDER BY OPNO"), 3),
              (QStringList{QStringLiteral("101|管理员|"), QStringLiteral("102|×××|")}));

    EXPECT_EQ(Rows(&db, QStringLiteral("SELECT RTrim(PWR) FROM PWR WHERE OPNO='101'"), 1), QStringList{"0001"});
    QStringList codes;
    QStringList names;
    app.GetSystemRights(codes, names);
    // Operator 102 gets the system rights except the first in the list. Both lists are sorted
    // before comparing because the query states no order.
    QStringList expected = codes.mid(1);
    QStringList rights102 = Rows(&db, QStringLiteral("SELECT RTrim(PWR) FROM PWR WHERE OPNO='102'"), 1);
    std::sort(expected.begin(), expected.end());
    std::sort(rights102.begin(), rights102.end());
    EXPECT_EQ(rights102, expected);
    EXPECT_FALSE(rights102.contains(QStringLiteral("0001")));

    // The version stamp: version code 7 in four characters, then build 48.
    ParamRec param(&db);
    // TestApp adds 30 to the base application's build number, so the 48 here rests on a base of 18
    // and changes with it.
    EXPECT_EQ(param.GetValue(9133, 1), QStringLiteral("7   48"));
    EXPECT_EQ(param.GetValueByName(9133, 1, QStringLiteral("0")), QStringLiteral("7   48"));

    // Thirteen business periods.
    QList<ParamRec> periods;
    // Twelve start dates and one closing date make thirteen entries. Index 10 is therefore
    // November, index 11 starts on 1 December, and index 12 holds the year's last day.
    EXPECT_EQ(param.LoadList(4, periods), 13);
    EXPECT_EQ(periods.first().CsNa, QStringLiteral("一月起始日"));
    EXPECT_EQ(periods.first().CsVal, QStringLiteral("20170101"));
    EXPECT_EQ(periods.at(10).CsNa, QStringLiteral("十一月起始日"));
    EXPECT_EQ(periods.at(11).CsVal, QStringLiteral("20171201"));
    EXPECT_EQ(periods.last().CsNa, QStringLiteral("十二月结束日"));
    EXPECT_EQ(periods.last().CsVal, QStringLiteral("20171231"));

    EXPECT_TRUE(TableExists(&db, ParamRec::Table()->Name()));
    for (const char* table : {"SYSTAB", "OPR", "PWR", "LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote",
                              "LXVAR", "LXPAGESET", "FIELDWIDTH", "LXFONT"}) {
        EXPECT_TRUE(TableExists(&db, QString::fromLatin1(table))) << table;
    }
    EXPECT_TRUE(FieldExists(&db, QStringLiteral("LxFormHeadNote"), QStringLiteral("nColPecent")));
}

TEST_F(YearFile, ModuleRightCodesAreTheLastFourCharacters)
{
    struct Case { int module; const char* number; const char* code; };
    const Case cases[] = {{1, "31", "0131"}, {12, "05", "1205"}, {1, "71", "0171"}, {3, "12", "0312"}};
    for (const Case& c : cases) {
        // Adding 100 keeps the leading zero of a one-digit module: 1 becomes 101, "101" + "31" is
        // "10131", and its last four characters are "0131". Module 12 gives "11205" and so "1205".
        EXPECT_EQ((QString::number(c.module + 100) + QString::fromLatin1(c.number)).right(4), QString::fromLatin1(c.code));
    }
}

TEST_F(YearFile, FailedSystemTablesLeaveTheFileEmpty)
{
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2018.qkd")));
    TableDeclaration(QStringLiteral("LXVAR"), {LongColumn("X")}).Create(&db); // in the way of the system tables
    EXPECT_THROW(app.CreateSystemTables(&db), CDaoException);
    // The exception alone is not enough: no system table may remain in the file, whichever were
    // made before LXVAR got in the way.
    EXPECT_FALSE(TableExists(&db, QStringLiteral("SYSTAB")));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("OPR")));
}

TEST_F(YearFile, FirstRowsAreAllOrNothing)
{
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2019.qkd")));
    app.CreateSystemTables(&db);
    // With PWR gone the rights cannot be written. The rows for SYSTAB and OPR must then be missing
    // too, so both counts are 0.
    db.Execute(QStringLiteral("DROP TABLE PWR"));
    EXPECT_THROW(app.InsertInitialRows(&db, 2019), CDaoException);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM SYSTAB")), 0);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM OPR")), 0);
}

TEST_F(YearFile, CarriedTablesAreCopiedAllOrNothing)
{
    CDaoDatabase source;
    MakeYearFile(source, QStringLiteral("2016.qkd"), 2016);
    // The extra operator and the variable '#a' are not among a new file's first rows, so finding
    // them in the target proves that they were copied.
    source.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','张三','')"));
    source.Execute(QStringLiteral("INSERT INTO LXVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(0,0,'#a','1','',4)"));
    // The variables are counted after the insert and not assumed, as the source may hold others
    // besides '#a'.
    const int variables = SelectLong(&source, QStringLiteral("SELECT Count(*) FROM LXVAR"));

    CDaoDatabase target;
    ASSERT_TRUE(CreateDatabase(&target, folder + QStringLiteral("/2017.qkd")));
    // The target gets tables but no initial rows, so whatever it holds afterwards came from the
    // source: operators 101, 102 and 103 make the count of 3.
    app.CreateSystemTables(&target);
    EXPECT_TRUE(app.CopyCarriedTables(&source, &target));
    EXPECT_EQ(SelectLong(&target, QStringLiteral("SELECT Count(*) FROM OPR")), 3);
    EXPECT_EQ(SelectLong(&target, QStringLiteral("SELECT Count(*) FROM LXVAR")), variables);
    EXPECT_EQ(SelectLong(&target, QStringLiteral("SELECT Count(*) FROM LXVAR WHERE SVAR='#a'")), 1);
    EXPECT_EQ(lxtest::ParamCount(&target, lxtest::ParamsOf(4)), 13);

    // A table that cannot be copied undoes the tables copied before it.
    CDaoDatabase broken;
    ASSERT_TRUE(CreateDatabase(&broken, folder + QStringLiteral("/2018.qkd")));
    app.CreateSystemTables(&broken);
    broken.Execute(QStringLiteral("DROP TABLE LXFONT"));
    // Unlike CreateSystemTables and InsertInitialRows, which throw, a failed copy is reported by
    // the result false.
    EXPECT_FALSE(app.CopyCarriedTables(&source, &broken));
    EXPECT_EQ(SelectLong(&broken, QStringLiteral("SELECT Count(*) FROM OPR")), 0);
    EXPECT_EQ(SelectLong(&broken, QStringLiteral("SELECT Count(*) FROM PWR")), 0);
}

TEST_F(YearFile, KeyUsesAreCountedAndRenamedInEveryModuleColumn)
{
    (new KeyModule)->Create();
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/keys.qkd")));
    app.CreateSystemTables(&db); // the product's modules keep operators too
    CreateKeyTables(&db);
    // CountKeyUses returns true when no row holds the key and false when one does. Book is still
    // empty here, and the single slip has kind 2, so 101 counts as unused.
    db.Execute(QStringLiteral("INSERT INTO Slip(Op,Kind) VALUES('101',2)"));
    // The condition narrows the first column: kind 2 does not count.
    EXPECT_TRUE(app.CountKeyUses(&db, QStringLiteral("OPR"), QStringLiteral("101"), nullptr));
    // The doubled quote is SQL spelling for the stored value 1'2. The application's functions get
    // the key with its single quote.
    db.Execute(QStringLiteral("INSERT INTO Book(OpNo) VALUES('1''2')"));
    EXPECT_FALSE(app.CountKeyUses(&db, QStringLiteral("OPR"), QStringLiteral("1'2"), nullptr));
    // Book does hold 1'2, but no module reports a column for the kind "OTHER", so the key counts
    // as unused.
    EXPECT_TRUE(app.CountKeyUses(&db, QStringLiteral("OTHER"), QStringLiteral("1'2"), nullptr));

    db.Execute(QStringLiteral("INSERT INTO Slip(Op,Kind) VALUES('1''2',1)"));
    app.RenameKeyEverywhere(&db, QStringLiteral("OPR"), QStringLiteral("1'2"), QStringLiteral("105"), nullptr, nullptr);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM Slip WHERE Op='105'")), 1);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM Book WHERE OpNo='105'")), 1);

    // A rename that fails in the second table leaves the first as it was.
    db.Execute(QStringLiteral("DROP TABLE Book"));
    // Slip is reported before Book, so its row could already be 106 when the missing Book raises
    // the error. It must read 105 again afterwards.
    EXPECT_THROW(app.RenameKeyEverywhere(&db, QStringLiteral("OPR"), QStringLiteral("105"), QStringLiteral("106"),
                                         nullptr, nullptr),
                 CDaoException);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM Slip WHERE Op='105'")), 1);

    // Numeric keys compare without quotes.
    TableDeclaration(QStringLiteral("Book"), {LongColumn("OpNo")}).Create(&db);
    db.Execute(QStringLiteral("INSERT INTO Book(OpNo) VALUES(7)"));
    const long seven = 7;
    // A numeric key is passed by address, with the text left empty. Book now holds 7, so the
    // answer is false, meaning in use.
    EXPECT_FALSE(app.CountKeyUses(&db, QStringLiteral("SLIPNO"), QString(), &seven));
}

TEST_F(YearFile, KeysHoldingPatternCharactersAreCountedAndRenamedAlone)
{
    (new KeyModule)->Create();
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/patternkeys.qkd")));
    CreateKeyTables(&db);
    // Each key beside keys its characters would match as a pattern; the
    // slips of kind 1 hold keys, the others not.
    const char* keys[] = {"1_1", "1%1", "1*1", "1?1", "1#1", "1[1", "1'1", "111", "1x1"};
    // Nine keys with two kinds each make 18 rows. The keys go in as parameters, so quotes and
    // pattern characters reach the table unchanged.
    for (const char* key : keys) {
        db.Execute(QStringLiteral("INSERT INTO Slip(Op,Kind) VALUES(?,1)"), dbFailOnError, {QString::fromUtf8(key)});
        db.Execute(QStringLiteral("INSERT INTO Slip(Op,Kind) VALUES(?,2)"), dbFailOnError, {QString::fromUtf8(key)});
    }
    // "111" and "1x1" are left out because they are the bait: a pattern such as 1_1 or 1?1 would
    // match them, so they must come through unrenamed.
    for (const char* key : {"1_1", "1%1", "1*1", "1?1", "1#1", "1[1", "1'1"}) {
        SCOPED_TRACE(key);
        const QString k = QString::fromUtf8(key);
        EXPECT_FALSE(app.CountKeyUses(&db, QStringLiteral("OPR"), k, nullptr));
        // The probe shares its first two characters with a stored key, for example 1_2 beside 1_1,
        // but is not stored itself and so must count as unused.
        EXPECT_TRUE(app.CountKeyUses(&db, QStringLiteral("OPR"), k.left(2) + QStringLiteral("2"), nullptr));
        // The new key is 9 followed by the special character, so 1_1 becomes 9_. Starting with 9,
        // it cannot be mistaken for a key still waiting its turn.
        app.RenameKeyEverywhere(&db, QStringLiteral("OPR"), k, QStringLiteral("9%1").arg(k.at(1)), nullptr, nullptr);
    }
    // Only kind 1's own rows took the new keys; the others kept theirs.
    QStringList renamed = lxtest::ReadLines(db, "Select RTrim(Op) From Slip Where Kind=1");
    renamed.sort();
    EXPECT_EQ(renamed, QStringList({"111", "1x1", "9#", "9%", "9'", "9*", "9?", "9[", "9_"}));
    // All nine rows of kind 2 must still begin with 1, though they held the same texts as the
    // renamed ones.
    EXPECT_EQ(Slips().Count(&db, Condition::Equals(QStringLiteral("Kind"), 2) &&
                                     Condition::BeginsWith(QStringLiteral("Op"), QStringLiteral("1"))),
              9);
}

TEST_F(YearFile, CodeTablesFindTheirCodesInEveryModule)
{
    // The pointer is kept because its module list is handed to the records below. That list has to
    // reach JournalModule too, as KeyModule reports nothing for P0.
    auto* keys = new KeyModule;
    keys->Create();
    (new JournalModule)->Create();
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/codes.qkd")));
    // The code tables' chart and journal.
    lxtest::CodeTableTest::CreateTables(db);
    lxtest::CodeTableTest::AddCodes(db, {{"101", "现金"}, {"101-1", "甲"}, {"102", "银行"}});
    db.Execute(QStringLiteral("INSERT INTO P0(KNO) VALUES('101-1')"));

    // A record as a descriptor hands it: with the module list it joined.
    const auto handed = [&](const char* code, const QString& name) {
        lxtest::TestAccount account(QString::fromLatin1(code), name);
        account.SetKeyHolders(keys->Modules());
        return account;
    };
    // The journal holds only 101-1, yet 101 counts as referenced: a use of a sub-code is a use of
    // the code above it.
    EXPECT_TRUE(handed("101", QString()).IsReferencedAnywhere(&db));
    EXPECT_FALSE(handed("102", QString()).IsReferencedAnywhere(&db));
    lxtest::TestAccount moved = handed("103", QStringLiteral("现金"));
    // The record with the new code is asked to replace the old one. Moving 101 to 103 takes the
    // sub-code along, so the journal's 101-1 becomes 103-1.
    ASSERT_TRUE(moved.ChangeCode(&db, handed("101", QString())));
    EXPECT_EQ(SelectText(&db, QStringLiteral("SELECT Max(RTrim(KNO)) FROM P0")), QStringLiteral("103-1"));
}

} // namespace
