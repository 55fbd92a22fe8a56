// The query of the balance and movement table: what it starts from, the
// balance-only switch, every refusal with its message and the field it
// leaves the focus on, and what the caller reads back.
#include "books/BalanceQueryDialog.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "shell/COperEnv.h"
#include "tests/books/BooksFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using D = BalanceQueryDialog;

// Drives the dialog through its controls while DoModal runs, then reads the result from its public
// members. The chart has 101 with a sub-account and 102 without one, because the dialog accepts
// only an account that has others below it, or none at all.
class BalanceQuery : public bookstest::BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The session's year matches the year text given to the dialogs and the dates they start
        // from; the leap year test changes both together.
        app.GetOperEnv().SetYear(2017);
        Account("101", "现金");
        Account("101-1", "人民币");
        Account("102", "银行");
    }

    // Runs the dialog on the year database with the script; the dialog
    // after the run for its members.
    int Run(D& dlg, std::function<void(D&)> script)
    {
        // The script is registered first because DoModal returns only after the dialog has closed.
        // The cast relies on the dialog being the one with this IDD.
        ui.ExpectDialog(D::IDD, [script](QDialog& d) { script(static_cast<D&>(d)); });
        return dlg.DoModal();
    }
    static void Set(D& d, int id, const QString& text) { lxtest::Edit(d, id)->setText(text); }
    static void SetDate(D& d, int yearId, const QString& date)
    {
        // Takes eight characters as year, month and day, and relies on the three edits having
        // consecutive ids. Blanks and letters pass through unchanged, so a case can put a bad part
        // into one field.
        Set(d, yearId, date.left(4));
        Set(d, yearId + 1, date.mid(4, 2));
        Set(d, yearId + 2, date.mid(6, 2));
    }
    static QCheckBox* Check(D& d, int id) { return lxtest::Control<QCheckBox>(d, id); }
    static QRadioButton* Radio(D& d, int id) { return lxtest::Control<QRadioButton>(d, id); }

    lxtest::UiScript ui;
};

