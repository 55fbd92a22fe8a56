// The quota figures of a slip line and the over-limit check of a slip in
// both editions.
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

const QString k501 = QStringLiteral("501");
const QString k3101 = QStringLiteral("3101");
const QString k9101 = QStringLiteral("9101");

class SlipQuota : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("tvd"));
        Role(2, k501);
        Role(6, QStringLiteral("2011"));
        Role(100, QStringLiteral("2099"));
    }
    // The message the check shows ("" for none), answered No.
    QString Listed(int kind, const QString& number, const QList<PaymentSlipRow>& lines, bool qkd = false)
    {
        Recorder recorder(fw::IDNO);
        const bool ok = CheckSlipQuota(Quota(qkd), kind, number, lines, &db, AskUser);
        EXPECT_EQ(ok, recorder.shown.isEmpty());
        EXPECT_LE(recorder.count, 1);
        return recorder.shown;
    }
    QString Status(const QString& subject, const QString& unit, bool qkd = false)
    {
        Recorder recorder(fw::IDOK);
        ShowUserMessage(SlipQuotaStatus(Quota(qkd), 0, QString(), subject, k3101, unit, &db));
        EXPECT_EQ(recorder.icon, recorder.count ? unsigned(fw::MB_ICONINFORMATION) : 0u);
        return recorder.shown;
    }
    // The quota rule of the fixture's configuration; qkd marks the fixtures
    // of the extra-budgetary edition.
    SlipQuotaPolicy Quota(bool qkd) const
    {
        const SlipQuotaPolicy& quota = Config().Policies().slipQuota;
        EXPECT_EQ(quota.againstBalance, qkd);
        return quota;
    }
    // Answers every message box alike and keeps the last one's text.
    class Recorder : public fw::UiResponder {
    public:
        explicit Recorder(int answer) : m_answer(answer), m_previous(fw::InstallResponder(this)) {}
        ~Recorder() override { fw::InstallResponder(m_previous); }
        int MessageBox(const fw::MessageBoxRequest& request) override
        {
            shown = request.text;
            icon = request.Icon();
            ++count;
            return m_answer;
        }
        int RunModal(QDialog&) override { return fw::IDCANCEL; }
        bool FileDialog(fw::FileDialogRequest&) override { return false; }
        int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }
        QString shown;
        unsigned icon = 0;
        int count = 0;

    private:
        int m_answer;
        fw::UiResponder* m_previous;
    };
    PaymentSlipRow L(int kind, const QString& subject, double amount, const QString& unit = k9101)
    {
        return Line(kind, subject, k3101, unit, amount);
    }
};

const QString kOver = QStringLiteral("下列（单位 - 科目）金额超标：\n\n%1\n继续吗？");

TEST_F(SlipQuota, ALineIsComparedWithItsLimitAtTheTolerance)
{
    Indicator(k3101, k9101, 100);
    struct Case {
        int kind;
        QString subject;
        double amount;
        bool listed;
    } cases[] = {
        {0, k501, 100.0009, false},
        {0, k501, 100.0011, true},
        {3, k501, 100.0011, true},
        // Kind 9 compares with the quota not yet drawn, which is 0 here.
        {9, k501, 0.0009, false},
        {9, k501, 0.0011, true},
    };
    for (const Case& c : cases) {
        const QString shown = Listed(c.kind, QString(), {L(c.kind, c.subject, c.amount)});
        EXPECT_EQ(shown, c.listed ? kOver.arg(QStringLiteral("101 - 101\n")) : QString()) << c.kind << " " << c.amount;
    }
}

