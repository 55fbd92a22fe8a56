// The ledger's grid: engine rows turned into cells and extra cells, the
// year-end row, directions, prices and amount texts, column pages, and the
// ledger opened through the form framework on a year file.
#include "tests/books/LedgerDocFixture.h"

#include "books/LedgerRow.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedgerRow.h"

#include "core/NumberFormat.h"

#include <QFile>

namespace bookstest {
namespace {

// Checks how a ledger document turns computed rows into grid cells, by two routes. Some tests post
// journal lines to a year file and open the ledger, so that calculation, form definition and grid
// run together; others hand rows or plain numbers directly to the output, paging and text methods.
// Accounts are written before the document that shows them is opened or prepared. The business
// month and the presence of the next year's file are shared state that decides whether a year-end
// row is added. Cells are compared as texts joined by bars, so an empty cell still counts as a
// position.
class LedgerRows : public LedgerDocYear {
protected:
    // Gives account 101 a balance that is easy to follow: 100 brought forward, then 130, 80 and,
    // in February, 100. The movements alone are 30 debit and 50 credit in January, and 50 and 50
    // for the year.
    void AddCash()
    {
        Account("101", "现金");
        // The empty voucher number marks an opening balance. Its 100 enters the balance but not
        // the debit cell or the totals, so January's debit total is 30 and not 130.
        Post({.date = "20170101", .voucher = "", .account = "101", .amount = 100, .summary = "上年结转", .month = "01"});
        Post({.date = "20170105", .voucher = "0001", .account = "101", .amount = 30, .summary = "提现"});
        Post({.date = "20170120", .voucher = "0002", .account = "101", .side = -1, .amount = 50, .summary = "付款"});
        Post({.date = "20170210", .voucher = "0003", .account = "101", .amount = 20, .summary = "收款"});
    }
};

// January, with two vouchers, ends in a month total, while February, with one, shows only the year
// total. Total rows have a date and a summary in their extra cells but no voucher number.
TEST_F(LedgerRows, TheLedgerOpensThroughTheFormFrameworkWithItsCellsAndExtraCells)
{
    AddCash();
    CZwSanLDoc* doc = Open({.select = {"101"}});
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Views().size(), 1);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("总分类账"));
    EXPECT_EQ(doc->m_accountFullName, QStringLiteral("现金"));
    EXPECT_EQ(Captions(doc), (QStringList{"月", "日", "凭证\\号码", "摘        要", "借方发生额", "贷方发生额", "余额方向",
                                          "余      额"}));
    // Amounts carry no separators and no zeros; the year total no balance.
    EXPECT_EQ(Grid(doc), (QStringList{
                             "01|01||上年结转|||借|100",
                             "01|05|0001|提现|30||借|130",
                             "01|20|0002|付款||50|借|80",
                             "01|31||  本 月 合 计|30|50|借|80",
                             "02|10|0003|收款|20||借|100",
                             "02|28||  本 年 累 计|50|50||",
                         }));
    // Date, voucher, full summary, the voucher taken from the summary.
    EXPECT_EQ(Extras(doc), (QStringList{
                               "20170101||上年结转|",
                               "20170105|0001|提现/0001|0001",
                               "20170120|0002|付款/0002|0002",
                               "20170131||  本 月 合 计|",
                               "20170210|0003|收款/0003|0003",
                               "20170228||  本 年 累 计|",
                           }));
    // Rows count from 0: row 1 is voucher 0001, row 3 is January's total.
    EXPECT_TRUE(doc->IsDetailRow(1));
    EXPECT_FALSE(doc->IsDetailRow(3));
    // The marks run parallel to the rows, totals included, so code that adds or drops a row must
    // keep both lists the same length.
    EXPECT_EQ(doc->m_rowMarks.size(), doc->m_rows.size());
}

// The arguments are the two months that bound the period and the account. The opening row shows
// January's movements, 30 and 50, but its balance also holds the amount brought forward: 100 + 30
// - 50 = 80.
TEST_F(LedgerRows, ADrillDownOpensTheMonthsOfTheAccountWithoutAsking)
{
    AddCash();
    CZwSanLDoc* doc = OpenWith({"02", "02", "101"});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_periodCaption, QStringLiteral("2017 年 02 月"));
    // The opening row carries what came before the start month.
    EXPECT_EQ(Grid(doc), (QStringList{"02|01||期 初 余 额 汇 总|30|50|借|80", "02|10|0003|收款|20||借|100"}));
}

