// A voucher of 200 lines saved over the stored one, the program killed at
// each moment of the save's commit: the year file opens as the program opens
// it, sound, with the stored voucher or the saved one whole and journal
// totals that agree with the journal; so does a copy of the folder taken
// right after the kill.
#include "tests/vouchers/VoucherFixture.h"

#include "ledger/JournalTotals.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/CommitKills.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "vouchers/VoucherSave.h"

#include <QFileInfo>

namespace vouchertest {
namespace {

constexpr int kLines = 200;

// Debits on 101 and credits on 102 and 501 of amounts from base up.
VoucherEntryArray LongVoucher(double base)
{
    VoucherEntryArray lines;
    for (int i = 0; i < kLines; ++i) {
        const QString account = i % 2 ? (i % 4 == 1 ? QStringLiteral("102") : QStringLiteral("501"))
                                      : QStringLiteral("101");
        lines << Line(QStringLiteral("第%1行").arg(i + 1), account, i % 2 ? -1 : 1, base + i / 2);
    }
    return lines;
}

QList<double> Amounts(const VoucherEntryArray& lines)
{
    QList<double> amounts;
    for (const VoucherEntry& line : lines) {
        amounts << line.amount;
    }
    return amounts;
}

class VoucherSaveKill : public VoucherYear {};

TEST_F(VoucherSaveKill, ASaveKilledAtAnyMomentLeavesTheStoredVoucherOrTheSavedOneWhole)
{
    for (const char* code : {"101", "102", "501"}) {
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('%1','科目%1',1,'0','0')").arg(QLatin1String(code)));
    }
    ASSERT_TRUE(Store(QStringLiteral("02"), QStringLiteral("0001")));
    ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0001")), LongVoucher(100), &db), 1);
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002")));
    ASSERT_TRUE(JournalTotalsKept(&db));
    app.SetYearDatabase(nullptr);
    db.Close();
    const QString folder = QFileInfo(path).absolutePath();
    const QString made = lxtest::CopyFolder(folder, QStringLiteral("voucher-made"));
    const QList<double> stored = Amounts(LongVoucher(100));
    const QList<double> saved = Amounts(LongVoucher(700));

    // The voucher window's save: the stored voucher replaced by the edited one.
    const auto save = [&] {
        CDaoDatabase session;
        ASSERT_TRUE(OpenDatabase(&session, path));
        app.SetYearDatabase(&session);
        const VoucherRecord old = Header(QStringLiteral("03"), QStringLiteral("0001"));
        ASSERT_EQ(StoreVoucher(old, &old, lxtest::SessionOperatorNo(), LongVoucher(700), {}, &session, {}, app.ledger->Modules()),
                  VoucherStoreResult::Stored);
        app.SetYearDatabase(nullptr);
    };
    const auto check = [&](const QString& file, bool ended) {
        CDaoDatabase opened;
        ASSERT_TRUE(OpenDatabase(&opened, file));
        EXPECT_EQ(opened.Connection()->IntegrityProblems(), QStringList());
        VoucherEntryArray lines;
        ReadVoucherLines(QStringLiteral("03"), QStringLiteral("0001"), lines, &opened);
        EXPECT_EQ(Amounts(lines), ended ? saved : stored);
        EXPECT_EQ(SelectLong(&opened, QStringLiteral("Select Count(*) From P0")), kLines + 4);
        EXPECT_FALSE(JournalTotalsDiffer(&opened));
        lxtest::ExpectNoJournalBeside(file);
    };
    EXPECT_GE(lxtest::KillAtEachMoment(made, path, save, check), 5);
}

} // namespace
} // namespace vouchertest
