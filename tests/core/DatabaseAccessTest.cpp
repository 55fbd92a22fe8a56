// Opening, creating and re-keying data files with the configured passwords,
// one-value queries, the run-time bound recordset and row copies.
#include "core/CRegistryKey.h"
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/TableColumns.h"
#include "platform/jet/CDaoException.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <utility>

#include <gtest/gtest.h>

using lxtest::FileDigest;
using lxtest::ReadLines;

namespace {

// The copy's target: a chart of the columns the source's has, its codes as wide as given.
TableDeclaration Chart(int codeWidth)
{
    // Only the width of KNO varies between the callers. A width of 25 takes every code of the
    // source, while 5 is too narrow for its longer codes and makes a copy fail partway.
    return TableDeclaration(QStringLiteral("SUBT"), {CharColumn("KNO", codeWidth), CharColumn("NA", 30),
                                                     LongColumn("CLAS"), CharColumn("OP", 1)});
}

// Opens the file shared and writable with exactly this password, going round the configured list
// that OpenDatabase works from. Any CDaoException counts as false, so a missing or locked file
// gives the same answer as a wrong key; callers must know that the file is there and free.
bool OpensWith(const QString& path, const QString& password)
{
    CDaoDatabase db;
    try {
        db.Open(path, false, false, ";pwd=" + password);
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}

class DatabaseAccess : public ::testing::Test {
protected:
    // The password settings must come first, because CreateDatabase takes the key of the new file
    // from them. The final reopen turns the creator's exclusive hold into a shared one; without
    // it, tests that open the same path through a second CDaoDatabase would be refused.
    void SetUp() override
    {
        // The inner list holds the passwords in order, the standard one first. The value after it
        // is the legacy password, which is kept apart and does not show up in BuildPasswordList.
        SetDbPasswordSettings({{"std-pw", "alt-pw"}, "old-pw"});
        dir = lxtest::MakeTempDir(QStringLiteral("dbaccess"));
        path = File("f1.qkd");
        ASSERT_TRUE(CreateDatabase(&db, path));
        EXPECT_TRUE(db.IsExclusive()); // a new file stays with its creator until reopened
        lxtest::FillJournalFixture(db);
        ASSERT_TRUE(ReopenDatabase(&db));
        EXPECT_FALSE(db.IsExclusive());
    }
    void TearDown() override
    {
        // The default workspace outlives a single test, so a test that stops inside a transaction
        // would hand its open level to the next one. Transactions nest and each Rollback ends one
        // level, hence the loop.
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }
    QString File(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }

    // A file keyed with the given password ("" for none) holding one table.
    QString KeyedFile(const char* name, const QString& password)
    {
        const QString file = File(name);
        CDaoDatabase made;
        made.Create(file);
        TableDeclaration(QStringLiteral("A"), {LongColumn("X")}).Create(&made);
        made.Execute("Insert Into A(X) Values(7)");
        // The file was created without a password, so the old password is the empty text, and an
        // unkeyed file needs no call. NewPassword works here because the creator still has the
        // file to itself. The single row with 7 lets a test prove later that the data survived a
        // re-key.
        if (!password.isEmpty()) {
            made.NewPassword("", password);
        }
        return file;
    }

    QString dir;
    QString path;
    CDaoDatabase db;
};

TEST_F(DatabaseAccess, OneValueQueries)
{
    // No row and a Null are different results. Grouping over no matching rows yields no row at
    // all, which reads as 0. The ungrouped Max in the next query yields one row holding Null,
    // which reads as the long pseudo null 1246576928. The iif form turns that Null into a real 0.
    EXPECT_EQ(SelectLong(&db, "Select Count(*) From Subt Where CLAS=777 Group By CLAS"), 0);
    EXPECT_EQ(SelectLong(&db, "Select Max(CLAS) From Subt Where CLAS=777"), 1246576928);
    EXPECT_EQ(SelectLong(&db, "Select iif(Count(*)>0,Max(CLAS),0) From Subt Where CLAS=777"), 0);
    // The same rule for doubles: a Sum over no rows is one Null, read as the pseudo null
    // -9.123e19. A caller that wants 0 must ask for it with iif, as in the next query.
    EXPECT_EQ(SelectDouble(&db, "Select Sum(F*MY) From P0 Where KNO='999'"), -9.123e19);
    EXPECT_EQ(SelectDouble(&db, "Select iif(Count(*)>0,Sum(F*MY),0) From P0 Where KNO='999'"), 0.0);
    EXPECT_EQ(SelectDouble(&db, "Select Sum(F*MY) From P0 Where KNO Like '101*'"), 1280.0);
    EXPECT_EQ(SelectDouble(&db, "Select Sum(MY) From P0 Where KNO='none'"), AFX_RFX_DOUBLE_PSEUDO_NULL);
    EXPECT_EQ(SelectText(&db, "Select Max(Rtrim(Mry)) From P0 Where KNO='none'"), "");
    EXPECT_EQ(SelectText(&db, "Select Rtrim(NA) From Subt Where KNO='101'"), "现金");
    EXPECT_EQ(SelectText(&db, "Select Rtrim(NA) From Subt Where KNO=?", {"none"}), "");
    EXPECT_EQ(SelectLong(&db, "Select Count(*) From Subt Where KNO Like ?", {"101*"}), 5);
    EXPECT_EQ(SelectLong(&db, "Select Sum(MY)/3 From P0 Where KNO='101-10'"), 10);
    // Reading a real as a long rounds halves to the even neighbour, so 2.5 becomes 2 and not 3.
    EXPECT_EQ(SelectLong(&db, "Select 2.5 From Subt Where KNO='101'"), 2);
    // The computed column's name binds without regard to case.
    LX_Dbset set(1, 0, 0, &db);
    // Jet names an unnamed computed column Expr1000, counting up from there, and this is the name
    // a one-value query binds to. The odd capitals are deliberate: they fail if the binding
    // compares case.
    set.m_longNames[0] = "EXpr1000";
    set.Open(dbOpenDynaset, "Select Count(*) From Subt");
    EXPECT_EQ(set.m_longs[0], 7);
    set.Close();
    // A plain column keeps its own name, which is not "Expr1000".
    try {
        SelectLong(&db, "Select CLAS From Subt Where KNO='101'");
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3265);
    }
    EXPECT_THROW(SelectLong(&db, "Select Count(*) From NoTable"), CDaoException);
    // Max compares KNO as text, so 2001 wins over the codes starting with 101 by its first
    // character; the conversion to a number comes after that.
    EXPECT_EQ(SelectLong(&db, "Select Max(KNO) From Subt"), 2001); // a numeric text reads as its number
    EXPECT_THROW(SelectLong(&db, "Select Max(NA) From Subt"), CDaoException);  // other texts do not
}

// A one-value query reads its first row as a recordset field of the kind
// reads it, whatever the rows after it hold.
TEST_F(DatabaseAccess, OneValueQueriesReadTheFirstRowAsAFieldReadsIt)
{
    // Each row serves a different reading: row 1 has convertible values and a memo ending in white
    // space, row 2 a text that is no number and a Null real, row 3 a Null text and a real too
    // large for a long.
    TableDeclaration(QStringLiteral("V"), {LongColumn("K"), CharColumn("T", 20), TypedColumn("M", ColumnType::Memo),
                                           DoubleColumn("D")})
        .Create(&db);
    db.Execute("Insert Into V(K,T,M,D) Values(1,'12.5',?,2.5)", dbFailOnError, {QStringLiteral("甲 \t\r\n")});
    db.Execute("Insert Into V(K,T,M,D) Values(2,'abc',Null,Null)");
    db.Execute("Insert Into V(K,T,M,D) Values(3,Null,'x',3000000000)");
    struct Case {
        const char* sql;
        int asLong;
        double asDouble;
        const char* asText;
    };
    // Each query computes its column (K+0, T+'', D*1), because a plain column would keep its own
    // name and not be found as Expr1000. Several queries return more than one row, and the Order
    // By decides which is first: K ascending gives 1, descending gives 3.
    const Case cases[] = {
        {"Select K+0 From V Order By K", 1, 1.0, "1"},
        {"Select K+0 From V Order By K Desc", 3, 3.0, "3"},
        {"Select T+'' From V Order By K", 12, 12.5, "12.5"},     // a number text, rounded half to even as a long
        {"Select M+'' From V Order By K", 0, 0.0, "甲"},          // trailing white space goes
        {"Select D*1 From V Where K=2", AFX_RFX_LONG_PSEUDO_NULL, AFX_RFX_DOUBLE_PSEUDO_NULL, ""},
        {"Select D*1 From V Where K=9", 0, 0.0, ""},               // no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The memo case has no numeric reading, so the zeros in its table entry are not compared;
        // the throw is checked instead. Its text is still compared below, as for the other cases.
        if (QByteArray(c.sql).contains("M+''")) {
            EXPECT_THROW(SelectLong(&db, c.sql), CDaoException); // "甲" is no number
        } else {
            EXPECT_EQ(SelectLong(&db, c.sql), c.asLong);
            EXPECT_EQ(SelectDouble(&db, c.sql), c.asDouble);
        }
        EXPECT_EQ(SelectText(&db, c.sql), QString::fromUtf8(c.asText));
    }
    // Beyond a long, and no number: the field's errors.
    const std::pair<const char*, int> errors[] = {{"Select D*1 From V Where K=3", 3349},
                                                  {"Select T+'' From V Where K=2", 3421}};
    // Row 3 holds 3000000000, above the largest long 2147483647, and gives 3349. Row 2 holds
    // 'abc', which cannot be converted at all, and gives 3421.
    for (const auto& [sql, code] : errors) {
        try {
            SelectLong(&db, sql);
            ADD_FAILURE() << sql;
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), code) << sql;
        }
    }
    // An action statement is no query; a closed database none either.
    EXPECT_THROW(SelectLong(&db, "Delete From V"), CDaoException);
    // The three inserted rows are still there, so the Delete was refused before it ran, not merely
    // reported as an error afterwards.
    EXPECT_EQ(SelectLong(&db, "Select Count(*) From V"), 3);
    CDaoDatabase closed;
    EXPECT_THROW(SelectLong(&closed, "Select Count(*) From V"), CDaoException);
}

