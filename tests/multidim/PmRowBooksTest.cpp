// The books of an account kept by items, computed from the sub-account
// journal: detail, month-total and quantity ledgers, the multi-column
// ledger, balance and turnover per item, and the combination lists.
#include "books/LedgerRow.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedgerRow.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "platform/jet/CDaoException.h"
#include "tests/multidim/MultidimFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// The books are computed from PM rows over this small chart. An item code is a group digit
// followed by two digits per level: 10101 lies below 101, and 101 in group 1. Accounts 501 and 502
// keep items of group 1 in the first position and of group 2 in the second.
class Books : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        AddItem(QStringLiteral("101"), QStringLiteral("甲"));
        AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
        AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
        AddItem(QStringLiteral("102"), QStringLiteral("乙"));
        AddItem(QStringLiteral("10201"), QStringLiteral("乙一"));
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"));
        AddItem(QStringLiteral("202"), QStringLiteral("财务科"));
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2"});
        AddDimAccount(QStringLiteral("502"), QStringLiteral("项目收入"), {"1", "2"});
    }
    // A journal row with its own summary, operator and quantity; its P0 twin
    // (the account's journal) when twin is set.
    void Row(const QString& month, const QString& day, const QString& number, const QString& account,
             const QString& item0, const QString& item1, int f, double amount, double quantity = 0,
             const QString& mk = QStringLiteral("4"), const QString& jc = QStringLiteral("0"),
             const QString& summary = QStringLiteral("x"), const QString& oper = QStringLiteral("102"))
    {
        const QString date = QStringLiteral("2017") + month + day;
        db.Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,"
                                  "JC) Values(?,?,?,?,?,?,?,'','','',?,?,?,?,?,?,'0','0',?)"),
                   dbFailOnError,
                   {date, number, ++m_line, summary, account, item0, item1, f, amount, quantity, mk, month, oper, jc});
        // jc decides about the twin: a row taken in (jc 1) stays out of P0. The twin reuses m_line
        // as the first insert left it, so that both rows carry the same line number.
        if (jc == QLatin1String("0")) {
            db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                      "Values(?,?,?,'',?,?,?,?,?,?,?,?,'0','0')"),
                       dbFailOnError, {date, number, m_line, summary, account, f, amount, quantity, mk, month, oper});
        }
    }
    CZwSubt Account(const QString& code)
    {
        // Read from Subt on each call, so a test that changes the account's row has to fetch the
        // account again to see it.
        CZwSubt account(CZwSubt::kAccounts);
        EXPECT_TRUE(account.LoadDimAccount(code, &db));
        return account;
    }
    static QStringList Summaries(const QList<LedgerRow>& rows)
    {
        QStringList texts;
        for (const LedgerRow& row : rows) {
            texts << row.summary;
        }
        return texts;
    }
    // Counts on across vouchers and accounts, so no two journal rows written by Row in a test
    // share a line number.
    int m_line = 0;
};

TEST_F(Books, OpeningRowFromJanuaryShowsTheStoredRowAndLaterATotal)
{
    // An empty voucher number marks the opening. The four rows carry +100, +30, -20 and +5: the
    // opening and one movement per month.
    Row("01", "01", "", "501", "10101", "201", 1, 100, 0, "4", "0", "上 年 结 转", "007");
    Row("01", "05", "0001", "501", "10101", "201", 1, 30);
    Row("02", "06", "0002", "501", "10101", "201", -1, 20);
    Row("03", "07", "0003", "501", "10101", "201", 1, 5);

    QList<LedgerRow> rows;
    // A January book: the opening is the stored row as it is.
    EXPECT_EQ(
        PmRow::ComputeAmountLedger(
            LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "01", .items = QStringList{"10101", "201"}},
            rows, &db),
        2);
    EXPECT_EQ(rows[0].summary, QStringLiteral("上 年 结 转"));
    EXPECT_EQ(rows[0].operatorNo, QStringLiteral("007"));
    EXPECT_EQ(rows[0].year + rows[0].month + rows[0].day, QStringLiteral("20170101"));
    // The opening stands in the balance only; it is no debit of January.
    EXPECT_DOUBLE_EQ(rows[0].balance, 100);
    EXPECT_DOUBLE_EQ(rows[0].debit, 0);
    EXPECT_DOUBLE_EQ(rows[1].balance, 130);

    // From March the opening sums everything before, January and February
    // as its movements.
    rows.clear();
    // The list was cleared because the compute calls append, and the indexes below count from the
    // first row.
    EXPECT_EQ(
        PmRow::ComputeAmountLedger(
            LedgerQuery{.accounts = "501", .startMonth = "03", .endMonth = "12", .items = QStringList{"10101", "201"}},
            rows, &db),
        2);
    EXPECT_EQ(rows[0].summary, QStringLiteral("期 初 余 额 汇 总"));
    EXPECT_TRUE(rows[0].operatorNo.isEmpty());
    // January's +30 and February's -20 appear as movements, while the year's opening of 100 enters
    // only the balance: 100 + 30 - 20 = 110. The row is dated to March, the start month.
    EXPECT_DOUBLE_EQ(rows[0].debit, 30);
    EXPECT_DOUBLE_EQ(rows[0].credit, 20);
    EXPECT_DOUBLE_EQ(rows[0].balance, 110);
    EXPECT_EQ(rows[0].month, QStringLiteral("03"));
    EXPECT_DOUBLE_EQ(rows[1].balance, 115);
}

