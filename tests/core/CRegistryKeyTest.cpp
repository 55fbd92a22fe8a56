/*
 * Checks a registry-like store of keys and named string values, reached through CRegistryKey and
 * kept at a file path set on RegistryStore. Operations such as WriteString, ReadString and
 * ListValues take a root and a full path and leave no key open. OpenKey instead holds a key, and
 * EnumValues and EnumSubKeys then work relative to it until another operation closes it. The tests
 * also fix what callers may rely on: lookups ignore case, listings follow creation order unless
 * sorted, and failed reads clear their output.
 */
#include "core/CRegistryKey.h"

#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

const RegistryRoot HKCU = RegistryRoot::CurrentUser;
const QString kKey = QStringLiteral("Software\\DuVoru\\18\\4.6");

// The file path is set through a static call and so outlives the fixture object. Each test
// therefore points the store at a file before it runs and resets the path afterwards, or later
// tests could work on this one's data.
class CRegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("registry")) + QStringLiteral("/registry.reg"));
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }
};

TEST_F(CRegistryKeyTest, ValueIsWrittenReadEnumeratedInCreationOrderAndDeleted)
{
    CRegistryKey key;
    ASSERT_TRUE(key.WriteString(HKCU, kKey, QStringLiteral("DaoJet"), QStringLiteral("1")));
    ASSERT_TRUE(key.WriteString(HKCU, kKey, QStringLiteral("BakPath"), QStringLiteral("/home/u/Quorel数据/备份")));
    ASSERT_TRUE(key.WriteString(HKCU, kKey, QStringLiteral("BakMode"), QStringLiteral("0")));
    // Rewriting a value keeps its place.
    ASSERT_TRUE(key.WriteString(HKCU, kKey, QStringLiteral("daojet"), QStringLiteral("0")));

    QString value;
    EXPECT_TRUE(key.ReadString(HKCU, kKey, QStringLiteral("BAKPATH"), value));
    EXPECT_EQ(value, QStringLiteral("/home/u/Quorel数据/备份"));
    // ReadString must not leave the key it looked in open.
    EXPECT_FALSE(key.IsOpen());

    QStringList names;
    QStringList values;
    // The path is in lower case here although it was written in mixed case; key names match
    // without regard to case, as value names do.
    ASSERT_TRUE(key.ListValues(HKCU, QStringLiteral("software\\duvoru\\18\\4.6"), names, values, 0));
    // The entry rewritten as "daojet" keeps its first spelling, "DaoJet", and takes only the new
    // value "0".
    EXPECT_EQ(names, QStringList({"DaoJet", "BakPath", "BakMode"}));
    EXPECT_EQ(values, QStringList({"0", "/home/u/Quorel数据/备份", "0"}));

    EXPECT_TRUE(key.DeleteValue(HKCU, kKey, QStringLiteral("BakPath")));
    EXPECT_FALSE(key.ReadString(HKCU, kKey, QStringLiteral("BakPath"), value));
    // A failed read empties the output, which still held the backup path from the earlier read.
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(key.DeleteValue(HKCU, kKey, QStringLiteral("BakPath")));
    ASSERT_TRUE(key.ListValues(HKCU, kKey, names, values, 0));
    EXPECT_EQ(names, QStringList({"DaoJet", "BakMode"}));
}

