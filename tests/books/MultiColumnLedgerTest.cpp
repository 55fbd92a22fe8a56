// The multi-column ledger: one column per direct sub-account, debit
// columns before credit columns, deeper accounts counted in their column,
// detail and month-summary rows, and the hiding of empty columns.
#include "books/MultiColumnLedger.h"
#include "platform/jet/CDaoException.h"
#include "tests/books/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using bookstest::BooksYear;
using bookstest::ShowAll;

// Fixture with a small chart under 501 that covers the cases of a column: sides 1, 0 and -1, a
// width of 0, and a third-level account that belongs to the column of its parent. 501-03 stands
// between debit accounts by code, so sorting by side shows. Account 101 has no sub-accounts, and
// 501-09 is posted to without being set up here.
class MultiColumnLedger : public BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        Account("101", "现金");
        Account("501", "事业支出");
        Account("501-01", "工资", 1, 8);
        Account("501-01-01", "基本工资", 1, 8);
        Account("501-02", "办公费", 0, 3);
        Account("501-03", "支出收回", -1, 6);
        Account("501-04", "差旅费", 1, 0);
        Account("501-10", "其他", 1, 4);
    }
    // An opening balance, four entries in 03 (one on an account that is no
    // column) and one in 04.
    void PostEntries()
    {
        Post({.date = "20170101", .voucher = "", .account = "501-01", .amount = 100});
        Post({.date = "20170305", .voucher = "0001", .account = "501-01-01", .amount = 30});
        Post({.date = "20170306", .voucher = "0002", .account = "501-03", .side = -1, .amount = 10});
        Post({.date = "20170307", .voucher = "0003", .account = "501-02", .amount = 5});
        Post({.date = "20170308", .voucher = "0004", .account = "501-09", .amount = 1000});
        Post({.date = "20170410", .voucher = "0001", .account = "501-04", .amount = 7});
        Post({.date = "20170411", .voucher = "0002", .account = "101", .amount = 99});
    }
    QList<MultiColumnLedgerRow> Build(const QString& code, int monthSummary, const QString& start = "03",
                                      const QString& end = "04")
    {
        // Has to run first: it fills the codes that BuildMultiColumnLedger spreads the entries
        // over, and its result tells how many of them are debit columns. The lists stay in the
        // fixture for the test to check.
        debitColumns = ListMultiColumnAccounts(1, code, codes, names, widths, &db);
        QList<MultiColumnLedgerRow> rows;
        const int n = BuildMultiColumnLedger(LedgerQuery{.accounts = code, .startMonth = start, .endMonth = end}, codes,
                                             debitColumns, monthSummary != 0, rows, &db);
        // The returned count must agree with the list. EXPECT is used because a fatal assertion
        // cannot stand in a function that returns a value.
        EXPECT_EQ(n, rows.size());
        return rows;
    }

    QStringList codes;
    QStringList names;
    QList<int> widths;
    // The first debitColumns entries of codes are debit columns and the rest credit columns.
    // RemoveEmptyColumns changes it together with the lists, so the four must be passed on as one
    // set.
    int debitColumns = 0;
};

TEST_F(MultiColumnLedger, ColumnsAreTheDirectSubAccountsDebitSidesFirst)
{
    // The result counts the debit columns, not all columns: 4 of 5. 501-01-01 is missing because
    // it is not a direct sub-account.
    EXPECT_EQ(ListMultiColumnAccounts(1, "501", codes, names, widths, &db), 4);
    EXPECT_EQ(codes, (QStringList{"501-01", "501-02", "501-04", "501-10", "501-03"}));
    EXPECT_EQ(names, (QStringList{"工资", "办公费", "差旅费", "其他", "支出收回"}));
    // Twice DLW, or twice 5 for a column side of 0.
    EXPECT_EQ(widths, (QList<int>{16, 10, 0, 8, 12}));

    // The lists are replaced, not extended.
    EXPECT_EQ(ListMultiColumnAccounts(1, "", codes, names, widths, &db), 2);
    EXPECT_EQ(codes, (QStringList{"101", "501"}));

    // An account without sub-accounts and an unknown one give the same result, 0 and empty lists,
    // and no error.
    EXPECT_EQ(ListMultiColumnAccounts(1, "101", codes, names, widths, &db), 0);
    EXPECT_TRUE(codes.isEmpty() && names.isEmpty() && widths.isEmpty());
    EXPECT_EQ(ListMultiColumnAccounts(1, "999", codes, names, widths, &db), 0);
    EXPECT_TRUE(codes.isEmpty());
}

