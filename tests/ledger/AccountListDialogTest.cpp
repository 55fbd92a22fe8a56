// The account list dialog with its account and attribute dialogs, driven as
// a user drives them: building a chart level by level, entering opening
// balances, moving and copying accounts, refused deletes, attributes, the
// query months and the rights.
#include "core/Condition.h"
#include "core/NumberFormat.h"
#include "ledger/AccountAttributeDialog.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "ledger/CZwDataType.h"
#include "ledger/LedgerSchema.h"
#include "ledger/OpeningBalance.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/ledger/AccountFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;
using Dlg = AccountEditDialog;

// Fills dialog 861 and presses OK; empty texts leave a field as it is.
std::function<void(QDialog&)> Enter(const QString& code, const QString& name, const QString& amount = QString(),
                                    bool credit = false)
{
    // Captures by value, because the script calls this closure after Enter has returned and its
    // parameters are gone.
    return [=](QDialog& d) {
        // The test is for a null string, not an empty one: QString() leaves the field alone, while
        // "" is non-null and clears it.
        if (!code.isNull()) {
            lxtest::Edit(d, Dlg::IDC_CODE)->setText(code);
        }
        if (!name.isNull()) {
            lxtest::Edit(d, Dlg::IDC_NAME)->setText(name);
        }
        if (!amount.isNull()) {
            lxtest::Edit(d, Dlg::IDC_AMOUNT)->setText(amount);
        }
        // With credit false no button is clicked, so the direction the dialog came up with stays.
        if (credit) {
            lxtest::Control<QAbstractButton>(d, Dlg::IDC_CREDIT)->click();
        }
        lxtest::Click(d, fw::IDOK);
    };
}

// Ends a run of add boxes: after each accepted account the list opens another box, so a script in
// which New succeeds has to finish with this.
void Cancel(QDialog& d)
{
    d.reject();
}

// The dialogs here are created but not run modally, so a test can click, call OnOK and read the
// list between steps. Boxes that the list itself opens are answered by a UiScript, whose
// expectations must be queued before the action that opens them.
class AccountList : public AccountYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        AccountYear::SetUp();
    }

    // The access rights are asked for at each call, so a test that changes the operator has to do
    // so before opening the list. The caller owns the dialog.
    std::unique_ptr<AccountListDialog> Open(bool opening, int policy = 0, const QString& start = QString())
    {
        auto dialog = std::make_unique<AccountListDialog>(
            &db, AccountListOptions{.pickPolicy = policy, .initialCode = start, .openingMode = opening},
            app.ledger->SessionChartAccess(CZwSubt::kAccounts));
        dialog->Create();
        return dialog;
    }
    static QStringList Shown(AccountListDialog& d, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < d.CodeList().GetItemCount(); ++i) {
            out << d.CodeList().GetItemText(i, column);
        }
        return out;
    }
    // The meaning of the columns after code and name depends on the mode: with opening balances
    // they are quantity, price, direction and amount, otherwise column 2 holds the attributes. A
    // code that isn't listed gives an empty list, so a comparison fails without reading a missing
    // row.
    static QStringList Row(AccountListDialog& d, const QString& code)
    {
        for (int i = 0; i < d.CodeList().GetItemCount(); ++i) {
            if (d.CodeList().GetItemText(i, 0) == code) {
                QStringList texts;
                for (int c = 0; c < 6; ++c) {
                    texts << d.CodeList().GetItemText(i, c);
                }
                return texts;
            }
        }
        return {};
    }
    // Clears first so that the selection ends up as the given codes, whatever an earlier step left
    // selected.
    static void Select(AccountListDialog& d, const QStringList& codes)
    {
        d.CodeList().CurrentView()->selectionModel()->clearSelection();
        d.CodeList().SelectItemsByText(codes);
    }
    // The command goes to the list control, as from its menu or a shortcut key, not to the
    // dialog's buttons.
    static void Run(AccountListDialog& d, int id) { fw::ExecuteCommand(&d.CodeList(), id); }
};

