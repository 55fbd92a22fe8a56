// The README's first steps of the extended general ledger (tvd), followed
// through the windows from a new year file: the accounts of the assets, a
// purchase voucher typed and reviewed by a second operator, the asset card,
// the month's depreciation made from the reviewed purchase, then items, an
// account kept by them with its opening balances by item, a voucher line
// whose items are typed in the pane below it, and the detail table by items
// with its head on the screen, on paper and in the workbook.
#include "assets/CAstCardDoc.h"
#include "assets/CAstCardFrmView.h"
#include "core/DatabaseAccess.h"
#include "multidim/CCkDoc.h"
#include "multidim/CCkKjView.h"
#include "multidim/CCkRptDoc.h"
#include "multidim/CCkView.h"
#include "multidim/DimBookOpenDialog.h"
#include "multidim/DimDetailOpenDialog.h"
#include "multidim/DimStructEditDialog.h"
#include "multidim/DimStructListDialog.h"
#include "resources/Resource.h"
#include "shell/OperatorListCtrl.h"
#include "shell/OperatorRightsDialog.h"
#include "shell/RightCheckList.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/DrawnTexts.h"
#include "tests/common/PdfReader.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/common/WorkbookReadBack.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"
#include "vouchers/VoucherDialog.h"
#include "vouchers/VoucherListDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

namespace {

using namespace firststeps;

// The column-order box (栏序) of the detail table's first item row.
constexpr int kFirstRowOrder = 1042;

class LedgerFirstSteps : public Scenario {
protected:
    LedgerFirstSteps() : Scenario(QStringLiteral("复式账新户"), QStringLiteral("tvd"), QStringLiteral("tvd")) {}