TEST_F(DatabaseAccess, RecordsetBindsByNameAndTrims)
{
    TableDeclaration(QStringLiteral("M"), {LongColumn("K"), TypedColumn("A", ColumnType::Memo)}).Create(&db);
    // More than 300 characters is beyond the 255 of a Jet text column, so this value shows that a
    // memo is read in full. The blank, tab and line end after the last character must go, and that
    // character must stay.
    const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("中 \t\r\n");
    db.Execute("Insert Into M(K,A) Values(1,?)", dbFailOnError, {longText});
    db.Execute("Insert Into M(K,A) Values(Null,Null)");

    // The counts are longs, doubles and texts, in that order, four columns in all. Names have to
    // be filled in before Open, since that is when the columns are looked up.
    LX_Dbset set(1, 1, 2, &db);
    set.m_longNames[0] = "K";
    // The number in a computed name follows the position of the column, counted from 0. K is
    // column 0 and keeps its name, K*1.5 is column 1 and becomes Expr1001, and the constant text
    // is column 2 and becomes Expr1002.
    set.m_doubleNames[0] = "EXpr1001";
    set.m_textNames[0] = "expr1002";
    set.m_textNames[1] = "A";
    // The names are bound in another order than the columns are selected, so position cannot stand
    // in for name. Null sorts below any number in Jet, and descending order therefore puts the row
    // with K=1 first and the Null row second.
    set.Open(dbOpenDynaset, "Select K, K*1.5, 'ab  ', A From M Order By K Desc");
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_longs[0], 1);
    EXPECT_EQ(set.m_doubles[0], 1.5);
    EXPECT_EQ(set.m_texts[0], "ab");
    EXPECT_EQ(set.m_texts[1], QString(300, QLatin1Char('x')) + QStringLiteral("中"));
    set.MoveNext();
    // K is Null in the second row, so K*1.5 is Null too. Numbers show their pseudo null, whereas a
    // Null text reads as empty and cannot be told from an empty one.
    EXPECT_EQ(set.m_longs[0], AFX_RFX_LONG_PSEUDO_NULL);
    EXPECT_EQ(set.m_doubles[0], AFX_RFX_DOUBLE_PSEUDO_NULL);
    EXPECT_EQ(set.m_texts[1], "");
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    // A dynaset counts the rows it has visited, so the count is complete after a move to the last
    // row.
    set.MoveLast();
    EXPECT_EQ(set.GetRecordCount(), 2);
    set.Close();

    // The arrays are sized by the counts and start zeroed.
    LX_Dbset sized(2, 1, 3, &db);
    // The field total is the sum of the three counts, 2+1+3=6. SetFieldCounts below sizes the
    // arrays anew, and 0+0+1 leaves one text and a total of 1.
    EXPECT_EQ(sized.m_nFields, 6);
    EXPECT_EQ(sized.m_longs, QList<int>({0, 0}));
    EXPECT_EQ(sized.m_texts, QStringList({"", "", ""}));
    EXPECT_EQ(sized.GetDefaultSQL(), "");
    sized.SetFieldCounts(0, 0, 1, &db);
    EXPECT_EQ(sized.m_textNames.size(), 1);
    EXPECT_EQ(sized.m_nFields, 1);
}

