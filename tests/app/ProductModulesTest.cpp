/*
 * Builds the product object without starting it, so no login or main window takes part, and checks
 * what it registers. SetIdentity and CreateDataTypes run first; the modules, the table groups for
 * copying and the default layouts are then read from that one object, and their order is checked
 * as well as their content.
 */
#include "app/CLxqkApp.h"
#include "platform/RegistryStore.h"
#include "shell/CLxDataType.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(ProductModules, TreasuryFirstThenReportsWithTheirNumbersLabelsAndMenus)
{
    RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("registry")) + QStringLiteral("/registry.reg"));
    CLxqkApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    ASSERT_EQ(app.DataTypes().size(), 2);
    CLxDataType* treasury = app.DataTypes().at(0);
    CLxDataType* reports = app.DataTypes().at(1);
    EXPECT_EQ(treasury->GetModuleNumber(), 1);
    EXPECT_EQ(treasury->GetResourceId(), 309);
    EXPECT_EQ(treasury->GetTabLabel(), QStringLiteral("账务"));
    EXPECT_EQ(reports->GetModuleNumber(), 3);
    EXPECT_EQ(reports->GetResourceId(), 304);
    EXPECT_EQ(reports->GetTabLabel(), QStringLiteral("报表"));

    // Menu positions count from 0, so the last entry is at the count minus one. A module without a
    // settings menu returns null, as the reports do.
    fw::MenuPtr settings = treasury->GetModuleMenu();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetMenuItemID(0), 44407);
    EXPECT_EQ(settings->GetMenuString(3), QStringLiteral("设置子目结构 ..."));
    EXPECT_EQ(settings->GetMenuItemID(settings->GetMenuItemCount() - 1), 43506);
    EXPECT_EQ(reports->GetModuleMenu(), nullptr);

    // The lists match by position: entry 4 is code 1002 with the tables AutDir and AutCer,
    // separated by a space.
    QList<int> codes;
    QStringList names;
    QStringList tables;
    app.GetCopyableTableGroups(codes, names, tables);
    EXPECT_EQ(codes, (QList<int>{1100, 1101, 1000, 1001, 1002, 1003, 1004, 3000}));
    EXPECT_EQ(names.last(), QStringLiteral("报表表样"));
    EXPECT_EQ(tables.at(4), QStringLiteral("AutDir AutCer"));
    EXPECT_EQ(tables.last(), QStringLiteral("bbInfo bbInfo1"));

    QList<int> layouts;
    QStringList layoutNames;
    app.GetDefaultParameters(0, -1, layouts, layoutNames, nullptr);
    EXPECT_EQ(layouts, (QList<int>{9601, 9602, 9603, 9604, 9609, 9610}));
    EXPECT_EQ(layoutNames.first(), QStringLiteral("拨款单"));
    RegistryStore::SetFilePath(QString());
}

} // namespace
