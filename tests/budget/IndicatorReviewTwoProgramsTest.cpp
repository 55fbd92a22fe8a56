// Deleting, reviewing and cancelling a review while another program changes
// the same document. The other program's change is held in its transaction
// until this program waits for the file's write lock, and is committed then:
// each check must see it, so it has to run inside the write's transaction.
#include "budget/IndicatorStore.h"
#include "core/DatabaseAccess.h"
#include "fiscal/TreasuryEdition.h"
#include "tests/budget/IndicatorFixture.h"
#include "tests/common/OtherProgram.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace indicatortest;

using lxtest::OtherProgram;

class IndicatorTwoPrograms : public IndicatorYear {
protected:
    QStringList Header()
    {
        return Texts(QStringLiteral("Select Rtrim(DH),Rtrim(OPNO0),Rtrim(OPNO1),Rtrim(OPNO2) From YsZbDir"), 4);
    }
    // A superior document 00001 made by 102, of March.
    void StoreDocument()
    {
        IndicatorRow h = MakeHeader(QStringLiteral("00001"), IndicatorKind::Superior);
        ASSERT_TRUE(h.SaveIndicatorDocument(&db, Config().Policies().roles, IndicatorClass::Superior, false, h.DH,
                                            {MakeRow(h, QStringLiteral("301"), QStringLiteral("91"), 100)}));
    }
};

TEST_F(IndicatorTwoPrograms, ChecksSeeWhatAnotherProgramCommittedWhileThisOneWaitedToWrite)
{
    enum Action { kDelete, kReview, kUnreview };
    const struct {
        const char* name;
        const char* reviewedBy; // the review stored before, "" none
        Action action;
        const char* self;
        const char* meanwhile;
        const char* told;   // the refusal
        const char* header; // DH|OPNO0|OPNO1|OPNO2 afterwards
    } cases[] = {
        {"delete while another reviews", "", kDelete, "102",
         "Update YsZbDir Set Opno1=Opno0,Opno2='105' Where DH='00001'", "该单已被复核，不能删除！",
         "00001|102|102|105"},
        {"delete while the month is closed", "", kDelete, "102", "Update SYSTAB Set MM=3", "该单所在会计月已结账！",
         "00001|102||"},
        {"delete while another takes the second making", "", kDelete, "102",
         "Update YsZbDir Set Opno1='104' Where DH='00001'", "该单非你所作，不能删除！", "00001|102|104|"},
        {"review while another reviews", "", kReview, "103",
         "Update YsZbDir Set Opno1=Opno0,Opno2='105' Where DH='00001'", "", "00001|102|102|105"},
        {"cancel a review another has taken over", "103", kUnreview, "103",
         "Update YsZbDir Set Opno2='105' Where DH='00001'", "", "00001|102|102|105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec({QStringLiteral("Delete From YsZbDir"), QStringLiteral("Delete From YsZb"), QStringLiteral("Update SYSTAB Set MM=0")});
        StoreDocument();
        if (*c.reviewedBy) {
            ASSERT_TRUE(ReviewIndicatorDocument(LedgerItems().Levels(), QStringLiteral("00001"), QString::fromUtf8(c.reviewedBy), &db));
        }
        OtherProgram other(path);
        other.Hold({QString::fromUtf8(c.meanwhile)});
        const QString self = QString::fromUtf8(c.self);
        UserMessage told;
        bool done = true;
        switch (c.action) {
        case kDelete:
            done = DeleteIndicatorDocument(false, QStringLiteral("00001"), self, &db, {}, &told);
            break;
        case kReview:
            done = ReviewIndicatorDocument(LedgerItems().Levels(), QStringLiteral("00001"), self, &db, &told);
            break;
        case kUnreview:
            done = UnreviewIndicatorDocument(QStringLiteral("00001"), self, &db);
            break;
        }
        EXPECT_TRUE(other.Committed());
        EXPECT_FALSE(done);
        EXPECT_EQ(told.text, QString::fromUtf8(c.told));
        EXPECT_EQ(Header(), QStringList{QString::fromUtf8(c.header)});
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='00001'")), 1);
    }
}

// The question about a superior document others draw on is asked with the
// file let go; what another program did meanwhile is checked again.
TEST_F(IndicatorTwoPrograms, ADeleteConfirmedWhileAnotherProgramReviewedIsRefused)
{
    StoreDocument();
    IndicatorRow allocation = MakeHeader(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation);
    allocation.DM = QStringLiteral("00001");
    allocation.WNO = 13;
    ASSERT_TRUE(allocation.SaveIndicatorDocument(
        &db, Config().Policies().roles, IndicatorClass::Expenditure, false, allocation.DH,
        {MakeRow(allocation, QStringLiteral("301"), QStringLiteral("9101"), 40)}));
    OtherProgram other(path);
    QStringList asked;
    UserMessage told;
    const bool deleted = DeleteIndicatorDocument(
        false, QStringLiteral("00001"), QStringLiteral("102"), &db,
        [&](const UserMessage& question) {
            asked << question.text;
            other.Run({QStringLiteral("Update YsZbDir Set Opno1=Opno0,Opno2='105' Where DH='00001'")});
            return true;
        },
        &told);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(told.text, QStringLiteral("该单已被复核，不能删除！"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='00001'")), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where DH='00001' And Opno2='105'")), 1);
}

// The older reserve kind is counted and corrected in one transaction: a
// document another program stored meanwhile is corrected and counted too.
TEST_F(IndicatorTwoPrograms, TheKindCorrectionCountsWhatItCorrects)
{
    Exec({QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('00001','02')")});
    OtherProgram other(path);
    other.Hold({QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('00002','02')")});
    const UserMessage notice = FixLegacyKindCode(&db);
    EXPECT_TRUE(other.Committed());
    EXPECT_EQ(notice.text, QStringLiteral("系统已成功纠错2处！"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where LB='22'")), 2);
}

} // namespace