TEST_F(DatabaseAccess, ExistenceTestsIgnoreCase)
{
    EXPECT_TRUE(TableExists(&db, "subt"));
    EXPECT_TRUE(TableExists(&db, "YSBANK"));
    EXPECT_FALSE(TableExists(&db, "Subtx"));
    EXPECT_TRUE(FieldExists(&db, "p0", "opno"));
    EXPECT_FALSE(FieldExists(&db, "P0", "X"));
    // A table with an index of its own name, as the operators' rights have.
    TableDeclaration(QStringLiteral("PWR"), {CharColumn("OPNO", 3), CharColumn("PWR", 4)}, {IndexOn("PWR", "OPNO")})
        .Create(&db);
    EXPECT_TRUE(TableExists(&db, "pwr"));
    EXPECT_TRUE(FieldExists(&db, "PWR", "opno"));
    try {
        // A missing table raises an error here and does not read as a missing field. Callers
        // unsure of the table must ask TableExists first.
        FieldExists(&db, "NOPE", "X");
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3265);
    }
    // A table made by another user of the file is seen at once.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    TableDeclaration(QStringLiteral("Later"), {LongColumn("A")}).Create(&other);
    // The table was created through the second connection, so an answer from a table list
    // remembered by the first one would be false.
    EXPECT_TRUE(TableExists(&db, "later"));
}

