// The extended general ledger (tvd) as a unit uses it: a fixed-asset card
// entered in its window, the month's depreciation voucher made from the
// settings menu and found in the journal, the interest table and the
// account table opened from the module's list and printed.
#include "assets/CAstCardDoc.h"
#include "assets/CAstCardFrmView.h"
#include "books/CLxxmDoc3.h"
#include "books/InterestQueryDialog.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubtPrnDoc.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "vouchers/VoucherDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Seeds the year's database with accounts and one purchase, then works the windows over it and
// checks both the rows they write and the text they print. Account and Post insert straight into
// the tables Subt and P0, while the card and the depreciation voucher go through their dialogs and
// commands. The steps depend on their order: the purchase gives the card its value, and the saved
// card gives the depreciation voucher its amount. Dialog answers are queued in a UiScript before
// the command that asks for them. Documents are closed between steps, because PrintActive prints
// whichever window is active.
class LedgerConfigurationScenario : public producttest::ConfigurationScenario {
protected:
    LedgerConfigurationScenario() : ConfigurationScenario(QStringLiteral("复式账单位"), QStringLiteral("tvd")) {}

    void Account(const QString& code, const QString& name)
    {
        // CLAS, the account's level, is the number of hyphens plus one: "171" gives 1 and "171-01"
        // gives 2. A parent is not created along with its child, so the caller lists both.
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values(?,?,?,'0','0','','0',1,0,'','','','','')"),
                        dbFailOnError, {code, name, int(code.count(QLatin1Char('-')) + 1)});
    }
    // One line of a reviewed voucher.
    void Post(const QString& voucher, int line, const QString& account, int side, double amount)
    {
        // The voucher number is bound twice, to CER and to DZ. The side goes into F, 1 for debit
        // and -1 for credit, and the amount stays positive; nothing here checks that a voucher
        // balances, so callers post both sides. The date is fixed at 5 January 2016.
        Year()->Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                       "Values('20160105',?,?,?,'购入',?,?,?,0,'4','01','102','0','0')"),
                        dbFailOnError, {voucher, line, voucher, account, side, amount});
    }
    // Prints the active window through the print dialog into a PDF; its text.
    QString PrintActive(const QString& name)
    {
        const QString pdf = QDir(lxtest::MakeTempDir(name)).filePath(name + QStringLiteral(".pdf"));
        {
            lxtest::PdfPrintHost host(pdf);
            // A script of its own, so that Done() below speaks for this print dialog alone and not
            // for answers the test has queued elsewhere.
            lxtest::UiScript ui;
            lxtest::ExpectPrintDialog(ui, {});
            EXPECT_TRUE(ChooseCommand(fw::ID_FILE_PRINT));
            EXPECT_TRUE(ui.Done()) << name.toStdString();
        }
        return lxtest::PdfText(pdf);
    }
};

