// A value typed into a grid cell that the cell's column cannot hold is
// refused with the width the column takes, never stopped at that width
// without a word: the voucher's lines in every configuration that keeps
// vouchers. What was typed before the key that went too far stays, and
// Enter goes on.
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "multidim/CCkDoc.h"
#include "multidim/CCkKjView.h"
#include "multidim/CCkView.h"
#include "multidim/DimStructEditDialog.h"
#include "multidim/DimStructListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"

#include <QAbstractItemView>
#include <QApplication>

namespace {

using namespace firststeps;

class VoucherCellLimits : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    VoucherCellLimits()
        : Scenario(QStringLiteral("栏宽"), QString::fromLatin1(GetParam()), QString::fromLatin1(GetParam()))
    {
    }

    // 文件 › 关闭 of the voucher typed into, its save question answered No.
    void CloseUnsaved()
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDNO);
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
};

// The first line's 摘要 (40 bytes) and 借方金额 (two decimals): each holds
// what was typed first; then a text of 42 bytes, or an amount of three
// decimals, typed at speed after it is refused with what the column takes
// at the key that went too far (the keys after it reach the message box);
// what was typed before that key stays in the cell, and Enter goes on to
// the next cell with it.
TEST_P(VoucherCellLimits, ALineCellRefusesWhatItsColumnCannotHoldWithItsWidth)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    CLxzwpzDoc* doc = view->GetVoucherDocument();
    const int summary = doc->FindShownColumn(CLxzwpzDoc::kSummary);
    const int debit = doc->FindShownColumn(CLxzwpzDoc::kDebit);
    ASSERT_GE(summary, 0);
    ASSERT_GE(debit, 0);
    const QString twentyHanzi = QString(20, QChar(0x529E));   // 办…, 40 bytes
    const struct {
        int column;
        QString held;
        QString typed;
        QString refusal;
        QString kept;
    } cases[] = {
        {summary, QStringLiteral("购入"), QString(19, QChar(0x529E)),
         QStringLiteral("摘要太长：最多40个字节（一个汉字占两个），现在有42个！"),
         QStringLiteral("购入") + QString(18, QChar(0x529E))},
        {summary, QString(), twentyHanzi + QStringLiteral("a"),
         QStringLiteral("摘要太长：最多40个字节（一个汉字占两个），现在有41个！"), twentyHanzi},
        {debit, QStringLiteral("12"), QStringLiteral(".345"),
         QStringLiteral("借方金额超出范围：整数最多14位，小数最多2位，现在是“12.345”！"), QStringLiteral("12.34")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        view->SetCurrentCell(0, c.column, 0, QStringLiteral("TEXT"));
        uitest::PressKey(view, Qt::Key_End);
        while (!doc->m_rows.value(0).value(c.column).isEmpty()) {
            uitest::PressKey(view, Qt::Key_Backspace);
        }
        uitest::Type(view, c.held);
        uitest::PressEnter(view);
        ASSERT_EQ(doc->m_rows.value(0).value(c.column), c.held);
        view->SetCurrentCell(0, c.column, 0, QStringLiteral("TEXT"));
        uitest::PressKey(view, Qt::Key_End);
        {
            lxtest::UiScript ui;
            ui.ExpectMessage(c.refusal, fw::IDOK);
            uitest::TypeUntilTold(view, c.typed + QStringLiteral("12"), ui);
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(doc->m_rows.value(0).value(c.column), c.kept);
        uitest::PressEnter(view);
        EXPECT_EQ(view->Cursor().nCurCol(), c.column + 1) << "Enter goes on to the next cell";
        EXPECT_EQ(doc->m_rows.value(0).value(c.column), c.kept);
    }
    CloseUnsaved();
}

// A line's 摘要: 20 Chinese characters typed, all taken, then a 21st:
// refused with the column's bytes, and the 20 stay in the cell, so the
// summary need not be typed again. After the message the caret in the cell
// is live: Backspace, then ab typed, go into it, and Tab keeps them.
TEST_P(VoucherCellLimits, AfterARefusalWhatWasTypedStaysAndTheKeysTypedGoIntoTheCell)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    CLxzwpzDoc* doc = view->GetVoucherDocument();
    const int summary = doc->FindShownColumn(CLxzwpzDoc::kSummary);
    view->SetCurrentCell(0, summary, 0, QStringLiteral("TEXT"));
    const QString twentyHanzi = QString(20, QChar(0x529E));
    uitest::Type(view, twentyHanzi);
    ASSERT_EQ(doc->m_rows.value(0).value(summary), twentyHanzi);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("摘要太长：最多40个字节（一个汉字占两个），现在有42个！"), fw::IDOK);
        uitest::TypeUntilTold(view, QString(1, QChar(0x529E)), ui);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(doc->m_rows.value(0).value(summary), twentyHanzi);
    uitest::PressKey(view, Qt::Key_Backspace);
    uitest::Type(view, QStringLiteral("ab"));
    const QString typed = QString(19, QChar(0x529E)) + QStringLiteral("ab");
    EXPECT_EQ(doc->m_rows.value(0).value(summary), typed);
    uitest::PressKey(view, Qt::Key_Tab);
    EXPECT_EQ(view->Cursor().nCurCol(), summary + 1);
    EXPECT_EQ(doc->m_rows.value(0).value(summary), typed);
    CloseUnsaved();
}