TEST_F(DatabaseAccess, PasswordList)
{
    QStringList list;
    // The return value is the number of passwords in the list. It is 2 although three were set up,
    // because the legacy one is left out.
    EXPECT_EQ(BuildPasswordList(list), 2);
    EXPECT_EQ(list, (QStringList{"std-pw", "alt-pw"}));
    EXPECT_EQ(StandardPasswordText(), "std-pw");
    // CreateDatabase gave the fixture the standard password.
    db.Close();
    EXPECT_TRUE(OpensWith(path, "std-pw"));
    EXPECT_FALSE(OpensWith(path, "alt-pw"));
    EXPECT_FALSE(OpensWith(path, ""));
}

TEST_F(DatabaseAccess, PasswordsComeFromTheInstallationSettings)
{
    // Points the registry at a file in the test's own directory, so that the settings of the
    // machine are neither read nor changed.
    RegistryStore::SetFilePath(dir + QStringLiteral("/registry.reg"));
    const QString key = QStringLiteral("Software\\DuVoru\\Quorel");
    CRegistryKey registry;
    // Only the values that are set replace the ones in force.
    registry.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("DbPassword1"), QStringLiteral("site-std"));
    registry.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("DbLegacyPassword"), QStringLiteral("site-old"));
    LoadDbPasswordSettings();
    // The settings were taken over by the load, so the store can be put back before they are
    // checked. SetUp sets the passwords again for the test that follows.
    RegistryStore::SetFilePath(QString());
    QStringList list;
    EXPECT_EQ(BuildPasswordList(list), 2);
    EXPECT_EQ(list, (QStringList{"site-std", "alt-pw"}));
    // A new file gets the installation's standard password.
    CDaoDatabase other;
    const QString otherPath = File("f2.qkd");
    ASSERT_TRUE(CreateDatabase(&other, otherPath));
    other.Close();
    EXPECT_TRUE(OpensWith(otherPath, "site-std"));
    EXPECT_FALSE(OpensWith(otherPath, "std-pw"));
}

