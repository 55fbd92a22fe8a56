// The open dialogs of the books by item, as a user works them with the
// keyboard: each closes with Escape and with its close button, and typing
// an account keeps every button where it was.
#include "multidim/DimBookOpenDialog.h"
#include "ledger/CZwDataType.h"
#include "multidim/DimDetailOpenDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/multidim/MultidimFixture.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

using multidimtest::MultidimYear;

// Holds a year whose journal has accounts 501 and 502 over items 101 and 201, and a table of the
// ways a book is opened. The first two tests run through that table; the later ones build
// DimPeriodDialog themselves, because they need to choose the account it starts with or read the
// account it ends with.
class BookOpenDialogs : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        RegisterProgramResources();
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2", "", "", "9"});
        AddItem(QStringLiteral("101"), QStringLiteral("道路"));
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"));
        // Two accounts in the journal: the detail table offers its account edit.
        AddDimAccount(QStringLiteral("502"), QStringLiteral("基本支出"), {"1", "2", "", "", "9"});
        // Both accounts get a row over the same two items, so the journal rows differ in the
        // account alone.
        for (const QString& account : {QStringLiteral("501"), QStringLiteral("502")}) {
            AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), account, {"101", "201"}, 1, 5);
        }
    }

    // One way of opening a book. The script waits for idd and finds the account field by the id in
    // account, which is kept per entry because DimDetailOpenDialog has an IDC_ACCOUNT of its own.
    struct Kind {
        const char* name;
        int idd;
        // Builds a new dialog at each call and hands it to the caller, so no run sees what an
        // earlier DoModal left behind. The base pointer lets one loop drive the different classes.
        std::function<std::unique_ptr<fw::Dialog>(const ItemLedger&, CDaoDatabase*, const ChartAccessFor&)> make;
        int account;
    };
    // The lambdas capture nothing and take the ledger, database and chart access as arguments;
    // that is why the table can be static although these belong to the fixture. A new entry here
    // is picked up by both looping tests.
    static std::vector<Kind> Kinds()
    {
        return {
            {"detail ledger", DimBookOpenDialog::IDD,
             [](const ItemLedger& items, CDaoDatabase* db, const ChartAccessFor& chart) {
                 return std::make_unique<DimPeriodDialog>(items, CZwSubt(CZwSubt::kAccounts), QStringList(), 0,
                                                          QStringLiteral("01"), QStringLiteral("12"), 0, db, chart);
             },
             DimBookOpenDialog::IDC_ACCOUNT},
            {"detail ledger, multi-column",
             DimBookOpenDialog::IDD,
             [](const ItemLedger& items, CDaoDatabase* db, const ChartAccessFor& chart) {
                 auto d = std::make_unique<DimPeriodDialog>(items, CZwSubt(CZwSubt::kAccounts), QStringList(), 0,
                                                            QStringLiteral("01"), QStringLiteral("12"), 0, db, chart);
                 // Set between construction and DoModal. The local keeps the concrete type because
                 // the field is reached through DimPeriodDialog; the return then converts it to
                 // the base pointer.
                 d->m_multiColumn = 1;
                 return d;
             },
             DimBookOpenDialog::IDC_ACCOUNT},
            {"opening balances", DimBookOpenDialog::IDD,
             [](const ItemLedger& items, CDaoDatabase* db, const ChartAccessFor& chart) { return std::make_unique<DimOpeningBalanceDialog>(items, 0, db, chart); },
             DimBookOpenDialog::IDC_ACCOUNT},
            {"detail table", DimDetailOpenDialog::IDD,
             [](const ItemLedger& items, CDaoDatabase* db, const ChartAccessFor& chart) { return std::make_unique<DimDetailOpenDialog>(items, db, chart); },
             DimDetailOpenDialog::IDC_ACCOUNT},
        };
    }
};