TEST_F(MultiColumnLedger, DetailRowsSpreadEachEntryIntoItsColumnSignedByTheColumnsSide)
{
    PostEntries();
    // The balance is debit columns minus credit columns: 100 + 30 = 130, less 10 in 501-03 is 120,
    // plus 5 is 125. The 1000 on 501-09 has no column, so its row is all zeros and the balance
    // stays. The year total includes the opening, 100 + 30 = 130. April has a single entry and
    // gets no month total here.
    EXPECT_EQ(ShowAll(Build("501", 0)), (QStringList{
                                            "20170301||期初余额汇总|100.00;0.00;0.00;0.00;0.00|100.00",
                                            "20170305|0001|摘要/0001|30.00;0.00;0.00;0.00;0.00|130.00",
                                            "20170306|0002|摘要/0002|0.00;0.00;0.00;0.00;10.00|120.00",
                                            "20170307|0003|摘要/0003|0.00;5.00;0.00;0.00;0.00|125.00",
                                            "20170308|0004|摘要/0004|0.00;0.00;0.00;0.00;0.00|125.00",
                                            "20170331||本 月 合 计|30.00;5.00;0.00;0.00;10.00|125.00",
                                            "20170331||本 年 累 计|130.00;5.00;0.00;0.00;10.00|125.00",
                                            "20170410|0001|摘要/0001|0.00;0.00;7.00;0.00;0.00|132.00",
                                            "20170430||本 年 累 计|130.00;5.00;7.00;0.00;10.00|132.00",
                                        }));
}

TEST_F(MultiColumnLedger, MonthSummaryGivesEveryMonthBothRows)
{
    PostEntries();
    // The entries are left out but both totals stay, for April too, although it has just one
    // entry. Its month total shows 7 alone, and its year total is 130 + 5 + 7 - 10 = 132.
    EXPECT_EQ(ShowAll(Build("501", 1)), (QStringList{
                                            "20170301||期初余额汇总|100.00;0.00;0.00;0.00;0.00|100.00",
                                            "20170331||本 月 合 计|30.00;5.00;0.00;0.00;10.00|125.00",
                                            "20170331||本 年 累 计|130.00;5.00;0.00;0.00;10.00|125.00",
                                            "20170430||本 月 合 计|0.00;0.00;7.00;0.00;0.00|132.00",
                                            "20170430||本 年 累 计|130.00;5.00;7.00;0.00;10.00|132.00",
                                        }));
}

TEST_F(MultiColumnLedger, WithoutAnOpeningTheYearTotalsStillCarryEveryColumn)
{
    Post({.date = "20170305", .voucher = "0001", .account = "501-02", .amount = 2.5});
    Post({.date = "20170306", .voucher = "0002", .account = "501-03", .side = -1, .amount = 1.25});
    // Without an opening balance there is no opening row, and month and year totals are equal:
    // 2.50 - 1.25 = 1.25. The period runs to April, but a month without entries adds no rows in
    // either form.
    EXPECT_EQ(ShowAll(Build("501", 0)), (QStringList{
                                            "20170305|0001|摘要/0001|0.00;2.50;0.00;0.00;0.00|2.50",
                                            "20170306|0002|摘要/0002|0.00;0.00;0.00;0.00;1.25|1.25",
                                            "20170331||本 月 合 计|0.00;2.50;0.00;0.00;1.25|1.25",
                                            "20170331||本 年 累 计|0.00;2.50;0.00;0.00;1.25|1.25",
                                        }));
    EXPECT_EQ(ShowAll(Build("501", 1)), (QStringList{
                                            "20170331||本 月 合 计|0.00;2.50;0.00;0.00;1.25|1.25",
                                            "20170331||本 年 累 计|0.00;2.50;0.00;0.00;1.25|1.25",
                                        }));
}

