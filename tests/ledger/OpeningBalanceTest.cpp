// Opening balances as journal rows without a voucher number: reading one,
// summing a level's subtrees, and replacing one with its parent's removed.
#include "ledger/OpeningBalance.h"
#include "platform/jet/CDaoException.h"
#include "tests/ledger/AccountFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;

class Opening : public AccountYear {
protected:
    OpeningBalance writer;
};

TEST_F(Opening, AWrittenRowIsRoundedAndCarriesTheOpeningMarks)
{
    ASSERT_EQ(writer.WriteOpeningBalance("1-2", -1, 1.23456, 1234.567, &db), 1);
    EXPECT_THAT(OpeningRows(), ElementsAre("1-2|-1|1234.57|1.2346"));
    EXPECT_THAT(Texts("Select RTrim(T),'['+CER+']',CStr(RN),'['+DZ+']',RTrim(MRY),RTrim(MK),RTrim(TT),RTrim(OPNO),"
                      "RTrim(LY),RTrim(bz) From P0",
                      10),
                ElementsAre("20170101|[]|0|[]|期 初 余 额|4|01|101|0|0"));

    OpeningBalance read;
    EXPECT_EQ(read.ReadOpeningBalance("1-2", &db), -1);
    EXPECT_DOUBLE_EQ(read.m_amount, 1234.57);
    EXPECT_DOUBLE_EQ(read.m_quantity, 1.2346);
}

TEST_F(Opening, AZeroBalanceRemovesTheRowAndWritesNone)
{
    AddOpeningRow("1-1", 1, 50);
    ASSERT_EQ(writer.WriteOpeningBalance("1-1", 1, 0, 0, &db), 1);
    EXPECT_TRUE(OpeningRows().isEmpty());

    OpeningBalance read;
    read.m_amount = 7;
    EXPECT_EQ(read.ReadOpeningBalance("1-1", &db), 0);
    EXPECT_EQ(read.m_amount, 0);
    EXPECT_EQ(read.m_quantity, 0);
}

TEST_F(Opening, WritingAnAccountRemovesItsParentsRowOnly)
{
    AddOpeningRow("1", 1, 10);
    AddOpeningRow("1-2", 1, 20);
    AddOpeningRow("1-2-1", 1, 30);
    AddVoucherRow("1-2");
    ASSERT_EQ(writer.WriteOpeningBalance("1-2-1", 1, 0, 35, &db), 1);
    EXPECT_THAT(OpeningRows(), ElementsAre("1|1|10.00|0.0000", "1-2-1|1|35.00|0.0000"));
    // Vouchers of the parent are no opening rows.
    EXPECT_EQ(Count("Select Count(*) From P0 Where KNO='1-2'"), 1);

    // A first-level account has no parent to lose a row.
    ASSERT_EQ(writer.WriteOpeningBalance("1", -1, 0, 12, &db), 1);
    EXPECT_THAT(OpeningRows(), ElementsAre("1|-1|12.00|0.0000", "1-2-1|1|35.00|0.0000"));
}

TEST_F(Opening, TheSummaryNamesTheCarryWhenLastYearsFileExists)
{
    MakeYear("2016");
    ASSERT_EQ(writer.WriteOpeningBalance("2", 1, 0, 5, &db), 1);
    EXPECT_EQ(Texts("Select RTrim(MRY) From P0", 1), QStringList{"上 年 结 转"});
}

TEST_F(Opening, WithoutAStartOfPeriodOneNothingChanges)
{
    AddOpeningRow("1-1", 1, 50);
    Exec({"Delete From SysCsTab Where Cs=4 And CsN=1"});
    EXPECT_EQ(writer.WriteOpeningBalance("1-1", 1, 0, 80, &db), 0);
    EXPECT_THAT(OpeningRows(), ElementsAre("1-1|1|50.00|0.0000"));
}

TEST_F(Opening, AFailedInsertKeepsTheRowsItWouldHaveReplaced)
{
    const QString parent = "1-2-3-4-5-6-7-8-9-10";   // 20 bytes
    const QString child = parent + "-123456";         // 27: too long for the code column
    AddOpeningRow(parent, 1, 40);
    EXPECT_THROW(writer.WriteOpeningBalance(child, 1, 0, 10, &db), CDaoException);
    EXPECT_THAT(OpeningRows(), ElementsAre(parent + "|1|40.00|0.0000"));
}

TEST_F(Opening, LevelSumsAreSignedAndCoverEachAccountsSubtree)
{
    QList<CZwSubt> top;
    for (const auto& [code, fz] : {std::pair{"1", "1"}, {"2", "0"}, {"21", "1"}}) {
        CZwSubt account(CZwSubt::kAccounts);
        account.Code() = code;
        account.Auxiliary() = fz;
        top << account;
    }
    AddOpeningRow("1-1", 1, 130, 2);
    AddOpeningRow("1-2-1", -1, 100, 0.5);
    AddOpeningRow("2-1", 1, 7, 3);      // no auxiliary accounting: no quantity
    AddOpeningRow("21", -1, 5, 1);      // not below 2
    AddOpeningRow("9", 1, 1000);        // matches no account
    AddVoucherRow("1-1");

    QList<OpeningBalance> sums;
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
    writer.LoadChildOpeningBalances("1", level, below, &db);
    ASSERT_EQ(below.size(), 2);
    EXPECT_DOUBLE_EQ(below[0].m_amount, 130);
    EXPECT_DOUBLE_EQ(below[1].m_amount, -100);
    EXPECT_EQ(below[1].m_tableFlag, 1);

    // Read alone, the credit row keeps its amount and gives its direction.
    OpeningBalance read;
    EXPECT_EQ(read.ReadOpeningBalance("1-2-1", &db), -1);
    EXPECT_DOUBLE_EQ(read.m_amount, 100);
    EXPECT_DOUBLE_EQ(read.m_quantity, 0.5);
}

} // namespace
