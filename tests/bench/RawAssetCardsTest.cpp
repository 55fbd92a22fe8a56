// The asset benchmark's hand-written depreciation voucher restates the
// product's rule for what a card is charged (its cost, what was charged
// before, the cap at cost less residual value). Run beside the product on a
// small year of the same kind, the two must charge every card alike: a rule
// changed in the product shows here, not as an aborted benchmark.
#include "bench/BenchSupport.h"
#include "bench/RawAssetCards.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

const char* const kRawKey = "x'746573742d61737365742d63617264732d6b65792d30313233343536373839'";

TEST(RawAssetCardsTest, ChargesEveryCardAsTheProductDoesOnASmallYear)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString layerPath = dir.path() + QStringLiteral("/assets.qkd");
    const QString rawPath = dir.path() + QStringLiteral("/assets.db");
    // 400 cards whose accumulated-depreciation accounts carry rows in every
    // month, before the period and after it, with the year's opening row.
    ASSERT_EQ(0, bench::BuildAssetCardFiles(layerPath, rawPath, kRawKey, 400, 24000));

    CDaoDatabase layer;
    ASSERT_TRUE(OpenDatabase(&layer, layerPath));
    std::vector<double> product;
    const double productVoucher = bench::ProductDepreciationVoucher(&layer, &product);

    sqlite3* raw = bench::OpenRawSqlite(rawPath, kRawKey);
    std::vector<double> byHand;
    double rawVoucher = 0;
    {
        bench::RawAssetCards cards(raw);
        rawVoucher = cards.Voucher(&byHand);
    }
    sqlite3_close(raw);

    ASSERT_FALSE(product.empty());
    EXPECT_THAT(byHand, ::testing::Pointwise(::testing::DoubleNear(0.005), product));
    EXPECT_NEAR(productVoucher, rawVoucher, 0.01);
}

} // namespace
