/*
 * Compares the data folder and the numbered special folders with Qt's own answers and the XDG
 * variables, and checks that user folders stay under the temporary root. The parameterised test
 * leaves folders behind on purpose, so its second run shows whether one test's files reach the
 * next.
 */
#include "core/SystemFolders.h"

#include "tests/common/TestEnv.h"

#include <QDir>
#include <QFileInfo>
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
    EXPECT_EQ(SpecialFolderPath(4), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications"));
    EXPECT_TRUE(SpecialFolderPath(4).startsWith(lxtest::TempRoot()));
    EXPECT_EQ(SpecialFolderPath(5), SpecialFolderPath(4));
    // Numbers on either side of 3 to 7, a negative one included, give an empty path rather than
    // some default folder.
    for (int which : {0, 1, 2, 8, 9, -1}) {
        EXPECT_EQ(SpecialFolderPath(which), QString()) << which;
    }
}

// Each test runs with user folders of its own: whichever of these runs
// second in a process finds no trace of the first.
class FreshUserFolders : public ::testing::TestWithParam<int> {};

TEST_P(FreshUserFolders, EveryTestStartsWithAnEmptyDataRootAndSettings)
{
    EXPECT_FALSE(QFileInfo::exists(DefaultDataFolder()));
    EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).isEmpty());
    // Made only so that the other run would find something if the two shared their folders.
    ASSERT_TRUE(QDir().mkpath(DefaultDataFolder() + QStringLiteral("/单位")));
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Quorel")));
}

INSTANTIATE_TEST_SUITE_P(TwoTests, FreshUserFolders, ::testing::Values(1, 2));

} // namespace