// One continuous story: each block starts from the level, selection and accounts that the block
// before it left, so steps can't be reordered or dropped on their own.
TEST_F(AccountList, AChartIsBuiltGivenBalancesMovedCopiedAndGuardedAgainstDeletes)
{
    auto list = Open(true);
    EXPECT_EQ(list->windowTitle(), "设置修改账户、调整年初账户余额");
    lxtest::UiScript ui;

    // Three levels, each added in a row until Cancel.
    ui.ExpectDialog(Dlg::IDD, Enter("1", "资产")).ExpectDialog(Dlg::IDD, Enter("2", "负债"))
        .ExpectDialog(Dlg::IDD, Cancel);
    // The click returns only once the scripted boxes are through, the cancelled one included, so
    // the list can be checked right after it.
    lxtest::Click(*list, AccountListDialog::IDC_NEW);
    ASSERT_EQ(Shown(*list), QStringList({"1", "2"}));
    Select(*list, {"1"});
    lxtest::Click(*list, AccountListDialog::IDC_ENTER);
    ASSERT_EQ(list->CurrentLevel(), "1");
    QString suggested;
    // The code box holds just the last part of the code. At the empty level below 1 it suggests
    // "1", which is stored as 1-1; the second box is left untouched too and yields 1-2.
    ui.ExpectDialog(Dlg::IDD,
                    [&](QDialog& d) {
                        suggested = lxtest::Edit(d, Dlg::IDC_CODE)->text();
                        Enter(QString(), "现金")(d);
                    })
        .ExpectDialog(Dlg::IDD, Enter(QString(), "银行"))
        .ExpectDialog(Dlg::IDD, Cancel);
    lxtest::Click(*list, AccountListDialog::IDC_NEW);
    EXPECT_EQ(suggested, "1");
    ASSERT_EQ(Shown(*list), QStringList({"1-1", "1-2"}));
    Select(*list, {"1-2"});
    lxtest::Click(*list, AccountListDialog::IDC_ENTER);
    ui.ExpectDialog(Dlg::IDD, Enter("1", "工行")).ExpectDialog(Dlg::IDD, Cancel);
    lxtest::Click(*list, AccountListDialog::IDC_NEW);
    // Below the top level this button goes up one level instead of closing the dialog, and the
    // steps below use it to climb.
    EXPECT_EQ(lxtest::Control<QPushButton>(*list, AccountListDialog::IDC_CLOSE)->text(), "&X.后退");

    // Open on a lowest-level account asks for its balance.
    Select(*list, {"1-2-1"});
    int layout = -1;
    // The layout is carried out through a captured variable and compared after the box has closed.
    // A plain account gives layout 1; the test with a quantity account expects 2.
    ui.ExpectDialog(Dlg::IDD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "修改账户代码、名称和期初数...");
        layout = static_cast<Dlg&>(d).OpeningLayoutKind();
        Enter(QString(), QString(), "1234.5", true)(d);
    });
    list->OnOK();
    EXPECT_EQ(layout, 1);
    // A credit is kept as direction -1 with a positive amount, not as a negative amount: 1234.5
    // typed with credit reads back as -1 and 1234.50.
    EXPECT_THAT(OpeningRows(), ElementsAre("1-2-1|-1|1234.50|0.0000"));
    EXPECT_EQ(Row(*list, "1-2-1").mid(4), QStringList({"贷", "1,234.50"}));
    EXPECT_EQ(lxtest::Control<QLabel>(*list, AccountListDialog::IDC_CREDIT_TOTAL)->text(), "1,234.50");

    // A level above shows the subtree's balance; Open there enters the level.
    lxtest::Click(*list, AccountListDialog::IDC_CLOSE);
    ASSERT_EQ(list->CurrentLevel(), "1");
    EXPECT_EQ(Row(*list, "1-2").mid(4), QStringList({"贷", "1,234.50"}));
    Select(*list, {"1-2"});
    // The same call that opened the edit box for the leaf 1-2-1 goes down a level here, because
    // 1-2 has a sub-account.
    list->OnOK();
    EXPECT_EQ(list->CurrentLevel(), "1-2");
    lxtest::Click(*list, AccountListDialog::IDC_CLOSE);

    // Moving 1-2 under 2 takes its sub-account and balance along.
    Select(*list, {"1-2"});
    // Between cut and paste the list changes level twice, so the cut has to outlive the view it
    // was made in.
    Run(*list, fw::ID_EDIT_CUT);
    lxtest::Click(*list, AccountListDialog::IDC_CLOSE);
    Select(*list, {"2"});
    lxtest::Click(*list, AccountListDialog::IDC_ENTER);
    Run(*list, fw::ID_EDIT_PASTE);
    // The moved account keeps the last part of its code: 1-2 becomes 2-2 although there is no 2-1,
    // and 1-2-1 follows as 2-2-1.
    EXPECT_EQ(Shown(*list), QStringList({"2-2"}));
    EXPECT_THAT(OpeningRows(), ElementsAre("2-2-1|-1|1234.50|0.0000"));

    // Copying it back under 1 copies the accounts, not the balance.
    Select(*list, {"2-2"});
    Run(*list, fw::ID_EDIT_COPY);
    lxtest::Click(*list, AccountListDialog::IDC_CLOSE);
    Select(*list, {"1"});
    lxtest::Click(*list, AccountListDialog::IDC_ENTER);
    Run(*list, fw::ID_EDIT_PASTE);
    EXPECT_EQ(Shown(*list), QStringList({"1-1", "1-2"}));
    // The two are 1-2 and 1-2-1. The code 1-2 was free again after the move, so the copy did not
    // need a new number.
    EXPECT_EQ(LedgerTable::Accounts().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("1-2"))), 2);
    EXPECT_EQ(OpeningRows().size(), 1);

    // An account whose subtree holds a balance is not deleted.
    lxtest::Click(*list, AccountListDialog::IDC_CLOSE);
    Select(*list, {"2"});
    // The question comes first and the refusal only after Yes, so both are queued in that order.
    // The balance named sits two levels down, on 2-2-1.
    ui.ExpectMessage("真的要删除吗？", fw::IDYES).ExpectMessage("“2 负债”已被引用，不能删除！\n引用它的有：会计账簿“01月期初余额”。", fw::IDOK);
    lxtest::Click(*list, AccountListDialog::IDC_DELETE);
    EXPECT_EQ(Shown(*list), QStringList({"1", "2"}));
    // Accounts 2, 2-2 and 2-2-1 are all still there, so the refusal did not remove part of the
    // subtree.
    EXPECT_EQ(LedgerTable::Accounts().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("2"))), 3);
    EXPECT_TRUE(ui.Done());

    // Editing the balance leaves two entries, one for the account although its name is unchanged
    // and one for the amount as typed, without its direction. A move or copy is logged once for
    // its top account, and the refused delete leaves no entry.
    EXPECT_THAT(LogEntries(), ElementsAre("100|增加科目：资产(1)", "100|增加科目：负债(2)", "100|增加科目：现金(1-1)",
                                          "100|增加科目：银行(1-2)", "100|增加科目：工行(1-2-1)",
                                          "100|修改科目：工行(1-2-1)成工行(1-2-1)",
                                          "101|将(1-2-1)的期初余额修改成：1234.5", "100|移动：科目：1-2->2-2",
                                          "100|复制：科目：2-2->1-2"));
}

