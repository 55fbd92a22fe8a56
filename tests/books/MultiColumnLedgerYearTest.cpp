// The multi-column ledger over a year of several sub-accounts: opening
// balances, months before the period, unreviewed entries, flagged entries,
// deeper accounts, accounts that are no column and codes that only share
// the account's leading digits. Every figure to the cent, in detail and in
// month totals, whether the file keeps its monthly totals or not, and on
// the item journal, which keeps none.
#include "books/MultiColumnLedger.h"
#include "ledger/JournalTotals.h"
#include "shell/BusinessPeriods.h"
#include "tests/books/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using bookstest::BooksYear;
using bookstest::Line;
using bookstest::ShowAll;

// Sets up one chart of accounts and two helpers. A test posts entries, calls Build with a query
// and compares the text rows. The columns are the accounts one level below 501; deeper accounts
// are summed into their column, and each row ends with a running balance of debit columns less
// credit columns.
class MultiColumnLedgerYear : public BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        // 501 is the account the queries ask for. It gets no column, and amounts posted straight
        // to it appear nowhere: neither the opening 77 nor the 66 of 7 March changes a figure in
        // the expected rows.
        Account("501", "事业支出");
        Account("501-01", "工资", 1, 8);
        Account("501-01-01", "基本工资", 1, 8);
        Account("501-01-02", "津贴", 1, 8);
        Account("501-02", "办公费", 0, 3);
        // A credit column shows credit entries as positive figures and takes them off the balance.
        // The opening 45.05 is printed as 45.05, while the balance is 1200.10 + 300.20 - 45.05 =
        // 1455.25. The red entry of -2.50 lowers the column but raises the balance, from 2569.42
        // to 2571.92.
        Account("501-03", "支出收回", -1, 6);
        Account("501-04", "差旅费", 1, 0);
        Account("501-05", "退回", -1, 4);
        // 5010 begins with the same three digits as 501 but is a separate account. Its opening 500
        // and its March entry of 999 would show in the figures if accounts were matched by bare
        // prefix.
        Account("5010", "其他支出");
        Account("5010-01", "其他");
    }

    // Fills the named journal with the whole set of entries and then flags one of them. The item
    // journal has to exist before it is named here, so MakeItemJournal comes first in that test.
    void PostYear(const QString& journal = QStringLiteral("P0"))
    {
        const Line lines[] = {
            // Opening balances, one of them not yet reviewed and one on the account itself.
            {.date = "20170101", .account = "501-01-01", .amount = 1200.10},
            {.date = "20170101", .account = "501-02", .amount = 300.20},
            {.date = "20170101", .account = "501-03", .side = -1, .amount = 45.05},
            {.date = "20170101", .account = "501-04", .amount = 8.30, .state = "0"},
            {.date = "20170101", .account = "501", .amount = 77},
            {.date = "20170101", .account = "5010-01", .amount = 500},
            // January and February, before a period that starts in March.
            {.date = "20170110", .voucher = "0001", .account = "501-01-02", .amount = 10.10},
            {.date = "20170110", .voucher = "0001", .account = "501-03", .side = -1, .amount = 0.30, .line = 2},
            {.date = "20170115", .voucher = "0002", .account = "501-02", .amount = 0.20},
            {.date = "20170203", .voucher = "0001", .account = "501-05", .side = -1, .amount = 19.99},
            {.date = "20170210", .voucher = "0002", .account = "501-01", .amount = 0.10, .state = "1"},
            {.date = "20170228", .voucher = "0003", .account = "501-09", .amount = 4.44},
            // March: several entries a day, lines in voucher order, a red entry, a flagged one.
            {.date = "20170301", .voucher = "0002", .account = "501-02", .amount = 0.70, .line = 2},
            {.date = "20170301", .voucher = "0002", .account = "501-01-01", .amount = 1000.01, .line = 1},
            {.date = "20170301", .voucher = "0001", .account = "501-04", .amount = 123.45, .line = 3},
            {.date = "20170302", .voucher = "0003", .account = "501-03", .side = -1, .amount = -2.50},
            {.date = "20170305", .voucher = "0004", .account = "501-02", .amount = 0.10, .summary = "标记"},
            {.date = "20170306", .voucher = "0005", .account = "5010-01", .amount = 999},
            {.date = "20170307", .voucher = "0006", .account = "501", .amount = 66},
            {.date = "20170320", .voucher = "0007", .account = "501-01-02", .amount = 0.20, .state = "0"},
            // April: one entry only; May nothing; June entries in a month of its own.
            {.date = "20170411", .voucher = "0001", .account = "501-05", .side = -1, .amount = 3.33},
            {.date = "20170601", .voucher = "0001", .account = "501-01-02", .side = -1, .amount = 0.01},
            {.date = "20170630", .voucher = "0002", .account = "501-03", .side = -1, .amount = 7.77},
            {.date = "20170630", .voucher = "0002", .account = "501-09", .amount = 1, .line = 2},
            // July: an entry on the last day of the period table's month.
            {.date = "20170731", .voucher = "0001", .account = "501-02", .amount = 6.06},
        };
        // The lines go in before the flag is set, since the update finds its entry by the summary
        // 标记, which one line carries. That entry of 0.10 must still count with the others of its
        // month: March shows 0.70 + 0.10 = 0.80 in 501-02.
        for (const Line& line : lines) {
            Post(line, journal);
        }
        // A flagged entry: the totals keep it in a row of its own.
        db.Execute(QStringLiteral("UPDATE %1 SET bz='1' WHERE MRY='标记'").arg(journal));
    }

    // Runs the two steps in the order they depend on: the listing fills the column codes and
    // returns how many of them are debit columns, here three of five, and the builder needs both.
    // The rows come back as text, so a cent's difference or a changed order shows in the
    // comparison.
    QStringList Build(const LedgerQuery& query, bool monthSummary)
    {
        QStringList names;
        QList<int> widths;
        // codes is handed in again by each later Build, still filled from the one before. The
        // expected rows keep five columns throughout, so the listing has to start the list anew
        // rather than add to it.
        const int debitColumns = ListMultiColumnAccounts(1, query.accounts, codes, names, widths, &db);
        QList<MultiColumnLedgerRow> rows;
        const int n = BuildMultiColumnLedger(query, codes, debitColumns, monthSummary, rows, &db);
        EXPECT_EQ(n, rows.size());
        return ShowAll(rows);
    }

    QStringList codes;
};

