/*
 * Registers a file type and checks both places it is written to: the class keys in the registry
 * store, and the MIME and desktop files in the user's data folder. The fixture gives the store a
 * fresh file for each test and refuses to go on unless the data folder lies inside the tests'
 * temporary root. The quoting of program paths is tested apart from it, on plain strings.
 */
#include "core/FileTypeRegistration.h"

#include "core/CRegistryKey.h"
#include "platform/XdgFileType.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const RegistryRoot HKCR = RegistryRoot::ClassesRoot;

using lxtest::Inode;
using lxtest::ReadText;

class FileTypeRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("registry")) + QStringLiteral("/registry.reg"));
        m_data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Registration writes below this folder. A failed assertion in SetUp keeps the test body
        // from running, so the user's own file types are not touched.
        ASSERT_TRUE(m_data.startsWith(lxtest::TempRoot())) << "the test main must isolate XDG folders";
    }
    // The path is set for the whole process, so it would otherwise carry over into later tests.
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    // The empty default makes a missing key read as empty text, which the skipped registration
    // relies on.
    QString Read(const QString& key)
    {
        QString value;
        CRegistryKey().ReadString(HKCR, key, QString(), value);
        return value;
    }

    QString m_data;
};

TEST_F(FileTypeRegistrationTest, WritesTheClassKeysAndTheDesktopFileType)
{
    // The space in the path shows that the Exec line quotes the program.
    const QString program = QStringLiteral("/opt/Quorel 4.6/quorel");
    ASSERT_TRUE(RegisterFileType(QStringLiteral("qkd"), QStringLiteral("Quorel数据文件"), program, QString(), QString()));

    EXPECT_EQ(Read(QStringLiteral(".qkd")), QStringLiteral("qkdFile"));
    EXPECT_EQ(Read(QStringLiteral("qkdFile")), QStringLiteral("Quorel数据文件"));
    EXPECT_EQ(Read(QStringLiteral("qkdFile\\DefaultIcon")), program + QStringLiteral(",1"));
    EXPECT_EQ(Read(QStringLiteral("qkdFile\\shell\\open\\command")), program + QStringLiteral(" \"%1\""));

    const QString mime = ReadText(m_data + QStringLiteral("/mime/packages/qkdFile.xml"));
    EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"application/x-qkd\">")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment>Quorel数据文件</comment>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.qkd\"/>")));

    const QString desktop = ReadText(m_data + QStringLiteral("/applications/qkdFile.desktop"));
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=\"/opt/Quorel 4.6/quorel\" %f\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nMimeType=application/x-qkd;\n")));

    // globs2 is generated by update-mime-database, so it can only be expected where that tool is
    // installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(ReadText(m_data + QStringLiteral("/mime/globs2")).contains(QStringLiteral("application/x-qkd:*.qkd")));
    }

    // Registering again at the next start leaves the desktop files alone.
    const ino_t before = Inode(m_data + QStringLiteral("/applications/qkdFile.desktop"));
    ASSERT_TRUE(RegisterFileType(QStringLiteral("qkd"), QStringLiteral("Quorel数据文件"), program, QString(), QString()));
    // Replacing the file by a new one would normally change its inode, so an equal number shows it
    // was kept.
    EXPECT_EQ(Inode(m_data + QStringLiteral("/applications/qkdFile.desktop")), before);
}

TEST_F(FileTypeRegistrationTest, VersionMarkThatSkipsRegistration)
{
    // With these marks the call returns true yet writes nothing, so the result alone does not tell
    // a caller that the type was registered.
    for (const char* mark : {"3.5", "S", "s2", "Standard"}) {
        EXPECT_TRUE(RegisterFileType(QStringLiteral("zzz"), QStringLiteral("d"), QStringLiteral("/p"), QLatin1String(mark), QString())) << mark;
    }
    EXPECT_EQ(Read(QStringLiteral(".zzz")), QString());
    EXPECT_FALSE(QFile::exists(m_data + QStringLiteral("/applications/zzzFile.desktop")));
}

TEST(XdgFileTypeTest, ExecArgumentQuoting)
{
    struct Case {
        const char* program;
        // Two layers of escaping apply inside the quotes: one backslash guards the character, and
        // the desktop file's string rules double that backslash. So $ gets two backslashes in the
        // file, and a single backslash becomes four. A percent sign is doubled because it would
        // start a field code.
        const char* exec;
    };
    const Case cases[] = {
        {"/usr/bin/quorel", "\"/usr/bin/quorel\""},
        {"/opt/my app/quorel", "\"/opt/my app/quorel\""},
        {"/opt/100%/q", "\"/opt/100%%/q\""},
        {"/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
        {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
        {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec)) << c.program;
    }
}

} // namespace
