// A category that takes a new code renumbers its vouchers, and what other
// modules keep for those vouchers follows them.
#include "ledger/VoucherCategory.h"
#include "platform/jet/CDaoException.h"
#include "tests/vouchers/VoucherFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace vouchertest;
using ::testing::ElementsAre;

// Vouchers of two categories in month 03, with slips pointing at one voucher of each. The first
// digit of a number is the category code and the other three the serial, so 1002 is the second
// voucher of category 1.
class CategoryRenumber : public VoucherYear {
protected:
    void SetUp() override
    {
        VoucherYear::SetUp();
        AddCategories({QStringLiteral("1"), QStringLiteral("2")});
        for (const char* number : {"1001", "1002", "2001"}) {
            ASSERT_TRUE(Store(QStringLiteral("03"), QString::fromLatin1(number)));
        }
        // A slip names its voucher by month and number. Slip 1 points at 1002, which a new code
        // for category 1 has to move; slip 2 points at 2001 and shows that the other category is
        // left alone.
        Exec(QStringLiteral("INSERT INTO Slip(NO,KTT,CER,T,OPP) VALUES(1,'03','1002','20170315','102')"));
        Exec(QStringLiteral("INSERT INTO Slip(NO,KTT,CER,T,OPP) VALUES(2,'03','2001','20170315','102')"));
    }
    QStringList Slips() { return Texts(QStringLiteral("Select CStr(NO)+':'+KTT+'/'+CER From Slip Order By NO"), 1); }
    QStringList LineNumbers()
    {
        // RN=1 gives one row for each voucher, so the list can be compared directly with what
        // Numbers() returns.
        return Texts(QStringLiteral("Select TT+'/'+CER From P0 Where CER<>'' And RN=1 Order By TT,CER"), 1);
    }
};

TEST_F(CategoryRenumber, VouchersTheirLinesAndTheirSlipsTakeTheNewPrefix)
{
    ASSERT_EQ(UpdateVoucherCategory(QStringLiteral("1"), {QStringLiteral("3"), QStringLiteral("收款")}, &db, app.ledger->Modules()), 1);
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/2001"), QStringLiteral("03/3001"), QStringLiteral("03/3002")));
    EXPECT_THAT(LineNumbers(),
                ElementsAre(QStringLiteral("03/2001"), QStringLiteral("03/3001"), QStringLiteral("03/3002")));
    EXPECT_THAT(Slips(), ElementsAre(QStringLiteral("1:03/3002"), QStringLiteral("2:03/2001")));
    // Numbering goes on under the new code.
    EXPECT_EQ(NextVoucherNumber(QStringLiteral("3"), QStringLiteral("03"), &db), QStringLiteral("3003"));
    // Code 1 is no longer a category here. The number expected for it follows 2001 of category 2,
    // so the old series 1001, 1002 is not taken up again.
    EXPECT_EQ(NextVoucherNumber(QStringLiteral("1"), QStringLiteral("03"), &db), QStringLiteral("2002"));
}

TEST_F(CategoryRenumber, AnEngineErrorHalfWayLeavesCategoriesAndVouchersAsTheyWere)
{
    // With this set the update ends in a CDaoException, and the checks below need category,
    // voucher, line and slip all unchanged.
    app.slips->broken = true;
    EXPECT_THROW(UpdateVoucherCategory(QStringLiteral("1"), {QStringLiteral("3"), QStringLiteral("收款")}, &db, app.ledger->Modules()),
                 CDaoException);
    EXPECT_EQ(VoucherCategoryName(QStringLiteral("1"), &db), QStringLiteral("类1"));
    EXPECT_EQ(VoucherCategoryName(QStringLiteral("3"), &db), QString());
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/1001"), QStringLiteral("03/1002"), QStringLiteral("03/2001")));
    EXPECT_THAT(LineNumbers(),
                ElementsAre(QStringLiteral("03/1001"), QStringLiteral("03/1002"), QStringLiteral("03/2001")));
    EXPECT_THAT(Slips(), ElementsAre(QStringLiteral("1:03/1002"), QStringLiteral("2:03/2001")));
}

} // namespace
