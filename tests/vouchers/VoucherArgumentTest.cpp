// A drill-down names one voucher as "MM_number": the voucher document loads
// it; any other argument list leaves it to the voucher list.
#include "tests/vouchers/VoucherSessionFixture.h"

#include "vouchers/CLxzwpzDoc.h"

namespace vouchertest {
namespace {

TEST_F(ListTest, TheVoucherDocumentLoadsTheVoucherItsArgumentNames)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0012")));
    struct Case {
        QStringList arguments;
        bool accepted;
    };
    const Case cases[] = {
        {{QStringLiteral("03_0012")}, true},
        {{QStringLiteral("03_0013")}, false},
        {{QStringLiteral("04_0012")}, false},
        {{QStringLiteral("03_0012"), QStringLiteral("x")}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(',')).toStdString());
        CLxzwpzDoc voucher;
        voucher.m_pDatabase = &db;
        EXPECT_EQ(voucher.AcceptArguments(c.arguments), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(voucher.m_edited.TT, QStringLiteral("03"));
            EXPECT_EQ(voucher.m_edited.CER, QStringLiteral("0012"));
        }
    }
}

} // namespace
} // namespace vouchertest
