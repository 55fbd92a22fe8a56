// One asset's charge for one accrual by each method, and the lines that
// charge every card for a period from the reviewed journal balances.
#include "assets/MonthlyDepreciation.h"

#include "core/NumberFormat.h"
#include "tests/assets/AssetCardFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace assettest;

// One row of the table. The purchase month is given rather than the first month charged; Charged
// derives the latter. Life is in years, except for method 1, where it is the total units of work.
struct Charge {
    const char* what;
    double cost;
    double residual;
    double life;
    int method;
    int boughtYear;
    int boughtMonth;
    int year;
    int month;
    // Months covered by the accrual, or for method 1 the units worked in the period.
    double periods;
    double expected;
};

// Purchase month M starts the charge in the month after it.
double Charged(const Charge& c)
{
    // The integer division carries December into the next year: 2019 and 12 give 2020 and month 12
    // % 12 + 1 = 1. Months 1 to 11 add 0 years.
    const int startYear = c.boughtYear + c.boughtMonth / 12;
    const int startMonth = c.boughtMonth % 12 + 1;
    // Starting from -1 makes the rows that expect 0 meaningful: a call that left the amount unset
    // would return -1 and fail.
    double amount = -1;
    ComputeMonthlyDepreciation(c.cost, c.residual, c.life, c.method, amount, startYear, startMonth, c.year, c.month,
                               c.periods);
    // Rounding to cents lets the table hold plain figures such as 416.67 for 5000 / 12.
    return RoundTo(amount, 2);
}

TEST(MonthlyDepreciation, EachMethodChargesAsTheCardSays)
{
    // Some figures traced. Years' digits over 5 years: 15000 * 5/15 = 5000 in the first year,
    // 416.67 a month. Declining balance: 10000 * 2/5 / 12 = 333.33; after three years 2160 is
    // left, spread evenly over the last 24 months as 90. Units of work: (10000 - 1000) / 10000 =
    // 0.90 a unit, times 250 = 225. Straight line from December 2024 asks for 3 months, but the
    // life ends in January 2025, so 2 * 200 = 400.
    const Charge cases[] = {
        {"straight line, first month", 12000, 0, 5, 0, 2020, 1, 2020, 2, 1, 200.00},
        {"straight line, before the start", 12000, 0, 5, 0, 2020, 1, 2020, 1, 1, 0},
        {"bought in December: January charged", 12000, 0, 5, 0, 2019, 12, 2020, 1, 1, 200.00},
        {"straight line, two months of life left", 12000, 0, 5, 0, 2020, 1, 2024, 12, 3, 400.00},
        {"straight line, life over", 12000, 0, 5, 0, 2020, 1, 2025, 2, 1, 200.00},
        {"years' digits", 15000, 0, 5, 2, 2020, 2, 2021, 1, 1, 416.67},
        {"years' digits over an anniversary", 15000, 0, 5, 2, 2020, 2, 2021, 1, 3, 1083.33},
        {"years' digits at the end of life", 15000, 0, 5, 2, 2020, 2, 2025, 2, 3, 83.33},
        {"declining balance, first month", 10000, 0, 5, 3, 2020, 1, 2020, 2, 1, 333.33},
        {"declining balance, last two years", 10000, 0, 5, 3, 2020, 1, 2023, 2, 1, 90.00},
        {"declining balance, last two years again", 10000, 0, 5, 3, 2020, 1, 2023, 3, 1, 90.00},
        {"declining balance over an anniversary", 10000, 0, 5, 3, 2020, 2, 2021, 1, 3, 733.33},
        {"units of work", 10000, 1000, 10000, 1, 2020, 1, 2020, 5, 250, 225.00},
        {"units of work beyond the total", 10000, 1000, 10000, 1, 2020, 1, 2020, 5, 20000, 0},
        {"method 4 with a short life", 12000, 0, 2, 4, 2020, 1, 2020, 2, 1, 500.00},
        {"method 4 with a long life", 12000, 0, 3, 4, 2020, 1, 2020, 2, 1, 0},
        {"method 5", 12000, 0, 5, 5, 2020, 1, 2020, 2, 1, 0},
        {"no cost", 0.0000005, 0, 5, 0, 2020, 1, 2020, 2, 1, 0},
    };
    for (const Charge& c : cases) {
        EXPECT_DOUBLE_EQ(Charged(c), c.expected) << c.what;
    }
}

// These tests call MakeDepreciationLines directly, without the dialog, so the lines appear per
// card and not yet merged per account.
class DepreciationLinesTest : public AssetYear {
protected:
    // The year is fixed at 2017 and only the period varies. Passing shared also collects the
    // accounts whose balance capped a card.
    VoucherEntryArray Lines(const QString& period, QStringList* shared = nullptr)
    {
        VoucherEntryArray lines;
        MakeDepreciationLines(&db, period, 2017, lines, shared);
        return lines;
    }
    // Lines are compared as texts of summary, account, direction and amount. The two decimals hide
    // differences below a cent.
    static QStringList Show(const VoucherEntryArray& lines)
    {
        QStringList out;
        for (const VoucherEntry& l : lines) {
            out << QStringLiteral("%1|%2|%3|%4").arg(l.summary, l.account).arg(l.direction).arg(l.amount, 0, 'f', 2);
        }
        return out;
    }
};

TEST_F(DepreciationLinesTest, EachCardChargesItsExpenseAndCreditsItsDepreciation)
{
    // Straight line over 5 years from January 2017.
    Buy(QStringLiteral("171-01"), 12000);
    Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201612")).Insert(&db);
    // Bought but never reviewed: no cost, no charge.
    Post(QStringLiteral("01"), QStringLiteral("0002"), 1, QStringLiteral("171-02"), 1, 9000, QStringLiteral("0"));
    Card(QStringLiteral("171-02"), 0, 5, QStringLiteral("201612"), QStringLiteral("172-02")).Insert(&db);
    EXPECT_THAT(Show(Lines(QStringLiteral("05"))),
                ::testing::ElementsAre("计提05月折旧|501-01|1|200.00", "计提05月折旧|172-01|-1|200.00"));
}