TEST_F(DatabaseAccess, OpenAndCreate)
{
    CDaoDatabase second;
    EXPECT_TRUE(OpenDatabase(&second, path));
    // Already open: TRUE, whatever the path, and still on the first file.
    EXPECT_TRUE(OpenDatabase(&second, File("elsewhere.qkd")));
    EXPECT_EQ(second.GetName(), path);
    EXPECT_TRUE(ReopenDatabase(&second));
    EXPECT_EQ(second.GetName(), path);
    second.Close();
    EXPECT_FALSE(ReopenDatabase(&second));

    const QString alt = KeyedFile("alt.qkd", "alt-pw");
    EXPECT_TRUE(OpenDatabase(&second, alt)); // the second password of the list
    second.Close();

    const QString unknown = KeyedFile("unknown.qkd", "zzz");
    // The digest is compared after the failed open, which shows that trying one password after
    // another writes nothing to the file.
    const QByteArray unknownBefore = FileDigest(unknown);
    EXPECT_FALSE(OpenDatabase(&second, unknown));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(FileDigest(unknown), unknownBefore);
    EXPECT_FALSE(OpenDatabase(&second, File("missing.qkd")));

    CDaoDatabase exclusive;
    // An exclusive hold blocks OpenDatabase even though the file's password is in the list, so
    // false does not always mean a wrong key.
    exclusive.Open(alt, true, false, ";pwd=alt-pw");
    EXPECT_FALSE(OpenDatabase(&second, alt));
    exclusive.Close();

    // The file of the fixture already exists, and CreateDatabase refuses it rather than
    // overwriting it. The database object stays closed and can be used for the next call.
    EXPECT_FALSE(CreateDatabase(&second, path));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(CreateDatabase(&second, File("made.qkd")));
    EXPECT_TRUE(second.IsOpen());
    // This session created the file and has it exclusively, so the wrong old password alone makes
    // the change fail. The open with the standard password further down shows that the key stayed
    // as it was.
    EXPECT_FALSE(ChangeDatabasePassword(&second, "wrong", "x"));
    second.Close();
    EXPECT_TRUE(OpensWith(File("made.qkd"), "std-pw"));
    // Re-keying needs the file to itself.
    EXPECT_TRUE(OpenDatabase(&second, File("made.qkd")));
    // Here the old password is right, but OpenDatabase opened the file shared, and that alone is
    // enough to refuse the change.
    EXPECT_FALSE(ChangeDatabasePassword(&second, "std-pw", "x"));
}

