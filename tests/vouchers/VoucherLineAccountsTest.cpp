// A voucher whose lines name accounts the chart no longer knows: recoded
// from the voucher's own window through 会计科目, or mistyped. The save
// refuses before anything is written, the window stays modified and the
// stored voucher keeps every line; after the accounts dialog the window
// shows which of its codes the chart still knows.
#include "tests/vouchers/VoucherEntryFixture.h"

#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwSubt.h"
#include "tests/common/Controls.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace vouchertest {
namespace {

enum : int {
    kSummary = CLxzwpzDoc::kSummary,
    kAccount = CLxzwpzDoc::kAccount,
    kName = CLxzwpzDoc::kAccountName,
    kDebit = CLxzwpzDoc::kDebit,
    kCredit = CLxzwpzDoc::kCredit,
};

QString BadRows(int count)
{
    return QStringLiteral("有 %1 行分录的科目不存在，或数量与金额的符号相反。\n\n不能存盘！").arg(count);
}

class LineAccountsTest : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The chart may be changed by this operator.
        Grant(AllRights() << QStringLiteral("0111"));
        for (const auto& [code, name] : {std::pair{"1001", "库存现金"}, std::pair{"5001", "管理费用"}}) {
            CZwSubt account(CZwSubt::kAccounts);
            account.Code() = QString::fromUtf8(code);
            account.Name() = QString::fromUtf8(name);
            account.Level() = 1;
            account.Auxiliary() = QStringLiteral("0");
            account.UnitOrCurrency() = QString();
            ASSERT_TRUE(account.Insert(&db)) << code;
        }
        ASSERT_EQ(InsertVoucher(Header(QStringLiteral("01"), QStringLiteral("0001")),
                                {Line(QStringLiteral("报销"), QStringLiteral("5001"), 1, 120),
                                 Line(QStringLiteral("报销"), QStringLiteral("1001"), -1, 120)},
                                &db),
                  1);
    }
    QStringList StoredLines()
    {
        return Texts(QStringLiteral("Select Trim(MRY)+'|'+Trim(KNO)+'|'+CStr(F)+'|'+CStr(MY) From P0 Where TT='01' "
                                    "And CER='0001' Order By RN"),
                     1);
    }
    // The entry of the window's 设置 menu in the main frame's menu bar.
    QAction* SettingsEntry(const QString& text)
    {
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->text() != u"设置(&S)" || !top->menu()) {
                continue;
            }
            for (QAction* entry : top->menu()->actions()) {
                if (entry->text() == text) {
                    return entry;
                }
            }
        }
        return nullptr;
    }
    // 会计科目 from the window's menu: 5001 is given the code 5009.
    void RecodeThroughTheWindowsMenu()
    {
        QAction* accounts = SettingsEntry(QStringLiteral("会计科目(&S)..."));
        ASSERT_TRUE(accounts);
        lxtest::UiScript ui;
        ui.ExpectDialog(AccountListDialog::IDD, [&ui](QDialog& d) {
            auto& list = static_cast<AccountListDialog&>(d);
            list.CodeList().CurrentView()->selectionModel()->clearSelection();
            list.CodeList().SelectItemsByText({QStringLiteral("5001")});
            ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& edit) {
                lxtest::Edit(edit, AccountEditDialog::IDC_CODE)->setText(QStringLiteral("5009"));
                lxtest::Click(edit, fw::IDOK);
            });
            lxtest::Click(d, AccountListDialog::IDC_MODIFY);
            d.reject();
        });
        accounts->trigger();
        Flush();
        EXPECT_TRUE(ui.Done());
        ASSERT_EQ(Count(QStringLiteral("Select Count(*) From Subt Where KNO='5009'")), 1);
    }
};

TEST_F(LineAccountsTest, ALineWhoseAccountWasRecodedFromTheWindowKeepsTheVoucherWhole)
{
    CLxzwpzDoc* doc = OpenChosen({QStringLiteral("01_0001")});
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    ASSERT_EQ(doc->GetRowCount(), 2);
    Go(view, 0, kSummary);
    RecodeThroughTheWindowsMenu();
    // The journal follows the new code; the window marks the code it no longer finds.
    EXPECT_EQ(StoredLines(), (QStringList{QStringLiteral("报销|5009|1|120"), QStringLiteral("报销|1001|-1|120")}));
    EXPECT_EQ(doc->RowCell(0, kAccount), QStringLiteral("5001"));
    EXPECT_EQ(view->GetAreaFont(doc->FindShownColumn(kAccount), 0, QStringLiteral("TEXT")), RGB(0, 0, 255));
    EXPECT_EQ(doc->RowCell(0, kName), QString());
    EXPECT_NE(view->GetAreaFont(doc->FindShownColumn(kAccount), 1, QStringLiteral("TEXT")), RGB(0, 0, 255));

    // A summary corrected, then Ctrl+S: refused, nothing written, still modified.
    Retype(view, 1, kSummary, QStringLiteral("报销差旅费"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(BadRows(1), fw::IDOK);
        Key(view, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(StoredLines(), (QStringList{QStringLiteral("报销|5009|1|120"), QStringLiteral("报销|1001|-1|120")}));
    EXPECT_TRUE(view->bModified);
    EXPECT_TRUE(doc->IsChanged());

    // The new code typed: both lines are stored.
    Retype(view, 0, kAccount, QStringLiteral("5009"));
    Go(view, 0, kSummary);
    EXPECT_EQ(doc->RowCell(0, kName), QStringLiteral("管理费用"));
    Key(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(view->bModified);
    EXPECT_EQ(StoredLines(),
              (QStringList{QStringLiteral("报销|5009|1|120"), QStringLiteral("报销差旅费|1001|-1|120")}));
}

TEST_F(LineAccountsTest, AMistypedCodeInALoadedVoucherRefusesTheSaveAndTheClose)
{
    CLxzwpzDoc* doc = OpenChosen({QStringLiteral("01_0001")});
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    const QStringList stored = StoredLines();
    struct Case {
        const char* what;
        int row;
        int column;
        QString text;
        int bad;  // rows refused so far
    };
    const QList<Case> cases = {
        {"a stored line's code mistyped", 0, kAccount, QStringLiteral("5010"), 1},
        {"a new line with a code of no account", 2, kAccount, QStringLiteral("999"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lxtest::UiScript ui;  // hears the beep of the unknown code
        if (c.row >= doc->GetRowCount()) {
            Go(view, doc->GetRowCount() - 1, kCredit);
            Key(view, Qt::Key_Down);
            ASSERT_GT(doc->GetRowCount(), c.row);
            Retype(view, c.row, kSummary, QStringLiteral("补记"));
            Retype(view, c.row, kDebit, QStringLiteral("5"));
        }
        Retype(view, c.row, c.column, c.text);
        Go(view, c.row, kSummary);
        ui.ExpectMessage(BadRows(c.bad), fw::IDOK);
        EXPECT_FALSE(doc->SaveData(0));
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(StoredLines(), stored);
        EXPECT_TRUE(doc->IsChanged());
    }
    // Closing asks to save; the refused save keeps the window open.
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDYES);
    ui.ExpectMessage(BadRows(2), fw::IDOK);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(StoredLines(), stored);
}

} // namespace
} // namespace vouchertest
