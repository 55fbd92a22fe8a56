#include "core/SystemFolders.h"

#include "tests/common/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(SystemFoldersTest, DefaultDataFolderLiesInHome)
{
    EXPECT_EQ(DefaultDataFolder(), QDir::homePath() + QStringLiteral("/Quorel数据"));
    EXPECT_TRUE(DefaultDataFolder().startsWith(lxtest::TempRoot()));
}

TEST(SystemFoldersTest, SpecialFolderPath)
{
    EXPECT_EQ(SpecialFolderPath(6), QDir::tempPath());
    EXPECT_EQ(SpecialFolderPath(7), QDir::currentPath());
    EXPECT_TRUE(SpecialFolderPath(3).startsWith(lxtest::TempRoot()));
    EXPECT_EQ(SpecialFolderPath(4), lxtest::TempRoot() + QStringLiteral("/data/applications"));
    EXPECT_EQ(SpecialFolderPath(5), SpecialFolderPath(4));
    for (int which : {0, 1, 2, 8, 9, -1}) {
        EXPECT_EQ(SpecialFolderPath(which), QString()) << which;
    }
}

} // namespace
