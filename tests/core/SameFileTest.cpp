#include "core/FileHelpers.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Whether two paths name one file, through every way a path can lead to it,
// and apart when they do not.
TEST(SameFile, PathsNameOneFileThroughLinksAndFoldersAndNotOtherwise)
{
    const QString root = lxtest::MakeTempDir(QStringLiteral("samefile"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/单位/sub")));
    Write(root + QStringLiteral("/单位/2016.qkd"), "year");
    Write(root + QStringLiteral("/单位/2017.qkd"), "year"); // the same bytes, another file
    Write(root + QStringLiteral("/单位/sub/2016.qkd"), "year");
    const QByteArray base = QFile::encodeName(root);
    ASSERT_EQ(::symlink((base + "/单位").constData(), (base + "/folderlink").constData()), 0);
    ASSERT_EQ(::symlink((base + "/单位/2016.qkd").constData(), (base + "/filelink").constData()), 0);
    ASSERT_EQ(::link((base + "/单位/2016.qkd").constData(), (base + "/hardlink").constData()), 0);
    ASSERT_EQ(::symlink((base + "/gone.qkd").constData(), (base + "/dangling").constData()), 0);

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"/单位/2016.qkd", "/单位/2016.qkd", true},
        {"/单位/2016.qkd", "/单位/./2016.qkd", true},
        {"/单位/2016.qkd", "/单位/sub/../2016.qkd", true},
        {"/单位/2016.qkd", "/folderlink/2016.qkd", true},
        {"/filelink", "/单位/2016.qkd", true},
        {"/hardlink", "/folderlink/2016.qkd", true},
        {"/单位/2016.qkd", "/单位/2017.qkd", false},
        {"/单位/2016.qkd", "/单位/sub/2016.qkd", false},
        {"/单位", "/folderlink", true},
        {"/单位", "/单位/sub", false},
        // Paths of which one or both name nothing compare as written, once
        // "." and ".." are walked.
        {"/missing.qkd", "/missing.qkd", true},
        {"/单位/missing.qkd", "/单位/sub/../missing.qkd", true},
        {"/单位/missing.qkd", "/单位/./missing.qkd", true},
        {"/单位/missing.qkd", "/folderlink/missing.qkd", false},
        {"/missing.qkd", "/单位/2016.qkd", false},
        {"/dangling", "/gone.qkd", false},
        {"/dangling", "/dangling", true},
    };
    for (const Case& c : cases) {
        const QString a = root + QString::fromUtf8(c.a);
        const QString b = root + QString::fromUtf8(c.b);
        EXPECT_EQ(PathsNameOneFile(a, b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(PathsNameOneFile(b, a), c.same) << c.b << " / " << c.a;
    }
    // An empty path names no file, not even beside another empty one.
    for (const QString& other : {QString(), root + QStringLiteral("/单位/2016.qkd"), QDir::currentPath()}) {
        EXPECT_FALSE(PathsNameOneFile(QString(), other)) << other.toStdString();
        EXPECT_FALSE(PathsNameOneFile(other, QString())) << other.toStdString();
    }
}

// A file put in place of another under the same path is the file the path
// names now; the one moved away is another file.
TEST(SameFile, AFileReplacedUnderItsPathIsNotTheFileMovedAway)
{
    const QString root = lxtest::MakeTempDir(QStringLiteral("samefile"));
    const QString path = root + QStringLiteral("/2016.slg");
    const QString aside = root + QStringLiteral("/2016.old");
    Write(path, "first");
    ASSERT_TRUE(QFile::rename(path, aside));
    Write(path, "second");
    EXPECT_TRUE(PathsNameOneFile(path, root + QStringLiteral("/./2016.slg")));
    EXPECT_FALSE(PathsNameOneFile(path, aside));
}