TEST_F(AccountList, AQuantityAccountsBalanceShowsItsPriceAndComputesTheAmount)
{
    AddAccount("3", "存货", "1", "件");
    // The third argument is the amount and the fourth the quantity: 40 in money for 1.2346 units.
    AddOpeningRow("3", 1, 40, 1.2346);
    auto list = Open(true);
    Select(*list, {"3"});
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
        EXPECT_EQ(static_cast<Dlg&>(d).OpeningLayoutKind(), 2);
        EXPECT_EQ(lxtest::Control<QLabel>(d, Dlg::IDC_QUANTITY_LABEL)->text(), "数    量：");
        EXPECT_EQ(lxtest::Control<QLabel>(d, Dlg::IDC_UNIT)->text(), "件");
        EXPECT_EQ(lxtest::Edit(d, Dlg::IDC_QUANTITY)->text(), "1.2346");
        EXPECT_EQ(lxtest::Edit(d, Dlg::IDC_AMOUNT)->text(), "40.00");
        // Entering the amount with a price and no amount multiplies them.
        lxtest::Edit(d, Dlg::IDC_AMOUNT)->clear();
        lxtest::Edit(d, Dlg::IDC_PRICE)->setText("100");
        QFocusEvent focus(QEvent::FocusIn);
        // The event is sent straight to the field, so the product is worked out without the window
        // needing real keyboard focus. With quantity 1.2346 and price 100 it is 123.46.
        QApplication::sendEvent(lxtest::Edit(d, Dlg::IDC_AMOUNT), &focus);
        EXPECT_EQ(lxtest::Edit(d, Dlg::IDC_AMOUNT)->text(), "123.46");
        lxtest::Click(d, fw::IDOK);
    });
    list->OnOK();
    // The quantity goes back as it was shown.
    EXPECT_THAT(OpeningRows(), ElementsAre("3|1|123.46|1.2346"));
    // The price shown agrees with the stored figures: 123.46 / 1.2346 = 100.00.
    EXPECT_EQ(Row(*list, "3").mid(2), QStringList({"1.2346", "100.00", "借", "123.46"}));
    EXPECT_TRUE(ui.Done());
}

