// The parameter table API.
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/JetFixture.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

using lxtest::Param;
using lxtest::ParamsOf;
using lxtest::ParamRows;

namespace {

// Gives each test a new database file with an empty parameter table, so row counts start from
// zero. Row builds records bound to no database, and Rows counts what is really stored under a
// code instead of asking the class under test.
class ParamRecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir("param") + "/year.qkd"));
        ParamRec::CreateTable(&db);
    }
    void TearDown() override
    {
        // The default workspace outlives the test, so a transaction left open by a failed step
        // would reach into the next one. Transactions nest and one Rollback ends one level, hence
        // the loop.
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }
    ParamRec Row(int cs, int csn, const QString& na, const QString& val)
    {
        ParamRec r;
        r.Set(cs, csn, na, val);
        return r;
    }
    int Rows(int cs) { return lxtest::ParamCount(&db, ParamsOf(cs)); }

    CDaoDatabase db;
};

TEST_F(ParamRecTest, ValuesAndNumbers)
{
    ParamRec rec(&db);
    // Trailing blanks are dropped on reading. A missing row gives -1.0 as a number, while a row
    // whose text is no number gives 0.0, so the two can be told apart.
    rec.Insert(Row(9133, 1, "", "12.5  "));
    rec.Insert(Row(9133, 2, "", "abc"));
    rec.Insert(Row(9133, 3, "", "O'Brien"));
    EXPECT_EQ(rec.GetValue(9133, 1), "12.5");
    EXPECT_EQ(rec.GetValue(9133, 9), "");
    EXPECT_EQ(rec.GetNumber(9133, 1), 12.5);
    EXPECT_EQ(rec.GetNumber(9133, 9), -1.0);
    EXPECT_EQ(rec.GetNumber(9133, 2), 0.0);
    EXPECT_EQ(rec.GetValue(9133, 3), "O'Brien");

    rec.Insert(Row(9007, 5, "it's", "v1"));
    EXPECT_EQ(rec.GetValueByName(9007, 5, "it's"), "v1");
    EXPECT_EQ(rec.GetValueByName(9007, 5, "IT'S"), "v1");
    // Quotes in a name are compared as text and do not become part of the condition, so this
    // matches no row.
    EXPECT_EQ(rec.GetValueByName(9007, 5, "x' Or '1'='1"), "");

    ParamRec out;
    EXPECT_EQ(rec.Load(9133, 3, out), 1);
    EXPECT_EQ(out, Row(9133, 3, "", "O'Brien"));
    // A load that finds nothing returns 0 and clears the record, so the values of the load before
    // do not linger.
    EXPECT_EQ(rec.Load(9133, 8, out), 0);
    EXPECT_EQ(out, ParamRec());

    // A value wider than its 200-byte column reaches the caller.
    EXPECT_THROW(rec.Insert(Row(1, 1, "", QString(101, QChar(0x4E2D)))), CDaoException);
    // 101 characters of two bytes each come to 202 bytes, and the refused row leaves nothing
    // behind.
    EXPECT_EQ(Rows(1), 0);
}

TEST_F(ParamRecTest, SettingsAreReplacedByDeleteAndInsert)
{
    ParamRec rec(&db);
    // SetValue changes an existing row but does not create one; a new setting needs Insert.
    rec.SetValue(9001, 100, "x");
    EXPECT_EQ(Rows(9001), 0);
    rec.Insert(Row(9001, 100, "", "a"));
    rec.Insert(Row(9001, 100, "", "b"));
    // The table accepts two rows with the same code and number, and a single read may return
    // either one.
    EXPECT_TRUE(rec.GetValue(9001, 100) == "a" || rec.GetValue(9001, 100) == "b");
    QList<ParamRec> list;
    EXPECT_EQ(rec.LoadList(9001, list), 2);
    rec.SetValue(9001, 100, "c'd");
    EXPECT_EQ(rec.GetValue(9001, 100), "c'd");
    // Delete takes both duplicates away, which is why exactly one row is left after the insert.
    // Inserting without deleting first would pile rows up.
    rec.Delete(9001, 100);
    rec.Insert(Row(9001, 100, "", "new"));
    EXPECT_EQ(Rows(9001), 1);
    rec.DeleteAll(9001);
    EXPECT_EQ(Rows(9001), 0);
}

