// The department budget overview's unit data, decided by the document: the
// tables its marked cells name, a mark outside the table columns refusing
// the whole selection, and the deletion of the tables named.
#include "tests/budget/DeptBudgetWindow.h"

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

TEST_F(DeptBudgetTableWindow, TheMarkedCellsNameTheirTablesAndAMarkOutsideThemRefusesAll)
{
    ASSERT_TRUE(SaveTwoUnitTables());
    auto* overview = qobject_cast<CBmYsDoc*>(OpenFormFromList(CBmYsDoc::kTemplate, -1, nullptr));
    ASSERT_TRUE(overview);
    ASSERT_GE(overview->GetRowCount(), 1);
    const int table = overview->TableNumberOf(2);
    ASSERT_GE(table, 0);
    const int last = overview->GetRowCount() - 1;

    QList<CBmYsDoc::UnitTable> tables;
    QString refusal;
    ASSERT_TRUE(overview->MarkedUnitTables(last, 2, 0, 2, tables, refusal));
    EXPECT_TRUE(refusal.isEmpty());
    QStringList named;
    for (const CBmYsDoc::UnitTable& t : tables) {
        EXPECT_EQ(t.table, table);
        named << t.unit;
    }
    // A selection made upwards names each unit's table in row order, the
    // failed check's too.
    EXPECT_THAT(named, ElementsAre(QStringLiteral("92"), QStringLiteral("9201"), QStringLiteral("9202")));

    // A mark in the code column: nothing is named, the column is.
    overview->m_rows[0][0] = QStringLiteral("√");
    EXPECT_FALSE(overview->MarkedUnitTables(0, 0, last, 2, tables, refusal));
    EXPECT_EQ(refusal, QStringLiteral("第1栏不是表栏，不能删除数据！"));
    EXPECT_TRUE(tables.isEmpty());

    // Deleting the summary unit's table takes its sub-units' rows.
    QString failure;
    EXPECT_TRUE(overview->DeleteUnitTables({{table, QStringLiteral("92")}}, failure));
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_TRUE(Stored().isEmpty());
}

} // namespace
} // namespace budgettest