TEST_F(AccountList, TheAccountDialogRefusesCodesBelowOneAndDropsLeadingZeros)
{
    AddChart({"1"});
    auto list = Open(false);
    EXPECT_EQ(list->windowTitle(), "设置或修改账户");
    lxtest::UiScript ui;
    ui.ExpectDialog(Dlg::IDD, [](QDialog& d) {
          EXPECT_EQ(d.windowTitle(), "增加新账户...");
          // Outside the opening mode no balance is offered.
          EXPECT_TRUE(lxtest::Edit(d, Dlg::IDC_AMOUNT)->isHidden());
          // Both bad codes go into the same box, which must stay open after each refusal. The
          // empty text is non-null, but that matters only in Enter; here setText clears the field
          // directly.
          for (const char* bad : {"0", ""}) {
              lxtest::Edit(d, Dlg::IDC_CODE)->setText(bad);
              lxtest::Edit(d, Dlg::IDC_NAME)->setText("现金");
              lxtest::Click(d, fw::IDOK);
              EXPECT_NE(d.result(), fw::IDOK);
          }
          // The null name keeps the one typed in the loop. The code 007 is stored as 7, so the
          // chart gets no second spelling of the same number.
          Enter("007", QString())(d);
      })
        .ExpectMessage("账户代码不能为空值或小于1！", fw::IDOK)
        .ExpectMessage("账户代码不能为空值或小于1！", fw::IDOK)
        .ExpectDialog(Dlg::IDD, Cancel);
    // The two refusals come up while the first box's handler is still running, so the script lists
    // them between that box and the Cancel for the next one.
    lxtest::Click(*list, AccountListDialog::IDC_NEW);
    EXPECT_EQ(Shown(*list), QStringList({"1", "7"}));
    // The sixth field differs by origin: AddAccount passes a column direction of 1 by default,
    // while the account made in the dialog has 0.
    EXPECT_THAT(Chart(), ElementsAre("1|科目1|0||0|1|0|0", "7|现金|0||0|0|0|0"));
    EXPECT_THAT(LogEntries(), ElementsAre("100|增加科目：现金(7)"));
    EXPECT_TRUE(ui.Done());
}

