/*
 * Exercises a list of named expressions that is kept under the key nSoft and nNo. The first group
 * works in memory: defaults, built in or handed over by a module host, then comparison, lookup and
 * copying. The second group gives each test a new database with the table created, saves one set
 * and loads it into another. The loading set must carry the same key before Load, since the key
 * selects the rows.
 */
#include "core/VarSet.h"

#include "core/ModuleHost.h"

#include <gtest/gtest.h>

namespace {

// Items differ by name alone, so two such sets can be unequal only through their names, order or
// count.
VarSet SetOf(std::initializer_list<const char*> names)
{
    VarSet set;
    for (const char* n : names) {
        set.Add(VarItem(QString::fromUtf8(n), QStringLiteral("1+1"), 4, QString()));
    }
    return set;
}

TEST(VarSet, SystemSetDefaultsAreTheThreeBuiltIns)
{
    VarSet set;
    // A number other than 0 beforehand, so that the check below proves LoadDefaults resets it.
    set.nNo = 7;
    set.LoadDefaults(nullptr);
    EXPECT_EQ(set.nNo, 0);
    ASSERT_EQ(set.GetSize(), 3);
    struct Case { const char* name; const char* expression; int type; const char* note; };
    const Case cases[] = {
        {"#z", "zw()", 5, "当前账务数据文件名"},
        {"#y", "pzt(1)", 4, "当前业务月"},
        {"#y1", "\"1:\"+str(pzt(1))", 5, "一月至当前业务月"},
    };
    for (int i = 0; i < 3; ++i) {
        const VarItem item = set.GetAt(i);
        EXPECT_EQ(item.m_name, QString::fromUtf8(cases[i].name));
        EXPECT_EQ(item.m_expression, QString::fromUtf8(cases[i].expression));
        EXPECT_EQ(item.m_type, cases[i].type);
        EXPECT_EQ(item.m_note, QString::fromUtf8(cases[i].note));
    }
}

TEST(VarSet, ModuleDefaultsComeFromTheModulesHanded)
{
    // Answers for module 3 alone. The set's nSoft decides which module is asked, so the call with
    // 9 adds nothing, and the item from the call with 3 is still there afterwards.
    struct ReportModule : ModuleHost {
        void GetModuleVariables(int module, VarSet& s) override
        {
            if (module == 3) {
                s.Add(VarItem(QStringLiteral("#d"), QStringLiteral("\"资产负债表\""), 5, QStringLiteral("默认报表")));
            }
        }
    } host;
    VarSet set;
    set.nSoft = 3;
    set.LoadDefaults(nullptr);   // no modules handed: nothing
    EXPECT_EQ(set.GetSize(), 0);
    set.LoadDefaults(&host);
    set.nSoft = 9;
    set.LoadDefaults(&host);
    ASSERT_EQ(set.GetSize(), 1);
    EXPECT_EQ(set.GetAt(0).m_name, QStringLiteral("#d"));
}

TEST(VarSet, EqualityComparesItemsInOrderNotTheKey)
{
    VarSet a = SetOf({"#a", "#b"});
    VarSet b = SetOf({"#a", "#b"});
    b.nSoft = 3;
    b.nNo = 5;
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(SetOf({"#b", "#a"})));
    EXPECT_FALSE(a.Equals(SetOf({"#a"})));
    // Works on a copy and changes one field at a time, going back to the original in between, so
    // each inequality rests on the note alone or the type alone.
    VarItem changed = b.GetAt(1);
    EXPECT_EQ(changed, a.GetAt(1));
    changed.m_note = QStringLiteral("注");
    EXPECT_NE(changed, a.GetAt(1));
    changed = a.GetAt(1);
    changed.m_type = 5;
    EXPECT_NE(changed, a.GetAt(1));
}

TEST(VarSet, FindIsExactAndLeavesTheItemWhenAbsent)
{
    VarSet set;
    set.LoadDefaults(nullptr);
    // The marker name would be lost if a failed Find wrote to the item. #Y differs from the stored
    // #y only in case and must not match.
    VarItem item(QStringLiteral("留"), QString(), 0, QString());
    EXPECT_FALSE(set.Find(QStringLiteral("#Y"), item));
    EXPECT_EQ(item.m_name, QStringLiteral("留"));
    ASSERT_TRUE(set.Find(QStringLiteral("#y"), item));
    EXPECT_EQ(item.m_expression, QStringLiteral("pzt(1)"));
    // Copied before the original is cleared: the three items left in the copy show that it does
    // not depend on the source.
    VarSet copy(set);
    set.Clear();
    EXPECT_EQ(set.GetSize(), 0);
    EXPECT_EQ(copy.GetSize(), 3);
}

} // namespace

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/TestEnv.h"

