// Two programs numbering vouchers in one year file at the same time: each
// takes the next number and stores its voucher, taking the next one again
// when the other was quicker. No number is ever stored twice and every
// voucher is stored whole.
#include "tests/common/ChildTest.h"
#include "shell/COperEnv.h"
#include "tests/vouchers/VoucherFixture.h"

#include <QFile>
#include <QSet>
#include <QThread>

namespace {

using namespace vouchertest;

const char* const kFileVar = "LX_VOUCHER_FILE";
const char* const kGoVar = "LX_VOUCHER_GO";
const char* const kMakerVar = "LX_VOUCHER_MAKER";
constexpr int kVouchersEach = 40;

// The DISABLED_ prefix keeps this out of an ordinary run; the test below starts it by name in two
// child processes, which differ only in the maker they are given.
TEST(ConcurrentNumberingChild, DISABLED_StoreVouchers)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("numbering-child"));
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    VoucherApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, qEnvironmentVariable(kFileVar)));
    app.SetYearDatabase(&db);
    const QString maker = qEnvironmentVariable(kMakerVar);
    app.GetOperEnv().SetOperator(maker, QString());
    lxtest::TellParent("ready");
    // Looks for the go file every 5 ms, at most 12000 times, which is about a minute.
    for (int wait = 0; !QFile::exists(qEnvironmentVariable(kGoVar)) && wait < 12000; ++wait) {
        QThread::msleep(5);
    }
    int stored = 0;
    int taken = 0;
    while (stored < kVouchersEach) {
        // The number is not reserved by asking for it: the other program may store it before the
        // insert below. A result other than 1 counts as taken, and the loop asks again until 40
        // vouchers of its own are stored.
        const QString number = NextVoucherNumber(QString(), QStringLiteral("03"), &db);
        ASSERT_FALSE(number.isEmpty());
        // Debit 30 against credits 20 and 10, so the voucher balances. Its three lines give the 6
        // * 40 = 240 rows that the parent counts for both programs.
        const VoucherEntryArray lines = {Line(maker, QStringLiteral("101"), 1, 30), Line(maker, QStringLiteral("102"), -1, 20),
                                         Line(maker, QStringLiteral("103"), -1, 10)};
        if (InsertVoucher(Header(QStringLiteral("03"), number, maker), lines, &db) == 1) {
            ++stored;
        } else {
            ++taken;
        }
    }
    // db is declared after app and so destroyed before it; app must let go of the pointer first.
    app.SetYearDatabase(nullptr);
    RegistryStore::SetFilePath(QString());
    std::printf("taken %d\n", taken);
}

using ConcurrentNumbering = VoucherYear;

TEST_F(ConcurrentNumbering, TwoProgramsNeverStoreTwoVouchersUnderOneNumber)
{
    const QString go = root + QStringLiteral("/go");
    lxtest::ChildTest first(QStringLiteral("ConcurrentNumberingChild.DISABLED_StoreVouchers"),
                            {{kFileVar, path}, {kGoVar, go}, {kMakerVar, QStringLiteral("102")}});
    lxtest::ChildTest second(QStringLiteral("ConcurrentNumberingChild.DISABLED_StoreVouchers"),
                             {{kFileVar, path}, {kGoVar, go}, {kMakerVar, QStringLiteral("103")}});
    ASSERT_TRUE(first.WaitForLine("ready")) << first.Output();
    ASSERT_TRUE(second.WaitForLine("ready")) << second.Output();
    // Both children are ready by now, so one empty file releases them together.
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(first.Passed()) << first.Output();
    ASSERT_TRUE(second.Passed()) << second.Output();

    const QStringList numbers = Numbers();
    // The size rules out duplicates that the set below would hide; the set then demands 0001 to
    // 0080 without a gap.
    ASSERT_EQ(numbers.size(), 2 * kVouchersEach);
    QSet<QString> expected;
    for (int serial = 1; serial <= 2 * kVouchersEach; ++serial) {
        expected.insert(QStringLiteral("03/%1").arg(serial, 4, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()), expected);
    // Every voucher whole, its lines by its own maker.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER<>''")), 6 * kVouchersEach);
    // A line whose maker differs from that of its voucher's header drops out of the join and
    // lowers the count.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Inner Join CerDir On P0.TT=CerDir.TT And P0.CER=CerDir.CER "
                                   "Where P0.MRY=CerDir.OPP And P0.OPNO=CerDir.OPP")),
              6 * kVouchersEach);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where OPP='102'")), kVouchersEach);
}

} // namespace