TEST_F(Books, DetailLedgerMonthAndYearRows)
{
    Row("01", "01", "", "501", "10101", "201", 1, 100);
    Row("01", "05", "0001", "501", "10101", "201", 1, 30);
    Row("01", "08", "0002", "501", "10101", "201", -1, 10);
    Row("02", "03", "0003", "501", "10101", "201", 1, 7);
    QList<LedgerRow> rows;
    // Item 101 has no rows of its own here; it collects those of 10101. The empty second code
    // leaves that position open.
    PmRow::ComputeAmountLedger(
        LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12", .items = QStringList{"101", ""}}, rows,
        &db);
    // One line in February: no month total there; no year total after January.
    EXPECT_THAT(Summaries(rows), ElementsAre("x", "x", "x", "  本 月 合 计", "x", "  本 年 累 计"));
    // January has two lines, 30 and 10, and so gets a month total. The opening of 100 is not in
    // it.
    EXPECT_DOUBLE_EQ(rows[3].debit, 30);
    EXPECT_DOUBLE_EQ(rows[3].credit, 10);
    // 30 + 7 = 37 for the year, and the balance is 100 + 30 - 10 + 7 = 127. The row is dated to
    // the end of February, the last month with rows, not to the end month of the query.
    EXPECT_DOUBLE_EQ(rows[5].debit, 37);
    EXPECT_DOUBLE_EQ(rows[5].balance, 127);
    EXPECT_EQ(rows[5].month + rows[5].day, QStringLiteral("0228"));

    QList<LedgerRow> months;
    PmRow::ComputeThreeColumnLedger(
        LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12", .items = QStringList{"101", ""}}, months,
        &db);
    // Unlike the detail ledger, this one totals February although it has a single line, and it
    // shows the opening as a total even from January.
    EXPECT_THAT(Summaries(months),
                ElementsAre("期 初 余 额 汇 总", "本  月  合  计", "本  月  合  计", "本  年  累  计"));
    EXPECT_DOUBLE_EQ(months[0].balance, 100);
    EXPECT_DOUBLE_EQ(months[1].debit, 30);
    EXPECT_DOUBLE_EQ(months[1].balance, 120);
    EXPECT_DOUBLE_EQ(months[3].debit, 37);
    EXPECT_DOUBLE_EQ(months[3].balance, 127);
}

TEST_F(Books, UnreviewedOnlyWhenIncludedAndRowsTakenInNever)
{
    // mk 4, the default, counts as reviewed; mk 1 counts only on request, and jc 1 keeps a row out
    // either way. So the balance is 10, or 10 + 20 = 30, and the 40 is in neither.
    Row("02", "01", "0001", "501", "10101", "201", 1, 10);
    Row("02", "02", "0002", "501", "10101", "201", 1, 20, 0, "1");
    Row("02", "03", "0000", "501", "10101", "201", 1, 40, 0, "4", "1");
    for (const bool include : {false, true}) {
        QList<LedgerRow> rows;
        PmRow::ComputeAmountLedger(
            LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12", .includeUnreviewed = include}, rows,
            &db);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_DOUBLE_EQ(rows.last().balance, include ? 30 : 10) << include;
        QList<QuantityLedgerRow> quantities;
        PmRow::ComputeQuantityLedger(
            LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12", .includeUnreviewed = include},
            quantities, &db);
        EXPECT_DOUBLE_EQ(quantities.last().balanceAmount, include ? 30 : 10) << include;
    }
}