// The parent 102 has no postings of its own; its rows gather those of 102-01 by month. February
// has no postings and gets no row, and March continues the balance, 20 + 5 = 25, with 30 + 5 = 35
// as the year's debit.
TEST_F(LedgerRows, AParentShowsMonthRowsAndAQuantityAccountItsQuantitiesAndPrices)
{
    Account("102", "银行");
    Account("102-01", "工行");
    Account("103", "材料");
    // Account writes FZ as '0', so the quantity flag and unit are set afterwards, before the
    // ledger is opened. Opened with the same kind of options as 102, this account then gets the
    // quantity format.
    Exec({"UPDATE Subt SET FZ='1',FZN='吨' WHERE KNO='103'"});
    Post({.date = "20170105", .voucher = "0001", .account = "102-01", .amount = 30});
    Post({.date = "20170106", .voucher = "0002", .account = "102-01", .side = -1, .amount = 10});
    Post({.date = "20170301", .voucher = "0003", .account = "102-01", .amount = 5});
    Post({.date = "20170105", .voucher = "0001", .account = "103", .amount = 100, .quantity = 4, .summary = "购入"});
    // The tiny quantity leaves 4 - 0.000005 = 3.999995, shown as 4, and the balance price 99 /
    // 3.999995 shows as 24.75.
    Post({.date = "20170106", .voucher = "0002", .account = "103", .side = -1, .amount = 1, .quantity = 0.000005,
          .summary = "尾差"});

    CZwSanLDoc* bank = Open({.select = {"102"}});
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->m_detailMode, 0);
    EXPECT_EQ(bank->m_definition.sFna, QStringLiteral("总分类账"));
    EXPECT_EQ(Grid(bank), (QStringList{"01|31||本 月 合 计|30|10|借|20", "03|31||本 月 合 计|5||借|25",
                                       "03|31||本 年 累 计|35|10||"}));

    CZwSanLDoc* stock = Open({.select = {"103"}});
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->GetFormat(), CZwSanLDoc::kQuantity);
    EXPECT_EQ(stock->m_definition.sFna, QStringLiteral("一级明细账"));
    // 月 日 凭证 摘要 | 数量 单价 借方 | 数量 单价 贷方 | 方向 数量 单价 余额:
    // a quantity of 0.000005 gives price 0, shown blank as every zero.
    EXPECT_EQ(Grid(stock), (QStringList{"01|05|0001|购入|4|25|100||||借|4|25|100",
                                        "01|06|0002|尾差||||||1|借|4|24.75|99",
                                        "01|31||  本 月 合 计|4|25|100|||1|借|4|24.75|99"}));
}

TEST_F(LedgerRows, DirectionsPricesAndAmountTexts)
{
    // The limit itself counts as level: 0.00001 on either side is 平, and only a larger balance
    // gets a debit or credit direction.
    const struct {
        double balance;
        const char* direction;
    } directions[] = {{0.00002, "借"}, {0.00001, "平"}, {0.0, "平"}, {-0.00001, "平"}, {-0.00002, "贷"}, {-5, "贷"}};
    for (const auto& d : directions) {
        EXPECT_EQ(CZwSanLDoc::DirectionText(d.balance), QString::fromUtf8(d.direction)) << d.balance;
    }
    // A price needs a quantity above 0.00001 in size, so 0.00002 gives 100 / 0.00002 = 5000000
    // while 0.00001 gives 0. Two negatives make a positive price; amount and quantity of opposite
    // sign give 0, never a negative price.
    const struct {
        double amount, quantity, price;
    } prices[] = {
        {100, 4, 25},     {-100, -4, 25},    {100, -4, 0},  {100, 0.000005, 0}, {100, 0.00001, 0},
        {100, 0.00002, 5000000}, {0.00001, 1, 0}, {0.0002, 1, 0.0002}, {0, 3, 0},
    };
    for (const auto& p : prices) {
        EXPECT_DOUBLE_EQ(CZwSanLDoc::UnitPrice(p.amount, p.quantity), p.price) << p.amount << " / " << p.quantity;
    }
    // Values are rounded first, then trailing zeros are dropped: -1234567.895 becomes -1234567.90
    // and shows as -1234567.9. Whatever rounds to zero is blank, so 0.004 at two decimals gives an
    // empty text, which must read back as 0.
    const struct {
        double value;
        int decimals;
        const char* text;
    } amounts[] = {
        {1234567.891, 2, "1234567.89"}, {-1234567.895, 2, "-1234567.9"}, {0.125, 2, "0.13"}, {0, 2, ""},
        {0.004, 2, ""},                 {12.34567, 4, "12.3457"},        {1000000, 4, "1000000"},
    };
    for (const auto& a : amounts) {
        const QString text = CZwSanLDoc::AmountText(a.value, a.decimals);
        EXPECT_EQ(text, QString::fromUtf8(a.text)) << a.value;
        // What the cell holds reads back as the rounded value.
        EXPECT_DOUBLE_EQ(TextToDouble(text), RoundTo(a.value, a.decimals)) << a.value;
    }
}

