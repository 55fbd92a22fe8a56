// A unit's slips against its indicators from first slip to voucher, and an
// engine error in any write of the store leaving the slips as they were.
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

#include <functional>

namespace treasurytest {
namespace {

// As the slip commands do: what the store refused with is shown.
template <class Result>
Result Shown(Result result, const UserMessage& why)
{
    // The message is bound by reference, so the text the store writes while the arguments of Shown
    // are evaluated is in it by now, whichever argument is evaluated first.
    ShowUserMessage(why);
    return result;
}

// The lines built by Lines share one kind, subject, budget subject and unit, so the amounts of
// separate slips add up against the same indicator.
class SlipScenario : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("tvd"));
        Role(2, QStringLiteral("501"));
    }
    QList<PaymentSlipRow> Lines(const QList<double>& amounts)
    {
        QList<PaymentSlipRow> lines;
        for (double amount : amounts) {
            lines << Line(1, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), amount);
        }
        return lines;
    }
    // What a slip form does on saving: the quota check, then the store.
    bool Save(const QString& number, const QList<double>& amounts)
    {
        // The && ties the store to the check: when CheckSlipQuota gives false, as after a No to
        // its question, InsertSlip is not called and the slip number stays free.
        const QList<PaymentSlipRow> lines = Lines(amounts);
        UserMessage why;
        return CheckSlipQuota(Config().Policies().slipQuota, 1, QString(), lines, &db, AskUser)
               && Shown(InsertSlip(Header(1, number), lines, app.GetOperEnv().GetOperatorNo(), &db, &why), why);
    }
};

TEST_F(SlipScenario, SlipsUseUpTheIndicatorsAndAVoucheredSlipStays)
{
    Indicator(QStringLiteral("3101"), QStringLiteral("9101"), 1000);
    Operator(QStringLiteral("103"));
    {
        lxtest::UiScript ui;   // within the limit: no question
        // The number is asked for anew before each save, so the three slips become 00001, 00002
        // and 00003. The later steps rely on 00002 being the slip with two lines.
        ASSERT_TRUE(Save(NextSlipNumber(1, &db), {300}));
        ASSERT_TRUE(Save(NextSlipNumber(1, &db), {200, 100}));
        ASSERT_TRUE(Save(NextSlipNumber(1, &db), {350}));
    }
    QuotaFigures f;
    ComputeSubjectQuota(Config().Policies().slipQuota, 1, QString(), QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), f, &db);
    // 300 + (200 + 100) + 350 = 950 is used, which leaves 50 of the indicator's 1000.
    EXPECT_DOUBLE_EQ(f[2], 950);
    EXPECT_DOUBLE_EQ(f[4], 50);

    const QString over = QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 101\n\n继续吗？");
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(over, fw::IDNO);
        EXPECT_FALSE(Save(QStringLiteral("00004"), {80}));
        // Each line of 40 would fit into the remaining 50. Only their sum of 80 goes over, so the
        // lines of a slip must be added up before they are compared.
        ui.ExpectMessage(over, fw::IDNO);
        EXPECT_FALSE(Save(QStringLiteral("00004"), {40, 40}));
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where DH='00004'")), 0);
    EXPECT_EQ(NextSlipNumber(1, &db), QStringLiteral("00004"));

    Operator(QStringLiteral("102"));
    EXPECT_EQ(ReviewSlip(1, QStringLiteral("00002"), QStringLiteral("102"), &db), 1);
    SetSlipVoucher(1, QStringLiteral("00002"), QStringLiteral("03"), QStringLiteral("0005"), &db);
    Operator(QStringLiteral("103"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("单据(00002)已生成记账凭证！\n\t若真的要删除，请先删除其记账凭证（03月份第0005号）。"),
                         fw::IDOK);
        UserMessage why;
        EXPECT_FALSE(Shown(DeleteSlip(1, QStringLiteral("00002"), QStringLiteral("103"), &db, &why), why));
        ui.ExpectMessage(QStringLiteral("单据(00002)已生成记账凭证！\n\t若真的要修改，请先删除其记账凭证（03月份第0005号）。"),
                         fw::IDOK);
        // Emptied so that the text shown next can come only from ReplaceSlip, not from the refused
        // deletion.
        why = {};
        EXPECT_FALSE(Shown(ReplaceSlip(Header(1, QStringLiteral("00002")), Header(1, QStringLiteral("00002")), Lines({1}),
                                       QStringLiteral("103"), &db, &why),
                           why));
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where DH='00002' And Cer='0005' And OPNO1='102'")), 2);
    // Two things stand against this call: 00002 has a voucher, and its reviewer is 102, not 103.
    EXPECT_EQ(CancelSlipReview(1, QStringLiteral("00002"), QStringLiteral("103"), &db), 0);
}

