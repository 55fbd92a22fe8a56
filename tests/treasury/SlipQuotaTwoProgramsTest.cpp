// Two programs storing slips on one unit's quota in one year file: what one
// stored while the other's operator was looking at its quota question counts
// when the other's slip is written, so the quota is not overspent unasked.
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/LockWait.h"
#include "tests/treasury/SlipFormFixture.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

class SlipQuotaTwoPrograms : public SlipFormYear {
protected:
    void SetUp() override
    {
        OpenSlipYear(QStringLiteral("tvd"));
        // The unit may spend 100 on each of two budget subjects.
        Indicator(QStringLiteral("320101"), QStringLiteral("9101"), 100);
        Indicator(QStringLiteral("320102"), QStringLiteral("9101"), 100);
        ASSERT_TRUE(OpenDatabase(&other, path));
    }
    void TearDown() override
    {
        other.Close();
        SlipFormYear::TearDown();
    }
    // The other program stores slip 00002 of 80 on the second subject, on
    // its own connection.
    void OtherProgramStores()
    {
        PaymentSlipRow header = Header(0, QStringLiteral("00002"));
        const QList<PaymentSlipRow> lines{
            Line(0, QStringLiteral("501"), QStringLiteral("320102"), QStringLiteral("9101"), 80)};
        // Within its quota: stored without a question.
        EXPECT_TRUE(CheckSlipQuota(Config().Policies().slipQuota, 0, QString(), lines, &other));
        EXPECT_TRUE(InsertSlip(header, lines, QStringLiteral("102"), &other));
    }
    QString Over(const QString& list) { return QStringLiteral("下列（单位 - 科目）金额超标：\n\n%1\n继续吗？").arg(list); }

    CDaoDatabase other;
};

TEST_F(SlipQuotaTwoPrograms, ASlipStoredWhileTheQuestionShowsIsCountedBeforeTheWrite)
{
    // The operator of this program goes on over the first subject's quota;
    // what he then says of the second subject, which the other program
    // filled meanwhile, decides.
    for (const int secondAnswer : {fw::IDNO, fw::IDYES}) {
        SCOPED_TRACE(secondAnswer);
        Exec(QStringLiteral("Delete From YsMoney"));
        auto doc = OpenDoc(0);
        ASSERT_TRUE(doc);
        NewSlip(*doc);
        TypeLine(*doc, 0, QStringLiteral("320101"), QStringLiteral("101"), QStringLiteral("501"), QStringLiteral("150"));
        TypeLine(*doc, 1, QStringLiteral("320102"), QStringLiteral("101"), QStringLiteral("501"), QStringLiteral("80"));

        lxtest::UiScript ui;
        bool otherStored = false;
        ui.WhileMessageShows([&](const QString&) {
            if (!otherStored) {
                otherStored = true;
                OtherProgramStores();
            }
        });
        ui.ExpectMessage(Over(QStringLiteral("101 - 20101\n")), fw::IDYES);
        ui.ExpectMessage(Over(QStringLiteral("101 - 20101\n101 - 20102\n")), secondAnswer);
        EXPECT_EQ(doc->SaveData(0), secondAnswer == fw::IDYES);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        if (secondAnswer == fw::IDNO) {
            // Only the other program's slip: the second subject holds 80 of 100.
            EXPECT_THAT(StoredLines(), ElementsAre(QStringLiteral("00002|0|80.00|320102|9101|0")));
        } else {
            EXPECT_THAT(StoredLines(), ElementsAre(QStringLiteral("00001|0|150.00|320101|9101|0"),
                                                   QStringLiteral("00001|1|80.00|320102|9101|0"),
                                                   QStringLiteral("00002|0|80.00|320102|9101|0")));
        }
    }
}

TEST_F(SlipQuotaTwoPrograms, TheStoresCheckRunsInsideItsTransactionAndARefusalWritesNothing)
{
    PaymentSlipRow header = Header(0, QStringLiteral("00001"));
    const QList<PaymentSlipRow> lines{
        Line(0, QStringLiteral("501"), QStringLiteral("320101"), QStringLiteral("9101"), 60)};
    // Inside the check this connection holds the write lock: the other
    // program cannot store until the check and the write are done.
    bool otherLocked = false;
    const int oldLimit = LockWaitLimit();
    SetLockWaitLimit(0);
    EXPECT_FALSE(InsertSlip(header, lines, QStringLiteral("102"), &db, nullptr, [&] {
        try {
            other.Execute(QStringLiteral("Insert Into YsMoney(Fs,DH,RN,My) Values('0','00009',0,1)"), dbFailOnError);
        } catch (const CDaoException&) {
            otherLocked = true;
        }
        return false;
    }));
    SetLockWaitLimit(oldLimit);
    EXPECT_TRUE(otherLocked);
    EXPECT_TRUE(StoredLines().isEmpty());
    // Replacing: a refused check keeps the stored slip as it was.
    ASSERT_TRUE(InsertSlip(header, lines, QStringLiteral("102"), &db));
    PaymentSlipRow changed = header;
    QList<PaymentSlipRow> more = lines;
    more[0].My = 90;
    EXPECT_FALSE(ReplaceSlip(changed, header, more, QStringLiteral("102"), &db, nullptr, [] { return false; }));
    EXPECT_THAT(StoredLines(), ElementsAre(QStringLiteral("00001|0|60.00|320101|9101|0")));
}

} // namespace
} // namespace treasurytest