struct YearCase {
    // First and last month as two digits. The opening row is dated the first day of the start
    // month and gathers what came before: from 03, column 501-01 opens with 1200.10 + 10.10 =
    // 1210.20.
    const char* start;
    const char* end;
    // When true, entries with state 0 or 1 count too. The opening for March then grows by 0.10 in
    // 501-01 and 8.30 in 501-04, which takes the balance from 1445.26 to 1453.66.
    bool unreviewed;
    // Chooses totals instead of single entries. The two forms differ in April: the detail ledger
    // leaves out the month total when the month has just one row, while the summary prints 3.33
    // for it. May has no entries and gets no row in either form.
    bool monthSummary;
    // Each text is date, voucher, summary with the voucher number, the five column figures and the
    // balance, parted by bars. Opening and total rows have an empty voucher.
    QStringList rows;
};

// Columns: 501-01, 501-02, 501-04 (debit), 501-03, 501-05 (credit).
const YearCase kYearCases[] = {
    {"01", "12", false, false,
     {
      "20170101||期初余额汇总|1200.10;300.20;0.00;45.05;0.00|1455.25",
      "20170110|0001|摘要/0001|10.10;0.00;0.00;0.00;0.00|1465.35",
      "20170110|0001|摘要/0001|0.00;0.00;0.00;0.30;0.00|1465.05",
      "20170115|0002|摘要/0002|0.00;0.20;0.00;0.00;0.00|1465.25",
      "20170131||本 月 合 计|10.10;0.20;0.00;0.30;0.00|1465.25",
      "20170131||本 年 累 计|1210.20;300.40;0.00;45.35;0.00|1465.25",
      "20170203|0001|摘要/0001|0.00;0.00;0.00;0.00;19.99|1445.26",
      "20170228|0003|摘要/0003|0.00;0.00;0.00;0.00;0.00|1445.26",
      "20170228||本 月 合 计|0.00;0.00;0.00;0.00;19.99|1445.26",
      "20170228||本 年 累 计|1210.20;300.40;0.00;45.35;19.99|1445.26",
      "20170301|0001|摘要/0001|0.00;0.00;123.45;0.00;0.00|1568.71",
      "20170301|0002|摘要/0002|1000.01;0.00;0.00;0.00;0.00|2568.72",
      "20170301|0002|摘要/0002|0.00;0.70;0.00;0.00;0.00|2569.42",
      "20170302|0003|摘要/0003|0.00;0.00;0.00;-2.50;0.00|2571.92",
      "20170305|0004|标记/0004|0.00;0.10;0.00;0.00;0.00|2572.02",
      "20170331||本 月 合 计|1000.01;0.80;123.45;-2.50;0.00|2572.02",
      "20170331||本 年 累 计|2210.21;301.20;123.45;42.85;19.99|2572.02",
      "20170411|0001|摘要/0001|0.00;0.00;0.00;0.00;3.33|2568.69",
      "20170430||本 年 累 计|2210.21;301.20;123.45;42.85;23.32|2568.69",
      "20170601|0001|摘要/0001|-0.01;0.00;0.00;0.00;0.00|2568.68",
      "20170630|0002|摘要/0002|0.00;0.00;0.00;7.77;0.00|2560.91",
      "20170630|0002|摘要/0002|0.00;0.00;0.00;0.00;0.00|2560.91",
      "20170630||本 月 合 计|-0.01;0.00;0.00;7.77;0.00|2560.91",
      "20170630||本 年 累 计|2210.20;301.20;123.45;50.62;23.32|2560.91",
      "20170731|0001|摘要/0001|0.00;6.06;0.00;0.00;0.00|2566.97",
      "20170731||本 年 累 计|2210.20;307.26;123.45;50.62;23.32|2566.97",
     }},
    {"01", "12", false, true,
     {
      "20170101||期初余额汇总|1200.10;300.20;0.00;45.05;0.00|1455.25",
      "20170131||本 月 合 计|10.10;0.20;0.00;0.30;0.00|1465.25",
      "20170131||本 年 累 计|1210.20;300.40;0.00;45.35;0.00|1465.25",
      "20170228||本 月 合 计|0.00;0.00;0.00;0.00;19.99|1445.26",
      "20170228||本 年 累 计|1210.20;300.40;0.00;45.35;19.99|1445.26",
      "20170331||本 月 合 计|1000.01;0.80;123.45;-2.50;0.00|2572.02",
      "20170331||本 年 累 计|2210.21;301.20;123.45;42.85;19.99|2572.02",
      "20170430||本 月 合 计|0.00;0.00;0.00;0.00;3.33|2568.69",
      "20170430||本 年 累 计|2210.21;301.20;123.45;42.85;23.32|2568.69",
      "20170630||本 月 合 计|-0.01;0.00;0.00;7.77;0.00|2560.91",
      "20170630||本 年 累 计|2210.20;301.20;123.45;50.62;23.32|2560.91",
      "20170731||本 月 合 计|0.00;6.06;0.00;0.00;0.00|2566.97",
      "20170731||本 年 累 计|2210.20;307.26;123.45;50.62;23.32|2566.97",
     }},
    {"03", "06", false, false,
     {
      "20170301||期初余额汇总|1210.20;300.40;0.00;45.35;19.99|1445.26",
      "20170301|0001|摘要/0001|0.00;0.00;123.45;0.00;0.00|1568.71",
      "20170301|0002|摘要/0002|1000.01;0.00;0.00;0.00;0.00|2568.72",
      "20170301|0002|摘要/0002|0.00;0.70;0.00;0.00;0.00|2569.42",
      "20170302|0003|摘要/0003|0.00;0.00;0.00;-2.50;0.00|2571.92",
      "20170305|0004|标记/0004|0.00;0.10;0.00;0.00;0.00|2572.02",
      "20170331||本 月 合 计|1000.01;0.80;123.45;-2.50;0.00|2572.02",
      "20170331||本 年 累 计|2210.21;301.20;123.45;42.85;19.99|2572.02",
      "20170411|0001|摘要/0001|0.00;0.00;0.00;0.00;3.33|2568.69",
      "20170430||本 年 累 计|2210.21;301.20;123.45;42.85;23.32|2568.69",
      "20170601|0001|摘要/0001|-0.01;0.00;0.00;0.00;0.00|2568.68",
      "20170630|0002|摘要/0002|0.00;0.00;0.00;7.77;0.00|2560.91",
      "20170630|0002|摘要/0002|0.00;0.00;0.00;0.00;0.00|2560.91",
      "20170630||本 月 合 计|-0.01;0.00;0.00;7.77;0.00|2560.91",
      "20170630||本 年 累 计|2210.20;301.20;123.45;50.62;23.32|2560.91",
     }},
    {"03", "06", true, false,
     {
      "20170301||期初余额汇总|1210.30;300.40;8.30;45.35;19.99|1453.66",
      "20170301|0001|摘要/0001|0.00;0.00;123.45;0.00;0.00|1577.11",
      "20170301|0002|摘要/0002|1000.01;0.00;0.00;0.00;0.00|2577.12",
      "20170301|0002|摘要/0002|0.00;0.70;0.00;0.00;0.00|2577.82",
      "20170302|0003|摘要/0003|0.00;0.00;0.00;-2.50;0.00|2580.32",
      "20170305|0004|标记/0004|0.00;0.10;0.00;0.00;0.00|2580.42",
      "20170320|0007|摘要/0007|0.20;0.00;0.00;0.00;0.00|2580.62",
      "20170331||本 月 合 计|1000.21;0.80;123.45;-2.50;0.00|2580.62",
      "20170331||本 年 累 计|2210.51;301.20;131.75;42.85;19.99|2580.62",
      "20170411|0001|摘要/0001|0.00;0.00;0.00;0.00;3.33|2577.29",
      "20170430||本 年 累 计|2210.51;301.20;131.75;42.85;23.32|2577.29",
      "20170601|0001|摘要/0001|-0.01;0.00;0.00;0.00;0.00|2577.28",
      "20170630|0002|摘要/0002|0.00;0.00;0.00;7.77;0.00|2569.51",
      "20170630|0002|摘要/0002|0.00;0.00;0.00;0.00;0.00|2569.51",
      "20170630||本 月 合 计|-0.01;0.00;0.00;7.77;0.00|2569.51",
      "20170630||本 年 累 计|2210.50;301.20;131.75;50.62;23.32|2569.51",
     }},
    {"03", "07", true, true,
     {
      "20170301||期初余额汇总|1210.30;300.40;8.30;45.35;19.99|1453.66",
      "20170331||本 月 合 计|1000.21;0.80;123.45;-2.50;0.00|2580.62",
      "20170331||本 年 累 计|2210.51;301.20;131.75;42.85;19.99|2580.62",
      "20170430||本 月 合 计|0.00;0.00;0.00;0.00;3.33|2577.29",
      "20170430||本 年 累 计|2210.51;301.20;131.75;42.85;23.32|2577.29",
      "20170630||本 月 合 计|-0.01;0.00;0.00;7.77;0.00|2569.51",
      "20170630||本 年 累 计|2210.50;301.20;131.75;50.62;23.32|2569.51",
      "20170731||本 月 合 计|0.00;6.06;0.00;0.00;0.00|2575.57",
      "20170731||本 年 累 计|2210.50;307.26;131.75;50.62;23.32|2575.57",
     }},
    {"05", "05", false, false,
     {
      "20170501||期初余额汇总|2210.21;301.20;123.45;42.85;23.32|2568.69",
     }},
    {"05", "05", false, true,
     {
      "20170501||期初余额汇总|2210.21;301.20;123.45;42.85;23.32|2568.69",
     }},
    {"07", "12", false, false,
     {
      "20170701||期初余额汇总|2210.20;301.20;123.45;50.62;23.32|2560.91",
      "20170731|0001|摘要/0001|0.00;6.06;0.00;0.00;0.00|2566.97",
      "20170731||本 年 累 计|2210.20;307.26;123.45;50.62;23.32|2566.97",
     }},
};