TEST_F(DatabaseAccess, OpenAndRekeyGivesEveryFileTheStandardPassword)
{
    struct Case {
        const char* name;
        const char* password;
    };
    const Case cases[] = {{"second.qkd", "alt-pw"}, {"legacy.qkd", "old-pw"}, {"none.qkd", ""}, {"std.qkd", "std-pw"}};
    for (const Case& c : cases) {
        const QString file = KeyedFile(c.name, c.password);
        CDaoDatabase session;
        // Opens with the password of the case directly, so the starting point does not depend on
        // which passwords OpenDatabase tries.
        session.Open(file, false, false, QStringLiteral(";pwd=") + c.password);
        EXPECT_TRUE(OpenAndRekeyDatabase(&session)) << c.name;
        EXPECT_TRUE(session.IsOpen()) << c.name;
        // A re-key needs the file exclusively, yet the session must end up shared again, or other
        // users would be locked out after it.
        EXPECT_FALSE(session.IsExclusive()) << c.name;
        EXPECT_EQ(SelectLong(&session, "Select Sum(X) From A"), 7) << c.name;
        session.Close();
        EXPECT_TRUE(OpensWith(file, "std-pw")) << c.name;
        EXPECT_FALSE(OpensWith(file, "alt-pw")) << c.name;
    }
    CDaoDatabase closed;
    EXPECT_FALSE(OpenAndRekeyDatabase(&closed));
}

TEST_F(DatabaseAccess, OpenAndRekeyOnAFileOthersHoldOpen)
{
    const QString standard = KeyedFile("held-std.qkd", "std-pw");
    const QString second = KeyedFile("held-alt.qkd", "alt-pw");
    // The second connection keeps the file open, so no exclusive hold can be had. A file that
    // already has the standard password needs none and opens; one with the second password would
    // need a re-key and is refused.
    for (const QString& file : {standard, second}) {
        CDaoDatabase other;
        ASSERT_TRUE(OpenDatabase(&other, file));
        CDaoDatabase session;
        ASSERT_TRUE(OpenDatabase(&session, file));
        const bool standardFile = file == standard;
        // Only a shared open with the standard password is tried; nothing is re-keyed.
        EXPECT_EQ(OpenAndRekeyDatabase(&session), standardFile);
        // On refusal the session is left closed, not on its earlier connection, so a caller must
        // look at the result before using it.
        EXPECT_EQ(session.IsOpen(), standardFile);
        session.Close();
        other.Close();
        EXPECT_EQ(OpensWith(file, "std-pw"), standardFile);
        EXPECT_EQ(OpensWith(file, "alt-pw"), !standardFile);
    }
}

// Another file renamed over the open one's name (or the open file moved
// away) before the re-key: nothing is re-keyed, and the file there keeps
// its key.
TEST_F(DatabaseAccess, OpenAndRekeyRekeysOnlyTheFileItHasOpen)
{
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced" : "moved away");
        const QString file = KeyedFile(replaced ? "mine-r.qkd" : "mine-m.qkd", "alt-pw");
        const QString theirs = KeyedFile(replaced ? "theirs-r.qkd" : "theirs-m.qkd", "alt-pw");
        CDaoDatabase session;
        session.Open(file, false, false, QStringLiteral(";pwd=alt-pw"));
        const QString moved = file + QStringLiteral(".moved");
        // The C rename replaces an existing target, while QFile::rename refuses one, so the first
        // case needs the C call. On POSIX systems the session keeps the original file open even
        // though its name now leads to another.
        ASSERT_TRUE(replaced ? ::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(file).constData()) == 0
                             : QFile::rename(file, moved));
        EXPECT_FALSE(OpenAndRekeyDatabase(&session));
        session.Close();
        if (replaced) {
            EXPECT_TRUE(OpensWith(file, "alt-pw"));
            EXPECT_FALSE(OpensWith(file, "std-pw"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(file));
            EXPECT_TRUE(OpensWith(moved, "alt-pw"));
        }
    }
}

