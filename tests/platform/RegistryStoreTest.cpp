/*
 * Exercises a registry that lives in one text file. The tests write texts under a root, a key path
 * and a value name, then compare the returned status, what a store reads back, and the file
 * itself. Opening another store on the same path shows that a text really reached the disk, and
 * comparing inode numbers shows whether a write replaced the file or left it alone. Stores on one
 * path share nothing here but the file, so the later tests change it behind a store's back and
 * expect the next read to follow. Paths come from a fresh temporary folder, which keeps the tests
 * independent of each other.
 */
#include "platform/RegistryStore.h"

#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

const RegistryRoot HKCU = RegistryRoot::CurrentUser;

using lxtest::Inode;
using lxtest::ReadText;
using lxtest::WriteFile;

TEST(RegistryStoreTest, DefaultFileLiesInTheUsersConfigFolder)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A config folder outside the temporary root would let a store on the default path touch the
    // settings of whoever runs the tests.
    EXPECT_TRUE(config.startsWith(lxtest::TempRoot())) << "the test main must isolate XDG folders";
    EXPECT_EQ(RegistryStore::FilePath(), config + QStringLiteral("/Quorel/registry.reg"));
}

TEST(RegistryStoreTest, TextsSurviveTheFileWhateverTheyHold)
{
    // Nothing here makes the folder "sub", so the first write has to create it.
    const QString path = lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/sub/registry.reg");
    RegistryStore store(path);
    // Backslash, quotes, line breaks and a control character would each break a format of one line
    // per value unless escaped. The blank after \x01 also ends the hex escape, which would
    // otherwise take the "e" of "end" as a further digit.
    const QString odd = QStringLiteral("a\\b \"q\" 行1\n行2\r\t\x01 end");
    // Brackets, quotes and an equals sign are the marks of the file's own syntax; in a key path
    // they have to come back as plain characters.
    const QString keyPath = QStringLiteral("Software\\VaReder\\LxListCtrl\\科目 [x] = \"y\"");
    ASSERT_EQ(store.WriteValue(HKCU, keyPath, odd, odd), RegistryStatus::Success);
    // The empty name is the key's default value, stored with a bare @ as its name. The next write
    // uses a value really named "@", and the two must stay apart.
    ASSERT_EQ(store.WriteValue(HKCU, keyPath, QString(), QStringLiteral("default")), RegistryStatus::Success);
    ASSERT_EQ(store.WriteValue(HKCU, keyPath, QStringLiteral("@"), QStringLiteral("at")), RegistryStatus::Success);
    // An empty key path addresses the root itself, so a value can lie directly in a hive.
    ASSERT_EQ(store.WriteValue(RegistryRoot::LocalMachine, QString(), QStringLiteral("top"), QStringLiteral("hive value")), RegistryStatus::Success);

    // A second store has only the file to read from, so nothing below can be answered from the
    // first one's memory.
    RegistryStore again(path);
    QList<RegistryValue> values;
    ASSERT_EQ(again.ListValues(HKCU, keyPath, values), RegistryStatus::Success);
    ASSERT_EQ(values.size(), 3);
    // Values are listed in the order they were first written, not sorted by name.
    EXPECT_EQ(values[0].name, odd);
    EXPECT_EQ(values[0].text, odd);
    EXPECT_EQ(values[1].name, QString());
    EXPECT_EQ(values[1].text, QStringLiteral("default"));
    EXPECT_EQ(values[2].name, QStringLiteral("@"));
    QString text;
    // Written as "top" and found as "TOP": value names are matched without regard to case.
    EXPECT_EQ(again.ReadValue(RegistryRoot::LocalMachine, QString(), QStringLiteral("TOP"), text), RegistryStatus::Success);
    EXPECT_EQ(text, QStringLiteral("hive value"));

    // The file is readable text and no temporary file is left behind.
    const QString content = ReadText(path);
    EXPECT_TRUE(content.startsWith(QStringLiteral("Quorel registry 1\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\VaReder\\LxListCtrl\\科目 [x] = \"y\"]\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("@=\"default\"\n")));
    const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
    // The lock file stays after the write by design of this check; any further entry would be a
    // leftover of saving.
    EXPECT_EQ(left, QStringList({"registry.reg", "registry.reg.lock"}));
}