TEST_F(SlipQuota, EachRoleComparesWithItsFigureByKind)
{
    Indicator(k3101, k9101, 1000);
    // Quotas given (kind 8) 300 and cleared (kind 9) 120 on the expenditure
    // subject; on the transfer account 2011 given 500, cleared 200.
    ASSERT_TRUE(InsertSlip(Header(8, QStringLiteral("00001")), {L(8, k501, 300), L(8, QStringLiteral("2011"), 500)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(9, QStringLiteral("00001")), {L(9, k501, 120), L(9, QStringLiteral("2011"), 200)},
                           QStringLiteral("102"), &db));
    // The transfer account's credit balance for the unit.
    Journal(QStringLiteral("2011"), k9101, -1, 900);

    QuotaFigures f;
    ComputeSubjectQuota(Quota(false), 0, QString(), k501, k3101, k9101, f, &db);
    EXPECT_THAT(f, ::testing::ElementsAre(1000, 300, 0, 0, 700, 120, 180));
    ComputeUnitQuota(Config().Policies().slipQuota, 0, QString(), QStringLiteral("2011"), k9101, f, &db);
    // F5 without an unpaid-quota role: given minus cleared with a voucher.
    EXPECT_THAT(f, ::testing::ElementsAre(500, 200, 300, 900, 0, 500, 400));

    struct Case {
        int kind;
        const char* subject;
        double limit;
    } cases[] = {
        {0, "501", 700}, {8, "501", 700}, {9, "501", 180},
        {0, "2011", 400}, {9, "2011", 300},
    };
    for (const Case& c : cases) {
        const QString subject = QString::fromLatin1(c.subject);
        const QString code = subject == k501 ? QStringLiteral("101") : subject;
        EXPECT_EQ(Listed(c.kind, QString(), {L(c.kind, subject, c.limit)}), QString()) << c.kind << c.subject;
        EXPECT_EQ(Listed(c.kind, QString(), {L(c.kind, subject, c.limit + 0.01)}),
                  kOver.arg(QStringLiteral("101 - %1\n").arg(code)))
            << c.kind << c.subject;
    }
}

TEST_F(SlipQuota, AmountsSplitOverLinesAreCheckedTogether)
{
    Indicator(k3101, k9101, 100);
    Indicator(QStringLiteral("3102"), k9101, 100);
    // Two halves of 120 on one unit and subject; 90 on another budget
    // subject stays within its own limit.
    EXPECT_EQ(Listed(0, QString(),
                     {L(0, k501, 60), Line(0, k501, QStringLiteral("3102"), k9101, 90), L(0, k501, 60)}),
              kOver.arg(QStringLiteral("101 - 101\n")));
    EXPECT_EQ(Listed(0, QString(), {L(0, k501, 50), L(0, k501, 50)}), QString());
}

TEST_F(SlipQuota, ShortUnitCodesAndLinesWithoutACheckedRoleAreNeverChecked)
{
    Role(4, QStringLiteral("301"));
    EXPECT_EQ(Listed(0, QString(), {L(0, k501, 50, QStringLiteral("91")), L(0, QStringLiteral("301"), 50),
                                    L(0, QStringLiteral("999"), 50)}),
              QString());
    EXPECT_EQ(Status(k501, QStringLiteral("91")), QString());
    EXPECT_EQ(Status(QStringLiteral("301"), k9101), QString());
    // A role-100 line is listed by its account.
    EXPECT_EQ(Listed(0, QString(), {L(0, QStringLiteral("2099"), 1, QStringLiteral("9102'"))}),
              kOver.arg(QStringLiteral("102' - 2099\n")));
}

TEST_F(SlipQuota, OnlyYesStoresAnOverLimitSlip)
{
    for (int answer : {fw::IDYES, fw::IDNO, fw::IDCANCEL}) {
        lxtest::UiScript ui;
        ui.ExpectMessage(kOver.arg(QStringLiteral("101 - 101\n")), answer);
        EXPECT_EQ(CheckSlipQuota(Quota(false), 0, QString(), {L(0, k501, 5)}, &db, AskUser), answer == fw::IDYES);
    }
}

TEST_F(SlipQuota, TheStatusShowsTheFiguresOfTheRole)
{
    Indicator(k3101, k9101, 1234.5);
    EXPECT_EQ(Status(k501, k9101),
              QStringLiteral("本单位本科目状况为：\n\n　　⒈已下单位指标数：1,234.50\n　　⒉已下达单位额度：\n"
                             "　　⒊财政直接支付数：\n　　⒋其他转账支出数：\n　　⒌未下额度(1-2-3-4)：1,234.50\n"
                             "　　⒍单位已支取额度：\n　　⒎未支取额度(2-6)：\n"));
    Journal(QStringLiteral("2011"), k9101, -1, 50);
    EXPECT_EQ(Status(QStringLiteral("2011"), k9101),
              QStringLiteral("本单位状况为：\n\n　　⒈已经下达单位的额度数：\n　　⒉单位已经支取的额度数：\n"
                             "　　⒊单位未支取额度数(1-2)：\n　　⒋当前本单位账户余额数：50.00\n"
                             "　　⒌未作凭证的直接支付数：\n　　⒍未作凭证的已下额度数：\n"
                             "　　⒎剩余可下达额度(4-5-6)：50.00\n"));
}

// The figures, the status and the check measure by the quota rule the
// slip document hands them, not by the first rule of its edition: here a
// rule whose unpaid quotas are booked against the fund's role (13).
TEST_F(SlipQuota, TheFiguresFollowTheQuotaRuleTheyAreHanded)
{
    const QString transfer = QStringLiteral("2011");
    // Given 500 to the unit on the transfer account, 200 of it cleared by a
    // voucher; the account's credit balance 900.
    ASSERT_TRUE(InsertSlip(Header(8, QStringLiteral("00001")), {L(8, transfer, 500)}, QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(9, QStringLiteral("00001")), {L(9, transfer, 200)}, QStringLiteral("102"), &db));
    Exec(QStringLiteral("UPDATE YsMoney SET KTT='03',Cer='0001' WHERE Fs=9"));
    Journal(transfer, k9101, -1, 900);
    Role(13, QStringLiteral("2013"));
    SlipQuotaPolicy fund = Quota(false);
    fund.unpaidQuotaRole = 13;
    struct Case {
        const char* rule;
        SlipQuotaPolicy quota;
        double givenWithoutVoucher;
        double left;
    };
    const Case cases[] = {
        // Role 12 unbound: given less cleared by a voucher.
        {"the edition's", Quota(false), 300, 600},
        // Role 13 bound: what was given without a voucher.
        {"the fund's", fund, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        QuotaFigures f;
        ComputeUnitQuota(c.quota, 0, QString(), transfer, k9101, f, &db);
        EXPECT_THAT(f, ::testing::ElementsAre(500, 200, 300, 900, 0, c.givenWithoutVoucher, c.left));
        Recorder status(fw::IDOK);
        ShowUserMessage(SlipQuotaStatus(c.quota, 0, QString(), transfer, k3101, k9101, &db));
        EXPECT_TRUE(status.shown.contains(
            QStringLiteral("⒍未作凭证的已下额度数：%1.00\n").arg(c.givenWithoutVoucher)))
            << status.shown.toStdString();
        Recorder check(fw::IDNO);
        EXPECT_EQ(CheckSlipQuota(c.quota, 0, QString(), {L(0, transfer, 450)}, &db, AskUser), c.left >= 450);
        EXPECT_EQ(check.count, c.left >= 450 ? 0 : 1);
    }
}

// Re-saving a stored slip leaves its own rows out, so an unchanged slip
// within its limits stays within them.
TEST_F(SlipQuota, TheEditedSlipLeavesItsOwnRowsOut)
{
    Indicator(k3101, k9101, 100);
    ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00004")), {L(1, k501, 80)}, QStringLiteral("102"), &db));
    EXPECT_EQ(Listed(2, QStringLiteral("00004"), {L(2, k501, 80)}), QString());
    EXPECT_EQ(Listed(0, QString(), {L(0, k501, 80)}), kOver.arg(QStringLiteral("101 - 101\n")));
    // A quota slip of the same number is another slip.
    EXPECT_EQ(Listed(8, QStringLiteral("00004"), {L(8, k501, 80)}), kOver.arg(QStringLiteral("101 - 101\n")));
}

TEST_F(SlipQuota, IndicatorsOfLowerUnitsCountWhenTheBalanceIsKeptByUnit)
{
    Indicator(k3101, k9101, 100);
    Indicator(k3101, k9101, 40, QStringLiteral("1"), QStringLiteral("20"));
    Indicator(k3101, k9101, 900, QStringLiteral("1"), QStringLiteral("11"));
    QuotaFigures f;
    ComputeSubjectQuota(Quota(false), 0, QString(), k501, k3101, k9101, f, &db);
    EXPECT_DOUBLE_EQ(f[0], 100);
    Role(4, QStringLiteral("301"));
    ComputeSubjectQuota(Quota(false), 0, QString(), k501, k3101, k9101, f, &db);
    EXPECT_DOUBLE_EQ(f[0], 140);
}

class QkdSlipQuota : public SlipQuota {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("qkd"));
        Role(2, k501);
        Role(3, QStringLiteral("502"));
        Role(6, QStringLiteral("2011"));
        Role(100, QStringLiteral("2099"));
    }
};