// Keeps the key text of each step in the order reported, so a test can check both the number of
// steps and what they said.
class Steps : public CopyProgress {
public:
    void Step(const QString& keyText) override { texts << keyText; }
    QStringList texts;
};

TEST_F(DatabaseAccess, CopyTableRows)
{
    CDaoDatabase target;
    ASSERT_TRUE(CreateDatabase(&target, File("f2.qkd")));
    Chart(25).Create(&target);
    Steps steps;
    // The last two arguments are the number of key columns and their names. With no keys, every
    // row is inserted without a lookup, and each of the 7 steps reports an empty text.
    EXPECT_TRUE(CopyTableRows(&db, &target, "SUBT", &steps, 0, {}));
    EXPECT_EQ(SelectLong(&target, "Select Count(*) From Subt"), 7);
    EXPECT_EQ(steps.texts.size(), 7);
    EXPECT_EQ(steps.texts.value(0), "");
    steps.texts.clear();
    // Rows whose keys exist are skipped.
    EXPECT_TRUE(CopyTableRows(&db, &target, "subt", &steps, 1, {"KNO"}));
    EXPECT_EQ(SelectLong(&target, "Select Count(*) From Subt"), 7);
    // The key text comes as it is stored, padded with blanks to the width of the column; a
    // comparison with the bare code would fail.
    EXPECT_TRUE(steps.texts.contains("101-1  "));
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP) Values('3001','O''K',1,'0')");
    // Of the 8 source rows only 3001 is new to the target, so 7 becomes 8. Its name contains a
    // quote, which would break the insert if the value were pasted into the SQL unescaped. A null
    // progress object is allowed.
    EXPECT_TRUE(CopyTableRows(&db, &target, "SUBT", nullptr, 1, {"kno"}));
    EXPECT_EQ(SelectLong(&target, "Select Count(*) From Subt"), 8);
    EXPECT_EQ(SelectText(&target, "Select Rtrim(NA) From Subt Where KNO='3001'"), "O'K");
    // P0 exists in the source but was not created in the target. The copy does not create tables;
    // it fails.
    EXPECT_FALSE(CopyTableRows(&db, &target, "P0", nullptr, 0, {}));

    // Reals are copied exactly and NULLs stay NULL.
    const TableDeclaration d(QStringLiteral("D"), {CharColumn("K", 5), DoubleColumn("V"), LongColumn("N"),
                                                   TypedColumn("S", ColumnType::Short)});
    d.Create(&db);
    db.Execute("Insert Into D(K,V,N,S) Values('a',1.23456789,Null,3)");
    db.Execute("Insert Into D(K) Values(Null)");
    d.Create(&target);
    EXPECT_TRUE(CopyTableRows(&db, &target, "D", nullptr, 0, {}));
    EXPECT_EQ(ReadLines(target, "Select K,V,N,S From D Order By K"),
              (QStringList{"NULL|NULL|NULL|NULL", "a|1.23456789|NULL|3"}));

    // Columns of other types cannot be copied: nothing is written.
    for (const auto& [table, type] : {std::pair{"M", ColumnType::Memo}, std::pair{"T", ColumnType::DateTime},
                                      std::pair{"C", ColumnType::Currency}}) {
        const TableDeclaration made(QString::fromLatin1(table), {TypedColumn("A", type)});
        made.Create(&db);
        made.Create(&target);
        const QString name = made.Name();
        // The source needs a row, or a count of 0 in the target would prove nothing.
        db.Execute("Insert Into " + name + "(A) Values(1)");
        EXPECT_FALSE(CopyTableRows(&db, &target, name, nullptr, 0, {})) << table;
        EXPECT_EQ(SelectLong(&target, "Select Count(*) From " + name), 0) << table;
    }
}

