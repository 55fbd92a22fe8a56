// Which journal rows a book reads: the entry states that count and the
// accounts a code, a code list or a pattern selects.
#include "books/AmountLedger.h"
#include "books/LedgerFilters.h"
#include "tests/books/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using bookstest::BooksYear;
using bookstest::Line;

// The tables compare each filter's SQL text exactly, so the order of the terms and the spacing
// count. The later tests post rows into the fixture's database and run the ledger builders over
// month 03, which shows that the same conditions pick the right rows. Each of those tests fills
// the journal first, since a builder reads only what is already posted. The amounts differ from
// row to row, so a total tells which rows were read.
TEST(AccountPatternFilter, CodesListsAndPatternsMatchThemselvesAndEverythingBelow)
{
    // Codes are split at semicolons, and the condition is the whole expected SQL text.
    struct Case {
        const char* codes;
        const char* condition;
    };
    // A plain code gives an equality term and a "code-*" term, so 101 also takes 101-1 but not
    // 1011. The terms for the codes themselves all come before the terms for what lies below them.
    // One wildcard in the list changes the first group for every code: in "5*;101" the plain 101
    // is wrapped in RTrim as well.
    const Case cases[] = {
        {"101;102", "(KNO Like '101' Or KNO Like '102' Or KNO Like '101-*' Or KNO Like '102-*')"},
        {"1?1", "(RTrim(KNO) Like '1?1' Or KNO Like '1?1-*')"},
        {"101", "(KNO Like '101' Or KNO Like '101-*')"},
        {"5*;101", "(RTrim(KNO) Like '5*' Or RTrim(KNO) Like '101' Or KNO Like '5*-*' Or KNO Like '101-*')"},
        // A quote stays inside its literal.
        {"10'1", "(KNO Like '10''1' Or KNO Like '10''1-*')"},
        {"1' Or 'a'='a", "(KNO Like '1'' Or ''a''=''a' Or KNO Like '1'' Or ''a''=''a-*')"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AccountPatternFilter(QString::fromUtf8(c.codes)).Sql(), QString::fromUtf8(c.condition)) << c.codes;
    }
}

// For P0 only the first flag matters: 0 demands Mk='4' and 1 gives an empty condition. For PX each
// flag adds its own Cer clause and neither looks at Mk.
TEST(EntryStateFilter, ReviewedOnlyForTheAccountsJournalAndCerStatesForTheItemJournal)
{
    struct Case {
        const char* journal;
        int includeUnreviewed;
        int secondState;
        const char* condition;
    };
    // With both flags set on PX the two clauses are joined by And, so a state has to be in both
    // lists. Of 0, 2 and blank against 2 and 1, only 2 remains. The lower-case px gets the
    // conditions of P0.
    const Case cases[] = {
        {"P0", 0, 0, "Mk='4'"},
        {"P0", 0, 1, "Mk='4'"},
        {"P0", 1, 0, ""},
        {"P0", 1, 1, ""},
        {"PX", 0, 0, ""},
        {"PX", 0, 1, "(Cer='0' Or Cer='2' Or Cer='' Or Cer=NULL)"},
        {"PX", 1, 0, "(Cer='2' Or Cer='1')"},
        {"PX", 1, 1, "(Cer='0' Or Cer='2' Or Cer='' Or Cer=NULL) And (Cer='2' Or Cer='1')"},
        // Only the exact name is the item journal.
        {"px", 1, 1, ""},
        {"px", 0, 1, "Mk='4'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryStateFilter(QString::fromUtf8(c.journal), c.includeUnreviewed, c.secondState).Sql(),
                  QString::fromUtf8(c.condition))
            << c.journal << ' ' << c.includeUnreviewed << ' ' << c.secondState;
    }
}

class StateFilterOnData : public BooksYear {};