TEST(RegistryStoreTest, KeyNamesAreChecked)
{
    RegistryStore store(lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/registry.reg"));
    // A line break is refused in a key name, although value names and texts may hold one.
    EXPECT_EQ(store.WriteValue(HKCU, QStringLiteral("A\\line\nbreak"), QStringLiteral("v"), QString()), RegistryStatus::InvalidName);
    // The limit of 255 characters holds for one part of the path, not the whole: "A\" with 255
    // more makes 257 characters and is still accepted below, while a part of 256 is refused.
    EXPECT_EQ(store.WriteValue(HKCU, QStringLiteral("A\\") + QString(256, QLatin1Char('k')), QStringLiteral("v"), QString()), RegistryStatus::InvalidName);
    EXPECT_EQ(store.WriteValue(HKCU, QStringLiteral("A\\") + QString(255, QLatin1Char('k')), QStringLiteral("v"), QString()), RegistryStatus::Success);
    // Doubled and trailing backslashes name the same key.
    EXPECT_EQ(store.WriteValue(HKCU, QStringLiteral("\\B\\\\C\\"), QStringLiteral("v"), QStringLiteral("1")), RegistryStatus::Success);
    QString text;
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("B\\C"), QStringLiteral("v"), text), RegistryStatus::Success);
    // A hive cannot be deleted.
    EXPECT_EQ(store.DeleteKey(HKCU, QString()), RegistryStatus::AccessDenied);
}

TEST(RegistryStoreTest, TextEndsAtItsFirstNul)
{
    RegistryStore store(lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/registry.reg"));
    // Seven characters go in, with the NUL as the fourth; the three before it are what the store
    // keeps, and the write still succeeds.
    QString withNul = QStringLiteral("abc");
    withNul += QChar(0);
    withNul += QStringLiteral("def");
    ASSERT_EQ(store.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), withNul), RegistryStatus::Success);
    QString text;
    ASSERT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), RegistryStatus::Success);
    EXPECT_EQ(text, QStringLiteral("abc"));
}

TEST(RegistryStoreTest, DamagedLinesAreSkippedAndTheOriginalKeptAside)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/registry.reg");
    // Two lines are damaged: one value without a text, and one header naming no known root, which
    // leaves the value below it without a key. The Child key follows both, so finding it shows
    // that reading goes on after the damage.
    const QByteArray original =
        "Quorel registry 1\n"
        "[HKEY_CURRENT_USER\\Software\\Good]\n"
        "\"DataDir\"=\"/home/u/Quorel数据\"\n"
        "\"broken=\"\n"
        "[NOT_A_HIVE\\X]\n"
        "\"lost\"=\"1\"\n"
        "[HKEY_CURRENT_USER\\Software\\Good\\Child]\n"
        "\"Opno\"=\"101\"\n";
    WriteFile(path, original);

    RegistryStore store(path);
    QString text;
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("Software\\Good"), QStringLiteral("DataDir"), text), RegistryStatus::Success);
    EXPECT_EQ(text, QStringLiteral("/home/u/Quorel数据"));
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("Software\\Good\\Child"), QStringLiteral("Opno"), text), RegistryStatus::Success);

    // Saving writes out only what could be understood, so the damaged lines vanish from the file
    // here. The .bad copy therefore has to match the original byte for byte, or their content
    // would be lost.
    ASSERT_EQ(store.WriteValue(HKCU, QStringLiteral("Software\\Good"), QStringLiteral("RootDir"), QStringLiteral("/r")), RegistryStatus::Success);
    EXPECT_EQ(ReadText(path + QStringLiteral(".bad")).toUtf8(), original);
    // The keys that were read correctly must survive that rewrite, not just the key being written.
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("Software\\Good\\Child"), QStringLiteral("Opno"), text), RegistryStatus::Success);
    EXPECT_FALSE(ReadText(path).contains(QStringLiteral("broken")));
}

