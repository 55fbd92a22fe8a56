// Scratch folders: private to their process and removed with their object;
// what a killed process left is removed later, and nothing else is.
#include "platform/ScratchFolder.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folders a process that ends without cleaning up leaves in parent,
// one per kind: made, then the process dies. Its id.
pid_t LeaveFoldersAndDie(const QString& parent, const QStringList& kinds)
{
    const pid_t child = ::fork();
    if (child == 0) {
        for (const QString& kind : kinds) {
            if (!(new ScratchFolder(kind, parent))->IsValid()) {
                std::_Exit(1);
            }
        }
        std::_Exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return child;
}

QStringList Entries(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.sort();
    return entries;
}

TEST(ScratchFolderTest, IsThePrivateFolderOfItsProcessAndGoesWithItsObject)
{
    const QString root = lxtest::MakeTempDir(QStringLiteral("scratch"));
    QString path;
    {
        const ScratchFolder folder(QStringLiteral("lxbbdata"), root);
        ASSERT_TRUE(folder.IsValid());
        path = folder.Path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("lxbbdata-%1-").arg(::getpid())));
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
        QFile file(folder.FilePath(QStringLiteral("a")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(Entries(root).isEmpty());
    EXPECT_FALSE(ScratchFolder(QStringLiteral("lxbbdata"), root + QStringLiteral("/missing")).IsValid());
}

TEST(ScratchFolderTest, OnlyWhatProcessesThatEndedLeftIsRemoved)
{
    const QString root = lxtest::MakeTempDir(QStringLiteral("scratchleft"));
    const pid_t ended = LeaveFoldersAndDie(root, {QStringLiteral("lxbbdata"), QStringLiteral("lxqk-engine")});
    const QStringList left = Entries(root);
    ASSERT_EQ(left.size(), 2);
    // Folders that only look like them: not the program's, or of a
    // process that runs (this one, its parent), or a link.
    const ScratchFolder mine(QStringLiteral("lxbbdata"), root);
    const QStringList others = {QStringLiteral("lxbbdata-%1-aB3dE9").arg(ended), QStringLiteral("lxbbdata-aB3dE9"),
                                QStringLiteral("notes")};
    for (const QString& name : others) {
        ASSERT_TRUE(QDir(root).mkpath(name + QStringLiteral("/kept")));
    }
    const QString parentsName = QStringLiteral("lxbbdata-%1-Zz0000").arg(::getppid());
    ASSERT_TRUE(QDir(root).mkpath(parentsName));
    ASSERT_TRUE(QFile::copy(mine.FilePath(QStringLiteral(".lxscratch")), root + QLatin1Char('/') + parentsName +
                                                                             QStringLiteral("/.lxscratch")));
    const QString target = lxtest::MakeTempDir(QStringLiteral("scratchtarget"));
    ASSERT_TRUE(QFile::copy(mine.FilePath(QStringLiteral(".lxscratch")), target + QStringLiteral("/.lxscratch")));
    ASSERT_TRUE(QFile::link(target, root + QStringLiteral("/lxbbdata-%1-L1nk00").arg(ended)));

    EXPECT_EQ(RemoveLeftScratchFolders(root), 2);
    QStringList expected = others;
    expected << parentsName << QFileInfo(mine.Path()).fileName() << QStringLiteral("lxbbdata-%1-L1nk00").arg(ended);
    expected.sort();
    EXPECT_EQ(Entries(root), expected);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/.lxscratch")));
    // Nothing more the second time.
    EXPECT_EQ(RemoveLeftScratchFolders(root), 0);
}

} // namespace