// A month total keeps its direction and balance, while a year total and a year-end row lose both
// even though the row carries a balance.
TEST_F(LedgerRows, YearTotalsAndTheYearEndRowShowNoDirectionAndNoBalance)
{
    Account("101", "现金");
    auto doc = Prepared(QStringLiteral("101"));
    QList<LedgerRow> rows(4);
    rows[0].SetDate(QStringLiteral("20170131"));
    rows[0].summary = QStringLiteral("  本 月 合 计");
    rows[0].debit = 30;
    rows[0].balance = 30;
    rows[1].SetDate(QStringLiteral("20170131"));
    rows[1].summary = QStringLiteral("  本 年 累 计");
    rows[1].debit = 30;
    rows[1].balance = 30;
    // A voucher row keeps its balance whatever its summary says.
    rows[2].SetDate(QStringLiteral("20170201"));
    rows[2].voucherNo = QStringLiteral("0004");
    // The tab parts the summary from the voucher number; the cell shows only what stands before
    // it.
    rows[2].summary = QStringLiteral("结转下年\t0004");
    rows[2].credit = 40;
    // Balances are signed with debit positive, so -10 appears as 10 with the direction 贷.
    rows[2].balance = -10;
    rows[3].SetDate(QStringLiteral("20170228"));
    // Without a voucher number this counts as a year-end row, although it has no leading spaces
    // and ends in a line break, which the cell keeps.
    rows[3].summary = QStringLiteral("结 转 下 年\n");
    rows[3].balance = -10;
    EXPECT_EQ(doc->OutputAmountRows(rows), 4);
    doc->FormatNumberColumns();
    EXPECT_EQ(Grid(doc.get()), (QStringList{"01|31||  本 月 合 计|30||借|30", "01|31||  本 年 累 计|30|||",
                                            "02|01|0004|结转下年||40|贷|10", "02|28||结 转 下 年\n||||"}));
}

// A year-end row needs a balance left over and a closed year: either the next year's file exists,
// in any month tried here, or, for module 1, the business month is 12. The added row is dated 31
// December even when the business month is March.
TEST_F(LedgerRows, TheYearEndRowFollowsTheNextYearsFileOrTheLastMonth)
{
    Account("101", "现金");
    Account("103", "材料");
    Exec({"UPDATE Subt SET FZ='1',FZN='吨' WHERE KNO='103'"});
    QString nextYear;
    // The cases without a next year's file must stand first, because the file made for the first
    // case that needs it remains for those after it.
    const struct {
        bool nextYearFile;
        int module;
        int month;
        double balance;
        bool carried;
        bool quantityCarried;
    } cases[] = {
        {false, 1, 11, 80, false, false},
        {false, 1, 12, 80, true, true},
        // Amounts count from 0.00001, quantities from 0.000001.
        {false, 1, 12, 0.000005, false, true},
        {false, 1, 12, 0.0000005, false, false},
        {false, 1, 12, -80, true, true},
        // The item journal closes its year only with the next year's file.
        {false, 2, 12, 80, false, false},
        {true, 2, 3, 80, true, true},
        {true, 1, 3, 80, true, true},
        {true, 1, 3, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "next " << c.nextYearFile << " module " << c.module << " month " << c.month
                                        << " balance " << c.balance);
        if (c.nextYearFile && nextYear.isEmpty()) {
            nextYear = MakeYear(QStringLiteral("2018"));
        }
        SetBusinessMonth(c.month);
        auto doc = Prepared(QStringLiteral("101"));
        doc->m_nModule = c.module;
        QList<LedgerRow> rows(1);
        rows[0].SetDate(QStringLiteral("20170301"));
        rows[0].voucherNo = QStringLiteral("0001");
        rows[0].summary = QStringLiteral("付款\t0001");
        rows[0].debit = c.balance;
        rows[0].balance = c.balance;
        EXPECT_EQ(doc->OutputAmountRows(rows), c.carried ? 2 : 1);
        // The year-end row is appended to the caller's list as well as to the grid.
        EXPECT_EQ(rows.size(), c.carried ? 2 : 1);
        if (c.carried) {
            EXPECT_EQ(Grid(doc.get()).last(), QStringLiteral("12|31||  结 转 下 年||||"));
            EXPECT_EQ(Extras(doc.get()).last(), QStringLiteral("20171231||  结 转 下 年|"));
        }

        // The quantity ledger carries a quantity left without an amount too.
        auto stock = Prepared(QStringLiteral("103"));
        stock->m_nModule = c.module;
        QList<QuantityLedgerRow> quantities(1);
        quantities[0].SetDate(QStringLiteral("20170301"));
        quantities[0].voucherNo = QStringLiteral("0001");
        quantities[0].balanceQuantity = c.balance;
        EXPECT_EQ(stock->OutputQuantityRows(quantities), c.quantityCarried ? 2 : 1);
    }
    ASSERT_TRUE(QFile::remove(nextYear));
}

