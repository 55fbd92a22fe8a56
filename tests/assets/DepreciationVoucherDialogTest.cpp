// The depreciation voucher: dialog 796 whose lines charge every card for
// the voucher's period, merged per account, refused without lines, asking
// before a period is charged twice and naming cards capped by a shared
// depreciation account.
#include "assets/DepreciationVoucherDialog.h"
#include "core/Condition.h"

#include "tests/assets/AssetCardFixture.h"
#include "tests/vouchers/ClosingProgram.h"
#include "tests/vouchers/SessionVoucherMaker.h"

#include <QLineEdit>
#include <QTextEdit>

#include <gmock/gmock.h>

namespace {

using namespace assettest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test runs the real dialog against the fixture's database and then judges it by three
// things: the modal result, the exact sequence of message boxes, and the rows left in P0.
class DepreciationVoucherDialogTest : public AssetYear {
protected:
    // The dialog run for the month with the date typed and OK pressed; the
    // messages answered in order. Returns the dialog's result.
    int Run(const QString& month, const QList<std::pair<QString, int>>& messages, QString* explanation = nullptr)
    {
        // The month goes in twice, here as the period to charge and below as the typed voucher
        // date, so the two agree in each call of Run.
        DepreciationVoucherDialog dialog(&db, month, lxtest::SessionVoucherMaker());
        lxtest::UiScript ui;
        // The handler and the expected messages are registered before DoModal, which does not
        // return until the dialog has closed.
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
            lxtest::Edit(d, VoucherDialog::IDC_YEAR)->setText(QStringLiteral("2017"));
            lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(month);
            lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("28"));
            lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
            // The explanation is read before OK is pressed, while the dialog's controls still hold
            // it.
            if (explanation) {
                *explanation = lxtest::Control<QTextEdit>(d, VoucherDialog::IDC_EXPLANATION)->toPlainText();
            }
            lxtest::Click(d, fw::IDOK);
            // A refused voucher leaves the dialog open. Rejecting it here lets DoModal return,
            // which is why the tests see a refusal as IDCANCEL.
            if (d.isVisible()) {
                d.reject();
            }
        });
        for (const auto& [text, answer] : messages) {
            ui.ExpectMessage(text, answer);
        }
        const int result = dialog.DoModal();
        EXPECT_TRUE(ui.Done());
        return result;
    }
    QStringList JournalLines()
    {
        // One text per line: month, voucher number, summary, account, direction (1 debit, -1
        // credit), amount and MK. The condition on the summary keeps only lines starting with 计提,
        // so purchases and the depreciation posted by hand stay out of the result.
        return Texts(QStringLiteral("Select TT+'/'+CER+'/'+RTrim(MRY)+'/'+RTrim(KNO)+'/'+CStr(F)+'/'+CStr(MY)+'/'+MK "
                                    "From P0 ") +
                         Condition::BeginsWith(QStringLiteral("MRY"), QStringLiteral("计提")).Where() +
                         QStringLiteral(" Order By TT,CER,RN"),
                     1);
    }
    // Both cards charge 501-01 and credit 172-01. Dated December 2016, they are due from January
    // 2017: 12000 over 60 months gives 200 a month and 6000 gives 100, so a full month is 300.
    void TwoCardsOnTheSameAccounts()
    {
        Buy(QStringLiteral("171-01"), 12000);
        Buy(QStringLiteral("171-02"), 6000, QStringLiteral("01"), QStringLiteral("0002"));
        Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201612")).Insert(&db);
        Card(QStringLiteral("171-02"), 0, 5, QStringLiteral("201612")).Insert(&db);
    }
};

TEST_F(DepreciationVoucherDialogTest, OneVoucherWithMergedLinesForThePeriod)
{
    TwoCardsOnTheSameAccounts();
    QString explanation;
    EXPECT_EQ(Run(QStringLiteral("05"), {{QStringLiteral("凭证生成完毕！"), fw::IDOK}}, &explanation), fw::IDOK);
    EXPECT_TRUE(explanation.startsWith(QStringLiteral("　　此处提供生成固定资产折旧凭证")));
    EXPECT_TRUE(explanation.endsWith(QStringLiteral("确保固定资产卡片内容准确无误。")));
    // Two cards yield two lines, not four: 200 + 100 is merged into 300 on each account, debit
    // first. The number is 0001 because the purchases lie in another month.
    EXPECT_THAT(JournalLines(), ElementsAre("05/0001/计提05月折旧/501-01/1/300/0", "05/0001/计提05月折旧/172-01/-1/300/0"));
}

TEST_F(DepreciationVoucherDialogTest, NoChargeMakesNoVoucher)
{
    // Bought in May: nothing is due before June.
    Buy(QStringLiteral("171-01"), 12000, QStringLiteral("05"));
    Card(QStringLiteral("171-01"), 0, 5, QStringLiteral("201705")).Insert(&db);
    // The message carries the reason for each card left out, so a change of wording in the card's
    // reason breaks this test too.
    EXPECT_EQ(Run(QStringLiteral("05"), {{QStringLiteral("未生成有效的会计分录行！\n下列固定资产卡片本期不计提折旧：\n"
                                                         "171-01 房屋：自2017年06月起计提折旧"),
                                          fw::IDOK}}),
              fw::IDCANCEL);
    // CerDir is expected to be empty although a purchase was posted, so any row found here would
    // come from the dialog.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_THAT(JournalLines(), IsEmpty());
}

