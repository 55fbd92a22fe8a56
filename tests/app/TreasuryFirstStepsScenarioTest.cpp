// The README's first steps of the treasury edition (gkd), followed through
// the windows from a new year file: the treasury's accounts, items, the
// expenditure roles and the bank accounts, then the budget indicators: a
// document number word, an expenditure indicator document typed, numbered
// when saved and reviewed in the document list, and its amount in the
// indicator general ledger; last an appropriation slip paid from it.
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbFormView.h"
#include "budget/CYsZbView.h"
#include "budget/CZbBookDoc.h"
#include "budget/DocNumberWordDialog.h"
#include "budget/DocNumberWordList.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorDocListDialog.h"
#include "budget/IndicatorLedgerDialog.h"
#include "budget/IndicatorLedgerQueryDialog.h"
#include "core/DatabaseAccess.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/AccountKindEditDialog.h"
#include "treasury/AccountKindList.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkListView.h"
#include "treasury/CYsBkView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using namespace firststeps;

class TreasuryFirstSteps : public Scenario {
protected:
    TreasuryFirstSteps() : Scenario(QStringLiteral("国库新户"), QStringLiteral("gkd"), QStringLiteral("gkd")) {}
};

TEST_F(TreasuryFirstSteps, TheTreasurySetUpThenAnIndicatorDocumentIsNumberedReviewedFoundInTheLedgerAndPaid)
{
    // 1. 设置 › 会计科目: the expenditure accounts and the treasury deposit.
    TypeAccounts({{QStringLiteral("101"), QStringLiteral("国库存款")},
                  {QStringLiteral("501"), QStringLiteral("一般预算支出")},
                  {QStringLiteral("502"), QStringLiteral("基金预算支出")}});
    // 2. 设置 › 子目: budget subjects (group 3), indicator classes (6),
    // departments (8) and a unit below 1 本级 (9).
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("子目 ...")}, DimItemListDialog::IDD,
        [&](QDialog& d, lxtest::UiScript& ui) {
            auto& list = static_cast<CodeListDialog&>(d);
            ChooseGroup(d, 3);
            AddItem(d, ui, QStringLiteral("201"), QStringLiteral("一般公共服务"));
            EnterRow(list, QStringLiteral("201"));
            AddItem(d, ui, QStringLiteral("01"), QStringLiteral("人大事务"));
            ChooseGroup(d, 6);
            AddItem(d, ui, QStringLiteral("1"), QStringLiteral("基本支出"));
            ChooseGroup(d, 8);
            AddItem(d, ui, QStringLiteral("01"), QStringLiteral("办公室"));
            ChooseGroup(d, 9);
            EnterRow(list, QStringLiteral("1"));
            AddItem(d, ui, QStringLiteral("01"), QStringLiteral("一单位"));
        });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO From PRG Where KNO Not In ('91','92') Order By KNO")),
              (QStringList{QStringLiteral("3201"), QStringLiteral("320101"), QStringLiteral("61"), QStringLiteral("801"),
                           QStringLiteral("9101")}));
    // 3. 设置 › 特定子目结构: the roles 一般预算支出 and 基金预算支出 bound to
    // 501 and 502.
    BindRolesIn(QStringLiteral("特定子目结构 ..."),
                {{QStringLiteral("一般预算支出"), QStringLiteral("501")}, {QStringLiteral("基金预算支出"), QStringLiteral("502")}});
    EXPECT_EQ(SelectText(Year(), QStringLiteral("Select RTrim(OP)+RTrim(K0)+RTrim(K1)+RTrim(K4) From Subt Where KNO='501'")),
              QStringLiteral("a389"));
    // 4. 设置 › 设置银行账户: Ctrl+N, a 财政账户 on 101, then the unit's
    // 单位基本账户; 开户时间 as yyyymmdd.
    AddFiscalAndUnitBankAccounts();

    // 5. 预算 tab, 设置 › 注册文号字: Ctrl+N in the list, the word, Enter.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DocNumberWordDialog::IDD, [](QDialog& d) {
            auto& words = static_cast<DocNumberWordDialog&>(d);
            QAbstractItemView* rows = words.List()->CurrentView();
            rows->setFocus();
            uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
            auto* editor = words.findChild<QLineEdit*>(QStringLiteral("DocNumberWordEditor"));
            ASSERT_TRUE(editor);
            uitest::Type(editor, QStringLiteral("财预"));
            uitest::PressEnter(editor);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        ChooseSettings(12, {QStringLiteral("设置(&S)"), QStringLiteral("注册文号字 ...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }

    // 6. 新增 on 支出指标文书（一）: the word and summary in the head, a row
    // typed in the grid, 文件 › 保存 gives the document its number.
    auto* doc = qobject_cast<CYsZbDoc*>(OpenFromList(12, QStringLiteral("支出指标文书（一）"), QStringLiteral("新增(&N)...")));
    ASSERT_TRUE(doc);
    auto* frm = qobject_cast<CYsZbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(frm && frm->GridView() && frm->HeaderView());
    CYsZbView* grid = frm->GridView();
    auto* words = lxtest::Control<QComboBox>(*frm->HeaderView(), CYsZbFormView::IDC_WORD);
    words->setFocus();
    while (words->currentText() != QStringLiteral("财预") && words->currentIndex() + 1 < words->count()) {
        uitest::PressKey(words, Qt::Key_Down);
    }
    EXPECT_EQ(words->currentText(), QStringLiteral("财预"));
    auto* summary = lxtest::Control<QComboBox>(*frm->HeaderView(), CYsZbFormView::IDC_SUMMARY);
    TypeOver(summary->lineEdit(), QStringLiteral("年初指标"));
    // The row: 预算单位, 科目, 指标类别 and 金额, Tab from cell to cell.
    frm->SetActiveView(grid);
    grid->setFocus();
    grid->SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    for (const QString& text : {QStringLiteral("101"), QStringLiteral("20101"), QStringLiteral("1"), QStringLiteral("500")}) {
        uitest::Type(grid, text);
        uitest::PressKey(grid, Qt::Key_Tab);
    }
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    const QString number = doc->header.DH;
    ASSERT_FALSE(number.isEmpty()) << "the saved document has its number";
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO0,KNO1,KNO2,KNO3,KNO4,DM,MY From YsZb Where DH='%1'").arg(number)),
              QStringList{QStringLiteral("320101|801|61||9101||500")});
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // 7. 打开 支出指标文书（一）: in the document list, the document's row
    // and 复核 from its context menu, then 打开 shows it reviewed.
    doc = qobject_cast<CYsZbDoc*>(OpenFromList(12, QStringLiteral("支出指标文书（一）"), QStringLiteral("打开(&O)..."),
                                               [&number](lxtest::UiScript& asked) {
        asked.ExpectDialog(IndicatorDocFilterDialog::IDD, [&asked, number](QDialog& d) {
            auto& list = static_cast<IndicatorDocListDialog&>(d);
            QAbstractItemView* rows = list.List()->CurrentView();
            GoToRow(rows, number);
            asked.ExpectPopupMenu(QStringLiteral("复核"));
            uitest::RightClick(rows->viewport(), rows->visualRect(rows->currentIndex()).center());
            GoToRow(rows, number);
            lxtest::Click(d, fw::IDOK);
        });
    }));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->header.OPNO2.trimmed().isEmpty()) << "reviewed";
    EXPECT_TRUE(doc->IsReadOnly());
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // 8. 打开 指标总账, its class 一般预算支出 chosen: the year's total holds the 500.
    auto* ledger = qobject_cast<CZbBookDoc*>(OpenFromList(12, QStringLiteral("指标总账"), QStringLiteral("打开(&O)..."),
                                                          [](lxtest::UiScript& asked) {
        asked.ExpectDialog(IndicatorLedgerQueryDialog::IDD, [](QDialog& d) {
            auto* classes = lxtest::Control<QComboBox>(d, IndicatorLedgerDialog::IDC_CLASS);
            // ↓ opens the list of the box; ↓ and Enter choose in it.
            classes->setFocus();
            uitest::PressKey(classes, Qt::Key_Down);
            uitest::PressKey(classes->view(), Qt::Key_Down);
            uitest::PressEnter(classes->view());
            EXPECT_EQ(classes->currentText(), QStringLiteral("一般预算支出"));
            lxtest::Click(d, fw::IDOK);
        });
    }));
    ASSERT_TRUE(ledger);
    ASSERT_FALSE(ledger->m_rows.isEmpty());
    EXPECT_EQ(ledger->m_rows.last()[ledger->FindShownColumn(7)], QStringLiteral("    本年合计"));
    EXPECT_DOUBLE_EQ(ledger->m_rows.last()[ledger->FindShownColumn(8)].toDouble(), 500.0);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // 9. 拨款单 opened from the 国库 tab; the card typed and confirmed.
    ASSERT_TRUE(OpenFromList(1, QStringLiteral("拨款单"), QStringLiteral("打开(&O)...")));
    auto* child = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(child && child->CardView() && child->ListView());
    CYsBkFrmView& card = *child->CardView();
    TypeSlipCard(card, {.month = QStringLiteral("03"), .day = QStringLiteral("10"), .amount = QStringLiteral("100"),
                        .purpose = QStringLiteral("办公经费"), .budgetSubject = QStringLiteral("20101"), .unit = QStringLiteral("101")});
    {
        // Within the unit's indicator of 500: no question.
        lxtest::UiScript ui;
        lxtest::Click(card, CYsBkFrmView::IDC_SAVE);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    const QString slip = QStringLiteral("Select DH,TT,KNO,KNO0,KNO1,KNO4,MNO0,MNO1,MY From YsMoney");
    EXPECT_EQ(lxtest::ReadLines(*Year(), slip), QStringList{QStringLiteral("00001|03|501|320101|801|9101|0001|0002|100")});
}

} // namespace