// Each write of the store failing at its last statement: the error reaches
// the caller and the slips are as they were.
TEST_F(SlipScenario, AnEngineErrorInAnyWriteLeavesTheSlips)
{
    ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00001")), Lines({1, 2}), QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00002")), Lines({3}), QStringLiteral("102"), &db));
    // 00001 stays unreviewed for the cases that replace, delete or review it; 00002 is reviewed so
    // that the cancel case has a review to take back.
    ASSERT_EQ(ReviewSlip(1, QStringLiteral("00002"), QStringLiteral("102"), &db), 1);
    // The snapshot holds kind, reviewer, voucher month and number as well as the amount, so a
    // half-done review, link or change of kind shows up just as a lost line does.
    const QString before = Texts(QStringLiteral("Select Rtrim(DH)+Fs+CStr(RN)+OPNO1+KTT+Cer+Format(My,'0.00') From YsMoney "
                                                "Order By DH,RN"))
                               .join(QLatin1Char(';'));
    struct Case {
        const char* name;
        const char* failing;   // start of the statement that fails
        // Counted from 1 among the matching statements of one case. With two lines, 2 fails the
        // second insert after the first one has run.
        int occurrence;
        std::function<void()> write;
    } cases[] = {
        {"insert", "Insert Into", 2, [&] { InsertSlip(Header(1, QStringLiteral("00003")), Lines({4, 5}),
                                                      QStringLiteral("102"), &db); }},
        {"replace", "Insert Into", 2,
         [&] { ReplaceSlip(Header(2, QStringLiteral("00001")), Header(1, QStringLiteral("00001")), Lines({6, 7}),
                           QStringLiteral("102"), &db); }},
        {"replace after delete", "Insert Into", 1,
         [&] { ReplaceSlip(Header(2, QStringLiteral("00001")), Header(1, QStringLiteral("00001")), Lines({6}),
                           QStringLiteral("102"), &db); }},
        {"delete", "Delete From", 1, [&] { DeleteSlip(1, QStringLiteral("00001"), QStringLiteral("102"), &db); }},
        {"review", "Update", 1, [&] { ReviewSlip(1, QStringLiteral("00001"), QStringLiteral("102"), &db); }},
        {"cancel", "Update", 1, [&] { CancelSlipReview(1, QStringLiteral("00002"), QStringLiteral("102"), &db); }},
        {"voucher", "Update", 1, [&] { SetSlipVoucher(1, QStringLiteral("00001"), QStringLiteral("03"), QStringLiteral("0001"), &db); }},
    };
    for (const Case& c : cases) {
        int seen = 0;
        SetStatementHook([&](const QString& sql) {
            // The counter goes up only for statements with the wanted start, because && stops at
            // the first false operand. The comparison is case-sensitive, so it depends on the
            // spelling used in the store's SQL.
            if (sql.startsWith(QLatin1String(c.failing)) && ++seen == c.occurrence) {
                throw CDaoException(3022);
            }
        });
        EXPECT_THROW(c.write(), CDaoException) << c.name;
        // The hook refers to seen and c, which end with this iteration, so it must be gone before
        // then. EXPECT_THROW does not leave the test on failure, so this line is reached even when
        // the write threw nothing.
        SetStatementHook({});
        EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(DH)+Fs+CStr(RN)+OPNO1+KTT+Cer+Format(My,'0.00') From YsMoney "
                                       "Order By DH,RN"))
                      .join(QLatin1Char(';')),
                  before)
            << c.name;
    }
}

} // namespace
} // namespace treasurytest
