// Two programs writing one year file at the same time, as a unit's two
// accountants do: saves wait for each other instead of failing, and a save
// that meets a month closing either comes before it (and the closing then
// refuses the unreviewed voucher) or is refused for the closed month.
#include "ledger/MonthClosing.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/ChildTest.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/VoucherSave.h"

#include <QFile>
#include <QThread>

namespace {

using namespace vouchertest;

const char* const kFileVar = "LX_SAVE_FILE";
const char* const kGoVar = "LX_SAVE_GO";
const char* const kFirstVar = "LX_SAVE_FIRST";
const char* const kCountVar = "LX_SAVE_COUNT";
constexpr int kVouchersEach = 40;
constexpr int kRaceMonths = 6;

// Gives up after 12000 waits of 2 ms, about 24 seconds, and returns false so that the child's
// ASSERT_TRUE ends its test.
bool WaitForFile(const QString& path)
{
    for (int wait = 0; wait < 12000; ++wait) {
        if (QFile::exists(path)) {
            return true;
        }
        QThread::msleep(2);
    }
    return false;
}

// The other program: as the voucher window saves, the date checked first
// and then the voucher stored.
struct SavingProgram {
    // The result of opening is kept in a field because ASSERT_ macros return from the function and
    // cannot be used in a constructor; each test asserts it before doing anything else.
    SavingProgram()
    {
        const QString folder = lxtest::MakeTempDir(QStringLiteral("saving-child"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        opened = OpenDatabase(&db, qEnvironmentVariable(kFileVar));
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QString());
    }
    // This body runs before the members are destroyed, so app gives up the database while db still
    // exists. db goes first, being declared after app.
    ~SavingProgram()
    {
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }
    // "stored", "refused" (a message for the user) or "error <engine text>".
    QString Save(const QString& month, const QString& number)
    {
        VoucherRecord h = Header(month, number);
        // This check is made before the store begins, so the month can still close between the
        // two. StoreVoucher has to notice that itself, and its refusal is reported with the same
        // word as one made here.
        if (!CheckVoucherDate(h, &db).isEmpty()) {
            return QStringLiteral("refused");
        }
        // An engine error, such as a lock that could not be had, becomes a text of its own. It
        // equals neither stored nor refused, so both parent tests fail on it and show the engine's
        // message.
        try {
            const VoucherStoreResult r = StoreVoucher(
                h, nullptr, lxtest::SessionOperatorNo(),
                {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, 50),
                 Line(QStringLiteral("提现"), QStringLiteral("102"), -1, 50)},
                {}, &db, {}, app.ledger->Modules());
            return r == VoucherStoreResult::Stored ? QStringLiteral("stored") : QStringLiteral("refused");
        } catch (const CDaoException& e) {
            return QStringLiteral("error ") + e.GetErrorMessage();
        }
    }