// The add box refused by the store: the caret goes to the field it refused,
// with its text selected, whichever field was typed last (a code another
// account holds, typed before the name; an empty name, left before the code).
TEST_F(AccountList, TheAddBoxPutsTheCaretInTheFieldTheStoreRefused)
{
    AddChart({"1"});
    auto list = Open(false);
    // In each case the last field typed is not the one refused: the name for a duplicate code, the
    // code for an empty name. Focus found in the refused field must therefore have been moved
    // there and can't be left over from typing.
    const struct {
        const char* code;
        const char* name;
        bool nameLast;
        const char* refusal;
        int refused;
    } cases[] = {
        {"1", "现金", true, "产生重码，不能插入！", Dlg::IDC_CODE},
        {"8", "", false, "“账户名称”不能为空！", Dlg::IDC_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        lxtest::UiScript ui;
        ui.ExpectDialog(Dlg::IDD, [&](QDialog& d) {
              const auto typeOver = [&d](int id, const QString& text) {
                  QLineEdit* edit = lxtest::Edit(d, id);
                  uitest::TypeOver(edit, text);
                  // An empty text has no characters to type, so the Delete key does the emptying.
                  if (text.isEmpty()) {
                      uitest::PressKey(edit, Qt::Key_Delete);
                  }
              };
              if (c.nameLast) {
                  typeOver(Dlg::IDC_CODE, QString::fromUtf8(c.code));
                  typeOver(Dlg::IDC_NAME, QString::fromUtf8(c.name));
              } else {
                  typeOver(Dlg::IDC_NAME, QString::fromUtf8(c.name));
                  typeOver(Dlg::IDC_CODE, QString::fromUtf8(c.code));
              }
              lxtest::Click(d, fw::IDOK);
              ASSERT_TRUE(d.isVisible());
              QLineEdit* refused = lxtest::Edit(d, c.refused);
              EXPECT_EQ(d.focusWidget(), refused);
              // The whole text has to be selected so that the next key replaces it. For the empty
              // name both sides are empty, and that case rests on the focus check.
              EXPECT_EQ(refused->selectedText(), refused->text());
              // The refused box is still open and has added nothing, so rejecting it ends the New
              // command without a further box to script.
              d.reject();
          })
            .ExpectMessage(QString::fromUtf8(c.refusal), fw::IDOK);
        lxtest::Click(*list, AccountListDialog::IDC_NEW);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_THAT(Chart(), ElementsAre("1|科目1|0||0|1|0|0"));
}

TEST_F(AccountList, AttributesAreSetForTheSelectedAccounts)
{
    AddChart({"1", "1-1", "1-2"});
    // Starting at 1-1 opens the level that contains it with the account already selected, which is
    // why the attributes can be set below without a Select.
    auto list = Open(false, 0, "1-1");
    ASSERT_EQ(list->CurrentLevel(), "1");
    lxtest::UiScript ui;
    ui.ExpectDialog(AccountAttributeDialog::IDD, [](QDialog& d) {
          EXPECT_EQ(d.windowTitle(), "账户属性设置、修改");
          auto* quantity = lxtest::Control<QCheckBox>(d, AccountAttributeDialog::IDC_QUANTITY);
          auto* unit = lxtest::Edit(d, AccountAttributeDialog::IDC_UNIT);
          EXPECT_FALSE(unit->isEnabled());
          quantity->click();
          EXPECT_TRUE(unit->isEnabled());
          // The first OK is refused because quantity accounting is ticked without a unit. The box
          // stays open, so the unit can be filled in and OK pressed again.
          lxtest::Click(d, fw::IDOK);
          unit->setText("吨");
          lxtest::Click(d, fw::IDOK);
      })
        .ExpectMessage("你已设置了数量金额式核算，请确定计量单位。", fw::IDOK);
    lxtest::Click(*list, AccountListDialog::IDC_ATTRIBUTES);
    EXPECT_EQ(Row(*list, "1-1").mid(1, 2), QStringList({"科目1-1", "数量(吨)"}));
    // The row is still selected after the list has been brought up to date, so a next command
    // would act on the same account.
    EXPECT_EQ(list->CodeList().GetSelectedCount(), 1);

    // The context menu offers the attributes before delete.
    ui.ExpectPopupMenu(0);
    list->CodeList().OnContextMenu(list->CodeList().CurrentView()->viewport()->mapToGlobal(QPoint(5, 5)));
    // The transcript gives the menu as one text with a bar between entries, so a single substring
    // checks both the entries and their order.
    EXPECT_TRUE(ui.Transcript().last().text.contains("属性(&K)|删除"));
    EXPECT_TRUE(ui.Done());
}

TEST_F(AccountList, TheQueryModeChecksItsMonthsBeforeClosing)
{
    AddChart({"1", "1-1", "2"});
    // Asks for both modes at once to pin down which one wins: the query mode does, and
    // OpeningMode() below is false. The start code "1-" with its trailing dash leads to the top
    // level with 1 as the current account.
    AccountListDialog pick(
        &db, AccountListOptions{.pickPolicy = 2, .initialCode = "1-", .queryMode = true, .openingMode = true},
        app.ledger->SessionChartAccess(CZwSubt::kAccounts));
    // Has to be set before Create, which fills the fields from it: 2017 becomes the year, 01 the
    // first month and 12 the last.
    pick.m_periodText = "20170112";
    pick.Create();
    EXPECT_EQ(pick.windowTitle(), "查询选取账户");
    EXPECT_FALSE(pick.OpeningMode());
    EXPECT_EQ(lxtest::Control<QLabel>(pick, AccountListDialog::IDC_PERIOD)->text(), "查询时间：2017 年");
    EXPECT_EQ(lxtest::Edit(pick, AccountListDialog::IDC_FIRST_MONTH)->text(), "01");
    EXPECT_EQ(lxtest::Edit(pick, AccountListDialog::IDC_LAST_MONTH)->text(), "12");
    EXPECT_EQ(pick.CurrentLevel(), "");
    EXPECT_EQ(lxtest::Edit(pick, AccountListDialog::IDC_CURRENT_ACCOUNT)->text(), "1");

    lxtest::UiScript ui;
    const struct {
        const char* first;
        const char* last;
        const char* message;
    } refused[] = {{"12", "3", "终止月份不得小于起始月份，请重输！"}, {"", "3", "起始月份必须在1～12之内，请重输！"}};
    // The months are compared by value. As plain text "12" sorts before "3", so a text comparison
    // would let 12 to 3 pass and refuse the valid 3 to 12 further down.
    for (const auto& r : refused) {
        lxtest::Edit(pick, AccountListDialog::IDC_FIRST_MONTH)->setText(r.first);
        lxtest::Edit(pick, AccountListDialog::IDC_LAST_MONTH)->setText(r.last);
        ui.ExpectMessage(QString::fromUtf8(r.message), fw::IDOK);
        pick.OnOK();
        EXPECT_NE(pick.result(), fw::IDOK);
    }
    lxtest::Edit(pick, AccountListDialog::IDC_FIRST_MONTH)->setText("3");
    lxtest::Edit(pick, AccountListDialog::IDC_LAST_MONTH)->setText("12");
    pick.OnOK();
    EXPECT_EQ(pick.result(), fw::IDOK);
    // Once a choice is accepted, CurrentLevel gives the chosen account; before OK it was empty.
    // The first month comes back padded to two digits, "3" as "03".
    EXPECT_EQ(pick.CurrentLevel(), "1");
    EXPECT_EQ(pick.m_firstMonth, "03");
    EXPECT_EQ(pick.m_lastMonth, "12");
    EXPECT_EQ(pick.m_selectedCodes, QStringList({"1"}));
    EXPECT_EQ(pick.m_firstPageColumns, 5);
    EXPECT_TRUE(ui.Done());
}

TEST_F(AccountList, TheQueryDialogKeepsItsSizeAndItsButtonsWhileAccountsAreChosen)
{
    AddChart({"1", "1-1", "2"});
    AccountListDialog pick(&db, AccountListOptions{.pickPolicy = 2, .queryMode = true, .openingMode = true},
                           app.ledger->SessionChartAccess(CZwSubt::kAccounts));
    pick.m_periodText = "20170112";
    pick.Create();
    // The dialog must be shown here, since isVisible is true only within a shown window, and
    // pending layout has to run before the size is measured.
    pick.show();
    QApplication::processEvents();
    const QSize size = pick.size();
    QWidget* open = pick.GetDlgItem(AccountListDialog::IDC_OPEN);
    // Measured in the dialog's own coordinates, so a window manager moving the window does not
    // count as the button moving.
    const QPoint openAt = open->mapTo(&pick, QPoint());
    auto* multi = lxtest::Control<QCheckBox>(pick, AccountListDialog::IDC_MULTI_COLUMN);

    // A parent account offers the multi-column ledger, a leaf does not; ticking
    // it shows the options. None of it moves the dialog's edges or its buttons.
    const std::function<void()> steps[] = {
        [&] { Select(pick, {"1"}); },
        [&] { multi->click(); },
        [&] { Select(pick, {"2"}); },
        [&] { Select(pick, {"1"}); },
    };
    // Events are processed after each step, so that a delayed layout change shows up in the step
    // that caused it.
    for (const auto& step : steps) {
        step();
        QApplication::processEvents();
        EXPECT_EQ(pick.size(), size);
        EXPECT_EQ(open->mapTo(&pick, QPoint()), openAt);
    }
    // The last step only selects 1 again. The options are visible without a second click, so
    // passing over the leaf 2 did not lose the tick.
    EXPECT_TRUE(multi->isVisible());
    EXPECT_TRUE(lxtest::Control<QCheckBox>(pick, AccountListDialog::IDC_HIDE_EMPTY)->isVisible());
    pick.hide();
}

TEST_F(AccountList, PickingLowestLevelAccountsEntersTheOthers)
{
    AddChart({"1", "1-1", "1-2", "2"});
    // With this policy the start code 1, which has sub-accounts, is entered at once, while the
    // query test with policy 2 starts on the level that holds account 1.
    AccountListDialog pick(&db, AccountListOptions{.pickPolicy = 1, .initialCode = "1"},
                           app.ledger->SessionChartAccess(CZwSubt::kAccounts));
    pick.Create();
    ASSERT_EQ(pick.CurrentLevel(), "1");
    Select(pick, {"1-2"});
    lxtest::Click(pick, AccountListDialog::IDC_OPEN);
    EXPECT_EQ(pick.result(), fw::IDOK);
    // As in the query mode, the accepted account itself is what CurrentLevel returns.
    EXPECT_EQ(pick.CurrentLevel(), "1-2");
}

TEST_F(AccountList, WithoutTheRightTheListOnlyBrowses)
{
    AddChart({"1", "1-1"});
    // The new operator gets no rows in PWR, which is what leaves the rights empty.
    Exec({"Insert Into OPR(OPNO,NA,PSD) Values('105','张三','')"});
    COperEnv& env = app.GetOperEnv();
    // Repeats the fixture's sequence for the other operator: open, load the rights, close. It must
    // come before Open, which passes the rights of the session at that moment.
    ASSERT_TRUE(env.Open(path, "105", false, "qkd"));
    env.LoadRights();
    env.Close();
    ASSERT_EQ(env.GetOperatorNo(), "105");
    ASSERT_EQ(env.GetRights(), "");
    auto list = Open(false);
    // Commands and buttons are checked separately because they are two ways to the same actions;
    // disabling the buttons alone would leave the menu and shortcuts working.
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_DELETE), AccountListDialog::ID_ACCOUNT_ATTRIBUTES,
                   int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_PASTE)}) {
        EXPECT_FALSE(list->CodeList().IsCommandEnabled(id)) << id;
    }
    for (int id : {AccountListDialog::IDC_NEW, AccountListDialog::IDC_MODIFY, AccountListDialog::IDC_DELETE,
                   AccountListDialog::IDC_ATTRIBUTES}) {
        EXPECT_FALSE(lxtest::Button(*list, id)->isEnabled()) << id;
    }
    Select(*list, {"1"});
    lxtest::Click(*list, AccountListDialog::IDC_ENTER);
    EXPECT_EQ(Shown(*list), QStringList({"1-1"}));
}

} // namespace

