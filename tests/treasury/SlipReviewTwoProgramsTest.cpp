// Reviewing a slip and cancelling its review while another program changes
// the same slip. The other program's change is held in its transaction until
// this program waits for the file's write lock, and is committed then: the
// checks must see it, so they have to run inside the write's transaction.
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/common/OtherProgram.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"


#include <gtest/gtest.h>

namespace treasurytest {
namespace {

using lxtest::OtherProgram;

class SlipReviewTwoPrograms : public SlipYear {
protected:
    void SetUp() override { OpenWithTables(QStringLiteral("tvd")); }
    // "OPNO0|OPNO1|KTT|Cer" of each line of slip 00001.
    QStringList State()
    {
        return Texts(QStringLiteral("Select Rtrim(OPNO0)+'|'+Rtrim(OPNO1)+'|'+Rtrim(KTT)+'|'+Rtrim(Cer) From YsMoney "
                                    "Where DH='00001' Order By RN"));
    }
};

TEST_F(SlipReviewTwoPrograms, ChecksSeeWhatAnotherProgramCommittedWhileThisOneWaitedToWrite)
{
    const struct {
        const char* name;
        const char* reviewedBy; // the review stored before, "" none
        bool cancel;
        const char* meanwhile;
        const char* state; // of both lines afterwards
    } cases[] = {
        {"review while another reviews", "", false, "Update YsMoney Set Opno1='105' Where DH='00001'", "102|105||"},
        {"cancel while another books", "103", true, "Update YsMoney Set KTT='03',Cer='0007' Where DH='00001'",
         "102|103|03|0007"},
        {"cancel while the month is closed", "103", true, "Update SYSTAB Set MM=3", "102|103||"},
        {"cancel a review another has taken over", "103", true, "Update YsMoney Set Opno1='105' Where DH='00001'",
         "102|105||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExecAll({QStringLiteral("Delete From YsMoney"), QStringLiteral("Update SYSTAB Set MM=0")});
        ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                               {Line(0, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 5),
                                Line(0, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 7)},
                               QStringLiteral("102"), &db));
        if (*c.reviewedBy) {
            ASSERT_EQ(ReviewSlip(0, QStringLiteral("00001"), QString::fromUtf8(c.reviewedBy), &db), 1);
        }
        OtherProgram other(path);
        other.Hold({QString::fromUtf8(c.meanwhile)});
        const int done = c.cancel ? CancelSlipReview(0, QStringLiteral("00001"), QStringLiteral("103"), &db)
                                  : ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("103"), &db);
        EXPECT_TRUE(other.Committed());
        EXPECT_EQ(done, 0);
        const QString state = QString::fromUtf8(c.state);
        EXPECT_EQ(State(), (QStringList{state, state}));
    }
}

} // namespace
} // namespace treasurytest
