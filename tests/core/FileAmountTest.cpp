// Amounts read from outside files: a number within the voucher bound is an
// amount; NULL, text and numbers beyond the bound are not, and read as what
// they are in a refusal.
#include "core/DatabaseAccess.h"
#include "core/FileAmount.h"
#include "core/TableColumns.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(FileAmount, OnlyNumbersWithinTheVoucherBoundAreAmounts)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("fileamount"));
    CDaoDatabase db;
    ASSERT_TRUE(CreateUnprotectedDatabase(&db, dir + QStringLiteral("/a.mdb")));
    TableDeclaration(QStringLiteral("T"), {LongColumn("N"), DoubleColumn("V"), CharColumn("S", 20)}).Create(&db);
    const struct {
        const char* insert;
        std::optional<double> amount;
        const char* shown;
    } cases[] = {
        {"1,5,''", 5, "5"},
        {"2,-70368744177663.99,''", -70368744177663.99, "-70368744177663.99"},
        {"3,70368744177664,''", std::nullopt, "70368744177664"},
        {"4,1e308,''", std::nullopt, "1e+308"},
        {"5,1e308*10,''", std::nullopt, "inf"},
        {"6,NULL,''", std::nullopt, "空值"},
    };
    for (const auto& c : cases) {
        db.Execute(QStringLiteral("Insert Into T(N,V,S) Values(%1)").arg(QString::fromLatin1(c.insert)));
    }
    db.Execute(QStringLiteral("Insert Into T(N,V,S) Values(7,0,'12.5')"));
    CDaoRowReader rows(&db, QStringLiteral("Select V,S,N From T Order By N"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        ASSERT_TRUE(rows.MoveNext());
        EXPECT_EQ(FileAmount(rows, 0), c.amount);
        EXPECT_EQ(FileValueText(rows, 0), QString::fromUtf8(c.shown));
    }
    // Text is no amount, even when it reads as a number.
    ASSERT_TRUE(rows.MoveNext());
    EXPECT_EQ(FileAmount(rows, 1), std::nullopt);
    EXPECT_EQ(FileValueText(rows, 1), QStringLiteral("“12.5”"));
    // A count is a number.
    EXPECT_EQ(FileAmount(rows, 2), 7.0);
    EXPECT_EQ(FileAmountRefusal(QStringLiteral("/a/b.ckbb"), QStringLiteral("第3行"), QStringLiteral("空值")),
              QStringLiteral("数据文件“/a/b.ckbb”第3行的金额不合适（空值），其绝对值应不大于 70,368,744,177,663.99，数据未被载入！"));
}

} // namespace
