// Opening balances as journal rows without a voucher number: reading one,
// summing a level's subtrees, and replacing one with its parent's removed.
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/LedgerSchema.h"
#include "ledger/OpeningBalance.h"
#include "platform/jet/CDaoException.h"
#include "tests/ledger/AccountFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;

// Fixture for the opening rows of one year. The default-made writer works on the accounts' journal
// P0, as the queries in these tests show.
class Opening : public AccountYear {
protected:
    OpeningBalance writer;
};

TEST_F(Opening, AWrittenRowIsRoundedAndCarriesTheOpeningMarks)
{
    // The quantity comes before the amount in the arguments. It is rounded to four decimals,
    // 1.23456 to 1.2346, and the amount to two, 1234.567 to 1234.57. A result of 1 means the
    // balance was written.
    ASSERT_EQ(writer.WriteOpeningBalance("1-2", -1, 1.23456, 1234.567, Author(), &db), 1);
    EXPECT_THAT(OpeningRows(), ElementsAre("1-2|-1|1234.57|1.2346"));
    // In Jet, joining text to Null with + gives Null, so the brackets prove that CER and DZ hold
    // empty strings and not Null.
    EXPECT_THAT(Texts("Select RTrim(T),'['+CER+']',CStr(RN),'['+DZ+']',RTrim(MRY),RTrim(MK),RTrim(TT),RTrim(OPNO),"
                      "RTrim(LY),RTrim(bz) From P0",
                      10),
                ElementsAre("20170101|[]|0|[]|期 初 余 额|4|01|101|0|0"));

    OpeningBalance read;
    // The return value is the direction, -1 for credit; amount and quantity are left in the object
    // without a sign.
    EXPECT_EQ(read.ReadOpeningBalance("1-2", &db), -1);
    EXPECT_DOUBLE_EQ(read.m_amount, 1234.57);
    EXPECT_DOUBLE_EQ(read.m_quantity, 1.2346);
}

TEST_F(Opening, AZeroBalanceRemovesTheRowAndWritesNone)
{
    AddOpeningRow("1-1", 1, 50);
    ASSERT_EQ(writer.WriteOpeningBalance("1-1", 1, 0, 0, Author(), &db), 1);
    EXPECT_TRUE(OpeningRows().isEmpty());

    OpeningBalance read;
    // A stale value is planted first: reading an account without an opening row must return 0 and
    // also clear the members, so an object can be used again.
    read.m_amount = 7;
    EXPECT_EQ(read.ReadOpeningBalance("1-1", &db), 0);
    EXPECT_EQ(read.m_amount, 0);
    EXPECT_EQ(read.m_quantity, 0);
}

TEST_F(Opening, WritingAnAccountRemovesItsParentsRowOnly)
{
    // Three levels have rows. Writing 1-2-1 removes the row of its direct parent 1-2, but the
    // grandparent 1 keeps its 10.
    AddOpeningRow("1", 1, 10);
    AddOpeningRow("1-2", 1, 20);
    AddOpeningRow("1-2-1", 1, 30);
    AddVoucherRow("1-2");
    ASSERT_EQ(writer.WriteOpeningBalance("1-2-1", 1, 0, 35, Author(), &db), 1);
    EXPECT_THAT(OpeningRows(), ElementsAre("1|1|10.00|0.0000", "1-2-1|1|35.00|0.0000"));
    // Vouchers of the parent are no opening rows.
    EXPECT_EQ(Count("Select Count(*) From P0 Where KNO='1-2'"), 1);

    // A first-level account has no parent to lose a row.
    ASSERT_EQ(writer.WriteOpeningBalance("1", -1, 0, 12, Author(), &db), 1);
    // The row of 1 is replaced, and the row further down stays: writing an account does not remove
    // the rows below it.
    EXPECT_THAT(OpeningRows(), ElementsAre("1|-1|12.00|0.0000", "1-2-1|1|35.00|0.0000"));
}

TEST_F(Opening, TheSummaryNamesTheCarryWhenLastYearsFileExists)
{
    // The year in use is 2017, so a file for 2016 makes the balance a carried one and changes the
    // summary text.
    MakeYear("2016");
    ASSERT_EQ(writer.WriteOpeningBalance("2", 1, 0, 5, Author(), &db), 1);
    EXPECT_EQ(Texts("Select RTrim(MRY) From P0", 1), QStringList{"上 年 结 转"});
}