TEST_F(MultiColumnLedgerYear, EveryFigureOfTheYearWithTotalsKeptOrNot)
{
    PostYear();
    // The order matters: nothing here turns the totals on again once they are suspended, so the
    // round with kept totals must run first on the shared database.
    for (const bool kept : {true, false}) {
        if (!kept) {
            SuspendJournalTotals(&db);
        }
        // Without this check both rounds could draw on the same source and still pass.
        ASSERT_EQ(JournalTotalsKept(&db), kept);
        for (const YearCase& c : kYearCases) {
            SCOPED_TRACE(QStringLiteral("%1-%2 unreviewed %3 months %4 kept %5")
                             .arg(c.start, c.end)
                             .arg(c.unreviewed)
                             .arg(c.monthSummary)
                             .arg(kept)
                             .toStdString());
            const QStringList rows = Build(
                LedgerQuery{.accounts = "501", .startMonth = c.start, .endMonth = c.end, .includeUnreviewed = c.unreviewed},
                c.monthSummary);
            EXPECT_EQ(rows, c.rows) << rows.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The item journal orders a day's entries by line alone and filters no
// state here, so unreviewed entries count.
TEST_F(MultiColumnLedgerYear, TheItemJournalGivesItsFiguresFromItsEntries)
{
    MakeItemJournal();
    PostYear(QStringLiteral("PX"));
    EXPECT_EQ(Build(LedgerQuery{.journal = "PX", .accounts = "501", .startMonth = "03", .endMonth = "06"}, false),
              (QStringList{
                  "20170301||期初余额汇总|1210.30;300.40;8.30;45.35;19.99|1453.66",
                  "20170301|0002|摘要/0002|1000.01;0.00;0.00;0.00;0.00|2453.67",
                  "20170301|0002|摘要/0002|0.00;0.70;0.00;0.00;0.00|2454.37",
                  "20170301|0001|摘要/0001|0.00;0.00;123.45;0.00;0.00|2577.82",
                  "20170302|0003|摘要/0003|0.00;0.00;0.00;-2.50;0.00|2580.32",
                  "20170305|0004|标记/0004|0.00;0.10;0.00;0.00;0.00|2580.42",
                  "20170320|0007|摘要/0007|0.20;0.00;0.00;0.00;0.00|2580.62",
                  "20170331||本 月 合 计|1000.21;0.80;123.45;-2.50;0.00|2580.62",
                  "20170331||本 年 累 计|2210.51;301.20;131.75;42.85;19.99|2580.62",
                  "20170411|0001|摘要/0001|0.00;0.00;0.00;0.00;3.33|2577.29",
                  "20170430||本 年 累 计|2210.51;301.20;131.75;42.85;23.32|2577.29",
                  "20170601|0001|摘要/0001|-0.01;0.00;0.00;0.00;0.00|2577.28",
                  "20170630|0002|摘要/0002|0.00;0.00;0.00;7.77;0.00|2569.51",
                  "20170630|0002|摘要/0002|0.00;0.00;0.00;0.00;0.00|2569.51",
                  "20170630||本 月 合 计|-0.01;0.00;0.00;7.77;0.00|2569.51",
                  "20170630||本 年 累 计|2210.50;301.20;131.75;50.62;23.32|2569.51",
              }));
    // Month totals as the accounts' journal gives them with unreviewed entries.
    for (const YearCase& c : kYearCases) {
        // One entry of the table meets this, 03 to 07. The query below leaves includeUnreviewed
        // unset, yet the expected figures are those with unreviewed entries, so the case's own
        // flag is used for picking rows and not passed on.
        if (c.unreviewed && c.monthSummary) {
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.start, c.end).toStdString());
            EXPECT_EQ(Build(LedgerQuery{.journal = "PX", .accounts = "501", .startMonth = c.start, .endMonth = c.end},
                            true),
                      c.rows);
        }
    }
}

// A unit whose July starts on 26 June: the entries of 26 to 30 June are
// kept in July, as the vouchers keep every entry in its date's period, and
// each month closes once at its own period's end.
TEST_F(MultiColumnLedgerYear, MonthsFollowTheUnitsBusinessPeriods)
{
    // The new start must be in the database before PeriodOfDate is asked below. It also moves
    // June's end to the 25th, the day before.
    UpdatePeriodValue(&db, 7, QStringLiteral("20170626"));
    const Line lines[] = {
        {.date = "20170620", .voucher = "0001", .account = "501-02", .amount = 10},
        {.date = "20170624", .voucher = "0002", .account = "501-01-02", .amount = 5},
        {.date = "20170626", .voucher = "0001", .account = "501-02", .amount = 1.50},
        {.date = "20170630", .voucher = "0002", .account = "501-03", .side = -1, .amount = 2},
        {.date = "20170705", .voucher = "0003", .account = "501-02", .amount = 0.25},
    };
    for (const Line& line : lines) {
        // Gives the period as two digits: 20170624 becomes 06, while 20170626 becomes 07 although
        // its calendar month is June. The bytes are held in a local of the loop body because
        // constData below points into them, and they must last until Post returns.
        const QByteArray month = QString::asprintf("%02d", PeriodOfDate(QString::fromUtf8(line.date), &db)).toUtf8();
        Line kept = line;
        kept.month = month.constData();
        Post(kept);
    }
    const QStringList june = {
        "20170625||本 月 合 计|5.00;10.00;0.00;0.00;0.00|15.00",
        "20170625||本 年 累 计|5.00;10.00;0.00;0.00;0.00|15.00",
    };
    // July takes 1.50 and 0.25, together 1.75, and the credit of 2, so the balance goes from 15.00
    // to 14.75. Judged by calendar month, the 1.50 and the 2 would have fallen into June.
    const QStringList july = {
        "20170731||本 月 合 计|0.00;1.75;0.00;2.00;0.00|14.75",
        "20170731||本 年 累 计|5.00;11.75;0.00;2.00;0.00|14.75",
    };
    // In the detail case June's closing rows stand between the entries of 24 and 26 June, which
    // ties the close to the period's end rather than to 30 June. The summary case has the same
    // closing rows without the entries.
    const struct {
        bool monthSummary;
        QStringList rows;
    } cases[] = {
        {false,
         QStringList{"20170620|0001|摘要/0001|0.00;10.00;0.00;0.00;0.00|10.00",
                     "20170624|0002|摘要/0002|5.00;0.00;0.00;0.00;0.00|15.00"} +
             june +
             QStringList{"20170626|0001|摘要/0001|0.00;1.50;0.00;0.00;0.00|16.50",
                         "20170630|0002|摘要/0002|0.00;0.00;0.00;2.00;0.00|14.50",
                         "20170705|0003|摘要/0003|0.00;0.25;0.00;0.00;0.00|14.75"} +
             july},
        {true, june + july},
    };
    for (const bool kept : {true, false}) {
        if (!kept) {
            SuspendJournalTotals(&db);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("months %1 kept %2").arg(c.monthSummary).arg(kept).toStdString());
            const QStringList rows =
                Build(LedgerQuery{.accounts = "501", .startMonth = "01", .endMonth = "12"}, c.monthSummary);
            EXPECT_EQ(rows, c.rows) << rows.join(QLatin1Char('\n')).toStdString();
        }
    }
}

} // namespace
