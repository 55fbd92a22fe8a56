/*
 * Exercises the parsing of path strings into a status, a name and an extension, and the disk
 * operations built around that status. Constructing a checker judges the path without needing its
 * folders to exist; CheckExisting then looks on disk, and CreateFolderChain makes folders and
 * returns a status of its own. Apart from the folder chain test, the cases sit in tables, so a new
 * case is one more row. Tests that touch the disk work below a base folder from MakeTempDir.
 */
#include "core/CPathChecker.h"

#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using lxtest::Touch;

// Name and extension matter only in rows expecting NameOk; the loop does not compare them for
// rejected paths, so those rows leave them empty.
struct ParseCase {
    QString path;
    int status;
    QString name;
    QString extension;
};

TEST(CPathCheckerTest, ParseJudgesGoodPathsMissingFoldersAndBadNames)
{
    const QString base = lxtest::MakeTempDir(QStringLiteral("paths"));
    // The extension starts after the last dot of the last path part, so "/a.tar.gz" gives "a.tar"
    // and "gz". A trailing separator, "." or ".." leaves the name empty but still counts as
    // NameOk; EmptyName is for an empty path. A colon is refused even after a drive letter, and so
    // is the folder ".hidden", while the prefixes "./" and "../" pass.
    const ParseCase cases[] = {
        {QString(), CPathChecker::EmptyName, {}, {}},
        {base + QStringLiteral("/数据/2016.qkd"), CPathChecker::NameOk, QStringLiteral("2016"), QStringLiteral("qkd")},
        {base + QStringLiteral("/missing/deeper/2016.qkd"), CPathChecker::NameOk, QStringLiteral("2016"), QStringLiteral("qkd")},
        {QStringLiteral("/a.tar.gz"), CPathChecker::NameOk, QStringLiteral("a.tar"), QStringLiteral("gz")},
        {QStringLiteral("\\home\\u\\f.qkd"), CPathChecker::NameOk, QStringLiteral("f"), QStringLiteral("qkd")},
        {QStringLiteral("单位A/2016.qkd"), CPathChecker::NameOk, QStringLiteral("2016"), QStringLiteral("qkd")},
        {QStringLiteral("./x"), CPathChecker::NameOk, QStringLiteral("x"), QString()},
        {QStringLiteral("../x.txt"), CPathChecker::NameOk, QStringLiteral("x"), QStringLiteral("txt")},
        {QStringLiteral("."), CPathChecker::NameOk, QString(), QString()},
        {QStringLiteral(".."), CPathChecker::NameOk, QString(), QString()},
        {QStringLiteral("/home/u/"), CPathChecker::NameOk, QString(), QString()},
        // A dot in a folder name is not the file's extension.
        {QStringLiteral("/data/v1.5/report"), CPathChecker::NameOk, QStringLiteral("report"), QString()},
        {base + QStringLiteral("/what?.qkd"), CPathChecker::BadCharacter, {}, {}},
        {QStringLiteral("/a*b"), CPathChecker::BadCharacter, {}, {}},
        {QStringLiteral("/a|b"), CPathChecker::BadCharacter, {}, {}},
        {QStringLiteral("/a<b>"), CPathChecker::BadCharacter, {}, {}},
        {QStringLiteral("/a\"b"), CPathChecker::BadCharacter, {}, {}},
        {QStringLiteral("/data/a:b"), CPathChecker::BadCharacter, {}, {}},
        {QStringLiteral("C:\\Data\\2016.qkd"), CPathChecker::BadCharacter, {}, {}},
        {QStringLiteral(".hidden/x"), CPathChecker::BadCharacter, {}, {}},
    };
    for (const ParseCase& c : cases) {
        const CPathChecker checker(c.path);
        EXPECT_EQ(checker.Status(), c.status) << c.path.toStdString();
        // The path must come back exactly as given, for rejected rows too: the backslash row keeps
        // its backslashes although they act as separators when the name is split off.
        EXPECT_EQ(checker.Path(), c.path);
        if (c.status == CPathChecker::NameOk) {
            EXPECT_EQ(checker.Name(), c.name) << c.path.toStdString();
            EXPECT_EQ(checker.Extension(), c.extension) << c.path.toStdString();
        }
    }
}

// A path with no root of its own is taken as relative, so "a/b" and "./a/b" split alike.
// Backslashes after ".." come back as "/" in the root. A bare "." gains a slash, but a bare ".."
// does not.
TEST(CPathCheckerTest, SplitRootForms)
{
    struct Case {
        QString path;
        QString root;
        QString rest;
    };
    const Case cases[] = {
        {QStringLiteral("/home/u"), QStringLiteral("/"), QStringLiteral("home/u")},
        {QStringLiteral("."), QStringLiteral("./"), QString()},
        {QStringLiteral("./a/b"), QStringLiteral("./"), QStringLiteral("a/b")},
        {QStringLiteral(".."), QStringLiteral(".."), QString()},
        {QStringLiteral("..\\a"), QStringLiteral("../"), QStringLiteral("a")},
        {QStringLiteral("a/b"), QStringLiteral("./"), QStringLiteral("a/b")},
    };
    for (const Case& c : cases) {
        CPathChecker checker;
        // Both outputs start as "x" so that a row expecting an empty rest fails if SplitRoot
        // leaves the argument unwritten.
        QString root = QStringLiteral("x");
        QString rest = QStringLiteral("x");
        checker.SplitRoot(c.path, root, rest);
        EXPECT_EQ(root, c.root) << c.path.toStdString();
        EXPECT_EQ(rest, c.rest) << c.path.toStdString();
    }
}

