// One voucher from reviewed slips: a debit and a credit line per usable
// row, debits first; the journal rows of the debits; the slips linked to
// the voucher. Slips that cannot be used are left out, rows without a
// counter account are named and add no line, and a slip given a voucher
// by someone else meanwhile undoes the whole voucher.
#include "platform/jet/CDaoException.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipVoucherWizard.h"
#include "ui/UserMessageBox.h"
#include "tests/vouchers/SessionVoucherMaker.h"

#include <QDialog>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Another user makes a voucher of a slip between the lines and the store.
class RacingWizard : public SlipVoucherWizard {
public:
    using SlipVoucherWizard::SlipVoucherWizard;
    // The base class reads the slips first and the rival voucher is set afterwards. The raced slip
    // is therefore already among the lines when its link changes, which is the gap the store step
    // has to notice.
    int MakeLines() override
    {
        const int made = SlipVoucherWizard::MakeLines();
        if (!raced.isEmpty()) {
            // The kind is fixed at 0, so only a slip of kind 0 can be raced. The number 0099
            // differs from the 0001 the wizard's own voucher would get, which lets the test tell
            // whose link is stored.
            SetSlipVoucher(0, raced, QStringLiteral("03"), QStringLiteral("0099"), Database());
        }
        return made;
    }
    // The base class runs first, so the error is thrown when the slips are already linked. Undoing
    // must then take back the links along with the voucher and its journal rows.
    void OnVoucherSaved() override
    {
        SlipVoucherWizard::OnVoucherSaved();
        if (failAfterLinks) {
            throw CDaoException(3022);
        }
    }
    // Number of the slip to be taken by the other user; empty means no race.
    QString raced;
    bool failAfterLinks = false;
};

// Fixture for the wizard in the "qkd" edition. Slips are entered by operator 102 and reviewed by
// 101, and their rows are paid from bank account 0001 unless a test changes MNO0.
class SlipWizard : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("qkd"));
        // A fatal assertion in a helper leaves only that helper, so SetUp has to ask for it and
        // stop before it writes to a database that may not be open.
        if (HasFatalFailure()) {
            return;
        }
        app.GetOperEnv().SetYear(2017);
        Role(2, QStringLiteral("501"));
        Role(3, QStringLiteral("502"));
        Role(6, QStringLiteral("2011"));
        // Account 102 is bound to no role. The wizard reaches it through the KKO column of the
        // bank account below.
        Account(QStringLiteral("102"), QStringLiteral("财政专户存款"));
        // The two bank accounts differ where it matters: 0001 names account 102 as its counter
        // account, while 0002 exists with an empty KKO. A row paid from 0002 therefore gets no
        // credit account.
        ExecAll({"INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs,KKO) VALUES('0001','财政局','1111','工行','城东','2','0','102')",
                 "INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs,KKO) VALUES('0002','甲单位户','2222','农行','城西','1','0','')"});
    }
    PaymentSlipRow Row(const QString& subject, double amount, const QString& summary)
    {
        PaymentSlipRow row = Line(0, subject, QStringLiteral("332001"), QStringLiteral("9201"), amount, summary);
        // Each item code has a value of its own, so a code that lands in the wrong journal column
        // can be seen. The 71 set here as KNO2 is expected in KNO3 of the journal, with the
        // journal's KNO2 empty.
        row.KNO1 = QStringLiteral("801");
        row.KNO2 = QStringLiteral("71");
        return row;
    }
    // A slip of the rows, reviewed by operator 101 unless told.
    void Slip(const QString& number, const QList<PaymentSlipRow>& rows, bool reviewed = true, int kind = 0)
    {
        ASSERT_TRUE(InsertSlip(Header(kind, number), rows, QStringLiteral("102"), &db));
        if (reviewed) {
            // The reviewer is made the current operator for the review only; 102 is put back so
            // that what follows runs as the operator who entered the slip.
            Operator(QStringLiteral("101"));
            ASSERT_EQ(ReviewSlip(kind, number, QStringLiteral("101"), &db), 1);
            Operator(QStringLiteral("102"));
        }
    }
    // The dialog answered: 5 March, one attachment, OK; closed when it stays.
    int Run(SlipVoucherWizard& wizard, lxtest::UiScript& ui, const QStringList& messages, bool* stayed = nullptr)
    {
        // The answers are queued before DoModal, which does not return until the dialog is closed.
        // The dialog comes first in the script because the messages appear only after its OK has
        // been clicked.
        ui.ExpectDialog(VoucherDialog::IDD, [stayed](QDialog& d) {
            lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("5"));
            lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("1"));
            lxtest::Click(d, fw::IDOK);
            // Read before the reject below, which would hide the dialog and make it look as if OK
            // had closed it.
            if (stayed) {
                *stayed = d.isVisible();
            }
            // A refused OK leaves the dialog open, and without this reject DoModal would never
            // return. This is why the refusal cases expect IDCANCEL.
            if (d.isVisible()) {
                d.reject();
            }
        });
        for (const QString& text : messages) {
            ui.ExpectMessage(text, fw::IDOK);
        }
        return wizard.DoModal();
    }
    QStringList VoucherLines()
    {
        // One text per voucher line: number, account, direction (1 debit, -1 credit) and amount,
        // such as "0001/102/-1/60.00".
        return Texts(QStringLiteral("Select CER+'/'+RTrim(KNO)+'/'+CStr(F)+'/'+Format(MY,'0.00') From P0 Order By CER,RN"));
    }
    QStringList JournalRows()
    {
        return Texts(QStringLiteral("Select RTrim(KNO)+'|'+RTrim(KNO0)+'|'+RTrim(KNO1)+'|'+RTrim(KNO2)+'|'+RTrim(KNO3)+'|'+"
                                    "RTrim(KNO4)+'|'+CStr(F)+'|'+Format(MY,'0.00')+'|'+Cer From PM Order By RN"));
    }
    QStringList Links()
    {
        // The line with RN 0 stands for its slip, so there is one text per slip. A slip without a
        // voucher reads "00003:_", since month and number are both empty.
        return Texts(QStringLiteral("Select Rtrim(DH)+':'+Rtrim(KTT)+'_'+Rtrim(Cer) From YsMoney Where RN=0 Order By DH"));
    }
};