TEST_F(MultiColumnLedger, TheFirstLevelLedgerHasAColumnPerFirstLevelAccount)
{
    PostEntries();
    const QList<MultiColumnLedgerRow> rows = Build("", 1, "04", "04");
    EXPECT_EQ(codes, (QStringList{"101", "501"}));
    // The opening is the 501 total up to March: 100 + 30 - 10 + 5 + 1000 = 1125. Here the 1000 on
    // 501-09 counts, because it falls under the column of 501. April adds 99 and 7, which gives
    // 1231.
    EXPECT_EQ(ShowAll(rows), (QStringList{
                                 "20170401||期初余额汇总|0.00;1125.00|1125.00",
                                 "20170430||本 月 合 计|99.00;7.00|1231.00",
                                 "20170430||本 年 累 计|99.00;1132.00|1231.00",
                             }));
}

TEST_F(MultiColumnLedger, HidingEmptyColumnsDropsThoseThatStayWithinTheLevelBand)
{
    PostEntries();
    // Movements of 501-10 that cancel within the month.
    Post({.date = "20170320", .voucher = "0005", .account = "501-10", .amount = 0.1});
    // In binary floating point 0.1 + 0.2 - 0.3 leaves a tiny remainder and not 0, so a comparison
    // with exact zero would keep this column.
    Post({.date = "20170321", .voucher = "0006", .account = "501-10", .amount = 0.2});
    Post({.date = "20170322", .voucher = "0007", .account = "501-10", .side = -1, .amount = 0.3});
    QList<MultiColumnLedgerRow> rows = Build("501", 1, "03", "03");
    ASSERT_EQ(codes.size(), 5);
    // 501-10 cancels out and 501-04 moves only in 04, outside the period.
    EXPECT_EQ(RemoveEmptyColumns(codes, names, widths, debitColumns, rows), 3);
    EXPECT_EQ(codes, (QStringList{"501-01", "501-02", "501-03"}));
    EXPECT_EQ(names, (QStringList{"工资", "办公费", "支出收回"}));
    EXPECT_EQ(widths, (QList<int>{16, 10, 12}));
    EXPECT_EQ(debitColumns, 2);
    EXPECT_EQ(ShowAll(rows), (QStringList{
                                 "20170301||期初余额汇总|100.00;0.00;0.00|100.00",
                                 "20170331||本 月 合 计|30.00;5.00;10.00|125.00",
                                 "20170331||本 年 累 计|130.00;5.00;10.00|125.00",
                             }));

    // In the detail rows the same movements show one by one, so the column stays.
    codes.clear();
    QList<MultiColumnLedgerRow> detail = Build("501", 0, "03", "03");
    RemoveEmptyColumns(codes, names, widths, debitColumns, detail);
    EXPECT_TRUE(codes.contains("501-10"));
    EXPECT_FALSE(codes.contains("501-04"));
}

TEST_F(MultiColumnLedger, ADatabaseErrorLeavesRowsAndListsAsTheyWere)
{
    PostEntries();
    ListMultiColumnAccounts(1, "501", codes, names, widths, &db);
    // Starts with one row, so that a function which emptied the list before its query failed would
    // be noticed. In the same way the column lists are filled beforehand and must still hold five
    // entries after the second error.
    QList<MultiColumnLedgerRow> rows(1);
    // There is no item journal in this file, and no item chart.
    EXPECT_THROW(
        BuildMultiColumnLedger(LedgerQuery{.journal = "PX", .accounts = "501", .startMonth = "03", .endMonth = "04"},
                               codes, 4, false, rows, &db),
        CDaoException);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_THROW(ListMultiColumnAccounts(0, "501", codes, names, widths, &db), CDaoException);
    EXPECT_EQ(codes.size(), 5);
    EXPECT_EQ(names.size(), 5);
}

} // namespace