namespace {

TEST_F(AccountList, AnOpeningBalanceTakesNoAmountBeyondWhatTheJournalKeepsToTheCent)
{
    AddChart({"1"});
    // The limit is one cent below 2 to the 46th, 70,368,744,177,664. Doubles just below that value
    // lie about 0.008 apart, and from it on about 0.016, which is wider than a cent.
    const QString tooLarge = QStringLiteral("金额超出范围，其绝对值不能大于 70,368,744,177,663.99！");
    struct Case {
        const char* typed;
        int refusedKeys;  // each told why
        const char* stored;
    };
    const Case cases[] = {
        // The 14th nine refuses the whole amount: the field is back at what
        // it held (the keys typed at speed after it reach the message box),
        // so nothing is stored.
        {"9999999999999999.99", 1, "0|"},
        {"70368744177663.99", 0, "1|70,368,744,177,663.99"},
        {"70368744177664", 1, "0|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts without an opening row, so what one case stored can't pass for the
        // result of the next.
        db.Execute(QStringLiteral("Delete From P0"));
        auto list = Open(true);
        Select(*list, {"1"});
        lxtest::UiScript ui;
        ui.ExpectDialog(Dlg::IDD, [&](QDialog& d) {
            QLineEdit* amount = lxtest::Edit(d, Dlg::IDC_AMOUNT);
            amount->clear();
            amount->setFocus();
            // Queued from inside the handler, since the number of messages depends on the case. In
            // the last case only the final 4 goes over the limit, as 7036874417766 is still within
            // it.
            for (int i = 0; i < c.refusedKeys; ++i) {
                ui.ExpectMessage(tooLarge, fw::IDOK);
            }
            uitest::TypeUntilTold(amount, QString::fromLatin1(c.typed), ui);
            // OK is pressed after a refusal too: the box closes normally with the field as the
            // refusal left it.
            lxtest::Click(d, fw::IDOK);
        });
        list->OnOK();
        EXPECT_TRUE(ui.Done());
        OpeningBalance stored;
        // Read from the database and not from the list. With nothing stored the direction is 0 and
        // the amount formats to an empty text, hence "0|".
        const int direction = stored.ReadOpeningBalance(QStringLiteral("1"), &db);
        EXPECT_EQ(QString::number(direction) + QLatin1Char('|') + FormatNumber(stored.m_amount, 0, 2, 2),
                  QString::fromLatin1(c.stored));
    }
}

} // namespace