TEST(RegistryStoreTest, UnchangedWriteLeavesTheFileAlone)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/registry.reg");
    RegistryStore store(path);
    ASSERT_EQ(store.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("1")), RegistryStatus::Success);
    // A file put in another's place has its own inode number, so comparing numbers tells a
    // replaced file from an untouched one.
    const ino_t before = Inode(path);
    // Key and name differ from the stored ones only in case and the text is equal, so this counts
    // as no change.
    EXPECT_EQ(store.WriteValue(HKCU, QStringLiteral("k"), QStringLiteral("V"), QStringLiteral("1")), RegistryStatus::Success);
    EXPECT_EQ(Inode(path), before);
    EXPECT_EQ(store.WriteValue(HKCU, QStringLiteral("k"), QStringLiteral("V"), QStringLiteral("2")), RegistryStatus::Success);
    EXPECT_NE(Inode(path), before) << "a change replaces the file as a whole";
}

TEST(RegistryStoreTest, SeveralValuesOfAKeyAreOneChangeOfTheFile)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/registry.reg");
    RegistryStore store(path);
    // The second text is cut at its NUL and stored as "2". The next call passes a plain "2" and
    // must find it unchanged.
    ASSERT_EQ(store.WriteValues(HKCU, QStringLiteral("Software\\K"),
                                {{QStringLiteral("a"), QStringLiteral("1")},
                                 {QStringLiteral("B"), QStringLiteral("2") + QChar(0) + QStringLiteral("cut")}}),
              RegistryStatus::Success);
    const ino_t before = Inode(path);
    // The same values, the names in another case: nothing is written.
    EXPECT_EQ(store.WriteValues(HKCU, QStringLiteral("software\\k"),
                                {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}}),
              RegistryStatus::Success);
    EXPECT_EQ(Inode(path), before);
    // One changed and one new: the file replaced once, holding both.
    EXPECT_EQ(store.WriteValues(HKCU, QStringLiteral("Software\\K"),
                                {{QStringLiteral("a"), QStringLiteral("9")}, {QStringLiteral("c"), QStringLiteral("3")}}),
              RegistryStatus::Success);
    EXPECT_NE(Inode(path), before);
    QList<RegistryValue> values;
    // The values are read through a new store, hence from the file.
    ASSERT_EQ(RegistryStore(path).ListValues(HKCU, QStringLiteral("Software\\K"), values), RegistryStatus::Success);
    QStringList read;
    for (const RegistryValue& v : values) {
        read << v.name + QLatin1Char('=') + v.text;
    }
    // Writing merges into the key: a goes from 1 to 9 in its old place, B keeps its spelling and
    // its text although the second call left it out, and c is appended. The extra parentheses keep
    // the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(read, (QStringList{"a=9", "B=2", "c=3"}));
    // A bad key name writes none of them.
    EXPECT_EQ(store.WriteValues(HKCU, QStringLiteral("Software\\K\\bad") + QChar(1),
                                {{QStringLiteral("a"), QStringLiteral("0")}}),
              RegistryStatus::InvalidName);
    QString text;
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("Software\\K"), QStringLiteral("a"), text), RegistryStatus::Success);
    EXPECT_EQ(text, QStringLiteral("9"));
}

TEST(RegistryStoreTest, WriteThatCannotBeSavedFails)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("store"));
    // A plain file stands where the path needs a folder, so saving fails even for an
    // administrator, whom missing permissions would not stop.
    WriteFile(dir + QStringLiteral("/plainfile"), "x");
    RegistryStore store(dir + QStringLiteral("/plainfile/registry.reg"));
    EXPECT_EQ(store.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("1")), RegistryStatus::AccessDenied);
    QString text;
    // After a failed save the value must not live on in memory, or this program would see a text
    // that no other does.
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), RegistryStatus::NotFound);
}

TEST(RegistryStoreTest, StoresOnOneFileSeeEachOthersChanges)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/registry.reg");
    RegistryStore first(path);
    RegistryStore second(path);
    ASSERT_EQ(first.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("a"), QStringLiteral("1")), RegistryStatus::Success);
    // Both stores existed before either wrote. The second must take in "a" before saving "b", or
    // its save would drop it; the first must then notice the new file.
    ASSERT_EQ(second.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("b"), QStringLiteral("2")), RegistryStatus::Success);
    QList<RegistryValue> values;
    ASSERT_EQ(first.ListValues(HKCU, QStringLiteral("K"), values), RegistryStatus::Success);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[1].text, QStringLiteral("2"));
}