TEST_F(QkdSlipQuota, WithoutIncomeAndBalanceRolesEveryFigureIsZero)
{
    // Roles 3 and 6 are neither checked nor shown in this edition.
    EXPECT_EQ(Listed(0, QString(), {L(0, QStringLiteral("502"), 5), L(0, QStringLiteral("2011"), 5)}, true), QString());
    EXPECT_EQ(Status(QStringLiteral("502"), k9101, true), QString());
    EXPECT_EQ(Listed(0, QString(), {L(0, k501, 0.0011)}, true), kOver.arg(QStringLiteral("101 - 501\n")));
    BalanceQuotaFigures f;
    f.fill(7);
    ComputeUnitBalanceQuota(Quota(true), 0, QString(), k501, k9101, f, &db);
    EXPECT_THAT(f, ::testing::Each(0.0));
}

TEST_F(QkdSlipQuota, TheUnitMaySpendItsBalanceAndIncomeLessPooling)
{
    Role(0, QStringLiteral("401"));
    Role(4, QStringLiteral("301"));
    Exec(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','甲','','10')"));
    lxtest::PutParam(&db, 9141, 2, "", "");
    Journal(QStringLiteral("301"), k9101, -1, 1000, QStringLiteral("00"), QString());   // brought forward
    Journal(QStringLiteral("401"), k9101, -1, 300, QStringLiteral("02"), QStringLiteral("0001"));   // pooled month
    Journal(QStringLiteral("401"), k9101, -1, 500, QStringLiteral("03"), QStringLiteral("0002"));   // not yet pooled
    Journal(k501, k9101, 1, 70, QStringLiteral("03"), QStringLiteral("0003"));   // spent by a voucher of no slip
    ASSERT_TRUE(InsertSlip(Header(8, QStringLiteral("00001")), {L(8, k501, 200)}, QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(9, QStringLiteral("00001")), {L(9, k501, 50)}, QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")), {L(0, k501, 100)}, QStringLiteral("102"), &db));
    BalanceQuotaFigures f;
    ComputeUnitBalanceQuota(Quota(true), 0, QString(), k501, k9101, f, &db);
    // 1000 + 300 + 500 - 50 = 1750; less 200 given, 100 paid, 70 spent.
    EXPECT_THAT(f, ::testing::ElementsAre(1000, 300, 500, 50, 1750, 200, 100, 70, 1380, 50, 150));
    EXPECT_EQ(Listed(0, QString(), {L(0, k501, 1380)}, true), QString());
    EXPECT_EQ(Listed(0, QString(), {L(0, k501, 1380.01)}, true), kOver.arg(QStringLiteral("101 - 501\n")));
    EXPECT_EQ(Listed(9, QString(), {L(9, k501, 150.01)}, true), kOver.arg(QStringLiteral("101 - 501\n")));
    const QString status = Status(k501, k9101, true);
    EXPECT_TRUE(status.startsWith(QStringLiteral("本单位本科目状况为：\n\n　　⒈上年该单位预算外结余：1,000.00\n")));
    EXPECT_TRUE(status.endsWith(QStringLiteral("　　⒒单位未支取额度  (6-10)：150.00\n")));
}

// Income of a pooled month counts as pooled, income of any other month with
// a voucher as not yet pooled; income without a voucher always as pooled.
TEST_F(QkdSlipQuota, IncomeSplitsByTheMonthsThePoolingWizardPooled)
{
    struct Case {
        const char* what;
        QList<int> pooled;
        double pooledIncome;
        double unpooledIncome;
    };
    const QList<Case> cases = {
        {"no month pooled", {}, 40, 800},
        {"February", {2}, 340, 500},
        {"March", {3}, 540, 300},
        {"both", {2, 3}, 840, 0},
        {"a month without income", {7}, 40, 800},
    };
    Role(0, QStringLiteral("401"));
    Role(4, QStringLiteral("301"));
    Exec(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','甲','','10')"));
    Journal(QStringLiteral("401"), k9101, -1, 300, QStringLiteral("02"), QStringLiteral("0001"));
    Journal(QStringLiteral("401"), k9101, -1, 500, QStringLiteral("03"), QStringLiteral("0002"));
    Journal(QStringLiteral("401"), k9101, -1, 40, QStringLiteral("03"), QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParamRec params(&db);
        params.DeleteAll(ParamCode::PooledMonths);
        for (int month : c.pooled) {
            ParamRec row;
            row.Set(ParamCode::PooledMonths, month, QString(), QString());
            params.Insert(row);
        }
        BalanceQuotaFigures f;
        ComputeUnitBalanceQuota(Quota(true), 0, QString(), k501, k9101, f, &db);
        EXPECT_DOUBLE_EQ(f[1], c.pooledIncome);
        EXPECT_DOUBLE_EQ(f[2], c.unpooledIncome);
        EXPECT_NEAR(f[3], c.unpooledIncome * 0.1, 0.001);
    }
}

} // namespace
} // namespace treasurytest
