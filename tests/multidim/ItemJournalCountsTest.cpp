// The counts of the sub-account journal that guard an account's structure,
// a unit's pooling and its taken-in rows: for codes holding a pattern
// character or a quote, each counts that code's rows and no other's.
#include "fiscal/PmRow.h"
#include "tests/multidim/MultidimFixture.h"

#include <gtest/gtest.h>

namespace {

using multidimtest::MultidimYear;

using ItemJournalCounts = MultidimYear;

const char* const kCodes[] = {"5_1", "5%1", "5*1", "5?1", "5#1", "5[1", "5'1", "5x1", "511"};

TEST_F(ItemJournalCounts, EachCodeCountsItsOwnRows)
{
    // Code i has i + 1 rows of its own as an account and as a unit, the
    // unit's rows taken in from below in month 03 only.
    int rows = 0;
    for (const char* c : kCodes) {
        const QString code = QString::fromUtf8(c);
        ++rows;
        for (int i = 0; i < rows; ++i) {
            AddPmRow(QStringLiteral("02"), QStringLiteral("0001"), code, {"101", "", "", "", "91"}, 1, 1,
                     QStringLiteral("0"));
            AddPmRow(QStringLiteral("03"), QStringLiteral("0002"), QStringLiteral("501"), {"101", "", "", "", code}, 1, 1,
                     QStringLiteral("4"), QStringLiteral("1"));
        }
    }
    rows = 0;
    for (const char* c : kCodes) {
        const QString code = QString::fromUtf8(c);
        SCOPED_TRACE(c);
        ++rows;
        EXPECT_EQ(CountAccountPmRows(code, &db), rows);
        EXPECT_EQ(CountUnreviewedOwnUnitRows(code, QStringLiteral("02"), &db), rows);
        EXPECT_EQ(CountUnreviewedOwnUnitRows(code, QStringLiteral("01"), &db), 0);
        EXPECT_TRUE(PmRow::HasTakenInRows(QStringLiteral("03"), code, &db));
        EXPECT_FALSE(PmRow::HasTakenInRows(QStringLiteral("02"), code, &db));
    }
    for (const char* c : {"5_", "5%", "5*", "5?", "5", "5[1]1", "5''1"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(CountAccountPmRows(QString::fromUtf8(c), &db), 0);
        EXPECT_FALSE(PmRow::HasTakenInRows(QStringLiteral("03"), QString::fromUtf8(c), &db));
    }
}

} // namespace
