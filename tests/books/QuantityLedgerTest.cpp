// The quantity (and foreign-currency) ledger of one account: amounts and
// quantities with running balances of both, the row plan of the detail
// ledger and the operator the totals rows carry.
#include "books/QuantityLedger.h"
#include "platform/jet/CDaoException.h"
#include "tests/books/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using bookstest::BooksYear;
using bookstest::ShowAll;

// Account 1201 starts with a quantity of 10 worth 100, receives 5 for 55 in February and gives out
// 3 for 31.50 in March. After the operator, each text row holds debit quantity and amount, credit
// quantity and amount, and the balances of quantity and amount.
class QuantityLedger : public BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        // Operator 105 is given to this line alone; the later entries show 102 by default, so a
        // 105 on a total row tells that its operator came from the opening.
        Post({.date = "20170101", .voucher = "", .account = "1201", .amount = 100, .quantity = 10,
              .summary = "上年结转", .operatorNo = "105"});
        Post({.date = "20170210", .voucher = "0001", .account = "1201", .amount = 55, .quantity = 5, .summary = "入库"});
        Post({.date = "20170315", .voucher = "0002", .account = "1201", .side = -1, .amount = 31.5, .quantity = 3,
              .summary = "出库"});
    }
    QStringList Ledger(const QString& code, const QString& start, const QString& end)
    {
        QList<QuantityLedgerRow> rows;
        const int n =
            BuildQuantityLedger(LedgerQuery{.accounts = code, .startMonth = start, .endMonth = end}, rows, &db);
        EXPECT_EQ(n, rows.size());
        return ShowAll(rows);
    }
};

// The opening of 10 and 100 enters the balance but not the year's sums: the year row has 5 and 55
// against 3 and 31.50 and ends at 12 and 123.50.
TEST_F(QuantityLedger, OneEntryPerMonthGivesNoMonthTotalsAndTheYearRowCarriesTheOpeningOperator)
{
    EXPECT_EQ(Ledger("1201", "02", "03"), (QStringList{
                                              "20170201||期 初 余 额 汇 总|105|0.00|0.00|0.00|0.00|10.00|100.00",
                                              "20170210|0001|入库/0001|102|5.00|55.00|0.00|0.00|15.00|155.00",
                                              "20170315|0002|出库/0002|102|0.00|0.00|3.00|31.50|12.00|123.50",
                                              "20170331||  本 年 累 计|105|5.00|55.00|3.00|31.50|12.00|123.50",
                                          }));
}

// The opening entry takes the place of the gathered opening row when the period starts in month
// 01. Counting it in both would start the balance at 20 instead of 10.
TEST_F(QuantityLedger, TheOpeningLineCountsOnceAndFromMonthOneShowsAsItself)
{
    EXPECT_EQ(Ledger("1201", "01", "03"), (QStringList{
                                              "20170101||上年结转|105|0.00|0.00|0.00|0.00|10.00|100.00",
                                              "20170210|0001|入库/0001|102|5.00|55.00|0.00|0.00|15.00|155.00",
                                              "20170315|0002|出库/0002|102|0.00|0.00|3.00|31.50|12.00|123.50",
                                              "20170331||  本 年 累 计|105|5.00|55.00|3.00|31.50|12.00|123.50",
                                          }));
}

TEST_F(QuantityLedger, AMonthOfSeveralEntriesClosesWithItsTotalAndYearTotalsStartFromTheOpening)
{
    Post({.date = "20170320", .voucher = "0003", .account = "1201", .amount = 20.25, .quantity = 1.5, .summary = "入库"});
    Post({.date = "20170405", .voucher = "0001", .account = "1201", .side = -1, .amount = 0.75, .quantity = 0.0625,
          .summary = "出库"});
    EXPECT_EQ(Ledger("1201", "03", "04"), (QStringList{
                                              "20170301||期 初 余 额 汇 总|105|5.00|55.00|0.00|0.00|15.00|155.00",
                                              "20170315|0002|出库/0002|102|0.00|0.00|3.00|31.50|12.00|123.50",
                                              "20170320|0003|入库/0003|102|1.50|20.25|0.00|0.00|13.50|143.75",
                                              "20170331||  本 月 合 计||1.50|20.25|3.00|31.50|13.50|143.75",
                                              "20170405|0001|出库/0001|102|0.00|0.00|0.06|0.75|13.44|143.00",
                                              "20170430||  本 年 累 计|105|6.50|75.25|3.06|32.25|13.44|143.00",
                                          }));
    QList<QuantityLedgerRow> rows;
    BuildQuantityLedger(LedgerQuery{.accounts = "1201", .startMonth = "03", .endMonth = "04"}, rows, &db);
    // The text rounds 13.5 - 0.0625 to 13.44, so the raw field is read to show that the running
    // quantity is not rounded on the way.
    EXPECT_DOUBLE_EQ(rows.last().balanceQuantity, 13.4375);
}

// The account must be the exact code: a list, a pattern and the leading digits 12 each give no row
// at all, not even an opening row.
TEST_F(QuantityLedger, ACodeListOrAPatternMatchesNothing)
{
    EXPECT_TRUE(Ledger("1201;1202", "01", "12").isEmpty());
    EXPECT_TRUE(Ledger("120?", "01", "12").isEmpty());
    EXPECT_TRUE(Ledger("12", "01", "12").isEmpty());
}

// An end month before the start still gives the opening, here a quantity of 10 + 5 = 15, but no
// entry and no year row. Empty or non-numeric months must not throw.
TEST_F(QuantityLedger, BadMonthsGiveAtMostTheOpeningRow)
{
    EXPECT_EQ(Ledger("1201", "03", "02"),
              QStringList{"20170301||期 初 余 额 汇 总|105|5.00|55.00|0.00|0.00|15.00|155.00"});
    EXPECT_LE(Ledger("1201", "", "").size(), 1);
    EXPECT_LE(Ledger("1201", "x", "y").size(), 1);
}

TEST_F(QuantityLedger, ADatabaseErrorTakesBackTheRowsAppended)
{
    MakeJournal(QStringLiteral("PQ"), {QStringLiteral("DZ"), QStringLiteral("LY"), QStringLiteral("bz")});
    db.Execute("INSERT INTO PQ(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO) VALUES('20170101','',1,'期初','1201',1,5,1,'4','01','101')");
    // Starting with two rows tells a builder that takes back just its own rows from one that
    // clears the caller's list.
    QList<QuantityLedgerRow> rows(2);
    EXPECT_THROW(BuildQuantityLedger(
                     LedgerQuery{.journal = "PQ", .accounts = "1201", .startMonth = "02", .endMonth = "03"}, rows, &db),
                 CDaoException);
    EXPECT_EQ(rows.size(), 2);
}

} // namespace