// A line's 摘要 and 借方金额, each holding what was typed and kept with
// Enter: more typed after it, then Escape puts back what the cell held when
// it was entered, selected, the caret still in the cell. A second Escape
// changes nothing and leaves the voucher's window open.
TEST_P(VoucherCellLimits, EscapePutsBackWhatALineCellHeldWhileItIsEdited)
{
    CLxzwpzView* view = NewVoucher();
    ASSERT_TRUE(view);
    CLxzwpzDoc* doc = view->GetVoucherDocument();
    fw::ChildFrame* window = frame->MDIGetActive();
    const struct {
        int column;
        QString held;
        QString typed;
    } cases[] = {
        {doc->FindShownColumn(CLxzwpzDoc::kSummary), QStringLiteral("购入"), QStringLiteral("办公")},
        {doc->FindShownColumn(CLxzwpzDoc::kDebit), QStringLiteral("12"), QStringLiteral("34")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.toStdString());
        ASSERT_GE(c.column, 0);
        view->SetCurrentCell(0, c.column, 0, QStringLiteral("TEXT"));
        uitest::Type(view, c.held);
        uitest::PressEnter(view);
        ASSERT_EQ(doc->m_rows.value(0).value(c.column), c.held);
        view->SetCurrentCell(0, c.column, 0, QStringLiteral("TEXT"));
        uitest::PressKey(view, Qt::Key_End);
        uitest::Type(view, c.typed);
        ASSERT_EQ(doc->m_rows.value(0).value(c.column), c.held + c.typed);
        uitest::PressKey(view, Qt::Key_Escape);
        EXPECT_EQ(doc->m_rows.value(0).value(c.column), c.held);
        EXPECT_EQ(view->Cursor().nCurCol(), c.column);
        EXPECT_TRUE(view->Cursor().HasTextSelection());
        uitest::PressKey(view, Qt::Key_Escape);
        EXPECT_EQ(doc->m_rows.value(0).value(c.column), c.held);
        EXPECT_EQ(frame->MDIGetActive(), window);
    }
    CloseUnsaved();
}

INSTANTIATE_TEST_SUITE_P(Configurations, VoucherCellLimits, ::testing::Values("qkd", "gkd", "tvd"));

class LedgerItemTableCells : public Scenario {
protected:
    LedgerItemTableCells() : Scenario(QStringLiteral("附表金额"), QStringLiteral("tvd"), QStringLiteral("tvd")) {}

    // A key as the keyboard sends it to a pane, the events it posts run.
    static void Key(QWidget* view, int key, const QString& text = {})
    {
        uitest::PressKey(view, key, text);
        QApplication::processEvents();
    }
    static void Type(QWidget* view, const QString& text)
    {
        for (const QChar c : text) {
            Key(view, 0, QString(c));
        }
    }
};