TEST_F(Opening, WithoutAStartOfPeriodOneNothingChanges)
{
    AddOpeningRow("1-1", 1, 50);
    // The start of period one gives the opening row its date. Without it the writer returns 0
    // before deleting anything, so the 50 stays.
    ParamRec(&db).Delete(ParamCode::BusinessPeriods, 1);
    EXPECT_EQ(writer.WriteOpeningBalance("1-1", 1, 0, 80, Author(), &db), 0);
    EXPECT_THAT(OpeningRows(), ElementsAre("1-1|1|50.00|0.0000"));
}

TEST_F(Opening, AFailedInsertKeepsTheRowsItWouldHaveReplaced)
{
    const QString parent = "1-2-3-4-5-6-7-8-9-10";   // 20 bytes
    const QString child = parent + "-123456";         // 27: too long for the code column
    AddOpeningRow(parent, 1, 40);
    // The insert fails after the parent's row was due for removal, so the exception must also undo
    // that deletion.
    EXPECT_THROW(writer.WriteOpeningBalance(child, 1, 0, 10, Author(), &db), CDaoException);
    EXPECT_THAT(OpeningRows(), ElementsAre(parent + "|1|40.00|0.0000"));
}

TEST_F(Opening, LevelSumsAreSignedAndCoverEachAccountsSubtree)
{
    QList<CZwSubt> top;
    // Account 21 begins with the same digit as 2 but is not below it; a plain prefix match would
    // add its -5 to the 7 of account 2.
    for (const auto& [code, fz] : {std::pair{"1", "1"}, {"2", "0"}, {"21", "1"}}) {
        CZwSubt account(CZwSubt::kAccounts);
        account.Code() = code;
        account.Auxiliary() = fz;
        top << account;
    }
    // Account 1 sums its subtree with signs: 130 - 100 = 30, and for the quantity 2 - 0.5 = 1.5.
    AddOpeningRow("1-1", 1, 130, 2);
    AddOpeningRow("1-2-1", -1, 100, 0.5);
    AddOpeningRow("2-1", 1, 7, 3);      // no auxiliary accounting: no quantity
    AddOpeningRow("21", -1, 5, 1);      // not below 2
    AddOpeningRow("9", 1, 1000);        // matches no account
    AddVoucherRow("1-1");

    QList<OpeningBalance> sums;
    // An empty parent code stands for the top level. The results follow the order of the accounts
    // passed in, so they can be matched by index.
    writer.LoadChildOpeningBalances(QString(), top, sums, &db);
    ASSERT_EQ(sums.size(), 3);
    EXPECT_DOUBLE_EQ(sums[0].m_amount, 30);
    EXPECT_DOUBLE_EQ(sums[0].m_quantity, 1.5);
    EXPECT_DOUBLE_EQ(sums[1].m_amount, 7);
    EXPECT_DOUBLE_EQ(sums[1].m_quantity, 0);
    EXPECT_DOUBLE_EQ(sums[2].m_amount, -5);
    EXPECT_DOUBLE_EQ(sums[2].m_quantity, -1);

    // A level reads only its own subtree; each result keeps the table flag.
    QList<CZwSubt> level;
    for (const char* code : {"1-1", "1-2"}) {
        CZwSubt account(CZwSubt::kAccounts);
        account.Code() = code;
        account.Auxiliary() = "0";
        level << account;
    }
    QList<OpeningBalance> below;
    // Account 1-2 has no row of its own; its -100 comes from 1-2-1 below it.
    writer.LoadChildOpeningBalances("1", level, below, &db);
    ASSERT_EQ(below.size(), 2);
    EXPECT_DOUBLE_EQ(below[0].m_amount, 130);
    EXPECT_DOUBLE_EQ(below[1].m_amount, -100);
    EXPECT_EQ(below[1].m_tableFlag, 1);

    // Read alone, the credit row keeps its amount and gives its direction.
    OpeningBalance read;
    // Here the amount is 100 and the direction -1, whereas a level sum puts the sign into the
    // amount.
    EXPECT_EQ(read.ReadOpeningBalance("1-2-1", &db), -1);
    EXPECT_DOUBLE_EQ(read.m_amount, 100);
    EXPECT_DOUBLE_EQ(read.m_quantity, 0.5);
}

