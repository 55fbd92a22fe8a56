// The three-column and month-summary ledgers computed from the journal:
// opening rows, entries with running balances, month and year-to-date
// totals, code lists and patterns, bad input and database errors.
#include "books/AmountLedger.h"
#include "platform/jet/CDaoException.h"
#include "tests/books/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using bookstest::BooksYear;
using bookstest::Line;
using bookstest::ShowAll;

// Runs the two ledger builders over the journal P0 and compares their rows as text. Post writes
// the entries, Detail and Monthly each call one builder, and ShowAll joins a row's date, voucher,
// summary, operator, a digit, debit, credit and balance with bars. An entry posted without
// account, operator or summary appears under account 101, operator 102 and 摘要, and the expected
// rows rely on these defaults.
class AmountLedger : public BooksYear {
protected:
    // An opening balance, two entries in 03 and one in 04.
    void PostTwoMonths()
    {
        // The empty voucher number makes this an opening balance: its 500 enters the balance
        // column but not the debit totals.
        Post({.date = "20170101", .voucher = "", .amount = 500, .summary = "上年结转", .operatorNo = "101"});
        Post({.date = "20170305", .voucher = "0001", .amount = 100, .summary = "收款"});
        Post({.date = "20170320", .voucher = "0002", .side = -1, .amount = 30, .summary = "付款"});
        Post({.date = "20170410", .voucher = "0003", .amount = 50.5, .summary = "存款", .operatorNo = "103"});
    }
    QStringList Detail(const QString& codes, const QString& start, const QString& end, int includeUnreviewed = 0)
    {
        QList<LedgerRow> rows;
        const int n = BuildAmountLedger(LedgerQuery{.journal = "P0",
                                                    .accounts = codes,
                                                    .startMonth = start,
                                                    .endMonth = end,
                                                    .includeUnreviewed = includeUnreviewed != 0},
                                        rows, &db);
        // The list starts empty here, so the returned count must equal its size.
        EXPECT_EQ(n, rows.size());
        return ShowAll(rows);
    }
    QStringList Monthly(const QString& codes, const QString& start, const QString& end)
    {
        QList<LedgerRow> rows;
        const int n = BuildMonthlyLedger(
            LedgerQuery{.journal = "P0", .accounts = codes, .startMonth = start, .endMonth = end}, rows, &db);
        EXPECT_EQ(n, rows.size());
        return ShowAll(rows);
    }
};

TEST_F(AmountLedger, DetailRowsCloseAMonthOfSeveralEntriesAndTotalTheYearFromTheSecondMonth)
{
    PostTwoMonths();
    // The balance runs 500 + 100 = 600, then - 30 = 570, then + 50.50 = 620.50. March has two
    // entries and gets a month total; April has one, so its entry stands without one. April is the
    // second month with entries and therefore closes with the year's 150.50 and 30.00.
    EXPECT_EQ(Detail("101", "03", "04"), (QStringList{
                                             "20170301||期 初 余 额 汇 总||0|0.00|0.00|500.00",
                                             "20170305|0001|收款/0001|102|0|100.00|0.00|600.00",
                                             "20170320|0002|付款/0002|102|0|0.00|30.00|570.00",
                                             "20170331||  本 月 合 计||1|100.00|30.00|570.00",
                                             "20170410|0003|存款/0003|103|0|50.50|0.00|620.50",
                                             "20170430||  本 年 累 计||1|150.50|30.00|620.50",
                                         }));
}

TEST_F(AmountLedger, MonthSummaryGivesEveryMonthItsTotalAndTheYearFromTheSecondMonth)
{
    PostTwoMonths();
    // Here April gets a month total although it holds a single entry, unlike in the detail ledger.
    // The year row again appears from the second month on, with 100 + 50.50 = 150.50 in debit.
    EXPECT_EQ(Monthly("101", "03", "04"), (QStringList{
                                              "20170301||期 初 余 额 汇 总||0|0.00|0.00|500.00",
                                              "20170331||本 月 合 计||0|100.00|30.00|570.00",
                                              "20170430||本 月 合 计||0|50.50|0.00|620.50",
                                              "20170430||本 年 累 计||1|150.50|30.00|620.50",
                                          }));
}