// An item code selects its own rows and those below it, letters of either
// case alike as the text order takes them, and never a code it begins only
// a part of ("101" reads "1011", not "2101").
TEST_F(Books, ItemCodesSelectSubtreesAndAQuoteSelectsNothing)
{
    Row("02", "01", "0001", "501", "10101", "201", 1, 10);
    Row("02", "02", "0002", "501", "10102", "202", 1, 20);
    Row("02", "03", "0003", "501", "10201", "201", 1, 40);
    Row("03", "01", "0004", "501", "101", "2A1", 1, 1);
    Row("03", "02", "0005", "501", "1011", "2a1", 1, 2);
    Row("03", "03", "0006", "501", "102", "2A2", 1, 4);
    Row("03", "04", "0007", "501", "2101", "2b1", 1, 8);
    Row("03", "05", "0008", "501", "1Z", "2z", 1, 16);
    Row("03", "06", "0009", "501", "1[", "2_", 1, 32);
    struct Case {
        QStringList items;
        double balance;
    };
    // {101} takes 10101, 10102, 101 and 1011: 10 + 20 + 1 + 2 = 33. {10} ends inside a level and
    // takes 10201 and 102 as well, 77 in all. Two codes must both hold: {1, 201} leaves 10 + 40 =
    // 50. The signs _ and % match only themselves.
    const Case cases[] = {
        {{"101", ""}, 33},  {{"10102", ""}, 20}, {{"1", "201"}, 50}, {{"", ""}, 133}, {{"1'01", ""}, 0},
        {{"1_1", ""}, 0},   {{"1%", ""}, 0},     {{"9", ""}, 0},     {{"1011", ""}, 2}, {{"10", ""}, 77},
        {{"", "2a"}, 7},    {{"", "2A1"}, 3},    {{"1", "2a1"}, 3},  {{"1z", ""}, 16},  {{"1Z", "2Z"}, 16},
        {{"1[", ""}, 32},   {{"", "2_"}, 32},    {{"", "2b"}, 8},    {{"11", ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.join('|').toStdString());
        const LedgerQuery query{.accounts = "501", .startMonth = "01", .endMonth = "12", .items = c.items};
        QList<LedgerRow> rows;
        const int n = PmRow::ComputeAmountLedger(query, rows, &db);
        // A query that finds nothing returns 0 and leaves the list empty, so last() may be called
        // only when n is not zero.
        EXPECT_DOUBLE_EQ(n ? rows.last().balance : 0.0, c.balance);
        rows.clear();
        const int months = PmRow::ComputeThreeColumnLedger(query, rows, &db);
        EXPECT_DOUBLE_EQ(months ? rows.last().balance : 0.0, c.balance);
    }
    QList<LedgerRow> rows;
    // A quote in the account code is taken as text: no rows and no engine error.
    EXPECT_EQ(
        PmRow::ComputeAmountLedger(LedgerQuery{.accounts = "5'01", .startMonth = "01", .endMonth = "12"}, rows, &db),
        0);
    EXPECT_EQ(PmRow::ComputeAmountLedger(
                  LedgerQuery{.accounts = "999", .startMonth = "01", .endMonth = "12", .items = QStringList{"", ""}},
                  rows, &db),
              0);
}

// Every book of an account kept by items reads, for an item code holding a
// character with a meaning in a pattern, that item's rows and those below it
// only: the detail, three-column and quantity ledgers and the combinations.
TEST_F(Books, ItemCodesHoldingWildcardsSelectOnlyTheirOwnRows)
{
    // The amounts double from code to code, 1 to 512, so a balance tells exactly which rows were
    // read. 111 and 1x1 are what 1_1 or 1?1 would also pick up if the sign were read as a
    // wildcard.
    const char* const codes[] = {"1_1", "1%1", "1*1", "1?1", "1#1", "1[1", "1'1", "111", "1x1", "1[1]1"};
    double amount = 1;
    for (const char* code : codes) {
        Row("02", "01", QStringLiteral("%1").arg(int(amount), 4, 10, QLatin1Char('0')), "501", QString::fromUtf8(code),
            "201", 1, amount, amount);
        amount *= 2;
    }
    for (const char* c : {"1_1", "1%1", "1*1", "1?1", "1#1", "1[1", "1'1"}) {
        const QString code = QString::fromUtf8(c);
        SCOPED_TRACE(c);
        QStringList own;
        double expected = 0;
        amount = 1;
        for (const char* other : codes) {
            // The expected rows come from a plain prefix test. Only 1[1 has a second one, 1[1]1,
            // which gives 32 + 512 = 544; the other codes looked up expect just their own amount.
            if (QString::fromUtf8(other).startsWith(code)) {
                own << QString::fromUtf8(other);
                expected += amount;
            }
            amount *= 2;
        }
        const LedgerQuery query{.accounts = "501", .startMonth = "01", .endMonth = "12", .items = {code, ""}};
        QList<LedgerRow> rows;
        ASSERT_GT(PmRow::ComputeAmountLedger(query, rows, &db), 0);
        EXPECT_DOUBLE_EQ(rows.last().balance, expected);
        rows.clear();
        ASSERT_GT(PmRow::ComputeThreeColumnLedger(query, rows, &db), 0);
        EXPECT_DOUBLE_EQ(rows.last().balance, expected);
        QList<QuantityLedgerRow> quantities;
        ASSERT_GT(PmRow::ComputeQuantityLedger(query, quantities, &db), 0);
        EXPECT_DOUBLE_EQ(quantities.last().balanceQuantity, expected);
        std::array<QStringList, 5> combinations;
        PmRow::ListItemCombinations(LedgerItems().Levels(), Account(QStringLiteral("501")), query, false, 0, combinations, &db);
        // The combinations come back in code order, which for 1[1 and 1[1]1 is also the order of
        // the array.
        EXPECT_EQ(combinations[0], own);
    }
}

TEST_F(Books, NoRowsAndReversedMonths)
{
    QList<LedgerRow> rows;
    EXPECT_EQ(
        PmRow::ComputeAmountLedger(LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12"}, rows, &db), 0);
    EXPECT_EQ(PmRow::ComputeThreeColumnLedger(LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12"},
                                              rows, &db),
              0);
    QList<MultiColumnLedgerRow> columns;
    CZwSubt account = Account("501");
    // Asked twice, for the lines and for month totals only: neither makes an opening row where
    // there is nothing to sum.
    EXPECT_EQ(PmRow::ComputeMultiColumnLedger(LedgerItems().Levels(), 
                  account, LedgerQuery{.startMonth = "01", .endMonth = "12", .items = QStringList{"1", ""}}, 0,
                  {"101", "102"}, false, columns, &db),
              0);
    EXPECT_EQ(PmRow::ComputeMultiColumnLedger(LedgerItems().Levels(), 
                  account, LedgerQuery{.startMonth = "01", .endMonth = "12", .items = QStringList{"1", ""}}, 0,
                  {"101", "102"}, true, columns, &db),
              0);

    Row("01", "01", "", "501", "10101", "201", 1, 100);
    Row("05", "02", "0001", "501", "10101", "201", 1, 20);
    // Only the opening row, also with the start after the end.
    EXPECT_EQ(
        PmRow::ComputeAmountLedger(LedgerQuery{.accounts = "501", .startMonth = "02", .endMonth = "04"}, rows, &db), 1);
    rows.clear();
    // September to March holds no month, so just the opening is left. Reversed months are no
    // error.
    EXPECT_EQ(
        PmRow::ComputeAmountLedger(LedgerQuery{.accounts = "501", .startMonth = "09", .endMonth = "03"}, rows, &db), 1);
    rows.clear();
    EXPECT_EQ(PmRow::ComputeThreeColumnLedger(LedgerQuery{.accounts = "501", .startMonth = "09", .endMonth = "03"},
                                              rows, &db),
              1);
    QList<QuantityLedgerRow> quantities;
    EXPECT_EQ(PmRow::ComputeQuantityLedger(LedgerQuery{.accounts = "501", .startMonth = "09", .endMonth = "03"},
                                           quantities, &db),
              1);
}

TEST_F(Books, AnEngineErrorTakesBackTheRowsAppended)
{
    Row("01", "01", "", "501", "10101", "201", 1, 100);
    Row("02", "01", "0001", "501", "10101", "201", 1, 10);
    // One row is there beforehand, standing for what a caller already collected.
    QList<LedgerRow> rows(1);
    // The opening query runs, the detail query (it orders by RN) fails.
    db.Execute(QStringLiteral("ALTER TABLE PM DROP COLUMN RN"));
    EXPECT_THROW(
        PmRow::ComputeAmountLedger(LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12"}, rows, &db),
        CDaoException);
    // The opening row added before the failure is gone again, and the caller's row is kept.
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(Books, QuantityLedgerCarriesBothBalances)
{
    Row("01", "01", "", "501", "10101", "201", 1, 100, 10, "4", "0", "期 初", "007");
    Row("01", "05", "0001", "501", "10101", "201", 1, 30, 3);
    Row("01", "09", "0002", "501", "10101", "201", -1, 50, 5);
    QList<QuantityLedgerRow> rows;
    EXPECT_EQ(
        PmRow::ComputeQuantityLedger(
            LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12", .items = QStringList{"10101", "201"}},
            rows, &db),
        4);
    EXPECT_EQ(rows[0].summary, QStringLiteral("期 初"));
    EXPECT_EQ(rows[0].operatorNo, QStringLiteral("007"));
    // 100 + 30 - 50 = 80 in money and 10 + 3 - 5 = 8 in quantity: the two balances run in step,
    // each from its own opening.
    EXPECT_DOUBLE_EQ(rows[2].balanceAmount, 80);
    EXPECT_DOUBLE_EQ(rows[2].balanceQuantity, 8);
    EXPECT_DOUBLE_EQ(rows[2].creditQuantity, 5);
    EXPECT_EQ(rows[3].summary, QStringLiteral("  本 月 合 计"));
    // Totals of the movements alone: the opening quantity of 10 is left out. With January as the
    // only month no year row follows.
    EXPECT_DOUBLE_EQ(rows[3].debitQuantity, 3);
    EXPECT_DOUBLE_EQ(rows[3].creditAmount, 50);
}

TEST_F(Books, MultiColumnLedgerOneColumnPerFirstLevelItem)
{
    QStringList codes, names;
    QList<int> widths;
    // Gives the items exactly one level below the code: 101 and 102 for group 1, not 10101.
    EXPECT_EQ(PmRow::LoadChildItemColumns(LedgerItems().Levels(), "1", codes, names, widths, &db), 2);
    EXPECT_THAT(codes, ElementsAre("101", "102"));
    EXPECT_THAT(names, ElementsAre("甲", "乙"));
    EXPECT_THAT(widths, ElementsAre(10, 10));

    Row("01", "01", "", "501", "10101", "201", 1, 100);
    Row("02", "01", "0001", "501", "10101", "201", 1, 10);
    Row("02", "01", "0001", "501", "10201", "201", 1, 5);
    Row("02", "04", "0002", "501", "10102", "202", -1, 3);
    Row("03", "04", "0003", "501", "10201", "201", 1, 1);
    for (const int direction : {1, -1}) {
        // The direction turns the sign of the columns only; the balance stays debit minus credit
        // in both passes. The account is loaded after the update so that it holds the new DLF.
        db.Execute(QStringLiteral("Update Subt Set DLF=? Where KNO='501'"), dbFailOnError, {direction});
        CZwSubt account = Account("501");
        QList<MultiColumnLedgerRow> rows;
        PmRow::ComputeMultiColumnLedger(LedgerItems().Levels(), 
            account, LedgerQuery{.startMonth = "01", .endMonth = "12", .items = QStringList{"1", ""}}, 0, codes, false,
            rows, &db);
        QStringList summaries;
        for (const auto& row : rows) {
            summaries << row.summary;
        }
        // Voucher 0001 has two rows in PM but one line here. March has a single line and so no
        // month total, only the year's.
        EXPECT_THAT(summaries, ElementsAre("期初余额汇总", "x", "x", "本 月 合 计", "本 年 累 计", "x", "本 年 累 计"));
        // One voucher fills two columns of one line.
        EXPECT_DOUBLE_EQ(rows[1].columns[0], direction * 10);
        EXPECT_DOUBLE_EQ(rows[1].columns[1], direction * 5);
        EXPECT_DOUBLE_EQ(rows[0].columns[0], direction * 100);
        // Column 101 collects 10101 and 10102: 10 - 3 = 7 in February. The balance runs over both
        // columns: 100 + 10 + 5 - 3 = 112, then 113 with March.
        EXPECT_DOUBLE_EQ(rows[3].columns[0], direction * 7);
        EXPECT_DOUBLE_EQ(rows[3].balance, 112);
        EXPECT_DOUBLE_EQ(rows.last().balance, 113);

        rows.clear();
        PmRow::ComputeMultiColumnLedger(LedgerItems().Levels(), 
            account, LedgerQuery{.startMonth = "01", .endMonth = "12", .items = QStringList{"1", ""}}, 0, codes, true,
            rows, &db);
        // The opening, then a month and a year row for February and for March. With the lines left
        // out, March does get its month total.
        ASSERT_EQ(rows.size(), 5);
        EXPECT_EQ(rows[1].summary, QStringLiteral("本 月 合 计"));
        EXPECT_DOUBLE_EQ(rows[1].columns[0], direction * 7);
        EXPECT_DOUBLE_EQ(rows[3].columns[1], direction * 1);
        EXPECT_DOUBLE_EQ(rows[4].balance, 113);
    }

    // Only one column: a key that begins with no column changes nothing.
    db.Execute(QStringLiteral("Update Subt Set DLF=1 Where KNO='501'"));
    CZwSubt account = Account("501");
    QList<MultiColumnLedgerRow> rows;
    PmRow::ComputeMultiColumnLedger(LedgerItems().Levels(), account,
                                    LedgerQuery{.startMonth = "01", .endMonth = "12", .items = QStringList{"1", ""}}, 0,
                                    {"101"}, false, rows, &db);
    // The balance counts only what falls into a column. Without 102 the 5 and the 1 of 10201 are
    // left out, so the book closes at 100 + 10 - 3 = 107.
    EXPECT_DOUBLE_EQ(rows[0].balance, 100);
    EXPECT_DOUBLE_EQ(rows.last().balance, 107);
    // Columns one level lower: the items below "101".
    codes.clear();
    names.clear();
    widths.clear();
    EXPECT_EQ(PmRow::LoadChildItemColumns(LedgerItems().Levels(), "101", codes, names, widths, &db), 2);
    rows.clear();
    PmRow::ComputeMultiColumnLedger(LedgerItems().Levels(), account,
                                    LedgerQuery{.startMonth = "01", .endMonth = "12", .items = QStringList{"101", ""}},
                                    0, codes, true, rows, &db);
    // Row 1 is February's total: 10 for 10101 and -3 for 10102. The opening of 100 stays in row 0.
    EXPECT_DOUBLE_EQ(rows[1].columns[0], 10);
    EXPECT_DOUBLE_EQ(rows[1].columns[1], -3);
}

TEST_F(Books, MultiColumnLinesOfOneDayKeepTheirOwnVoucherAndDate)
{
    // Voucher 0008 has two rows in different columns, which must share a line; 0007 falls on the
    // same day and must not be drawn into it.
    Row("02", "05", "0007", "501", "10101", "201", 1, 4);
    Row("02", "05", "0008", "501", "10201", "201", 1, 6);
    Row("02", "05", "0008", "501", "10101", "202", 1, 2);
    Row("02", "06", "0009", "501", "10101", "201", -1, 1);
    CZwSubt account = Account("501");
    QList<MultiColumnLedgerRow> rows;
    ASSERT_EQ(PmRow::ComputeMultiColumnLedger(LedgerItems().Levels(), 
                  account, LedgerQuery{.startMonth = "01", .endMonth = "12", .items = QStringList{"1", ""}}, 0,
                  {"101", "102"}, false, rows, &db),
              5);
    // The balance adds both columns to the one before: 4, then 4 + 2 + 6 = 12, then 12 - 1 = 11.
    // No opening row comes first, as nothing precedes February.
    const struct {
        const char* day;
        const char* voucher;
        double first;
        double second;
        double balance;
    } lines[] = {{"05", "0007", 4, 0, 4}, {"05", "0008", 2, 6, 12}, {"06", "0009", -1, 0, 11}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].month, QStringLiteral("02"));
        EXPECT_EQ(rows[i].day, QString::fromLatin1(lines[i].day));
        EXPECT_EQ(rows[i].voucherNo, QString::fromLatin1(lines[i].voucher));
        EXPECT_DOUBLE_EQ(rows[i].columns[0], lines[i].first);
        EXPECT_DOUBLE_EQ(rows[i].columns[1], lines[i].second);
        EXPECT_DOUBLE_EQ(rows[i].balance, lines[i].balance);
    }
    EXPECT_EQ(rows[3].summary, QStringLiteral("本 月 合 计"));
    EXPECT_EQ(rows[3].voucherNo, QString());
    EXPECT_DOUBLE_EQ(rows[3].columns[0], 5);
    EXPECT_DOUBLE_EQ(rows[4].balance, 11);
}

class Turnover : public Books {
protected:
    int Compute(int position, int quantityPosition, bool& quantity, QStringList& codes, bool omitBalance = false,
                bool omitMovement = false, const QStringList& items = {})
    {
        // codes goes in as full item codes and comes back without the group digit, perhaps with
        // items dropped, so a test fills it anew before each call. The range is February and
        // March; what lies before it enters only the closing figures.
        QStringList names;
        for (const QString& code : codes) {
            names << code;
        }
        return PmRow::ComputeBalanceTurnover(
            LedgerQuery{.accounts = "501", .startDate = "20170201", .endDate = "20170331", .items = items},
            omitBalance, omitMovement, &db, position, quantityPosition, quantity, codes, names, values);
    }
    // The first index is the kind of figure, the second the item's place in codes as returned.
    BalanceArrays values;
};

TEST_F(Turnover, UpperItemsCollectAmountsAndQuantitiesByTheRule)
{
    Row("01", "01", "", "501", "10101", "201", 1, 100, 10);
    Row("01", "05", "0001", "501", "10101", "201", 1, 50, 5);
    Row("02", "05", "0002", "501", "10101", "202", 1, 30, 3);
    Row("03", "05", "0003", "501", "10102", "201", -1, 20, 2);
    Row("04", "05", "0004", "501", "10102", "201", -1, 999, 9);

    // Position 0 is the quantity position: only the item's own code takes quantities.
    bool quantity = true;
    QStringList codes{"101", "10101", "10102", "102"};
    EXPECT_EQ(Compute(0, 0, quantity, codes), 4);
    EXPECT_THAT(codes, ElementsAre("01", "0101", "0102", "02"));
    EXPECT_TRUE(quantity);
    // Item 101 adds up its two children: 30 debit from 10101 and 20 credit from 10102. The closing
    // is 100 + 50 + 30 - 20 = 160; April's 999 lies after the range.
    EXPECT_DOUBLE_EQ(values[kDebitAmount][0], 30);
    EXPECT_DOUBLE_EQ(values[kCreditAmount][0], 20);
    EXPECT_DOUBLE_EQ(values[kClosingBalance][0], 160);
    // 101 is no lowest-level item and shows no quantity here, while 10101 has 10 + 5 + 3 = 18.
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][0], 0);
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][1], 18);
    EXPECT_DOUBLE_EQ(values[kDebitQuantity][1], 3);
    EXPECT_DOUBLE_EQ(values[kCreditQuantity][2], 2);
    EXPECT_DOUBLE_EQ(values[kClosingBalance][3], 0);

    // Quantities off where no listed code is a lowest-level item.
    codes = {"101", "102"};
    // quantity goes in as a wish and comes out as the answer, so it has to be set again before a
    // call that wants quantities.
    quantity = true;
    Compute(0, 0, quantity, codes);
    EXPECT_FALSE(quantity);

    // Another position: every listed item takes the quantities; the third
    // position keeps the group digit.
    codes = {"2", "201"};
    quantity = true;
    Compute(1, 0, quantity, codes);
    EXPECT_THAT(codes, ElementsAre("", "01"));
    EXPECT_TRUE(quantity);
    // Group 2 takes the rows of 201 and 202, 10 + 5 + 3 - 2 = 16. Item 201 lacks the 3 booked
    // under 202, which leaves 13.
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][0], 16);
    EXPECT_DOUBLE_EQ(values[kClosingQuantity][1], 13);

    // Omit flags: 102 has no balance and no movement, 10101 no movement in
    // the range apart from February's 202 row.
    codes = {"101", "10101", "10102", "102"};
    quantity = false;
    Compute(0, 0, quantity, codes, true, false);
    EXPECT_THAT(codes, ElementsAre("01", "0101", "0102"));
    // The figures of a dropped item go with it, so codes and values stay in step.
    EXPECT_EQ(values[kDebitAmount].size(), 3);
    codes = {"101", "10101", "10102", "102"};
    Compute(0, 0, quantity, codes, false, true, {"", "201"});
    // With only rows under 201 read, 10101 keeps a balance of 150 but has no movement in the range
    // and is dropped. 10102 moves up to index 1 with its -20.
    EXPECT_THAT(codes, ElementsAre("01", "0102"));
    EXPECT_DOUBLE_EQ(values[kClosingBalance][1], -20);
}

