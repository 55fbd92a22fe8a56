// A voucher opened from the voucher list by itself steps to the vouchers the
// list showed around it: 上一张凭证 and 下一张凭证 are enabled in its context
// menu with the keys they show, and Ctrl+PgDown / Ctrl+PgUp go there.
#include "forms/CLxFormView.h"
#include "platform/fw/View.h"
#include "shell/OperatorAdmin.h"
#include "tests/app/CashWithdrawal.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/TableRows.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/VoucherListDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

class VoucherSteps : public producttest::ConfigurationScenario {
protected:
    VoucherSteps() : ConfigurationScenario(QStringLiteral("翻页单位"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(producttest::StoreCashWithdrawal(Year()));
        for (const auto& [number, day] : {std::pair{"0002", "06"}, std::pair{"0003", "07"}}) {
            ASSERT_TRUE(producttest::StoreCashVoucher(Year(), QStringLiteral("01"), QString::fromLatin1(day),
                                                      QString::fromLatin1(number), 70, false, QStringLiteral("再提")));
        }
        GrantModule(1);
    }

    // The voucher list of every month, the second voucher reached with the
    // arrow keys and opened.
    CLxzwpzDoc* OpenSecondFromTheList(lxtest::UiScript& ui)
    {
        return dynamic_cast<CLxzwpzDoc*>(OpenForm(100, 0, ui, [](lxtest::UiScript& asked) {
            asked.ExpectDialog(VoucherListDialog::IDD, [](QDialog& d) {
                auto& list = static_cast<VoucherListDialog&>(d);
                QComboBox* month = list.Combo(VoucherListDialog::IDC_MONTH);
                month->setCurrentIndex(0);
                list.OnComboChosen(VoucherListDialog::IDC_MONTH);
                firststeps::GoToRow(list.List()->CurrentView(), QStringLiteral("01_0002"));
                lxtest::Click(d, fw::IDOK);
            });
        }, true));
    }
};

TEST_F(VoucherSteps, OneVoucherOpenedFromTheListStepsThroughTheListedOnes)
{
    lxtest::UiScript ui;
    CLxzwpzDoc* doc = OpenSecondFromTheList(ui);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->m_edited.CER, QStringLiteral("0002"));

    fw::View* view = frame->MDIGetActive()->GetActiveView();
    ASSERT_TRUE(view);
    view->setFocus();
    ui.ExpectPopupMenu(0);
    uitest::RightClick(view, QPoint(40, 40));
    ASSERT_FALSE(ui.Transcript().isEmpty());
    const fw::ScriptedResponder::Record& menu = ui.Transcript().last();
    for (int id : {int(ID_GO_BACK), int(ID_GO_FORWARD)}) {
        EXPECT_TRUE(menu.enabledCommands.contains(id)) << id;
    }
    EXPECT_TRUE(menu.text.contains(QStringLiteral("上一张凭证\tCtrl+PgUp"))) << menu.text.toStdString();
    EXPECT_TRUE(menu.text.contains(QStringLiteral("下一张凭证\tCtrl+PgDown"))) << menu.text.toStdString();

    QWidget* focus = frame->MDIGetActive()->focusWidget();
    ASSERT_TRUE(focus);
    const struct {
        Qt::Key key;
        const char* shown;
    } steps[] = {{Qt::Key_PageDown, "0003"}, {Qt::Key_PageDown, "0001"}, {Qt::Key_PageUp, "0003"},
                 {Qt::Key_PageUp, "0002"}};
    for (const auto& step : steps) {
        uitest::PressKey(focus, step.key, QString(), Qt::ControlModifier);
        EXPECT_EQ(doc->m_edited.CER, QString::fromLatin1(step.shown));
    }
    // The list's choice stays one voucher: printing prints the one opened.
    EXPECT_EQ(doc->m_selection, QStringLiteral("01_0002"));
    EXPECT_TRUE(ui.Done());
}

// Edits given up at a step are gone: the voucher stepped to closes with
// Ctrl+F4 without a question, the one left stays as stored.
TEST_F(VoucherSteps, EditsGivenUpAtAStepAreNotAskedAboutAgain)
{
    lxtest::UiScript ui;
    CLxzwpzDoc* doc = OpenSecondFromTheList(ui);
    ASSERT_TRUE(doc);
    auto* view = qobject_cast<CLxFormView*>(doc->Views().value(0));
    ASSERT_TRUE(view);
    view->setFocus();
    view->SetCurrentCell(0, doc->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
    uitest::Type(view, QStringLiteral("改"));
    uitest::PressKey(view, Qt::Key_Tab);
    ASSERT_TRUE(doc->GetRowCount() > 0);
    ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDNO);
    uitest::PressKey(frame->MDIGetActive()->focusWidget(), Qt::Key_PageDown, QString(), Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0003"));
    QKeyEvent close(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
    QApplication::sendEvent(view, &close);
    EXPECT_EQ(frame->MDIGetActive(), nullptr) << "the window stays open";
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select Distinct MRY From P0 Where CER='0002'")),
              QStringList{QStringLiteral("再提")});
}

// The voucher list of every month, as 102 and as 103 (who keeps the books
// with the same rights): the second voucher reached with the arrow keys in
// the list and Enter pressed there opens it, as 打开 and a double click do.
TEST_F(VoucherSteps, EnterInTheListOpensTheChosenVoucher)
{
    ASSERT_EQ(AddOperator(Year(), QStringLiteral("103"), QStringLiteral("出纳")), QString());
    Year()->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Select '103',PWR From PWR Where OPNO='102'"));
    for (const char* opno : {"102", "103"}) {
        SCOPED_TRACE(opno);
        Restart(QStringLiteral("tvd"), yearFile, QString::fromLatin1(opno));
        lxtest::UiScript ui;
        auto* doc = dynamic_cast<CLxzwpzDoc*>(OpenForm(100, 0, ui, [](lxtest::UiScript& asked) {
            asked.ExpectDialog(VoucherListDialog::IDD, [](QDialog& d) {
                auto& list = static_cast<VoucherListDialog&>(d);
                QComboBox* month = list.Combo(VoucherListDialog::IDC_MONTH);
                month->setCurrentIndex(0);
                list.OnComboChosen(VoucherListDialog::IDC_MONTH);
                QAbstractItemView* rows = list.List()->CurrentView();
                firststeps::GoToRow(rows, QStringLiteral("01_0002"));
                uitest::PressEnter(rows);
                EXPECT_FALSE(d.isVisible()) << "Enter left the list open";
            });
        }, true));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0002"));
        CloseDocuments();
    }
}

} // namespace