namespace {

class StoredVarSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("lxvar")) + QStringLiteral("/2017.qkd")));
        VarSet::CreateTable(&db);
    }
    CDaoDatabase db;
};

TEST_F(StoredVarSet, LoadsInTheEngineOrderOfNamesWithoutRegardToCase)
{
    VarSet set;
    set.nSoft = 3;
    set.nNo = 5;
    for (const char* name : {"#b", "#A", "#c"}) {
        set.Add(VarItem(QString::fromUtf8(name), QStringLiteral("1"), 4, QString()));
    }
    set.Save(&db);
    VarSet loaded;
    loaded.nSoft = 3;
    loaded.nNo = 5;
    loaded.Load(&db);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded.GetAt(0).m_name, QStringLiteral("#A"));
    EXPECT_EQ(loaded.GetAt(1).m_name, QStringLiteral("#b"));
    EXPECT_EQ(loaded.GetAt(2).m_name, QStringLiteral("#c"));
    // Load appends to what the set holds, 3 + 3 = 6, so a caller that wants a fresh reading must
    // start from an empty set.
    loaded.Load(&db);
    EXPECT_EQ(loaded.GetSize(), 6) << "loading twice doubles the items";
    VarSet other;
    other.Load(&db);
    EXPECT_EQ(other.GetSize(), 0) << "another key";
}

TEST_F(StoredVarSet, TextsWithApostrophesRoundTrip)
{
    VarSet set;
    set.LoadDefaults(nullptr);
    // Single, doubled and double quotes must all come back character for character, neither ending
    // the stored text early nor being halved. With the three defaults the set has four items.
    set.Add(VarItem(QStringLiteral("#q"), QStringLiteral("left('a''b',1)+\"x\""), 5, QStringLiteral("单位's")));
    set.Save(&db);
    VarSet loaded;
    loaded.Load(&db);
    ASSERT_EQ(loaded.GetSize(), 4);
    VarItem q;
    ASSERT_TRUE(loaded.Find(QStringLiteral("#q"), q));
    EXPECT_EQ(q.m_expression, QStringLiteral("left('a''b',1)+\"x\""));
    EXPECT_EQ(q.m_note, QStringLiteral("单位's"));
    VarItem y1;
    ASSERT_TRUE(loaded.Find(QStringLiteral("#y1"), y1));
    EXPECT_EQ(y1.m_expression, QStringLiteral("\"1:\"+str(pzt(1))"));
    EXPECT_EQ(y1.m_type, 5);
}

TEST_F(StoredVarSet, SaveReplacesTheSetAndAFailedSaveKeepsTheOldOne)
{
    VarSet set;
    set.LoadDefaults(nullptr);
    set.Save(&db);
    VarSet changed;
    // An item that fits stands before the one that is too wide. After the exception neither a
    // stray #new nor a gap in the old rows may show, so a save takes effect whole or not at all.
    changed.Add(VarItem(QStringLiteral("#new"), QStringLiteral("2"), 4, QString()));
    changed.Add(VarItem(QStringLiteral("#名称太长的变量"), QStringLiteral("3"), 4, QString()));  // wider than SVAR
    EXPECT_THROW(changed.Save(&db), CDaoException);
    VarSet loaded;
    loaded.Load(&db);
    QStringList names;
    for (int i = 0; i < loaded.GetSize(); ++i) {
        names.append(loaded.GetAt(i).m_name);
    }
    // The defaults were added as #z, #y, #y1; Load returns them sorted by name.
    EXPECT_EQ(names, (QStringList{"#y", "#y1", "#z"}));

    VarSet smaller;
    smaller.Add(VarItem(QStringLiteral("#k"), QStringLiteral("9"), 4, QString()));
    smaller.Save(&db);
    VarSet after;
    after.Load(&db);
    // One item replaces three under the same key, so equality also proves that no old row is left
    // behind.
    EXPECT_TRUE(after.Equals(smaller));
}

} // namespace
