/*
 * Fills a combo box from the PRG table and checks which items appear, in what order and with what
 * text.
 */
#include "fiscal/ClassItemCombo.h"
#include "tests/budget/IndicatorFixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using ClassItemCombo = indicatortest::IndicatorYear;

TEST_F(ClassItemCombo, ListsTheFirstLevelDepartmentsWithTheirNames)
{
    // Inserted out of order on purpose. 80101 lies a level deeper and 701 has another leading
    // digit, so both stay out; 801 is shown as 01.
    Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('802','教育科')"), QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('801','行政政法科')"),
          QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('80101','综合股')"), QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('701','类别')")});
    QComboBox combo;
    // This leftover entry must vanish, since filling replaces the list.
    combo.addItem(QStringLiteral("旧的"));
    EXPECT_EQ(FillClassItemCombo(&combo, LedgerItems().Levels(), &db), 2);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("01 行政政法科"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("02 教育科"));
    Exec({QStringLiteral("Delete From PRG")});
    EXPECT_EQ(FillClassItemCombo(&combo, LedgerItems().Levels(), &db), 0);
    EXPECT_EQ(combo.count(), 0);
}

} // namespace