TEST(CPathCheckerTest, CheckExistingFlagsFilesOnly)
{
    const QString base = lxtest::MakeTempDir(QStringLiteral("paths"));
    Touch(base + QStringLiteral("/2016.qkd"));
    struct Case {
        QString path;
        int status;
    };
    // Either separator must find the file. An existing folder, a missing file and a missing parent
    // all stay NameOk, and a BadCharacter verdict from the constructor survives the disk check.
    const Case cases[] = {
        {base + QStringLiteral("/2016.qkd"), CPathChecker::NameExists},
        {base + QStringLiteral("\\2016.qkd"), CPathChecker::NameExists},
        {base, CPathChecker::NameOk},
        {base + QStringLiteral("/2017.qkd"), CPathChecker::NameOk},
        {base + QStringLiteral("/none/2016.qkd"), CPathChecker::NameOk},
        {base + QStringLiteral("/bad?"), CPathChecker::BadCharacter},
    };
    for (const Case& c : cases) {
        CPathChecker checker(c.path);
        checker.CheckExisting();
        EXPECT_EQ(checker.Status(), c.status) << c.path.toStdString();
    }
}

TEST(CPathCheckerTest, CreateFolderChain)
{
    const QString base = lxtest::MakeTempDir(QStringLiteral("chain"));
    // Gives the chain an existing folder to build on and a file to collide with.
    QDir().mkpath(base + QStringLiteral("/A"));
    Touch(base + QStringLiteral("/A/file"));

    CPathChecker checker;
    EXPECT_EQ(checker.CreateFolderChain(base + QStringLiteral("/A/B/C")), CPathChecker::NameOk);
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/A/B/C")).isDir());
    // Existing folders are fine, also with backslashes and a trailing separator.
    EXPECT_EQ(checker.CreateFolderChain(base + QStringLiteral("\\A\\B\\C\\")), CPathChecker::NameOk);
    EXPECT_EQ(checker.CreateFolderChain(base + QStringLiteral("/A/备份/2016")), CPathChecker::NameOk);
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/A/备份/2016")).isDir());

    // A file as the last part gives NameExists; the same file in the middle of a chain gives
    // CreateFailed further down.
    EXPECT_EQ(checker.CreateFolderChain(base + QStringLiteral("/A/file")), CPathChecker::NameExists);
    EXPECT_EQ(checker.CreateFolderChain(base + QStringLiteral("/A/x?/y")), CPathChecker::BadCharacter);
    // The bad part is refused before a folder is made for it.
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/A/x?")));
    EXPECT_EQ(checker.CreateFolderChain(base + QStringLiteral("/A/x:y")), CPathChecker::BadCharacter);
    EXPECT_EQ(checker.CreateFolderChain(QString()), CPathChecker::EmptyName);

    // A file in the way stops the chain; the folders made before it stay.
    EXPECT_EQ(checker.CreateFolderChain(base + QStringLiteral("/P/Q/../../A/file/R")), CPathChecker::CreateFailed);
    // P and Q must exist before the two ".." steps can lead back to base, from where the chain
    // runs into A/file.
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/P/Q")).isDir());
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/A/file/R")));
    QString text;
    // The checker remembers the outcome of its last call, so the code and its text can still be
    // fetched afterwards.
    EXPECT_EQ(checker.GetStatusText(text), CPathChecker::CreateFailed);
    EXPECT_EQ(text, QStringLiteral("创建文件夹失败！"));
}

TEST(CPathCheckerTest, StatusTexts)
{
    // Codes are written as plain numbers, so renumbering the enumerators cannot slip through
    // unnoticed.
    struct Case {
        int status;
        const char* text;
    };
    const Case cases[] = {
        {0, "文件名为空！"},
        {1, "文件名正确！"},
        {2, "文件名已存在！"},
        {3, "非本机文件名！"},
        {4, ""},
        {5, ""},
        {6, "此文件夹已经存在！"},
        {-1, "文件名不能包含以下字母！\n\n\t/?*|<>\""},
        {-2, "当前路径不存在！"},
        {-3, "此文件夹的父文件夹不存在！"},
        {-4, "文件名语法出错！"},
        {-5, "磁盘空间不够！"},
        {-20, "不是一个文件夹而是一个已存在的文件！"},
        {-21, "创建文件夹失败！"},
        {7, ""},
    };
    for (const Case& c : cases) {
        // The literals are UTF-8 bytes and need fromUtf8 before comparing. The match is exact,
        // including the line breaks and tab in the text for -1.
        EXPECT_EQ(CPathChecker::StatusText(c.status), QString::fromUtf8(c.text)) << c.status;
    }
    CPathChecker checker(QStringLiteral("/a?b"));
    QString text;
    // One call returns the code and fills in the text, which must agree with the static lookup.
    EXPECT_EQ(checker.GetStatusText(text), -1);
    EXPECT_EQ(text, CPathChecker::StatusText(-1));
}

} // namespace