TEST_F(CRegistryKeyTest, MissingKeyOrValueReadsEmpty)
{
    CRegistryKey key;
    // The "stale" text shows that a failed read clears the caller's string instead of leaving it
    // alone. This holds both for a missing key and, further down, for an existing key that lacks
    // the value.
    QString value = QStringLiteral("stale");
    EXPECT_FALSE(key.ReadString(HKCU, QStringLiteral("Software\\Nowhere"), QStringLiteral("DataDir"), value));
    EXPECT_TRUE(value.isEmpty());

    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Software\\VaReder\\Lxqk\\4.6"), QStringLiteral("Opno"), QStringLiteral("101")));
    value = QStringLiteral("stale");
    EXPECT_FALSE(key.ReadString(HKCU, QStringLiteral("Software\\VaReder\\Lxqk\\4.6"), QStringLiteral("DataDir"), value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(key.IsOpen());

    // The hives are apart.
    EXPECT_FALSE(key.ReadString(RegistryRoot::LocalMachine, QStringLiteral("Software\\VaReder\\Lxqk\\4.6"), QStringLiteral("Opno"), value));
}

TEST_F(CRegistryKeyTest, WriteCreatesEveryMissingLevel)
{
    CRegistryKey key;
    // One write has to make A, then B below it, then C; the listings that follow check each step
    // down.
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("A\\B\\C"), QStringLiteral("x"), QStringLiteral("1")));
    QStringList names;
    ASSERT_TRUE(key.ListSubKeys(HKCU, QStringLiteral("A"), names));
    EXPECT_EQ(names, QStringList({"B"}));
    ASSERT_TRUE(key.ListSubKeys(HKCU, QStringLiteral("a\\b"), names));
    EXPECT_EQ(names, QStringList({"C"}));
    EXPECT_FALSE(key.ListSubKeys(HKCU, QStringLiteral("A\\X"), names));
    // The list still held "C" from the previous call, so a failed listing must clear it.
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(CRegistryKeyTest, SubkeysListInCreationOrder)
{
    CRegistryKey key;
    // The names are out of alphabetical order on purpose: any sorting would move "Alpha" to the
    // front.
    for (const char* name : {"zeta", "Alpha", "mid"}) {
        ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Software\\VaReder\\LxListCtrl\\") + QLatin1String(name), QStringLiteral("1"), QStringLiteral("x")));
    }
    QStringList names;
    ASSERT_TRUE(key.ListSubKeys(HKCU, QStringLiteral("Software\\VaReder\\LxListCtrl"), names));
    EXPECT_EQ(names, QStringList({"zeta", "Alpha", "mid"}));
}

TEST_F(CRegistryKeyTest, ListValuesSortModes)
{
    CRegistryKey key;
    const QString path = QStringLiteral("Sort");
    for (const char* name : {"10", "9", "x", "b"}) {
        // Each value is its name with a "v" in front, so a value separated from its name by
        // sorting can be detected.
        ASSERT_TRUE(key.WriteString(HKCU, path, QLatin1String(name), QStringLiteral("v") + QLatin1String(name)));
    }
    struct Case {
        int mode;
        QStringList names;
    };
    // Mode 0 keeps creation order. Mode 1 compares as text, so "10" comes before "9" because '1'
    // is less than '9'. Mode 2 compares as numbers, giving 0, 0, 9, 10.
    const Case cases[] = {
        {0, {"10", "9", "x", "b"}},
        {1, {"10", "9", "b", "x"}},
        // x and b both count 0; the exchange sort leaves them as it meets them.
        {2, {"x", "b", "9", "10"}},
    };
    for (const Case& c : cases) {
        QStringList names;
        QStringList values;
        ASSERT_TRUE(key.ListValues(HKCU, path, names, values, c.mode));
        EXPECT_EQ(names, c.names) << "mode " << c.mode;
        // Sorting has to move both lists together: in mode 1 "b" goes from index 3 to 2, and "vb"
        // must go with it.
        for (qsizetype i = 0; i < names.size(); ++i) {
            EXPECT_EQ(values[i], QStringLiteral("v") + names[i]) << "a value stays with its name";
        }
    }
}

TEST_F(CRegistryKeyTest, GbkSortPutsDoubleByteNamesAfterLatin)
{
    CRegistryKey key;
    // Creation order differs from the expected result. Upper case "B" before "a" also shows that
    // sorting heeds case, unlike lookup. The names need fromUtf8 because Latin-1 cannot hold the
    // Chinese ones.
    for (const char* name : {"账", "B", "啊", "a"}) {
        ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Gbk"), QString::fromUtf8(name), QString()));
    }
    QStringList names;
    QStringList values;
    ASSERT_TRUE(key.ListValues(HKCU, QStringLiteral("Gbk"), names, values, 1));
    // B (0x42) < a (0x61) < 啊 (B0A1) < 账 (D5CB).
    EXPECT_EQ(names, QStringList({"B", "a", "啊", "账"}));
}

TEST_F(CRegistryKeyTest, DeletingKeys)
{
    CRegistryKey key;
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Tree"), QStringLiteral("top"), QStringLiteral("1")));
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Tree\\A\\Deep"), QStringLiteral("v"), QStringLiteral("2")));
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Tree\\B"), QStringLiteral("v"), QStringLiteral("3")));

    // A key that still has subkeys cannot be deleted by itself.
    EXPECT_FALSE(key.DeleteKey(HKCU, QStringLiteral("Tree")));
    // A has no values of its own, so it is the subkey Deep alone that blocks the deletion.
    EXPECT_FALSE(key.DeleteKey(HKCU, QStringLiteral("Tree\\A")));
    EXPECT_FALSE(key.IsOpen());
    QString value;
    // A refused deletion must leave everything below the key in place.
    EXPECT_TRUE(key.ReadString(HKCU, QStringLiteral("Tree\\A\\Deep"), QStringLiteral("v"), value));

    // B still holds a value, but values do not block deletion; only subkeys do.
    EXPECT_TRUE(key.DeleteKey(HKCU, QStringLiteral("Tree\\B")));
    EXPECT_FALSE(key.DeleteKey(HKCU, QStringLiteral("Tree\\B")));

    // Unlike DeleteKey, this removes the key with everything below it, here A and Deep. A second
    // call finds nothing and returns false.
    EXPECT_TRUE(key.DeleteKeyTree(HKCU, QStringLiteral("Tree")));
    QStringList names;
    EXPECT_FALSE(key.ListSubKeys(HKCU, QStringLiteral("Tree"), names));
    EXPECT_FALSE(key.ReadString(HKCU, QStringLiteral("Tree\\A\\Deep"), QStringLiteral("v"), value));
    EXPECT_FALSE(key.DeleteKeyTree(HKCU, QStringLiteral("Tree")));
    EXPECT_FALSE(key.IsOpen());
}

TEST_F(CRegistryKeyTest, DeleteAllValues)
{
    CRegistryKey key;
    // A missing key counts as success here, whereas DeleteValue and DeleteKey return false when
    // their target is missing.
    EXPECT_TRUE(key.DeleteAllValues(HKCU, QStringLiteral("Missing\\Key")));
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Vals"), QStringLiteral("1"), QStringLiteral("a")));
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Vals"), QStringLiteral("2"), QStringLiteral("b")));
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Vals\\Sub"), QStringLiteral("3"), QStringLiteral("c")));
    EXPECT_TRUE(key.DeleteAllValues(HKCU, QStringLiteral("Vals")));
    QStringList names;
    QStringList values;
    // The listing succeeds with no names, which shows that the key itself outlives its values. Its
    // subkey keeps value "3", so the deletion does not reach downwards.
    ASSERT_TRUE(key.ListValues(HKCU, QStringLiteral("Vals"), names, values, 0));
    EXPECT_TRUE(names.isEmpty());
    ASSERT_TRUE(key.ListValues(HKCU, QStringLiteral("Vals\\Sub"), names, values, 0));
    EXPECT_EQ(names, QStringList({"3"}));
    EXPECT_TRUE(key.DeleteAllValues(HKCU, QStringLiteral("Vals")));
}

TEST_F(CRegistryKeyTest, HeldKeyEnumeratesBelowIt)
{
    CRegistryKey key;
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Software\\VaReder\\LxListCtrl\\科目"), QStringLiteral("1"), QStringLiteral("现金")));
    ASSERT_TRUE(key.WriteString(HKCU, QStringLiteral("Software\\VaReder\\LxListCtrl\\科目"), QStringLiteral("2"), QStringLiteral("银行")));

    QStringList names;
    QStringList values;
    // Without a held key there is nothing to enumerate below. Mind the argument order: EnumValues
    // takes values before names, ListValues the reverse, and since both are QStringList a swap
    // still compiles.
    EXPECT_EQ(key.EnumValues(values, names, QStringLiteral("科目")), RegistryStatus::InvalidHandle);

    ASSERT_EQ(key.OpenKey(HKCU, QStringLiteral("Software\\VaReder\\LxListCtrl")), RegistryStatus::Success);
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(key.EnumValues(values, names, QStringLiteral("科目")), RegistryStatus::Success);
    EXPECT_EQ(names, QStringList({"1", "2"}));
    EXPECT_EQ(values, QStringList({"现金", "银行"}));
    // A missing subkey fails only this call; the held key stays open for the calls after it.
    EXPECT_EQ(key.EnumValues(values, names, QStringLiteral("其他")), RegistryStatus::NotFound);
    QStringList subKeys;
    // An empty subkey path means the held key itself.
    EXPECT_EQ(key.EnumSubKeys(subKeys, QString()), RegistryStatus::Success);
    EXPECT_EQ(subKeys, QStringList({"科目"}));
    EXPECT_TRUE(key.IsOpen());

    // A public operation closes the held key.
    QString value;
    // The read is expected to find nothing and its result is ignored; what matters is that even a
    // failed operation closes the held key.
    key.ReadString(HKCU, QStringLiteral("Nowhere"), QStringLiteral("x"), value);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.OpenKey(HKCU, QStringLiteral("Nowhere")), RegistryStatus::NotFound);
    EXPECT_FALSE(key.IsOpen());
}

TEST_F(CRegistryKeyTest, DefaultValueHasTheEmptyName)
{
    CRegistryKey key;
    // An empty value name is valid and addresses the key's default value, here under a root other
    // than the current user's.
    ASSERT_TRUE(key.WriteString(RegistryRoot::ClassesRoot, QStringLiteral(".qkd"), QString(), QStringLiteral("qkdFile")));
    QString value;
    EXPECT_TRUE(key.ReadString(RegistryRoot::ClassesRoot, QStringLiteral(".QKD"), QString(), value));
    EXPECT_EQ(value, QStringLiteral("qkdFile"));
}

} // namespace