    // A key the keyboard sends to the voucher's grid.
    static void Key(QWidget* view, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(view, &press);
        QApplication::processEvents();
    }
    static void Type(QWidget* view, const QString& text)
    {
        for (const QChar c : text) {
            Key(view, 0, Qt::NoModifier, QString(c));
        }
    }
    // A head field clicked and typed over.
    static void TypeField(CLxzwpzView* view, const QString& name, const QString& text)
    {
        int row = 0;
        int cell = 0;
        int tail = 0;
        ASSERT_TRUE(view->GetVoucherDocument()->FindNote(name, row, cell, tail)) << name.toStdString();
        view->SetCurrentCell(row, cell, 0, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
        Key(view, Qt::Key_End);
        for (int i = 0; i < 8; ++i) {
            Key(view, Qt::Key_Backspace);
        }
        Type(view, text);
    }
};

TEST_F(LedgerFirstSteps, APurchaseReviewedByAnotherOperatorIsChargedAndItsItemsReachTheDetailTable)
{
    // 1. 设置 › 会计科目: the asset, its depreciation, the expense and the cash.
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("会计科目(&S)...")}, AccountListDialog::IDD,
        [&](QDialog& d, lxtest::UiScript& ui) {
            auto& list = static_cast<AccountListDialog&>(d);
            AddAccounts(d, ui, {{QStringLiteral("101"), QStringLiteral("现金")}, {QStringLiteral("171"), QStringLiteral("固定资产")},
                                {QStringLiteral("172"), QStringLiteral("累计折旧")}, {QStringLiteral("501"), QStringLiteral("管理费用")},
                                {QStringLiteral("502"), QStringLiteral("办公费")}});
            for (const auto& [parent, name] : {std::pair{"171", "房屋"}, {"172", "房屋折旧"}, {"501", "折旧费"}}) {
                EnterRow(list, QString::fromLatin1(parent));
                AddAccounts(d, ui, {{QStringLiteral("1"), QString::fromUtf8(name)}});
                uitest::PressKey(list.CodeList().CurrentView(), Qt::Key_Left);
            }
        });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA From Subt Order By KNO")),
              (QStringList{QStringLiteral("101|现金"), QStringLiteral("171|固定资产"), QStringLiteral("171-1|房屋"),
                           QStringLiteral("172|累计折旧"), QStringLiteral("172-1|房屋折旧"), QStringLiteral("501|管理费用"),
                           QStringLiteral("501-1|折旧费"), QStringLiteral("502|办公费")}));

    // 2. The purchase: a new 记账凭证 typed and saved.
    auto* voucher = qobject_cast<CLxzwpzDoc*>(OpenFromList(1, QStringLiteral("记账凭证"), QStringLiteral("新增(&N)...")));
    ASSERT_TRUE(voucher);
    auto* view = qobject_cast<CLxzwpzView*>(voucher->Views().value(0));
    ASSERT_TRUE(view);
    view->setFocus();
    TypeField(view, QStringLiteral("制证年"), QStringLiteral("2016"));
    TypeField(view, QStringLiteral("制证月"), QStringLiteral("01"));
    TypeField(view, QStringLiteral("制证日"), QStringLiteral("05"));
    view->SetCurrentCell(0, voucher->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
    Type(view, QStringLiteral("购入房屋"));
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("171-1"));
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("12000"));
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Return);
    ASSERT_EQ(view->Cursor().nCurRow(), 1);
    // F2 repeats the summary above, F2 on the credit balances the voucher.
    Key(view, Qt::Key_F2);
    Key(view, Qt::Key_Tab);
    Type(view, QStringLiteral("101"));
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_F2);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select T,KNO,F,MY,MK From P0 Order By RN")),
              (QStringList{QStringLiteral("20160105|171-1|1|12000|0"), QStringLiteral("20160105|101|-1|12000|0")}));

    // 3. The review needs another operator than the voucher's maker: the
    // administrator adds 103 with 凭证查询 and 凭证复核登账 in
    // 系统 › 操作员及操作权限, and 103 reviews the voucher with F11.
    Restart(QStringLiteral("tvd"), yearFile, QStringLiteral("101"));
    InSettingsDialog(1, {QStringLiteral("系统(&X)"), QStringLiteral("操作员及操作权限 ...")}, IDD_OPERATOR_RIGHTS,
        [&](QDialog& d, lxtest::UiScript& ui) {
            auto& admin = static_cast<OperatorRightsDialog&>(d);
            ui.ExpectDialog(IDD_OPERATOR_EDIT, [](QDialog& e) {
                EXPECT_EQ(lxtest::Edit(e, IDC_OPERATOR_NUMBER)->text(), QStringLiteral("103"));
                TypeOver(lxtest::Edit(e, IDC_OPERATOR_NAME), QStringLiteral("复核员"));
                lxtest::Click(e, fw::IDOK);
            });
            ui.ExpectDialog(IDD_OPERATOR_EDIT, [](QDialog& e) { uitest::PressKey(&e, Qt::Key_Escape); });
            QAbstractItemView* operators = admin.Operators()->CurrentView();
            operators->setFocus();
            uitest::PressKey(operators, Qt::Key_N, QString(), Qt::ControlModifier);
            GoToRow(operators, QStringLiteral("103"));
            admin.Tabs()->setCurrentIndex(1);
            QAbstractItemView* rights = admin.Rights()->CurrentView();
            for (const QString& right : {QStringLiteral("凭证查询"), QStringLiteral("凭证复核登账")}) {
                GoToRow(rights, right);
                uitest::PressKey(rights, Qt::Key_Space, QStringLiteral(" "));
            }
        });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select PWR From PWR Where OPNO='103' Order By PWR")),
              (QStringList{QStringLiteral("0114"), QStringLiteral("0117")}));
    Restart(QStringLiteral("tvd"), yearFile, QStringLiteral("103"));
    voucher = qobject_cast<CLxzwpzDoc*>(OpenFromList(1, QStringLiteral("记账凭证"), QStringLiteral("打开(&O)..."),
                                                     [](lxtest::UiScript& asked) {
        asked.ExpectDialog(VoucherListDialog::IDD, [](QDialog& d) {
            auto& list = static_cast<VoucherListDialog&>(d);
            GoToRow(list.List()->CurrentView(), QStringLiteral("01_0001"));
            lxtest::Click(d, fw::IDOK);
        });
    }));
    ASSERT_TRUE(voucher);
    view = qobject_cast<CLxzwpzView*>(voucher->Views().value(0));
    ASSERT_TRUE(view);
    Key(view, Qt::Key_F11);
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select OPN,MK From CerDir")), QStringList{QStringLiteral("103|4")});
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // 4. 102 again: the card of the house, its category 171 chosen as the
    // card list opens, typed and saved.
    Restart(QStringLiteral("tvd"), yearFile);
    auto* cards = qobject_cast<CAstCardDoc*>(OpenFromList(1, QStringLiteral("固定资产卡片"), QStringLiteral("打开(&O)..."),
                                                          [](lxtest::UiScript& asked) {
        asked.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) {
            GoToRow(static_cast<AccountListDialog&>(d).CodeList().CurrentView(), QStringLiteral("171"));
            lxtest::Click(d, AccountListDialog::IDC_OPEN);
        });
    }));
    ASSERT_TRUE(cards);
    CAstCardFrmView* card = cards->CardView();
    ASSERT_TRUE(card);
    const auto field = [card](int id) { return lxtest::Control<QLineEdit>(*card, id); };
    TypeOver(field(CAstCardFrmView::IDC_CODE), QStringLiteral("171-1"));
    TypeOver(field(CAstCardFrmView::IDC_QUANTITY), QStringLiteral("1"));
    TypeOver(lxtest::Control<QComboBox>(*card, CAstCardFrmView::IDC_UNIT)->lineEdit(), QStringLiteral("幢"));
    TypeOver(field(CAstCardFrmView::IDC_PURCHASE), QStringLiteral("201601"));
    TypeOver(field(CAstCardFrmView::IDC_DEPR_ACCOUNT), QStringLiteral("172-1"));
    TypeOver(field(CAstCardFrmView::IDC_EXPENSE_ACCOUNT), QStringLiteral("501-1"));
    TypeOver(field(CAstCardFrmView::IDC_LIFE), QStringLiteral("5"));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,MO,ZO,BT From AST")),
              QStringList{QStringLiteral("171-1|172-1|501-1|201601")});
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // 5. 设置 › 计提固定资产折旧 for February: the card's original value is
    // the reviewed purchase.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_MONTH), QStringLiteral("02"));
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_DAY), QStringLiteral("28"));
            TypeOver(lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("0"));
            lxtest::Click(d, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("计提固定资产折旧...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select TT,KNO,F,MY From P0 Where TT='02' Order By RN")),
              (QStringList{QStringLiteral("02|501-1|1|200"), QStringLiteral("02|172-1|-1|200")}));

    // 6. Items: 设置 › 多维子目核算 › 多维子目 adds them to a group (group 0, the
    // codes it proposes) ...
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("多维子目核算"), QStringLiteral("多维子目 ...")}, DimItemListDialog::IDD,
        [&](QDialog& d, lxtest::UiScript& ui) {
            AddItem(d, ui, QString(), QStringLiteral("办公室"));
            AddItem(d, ui, QString(), QStringLiteral("后勤科"));
        });
    const QStringList items = lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,NA From PRG Order By KNO"));
    // The codes proposed, 01 and 02, under the group's digit.
    ASSERT_EQ(items, (QStringList{QStringLiteral("001|办公室"), QStringLiteral("002|后勤科")}));
    const QString office = items.first().section(QLatin1Char('|'), 0, 0);
    // ... 设置 › 多维子目核算 › 设置子目结构 keeps the account 502 by them; an
    // account that has vouchers already (171-1) is refused ...
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("多维子目核算"), QStringLiteral("设置子目结构 ...")}, DimStructListDialog::IDD,
        [&](QDialog& d, lxtest::UiScript& ui) {
            ui.ExpectDialog(DimStructEditDialog::IDD, [&ui](QDialog& e) {
                TypeOver(lxtest::Edit(e, DimStructEditDialog::IDC_ACCOUNT), QStringLiteral("171-1"));
                ui.ExpectMessage(QStringLiteral("对应会计科目已有余额或发生额！"), fw::IDOK);
                lxtest::Click(e, fw::IDOK);
                ASSERT_TRUE(e.isVisible());
                TypeOver(lxtest::Edit(e, DimStructEditDialog::IDC_ACCOUNT), QStringLiteral("502"));
                // Taken: the list offers the next account, which the user leaves.
                ui.ExpectDialog(DimStructEditDialog::IDD, [](QDialog& next) { uitest::PressKey(&next, Qt::Key_Escape); });
                lxtest::Click(e, fw::IDOK);
            });
            QAbstractItemView* rows = d.findChild<CLxListCtrl*>()->CurrentView();
            rows->setFocus();
            uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
        });
    EXPECT_EQ(SelectText(Year(), QStringLiteral("Select RTrim(OP)+'/'+RTrim(K0) From Subt Where KNO='502'")), QStringLiteral("a/0"));
    // ... 设置 › 多维子目核算 › 录入多维子目期初余额 gives 502 its opening balance by item ...
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DimBookOpenDialog::IDD, [](QDialog& q) {
            TypeOver(lxtest::Edit(q, DimBookOpenDialog::IDC_ACCOUNT), QStringLiteral("502"));
            lxtest::Click(q, fw::IDOK);
        });
        ui.ExpectDialog(DimItemListDialog::IDD, [&ui, office](QDialog& d) {
            auto& list = static_cast<DimItemListDialog&>(d);
            EXPECT_TRUE(list.WithBalances());
            ui.ExpectDialog(DimItemEditDialog::IDD, [](QDialog& e) {
                TypeOver(lxtest::Edit(e, DimItemEditDialog::IDC_AMOUNT), QStringLiteral("300"));
                lxtest::Click(e, fw::IDOK);
            });
            GoToRow(list.CodeList().CurrentView(), office.mid(1));
            lxtest::Click(d, DimItemListDialog::IDC_MODIFY);
            // The first dialog comes back for the next account; Esc ends.
            ui.ExpectDialog(DimBookOpenDialog::IDD, [](QDialog& q) { uitest::PressKey(&q, Qt::Key_Escape); });
            lxtest::Click(d, DimItemListDialog::IDC_CLOSE);
        });
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("多维子目核算"), QStringLiteral("录入多维子目期初余额 ...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,KNO0,F,MY From PM")),
              QStringList{QStringLiteral("502|%1|1|300").arg(office)});

    // 7. A voucher line on 502 takes its items in the pane below the lines,
    // from the line's 借方 cell: F6 there, Tab past the item row's 摘要, the
    // item's code, Tab to 金额, the amount, F6 back to the line, which now
    // holds the amount.
    auto* spending = qobject_cast<CCkDoc*>(OpenFromList(1, QStringLiteral("记账凭证"), QStringLiteral("新增(&N)...")));
    ASSERT_TRUE(spending);
    auto* pane = qobject_cast<CCkView*>(spending->Views().value(0));
    ASSERT_TRUE(pane);
    pane->setFocus();
    TypeField(pane, QStringLiteral("制证年"), QStringLiteral("2016"));
    TypeField(pane, QStringLiteral("制证月"), QStringLiteral("01"));
    TypeField(pane, QStringLiteral("制证日"), QStringLiteral("10"));
    pane->SetCurrentCell(0, spending->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
    Type(pane, QStringLiteral("办公用品"));
    Key(pane, Qt::Key_Tab);
    Type(pane, QStringLiteral("502"));
    Key(pane, Qt::Key_Tab);
    Key(pane, Qt::Key_Tab);
    ASSERT_EQ(pane->Cursor().nCurCol(), spending->FindShownColumn(CLxzwpzDoc::kDebit));
    Key(pane, Qt::Key_F6);
    CCkKjView* itemPane = pane->AttachedView();
    ASSERT_TRUE(itemPane);
    ASSERT_EQ(frame->MDIGetActive()->GetActiveView(), itemPane);
    // The item row's 摘要 first: Tab to the item's column.
    Key(itemPane, Qt::Key_Tab);
    ASSERT_EQ(itemPane->KindOfColumn(itemPane->Cursor().nCurCol()), 0);
    Type(itemPane, office.mid(1));
    Key(itemPane, Qt::Key_Tab);
    ASSERT_EQ(itemPane->KindOfColumn(itemPane->Cursor().nCurCol()), CCkKjView::kAmountKind);
    Type(itemPane, QStringLiteral("50"));
    Key(itemPane, Qt::Key_F6);
    ASSERT_EQ(frame->MDIGetActive()->GetActiveView(), pane);
    EXPECT_EQ(spending->RowCell(0, CLxzwpzDoc::kDebit), QStringLiteral("50"));
    Key(pane, Qt::Key_Tab);
    Key(pane, Qt::Key_Return);
    ASSERT_EQ(pane->Cursor().nCurRow(), 1);
    Key(pane, Qt::Key_F2);
    Key(pane, Qt::Key_Tab);
    Type(pane, QStringLiteral("101"));
    Key(pane, Qt::Key_Tab);
    Key(pane, Qt::Key_Tab);
    Key(pane, Qt::Key_Tab);
    Key(pane, Qt::Key_F2);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,KNO0,F,MY From PM Where CER<>'' Order By RN")),
              QStringList{QStringLiteral("502|%1|1|50").arg(office)});
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));

    // 8. 多维子目明细表 shows it by item for the month chosen in its open
    // dialog, the voucher not yet reviewed counted (L.包含未核凭证); above
    // the grid it names the unit, the period and the amount unit.
    const QString unit = QStringLiteral("编表单位：") + app->GetOperEnv().GetUnitName();
    const auto openTable = [this](const QString& month, const QString& account) {
        return qobject_cast<CCkRptDoc*>(OpenFromList(1, QStringLiteral("多维子目明细表"), QStringLiteral("打开(&O)..."),
                                                     [month, account](lxtest::UiScript& asked) {
            asked.ExpectDialog(DimDetailOpenDialog::IDD, [month, account](QDialog& q) {
                // 报告期 chosen from the top of its list, the items' row output
                // as the first column (栏序 1).
                auto* period = lxtest::Control<QComboBox>(q, DimDetailOpenDialog::IDC_MONTH);
                period->setFocus();
                uitest::PressKey(period, Qt::Key_Home);
                for (int m = 1; m < 12 && period->currentText() != month + QStringLiteral("月"); ++m) {
                    uitest::PressKey(period, Qt::Key_Down);
                }
                ASSERT_EQ(period->currentText(), month + QStringLiteral("月"));
                if (!account.isEmpty()) {
                    TypeOver(lxtest::Edit(q, DimDetailOpenDialog::IDC_ACCOUNT), account);
                }
                auto* order = lxtest::Control<QComboBox>(q, kFirstRowOrder);
                if (order->currentIndex() < 1) {
                    order->setFocus();
                    uitest::PressKey(order, Qt::Key_Down);
                }
                auto* unreviewed = lxtest::Control<QCheckBox>(q, DimDetailOpenDialog::IDC_UNREVIEWED);
                if (!unreviewed->isChecked()) {
                    unreviewed->setFocus();
                    uitest::PressKey(unreviewed, Qt::Key_Space, QStringLiteral(" "));
                }
                lxtest::Click(q, fw::IDOK);
            });
        }));
    };
    auto* table = openTable(QStringLiteral("01"), QString());
    ASSERT_TRUE(table);
    QStringList shown;
    for (const QStringList& row : table->m_rows) {
        shown << row.mid(0, table->m_nShown).join(QLatin1Char('|'));
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("01|办公室|350"))) << shown.join(QLatin1Char(' ')).toStdString();
    auto* grid = qobject_cast<QWidget*>(table->Views().value(0));
    ASSERT_TRUE(grid);
    grid->resize(1000, 400);
    QApplication::processEvents();
    const QStringList head{unit, QStringLiteral("2016年 01月"), QStringLiteral("金额单位：元")};
    const QStringList screen = lxtest::VisibleTexts(grid);
    for (const QString& text : head) {
        EXPECT_TRUE(screen.contains(text)) << text.toStdString() << "\n" << screen.join(QLatin1Char('|')).toStdString();
    }
    // On paper and in the workbook, through the 文件 menu.
    const QString dir = lxtest::MakeTempDir(QStringLiteral("明细表"));
    const QString pdf = dir + QStringLiteral("/明细表.pdf");
    ASSERT_NO_FATAL_FAILURE(PrintWithFileMenu(grid, pdf));
    const QString page = lxtest::PdfText(pdf, 1).remove(QLatin1Char(' '));
    for (const QString& text : head) {
        EXPECT_TRUE(page.contains(QString(text).remove(QLatin1Char(' ')))) << text.toStdString() << "\n" << page.toStdString();
    }
    const QString python = lxtest::PythonWithOpenpyxl();
    if (!python.isEmpty()) {
        const QStringList texts = SaveAsWorkbook(python, dir + QStringLiteral("/明细表.xlsx"));
        for (const QString& text : head) {
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << "\n" << texts.join(QLatin1Char('|')).toStdString();
        }
    }
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
    // March for the account 502 alone: the head says so.
    table = openTable(QStringLiteral("03"), QStringLiteral("502"));
    ASSERT_TRUE(table);
    grid = qobject_cast<QWidget*>(table->Views().value(0));
    ASSERT_TRUE(grid);
    grid->resize(1000, 400);
    QApplication::processEvents();
    const QStringList march = lxtest::VisibleTexts(grid);
    for (const QString& text : {unit, QStringLiteral("账户：(502)办公费"), QStringLiteral("2016年 03月")}) {
        EXPECT_TRUE(march.contains(text)) << text.toStdString() << "\n" << march.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
