// The interest table's computation (accumulated daily balances over a date
// range by either day count, options and direction) and the posting of the
// interest into the journal: leaf accounts only, line numbers continuing,
// all rows or none, and a second posting asked about first.
#include "books/InterestRow.h"
#include "books/PostInterestRows.h"
#include "books/ReadAccountMovements.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/StatementHook.h"
#include "shell/COperEnv.h"
#include "tests/books/BooksFixture.h"
#include "tests/common/StoredLines.h"
#include "tests/common/UiScript.h"
#include "ui/UserMessageBox.h"

#include <gtest/gtest.h>

namespace {

using bookstest::Line;
using bookstest::Money;

// Checks how interest is computed from journal lines and how the resulting amounts are written
// back as journal rows. The fixture seeds a small account tree and six journal lines for 2017, and
// the expected figures below are derived from those lines by hand. One group of tests runs
// ReadAccountMovements over a date range and compares balances and interest; the other hands codes
// and amount texts to PostInterestRows and reads the stored rows back. The two halves don't feed
// each other: the posting tests pass amounts of their own. Statement hooks and scripted message
// boxes stand in for database failures and the user's answers.
class Interest : public bookstest::BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts below would run on a fixture that was never completed.
        if (HasFatalFailure()) {
            return;
        }
        app.GetOperEnv().SetYear(2017);
        // This 102 is the operator's number, not the account 102 created below. The posting tests
        // pass the same number explicitly, and it comes back as the last cell of the posted rows.
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        // The tree has three levels under 101. Its leaves are 101-1 and 101-2-1, while 101 and
        // 101-2 only gather what lies below them. 102 gets no journal line, which makes it the
        // zero row that dropZero removes.
        Account("101", "现金");
        Account("101-1", "人民币");
        Account("101-2", "备用金");
        Account("101-2-1", "零用");
        Account("102", "银行");
        Account("201", "应付");
        // The lines without a voucher are opening balances and count from the start of the range
        // whatever their date. The 300 on 201 is dated June, yet still earns for the whole year in
        // the expected figures. The line with state 1 enters the sums only when unreviewed lines
        // are included.
        const Line lines[] = {
            {.date = "20170101", .account = "101-1", .amount = 500},
            {.date = "20170301", .voucher = "0001", .account = "101-1", .amount = 100},
            {.date = "20170331", .voucher = "0002", .account = "101-1", .amount = 1000},
            {.date = "20170215", .voucher = "0003", .account = "101-2-1", .amount = 200},
            {.date = "20170310", .voucher = "0004", .account = "101-2-1", .side = -1, .amount = 50, .state = "1"},
            {.date = "20170601", .account = "201", .side = -1, .amount = 300},
        };
        for (const Line& l : lines) {
            Post(l);
        }
    }
    void TearDown() override
    {
        // Hooks set in the tests capture locals of the test body by reference. A failed ASSERT or
        // an exception can leave a test before it resets the hook, so it is dropped here, ahead of
        // the base teardown, before another statement can call into dead locals.
        SetStatementHook({});
        BooksYear::TearDown();
    }

    // The defaults describe a March 2017 query on the first level, counted in the debit direction
    // by actual days, without unreviewed lines and with zero rows kept. A case therefore names
    // only what it changes. The rate is per thousand and per day: 24000 accumulated at 0.3 gives
    // 24000 * 0.3 / 1000 = 7.20.
    struct Query {
        const char* code = "";
        const char* start = "20170301";
        const char* end = "20170331";
        int debit = 1;
        int equalMonth = 0;
        int allSub = 0;
        int include = 0;
        int dropZero = 0;
        double rate = 0.3;
    };

    // "code|name|balance|interest" per row.
    QStringList Compute(const Query& q)
    {
        InterestRowArray rows;
        const int n = ReadAccountMovements(LedgerQuery{.accounts = QString::fromUtf8(q.code),
                                                       .startDate = QString::fromUtf8(q.start),
                                                       .endDate = QString::fromUtf8(q.end),
                                                       .includeUnreviewed = q.include != 0},
                                           InterestTerms{.dailyRate = q.rate,
                                                         .debitDirection = q.debit != 0,
                                                         .equalMonth = q.equalMonth != 0,
                                                         .allSubLevels = q.allSub != 0,
                                                         .dropZero = q.dropZero != 0},
                                           rows, &db);
        // The returned count equals the array size here because the array started empty; rows
        // already present would be counted too, as the append test shows.
        EXPECT_EQ(n, rows.size());
        QStringList out;
        for (const InterestRow& r : rows) {
            out << QStringList{r.code, r.name, Money(r.balance), Money(r.interest)}.join(QLatin1Char('|'));
        }
        return out;
    }

    // "T|MRY|CER|KNO|F|MY|MK|RN|TT|OPNO" of the posted interest rows.
    QStringList Posted()
    {
        // Interest rows carry voucher 0, which no seeded line uses, so this condition separates
        // posted rows from the fixture's own. Sorting by account and line number makes the result
        // independent of insertion order.
        CDaoRowReader reader(&db, QStringLiteral("Select T,MRY,CER,KNO,F,MY,MK,RN,TT,OPNO From P0 Where CER='0' "
                                                 "Order By KNO,RN"));
        QStringList rows;
        while (reader.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < reader.GetColumnCount(); ++c) {
                switch (reader.GetKind(c)) {
                case CDaoRowReader::Integer:
                    cells << QString::number(reader.GetInt(c));
                    break;
                // Amounts go through the same two-decimal formatting as the computed rows, so 1800
                // compares as 1800.00, while integer columns such as the side and line number stay
                // bare.
                case CDaoRowReader::Real:
                    cells << Money(reader.GetReal(c));
                    break;
                default:
                    cells << QString::fromUtf8(reader.GetUtf8(c)).trimmed();
                }
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

// Over the year, actual days from 1 January to 31 December are 364, so 101 sums 500*364 + 100*305
// + 1000*275 + 200*319 = 551300. Equal months count 30 per month of difference plus the difference
// of the day numbers, with 31 not cut to 30: 15 February gives 10*30 + 16 = 316 and 31 March gives
// 9*30 + 0 = 270. The sum is then 500*360 + 100*300 + 1000*270 + 200*316 = 543200.
TEST_F(Interest, AccumulatedBalancesByOption)
{
    // March 2017 counts 30 days (the end date excluded). 101-1: 100 from
    // 1 March for 30 days, 1000 on the end date for none, the opening 500 for
    // the whole range; 101-2-1: 200 before the start; 201: an opening credit.
    const struct {
        const char* what;
        // Including unreviewed lines brings in the credit of 50 on 10 March, which runs 21 days to
        // the end date: 200*30 - 50*21 = 4950, and at rate 0.2 that is 0.99.
        Query query;
        // A parent row already contains its descendants, so with all levels listed 101-2 and
        // 101-2-1 both show 6000 and the rows must not be added up. The indentation in that case
        // is two blanks for the second level and four for the third.
        QStringList expected;
    } cases[] = {
        {"first level", {},
         {"101|现金|24000.00|7.20", "102|银行|0.00|0.00", "201|应付|-9000.00|-2.70"}},
        {"first level, zero dropped", {.dropZero = 1},
         {"101|现金|24000.00|7.20", "201|应付|-9000.00|-2.70"}},
        {"credit direction turns the signs", {.debit = 0, .dropZero = 1},
         {"101|现金|-24000.00|-7.20", "201|应付|9000.00|2.70"}},
        {"next level of 101", {.code = "101"},
         {"101-1|人民币|18000.00|5.40", "101-2|备用金|6000.00|1.80"}},
        {"all levels of 101, names indented", {.code = "101", .allSub = 1},
         {"101-1|  人民币|18000.00|5.40", "101-2|  备用金|6000.00|1.80", "101-2-1|    零用|6000.00|1.80"}},
        {"unreviewed included", {.code = "101-2", .include = 1, .rate = 0.2},
         {"101-2-1|零用|4950.00|0.99"}},
        {"a leaf gives nothing", {.code = "101-1"}, {}},
        {"actual months over the year", {.code = "", .start = "20170101", .end = "20171231", .dropZero = 1},
         {"101|现金|551300.00|165.39", "201|应付|-109200.00|-32.76"}},
        {"equal months over the year", {.code = "", .start = "20170101", .end = "20171231", .equalMonth = 1, .dropZero = 1},
         {"101|现金|543200.00|162.96", "201|应付|-108000.00|-32.40"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Compute(c.query), c.expected) << c.what;
    }
}

// Runs the computation on the item journal, where the account is an item of XM instead of an
// account of the chart. The single opening debit of 10 lasts the 30 days of the range: 10*30 =
// 300, and 300 * 1.0 / 1000 = 0.3.
TEST_F(Interest, ItemJournalReadsTheItemChart)
{
    MakeItemJournal();
    ASSERT_TRUE(CZwSubt::CreateOrUpgradeTable(QStringLiteral("XM"), &db));
    Exec({"INSERT INTO XM(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) VALUES('7','项目',1,'0','0','','0',1,0,'','','','','')",
          "INSERT INTO PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) VALUES('20170101','',1,'','','7',1,10,0,'4','01','102','0','0')"});
    InterestRowArray rows;
    ReadAccountMovements(LedgerQuery{.journal = QStringLiteral("PX"),
                                     .startDate = QStringLiteral("20170301"),
                                     .endDate = QStringLiteral("20170331"),
                                     .secondState = true},
                         InterestTerms{.dailyRate = 1.0}, rows, &db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].code, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(rows[0].balance, 300.0);
    EXPECT_DOUBLE_EQ(rows[0].interest, 0.3);
}

TEST_F(Interest, RowsAppendAndProgressCountsEveryAccount)
{
    InterestRowArray rows;
    InterestRow first;
    // A row placed beforehand shows that the reader appends instead of clearing the array.
    first.code = QStringLiteral("x");
    rows.append(first);
    QList<int> seen;
    const int n = ReadAccountMovements(
        LedgerQuery{.startDate = QStringLiteral("20170301"), .endDate = QStringLiteral("20170331")},
        InterestTerms{.dailyRate = 0.3}, rows, &db, [&](int index, int total) {
            seen << index;
            EXPECT_EQ(total, 3);
        });
    // One row was there already and the three first-level accounts add theirs. 102 is among them,
    // since zero rows are kept unless asked otherwise.
    EXPECT_EQ(n, 4);
    // The callback runs once with -1 before the first account, then with the zero-based index of
    // each account, so a progress display must accept -1 as its start.
    EXPECT_EQ(seen, (QList<int>{-1, 0, 1, 2}));
    rows[0].Clear();
    EXPECT_TRUE(rows[0].code.isEmpty());
    EXPECT_EQ(rows[0].balance, 0.0);
}

// With the chart table gone the read must neither throw nor show a box: it returns 0 and fills the
// message passed as the last argument. The caller decides how to present it, which is why the
// style is handed back along with the text.
TEST_F(Interest, AChartThatCannotBeReadListsNoAccountAndHandsItsErrorBackWithoutABox)
{
    Exec({"DROP TABLE Subt"});
    lxtest::UiScript ui;  // no box may show
    // Both ways of listing the accounts are tried, as each must report the failure alike.
    for (const bool allSubLevels : {false, true}) {
        InterestRowArray rows;
        UserMessage why;
        const int n = ReadAccountMovements(
            LedgerQuery{.startDate = QStringLiteral("20170301"), .endDate = QStringLiteral("20170331")},
            InterestTerms{.dailyRate = 0.3, .allSubLevels = allSubLevels}, rows, &db, {}, &why);
        EXPECT_EQ(n, 0) << allSubLevels;
        EXPECT_TRUE(why.text.startsWith(QStringLiteral("错误2：\nSelect "))) << why.text.toStdString();
        EXPECT_EQ(why.style, unsigned(fw::MB_OK | fw::MB_ICONERROR));
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Interest, PostsLeafAccountsOnly)
{
    Post({.date = "20170331", .voucher = "0009", .account = "101-1", .amount = 1, .line = 3});
    int posted = -1;
    // Codes and amounts are parallel lists, paired by index. 101 is dropped for having
    // sub-accounts, 102 for its zero amount, and the last pair for its empty code even though it
    // has an amount. The blanks after 101-1 and the thousands separator in 1,800.00 are accepted,
    // which leaves two rows.
    const auto result = PostInterestRows(
        &db, QStringLiteral("20170331"), QStringLiteral("利息"),
        {QStringLiteral("101"), QStringLiteral("101-1  "), QStringLiteral("101-2-1"), QStringLiteral("102"), QString()},
        {QStringLiteral("7.20"), QStringLiteral("5.40"), QStringLiteral("1,800.00"), QStringLiteral("0.00"),
         QStringLiteral("9.00")},
        QStringLiteral("P0"), 1, QStringLiteral("102"), &posted);
    EXPECT_EQ(result, InterestPosting::Posted);
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(Posted(), (QStringList{"20170331|利息|0|101-1|1|5.40|4|4|03|102",
                                     "20170331|利息|0|101-2-1|1|1800.00|4|1|03|102"}));
}

// Direction 0 stores side -1 but leaves the amount as given, so a negative interest stays negative
// in the journal instead of being turned into a positive amount on the other side. The period
// cell, 12 here, follows the month of the posting date.
TEST_F(Interest, CreditPostingKeepsTheSignOfTheTable)
{
    PostInterestRows(&db, QStringLiteral("20171231"), QStringLiteral("利息"), {QStringLiteral("201")},
                     {QStringLiteral("-2.70")}, QStringLiteral("P0"), 0, QStringLiteral("102"));
    EXPECT_EQ(Posted(), QStringList{"20171231|利息|0|201|-1|-2.70|4|1|12|102"});
}

TEST_F(Interest, StatementIsWrittenAsIs)
{
    QStringList seen;
    SetStatementHook([&](const QString& sql) { seen << sql; });
    PostInterestRows(&db, QStringLiteral("20170331"), QStringLiteral("利息"), {QStringLiteral("101-1")},
                     {QStringLiteral("5.4")}, QStringLiteral("P0"), 1, QStringLiteral("102"));
    // Reset before the Exec calls below, so that the test's own statements are not collected in
    // the list.
    SetStatementHook({});
    // One insert of the journal's declared columns, every value bound.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], JournalTable()->InsertSql());
    // The row stored is the one the statement with its values written out stores, value and kind alike.
    const auto stored = [&] {
        return lxtest::StoredLines(db, QStringLiteral("Select T,DZ,MRY,CER,KNO,F,MY,NU,MK,RN,TT,OPNO,LY,bz From P0 "
                                                      "Where CER='0'"));
    };
    const QStringList posted = stored();
    ASSERT_EQ(posted.size(), 1);
    Exec({"Delete From P0 Where CER='0'",
          "Insert InTo P0(T,DZ,MRY,CER,KNO,F,MY,NU,MK,RN,TT,OPNO,LY,bz) "
          "VALUES('20170331','','利息','0','101-1',1,5.40,0,'4',2,'03','102','0','0')"});
    EXPECT_EQ(posted, stored());

    // Amounts keep what their two-decimal text stored, halves included.
    const struct {
        const char* interest;
        // The text is read as a double and then rounded to two decimals. 1.005 and 2.675 lie
        // slightly below their written value in binary and go down, 0.125 is an exact tie and goes
        // to the even digit, 0.12, and 1234.565 lies slightly above and goes up.
        const char* written;
    } amounts[] = {{"1.005", "1.00"}, {"2.675", "2.67"}, {"0.125", "0.12"}, {"-3.335", "-3.33"}, {"1,234.565", "1234.57"}};
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.interest);
        // The row left by the previous step has the same account, date and summary. Left in place,
        // it would make this posting a repeat, which is declined when no asker is given.
        Exec({"Delete From P0 Where CER='0'"});
        PostInterestRows(&db, QStringLiteral("20170331"), QStringLiteral("利息"), {QStringLiteral("101-1")},
                         {QString::fromLatin1(a.interest)}, QStringLiteral("P0"), 1, QStringLiteral("102"));
        const QStringList bound = stored();
        Exec({"Delete From P0 Where CER='0'",
              QStringLiteral("Insert InTo P0(T,DZ,MRY,CER,KNO,F,MY,NU,MK,RN,TT,OPNO,LY,bz) "
                             "VALUES('20170331','','利息','0','101-1',1,%1,0,'4',2,'03','102','0','0')")
                  .arg(QLatin1String(a.written))});
        EXPECT_EQ(bound, stored());
    }
}

// The summary would close the text literal and append a second statement if it were spliced into
// the SQL. As a bound value it is stored unchanged, and the count of 7 is the six seeded lines
// plus the posted one.
TEST_F(Interest, SummaryWithQuoteStaysText)
{
    const QString summary = QStringLiteral("利息'); Delete From P0; --");
    PostInterestRows(&db, QStringLiteral("20170331"), summary, {QStringLiteral("101-1")}, {QStringLiteral("5.40")},
                     QStringLiteral("P0"), 1, QStringLiteral("102"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), 7);
    EXPECT_EQ(Posted(), QStringList{QStringLiteral("20170331|") + summary + QStringLiteral("|0|101-1|1|5.40|4|2|03|102")});
}

TEST_F(Interest, FailureAtTheLastRowLeavesTheJournal)
{
    const int before = Count(QStringLiteral("Select Count(*) From P0"));
    int inserts = 0;
    SetStatementHook([&](const QString& sql) {
        // The counter moves only for inserts, because the prefix test comes first in the
        // condition. The first row thus goes in normally and the error strikes at the second.
        if (sql.startsWith(QLatin1String("Insert"), Qt::CaseInsensitive) && ++inserts == 2) {
            throw CDaoException(3022);
        }
    });
    EXPECT_THROW(PostInterestRows(&db, QStringLiteral("20170331"), QStringLiteral("利息"),
                                  {QStringLiteral("101-1"), QStringLiteral("101-2-1")},
                                  {QStringLiteral("5.40"), QStringLiteral("1.80")}, QStringLiteral("P0"), 1,
                                  QStringLiteral("102")),
                 CDaoException);
    SetStatementHook({});
    EXPECT_EQ(inserts, 2);
    // The first insert had already succeeded, so an unchanged count shows that it was rolled back
    // with the failed one. The exception still reaches the caller.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), before);
}

// A repeat is the same date, summary and accounts. Answering no leaves the two rows alone, while
// answering yes adds a second set with the next line numbers and does not replace the first.
TEST_F(Interest, SecondPostingAsksFirst)
{
    const QStringList codes{QStringLiteral("101-1"), QStringLiteral("101-2-1")};
    const QStringList amounts{QStringLiteral("5.40"), QStringLiteral("1.80")};
    const auto post = [&](const QString& summary) {
        return PostInterestRows(&db, QStringLiteral("20170331"), summary, codes, amounts, QStringLiteral("P0"), 1,
                                QStringLiteral("102"), nullptr, AskUser);
    };
    EXPECT_EQ(post(QStringLiteral("利息")), InterestPosting::Posted);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDNO);
        EXPECT_EQ(post(QStringLiteral("利息")), InterestPosting::Declined);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Posted().size(), 2);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        EXPECT_EQ(post(QStringLiteral("利息")), InterestPosting::Posted);
        EXPECT_TRUE(ui.Done());
    }
    // 101-1 already has a line on that date.
    EXPECT_EQ(Posted(), (QStringList{"20170331|利息|0|101-1|1|5.40|4|2|03|102", "20170331|利息|0|101-1|1|5.40|4|3|03|102",
                                     "20170331|利息|0|101-2-1|1|1.80|4|1|03|102",
                                     "20170331|利息|0|101-2-1|1|1.80|4|2|03|102"}));
    // Another summary is another posting: nothing to ask.
    lxtest::UiScript ui;
    EXPECT_EQ(post(QStringLiteral("存款利息")), InterestPosting::Posted);
    EXPECT_TRUE(ui.Done());
}

