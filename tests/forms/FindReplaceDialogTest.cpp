// The find and replace dialog and its lists of texts in the year file.
#include "forms/FindReplaceDialog.h"

#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "forms/CSecondView.h"
#include "resources/FormResource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/forms/FormApp.h"
#include "tests/forms/MemoryGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using formtest::Rows;

namespace {

using Sheet = formtest::MemoryGrid<CSecondView>;

// Runs the dialog against a two-row grid and a year file that FormApp makes anew for each test, so
// the history lists start empty. Results are read from two sides: the lists and the option from
// yearDb, the texts now in use from the view's fields.
class FindDialogTest : public formtest::FormApp {
protected:
    void SetUp() override
    {
        FormApp::SetUp();
        // The bar ends the first cell, so column 0 holds 收入 and 支出 while column 1 is empty in both
        // rows. The tests rely on this to have a cell with text and one without.
        view = std::make_unique<Sheet>(Rows({"收入|", "支出|"}), QStringList{"STRING", "STRING"});
        view->resize(600, 400);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view must go first: the base TearDown destroys the application, and a view left to
        // the fixture's destructor would outlive it.
        view.reset();
        FormApp::TearDown();
    }

    // The list's texts, newest first.
    QStringList List(int code)
    {
        QList<ParamRec> rows;
        ParamRec(&yearDb).LoadList(code, rows);
        QStringList out;
        for (const ParamRec& r : rows) {
            out << r.CsVal;
        }
        return out;
    }
    // Opens the dialog, lets the action see it, and types the texts and presses OK.
    int Run(int findOnly, const QString& find, const QString& replacement = QString(), int whole = -1,
            std::function<void(FindReplaceDialog&)> look = nullptr)
    {
        lxtest::UiScript ui;
        // The script has to be set up before DoModal, which does not return until the dialog
        // closes; the lambda does its work while the dialog is open. Look runs before any field is
        // changed, so it sees what the dialog itself offers.
        ui.ExpectDialog(IDD_FIND_REPLACE, [&](QDialog& d) {
            auto& dialog = static_cast<FindReplaceDialog&>(d);
            if (look) {
                look(dialog);
            }
            lxtest::Control<QComboBox>(dialog, FindReplaceDialog::IDC_FIND)->setEditText(find);
            if (!findOnly) {
                lxtest::Control<QComboBox>(dialog, FindReplaceDialog::IDC_REPLACE)->setEditText(replacement);
            }
            // The default of -1 leaves the box as the dialog offered it, so OK then keeps the
            // stored option; 0 clears it and 1 ticks it.
            if (whole >= 0) {
                lxtest::Control<QAbstractButton>(dialog, FindReplaceDialog::IDC_WHOLE_CELL)->setChecked(whole == 1);
            }
            dialog.OnCommand(fw::IDOK);
            // A refused OK leaves the dialog open and DoModal would wait forever. Cancelling ends
            // it, and Run then returns something other than IDOK, which the caller can assert.
            if (dialog.isVisible() || dialog.result() != fw::IDOK) {
                dialog.OnCommand(fw::IDCANCEL);
            }
        });
        FindReplaceDialog dialog(view.get(), findOnly, view.get());
        return dialog.DoModal();
    }

    std::unique_ptr<Sheet> view;
};

} // namespace

TEST_F(FindDialogTest, AListKeepsFiftyOneTextsAndDropsTheOldest)
{
    // Texts 0 to 51 make 52 entries, one more than the list holds, so the last run pushes out 文字0
    // and leaves 文字51 down to 文字1.
    for (int i = 0; i < 52; ++i) {
        ASSERT_EQ(Run(1, QStringLiteral("文字%1").arg(i)), fw::IDOK);
    }
    const QStringList list = List(FindReplaceDialog::kFindList);
    // Asserted rather than expected, because first() and last() must not be called on an empty
    // list.
    ASSERT_EQ(list.size(), 51);
    EXPECT_EQ(list.first(), QStringLiteral("文字51"));
    EXPECT_EQ(list.last(), QStringLiteral("文字1"));
    EXPECT_EQ(view->sFindText, QStringLiteral("文字51"));
}

TEST_F(FindDialogTest, ATextAlreadyListedInAnotherCaseIsUsedButNotAdded)
{
    Run(1, QStringLiteral("Abc"));
    Run(1, QStringLiteral("xyz"));
    Run(1, QStringLiteral("aBC"));
    // The third run matches Abc when case is ignored. The old entry keeps both its spelling and
    // its place behind xyz: using a text again does not move it to the front.
    EXPECT_EQ(List(FindReplaceDialog::kFindList), (QStringList{QStringLiteral("xyz"), QStringLiteral("Abc")}));
    EXPECT_EQ(view->sFindText, QStringLiteral("aBC"));
}