TEST_F(DatabaseAccess, FailedCopyLeavesTheDestinationAsItWas)
{
    CDaoDatabase target;
    ASSERT_TRUE(CreateDatabase(&target, File("narrow.qkd")));
    // Codes of more than five characters do not fit: the third source row fails.
    Chart(5).Create(&target);
    target.Execute("Insert Into SUBT(KNO,NA,CLAS,OP) Values('9','kept',1,'0')");
    // Two rows go in before the third fails, and both must be taken back, while the row that was
    // there before stays.
    EXPECT_FALSE(CopyTableRows(&db, &target, "SUBT", nullptr, 0, {}));
    EXPECT_EQ(ReadLines(target, "Select KNO,NA From SUBT"), QStringList{"9|kept"});
    EXPECT_EQ(CDaoWorkspace::Default().GetTransactionLevel(), 0);

    // Inside the caller's transaction the copy is a nested unit.
    target.BeginTrans();
    target.Execute("Insert Into SUBT(KNO,NA,CLAS,OP) Values('8','mine',1,'0')");
    EXPECT_FALSE(CopyTableRows(&db, &target, "SUBT", nullptr, 0, {}));
    target.CommitTrans();
    // The failed copy undoes its own rows only. The row kept from before and the one inserted in
    // this transaction make 2, so a caller may still commit its own work after a failed copy.
    EXPECT_EQ(SelectLong(&target, "Select Count(*) From SUBT"), 2);
}

TEST_F(DatabaseAccess, CopyDatabaseRows)
{
    db.Close();
    const QByteArray before = FileDigest(path);
    const QString missing = File("missing.qkd");
    // The result is a message for the user, and an empty text means success. A missing destination
    // has its own message and is not created, while a missing source is reported as a failed open.
    EXPECT_EQ(CopyDatabaseRows(path, missing), QStringLiteral("“") + missing + QStringLiteral("” 不存在！"));
    EXPECT_EQ(FileDigest(path), before);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(CopyDatabaseRows(missing, path), QStringLiteral("打开 “") + missing + QStringLiteral("” 失败！"));
    const QString foreign = KeyedFile("foreign.qkd", "zzz");
    EXPECT_EQ(CopyDatabaseRows(path, foreign), QStringLiteral("打开 “") + foreign + QStringLiteral("” 失败！"));

    // A copy into a file with the same tables brings every row.
    CDaoDatabase target;
    const QString copy = File("copy.qkd");
    ASSERT_TRUE(CreateDatabase(&target, copy));
    // Runs the fixture's statements without its inserts, which gives the same tables with no rows,
    // so whatever is counted later was brought by the copy.
    for (const QString& statement : lxtest::JournalFixtureStatements()) {
        if (!statement.startsWith("Insert")) {
            target.Execute(statement);
        }
    }
    target.Close();
    EXPECT_EQ(CopyDatabaseRows(path, copy), "");
    ASSERT_TRUE(OpenDatabase(&target, copy));
    EXPECT_EQ(SelectLong(&target, "Select Count(*) From P0"), 7);
    EXPECT_EQ(SelectDouble(&target, "Select Sum(F*MY) From P0"), 1000.0);
    // P0 and AUTCER are emptied so that rows from the second copy would show up. Dropping a column
    // makes YsBank the table that fails, and counts of 0 in the other two show that one
    // transaction covers the whole copy.
    target.Execute("Delete From P0");
    target.Execute("Delete From AUTCER");
    // A table that fails leaves every table of the destination as it was.
    target.Execute("Alter Table YsBank Drop Column BkNa");
    target.Close();
    EXPECT_EQ(CopyDatabaseRows(path, copy), QStringLiteral("拷贝表 “YsBank” 失败！"));
    ASSERT_TRUE(OpenDatabase(&target, copy));
    EXPECT_EQ(SelectLong(&target, "Select Count(*) From P0"), 0);
    EXPECT_EQ(SelectLong(&target, "Select Count(*) From AUTCER"), 0);
    EXPECT_EQ(CDaoWorkspace::Default().GetTransactionLevel(), 0);
}

} // namespace