TEST_F(BookOpenDialogs, EachClosesWithEscapeAndWithItsCloseButton)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        for (const bool escape : {true, false}) {
            // Made inside the inner loop: the four kinds closed in two ways give eight separate
            // dialogs, none shown twice.
            auto dialog = kind.make(LedgerItems(), &db, app.ledger->SessionChartAccessFor());
            lxtest::UiScript ui;
            // The script has to be in place before DoModal, which does not return until the dialog
            // closes; the steps run while it is open. Capturing by reference is fine because the
            // locals outlive that call.
            ui.ExpectDialog(kind.idd, [&](QDialog& d) {
                QWidget* account = lxtest::Control<QWidget>(d, kind.account);
                // The key is sent to the account field, not to the dialog, so the test also shows
                // that the field lets Escape through to close it.
                account->setFocus();
                if (escape) {
                    uitest::PressKey(account, Qt::Key_Escape);
                    return;
                }
                QPushButton* close = lxtest::Button(d, fw::IDCANCEL);
                // A fatal check here leaves just the lambda; the test itself goes on to the result
                // of DoModal.
                ASSERT_TRUE(close);
                EXPECT_TRUE(close->isVisible());
                EXPECT_TRUE(close->isEnabled());
                EXPECT_EQ(close->text(), QStringLiteral("&X.关闭"));
                close->click();
            });
            // Escape and the close button must be indistinguishable to the caller: both end in
            // IDCANCEL.
            EXPECT_EQ(dialog->DoModal(), fw::IDCANCEL);
        }
    }
}

TEST_F(BookOpenDialogs, TypingAnAccountKeepsTheButtonsAndTheSize)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        auto dialog = kind.make(LedgerItems(), &db, app.ledger->SessionChartAccessFor());
        lxtest::UiScript ui;
        ui.ExpectDialog(kind.idd, [&](QDialog& d) {
            // Lets pending show and layout events run before measuring. Otherwise the first
            // geometry could be an unsettled one, and a later difference would not be due to the
            // typing.
            QApplication::processEvents();
            QPushButton* ok = lxtest::Button(d, fw::IDOK);
            QPushButton* close = lxtest::Button(d, fw::IDCANCEL);
            ASSERT_TRUE(ok && close);
            const QRect okBefore = ok->geometry();
            const QRect closeBefore = close->geometry();
            const QSize sizeBefore = d.size();
            auto* account = lxtest::Control<QLineEdit>(d, kind.account);
            account->setFocus();
            uitest::Type(account, QStringLiteral("501"));
            QApplication::processEvents();
            // Carries out a layout that the typing may have invalidated but not yet applied, so a
            // shift cannot hide until after the checks.
            d.layout()->activate();
            EXPECT_EQ(account->text(), QStringLiteral("501"));
            EXPECT_EQ(ok->geometry(), okBefore);
            EXPECT_EQ(close->geometry(), closeBefore);
            // Button geometry is relative to the parent, so the buttons could keep their
            // coordinates while the dialog grew around them; the size needs its own check.
            EXPECT_EQ(d.size(), sizeBefore);
            uitest::PressKey(account, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog->DoModal(), fw::IDCANCEL);
    }
    // The account came in: its name shows.
    DimPeriodDialog period(LedgerItems(), CZwSubt(CZwSubt::kAccounts), QStringList(), 0, QStringLiteral("01"), QStringLiteral("12"), 0,
                           &db, app.ledger->SessionChartAccessFor());
    lxtest::UiScript ui;
    ui.ExpectDialog(DimBookOpenDialog::IDD, [&](QDialog& d) {
        auto* account = lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT);
        uitest::Type(account, QStringLiteral("501"));
        // The name appears from the typing alone, before Enter or any change of focus.
        EXPECT_EQ(lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT_NAME)->text(), QStringLiteral("项目支出"));
        uitest::PressKey(account, Qt::Key_Escape);
    });
    EXPECT_EQ(period.DoModal(), fw::IDCANCEL);
}