// The posting asks through the asker it is given; without one it posts no
// second time and shows nothing.
TEST_F(Interest, SecondPostingWithoutAskerDeclinesAndTheAskerDecides)
{
    const QStringList codes{QStringLiteral("101-1")};
    const QStringList amounts{QStringLiteral("5.40")};
    const auto post = [&](const UserQuestion& ask) {
        return PostInterestRows(&db, QStringLiteral("20170331"), QStringLiteral("利息"), codes, amounts,
                                QStringLiteral("P0"), 1, QStringLiteral("102"), nullptr, ask);
    };
    // An empty asker is enough for a first posting, since it is consulted only when matching rows
    // exist.
    EXPECT_EQ(post({}), InterestPosting::Posted);
    {
        lxtest::UiScript ui;
        EXPECT_EQ(post({}), InterestPosting::Declined);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Posted().size(), 1);
    QList<UserMessage> asked;
    // Returning true takes the place of a yes in the message box. The captured message lets the
    // test check the wording and buttons without any window.
    EXPECT_EQ(post([&](const UserMessage& q) {
                  asked << q;
                  return true;
              }),
              InterestPosting::Posted);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("这些账户在该日期已记过摘要相同的利息，是否再次记账？"));
    EXPECT_EQ(asked[0].style, unsigned(fw::MB_YESNO | fw::MB_ICONQUESTION));
    EXPECT_EQ(Posted().size(), 2);
}