TEST_F(ParamRecTest, ListsAndQueries)
{
    ParamRec rec(&db);
    rec.InsertArray({Row(1201, 3, "c", "3"), Row(1201, -1, "a", "1"), Row(1201, 2, "b", "2"), Row(77, 0, "", "")});
    QList<ParamRec> list{Row(5, 5, "old", "")};
    // LoadList appends to the list and sorts its rows by CsN, so "old" stays first and -1, 2, 3
    // follow. The loaded records carry no database.
    EXPECT_EQ(rec.LoadList(1201, list), 3);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].CsNa, "old");
    EXPECT_EQ(list[1].CsN, -1);
    EXPECT_EQ(list[3].CsN, 3);
    EXPECT_EQ(list[1].m_pDatabase, nullptr);

    // Query, unlike LoadList, replaces the list. The empty upper bound leaves the range open, so 2
    // and 3 match and -1 does not.
    EXPECT_EQ(rec.Query(Condition::Equals("Cs", 1201) && Condition::Between("CsN", 1, {}), SortOrder::ByDescending("CsN"), list), 2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].CsNa, "c");
    EXPECT_EQ(rec.CsNa, "b"); // the record holds the last row
    EXPECT_EQ(rec.m_pDatabase, &db);

    // All or nothing.
    EXPECT_THROW(rec.InsertArray({Row(88, 1, "", "ok"), Row(88, 2, "", QString(201, 'x'))}), CDaoException);
    EXPECT_EQ(Rows(88), 0);
    // Without fail-on-error a row that does not fit is dropped and the rest stay.
    rec.InsertArray({Row(88, 1, "", "ok"), Row(88, 2, "", QString(201, 'x'))}, nullptr, 0);
    EXPECT_EQ(Rows(88), 1);
}

TEST_F(ParamRecTest, OrderedTextLists)
{
    ParamRec rec(&db);
    // Each entry is stored with its position in front, padded to three characters: "  0b", "  1a",
    // "  2c". Sorting the values as text then gives the saved order. The third argument ends up in
    // CsNa and keeps lists of the same code and number apart.
    rec.SaveTextList(9007, 1, 0, {"b", "a", "c"}, &db);
    rec.SaveTextList(9007, 1, 1, {"other"}, &db);
    QStringList texts{"stale"};
    EXPECT_EQ(rec.LoadTextList(9007, 1, 0, texts), 3);
    EXPECT_EQ(texts, (QStringList{"b", "a", "c"}));
    EXPECT_EQ(ParamRows(&db, ParamsOf(9007) && Condition::Equals("CsNa", "0"), SortOrder::By("CsVal")),
              (QList<ParamRec>{Param(9007, 1, "0", "  0b"), Param(9007, 1, "0", "  1a"), Param(9007, 1, "0", "  2c")}));
    // Saving adds to the stored list and does not replace it. Both copies have the positions 0 to
    // 2, so each text comes back twice; callers that want to replace a list must call
    // DeleteTextList first.
    rec.SaveTextList(9007, 1, 0, {"b", "a", "c"}, &db);
    rec.LoadTextList(9007, 1, 0, texts);
    EXPECT_EQ(texts, (QStringList{"b", "b", "a", "a", "c", "c"}));
    rec.DeleteTextList(9007, 1, 0);
    EXPECT_EQ(rec.LoadTextList(9007, 1, 0, texts), 0);
    EXPECT_EQ(rec.LoadTextList(9007, 1, 1, texts), 1);

    // Positions run from 0 to 999; a longer list is refused before anything is written.
    QStringList many;
    for (int i = 0; i < 1000; ++i) {
        many << QStringLiteral("t%1'").arg(i);
    }
    rec.SaveTextList(9771, 0, 0, many, &db);
    EXPECT_EQ(rec.LoadTextList(9771, 0, 0, texts), 1000);
    EXPECT_EQ(texts, many);
    rec.DeleteTextList(9771, 0, 0);
    // The 1001st entry would need position 1000, which does not fit in three characters and would
    // spoil the sort order.
    many << "one too many";
    EXPECT_THROW(rec.SaveTextList(9771, 0, 0, many, &db), CDaoException);
    EXPECT_EQ(Rows(9771), 0);
    // An entry of more than 197 bytes does not fit; the list is not half written.
    EXPECT_THROW(rec.SaveTextList(9772, 0, 0, {"ok", QString(198, 'x')}, &db), CDaoException);
    EXPECT_EQ(Rows(9772), 0);
    // 197 bytes and the three of the position fill the 200-byte column exactly.
    rec.SaveTextList(9772, 0, 0, {QString(197, 'x')}, &db);
    EXPECT_EQ(Rows(9772), 1);
}