// The ledger's query opens on the last account with the focus on it: the
// account the user types takes its place.
TEST_F(BookOpenDialogs, TheAccountTypedReplacesTheLastOne)
{
    CZwSubt last(CZwSubt::kAccounts);
    last.Code() = QStringLiteral("501");
    DimPeriodDialog period(LedgerItems(), last, QStringList(), 0, QStringLiteral("01"), QStringLiteral("12"), 0, &db, app.ledger->SessionChartAccessFor());
    lxtest::UiScript ui;
    ui.ExpectDialog(DimBookOpenDialog::IDD, [&](QDialog& d) {
        auto* account = lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT);
        // Fatal, since without 501 already in the field the typing below would replace nothing and
        // prove nothing.
        ASSERT_EQ(account->text(), QStringLiteral("501"));
        ASSERT_EQ(d.focusWidget(), account);
        // Typed into whatever has the focus, with no setFocus by the test: the dialog's own
        // starting state must make the text replace the old code. Were it merely appended, the
        // field would read 501502.
        uitest::Type(d.focusWidget(), QStringLiteral("502"));
        EXPECT_EQ(account->text(), QStringLiteral("502"));
        EXPECT_EQ(lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT_NAME)->text(), QStringLiteral("基本支出"));
        lxtest::Click(d, fw::IDOK);
    });
    EXPECT_EQ(period.DoModal(), fw::IDOK);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // The choice is read from the dialog object after DoModal has returned, which is where a
    // caller finds it.
    EXPECT_EQ(period.m_account.Code(), QStringLiteral("502"));
}

// An account code typed that names no account, over the last one or into
// an empty query, and Enter pressed on from field to field as a user does:
// Enter passes the pickers by (no account list opens) and, at 打开, the
// query is refused naming what is missing, the focus back on the account;
// no book opens on the last account.
TEST_F(BookOpenDialogs, AnAccountThatIsNoneIsRefusedWhenEnterReachesOpen)
{
    for (const char* last : {"501", ""}) {
        // 999 resembles no account, while 5011 begins with the existing 501, so a lookup that
        // settled for a matching prefix would be caught. With and without a last account this
        // makes four cases.
        for (const char* typed : {"999", "5011"}) {
            SCOPED_TRACE(std::string(last) + " " + typed);
            CZwSubt account(CZwSubt::kAccounts);
            account.Code() = QString::fromUtf8(last);
            DimPeriodDialog period(LedgerItems(), account, QStringList(), 0, QStringLiteral("01"), QStringLiteral("12"), 0,
                                   &db, app.ledger->SessionChartAccessFor());
            lxtest::UiScript ui;
            ui.ExpectDialog(DimBookOpenDialog::IDD, [&](QDialog& d) {
                auto* code = lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT);
                code->setFocus();
                uitest::TypeOver(code, QString::fromUtf8(typed));
                // When the query opened on 501, its name must go as soon as the code no longer
                // fits.
                EXPECT_EQ(lxtest::Control<QLineEdit>(d, DimBookOpenDialog::IDC_ACCOUNT_NAME)->text(), QString());
                lxtest::UiScript refusal;
                refusal.ExpectMessage(QStringLiteral("未指定会计科目！"), fw::IDOK);
                // Each press goes to the field that has the focus by then, as Enter moves it
                // along. The limit of eight turns a refusal that never comes into a failed check
                // below, not an endless loop.
                for (int presses = 0; presses < 8 && !refusal.Done(); ++presses) {
                    uitest::PressKey(d.focusWidget(), Qt::Key_Return);
                }
                EXPECT_TRUE(refusal.Done()) << refusal.Messages().join(QLatin1Char('\n')).toStdString();
                // Exactly one message: a second prompt on the way, or a repeated refusal, fails
                // here.
                EXPECT_EQ(refusal.Messages().size(), 1) << refusal.Messages().join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(d.focusWidget(), code);
                // The refusal leaves the dialog open, so the script must close it for DoModal to
                // return; hence IDCANCEL below.
                uitest::PressKey(code, Qt::Key_Escape);
            });
            EXPECT_EQ(period.DoModal(), fw::IDCANCEL);
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
    }
}

} // namespace