TEST_F(Books, CombinationsListedOnceInOrderAlsoCut)
{
    Row("02", "01", "0001", "501", "10102", "202", 1, 1);
    Row("02", "01", "0002", "501", "10101", "202", 1, 1);
    Row("02", "01", "0003", "501", "10101", "201", 1, 1);
    Row("02", "01", "0004", "501", "10101", "201", 1, 1);
    Row("02", "01", "0005", "501", "10201", "201", 1, 1);
    CZwSubt account = Account("501");
    std::array<QStringList, 5> codes;
    // The query names no account; that comes from the account passed in. Five rows give four
    // combinations, since 10101 with 201 occurs twice, sorted by the first position and then by
    // the second.
    EXPECT_EQ(PmRow::ListItemCombinations(LedgerItems().Levels(), account, LedgerQuery{}, false, 0, codes, &db), 4);
    EXPECT_THAT(codes[0], ElementsAre("10101", "10101", "10102", "10201"));
    EXPECT_THAT(codes[1], ElementsAre("201", "202", "202", "201"));
    // Cut one level at position 0, 10101 and 10102 both become 101, so their rows with 202 fall
    // together and three are left. The lists are replaced on each call, not added to.
    EXPECT_EQ(PmRow::ListItemCombinations(LedgerItems().Levels(), account, LedgerQuery{}, true, 0, codes, &db), 3);
    EXPECT_THAT(codes[0], ElementsAre("101", "101", "102"));
    EXPECT_THAT(codes[1], ElementsAre("201", "202", "201"));
    // Cut at position 1, 201 and 202 shrink to the group digit 2, and the two combinations of
    // 10101 become one.
    EXPECT_EQ(PmRow::ListItemCombinations(LedgerItems().Levels(), account, LedgerQuery{}, true, 1, codes, &db), 3);
    EXPECT_THAT(codes[0], ElementsAre("10101", "10102", "10201"));
    EXPECT_THAT(codes[1], ElementsAre("2", "2", "2"));
}