TEST_F(ParamRecTest, RecordsAndDatabases)
{
    ParamRec bound(&db);
    bound.Set(1, 2, "n", "v");
    // Copying takes the values but not the database, and assignment keeps the target's own
    // database. Equality compares the values, with case, and ignores the database, so copy equals
    // bound although one of them is unbound.
    ParamRec copy(bound);
    EXPECT_EQ(copy, bound);
    EXPECT_EQ(copy.m_pDatabase, nullptr);
    ParamRec other(&db);
    ParamRec plain;
    plain.Set(3, 4, "x", "y");
    other = plain;
    EXPECT_EQ(other.m_pDatabase, &db);
    EXPECT_EQ(other.Cs, 3);
    EXPECT_NE(other, bound);
    ParamRec caseDiffers = bound;
    caseDiffers.CsVal = "V";
    EXPECT_NE(caseDiffers, bound);
    bound.Clear();
    EXPECT_EQ(bound, ParamRec());

    // Without any database nothing happens.
    ParamRec none;
    QList<ParamRec> list;
    QStringList texts;
    ParamRec out;
    EXPECT_EQ(none.GetValue(1, 1), "");
    EXPECT_EQ(none.GetNumber(1, 1), -1.0);
    EXPECT_EQ(none.Load(1, 1, out), -1);
    // Without a database this returns the single character 0xFF, which sets it apart from the ""
    // of a name that was not found.
    EXPECT_EQ(none.GetValueByName(1, 1, "x"), QString(QChar(0xFF)));
    EXPECT_EQ(none.LoadList(1, list), -1);
    EXPECT_EQ(none.Query({}, SortOrder(), list), -1);
    EXPECT_EQ(none.LoadTextList(1, 1, 0, texts), -1);
    // Writes without a database are dropped silently, without an exception; the count of code 1
    // below confirms it.
    none.Insert(Row(1, 1, "", ""));
    none.SaveTextList(1, 1, 0, {"a"}, nullptr);
    // A database passed to the call is used.
    none.Insert(Row(2, 1, "", "given"), &db);
    EXPECT_EQ(none.GetValueByName(2, 1, "", &db), "given");
    EXPECT_EQ(Rows(1), 0);

    CDaoDatabase empty;
    ASSERT_TRUE(CreateDatabase(&empty, lxtest::MakeTempDir("param-empty") + "/e.qkd"));
    // A database that lacks the parameter table is an error and throws, unlike having no database
    // at all.
    ParamRec missing(&empty);
    EXPECT_THROW(missing.GetValue(1, 1), CDaoException);
}

} // namespace

namespace {

// Counting, renaming and renumbering the rows of a code: only that code's
// rows change, names and values with quotes or another case match as the
// table compares texts, and nothing happens without a database.
TEST_F(ParamRecTest, RowsOfACodeAreCountedRenamedAndRenumbered)
{
    ParamRec rec(&db);
    // The row under 9401 shares the name "7" and is there to show at the end that none of the
    // changes reached another code.
    rec.InsertArray({Row(9400, 1, "7", "甲"), Row(9400, 2, "7", "it's"), Row(9400, 3, "8", "乙"), Row(9400, 5, "7", "丙"),
                     Row(9401, 9, "7", "其他")});
    EXPECT_EQ(rec.MaxNumber(9400), 5);
    EXPECT_EQ(rec.MaxNumber(9402), 0);
    EXPECT_EQ(rec.Count(9400, 2), 1);
    EXPECT_EQ(rec.Count(9400, 4), 0);
    EXPECT_EQ(rec.CountWhere(9400, Condition::Equals("CsNa", "7")), 3);
    EXPECT_EQ(rec.ValuesByName(9400, 2, "7"), QStringList{"it's"});
    EXPECT_EQ(rec.ValuesByName(9400, 2, "x' Or '1'='1"), QStringList{});

    // The value is matched without regard to case, so "IT'S" removes the row holding "it's".
    rec.DeleteValue(9400, 2, "7", "IT'S");
    EXPECT_EQ(rec.Count(9400, 2), 0);
    rec.Rename(9400, 1, "7", "it's");
    EXPECT_EQ(rec.GetValueByName(9400, 1, "it's"), "甲");
    rec.Renumber(9400, 5, 4);
    EXPECT_EQ(rec.GetValue(9400, 4), "丙");
    // The rows stand at 1, 3 and 4 by now and move up to 2, 4 and 5.
    rec.ShiftNumbers(9400, 1);
    EXPECT_EQ(ParamRows(&db, ParamsOf(9400), SortOrder::By("CsN")),
              (QList<ParamRec>{Param(9400, 2, "it's", "甲"), Param(9400, 4, "8", "乙"), Param(9400, 5, "7", "丙")}));
    // The limit itself stays: row 5 goes and row 4 is kept.
    rec.DeleteAbove(9400, 4);
    EXPECT_EQ(ParamRows(&db, ParamsOf(9400), SortOrder::By("CsN")), (QList<ParamRec>{Param(9400, 2, "it's", "甲"), Param(9400, 4, "8", "乙")}));
    EXPECT_EQ(ParamRows(&db, ParamsOf(9401)), QList<ParamRec>{Param(9401, 9, "7", "其他")});

    ParamRec none;
    // Unbound, MaxNumber gives the same 0 as a code without rows, while Count gives -1 and so can
    // be told from an empty result.
    EXPECT_EQ(none.MaxNumber(9400), 0);
    EXPECT_EQ(none.Count(9400, 2), -1);
    EXPECT_EQ(none.ValuesByName(9400, 2, "7"), QStringList{});
    none.ShiftNumbers(9400, 1);
    EXPECT_EQ(rec.MaxNumber(9400), 4);
}

} // namespace