// Codes holding the engines' wildcards and the quote, beside codes such a
// code would match as a pattern: each code opens, sums and replaces only
// its own rows, in the accounts' journal and in the item chart's.
TEST_F(Opening, CodesHoldingWildcardsReadAndWriteOnlyTheirOwnRows)
{
    const QStringList codes = {"1_", "1%", "1*", "1?", "1#", "1[", "1'"};
    const QStringList nearMisses = {"1A", "15", "1", "1AB", "1[]", "1x'"};
    LedgerTable::ItemChartJournal().Create(&db);
    for (const bool accounts : {true, false}) {
        const QString journal = accounts ? QStringLiteral("P0") : QStringLiteral("PX");
        SCOPED_TRACE(journal.toStdString());
        // The flag selects the journal: 1 for the accounts' P0, 0 for the item chart's PX.
        const OpeningBalance opening(accounts ? 1 : 0);
        // Every code and its one sub-account hold an opening row; the amount tells whose it is.
        const auto reset = [&] {
            // The rows are rebuilt for each code, because the writes further down change the
            // table. Amounts count up from 1, and the quantity is a tenth of the amount.
            db.Execute(QStringLiteral("Delete From ") + journal);
            double amount = 1;
            for (const QString& code : codes + nearMisses) {
                for (const QString& c : {code, code + QStringLiteral("-1")}) {
                    db.Execute(QStringLiteral("Insert Into %1(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                              "Values('20170101','',0,'','期 初 余 额',?,1,?,?,'4','01','101','0','0')")
                                   .arg(journal),
                               dbFailOnError, {c, amount, amount / 10});
                    amount += 1;
                }
            }
        };
        const auto rows = [&] {
            return Texts(QStringLiteral("Select RTrim(KNO),CStr(MY) From %1 Order By KNO,MY").arg(journal), 2);
        };
        for (const QString& code : codes) {
            SCOPED_TRACE(code.toStdString());
            reset();
            const QStringList before = rows();
            // Each code takes two amounts in turn, its own and its sub-account's. For "1*" at
            // index 2 they are 1 + 2 × 2 = 5 and 6.
            const qsizetype own = (codes + nearMisses).indexOf(code);
            const double ownAmount = 1 + 2 * own;
            const double childAmount = ownAmount + 1;

            OpeningBalance read(accounts ? 1 : 0);
            EXPECT_EQ(read.ReadOpeningBalance(code, &db), 1);
            EXPECT_DOUBLE_EQ(read.m_amount, ownAmount);
            EXPECT_DOUBLE_EQ(read.m_quantity, ownAmount / 10);

            CZwSubt account(accounts ? CZwSubt::kAccounts : CZwSubt::kItemChart);
            account.Code() = code;
            account.Auxiliary() = QStringLiteral("1");
            CZwSubt child = account;
            child.Code() = code + QStringLiteral("-1");
            QList<OpeningBalance> sums;
            // Both calls append to the same list: first the sum over the code's subtree, 5 + 6 =
            // 11 for "1*", then the sub-account alone, 6.
            opening.LoadChildOpeningBalances(QString(), {account}, sums, &db);
            opening.LoadChildOpeningBalances(code, {child}, sums, &db);
            ASSERT_EQ(sums.size(), 2);
            EXPECT_DOUBLE_EQ(sums[0].m_amount, ownAmount + childAmount);
            EXPECT_DOUBLE_EQ(sums[1].m_amount, childAmount);
            EXPECT_DOUBLE_EQ(sums[1].m_quantity, childAmount / 10);

            // Writing the sub-account replaces its row and drops its parent's only.
            ASSERT_EQ(opening.WriteOpeningBalance(code + QStringLiteral("-1"), -1, 0.5, 77, Author(), &db), 1);
            // Two rows leave the snapshot, the parent's and the sub-account's old one, and the new
            // row of 77 joins it. All the others must be unchanged, which catches a delete that
            // used the code as a pattern.
            QStringList expected = before;
            expected.removeOne(code + QStringLiteral("|") + QString::number(ownAmount));
            expected.removeOne(code + QStringLiteral("-1|") + QString::number(childAmount));
            expected << code + QStringLiteral("-1|77");
            expected.sort();
            QStringList after = rows();
            after.sort();
            EXPECT_EQ(after, expected);
            EXPECT_EQ(read.ReadOpeningBalance(code + QStringLiteral("-1"), &db), -1);
            EXPECT_DOUBLE_EQ(read.m_amount, 77);
            EXPECT_DOUBLE_EQ(read.m_quantity, 0.5);

            // A zero balance removes that one row.
            ASSERT_EQ(opening.WriteOpeningBalance(code + QStringLiteral("-1"), 1, 0, 0, Author(), &db), 1);
            // The parent's row was already gone, so the zero balance takes away just the row of
            // 77.
            expected.removeOne(code + QStringLiteral("-1|77"));
            after = rows();
            after.sort();
            EXPECT_EQ(after, expected);
        }
    }
}

} // namespace