// The repeat check matches summaries as the journal compares texts (case and
// trailing blanks aside), quotes and pattern characters being plain text,
// in the accounts' journal and in the items' one.
TEST_F(Interest, SecondPostingMatchesTheSummaryAsTheJournalComparesTexts)
{
    MakeItemJournal();
    ASSERT_TRUE(CZwSubt::CreateOrUpgradeTable(QStringLiteral("XM"), &db));
    Exec({"INSERT INTO XM(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) VALUES('7','项目',1,'0','0','','0',1,0,'','','','','')"});
    struct Case {
        const char* first;
        const char* second;
        bool asks;
    };
    // The wildcard cases would ask wrongly if a stored * or ? were taken as a pattern: 利息? would
    // then match 利息1. The last pair shows that digits are compared as text, so 01 and 1 differ.
    const Case cases[] = {
        {"Interest", "INTEREST  ", true},
        {"利息'*", "利息'*", true},
        {"利息'*", "利息'x", false},
        {"利息?", "利息1", false},
        {"01", "1", false},
    };
    int day = 1;
    for (const char* journal : {"P0", "PX"}) {
        // The code must be a leaf in the chart belonging to the journal: an account for P0, the
        // item 7 inserted above for PX.
        const QStringList codes{QString::fromUtf8(journal) == QLatin1String("P0") ? QStringLiteral("101-1")
                                                                                    : QStringLiteral("7")};
        for (const Case& c : cases) {
            // A day of its own for each case, so that earlier cases do not answer.
            const QString date = QStringLiteral("201703%1").arg(day++, 2, 10, QLatin1Char('0'));
            const auto post = [&](const char* summary) {
                return PostInterestRows(&db, date, QString::fromUtf8(summary), codes, {QStringLiteral("1.00")},
                                        QString::fromUtf8(journal), 1, QStringLiteral("102"), nullptr, AskUser);
            };
            EXPECT_EQ(post(c.first), InterestPosting::Posted) << journal << " " << c.first;
            lxtest::UiScript ui;
            // Only cases that count as repeats script an answer. The others leave the script
            // empty, so an unwanted question is caught as well as a missing one.
            if (c.asks) {
                ui.ExpectMessage(fw::IDNO);
            }
            EXPECT_EQ(post(c.second), c.asks ? InterestPosting::Declined : InterestPosting::Posted)
                << journal << " " << c.first << " / " << c.second;
            EXPECT_TRUE(ui.Done()) << journal << " " << c.second;
        }
    }
    // The five first postings all succeed, and of the second ones the two repeats are declined,
    // leaving 5 + 3 = 8 rows.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PX Where CER='0'")), 8);
}

} // namespace