TEST_F(SlipWizard, EachUsableRowGivesADebitThenACreditLineInSlipAndRowOrder)
{
    Slip(QStringLiteral("00001"), {Row(QStringLiteral("501"), 10, QStringLiteral("A1")),
                                   Row(QStringLiteral("502"), 20, QStringLiteral("A2"))});
    Slip(QStringLiteral("00002"), {Row(QStringLiteral("501"), 30, QStringLiteral("B1"))});
    SlipVoucherWizard wizard(&db, QStringLiteral("03"), 0, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
    wizard.slipNumbers = {QStringLiteral("00001"), QStringLiteral("00002")};
    // Called without the dialog, so the lines are seen as the wizard makes them, before equal
    // accounts are merged.
    ASSERT_EQ(wizard.MakeLines(), 1);
    QStringList lines;
    for (const VoucherEntry& l : wizard.Lines()) {
        lines << QStringLiteral("%1 %2 %3 %4").arg(l.summary, l.account).arg(l.direction).arg(l.amount);
    }
    // All debits come before all credits, and both halves keep the order of slips and rows. Each
    // credit takes the summary and amount of its debit, so both sides come to 60.
    EXPECT_THAT(lines, ElementsAre("A1 501 1 10", "A2 502 1 20", "B1 501 1 30", "A1 102 -1 10", "A2 102 -1 20",
                                   "B1 102 -1 30"));
}

TEST_F(SlipWizard, TheVoucherIsStoredWithTheJournalRowsAndTheSlipsCarryIt)
{
    Slip(QStringLiteral("00001"), {Row(QStringLiteral("501"), 10, QStringLiteral("A1")),
                                   Row(QStringLiteral("502"), 20, QStringLiteral("A2"))});
    Slip(QStringLiteral("00002"), {Row(QStringLiteral("501"), 30, QStringLiteral("B1"))});
    // Not reviewed, and vouchered already: neither adds a line nor is linked.
    Slip(QStringLiteral("00003"), {Row(QStringLiteral("501"), 40, QStringLiteral("C1"))}, false);
    Slip(QStringLiteral("00004"), {Row(QStringLiteral("501"), 50, QStringLiteral("D1"))});
    // Slip 00004 is reviewed like the first two, so only this earlier voucher can keep it out. Its
    // link 02_0007 must come through the run unchanged.
    SetSlipVoucher(0, QStringLiteral("00004"), QStringLiteral("02"), QStringLiteral("0007"), &db);

    lxtest::UiScript ui;
    SlipVoucherWizard wizard(&db, QStringLiteral("03"), 0, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
    wizard.slipNumbers = {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"),
                          QStringLiteral("00004")};
    ASSERT_EQ(Run(wizard, ui, {QStringLiteral("凭证生成完毕！")}), fw::IDOK);
    // The run has cut the list down to the slips it used, so a caller that needs the original
    // selection must keep its own copy.
    EXPECT_EQ(wizard.slipNumbers, QStringList({QStringLiteral("00001"), QStringLiteral("00002")}));
    // Equal accounts merged by the dialog, debits first.
    EXPECT_THAT(VoucherLines(), ElementsAre("0001/501/1/40.00", "0001/502/1/20.00", "0001/102/-1/60.00"));
    // The debits' journal rows; the category goes to the fourth item.
    EXPECT_THAT(JournalRows(), ElementsAre("501|332001|801||71|9201|1|10.00|0001", "502|332001|801||71|9201|1|20.00|0001",
                                           "501|332001|801||71|9201|1|30.00|0001"));
    // 00003 is still unlinked and 00004 still carries its old voucher: linking touches only the
    // slips left in the list.
    EXPECT_THAT(Links(), ElementsAre("00001:03_0001", "00002:03_0001", "00003:_", "00004:02_0007"));
    // The slips are final now, and a second run finds nothing.
    {
        lxtest::UiScript refusal;
        refusal.ExpectMessage(fw::IDOK);
        // As the slip list does: the refusal is shown.
        UserMessage why;
        EXPECT_FALSE(DeleteSlip(0, QStringLiteral("00001"), QStringLiteral("102"), &db, &why));
        ShowUserMessage(why);
    }
    // The same two slips as before, in a new wizard: their links alone now make them unusable.
    SlipVoucherWizard again(&db, QStringLiteral("03"), 0, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
    again.slipNumbers = {QStringLiteral("00001"), QStringLiteral("00002")};
    bool stayed = false;
    EXPECT_EQ(Run(again, ui, {QStringLiteral("无可生成记账凭证的拨款单！")}, &stayed), fw::IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 1);
}

TEST_F(SlipWizard, ARowWithoutItsCounterAccountIsNamedAndAddsNoLine)
{
    // The two rows lack a counter account in different ways: bank account 0404 does not exist,
    // while 0002 exists but names no account. Both must be reported in the same message.
    PaymentSlipRow orphan = Row(QStringLiteral("502"), 20, QStringLiteral("A2"));
    orphan.MNO0 = QStringLiteral("0404");
    PaymentSlipRow unbound = Row(QStringLiteral("501"), 5, QStringLiteral("A3"));
    unbound.MNO0 = QStringLiteral("0002");
    Slip(QStringLiteral("00001"), {Row(QStringLiteral("501"), 10, QStringLiteral("A1")), orphan, unbound});
    lxtest::UiScript ui;
    SlipVoucherWizard wizard(&db, QStringLiteral("03"), 0, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
    wizard.slipNumbers = {QStringLiteral("00001")};
    ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("5"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("1"));
        lxtest::Click(d, fw::IDOK);
    });
    // Rows are named by slip number and a position counted from 1, while the stored RN starts at
    // 0. The second and third rows, RN 1 and 2, therefore appear as 00001-2 and 00001-3.
    ui.ExpectMessage(QStringLiteral("以下单据行的付款账户不存在或对应科目未设置，未生成分录：\n00001-2、00001-3"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
    ASSERT_EQ(wizard.DoModal(), fw::IDOK);
    // Neither the 20 nor the 5 appears on either side. A row without a credit account loses its
    // debit too, which keeps the voucher balanced at 10.
    EXPECT_THAT(VoucherLines(), ElementsAre("0001/501/1/10.00", "0001/102/-1/10.00"));
    EXPECT_THAT(JournalRows(), ElementsAre("501|332001|801||71|9201|1|10.00|0001"));
}

TEST_F(SlipWizard, NothingUsableIsRefusedAndTheDialogStaysOpen)
{
    Slip(QStringLiteral("00001"), {Row(QStringLiteral("501"), 10, QStringLiteral("A1"))}, false);
    // Three ways to have nothing usable: no slip selected, a slip not yet reviewed, and a number
    // that is not stored.
    for (const QStringList& numbers : {QStringList(), QStringList{QStringLiteral("00001")},
                                       QStringList{QStringLiteral("09999")}}) {
        // A new script for each round, so an answer left over from one case cannot serve the next.
        lxtest::UiScript ui;
        SlipVoucherWizard wizard(&db, QStringLiteral("03"), 0, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
        wizard.slipNumbers = numbers;
        bool stayed = false;
        EXPECT_EQ(Run(wizard, ui, {QStringLiteral("无可生成记账凭证的拨款单！")}, &stayed), fw::IDCANCEL);
        EXPECT_TRUE(stayed);
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_THAT(JournalRows(), IsEmpty());
}

TEST_F(SlipWizard, ASlipVoucheredMeanwhileUndoesTheWholeVoucher)
{
    Slip(QStringLiteral("00001"), {Row(QStringLiteral("501"), 10, QStringLiteral("A1"))});
    Slip(QStringLiteral("00002"), {Row(QStringLiteral("501"), 30, QStringLiteral("B1"))});
    lxtest::UiScript ui;
    RacingWizard wizard(&db, QStringLiteral("03"), 0, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
    wizard.slipNumbers = {QStringLiteral("00001"), QStringLiteral("00002")};
    wizard.raced = QStringLiteral("00002");
    // The message names the slip that stopped the store, here the second of the two.
    EXPECT_EQ(Run(wizard, ui, {QStringLiteral("第00002号单据已生成记账凭证或已被修改，未生成凭证！")}), fw::IDCANCEL);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_THAT(VoucherLines(), IsEmpty());
    EXPECT_THAT(JournalRows(), IsEmpty());
    // 00001 has lost any link this run gave it, while 00002 keeps the rival's 0099. The undo
    // covers the wizard's own writes and not the voucher set before them.
    EXPECT_THAT(Links(), ElementsAre("00001:_", "00002:03_0099"));
}

TEST_F(SlipWizard, AFailureAfterTheLinksLeavesNoVoucherRowsOrLinks)
{
    Slip(QStringLiteral("00001"), {Row(QStringLiteral("501"), 10, QStringLiteral("A1"))});
    lxtest::UiScript ui;
    RacingWizard wizard(&db, QStringLiteral("03"), 0, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
    wizard.slipNumbers = {QStringLiteral("00001")};
    wizard.failAfterLinks = true;
    ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("5"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("1"));
        lxtest::Click(d, fw::IDOK);
        d.reject();
    });
    // Given without a text: what counts here is that the error is shown, not how it is worded.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_EQ(wizard.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_THAT(JournalRows(), IsEmpty());
    EXPECT_THAT(Links(), ElementsAre("00001:_"));
}

TEST_F(SlipWizard, AQuotaClearingSlipDebitsTheQuotaAccountWithoutItems)
{
    PaymentSlipRow row = Row(QStringLiteral("501"), 25, QStringLiteral("Q1"));
    // Row builds lines of kind 0, so the kind is set here to agree with the header and the wizard,
    // which both get 9.
    row.Fs = 9;
    Slip(QStringLiteral("00001"), {row}, true, 9);
    lxtest::UiScript ui;
    SlipVoucherWizard wizard(&db, QStringLiteral("03"), 9, Config().Policies().slipVoucher, lxtest::SessionVoucherMaker());
    wizard.slipNumbers = {QStringLiteral("00001")};
    ASSERT_EQ(Run(wizard, ui, {QStringLiteral("凭证生成完毕！")}), fw::IDOK);
    // In this edition the counter account is always role 6's.
    EXPECT_THAT(VoucherLines(), ElementsAre("0001/2011/1/25.00", "0001/102/-1/25.00"));
    // The debit is on 2011 instead of the row's subject 501, and the item codes 332001, 801 and 71
    // are dropped. Only the unit 9201 is carried into the journal row.
    EXPECT_THAT(JournalRows(), ElementsAre("2011|||||9201|1|25.00|0001"));
}

TEST_F(SlipWizard, TheExplanationFollowsTheEditionAndKind)
{
    // Both policies come from configurations built by name, so this test does not depend on the
    // edition the fixture has opened.
    const SlipVoucherPolicy qkd = Configuration(QStringLiteral("qkd")).Policies().slipVoucher;
    const SlipVoucherPolicy treasury = Configuration(QStringLiteral("tvd")).Policies().slipVoucher;
    EXPECT_TRUE(SlipVoucherWizard::Explanation(qkd, 0).startsWith(
        QStringLiteral("　　根据被选择单据生成如下记账凭证：\r\n　　借：一般预算外支出\r\n")));
    EXPECT_TRUE(SlipVoucherWizard::Explanation(treasury, 9).endsWith(QStringLiteral("    贷方科目是付款银行账户对应的会计科目")));
    // A kind for which the edition has no explanation gives an empty text, as 5 does here and 10
    // does in the other edition.
    EXPECT_TRUE(SlipVoucherWizard::Explanation(treasury, 5).isEmpty());
    EXPECT_TRUE(SlipVoucherWizard::Explanation(qkd, 10).isEmpty());
}

} // namespace
} // namespace treasurytest