    VoucherApp app;
    CDaoDatabase db;
    bool opened = false;
};

// Each program gets its own range of serials: first 1 and count 40 give 0001 to 0040, first 41
// gives 0041 to 0080. The numbers cannot clash, so a save that fails has failed for another
// reason, such as the other program's writing.
TEST(ConcurrentSaveChild, DISABLED_SaveVouchers)
{
    SavingProgram program;
    ASSERT_TRUE(program.opened);
    const int first = qEnvironmentVariableIntValue(kFirstVar);
    const int count = qEnvironmentVariableIntValue(kCountVar);
    lxtest::TellParent("ready");
    ASSERT_TRUE(WaitForFile(qEnvironmentVariable(kGoVar)));
    for (int serial = first; serial < first + count; ++serial) {
        const QString result = program.Save(QStringLiteral("03"), QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(result, QStringLiteral("stored")) << serial;
    }
}

// One voucher of each month, saved the moment the parent starts closing it.
TEST(ConcurrentSaveChild, DISABLED_SaveWhileTheMonthCloses)
{
    SavingProgram program;
    ASSERT_TRUE(program.opened);
    lxtest::TellParent("ready");
    for (int month = 1; month <= kRaceMonths; ++month) {
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        // There is one go file for each month, its name ending in the two digits, so the child
        // cannot run ahead of the parent into a month whose closing has not been started.
        ASSERT_TRUE(WaitForFile(qEnvironmentVariable(kGoVar) + mm));
        const QString result = program.Save(mm, QStringLiteral("0001"));
        // Sends a line such as "03 stored", which the parent matches against the month it is
        // closing.
        lxtest::TellParent(QStringLiteral("%1 %2").arg(mm, result).toUtf8().constData());
    }
}

using ConcurrentSave = VoucherYear;

TEST_F(ConcurrentSave, TwoProgramsSavingAtOnceEachStoreEveryVoucher)
{
    const QString go = root + QStringLiteral("/go");
    lxtest::ChildTest first(QStringLiteral("ConcurrentSaveChild.DISABLED_SaveVouchers"),
                            {{kFileVar, path}, {kGoVar, go}, {kFirstVar, QStringLiteral("1")},
                             {kCountVar, QString::number(kVouchersEach)}});
    lxtest::ChildTest second(QStringLiteral("ConcurrentSaveChild.DISABLED_SaveVouchers"),
                             {{kFileVar, path}, {kGoVar, go}, {kFirstVar, QString::number(kVouchersEach + 1)},
                              {kCountVar, QString::number(kVouchersEach)}});
    ASSERT_TRUE(first.WaitForLine("ready")) << first.Output();
    ASSERT_TRUE(second.WaitForLine("ready")) << second.Output();
    QFile(go).open(QIODevice::WriteOnly);
    EXPECT_TRUE(first.Passed()) << first.Output();
    EXPECT_TRUE(second.Passed()) << second.Output();
    // 80 headers and, at two lines a voucher, 160 lines: a voucher stored in part would upset one
    // of the counts.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where TT='03'")), 2 * kVouchersEach);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where TT='03'")), 4 * kVouchersEach);
}

TEST_F(ConcurrentSave, ASaveMeetingTheClosingOfItsMonthNeverLandsInTheClosedMonth)
{
    const QString go = root + QStringLiteral("/go");
    lxtest::ChildTest saver(QStringLiteral("ConcurrentSaveChild.DISABLED_SaveWhileTheMonthCloses"),
                            {{kFileVar, path}, {kGoVar, go}});
    ASSERT_TRUE(saver.WaitForLine("ready")) << saver.Output();
    for (int month = 1; month <= kRaceMonths; ++month) {
        SCOPED_TRACE(month);
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        // The file is made right before the closing so that the two writes overlap. Which one wins
        // is left open, and both outcomes are checked below.
        QFile(go + mm).open(QIODevice::WriteOnly);
        MonthCloseCheck closing;
        ASSERT_NO_THROW(closing = CloseMonth(&db, mm));
        // Waiting for the child's answer before counting matters: until then its save may still be
        // under way and the counts could change.
        const QString line = QString::fromUtf8(saver.NextLine());
        ASSERT_TRUE(line == mm + QStringLiteral(" stored") || line == mm + QStringLiteral(" refused")) << saver.Output();
        const bool saved = line.endsWith(QLatin1String("stored"));
        // Counts the vouchers of the month not yet marked '4'. A saved voucher arrives without
        // that mark, so the count is 1 if the save came first and 0 if it was refused.
        const int unreviewed = Count(QStringLiteral("Select Count(*) From CerDir Where TT='%1' And MK<>'4'").arg(mm));
        if (closing.CanClose()) {
            // Closed first: the save was refused and left nothing.
            EXPECT_FALSE(saved) << saver.Output();
            EXPECT_EQ(unreviewed, 0);
        } else {
            // Saved first: the closing refused the voucher it found.
            EXPECT_TRUE(saved) << saver.Output();
            EXPECT_EQ(closing.outcome, MonthCloseCheck::Unreviewed);
            EXPECT_EQ(unreviewed, 1);
            // Marks the voucher reviewed in header and lines directly, so that the second closing
            // passes. Either way the month ends up closed, as the check of MM after the branches
            // requires.
            Exec(QStringLiteral("Update CerDir Set MK='4' Where TT='%1'").arg(mm));
            Exec(QStringLiteral("Update P0 Set MK='4' Where TT='%1'").arg(mm));
            ASSERT_TRUE(CloseMonth(&db, mm).CanClose());
        }
        EXPECT_EQ(Count(QStringLiteral("Select Max(MM) From SysTab")), month);
    }
    // Read after the last month, when the child has no more go files to wait for and can end.
    EXPECT_TRUE(saver.Passed()) << saver.Output();
}

} // namespace