TEST_F(AmountLedger, YearToDateTotalsIncludeTheVouchersBeforeTheStartMonth)
{
    Post({.date = "20170101", .voucher = "", .amount = 500, .summary = "上年结转"});
    Post({.date = "20170110", .voucher = "0001", .amount = 200});
    Post({.date = "20170215", .voucher = "0001", .side = -1, .amount = 80});
    Post({.date = "20170301", .voucher = "0001", .amount = 10});
    Post({.date = "20170402", .voucher = "0001", .side = -1, .amount = 5});

    const QStringList detail = Detail("101", "03", "04");
    ASSERT_EQ(detail.size(), 4);
    // The opening row carries the movements of January and February as debit 200 and credit 80,
    // while the 500 brought forward counts in the balance only: 500 + 200 - 80 = 620.
    EXPECT_EQ(detail[0], "20170301||期 初 余 额 汇 总||0|200.00|80.00|620.00");
    // The year total starts from the opening row's movements, not from the start month: 200 + 10 =
    // 210 in debit, 80 + 5 = 85 in credit, and 620 + 10 - 5 = 625 as balance.
    EXPECT_EQ(detail[3], "20170430||  本 年 累 计||1|210.00|85.00|625.00");

    const QStringList monthly = Monthly("101", "03", "04");
    ASSERT_EQ(monthly.size(), 4);
    EXPECT_EQ(monthly[0], "20170301||期 初 余 额 汇 总||0|200.00|80.00|620.00");
    EXPECT_EQ(monthly[3], "20170430||本 年 累 计||1|210.00|85.00|625.00");
}

TEST_F(AmountLedger, TheOpeningRowStandsAloneWhenThePeriodHasNoEntries)
{
    // Without any entry there is no opening row either, not even one of zeros.
    EXPECT_TRUE(Detail("101", "01", "12").isEmpty());
    EXPECT_TRUE(Monthly("101", "01", "12").isEmpty());

    Post({.date = "20170101", .voucher = "", .amount = 500, .summary = "上年结转", .operatorNo = "101"});
    // From month 01 a single opening entry shows as itself.
    EXPECT_EQ(Detail("101", "01", "12"), QStringList{"20170101||上年结转|101|0|0.00|0.00|500.00"});
    // From a later month the same entry loses its own summary and operator: the row takes the
    // label and the first day of the start month.
    EXPECT_EQ(Detail("101", "02", "12"), QStringList{"20170201||期 初 余 额 汇 总||0|0.00|0.00|500.00"});
    // The month summary uses the label even from month 01 with a single opening entry, where the
    // detail ledger shows the entry itself.
    EXPECT_EQ(Monthly("101", "01", "12"), QStringList{"20170101||期 初 余 额 汇 总||0|0.00|0.00|500.00"});

    // Two opening lines are summed under the label.
    Post({.date = "20170101", .voucher = "", .side = -1, .amount = 120.25, .summary = "调整"});
    // 500 - 120.25 = 379.75. With two lines no single summary or operator could stand for both, so
    // the label replaces them even from month 01.
    EXPECT_EQ(Detail("101", "01", "12"), QStringList{"20170101||期 初 余 额 汇 总||0|0.00|0.00|379.75"});
}

TEST_F(AmountLedger, AnOpeningRowIsNeverReadAgainAsAnEntry)
{
    Post({.date = "20170101", .voucher = "", .amount = 500, .summary = "上年结转"});
    Post({.date = "20170105", .voucher = "0001", .amount = 1});
    // The opening entry is dated inside the period read, so the entry rows must leave it out.
    // Counted once, the balance is 500 + 1 = 501; read again as an entry it would reach 1001.
    EXPECT_EQ(Detail("101", "01", "01"), (QStringList{
                                             "20170101||上年结转|102|0|0.00|0.00|500.00",
                                             "20170105|0001|摘要/0001|102|0|1.00|0.00|501.00",
                                         }));
}