TEST_F(LedgerConfigurationScenario, AnAssetCardIsChargedAndTheInterestAndAccountTablesPrint)
{
    // The first element is spelled std::pair because the type of the whole list is deduced from
    // it; the bare braces after it could not supply one.
    for (const auto& [code, name] : {std::pair{"171", "固定资产"}, {"171-01", "房屋"}, {"172", "累计折旧"},
                                     {"172-01", "房屋折旧"}, {"501", "管理费用"}, {"501-01", "折旧费"},
                                     {"101", "现金"}}) {
        Account(QString::fromLatin1(code), QString::fromUtf8(name));
    }
    // The card typed below carries no price. This debit of 12000 on 171-01 is the value its
    // depreciation is worked out from, so changing it changes the 200 expected later.
    Post(QStringLiteral("0001"), 1, QStringLiteral("171-01"), 1, 12000);
    Post(QStringLiteral("0001"), 2, QStringLiteral("101"), -1, 12000);
    GrantModule(1);

    // The card: the category chosen at the open, the card typed and saved.
    lxtest::UiScript ui;
    auto* cards = qobject_cast<CAstCardDoc*>(OpenForm(CAstCardDoc::kTemplate, 0, ui, [](lxtest::UiScript& asked) {
        asked.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) {
            auto& pick = static_cast<AccountListDialog&>(d);
            // Whatever the list opens with selected is dropped first, so that 171 alone is the
            // category picked.
            pick.CodeList().CurrentView()->selectionModel()->clearSelection();
            pick.CodeList().SelectItemsByText({QStringLiteral("171")});
            lxtest::Click(d, AccountListDialog::IDC_OPEN);
        });
    }));
    ASSERT_TRUE(cards);
    CAstCardFrmView* card = cards->CardView();
    ASSERT_TRUE(card);
    auto line = [card](int id) { return lxtest::Control<QLineEdit>(*card, id); };
    line(CAstCardFrmView::IDC_CODE)->setText(QStringLiteral("171-01"));
    line(CAstCardFrmView::IDC_QUANTITY)->setText(QStringLiteral("1"));
    lxtest::Control<QComboBox>(*card, CAstCardFrmView::IDC_UNIT)->setEditText(QStringLiteral("幢"));
    // The purchase month lies before January 2016, the month charged below.
    line(CAstCardFrmView::IDC_PURCHASE)->setText(QStringLiteral("201512"));
    line(CAstCardFrmView::IDC_DEPR_ACCOUNT)->setText(QStringLiteral("172-01"));
    line(CAstCardFrmView::IDC_EXPENSE_ACCOUNT)->setText(QStringLiteral("501-01"));
    line(CAstCardFrmView::IDC_LIFE)->setText(QStringLiteral("5"));
    line(CAstCardFrmView::IDC_PERIODS)->setText(QStringLiteral("1"));
    auto* method = lxtest::Control<QComboBox>(*card, CAstCardFrmView::IDC_METHOD);
    method->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand for whatever listens to it.
    Q_EMIT method->activated(0);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From AST Where KNO='171-01'")), 1);
    CloseDocuments();

    // The depreciation voucher of January from the settings menu.
    ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
        lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(QStringLiteral("01"));
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("28"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
    });
    // Queued ahead of the command as well, since the message comes up while ChooseCommand is still
    // running.
    ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_DEPRECIATION));
    EXPECT_TRUE(ui.Done());
    // T holds the date as yyyymmdd, so the prefix 201601 takes in every day of January. BoundWhere
    // and Params must come from the same condition, or the placeholders and values no longer
    // match.
    const Condition januaryDepreciation = Condition::Equals(QStringLiteral("KNO"), QStringLiteral("172-01")) &&
                                          Condition::Equals(QStringLiteral("F"), -1) &&
                                          Condition::BeginsWith(QStringLiteral("T"), QStringLiteral("201601"));
    // 12000 over 5 years of 12 months is 200 a month, credited to the accumulated depreciation.
    EXPECT_DOUBLE_EQ(SelectDouble(Year(), QStringLiteral("Select Sum(MY) From P0 ") + januaryDepreciation.BoundWhere(),
                                  januaryDepreciation.Params()),
                     200);
    // The debit side of the same charge. No month is needed, as nothing else in this test posts to
    // 501-01.
    EXPECT_DOUBLE_EQ(SelectDouble(Year(), QStringLiteral("Select Sum(MY) From P0 Where KNO='501-01' And F=1")), 200);

    // The interest table of the fixed assets for the year, printed.
    auto interestQuery = [](QDialog& q) {
        auto& d = static_cast<InterestQueryDialog&>(q);
        for (auto [id, text] : {std::pair{InterestQueryDialog::IDC_START_YEAR, "2016"},
                                {InterestQueryDialog::IDC_START_MONTH, "01"}, {InterestQueryDialog::IDC_START_DAY, "01"},
                                {InterestQueryDialog::IDC_END_YEAR, "2016"}, {InterestQueryDialog::IDC_END_MONTH, "12"},
                                {InterestQueryDialog::IDC_END_DAY, "31"}, {InterestQueryDialog::IDC_ACCOUNT, "171"},
                                {InterestQueryDialog::IDC_RATE, "0.3"}}) {
            lxtest::Edit(d, id)->setText(QString::fromLatin1(text));
        }
        d.OnCommand(InterestQueryDialog::IDC_CONFIRM);
    };
    // The cast yields null for a failed open or another kind of document, and the assertion then
    // stops the test before anything is printed.
    ASSERT_TRUE(qobject_cast<CLxxmDoc3*>(OpenForm(CLxxmDoc3::kTemplate, 0, ui, [&](lxtest::UiScript& asked) {
        asked.ExpectDialog(InterestQueryDialog::IDD, interestQuery);
    })));
    const QString interest = PrintActive(QStringLiteral("interest"));
    EXPECT_TRUE(interest.contains(QStringLiteral("利息计算表"))) << interest.toStdString();
    EXPECT_TRUE(interest.contains(QStringLiteral("171"))) << interest.toStdString();
    CloseDocuments();

    // The account table, printed with the accounts just used.
    ASSERT_TRUE(qobject_cast<CZwSubtPrnDoc*>(OpenForm(CZwSubtPrnDoc::kTemplate, 0, ui)));
    const QString accounts = PrintActive(QStringLiteral("accounts"));
    // Both levels are looked for, a parent with its name and a child with its name, so a table
    // listing only top accounts would fail.
    for (const char* word : {"账户目录表", "171", "固定资产", "172-01", "房屋折旧"}) {
        EXPECT_TRUE(accounts.contains(QString::fromUtf8(word))) << word << "\n" << accounts.toStdString();
    }
    CloseDocuments();
    // The script was shared by the forms and the depreciation step, so this also catches an answer
    // queued for a dialog that never appeared.
    EXPECT_TRUE(ui.Done());
}

} // namespace