TEST_F(DepreciationVoucherDialogTest, ChargingAPeriodAgainAsksFirst)
{
    TwoCardsOnTheSameAccounts();
    ASSERT_EQ(Run(QStringLiteral("05"), {{QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    // The question quotes the summary, which contains the month. That is what separates May's
    // voucher from June's in the last step.
    const QString question = QStringLiteral("本期已有摘要为“计提05月折旧”的凭证，真的要再生成一张折旧凭证吗？");
    // Answering no must leave the two lines of the first run untouched.
    EXPECT_EQ(Run(QStringLiteral("05"), {{question, fw::IDNO}}), fw::IDCANCEL);
    EXPECT_EQ(JournalLines().size(), 2);
    // Answering yes adds a second full voucher beside the first, 2 + 2 = 4 lines. The first one is
    // neither replaced nor deducted.
    EXPECT_EQ(Run(QStringLiteral("05"), {{question, fw::IDYES}, {QStringLiteral("凭证生成完毕！"), fw::IDOK}}),
              fw::IDOK);
    EXPECT_EQ(JournalLines().size(), 4);
    // Another period is not asked about.
    EXPECT_EQ(Run(QStringLiteral("06"), {{QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
}

TEST_F(DepreciationVoucherDialogTest, CardsCappedByASharedAccountAreNamedBeforeTheVoucherIsMade)
{
    TwoCardsOnTheSameAccounts();
    // The debit and credit of 5950 bring the shared account 172-01 close to the cost of 171-02,
    // while 171-01 still has 12000 - 5950 = 6050 to go.
    Post(QStringLiteral("02"), QStringLiteral("0003"), 1, QStringLiteral("501-01"), 1, 5950);
    Post(QStringLiteral("02"), QStringLiteral("0003"), 2, QStringLiteral("172-01"), -1, 5950);
    const QString named = QStringLiteral("下列固定资产卡片共用累计折旧科目，其折旧按该科目的全部余额封顶，"
                                         "计提额可能偏少，请核对：\n172-01: 171-01, 171-02");
    // The warning comes before the message of completion and does not stop the voucher: OK on it
    // is enough to go on.
    EXPECT_EQ(Run(QStringLiteral("05"), {{named, fw::IDOK}, {QStringLiteral("凭证生成完毕！"), fw::IDOK}}), fw::IDOK);
    // 171-01 charges its full 200. 171-02 is cut from 100 to 6000 - 5950 = 50, so the merged lines
    // carry 250. The 200 charged in this same run does not count towards the cap.
    EXPECT_THAT(JournalLines(), ElementsAre("05/0001/计提05月折旧/501-01/1/250/0", "05/0001/计提05月折旧/172-01/-1/250/0"));
}

// The months a card has been in use are counted to the year of the books
// the opener hands in, not to the year of whatever session stands.
TEST_F(DepreciationVoucherDialogTest, TheYearChargedIsTheOneTheOpenerHandsIn)
{
    TwoCardsOnTheSameAccounts();
    // With 2016 as the year, May would lie before January 2017, when both cards start, and nothing
    // would be charged. The 300 expected below can therefore only come from the 2017 handed to the
    // dialog.
    app.GetOperEnv().SetYear(2016);
    DepreciationVoucherDialog dialog(&db, QStringLiteral("05"), {QStringLiteral("102"), 2017});
    lxtest::UiScript ui;
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        lxtest::Edit(d, VoucherDialog::IDC_YEAR)->setText(QStringLiteral("2017"));
        lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(QStringLiteral("05"));
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("28"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
        if (d.isVisible()) {
            d.reject();
        }
    });
    ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_THAT(JournalLines(), ElementsAre("05/0001/计提05月折旧/501-01/1/300/0", "05/0001/计提05月折旧/172-01/-1/300/0"));
}

} // namespace

namespace {

using namespace assettest;

// The DISABLED_ prefix keeps this body out of an ordinary run; it is meant for the second process,
// which is given the test by its full name. Renaming the suite or the test means changing the
// string passed to ClosingProgram as well. It is a plain TEST, so the AssetYear fixture is not set
// up for it.
TEST(DepreciationClosingChild, DISABLED_CloseMonthHeldForAWhile)
{
    closingprogram::CloseMonthHeldForAWhile();
}

// Another program closes May after the dialog opened, finishing as OK is
// pressed: the depreciation voucher is refused with the closed month's
// message and nothing of it is written.
TEST_F(DepreciationVoucherDialogTest, AMonthClosedByAnotherProgramAfterTheDialogOpenedRefusesTheVoucher)
{
    TwoCardsOnTheSameAccounts();
    // Counted before the other program starts, so that the comparison at the end covers every row,
    // not only the lines whose summary starts with 计提.
    const int vouchers = Count(QStringLiteral("Select Count(*) From CerDir"));
    const int lines = Count(QStringLiteral("Select Count(*) From P0"));
    // MM is set to 4 before the other program starts, which makes May the next month to close.
    Exec({QStringLiteral("Update SysTab Set MM=4")});
    closingprogram::ClosingProgram other(QStringLiteral("DepreciationClosingChild.DISABLED_CloseMonthHeldForAWhile"),
                                         path, 5, root);
    // Without a ready partner there would be no closing to race against, so the test ends here and
    // shows the other program's output.
    ASSERT_TRUE(other.ready) << other.Output();
    // The dialog is built while May is still open, so a check made only at opening would let the
    // voucher through.
    DepreciationVoucherDialog dialog(&db, QStringLiteral("05"), lxtest::SessionVoucherMaker());
    lxtest::UiScript ui;
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) { closingprogram::OkWhileClosing(d, other, 5, QStringLiteral("28")); });
    ui.ExpectMessage(QStringLiteral("本月已作月结，不能再作凭证！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // The other program must have ended properly too; otherwise the refusal would say nothing
    // about a completed closing.
    EXPECT_TRUE(other.Finished()) << other.Output();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), vouchers);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), lines);
    EXPECT_THAT(JournalLines(), IsEmpty());
}

} // namespace