// Another program changes the file right after this one read it or wrote it,
// each time in its own way and to a text of the same length: the next read
// sees the change.
TEST(RegistryStoreTest, AReadAfterAnotherProgramChangedTheFileSeesTheChange)
{
    enum class Change { RewrittenInPlace, Replaced, Removed };
    struct Case {
        const char* name;
        Change change;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {"rewritten in place", Change::RewrittenInPlace, RegistryStatus::Success, "2"},
        {"replaced by another file", Change::Replaced, RegistryStatus::Success, "3"},
        {"removed", Change::Removed, RegistryStatus::NotFound, ""},
    };
    const QString folder = lxtest::MakeTempDir(QStringLiteral("store"));
    // The store's last action is once a read and once a write, since what it remembers of the file
    // can stem from either.
    for (const bool wroteLast : {false, true}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(wroteLast ? "after a write" : "after a read");
        // Each combination gets its own file, for example 1-1.reg for a replaced file after a
        // write.
        const QString path = folder + QStringLiteral("/%1-%2.reg").arg(int(c.change)).arg(int(wroteLast));
        RegistryStore store(path);
        ASSERT_EQ(store.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("1")),
                  RegistryStatus::Success);
        QString text;
        ASSERT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), RegistryStatus::Success);
        ASSERT_EQ(text, QStringLiteral("1"));
        if (wroteLast) {
            ASSERT_EQ(store.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("w"), QStringLiteral("x")),
                      RegistryStatus::Success);
        }

        const QByteArray before = ReadText(path).toUtf8();
        switch (c.change) {
        case Change::RewrittenInPlace: {
            QFile file(path);
            // ReadWrite keeps the existing bytes, whereas WriteOnly alone would truncate. The file
            // keeps its inode and its length, the change that is hardest to notice.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The quotes in the pattern limit the change to the text of v; the 1 in the file's
            // first line has none and stays.
            file.write(QByteArray(before).replace("\"1\"", "\"2\""));
            file.close();
            break;
        }
        case Change::Replaced:
            WriteFile(path + QStringLiteral(".new"), QByteArray(before).replace("\"1\"", "\"3\""));
            // QFile::rename refuses an existing target; the system call puts the new file in its
            // place in one step.
            ASSERT_TRUE(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                 QFile::encodeName(path).constData()) == 0);
            break;
        case Change::Removed:
            ASSERT_TRUE(QFile::remove(path));
            break;
        }
        // Guards the test itself: a file still there must have its old length, so that size alone
        // cannot give the change away. For a removed file the comparison is trivially true.
        ASSERT_EQ(QFileInfo(path).exists() ? QFileInfo(path).size() : before.size(), before.size());
        // Otherwise the "1" read earlier could remain in text and blur the result.
        text.clear();
        EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), c.status);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        // A change of this program's own on top of it keeps the other's.
        if (c.change != Change::Removed) {
            // If the store saved from what it remembered instead of the changed file, v would fall
            // back to "1" here.
            ASSERT_EQ(store.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("z"), QStringLiteral("9")),
                      RegistryStatus::Success);
            text.clear();
            EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), c.status);
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
    }
    }
}

// A file this program cannot read any more (its mode changed after a read)
// is refused as before, and read again once it can be.
TEST(RegistryStoreTest, AFileMadeUnreadableAfterAReadIsRefused)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("store")) + QStringLiteral("/registry.reg");
    RegistryStore store(path);
    ASSERT_EQ(store.WriteValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("1")),
              RegistryStatus::Success);
    QString text;
    ASSERT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), RegistryStatus::Success);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    QFile probe(path);
    // An administrator can open the file despite its empty mode, so the refusal cannot be shown;
    // the mode is restored before skipping.
    if (probe.open(QIODevice::ReadOnly)) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        GTEST_SKIP() << "this user reads any file";
    }
    // The text was read a moment ago, yet the store must report the refusal rather than answer
    // from memory.
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), RegistryStatus::AccessDenied);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Only the mode changed, not the content, so an earlier refusal must not stick.
    EXPECT_EQ(store.ReadValue(HKCU, QStringLiteral("K"), QStringLiteral("v"), text), RegistryStatus::Success);
    EXPECT_EQ(text, QStringLiteral("1"));
}

} // namespace