// Even in December a ledger without postings gets no year-end row. Opening it leaves one blank
// row, but OutputAmountRows given an empty list clears the grid to no rows at all.
TEST_F(LedgerRows, AnEmptyLedgerHasOneBlankRow)
{
    Account("101", "现金");
    SetBusinessMonth(12);
    CZwSanLDoc* doc = Open({.select = {"101"}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_TRUE(doc->AreAllRowsEmpty());
    QList<LedgerRow> none;
    EXPECT_EQ(doc->OutputAmountRows(none), 0);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(doc->GetRowCount(), 0);
}

TEST_F(LedgerRows, ColumnPagesOfTheMultiColumnLedger)
{
    // The first page's count includes the balance, so 4 leaves three amount columns and 1 leaves
    // none. Ten columns then split as 3 + 7, or as 3 + 4 + 3 when date and summary are repeated
    // and take up room on later pages. Debit columns come first: with 8 of them, a page holding
    // columns 3 to 9 has five debit and two credit columns.
    const struct {
        int columns, debit, setting, repeat, page;
        int firstPageColumns, pages, pageAfter, first, count, debitOnPage;
    } cases[] = {
        // 10 columns, setting 5, no repetition: 3 amount columns, then 3 to 9.
        {10, 8, 5, 0, 0, 4, 2, 0, 0, 3, 3},
        {10, 8, 5, 0, 1, 4, 2, 1, 3, 7, 5},
        // A page beyond the last is page 0 again.
        {10, 8, 5, 0, 2, 4, 2, 0, 0, 3, 3},
        {10, 5, 5, 1, 0, 4, 3, 0, 0, 3, 3},
        {10, 5, 5, 1, 1, 4, 3, 1, 3, 4, 2},
        {10, 5, 5, 1, 2, 4, 3, 2, 7, 3, 0},
        {3, 2, 5, 0, 0, 4, 1, 0, 0, 3, 2},
        {3, 3, 3, 0, 1, 1, 2, 1, 0, 3, 3},
        {0, 0, 5, 0, 0, 1, 1, 0, 0, 0, 0},
    };
    CZwSanLDoc doc;
    for (const auto& c : cases) {
        // One document serves all cases and UpdateColumnPages writes the current page back, so
        // every input is set afresh.
        doc.m_columnCount = c.columns;
        doc.m_debitColumnCount = c.debit;
        doc.m_firstPageSetting = c.setting;
        doc.m_repeatDateSummary = c.repeat;
        doc.m_currentColumnPage = c.page;
        doc.UpdateColumnPages();
        EXPECT_EQ((QList<int>{doc.m_firstPageColumns, doc.m_columnPageCount, doc.m_currentColumnPage,
                              doc.m_pageFirstColumn, doc.m_pageColumnCount, doc.m_pageDebitColumnCount}),
                  (QList<int>{c.firstPageColumns, c.pages, c.pageAfter, c.first, c.count, c.debitOnPage}))
            << c.columns << " columns, setting " << c.setting << ", repeat " << c.repeat << ", page " << c.page;
    }
    // Without a setting the pages stay as they were.
    doc.m_firstPageSetting = 0;
    doc.m_currentColumnPage = 0;
    doc.m_columnCount = 10;
    doc.m_firstPageColumns = 4;
    doc.m_columnPageCount = 2;
    doc.UpdateColumnPages();
    EXPECT_EQ(doc.m_firstPageColumns, 4);
    EXPECT_EQ(doc.m_columnPageCount, 2);
}

// Ten sub-accounts become ten amount columns, eight debit and two credit, with amounts 10 to 100
// so that each value points to its column.
TEST_F(LedgerRows, AMultiColumnLedgerShowsItsColumnPagesInTurn)
{
    Account("102", "经费支出");
    const char* names[] = {"工资", "津贴", "办公费", "印刷费", "邮电费", "水电费", "差旅费", "会议费",
                           "上级补助收回", "其他收回"};
    for (int i = 0; i < 10; ++i) {
        // Line keeps bare pointers, so these byte arrays need names that live until Post has read
        // them.
        const QByteArray code = QStringLiteral("102-%1").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8();
        Account(code.constData(), names[i], i >= 8 ? -1 : 1);
        const QByteArray date = QStringLiteral("201701%1").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8();
        const QByteArray voucher = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')).toUtf8();
        Post({.date = date.constData(), .voucher = voucher.constData(), .account = code.constData(),
              .side = i >= 8 ? -1 : 1, .amount = 10.0 * (i + 1), .summary = "支出"});
    }
    CZwSanLDoc* doc = Open({.select = {"102"}, .multiColumn = true});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetFormat(), CZwSanLDoc::kMultiColumn);
    EXPECT_EQ(doc->m_detailMode, 1);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("一级明细账"));
    EXPECT_EQ(doc->m_columnCount, 10);
    EXPECT_EQ(doc->m_debitColumnCount, 8);
    EXPECT_EQ(doc->m_columnPageCount, 2);
    EXPECT_EQ(Captions(doc), (QStringList{"月", "日", "凭证\\号码", "摘        要", "余额方向", "余      额", "工资",
                                          "津贴", "办公费"}));
    EXPECT_EQ(doc->m_firstAmountCell, 6);
    // Each text gives first column, first row, last column, last row and caption, counted from 1;
    // 5,1-6,3 spans direction and balance over all three heading rows.
    EXPECT_EQ(Blocks(doc->m_definition),
              (QStringList{"3,1-3,3 凭证\\号码", "4,1-4,3 摘        要", "5,1-6,3 余  额", "1,1-2,1 2017年", "1,2-1,3 月",
                           "2,2-2,3 日", "7,1-9,1 借     方", "7,2-7,3 工资", "8,2-8,3 津贴", "9,2-9,3 办公费"}));
    ASSERT_EQ(doc->GetRowCount(), 12);
    // The third voucher puts 30 in the third amount column, and the balance is 10 + 20 + 30 = 60.
    EXPECT_EQ(Grid(doc).value(2), QStringLiteral("01|03|0003|支出|借|60|||30"));
    EXPECT_EQ(Extras(doc).value(2), QStringLiteral("20170103|0003|支出/0003|0003"));

    // The second page: seven amount columns without date and summary.
    doc->m_currentColumnPage = 1;
    // Changing the page number alone does nothing to the grid; LoadRows rebuilds columns, headings
    // and cells for it.
    doc->LoadRows();
    EXPECT_EQ(doc->m_pageFirstColumn, 3);
    EXPECT_EQ(doc->m_pageColumnCount, 7);
    EXPECT_EQ(doc->m_firstAmountCell, 0);
    EXPECT_EQ(Captions(doc),
              (QStringList{"印刷费", "邮电费", "水电费", "差旅费", "会议费", "上级补助收回", "其他收回"}));
    EXPECT_EQ(Blocks(doc->m_definition),
              (QStringList{"1,1-5,1 借     方", "6,1-7,1 贷     方", "1,2-1,3 印刷费", "2,2-2,3 邮电费", "3,2-3,3 水电费",
                           "4,2-4,3 差旅费", "5,2-5,3 会议费", "6,2-6,3 上级补\\助收回", "7,2-7,3 其他收回"}));
    // Voucher 0009 belongs to column 8, the sixth cell on a page that starts at column 3. Its
    // credit shows as a plain 90, and the extra cells still hold the date and voucher that this
    // page does not display.
    EXPECT_EQ(Grid(doc).value(8), QStringLiteral("|||||90|"));
    EXPECT_EQ(Extras(doc).value(8), QStringLiteral("20170109|0009|支出/0009|0009"));

    // With the date and summary repeated they come back on the later page.
    doc->m_repeatDateSummary = 1;
    doc->m_currentColumnPage = 1;
    doc->LoadRows();
    EXPECT_EQ(Captions(doc).mid(0, 4), (QStringList{"月", "日", "凭证\\号码", "摘        要"}));
    // Only the four date and summary cells return; direction and balance stay on the first page,
    // so amounts start at 4 and not 6.
    EXPECT_EQ(doc->m_firstAmountCell, 4);

    // In December the columns still open are carried to the next year.
    SetBusinessMonth(12);
    doc->LoadRows();
    ASSERT_EQ(doc->GetRowCount(), 13);
    EXPECT_EQ(Grid(doc).last(), QStringLiteral("12|31||  结 转 下 年||||"));
}

} // namespace
} // namespace bookstest