TEST_F(DepreciationLinesTest, ChargeStopsAtCostLessResidualAndBelowOneCentAddsNothing)
{
    Buy(QStringLiteral("171-01"), 12000);
    AssetCardRecord card = Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201612"));
    // With the residual value the monthly charge is (12000 - 1000) / 60 = 183.33, above the 100
    // still open, so the cap decides the amount.
    card.zy = 1000;
    card.Insert(&db);
    // 10900 of the 11000 to charge are charged already.
    Post(QStringLiteral("02"), QStringLiteral("0003"), 1, QStringLiteral("501-01"), 1, 10900);
    Post(QStringLiteral("02"), QStringLiteral("0003"), 2, QStringLiteral("172-01"), -1, 10900);
    EXPECT_THAT(Show(Lines(QStringLiteral("05"))),
                ::testing::ElementsAre("计提05月折旧|501-01|1|100.00", "计提05月折旧|172-01|-1|100.00"));
    // This brings the total to 10999.995 of 11000. The 0.005 left is under one cent, and no line
    // may appear for it, not even one of zero.
    Post(QStringLiteral("03"), QStringLiteral("0004"), 1, QStringLiteral("501-01"), 1, 99.995);
    Post(QStringLiteral("03"), QStringLiteral("0004"), 2, QStringLiteral("172-01"), -1, 99.995);
    EXPECT_TRUE(Lines(QStringLiteral("05")).isEmpty());
}

TEST_F(DepreciationLinesTest, CardsCappedByASharedDepreciationAccountAreNamed)
{
    Buy(QStringLiteral("171-01"), 12000);
    Buy(QStringLiteral("171-02"), 6000, QStringLiteral("01"), QStringLiteral("0002"));
    Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201612")).Insert(&db);
    Card(QStringLiteral("171-02"), 0, 5, QStringLiteral("201612")).Insert(&db);
    QStringList shared;
    Lines(QStringLiteral("05"), &shared);
    // Sharing an account is not enough to be named. With nothing charged yet both cards get their
    // full 200 and 100, so the list stays empty.
    EXPECT_TRUE(shared.isEmpty());
    // The account's whole balance, 171-01's depreciation included, caps 171-02.
    Post(QStringLiteral("02"), QStringLiteral("0003"), 1, QStringLiteral("501-01"), 1, 5950);
    Post(QStringLiteral("02"), QStringLiteral("0003"), 2, QStringLiteral("172-01"), -1, 5950);
    const VoucherEntryArray lines = Lines(QStringLiteral("05"), &shared);
    // Each card keeps its own pair of lines here. 171-01 has 6050 left and charges 200; 171-02 has
    // 6000 - 5950 = 50 left instead of its 100.
    EXPECT_THAT(Show(lines), ::testing::ElementsAre("计提05月折旧|501-01|1|200.00", "计提05月折旧|172-01|-1|200.00",
                                                    "计提05月折旧|501-01|1|50.00", "计提05月折旧|172-01|-1|50.00"));
    // The entry lists both cards on the account, although only 171-02 was cut, because the balance
    // cannot be told apart by card.
    EXPECT_THAT(shared, ::testing::ElementsAre("172-01: 171-01, 171-02"));
}

// Every card with a cost that adds no line says why: not due yet, fully
// depreciated, or its method charges nothing this period.
TEST_F(DepreciationLinesTest, CardsWithACostThatChargeNothingAreNamedWithWhy)
{
    Buy(QStringLiteral("171-01"), 12000);
    Buy(QStringLiteral("171-02"), 6000, QStringLiteral("01"), QStringLiteral("0002"));
    Buy(QStringLiteral("171-03"), 3000, QStringLiteral("01"), QStringLiteral("0003"));
    // Bought in May: charged from June.
    Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201705")).Insert(&db);
    // All of its cost is charged already on its own account.
    Card(QStringLiteral("171-02"), 0, 5, QStringLiteral("201612"), QStringLiteral("172-02")).Insert(&db);
    Post(QStringLiteral("02"), QStringLiteral("0004"), 1, QStringLiteral("501-01"), 1, 6000);
    Post(QStringLiteral("02"), QStringLiteral("0004"), 2, QStringLiteral("172-02"), -1, 6000);
    // Units of work: this period's work beyond the whole.
    AssetCardRecord work = Card(QStringLiteral("171-03"), 1, 100, QStringLiteral("201612"));
    // For method 1 the life of 100 is the total work, so 200 in one period exceeds it and the
    // method yields zero, as in the table above.
    work.zt = 200;
    work.gb = QStringLiteral("小时");
    work.Insert(&db);
    VoucherEntryArray lines;
    QStringList withoutCost;
    QStringList uncharged;
    MakeDepreciationLines(&db, QStringLiteral("05"), 2017, lines, nullptr, &withoutCost, &uncharged);
    EXPECT_TRUE(lines.isEmpty());
    // All three purchases are reviewed, so no card may land in the list of those without cost;
    // that list and the uncharged one are kept apart.
    EXPECT_TRUE(withoutCost.isEmpty());
    // The order of the reasons is left open. The first names June, the month after the purchase in
    // May.
    EXPECT_THAT(uncharged, ::testing::UnorderedElementsAre("171-01 房屋：自2017年06月起计提折旧", "171-02 设备：已提足折旧",
                                                           "171-03 车辆：按其折旧方法本期折旧额为零"));
}

} // namespace