TEST_F(FindDialogTest, FindAndReplaceFormsKeepTheirOwnLists)
{
    // A replacement that would drop the table the lists live in, were it pasted into a statement.
    const QString hostile = QStringLiteral("支出'; Drop Table ") + ParamRec::Table()->Name() + QStringLiteral("; --");
    Run(1, QStringLiteral("收入"));
    // The same find text is used in both forms on purpose. If they shared a list, or looked for
    // duplicates in each other's, one of the two lists checked below would lack 收入.
    Run(0, QStringLiteral("收入"), hostile, 1);
    EXPECT_EQ(List(FindReplaceDialog::kFindList), QStringList{QStringLiteral("收入")});
    EXPECT_EQ(List(FindReplaceDialog::kReplaceFindList), QStringList{QStringLiteral("收入")});
    // Quotes are stored as data.
    EXPECT_EQ(List(FindReplaceDialog::kReplacementList),
              QStringList{hostile});
    EXPECT_EQ(view->sReplaceFind, QStringLiteral("收入"));
    EXPECT_EQ(view->sReplaceText, hostile);
    EXPECT_EQ(view->bWholeCell, 1);
    // The option is kept in the year file as text besides being set on the view, which is how the
    // next dialog can offer it.
    EXPECT_EQ(ParamRec(&yearDb).GetValue(FindReplaceDialog::kWholeCellCode, 0), QStringLiteral("1"));

    // The option is offered as stored.
    Run(1, QStringLiteral("x"), QString(), -1, [](FindReplaceDialog& d) {
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, FindReplaceDialog::IDC_WHOLE_CELL)->isChecked());
    });
    // The tick was set in the replace form and is cleared here in the find form: both work on one
    // stored option, unlike the lists. Clearing it stores "0".
    Run(1, QStringLiteral("x"), QString(), 0);
    EXPECT_EQ(ParamRec(&yearDb).GetValue(FindReplaceDialog::kWholeCellCode, 0), QStringLiteral("0"));
    EXPECT_EQ(view->bWholeCell, 0);
}

TEST_F(FindDialogTest, TheReplaceFormOffersTheCellOrTheNewestTexts)
{
    // After these two runs the find list is 甲, 旧 and the replacement list 乙, 新. The later runs
    // enter 甲 and 乙 again, which adds nothing, so the count of 2 checked below holds.
    Run(0, QStringLiteral("旧"), QStringLiteral("新"));
    Run(0, QStringLiteral("甲"), QStringLiteral("乙"));
    // On an empty cell: the newest texts of both lists.
    view->SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    Run(0, QStringLiteral("甲"), QStringLiteral("乙"), -1, [](FindReplaceDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("替换"));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_FIND)->currentText(), QStringLiteral("甲"));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_REPLACE)->currentText(), QStringLiteral("乙"));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_FIND)->count(), 2);
    });
    // On a cell with text: that text in both fields.
    view->SetCurrentCell(1, 0, 0, QStringLiteral("TEXT"));
    // The cell's text wins over the history: 支出 was never entered in either list, yet both fields
    // show it. Run overwrites it with 甲 and 乙 before OK.
    Run(0, QStringLiteral("甲"), QStringLiteral("乙"), -1, [](FindReplaceDialog& d) {
        EXPECT_EQ(lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_FIND)->currentText(), QStringLiteral("支出"));
        EXPECT_EQ(lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_REPLACE)->currentText(), QStringLiteral("支出"));
    });
}

TEST_F(FindDialogTest, AnEmptyFindTextKeepsTheDialogOpenAndCancelChangesNothing)
{
    bool stayedOpen = false;
    lxtest::UiScript ui;
    // Scripted by hand instead of through Run, since the state between the refused OK and the
    // cancel has to be recorded. The captured locals stay valid because DoModal returns within
    // this test.
    ui.ExpectDialog(IDD_FIND_REPLACE, [&](QDialog& d) {
        auto& dialog = static_cast<FindReplaceDialog&>(d);
        lxtest::Control<QComboBox>(dialog, FindReplaceDialog::IDC_FIND)->setEditText(QString());
        dialog.OnCommand(fw::IDOK);
        stayedOpen = dialog.result() != fw::IDOK;
        // Cancelling with a usable text in the field makes the checks below meaningful: an empty
        // list then shows that cancel stores nothing, not merely that there was nothing to store.
        lxtest::Control<QComboBox>(dialog, FindReplaceDialog::IDC_FIND)->setEditText(QStringLiteral("丢弃"));
        dialog.OnCommand(fw::IDCANCEL);
    });
    FindReplaceDialog dialog(view.get(), 1, view.get());
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(List(FindReplaceDialog::kFindList).isEmpty());
    EXPECT_TRUE(view->sFindText.isEmpty());
}

TEST_F(FindDialogTest, ATextTooLongForTheHistoryIsRefusedWithItsLimit)
{
    // The history keeps 200 GBK bytes: a longer text is taken as typed and
    // refused at OK, never cut.
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_FIND_REPLACE, [&](QDialog& d) {
        auto* combo = lxtest::Control<QComboBox>(d, FindReplaceDialog::IDC_FIND);
        // Each of these characters takes two GBK bytes, so 101 of them make 202. That is the
        // shortest such text over the limit, as 100 would fill the 200 bytes exactly.
        const QString typed(101, QChar(0x67E5));
        uitest::Type(combo->lineEdit(), typed);
        EXPECT_EQ(combo->currentText(), typed);
        // Must be announced before OK is sent, because the message comes up inside that OnCommand
        // call.
        ui.ExpectMessage(QStringLiteral("查找目标太长：最多200个字节（一个汉字占两个），现在有202个！"), fw::IDOK);
        static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
        EXPECT_NE(d.result(), fw::IDOK);
        // The refusal leaves the dialog open, so it has to be cancelled for DoModal to return.
        static_cast<fw::Dialog&>(d).OnCommand(fw::IDCANCEL);
    });
    FindReplaceDialog dialog(view.get(), 1, view.get());
    dialog.DoModal();
    EXPECT_TRUE(ui.Done());
}
