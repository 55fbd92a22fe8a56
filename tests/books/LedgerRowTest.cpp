// The row records the books are computed in: clearing, accumulating and the
// level band of a balance's direction.
#include "books/LedgerRow.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedgerRow.h"

#include <gtest/gtest.h>

namespace {

// The row types are checked by themselves, with no database. They share the steps of clearing and
// accumulating but differ in what each step keeps: LedgerRow and QuantityLedgerRow add movements
// and leave the texts of the total alone, while MultiColumnLedgerRow takes the texts of the
// source. In all three the balance is taken over and not summed, because it is already a running
// figure. Filled sets the texts and figures to non-empty values, so anything a clear leaves behind
// shows up; its key stays empty unless one is passed.
LedgerRow Filled(const QString& key = {})
{
    LedgerRow r(key);
    r.year = "2017";
    r.month = "03";
    r.day = "15";
    r.voucherNo = "0001";
    r.summary = "收款\t0001";
    r.operatorNo = "102";
    r.direction = 1;
    r.debit = 100.25;
    r.credit = 40.10;
    r.balance = 60.15;
    return r;
}

TEST(LedgerRow, AccumulateAddsMovementsTakesBalanceAndSetsDirectionOutsideTheLevelBand)
{
    struct Case {
        double balance;
        int direction;
    };
    // The band includes both of its ends: 0.00001 is still level, 0.0000101 is already a debit
    // balance, and the negative side mirrors this.
    const Case cases[] = {
        {0.00001, 0}, {-0.00001, 0}, {0.0000101, 1}, {-0.0000101, -1}, {0.0, 0}, {1234.56, 1}, {-0.01, -1},
    };
    for (const Case& c : cases) {
        // The total starts with direction 1 and balance 60.15, so a result of 0 or -1 shows that
        // the direction is worked out anew from the entry's balance.
        LedgerRow total = Filled();
        LedgerRow entry;
        entry.debit = 1.10;
        entry.credit = 2.20;
        entry.balance = c.balance;
        entry.summary = "other";
        total.Accumulate(entry);
        EXPECT_EQ(total.direction, c.direction) << c.balance;
        EXPECT_DOUBLE_EQ(total.balance, c.balance);
        // 100.25 + 1.10 and 40.10 + 2.20 are not exact in binary, hence the tolerance. The balance
        // is merely copied and needs none.
        EXPECT_NEAR(total.debit, 101.35, 1e-9);
        EXPECT_NEAR(total.credit, 42.30, 1e-9);
        EXPECT_EQ(total.summary, "收款\t0001") << "texts are not touched";
    }
}

TEST(LedgerRow, ClearKeepsTheKeyAndClearTextsKeepsTheFigures)
{
    // The key is given here because Filled leaves it empty by default, and an empty key could not
    // show that Clear kept it.
    LedgerRow cleared = Filled("P0");
    cleared.Clear();
    EXPECT_EQ(cleared.key, "P0");
    EXPECT_TRUE(cleared.year.isEmpty() && cleared.month.isEmpty() && cleared.day.isEmpty());
    EXPECT_TRUE(cleared.voucherNo.isEmpty() && cleared.summary.isEmpty() && cleared.operatorNo.isEmpty());
    EXPECT_EQ(cleared.direction, 0);
    EXPECT_EQ(cleared.debit, 0.0);
    EXPECT_EQ(cleared.credit, 0.0);
    EXPECT_EQ(cleared.balance, 0.0);

    LedgerRow texts = Filled("PX");
    texts.ClearTexts();
    EXPECT_EQ(texts.key, "PX");
    EXPECT_TRUE(texts.summary.isEmpty() && texts.operatorNo.isEmpty() && texts.year.isEmpty());
    // The direction counts as a figure, so it survives ClearTexts together with the amounts.
    EXPECT_EQ(texts.direction, 1);
    EXPECT_EQ(texts.debit, 100.25);
    EXPECT_EQ(texts.balance, 60.15);

    // Assignment does carry the key over, unlike Clear, which leaves the row's own key in place.
    const LedgerRow copy = Filled("P0");
    LedgerRow assigned;
    assigned = copy;
    EXPECT_EQ(assigned.key, "P0");
    EXPECT_EQ(assigned.summary, copy.summary);
    EXPECT_EQ(assigned.credit, copy.credit);
}

TEST(LedgerRow, DatePartsAreTheFirstFourTheNextTwoAndTheLastTwo)
{
    LedgerRow r;
    r.SetDate("20171231");
    EXPECT_EQ(r.year + "/" + r.month + "/" + r.day, "2017/12/31");
    // The same row is used again, so an empty date has to overwrite the parts of the earlier one.
    r.SetDate("");
    EXPECT_TRUE(r.year.isEmpty() && r.month.isEmpty() && r.day.isEmpty());
}

TEST(QuantityLedgerRow, ClearTextsKeepsTheOperatorAndAccumulateKeepsTheCreditPairApart)
{
    QuantityLedgerRow r;
    r.SetDate("20170228");
    r.voucherNo = "0002";
    r.summary = "入库";
    r.operatorNo = "103";
    // The credit amount 5 and the credit quantity 0.5 differ on purpose: after two additions they
    // must read 10 and 1, and a mix-up of the pair would swap them. All figures here are exact in
    // binary, so they can be compared without a tolerance.
    r.debitQuantity = 2;
    r.debitAmount = 20;
    r.creditAmount = 5;
    r.creditQuantity = 0.5;
    r.balanceAmount = 15;
    r.balanceQuantity = 1.5;

    // The clearing is done on a copy because r is accumulated with its texts further down.
    QuantityLedgerRow texts = r;
    texts.ClearTexts();
    EXPECT_EQ(texts.operatorNo, "103");
    EXPECT_TRUE(texts.year.isEmpty() && texts.voucherNo.isEmpty() && texts.summary.isEmpty());
    EXPECT_EQ(texts.creditQuantity, 0.5);

    QuantityLedgerRow total;
    total.summary = "keep";
    // Starting from 1 shows that Accumulate adds to what is there: 1 + 2 + 2 = 5. The balances
    // still read 15 and 1.5 after two rounds because they are replaced each time.
    total.debitQuantity = 1;
    total.Accumulate(r);
    total.Accumulate(r);
    EXPECT_EQ(total.summary, "keep");
    EXPECT_EQ(total.debitQuantity, 5);
    EXPECT_EQ(total.debitAmount, 40);
    EXPECT_EQ(total.creditAmount, 10);
    EXPECT_EQ(total.creditQuantity, 1);
    EXPECT_EQ(total.balanceAmount, 15);
    EXPECT_EQ(total.balanceQuantity, 1.5);

    total.Clear();
    EXPECT_TRUE(total.operatorNo.isEmpty() && total.summary.isEmpty());
    // The six figures were all positive before the clear, so a leftover could not be cancelled by
    // another and the sum proves each one zero.
    EXPECT_EQ(total.debitQuantity + total.debitAmount + total.creditAmount + total.creditQuantity +
                  total.balanceAmount + total.balanceQuantity,
              0.0);
}

TEST(MultiColumnLedgerRow, AccumulateTakesTextsAndAddsOnlyTheColumnsBothRowsHave)
{
    MultiColumnLedgerRow source;
    // The count is set first because SetColumnCount clears the row, texts included.
    source.SetColumnCount(3);
    source.columns = {1.5, 2.5, 3.5};
    source.SetDate("20170331");
    source.summary = "本 月 合 计";
    source.balance = 7.5;

    MultiColumnLedgerRow total;
    total.SetColumnCount(5);
    total.columns = {10, 20, 30, 40, 50};
    total.voucherNo = "0009";
    total.Accumulate(source);
    // The first three columns are sums, 10 + 1.5 up to 30 + 3.5. The fourth and fifth have no
    // counterpart in the source and stay as they were.
    EXPECT_EQ(total.columns, (QList<double>{11.5, 22.5, 33.5, 40, 50}));
    EXPECT_EQ(total.summary, "本 月 合 计");
    EXPECT_EQ(total.year + total.month + total.day, "20170331");
    EXPECT_TRUE(total.voucherNo.isEmpty()) << "the source's empty voucher number is taken too";
    EXPECT_EQ(total.balance, 7.5);

    // Now the source is the wider row. Its two extra columns are dropped and the narrow row does
    // not grow: 1.5 + 11.5 = 13, 2.5 + 22.5 = 25, 3.5 + 33.5 = 37.
    MultiColumnLedgerRow wide = total;
    MultiColumnLedgerRow narrow = source;
    narrow.Accumulate(wide);
    EXPECT_EQ(narrow.columns, (QList<double>{13, 25, 37}));
}

TEST(MultiColumnLedgerRow, SetColumnCountClearsAndZeroColumnsKeepsTheRest)
{
    MultiColumnLedgerRow r;
    r.SetColumnCount(2);
    r.columns = {4, 5};
    r.summary = "x";
    r.balance = 9;
    // ZeroColumns touches the columns alone, so one row can start a new sum under the same texts
    // and balance.
    r.ZeroColumns();
    EXPECT_EQ(r.columns, (QList<double>{0, 0}));
    EXPECT_EQ(r.summary, "x");
    EXPECT_EQ(r.balance, 9);

    r.columns = {4, 5};
    // Clear empties texts and balance too, but the number of columns stays at 2.
    r.Clear();
    EXPECT_EQ(r.columns, (QList<double>{0, 0}));
    EXPECT_TRUE(r.summary.isEmpty());
    EXPECT_EQ(r.balance, 0);

    r.summary = "y";
    // Changing the count zeroes the old columns as well as the new ones and drops the summary, so
    // no figure moves into the new layout.
    r.SetColumnCount(4);
    EXPECT_EQ(r.columns, (QList<double>{0, 0, 0, 0}));
    EXPECT_TRUE(r.summary.isEmpty());

    r.summary = "z";
    // Zero columns is a valid count, and the row is cleared for it as for any other.
    r.SetColumnCount(0);
    EXPECT_EQ(r.ColumnCount(), 0);
    EXPECT_TRUE(r.summary.isEmpty() && r.year.isEmpty());

    MultiColumnLedgerRow copy;
    // The target has more columns than the source, so the assignment has to shrink it from 7 to 2.
    copy.SetColumnCount(7);
    r.SetColumnCount(2);
    r.columns = {1, 2};
    copy = r;
    EXPECT_EQ(copy.columns, (QList<double>{1, 2}));
}

} // namespace