// tvd, 记账凭证 新增: a line on 502, kept by items, its items typed in the
// table below from the line's 借方 cell (F6). Sixteen digits typed at speed
// into the table's 金额 are refused at the fifteenth with the amount rule's
// words, the fourteen before it kept; after the message the caret there is
// live: twelve Backspaces and 30 typed go in, and F6 back to the line
// brings the amount there.
TEST_F(LedgerItemTableCells, AfterTheAmountRefusalTheKeysTypedGoIntoTheTablesAmount)
{
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("会计科目(&S)...")}, AccountListDialog::IDD,
                     [&](QDialog& d, lxtest::UiScript& ui) {
                         AddAccounts(d, ui, {{QStringLiteral("101"), QStringLiteral("现金")},
                                             {QStringLiteral("502"), QStringLiteral("办公费")}});
                     });
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("多维子目核算"), QStringLiteral("多维子目 ...")},
                     DimItemListDialog::IDD,
                     [&](QDialog& d, lxtest::UiScript& ui) {
                         // Two: a group of one item shows no column for it.
                         AddItem(d, ui, QString(), QStringLiteral("办公室"));
                         AddItem(d, ui, QString(), QStringLiteral("后勤科"));
                     });
    InSettingsDialog(1, {QStringLiteral("设置(&S)"), QStringLiteral("多维子目核算"), QStringLiteral("设置子目结构 ...")},
                     DimStructListDialog::IDD, [&](QDialog& d, lxtest::UiScript& ui) {
                         ui.ExpectDialog(DimStructEditDialog::IDD, [&ui](QDialog& e) {
                             TypeOver(lxtest::Edit(e, DimStructEditDialog::IDC_ACCOUNT), QStringLiteral("502"));
                             ui.ExpectDialog(DimStructEditDialog::IDD,
                                             [](QDialog& next) { uitest::PressKey(&next, Qt::Key_Escape); });
                             lxtest::Click(e, fw::IDOK);
                         });
                         QAbstractItemView* rows = d.findChild<CLxListCtrl*>()->CurrentView();
                         rows->setFocus();
                         uitest::PressKey(rows, Qt::Key_N, QString(), Qt::ControlModifier);
                     });
    auto* doc = qobject_cast<CCkDoc*>(OpenFromList(1, QStringLiteral("记账凭证"), QStringLiteral("新增(&N)...")));
    ASSERT_TRUE(doc);
    auto* pane = qobject_cast<CCkView*>(doc->Views().value(0));
    ASSERT_TRUE(pane);
    pane->setFocus();
    pane->SetCurrentCell(0, doc->FindShownColumn(CLxzwpzDoc::kSummary), 0, QStringLiteral("TEXT"));
    Type(pane, QStringLiteral("办公用品"));
    Key(pane, Qt::Key_Tab);
    Type(pane, QStringLiteral("502"));
    Key(pane, Qt::Key_Tab);
    Key(pane, Qt::Key_Tab);
    ASSERT_EQ(pane->Cursor().nCurCol(), doc->FindShownColumn(CLxzwpzDoc::kDebit));
    Key(pane, Qt::Key_F6);
    CCkKjView* table = pane->AttachedView();
    ASSERT_TRUE(table && table->bEditable);
    if (table->KindOfColumn(table->Cursor().nCurCol()) != 0) {
        // The item row's 摘要 first, where the table shows one.
        Key(table, Qt::Key_Tab);
    }
    ASSERT_EQ(table->KindOfColumn(table->Cursor().nCurCol()), 0);
    Type(table, QStringLiteral("01"));
    Key(table, Qt::Key_Tab);
    ASSERT_EQ(table->KindOfColumn(table->Cursor().nCurCol()), CCkKjView::kAmountKind);
    const auto amount = [&] {
        QString text, type;
        int limit1 = 0, limit2 = 0;
        doc->GetAttachedCell(0, table->Cursor().nCurCol(), QStringLiteral("TEXT"), text, type, limit1, limit2);
        return text;
    };
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        uitest::TypeUntilTold(table, QStringLiteral("1234567890123456"), ui);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(amount(), QStringLiteral("12345678901234"));
    for (int i = 0; i < 12; ++i) {
        Key(table, Qt::Key_Backspace);
    }
    Type(table, QStringLiteral("30"));
    EXPECT_EQ(amount(), QStringLiteral("1230"));
    Key(table, Qt::Key_F6);
    EXPECT_EQ(doc->RowCell(0, CLxzwpzDoc::kDebit), QStringLiteral("1230"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_CLOSE));
}

} // namespace
