// The README's first steps of the extra-budgetary edition (qkd), followed
// through the windows from a new year file as they are written: the
// accounts, the items of the slips, the expenditure roles, the bank
// accounts, an appropriation slip typed and confirmed, reviewed, and the
// voucher made of it.
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkListView.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/VoucherDialog.h"

#include <QApplication>

namespace {

using namespace firststeps;

class ExtraBudgetFirstSteps : public Scenario {
protected:
    ExtraBudgetFirstSteps() : Scenario(QStringLiteral("预算外新户"), QStringLiteral("qkd"), QStringLiteral("qkd")) {}

};

TEST_F(ExtraBudgetFirstSteps, TheReadmesStepsTakeANewYearFileToAReviewedSlipAndItsVoucher)
{
    // 1. 设置 › 会计科目: the expenditure accounts and the fiscal deposit.
    TypeAccounts({{QStringLiteral("101"), QStringLiteral("财政专户存款")},
                  {QStringLiteral("501"), QStringLiteral("单位预算外支出")},
                  {QStringLiteral("502"), QStringLiteral("政府调剂支出")}});
    // 2. 设置 › 子目: a budget subject (group 3), a department (8) and the
    // unit 01 一单位 below 1 本级 (9), its own level's code typed alone.
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")}, DimItemListDialog::IDD,
        [&](QDialog& d, lxtest::UiScript& ui) {
            auto& list = static_cast<CodeListDialog&>(d);
            ChooseGroup(d, 3);
            AddItem(d, ui, QStringLiteral("201"), QStringLiteral("一般公共服务"));
            ChooseGroup(d, 8);
            AddItem(d, ui, QStringLiteral("01"), QStringLiteral("办公室"));
            ChooseGroup(d, 9);
            EnterRow(list, QStringLiteral("1"));
            AddItem(d, ui, QStringLiteral("01"), QStringLiteral("一单位"));
        });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO From PRG Where KNO In ('3201','801','9101') Order By KNO")),
              (QStringList{QStringLiteral("3201"), QStringLiteral("801"), QStringLiteral("9101")}));
    // 3. 设置 › 设置子目结构: each role selected, Enter, the account's code, 确认.
    BindRolesIn(QStringLiteral("设置子目结构 ..."),
                {{QStringLiteral("单位预外算支出"), QStringLiteral("501")}, {QStringLiteral("政府调剂支出"), QStringLiteral("502")}});
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,OP From Subt Where KNO In ('501','502') Order By KNO")),
              (QStringList{QStringLiteral("501|a"), QStringLiteral("502|a")}));
    // 4. 设置 › 设置银行账户: Ctrl+N, a 财政账户 on 101, then the unit's
    // 单位基本账户; 开户时间 as yyyymmdd.
    AddFiscalAndUnitBankAccounts();

    // 5. 拨款单 opened from the template box; the card typed and confirmed.
    ASSERT_TRUE(OpenFromList(1, QStringLiteral("拨款单"), QStringLiteral("打开(&O)...")));
    auto* child = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(child && child->CardView() && child->ListView());
    CYsBkFrmView& card = *child->CardView();
    TypeSlipCard(card, {.month = QStringLiteral("03"), .day = QStringLiteral("10"), .amount = QStringLiteral("100"),
                        .purpose = QStringLiteral("办公经费"), .budgetSubject = QStringLiteral("201"), .unit = QStringLiteral("101")});
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 501\n\n继续吗？"), fw::IDYES);
        lxtest::Click(card, CYsBkFrmView::IDC_SAVE);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    const QString slip = QStringLiteral("Select DH,TT,KNO,KNO0,KNO1,KNO4,MNO0,MNO1,OPNO1,Cer From YsMoney");
    EXPECT_EQ(lxtest::ReadLines(*Year(), slip), QStringList{QStringLiteral("00001|03|501|3201|801|9101|0001|0002||")});

    // 6. Right-click the slip in the list: 复核, then 生成记账凭证 with the
    // voucher's day and attachments.
    CLxListCtrl& rows = child->ListView()->GetListCtrl();
    GoToRow(rows.CurrentView(), QStringLiteral("00001"));
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("复核"));
        uitest::RightClick(rows.CurrentView()->viewport(), rows.CurrentView()->visualRect(rows.CurrentView()->currentIndex()).center());
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(QStringLiteral("生成记账凭证"));
        ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_DAY), QStringLiteral("10"));
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("1"));
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        uitest::RightClick(rows.CurrentView()->viewport(), rows.CurrentView()->visualRect(rows.CurrentView()->currentIndex()).center());
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(lxtest::ReadLines(*Year(), slip), QStringList{QStringLiteral("00001|03|501|3201|801|9101|0001|0002|102|0001")});
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select TT,CER,KNO,F,MY From P0 Order By RN")),
              (QStringList{QStringLiteral("03|0001|501|1|100"), QStringLiteral("03|0001|101|-1|100")}));
}

} // namespace