// The first row names no state and is the one counted as reviewed, while states 0 and 1 are not.
TEST_F(StateFilterOnData, TheAccountsJournalReadsOnlyReviewedRowsUnlessUnreviewedAreIncluded)
{
    Post({.date = "20170305", .voucher = "0001", .amount = 100, .summary = "已复核"});
    Post({.date = "20170306", .voucher = "0002", .amount = 40, .summary = "未复核", .state = "0"});
    Post({.date = "20170307", .voucher = "0003", .amount = 7, .summary = "已审核", .state = "1"});

    QList<LedgerRow> reviewed;
    // The return value is the number of rows built. A single entry gets no month total, so the
    // count is 1.
    EXPECT_EQ(BuildAmountLedger(LedgerQuery{.journal = "P0", .accounts = "101", .startMonth = "03", .endMonth = "03"},
                                reviewed, &db),
              1);
    EXPECT_EQ(bookstest::ShowAll(reviewed), QStringList{"20170305|0001|已复核/0001|102|0|100.00|0.00|100.00"});

    QList<LedgerRow> all;
    EXPECT_EQ(
        BuildAmountLedger(
            LedgerQuery{
                .journal = "P0", .accounts = "101", .startMonth = "03", .endMonth = "03", .includeUnreviewed = true},
            all, &db),
        4);
    EXPECT_EQ(all.last().summary, "  本 月 合 计");
    // The total row adds all three entries: 100 + 40 + 7 = 147.
    EXPECT_EQ(bookstest::Money(all.last().debit), "147.00");
}

TEST_F(StateFilterOnData, TheItemJournalWithBothFlagsReadsOnlyStateTwo)
{
    // The rows inserted below leave MK empty, so a condition on Mk='4' would find none of them.
    // They differ in CER and carry 10, 20 and 40, so any sum names its rows.
    MakeItemJournal();
    // In the item journal the state lives in Cer; the document number DZ is the voucher number.
    db.Execute("INSERT INTO PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "VALUES('20170302','0',1,'D001','状态零','201',1,10,0,'','03','102','0','0')");
    db.Execute("INSERT INTO PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "VALUES('20170303','1',1,'D002','状态一','201',1,20,0,'','03','102','0','0')");
    db.Execute("INSERT INTO PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "VALUES('20170304','2',1,'D003','状态二','201',1,40,0,'','03','102','0','0')");

    // Only D003 passes both clauses, and as a lone entry it has no total row behind it.
    QList<LedgerRow> both;
    BuildAmountLedger(LedgerQuery{.journal = "PX",
                                  .accounts = "201",
                                  .startMonth = "03",
                                  .endMonth = "03",
                                  .includeUnreviewed = true,
                                  .secondState = true},
                      both, &db);
    EXPECT_EQ(bookstest::ShowAll(both), QStringList{"20170304|D003|状态二/2|102|0|40.00|0.00|40.00"});

    QList<LedgerRow> second;
    BuildAmountLedger(
        LedgerQuery{.journal = "PX", .accounts = "201", .startMonth = "03", .endMonth = "03", .secondState = true},
        second, &db);
    // States 0 and 2 pass, which makes two entries and their total. The size is asserted because
    // the next lines index into the list.
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[0].voucherNo, "D001");
    EXPECT_EQ(second[1].voucherNo, "D003");
    // 10 from D001 plus 40 from D003; the 20 of state 1 would have made it 70.
    EXPECT_EQ(bookstest::Money(second[2].debit), "50.00");
}

TEST_F(StateFilterOnData, ACodeHoldingAQuoteIsReadAsOneLiteral)
{
    // This row gives a broken literal something to find. If the quote ended the literal, KNO<>''
    // would match account 101 and the count would not be 0.
    Post({.date = "20170305", .voucher = "0001", .account = "101", .amount = 100});
    QList<LedgerRow> rows;
    EXPECT_EQ(
        BuildAmountLedger(
            LedgerQuery{.journal = "P0", .accounts = "1' Or KNO<>'", .startMonth = "03", .endMonth = "03"}, rows, &db),
        0);
    // The monthly book has to quote its codes in the same way. Here a broken literal would add
    // '1'='1', which is true for every row.
    EXPECT_EQ(BuildMonthlyLedger(
                  LedgerQuery{.journal = "P0", .accounts = "101' Or '1'='1", .startMonth = "03", .endMonth = "03"},
                  rows, &db),
              0);
}

} // namespace