TEST_F(AmountLedger, BalancesRunAcrossDirectionChangesAndEmptyMonthsGiveNoRows)
{
    Post({.date = "20170101", .voucher = "", .side = -1, .amount = 100, .summary = "上年结转"});
    Post({.date = "20170303", .voucher = "0001", .amount = 60});
    Post({.date = "20170304", .voucher = "0002", .amount = 40});
    // In binary floating point 0.1 + 0.2 - 0.3 does not come to exactly zero, so these entries
    // check that the balance still shows as 0.00.
    Post({.date = "20170502", .voucher = "0001", .amount = 0.1});
    Post({.date = "20170502", .voucher = "0002", .amount = 0.2});
    Post({.date = "20170503", .voucher = "0003", .side = -1, .amount = 0.3});

    // The balance climbs from -100 through -40 to 0.00 without a separate side. April and June
    // have no entries and give no rows, so May is the second month with totals and carries the
    // year row: 100 + 0.30 = 100.30 in debit.
    EXPECT_EQ(Detail("101", "03", "06"), (QStringList{
                                             "20170301||期 初 余 额 汇 总||0|0.00|0.00|-100.00",
                                             "20170303|0001|摘要/0001|102|0|60.00|0.00|-40.00",
                                             "20170304|0002|摘要/0002|102|0|40.00|0.00|0.00",
                                             "20170331||  本 月 合 计||0|100.00|0.00|0.00",
                                             "20170502|0001|摘要/0001|102|0|0.10|0.00|0.10",
                                             "20170502|0002|摘要/0002|102|0|0.20|0.00|0.30",
                                             "20170503|0003|摘要/0003|102|0|0.00|0.30|0.00",
                                             "20170531||  本 月 合 计||0|0.30|0.30|0.00",
                                             "20170531||  本 年 累 计||0|100.30|0.30|0.00",
                                         }));
    EXPECT_EQ(Monthly("101", "03", "06"), (QStringList{
                                              "20170301||期 初 余 额 汇 总||0|0.00|0.00|-100.00",
                                              "20170331||本 月 合 计||0|100.00|0.00|0.00",
                                              "20170531||本 月 合 计||0|0.30|0.30|0.00",
                                              "20170531||本 年 累 计||0|100.30|0.30|0.00",
                                          }));
}

TEST_F(AmountLedger, EntriesOfADayFollowVoucherAndLineOrder)
{
    // Posted out of order on purpose, so that the order of insertion cannot give the expected
    // result.
    Post({.date = "20170305", .voucher = "0002", .amount = 2, .line = 1});
    Post({.date = "20170305", .voucher = "0001", .amount = 12, .line = 2});
    Post({.date = "20170305", .voucher = "0001", .amount = 11, .line = 1});
    Post({.date = "20170304", .voucher = "0009", .amount = 9});
    QList<LedgerRow> rows;
    BuildAmountLedger(LedgerQuery{.journal = "P0", .accounts = "101", .startMonth = "03", .endMonth = "03"}, rows, &db);
    QStringList order;
    for (const LedgerRow& r : rows) {
        order << r.voucherNo + ":" + bookstest::Money(r.debit);
    }
    // The date comes first, so 0009 of the 4th leads although its number is the highest; voucher
    // and then line number decide within the 5th. The last item is the month total, which has no
    // voucher number: 9 + 11 + 12 + 2 = 34.
    EXPECT_EQ(order, (QStringList{"0009:9.00", "0001:11.00", "0001:12.00", "0002:2.00", ":34.00"}));
}

TEST_F(AmountLedger, ACodeListAndAPatternReadTheAccountsWithEverythingBelowThem)
{
    // The amounts are powers of two, so each total tells exactly which accounts were summed: 7 = 1
    // + 2 + 4 means 101 and the two accounts below 102.
    Post({.date = "20170301", .voucher = "0001", .account = "101", .amount = 1});
    Post({.date = "20170302", .voucher = "0002", .account = "102-01", .amount = 2});
    Post({.date = "20170303", .voucher = "0003", .account = "102-01-07", .amount = 4});
    Post({.date = "20170304", .voucher = "0004", .account = "1021", .amount = 8});
    Post({.date = "20170305", .voucher = "0005", .account = "201", .amount = 16});

    struct Case {
        const char* codes;
        const char* total;
    };
    // A plain code covers itself and what follows it after a hyphen, so 102 leaves out 1021 and 10
    // finds nothing. The question mark stands for one character, so 10? takes 101 and 102 with
    // their subtrees (7) but not 1021; 1* takes all but 201 (15).
    const Case cases[] = {
        {"101;102", "7.00"}, {"102", "6.00"}, {"10?", "7.00"}, {"1*", "15.00"}, {"102-01", "6.00"}, {"10", "0.00"},
    };
    for (const Case& c : cases) {
        QList<LedgerRow> rows;
        BuildMonthlyLedger(
            LedgerQuery{.journal = "P0", .accounts = QString::fromUtf8(c.codes), .startMonth = "03", .endMonth = "03"},
            rows, &db);
        // For a single month no year row follows, so the last row is the month total. A code that
        // gives no rows counts as 0.00.
        EXPECT_EQ(bookstest::Money(rows.isEmpty() ? 0.0 : rows.last().debit), c.total) << c.codes;
    }
}