TEST_F(Books, UnitsWithRowsTakenInAreMarked)
{
    AddItem(QStringLiteral("901"), QStringLiteral("一分部"));
    AddItem(QStringLiteral("902"), QStringLiteral("二分部"));
    // Written directly, since Row leaves the fifth position empty and the unit 902 has to stand
    // there, on a row taken in (JC 1).
    db.Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                              "Values('20170301','0000',1,'','501','10101','201','','','902',1,5,0,'4','03','','0','0',"
                              "'1')"));
    QList<int> marks;
    EXPECT_EQ(PmRow::MarkUnitsWithConsolidatedRows(&db, "03", {"901", "902"}, Condition(), marks), 1);
    EXPECT_THAT(marks, ElementsAre(0, 1));
    // April has no such row: the marks of the call before are reset, not kept.
    EXPECT_EQ(PmRow::MarkUnitsWithConsolidatedRows(&db, "04", {"901", "902"}, Condition(), marks), 0);
    EXPECT_THAT(marks, ElementsAre(0, 0));
}

TEST_F(Books, ScenarioLedgerClosingsMatchTheTableAndTheAccount)
{
    // Two accounts, two positions, three months, one unit's rows taken in.
    const char* combos[][2] = {{"10101", "201"}, {"10102", "202"}, {"10201", "201"}, {"10201", "202"}};
    int n = 0;
    for (const char* account : {"501", "502"}) {
        for (const auto& combo : combos) {
            // n is a multiple of three here, so the openings run 100, 103, 106 and on. The third
            // month of each combination then has n divisible by three and is booked as a credit.
            Row("01", "01", "", account, combo[0], combo[1], 1, 100 + n);
            for (const char* month : {"01", "02", "03"}) {
                ++n;
                Row(month, "10", FormatString("%04d", n), account, combo[0], combo[1], n % 3 ? 1 : -1, 7.25 * n);
            }
        }
    }
    // A row taken in, with no twin in P0. If one of the books counted it, its total for 501 would
    // be off by 1000.
    Row("02", "11", "0000", "501", "10101", "201", 1, 1000, 0, "4", "1");
    for (const char* account : {"501", "502"}) {
        double total = 0;
        // These codes cover the first item of every combination; the comparison of the table's sum
        // with the sum of the ledgers relies on that.
        QStringList codes{"10101", "10102", "10201"};
        QStringList names = codes;
        bool quantity = false;
        BalanceArrays values;
        PmRow::ComputeBalanceTurnover(LedgerQuery{.accounts = account, .startDate = "20170101", .endDate = "20171231"},
                                      false, false, &db, 0, 0, quantity, codes, names, values);
        for (const auto& combo : combos) {
            QList<LedgerRow> rows;
            PmRow::ComputeAmountLedger(LedgerQuery{.accounts = account,
                                                   .startMonth = "01",
                                                   .endMonth = "12",
                                                   .items = QStringList{combo[0], combo[1]}},
                                       rows, &db);
            total += rows.last().balance;
        }
        double tableTotal = 0;
        for (int i = 0; i < codes.size(); ++i) {
            double itemTotal = 0;
            for (const auto& combo : combos) {
                // The computation cut the group digit off codes, so the same is done to the
                // combination's code: 10101 is compared as 0101. Item 10201 adds up two
                // combinations.
                if (QString::fromLatin1(combo[0]).mid(1) == codes[i]) {
                    QList<LedgerRow> rows;
                    PmRow::ComputeAmountLedger(LedgerQuery{.accounts = account,
                                                           .startMonth = "01",
                                                           .endMonth = "12",
                                                           .items = QStringList{combo[0], combo[1]}},
                                               rows, &db);
                    itemTotal += rows.last().balance;
                }
            }
            EXPECT_NEAR(values[kClosingBalance][i], itemTotal, 0.001) << account << codes[i].toStdString();
            tableTotal += values[kClosingBalance][i];
        }
        EXPECT_NEAR(tableTotal, total, 0.001);
        // The P0 rows were written without items, so their signed sum reaches the same closing by
        // a third way.
        EXPECT_NEAR(total, Sum(FormatString("Select Sum(F*MY) From P0 Where KNO='%s'", account)), 0.001);
    }
}

} // namespace
