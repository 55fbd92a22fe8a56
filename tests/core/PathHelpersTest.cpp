/*
 * Checks the path helpers against tables of literal paths, comparing each result as a whole
 * string. The inputs mix forward and back slashes, drive letters, trailing separators and dot
 * segments. The first two tests decode their literals as Latin-1, so their rows must stay ASCII;
 * the third decodes UTF-8 for its Chinese folder name.
 */
#include "core/PathHelpers.h"

#include <gtest/gtest.h>

TEST(PathHelpers, Pieces)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* title;
        const char* parent;
    };
    // A trailing separator leaves the title empty and adds no level: "/a/b/" has the parent "/a",
    // not "/a/b".
    const Case cases[] = {
        {"/home/u/x.y/file", "", "file", "/home/u/x.y"},
        {"/a/b.txt", "TXT", "b", "/a"},
        {"/a/b/", "", "", "/a"},
        {"/a", "", "a", ""},
        {"/", "", "", ""},
        {"name.tar.gz", "GZ", "name.tar", ""},
        {"C:\\x.y\\file", "", "file", "C:\\x.y"},
        {"D:/a/b.txt", "TXT", "b", "D:/a"},
        {"C:\\", "", "", ""},
        {"C:\\a", "", "a", "C:"},
        {"C:\\a\\b\\", "", "", "C:\\a"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(GetFileExt(path), QString::fromLatin1(c.ext)) << c.path;
        EXPECT_EQ(GetPathTitle(path), QString::fromLatin1(c.title)) << c.path;
        EXPECT_EQ(GetParentDir(path), QString::fromLatin1(c.parent)) << c.path;
    }
}

TEST(PathHelpers, RelativePaths)
{
    struct Case {
        const char* path;
        const char* base;
        const char* relative;
    };
    // The base counts as a folder, with or without a closing slash. A path that shares no first
    // folder with it comes back unchanged.
    const Case cases[] = {
        {"/a/b/f.txt", "/a/c", "../b/f.txt"},
        {"/a/b/f.txt", "/a/b", "f.txt"},
        {"/a/b/f.txt", "/a/b/", "f.txt"},
        {"/a/b", "/a/b", "./"},
        {"/a", "/a/b/c", "../../"},
        {"/x/f.txt", "/a", "/x/f.txt"},
        {"rel/f.txt", "/a", "rel/f.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeRelativePath(QString::fromLatin1(c.path), QString::fromLatin1(c.base)),
                  QString::fromLatin1(c.relative))
            << c.path << " against " << c.base;
    }
}

TEST(PathHelpers, ResolvedPaths)
{
    struct Case {
        const char* path;
        const char* resolved;
    };
    // A ".." removes the part before it, even a file name. At the root it is dropped, but a
    // relative path keeps it: "a\..\..\b" gives "../b".
    const Case cases[] = {
        // Last year's file as the variable "#z1" writes it.
        {"/d/单位/2016.qkd\\..\\2015.qkd", "/d/单位/2015.qkd"},
        {"/d/单位/2016.qkd\\..\\2015.qkd\\12\\3", "/d/单位/2015.qkd/12/3"},
        {"/d/a/./b//c/", "/d/a/b/c"},
        {"/d/a/../../../etc/passwd", "/etc/passwd"},
        {"\\d\\a", "/d/a"},
        {"a\\..\\..\\b", "../b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.resolved)) << c.path;
    }
}