TEST_F(AmountLedger, MonthSummaryPutsLaterOpeningLinesIntoTheBalanceOnly)
{
    Post({.date = "20170101", .voucher = "", .amount = 500});
    Post({.date = "20170305", .voucher = "0001", .amount = 100});
    // An opening line dated inside the period: the empty voucher number makes it one, not the
    // first day of January.
    Post({.date = "20170401", .voucher = "", .amount = 70, .summary = "补录期初"});
    Post({.date = "20170402", .voucher = "0001", .side = -1, .amount = 20});
    // The 70 moves the balance, 600 + 70 - 20 = 650, yet April's debit stays 0.00 and the year's
    // debit stays 100.
    EXPECT_EQ(Monthly("101", "03", "04"), (QStringList{
                                              "20170301||期 初 余 额 汇 总||0|0.00|0.00|500.00",
                                              "20170331||本 月 合 计||0|100.00|0.00|600.00",
                                              "20170430||本 月 合 计||0|0.00|20.00|650.00",
                                              "20170430||本 年 累 计||1|100.00|20.00|650.00",
                                          }));
}

TEST_F(AmountLedger, BadMonthsAndUnknownAccountsGiveAtMostTheOpeningRow)
{
    PostTwoMonths();
    // Start after end: only what precedes the start.
    EXPECT_EQ(Detail("101", "04", "03"), QStringList{"20170401||期 初 余 额 汇 总||0|100.00|30.00|570.00"});
    // The row sums what lies before April, 500 + 100 - 30 = 570; the April entry of 50.50 is in
    // neither ledger.
    EXPECT_EQ(Monthly("101", "04", "03"), QStringList{"20170401||期 初 余 额 汇 总||0|100.00|30.00|570.00"});
    // For months that are empty or no numbers only an upper bound is checked: no entry or total
    // rows may follow a possible opening row.
    EXPECT_LE(Detail("101", "", "").size(), 1);
    EXPECT_LE(Monthly("101", "", "").size(), 1);
    EXPECT_LE(Detail("101", "ab", "").size(), 1);
    EXPECT_TRUE(Detail("999", "03", "04").isEmpty());
    // An empty account list selects no accounts rather than the whole journal.
    EXPECT_TRUE(Monthly("", "03", "04").isEmpty());
}

TEST_F(AmountLedger, ADatabaseErrorReachesTheCallerAndTakesBackTheRowsAppended)
{
    PostTwoMonths();
    // A journal without the document number: its opening query runs, its entry query fails.
    MakeJournal(QStringLiteral("PQ"), {QStringLiteral("DZ"), QStringLiteral("LY"), QStringLiteral("bz")});
    // An opening entry for the account, so that the opening query has a balance to find before the
    // entry query fails.
    db.Execute("INSERT INTO PQ(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO) VALUES('20170101','',1,'期初','101',1,5,0,'4','01','101')");

    // A row already in the list tells the two outcomes apart: the builder must take back only its
    // own rows and not clear what the caller had.
    QList<LedgerRow> rows{LedgerRow("kept")};
    try {
        BuildAmountLedger(
            LedgerQuery{
                .journal = "PQ", .accounts = "101", .startMonth = "03", .endMonth = "04", .includeUnreviewed = true},
            rows, &db);
        // Reached only when the builder returns normally, which would mean that the database error
        // was swallowed.
        ADD_FAILURE() << "no error";
    } catch (const CDaoException& e) {
        EXPECT_FALSE(e.Description().isEmpty());
    }
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].key, "kept");

    // No table P9 was created, so the month summary fails as well, and it too must leave the
    // caller's row alone.
    EXPECT_THROW(BuildMonthlyLedger(
                     LedgerQuery{.journal = "P9", .accounts = "101", .startMonth = "03", .endMonth = "04"}, rows, &db),
                 CDaoException);
    EXPECT_EQ(rows.size(), 1);

    // The database answers as before.
    EXPECT_EQ(Detail("101", "03", "04").size(), 6);
}

TEST(ParseMonthNumber, ReadsTheLeadingInteger)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading blanks and a sign are accepted, reading stops at the first character that is no
    // digit, and text without a leading number gives 0. The range is not checked: -2 comes back as
    // it is, so a result may lie outside 1 to 12.
    const Case cases[] = {{"03", 3}, {"12", 12}, {" 7", 7}, {"3a", 3}, {"", 0}, {"ab", 0}, {"-2", -2}, {"+5", 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseMonthNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

} // namespace