TEST_F(BalanceQuery, StartsFromTheCallersQueryAndReturnsTheCheckedOne)
{
    // The leading 1 asks for accounts, where 0 would ask for items. The scope "0" starts on all
    // levels; choosing the next level returns it as "1".
    D dlg(1, &db, "2017", "20170301", "20170331", "", "0", 1, 1, 1, 0, 0, app.ledger->SessionChartAccessFor());
    EXPECT_EQ(Run(dlg,
                  [](D& d) {
                      EXPECT_EQ(lxtest::Control<QLabel>(d, D::IDC_YEAR)->text(), "2017");
                      EXPECT_EQ(lxtest::Edit(d, D::IDC_START_MONTH)->text(), "03");
                      EXPECT_EQ(lxtest::Edit(d, D::IDC_END_DAY)->text(), "31");
                      EXPECT_TRUE(Radio(d, D::IDC_ALL_LEVELS)->isChecked());
                      EXPECT_TRUE(Radio(d, D::IDC_WITH_MOVEMENTS)->isChecked());
                      EXPECT_TRUE(Check(d, D::IDC_UNREVIEWED)->isChecked());
                      EXPECT_TRUE(Check(d, D::IDC_DROP_BALANCED)->isChecked());
                      // Accounts: the item options are hidden.
                      EXPECT_TRUE(Check(d, D::IDC_OWN_ACCOUNT)->isHidden());
                      EXPECT_TRUE(Check(d, D::IDC_OTHER_ACCOUNT)->isHidden());
                      EXPECT_FALSE(Check(d, D::IDC_UNREVIEWED)->isHidden());
                      SetDate(d, D::IDC_START_YEAR, "20170205");
                      SetDate(d, D::IDC_END_YEAR, "20170402");
                      Set(d, D::IDC_ACCOUNT, "101");
                      Radio(d, D::IDC_NEXT_LEVEL)->setChecked(true);
                      Check(d, D::IDC_DROP_ZERO_MOVEMENT)->setChecked(true);
                      // Goes through the OK command, so the checks run and the controls are read
                      // back before the dialog closes.
                      d.OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    EXPECT_EQ(dlg.m_startDate, "20170205");
    EXPECT_EQ(dlg.m_endDate, "20170402");
    EXPECT_EQ(dlg.m_accountCode, "101");
    EXPECT_EQ(dlg.m_scope, "1");
    EXPECT_EQ(dlg.m_balanceOnly, 0);
    EXPECT_EQ(dlg.m_includeUnreviewed, 1);
    EXPECT_EQ(dlg.m_dropBalanced, 1);
    EXPECT_EQ(dlg.m_dropZeroMovement, 1);
    EXPECT_TRUE(ui.Done());
}

TEST_F(BalanceQuery, BalanceOnlyTakesTheEndDateAsStartAndClearsTheZeroMovementOption)
{
    // The fourth of the five flags starts the zero-movement box checked, so that the switch has
    // something to clear.
    D dlg(1, &db, "2017", "20170301", "20170331", "", "1", 0, 0, 0, 1, 0, app.ledger->SessionChartAccessFor());
    EXPECT_EQ(Run(dlg,
                  [](D& d) {
                      EXPECT_TRUE(Check(d, D::IDC_DROP_ZERO_MOVEMENT)->isChecked());
                      // click() acts like the user's press and emits clicked; setChecked() would
                      // change the state without that signal.
                      Radio(d, D::IDC_BALANCE_ONLY)->click();
                      EXPECT_FALSE(Check(d, D::IDC_DROP_ZERO_MOVEMENT)->isChecked());
                      EXPECT_FALSE(Check(d, D::IDC_DROP_ZERO_MOVEMENT)->isEnabled());
                      for (int id : {D::IDC_START_YEAR, D::IDC_START_MONTH, D::IDC_START_DAY}) {
                          EXPECT_FALSE(lxtest::Edit(d, id)->isEnabled());
                      }
                      // Back to movements: enabled again, not checked.
                      Radio(d, D::IDC_WITH_MOVEMENTS)->click();
                      EXPECT_TRUE(Check(d, D::IDC_DROP_ZERO_MOVEMENT)->isEnabled());
                      EXPECT_FALSE(Check(d, D::IDC_DROP_ZERO_MOVEMENT)->isChecked());
                      Radio(d, D::IDC_BALANCE_ONLY)->click();
                      // The disabled start date is not checked.
                      Set(d, D::IDC_START_DAY, "");
                      SetDate(d, D::IDC_END_YEAR, "20170615");
                      d.OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    EXPECT_EQ(dlg.m_balanceOnly, 1);
    // The end date replaces the start date the dialog was given, so a balance-only query covers a
    // single day and the blank start day never reaches the caller.
    EXPECT_EQ(dlg.m_startDate, "20170615");
    EXPECT_EQ(dlg.m_endDate, "20170615");
    EXPECT_EQ(dlg.m_dropZeroMovement, 0);
}

TEST_F(BalanceQuery, RefusalsComeInOrderAndLeaveTheFocusOnTheField)
{
    Account("201", "应付");  // a leaf
    // Each case is faulty at one step and passes the steps before it: start year, month and day,
    // the end date likewise, the accounting year, the order of the dates, then the account. 1989
    // also lies outside 2017, yet the year message comes first, whereas 2016 gets past that check
    // and fails at the accounting year. The accounting year and date order refusals put the focus
    // on the start year, even when the end date is the one outside, as with 20180101.
    const struct {
        const char* start;
        const char* end;
        const char* account;
        QString message;
        int focus;
    } cases[] = {
        {"19891231", "20170131", "", "起始年度不合理，请重输！", D::IDC_START_YEAR},
        {"20171301", "20170131", "", "起始月份不合理，请重输！", D::IDC_START_MONTH},
        {"20170001", "20170131", "", "起始月份不合理，请重输！", D::IDC_START_MONTH},
        {"201702  ", "20170131", "", "起始日不合理，请重输！", D::IDC_START_DAY},  // a blank day reads 0
        {"20170229", "20170331", "", "起始日不合理，请重输！", D::IDC_START_DAY},  // 2017 is no leap year
        {"20170101", "1x170131", "", "终止年度不合理，请重输！", D::IDC_END_YEAR},
        {"20170101", "20171531", "", "终止月份不合理，请重输！", D::IDC_END_MONTH},
        {"20170101", "20170431", "", "终止日不合理，请重输！", D::IDC_END_DAY},
        {"20161231", "20170131", "", "输入时间已不在当前会计年度内，请重输！", D::IDC_START_YEAR},
        {"20170101", "20180101", "", "输入时间已不在当前会计年度内，请重输！", D::IDC_START_YEAR},
        {"20170302", "20170301", "", "起始时间大于终止时间，请重输！", D::IDC_START_YEAR},
        {"20170101", "20170131", "201", "科目“201”不存在或没有子科目，请重输！", D::IDC_ACCOUNT},
        {"20170101", "20170131", "999", "科目“999”不存在或没有子科目，请重输！", D::IDC_ACCOUNT},
        {"20170101", "20170131", "101'", "科目“101'”不存在或没有子科目，请重输！", D::IDC_ACCOUNT},
        {"20170101", "20170131", "1*", "科目“1*”不存在或没有子科目，请重输！", D::IDC_ACCOUNT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.start + " " + c.end);
        D dlg(1, &db, "2017", "20170101", "20170131", "", "1", 0, 0, 0, 0, 0, app.ledger->SessionChartAccessFor());
        ui.ExpectDialog(D::IDD, [&](QDialog& q) {
            D& d = static_cast<D&>(q);
            SetDate(d, D::IDC_START_YEAR, QString::fromUtf8(c.start));
            SetDate(d, D::IDC_END_YEAR, QString::fromUtf8(c.end));
            const QString account = QString::fromUtf8(c.account);
            // The message must be expected before the check runs, since the box opens and is
            // answered inside that call.
            ui.ExpectMessage(c.message, fw::IDOK);
            if (account.contains(QLatin1Char('\'')) || account.contains(QLatin1Char('*'))) {
                // The key filter keeps these out of the edit; the check must not rely on it.
                ASSERT_TRUE(d.UpdateData(true));
                // The dates typed above are first read into the members, then the code is written
                // over its member and the check called directly, so the edit cannot alter it.
                d.m_accountCode = account;
                EXPECT_FALSE(d.ValidateOK());
            } else {
                lxtest::Edit(d, D::IDC_ACCOUNT)->setText(account);
                d.OnCommand(fw::IDOK);
            }
            EXPECT_TRUE(d.isVisible());
            // focusWidget() gives the dialog's own focus child, which Qt remembers even while the
            // window is not active.
            EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, c.focus));
            // A refusal leaves the dialog open, so the script has to close it or DoModal would not
            // return.
            d.reject();
        });
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
        EXPECT_EQ(ui.Transcript().last().icon, unsigned(fw::MB_ICONERROR));
        // Nothing reached the caller.
        EXPECT_EQ(dlg.m_startDate, "20170101");
        EXPECT_EQ(dlg.m_endDate, "20170131");
    }
    EXPECT_TRUE(ui.Done());
}

TEST_F(BalanceQuery, TheTwentyNinthOfFebruaryPassesInALeapYear)
{
    const QString leap = MakeYear(QStringLiteral("2016"));
    CDaoDatabase db2016;
    ASSERT_TRUE(OpenDatabase(&db2016, leap));
    // One account is enough; a year without accounts would end the dialog before the dates could
    // be entered.
    ledgertest::ExecAll(&db2016, {"INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('101','现金',1,'0','0','','0',1,0)"});
    app.GetOperEnv().SetYear(2016);
    D dlg(1, &db2016, "2016", "20160101", "20160131", "", "1", 0, 0, 0, 0, 0, app.ledger->SessionChartAccessFor());
    EXPECT_EQ(Run(dlg,
                  [](D& d) {
                      SetDate(d, D::IDC_START_YEAR, "20160229");
                      // The same day at both ends is allowed, as only a start after the end is
                      // refused. In 2017 the 29th of February is turned down, as the cases above
                      // show.
                      SetDate(d, D::IDC_END_YEAR, "20160229");
                      d.OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    EXPECT_EQ(dlg.m_startDate, "20160229");
    // The empty account passes: the first-level accounts are listed.
    EXPECT_EQ(dlg.m_accountCode, "");
}

TEST_F(BalanceQuery, AYearWithoutAccountsEndsTheDialogCancelled)
{
    Exec({"DELETE FROM Subt"});
    D dlg(1, &db, "2017", "20170101", "20170131", "", "1", 0, 0, 0, 0, 0, app.ledger->SessionChartAccessFor());
    ui.ExpectDialog(D::IDD, [](QDialog& d) {
        // Delivers the events still queued, so that a close posted while the dialog starts takes
        // effect before its visibility is checked.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(d.isVisible());
    });
    ui.ExpectMessage(QStringLiteral("本年度尚未建立会计科目"), fw::IDOK);
    // Nobody presses a button here: the dialog cancels itself after the message, and the caller
    // sees the same result as from a user's cancel.
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(ui.Done());
}

TEST_F(BalanceQuery, ItemsReturnTheOtherAccountBoxAsIncludeUnreviewed)
{
    ASSERT_TRUE(CZwSubt::CreateOrUpgradeTable(QStringLiteral("XM"), &db));
    // Gives the item table XM an entry, as its own chart separate from Subt.
    Exec({"INSERT INTO XM(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('01','项目',1,'0','0','','0',1,0)"});
    // For items the second flag starts the box for the own account.
    D dlg(0, &db, "2017", "20170101", "20170131", "", "1", 0, 1, 0, 0, 0, app.ledger->SessionChartAccessFor());
    EXPECT_EQ(Run(dlg,
                  [](D& d) {
                      EXPECT_TRUE(Check(d, D::IDC_UNREVIEWED)->isHidden());
                      EXPECT_FALSE(Check(d, D::IDC_OTHER_ACCOUNT)->isHidden());
                      EXPECT_TRUE(Check(d, D::IDC_OWN_ACCOUNT)->isChecked());
                      Check(d, D::IDC_OTHER_ACCOUNT)->setChecked(true);
                      d.OnCommand(fw::IDOK);
                  }),
              fw::IDOK);
    // For items the hidden unreviewed box is not the source of this member: it carries the box for
    // the other account, and m_secondState the one for the own account. A caller must therefore
    // read it according to the kind of chart it asked for.
    EXPECT_EQ(dlg.m_includeUnreviewed, 1);
    EXPECT_EQ(dlg.m_secondState, 1);
}

} // namespace
