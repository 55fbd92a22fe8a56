/*
 * Drives the small input and notice controls as a user would: the calculator, the filtered edit
 * field, the progress and wait windows, the word list and the month list. Modal windows are
 * handled by a UiScript, whose expectations must be queued before the key press or call that opens
 * the window, since that call returns only after the window has closed. Keys are sent through the
 * uitest helpers so that a control's own key handling runs, while setText and the clipboard reach
 * the checks made after a change. The word tests also read the parameter table through WordFile,
 * to compare what the list shows with what was stored.
 */
#include "core/ParamRec.h"
#include "ui/CFilterEdit.h"
#include "ui/CalculatorDialog.h"
#include "ui/FillMonthCombo.h"
#include "ui/ProgressDialog.h"
#include "ui/WaitPopup.h"
#include "ui/WordComboBox.h"

#include "core/NumberFormat.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

using SmallControlsTest = uitest::UiTest;
using lxtest::Edit;

// ---- Calculator ----

TEST_F(SmallControlsTest, CalculatorEvaluatesOnEnterAndShowsErrors)
{
    lxtest::UiScript ui;
    CalculatorDialog calc(false, QString());
    // The script runs inside DoModal below, while the dialog is open. It has to close the dialog
    // itself, here with reject(), or DoModal would not return.
    ui.ExpectDialog(IDD_CALCULATOR, [&](QDialog& d) {
        QLineEdit* expression = Edit(d, CalculatorDialog::IDC_EXPRESSION);
        // Made with false as its first argument, the calculator has nowhere to send a result: the
        // send button is off and Enter computes instead.
        EXPECT_FALSE(fw::FindControl(&d, CalculatorDialog::IDC_SEND)->isEnabled());
        expression->setFocus();
        uitest::Type(expression, QStringLiteral("1+2*3"));
        uitest::PressEnter(expression);   // computes: Enter is the compute button here
        EXPECT_EQ(Edit(d, CalculatorDialog::IDC_RESULT)->text(), QStringLiteral("7"));
        EXPECT_TRUE(d.isVisible());

        expression->setText(QStringLiteral("1234567.125/1"));
        calc.Compute();
        EXPECT_EQ(calc.GetResult(), QStringLiteral("1234567.125"));   // no separators

        expression->setText(QStringLiteral("(1+"));
        // A failed Compute returns false and leaves the error text where the result would be, so
        // GetResult alone can't tell a value from an error.
        EXPECT_FALSE(calc.Compute());
        EXPECT_FALSE(calc.GetResult().isEmpty());
        EXPECT_EQ(Edit(d, CalculatorDialog::IDC_RESULT)->text(), calc.GetResult());

        qobject_cast<QPushButton*>(fw::FindControl(&d, CalculatorDialog::IDC_CLEAR))->click();
        EXPECT_EQ(expression->text(), QString());
        EXPECT_EQ(Edit(d, CalculatorDialog::IDC_RESULT)->text(), QString());
        d.reject();
    });
    EXPECT_EQ(calc.DoModal(), fw::IDCANCEL);
}

TEST_F(SmallControlsTest, CalculatorSendsOnlyAComputedValue)
{
    lxtest::UiScript ui;
    // With true, Enter sends: it computes first and closes the dialog with IDOK if that worked.
    // The unfinished "2*(" fails, so the first Enter leaves the dialog open for a second try.
    CalculatorDialog calc(true, QStringLiteral("2*("));
    ui.ExpectDialog(IDD_CALCULATOR, [&](QDialog& d) {
        QLineEdit* expression = Edit(d, CalculatorDialog::IDC_EXPRESSION);
        EXPECT_EQ(expression->text(), QStringLiteral("2*("));
        uitest::PressEnter(expression);   // Enter sends here; the failure keeps it open
        EXPECT_TRUE(d.isVisible());
        expression->setText(QStringLiteral("2*3.5"));
        uitest::PressEnter(expression);
    });
    EXPECT_EQ(calc.DoModal(), fw::IDOK);
    EXPECT_EQ(calc.GetResult(), QStringLiteral("7"));
}

// ---- Filtered edit ----

TEST_F(SmallControlsTest, FilteredEditRefusesKeysItsTypeRefuses)
{
    CFilterEdit edit;
    // The type text carries its own range, here 0 to 99. As nothing below 0 is allowed, a minus
    // sign is refused as soon as it is typed.
    edit.SetFilter(QStringLiteral("NUMBER 0 99"));
    uitest::Type(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QString());
    uitest::Type(&edit, QStringLiteral("10"));
    EXPECT_EQ(edit.text(), QStringLiteral("10"));
    uitest::Type(&edit, QStringLiteral("0"));   // 100 is above 99
    EXPECT_EQ(edit.text(), QStringLiteral("10"));
    uitest::Type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("10"));
    edit.clear();
    edit.SetFilter(QStringLiteral("NUMBER"), 3, 0);
    // The keys are checked one at a time: "1" and "2" are taken, then the point is refused,
    // leaving "12".
    uitest::Type(&edit, QStringLiteral("12."));   // no decimals allowed
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    // Control keys always pass.
    uitest::PressKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(edit.LastValidText(), QStringLiteral("1"));
}

TEST_F(SmallControlsTest, FilteredEditChecksTheTextWithOnlyTheSelectionReplaced)
{
    CFilterEdit edit;
    edit.SetFilter(QStringLiteral("NUMBER"), 3, 0);
    edit.setText(QStringLiteral("123"));
    edit.setSelection(1, 1);   // the "2"
    // The check must look at the text as it would become, "1" + "9" + "3". Counting the key
    // without removing the selected "2" would give 1923, four digits, and refuse a valid change.
    uitest::Type(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("193"));
    edit.setCursorPosition(1);
    uitest::Type(&edit, QStringLiteral("5"));   // 1593 has four digits
    EXPECT_EQ(edit.text(), QStringLiteral("193"));
}

TEST_F(SmallControlsTest, FilteredEditPutsBackTheLastValidTextAfterAnInvalidChange)
{
    CFilterEdit edit;
    edit.SetFilter(QStringLiteral("NUMBER 0 99"));
    edit.setText(QStringLiteral("15"));
    // setText passes no key filter, so the check after the change has to catch 150 and put back
    // 15, the last text that was valid.
    edit.setText(QStringLiteral("150"));
    EXPECT_EQ(edit.text(), QStringLiteral("15"));
    edit.selectAll();
    edit.insert(QStringLiteral("150"));   // as a paste inserts it
    EXPECT_EQ(edit.text(), QStringLiteral("15"));

    CFilterEdit mdb;
    mdb.SetFilter(QStringLiteral("MDBSTRING"));
    // MDBSTRING is replaced by a string type that shuts out the characters | [ ] and the
    // apostrophe. A refused key is dropped by itself, so the rest of "O'Brien" still arrives.
    EXPECT_EQ(mdb.InputType(), QStringLiteral("STRING NOT |[]'"));
    uitest::Type(&mdb, QStringLiteral("O'Brien"));
    EXPECT_EQ(mdb.text(), QStringLiteral("OBrien"));

    // A field that was given no filter takes any of these keys.
    CFilterEdit free;
    uitest::Type(&free, QStringLiteral("-x'"));
    EXPECT_EQ(free.text(), QStringLiteral("-x'"));
}

TEST_F(SmallControlsTest, AnAmountTooLargePastedIntoAnAmountFieldIsRefusedWithItsMessage)
{
    QWidget owner;
    // The owner deletes the field when it goes out of scope, so the plain pointer needs no delete.
    auto* edit = new CFilterEdit(&owner);
    owner.show();
    edit->SetFilter(QStringLiteral("NUMBER"), 14, 2);
    edit->setText(QStringLiteral("5"));
    edit->selectAll();
    // This amount fits the digit limits, with 14 digits before the point and 2 after it, just as
    // 70368744177663.99 below does. It is refused for its size, and that is the case that brings
    // up the message.
    QGuiApplication::clipboard()->setText(QStringLiteral("99999999999999.99"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        uitest::PressKey(edit, Qt::Key_V, QString(), Qt::ControlModifier);
        // Done() confirms that the expected message really came up; without it a silent refusal
        // would pass as well.
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    // What the type refuses for another reason goes back without a word.
    edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    uitest::PressKey(edit, Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("70368744177663.99"));
    uitest::PressKey(edit, Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("70368744177663.99"));
    // The clipboard belongs to the whole application, so it is emptied to keep this amount out of
    // later tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(SmallControlsTest, F12InAReadOnlyFieldOpensTheCalculatorWithoutSending)
{
    lxtest::UiScript ui;
    QWidget owner;
    auto* edit = new CFilterEdit(&owner);
    owner.show();
    edit->setText(QStringLiteral("1234.5"));
    edit->setReadOnly(true);
    // The calculator opens with the field's number as its expression. Because the field is
    // read-only, sending is off and the script can leave only by closing the dialog.
    ui.ExpectDialog(IDD_CALCULATOR, [](QDialog& d) {
        EXPECT_EQ(Edit(d, CalculatorDialog::IDC_EXPRESSION)->text(), QStringLiteral("1234.5"));
        EXPECT_FALSE(fw::FindControl(&d, CalculatorDialog::IDC_SEND)->isEnabled());
        d.reject();
    });
    uitest::PressKey(edit, Qt::Key_F12);

    // Grouped digits read as no number: the calculator starts empty.
    edit->setText(QStringLiteral("1,234.5"));
    ui.ExpectDialog(IDD_CALCULATOR, [](QDialog& d) {
        EXPECT_EQ(Edit(d, CalculatorDialog::IDC_EXPRESSION)->text(), QString());
        d.reject();
    });
    uitest::PressKey(edit, Qt::Key_F12);
    // The text that could not be read as a number must still be in the field, separators included.
    EXPECT_EQ(edit->text(), QStringLiteral("1,234.5"));
}

TEST_F(SmallControlsTest, F12InAWritableFieldTakesTheSentResult)
{
    lxtest::UiScript ui;
    QWidget owner;
    auto* edit = new CFilterEdit(&owner);
    edit->SetFilter(QStringLiteral("DOUBLE"), 12, 2);
    owner.show();
    ui.ExpectDialog(IDD_CALCULATOR, [](QDialog& d) {
        EXPECT_TRUE(fw::FindControl(&d, CalculatorDialog::IDC_SEND)->isEnabled());
        QLineEdit* expression = Edit(d, CalculatorDialog::IDC_EXPRESSION);
        expression->setText(QStringLiteral("2*3"));
        qobject_cast<QPushButton*>(fw::FindControl(&d, CalculatorDialog::IDC_SEND))->click();
    });
    uitest::PressKey(edit, Qt::Key_F12);
    // The result goes in as plain "6": the two decimals are a limit, not a format to fill up.
    EXPECT_EQ(edit->text(), QStringLiteral("6"));
}

TEST_F(SmallControlsTest, F12ResultTheFieldCannotHoldLeavesTheFieldAsItWas)
{
    // The two limits are passed to SetFilter: digits before the decimal point, then decimals.
    struct Case {
        const char* type;
        int limit1;
        int limit2;
        const char* expression;
    };
    const Case cases[] = {
        {"NUMBER", 12, 2, "1/3"},     // more decimals than the field keeps
        {"NUMBER 1", 4, 0, "7/2"},    // a fraction in a whole number
        {"NUMBER 1", 4, 0, "-5"},     // below the least the field takes
        {"NUMBER", 4, 0, "99999*9"},  // more digits than it takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        lxtest::UiScript ui;
        QWidget owner;
        auto* edit = new CFilterEdit(&owner);
        edit->SetFilter(QString::fromLatin1(c.type), c.limit1, c.limit2);
        // 12 is valid for each of the four types, so it is what the field must still hold after a
        // refusal. The results refused are 0.333..., 3.5, -5 and 899991.
        edit->setText(QStringLiteral("12"));
        owner.show();
        ui.ExpectDialog(IDD_CALCULATOR, [&](QDialog& d) {
            Edit(d, CalculatorDialog::IDC_EXPRESSION)->setText(QString::fromLatin1(c.expression));
            qobject_cast<QPushButton*>(fw::FindControl(&d, CalculatorDialog::IDC_SEND))->click();
        });
        uitest::PressKey(edit, Qt::Key_F12);
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
    }
}

// ---- Progress and wait ----

TEST_F(SmallControlsTest, ProgressDialogAdvancesToTheTotalAndNoFurther)
{
    ProgressDialog progress;
    ASSERT_TRUE(progress.Create(3));
    progress.Show();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.BarText(), QString());
    QStringList shown;
    // One step more than the total. Percentages are cut, not rounded: 2 of 3 is 66.67 and shows
    // 66, and the fourth step stays at 100.
    for (int i = 0; i < 4; ++i) {
        progress.Step();
        shown.append(progress.BarText());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("33％"), QStringLiteral("66％"), QStringLiteral("100％"),
                                  QStringLiteral("100％")}));
    EXPECT_EQ(progress.Position(), 3);
    // grab() draws the window into a picture, so the painting code runs with a full bar.
    progress.grab();
    progress.Hide();
    EXPECT_FALSE(progress.isVisible());
    // Shown again, it starts over.
    progress.Show();
    // The position is the step that comes next, not the last one done: it is 1 straight after
    // Show, and the first Step then displays 1 of 3, 33％.
    EXPECT_EQ(progress.Position(), 1);
    progress.Step();
    EXPECT_EQ(progress.BarText(), QStringLiteral("33％"));
}

TEST_F(SmallControlsTest, ProgressDialogStepsSeveralAtOnceAsTheLastOfThemWould)
{
    ProgressDialog progress;
    ASSERT_TRUE(progress.Create(10));
    progress.Show();
    // Three steps at once show the third, 30％, and leave the position at 4, just as three single
    // calls would.
    progress.Step(3);
    EXPECT_EQ(progress.BarText(), QStringLiteral("30％"));
    EXPECT_EQ(progress.Position(), 4);
    progress.Step();
    EXPECT_EQ(progress.BarText(), QStringLiteral("40％"));
    // More steps than remain end at the total.
    progress.Step(20);
    // Twenty steps from position 5 would run far beyond 10; both the text and the position stop at
    // the total.
    EXPECT_EQ(progress.BarText(), QStringLiteral("100％"));
    EXPECT_EQ(progress.Position(), 10);
}

TEST_F(SmallControlsTest, ProgressDialogCanBeCancelledByTheUser)
{
    ProgressDialog progress;
    ASSERT_TRUE(progress.Create(10));
    progress.Show();
    progress.Step();
    EXPECT_FALSE(progress.IsCancelled());
    // Escape sets the cancelled flag and hides the window, but stops no work: the caller has to
    // ask IsCancelled() between steps.
    uitest::PressKey(&progress, Qt::Key_Escape);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_FALSE(progress.isVisible());
    progress.Step();   // an operation that goes on regardless does no harm
    // The count goes on after the cancel: 10％ came from the first step and 20％ from this one.
    EXPECT_EQ(progress.BarText(), QStringLiteral("20％"));
}

TEST_F(SmallControlsTest, ProgressDialogOfNoStepsDoesNotDivideByZero)
{
    ProgressDialog progress;
    ASSERT_TRUE(progress.Create(0));
    progress.Show();
    // With a total of 0 there is no fraction to work out, and the first step already counts as
    // finished. The grab below makes the painting face the same zero.
    progress.Step();
    EXPECT_EQ(progress.BarText(), QStringLiteral("100％"));
    progress.grab();
}

TEST_F(SmallControlsTest, WaitPopupShowsTheNoticeAndKeepsTheWaitCursorWhileItLives)
{
    {
        // The inner block ends the popup's life before the last checks, because the wait cursor is
        // tied to the object and not to its window: Hide removes the window and leaves the cursor,
        // and the destructor takes the cursor away.
        WaitPopup wait;
        ASSERT_TRUE(wait.Window());
        EXPECT_TRUE(wait.Window()->isVisible());
        EXPECT_EQ(fw::DialogId(*wait.Window()), IDD_WAIT);
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        wait.Hide();
        EXPECT_FALSE(wait.Window()->isVisible());
        EXPECT_TRUE(QApplication::overrideCursor());
        wait.Show();
        EXPECT_TRUE(wait.Window()->isVisible());
    }
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(WaitPopup::NoticePicture().size(), QSize(374, 92));
}

// ---- Word combo box and month combo ----

// A data file holding the parameter table with a few words.
class WordFile {
public:
    explicit WordFile(const QString& folder)
    {
        db.Create(folder + QStringLiteral("/words.qkd"));
        ParamRec::CreateTable(&db);
    }
    void Add(int key1, int key2, const QString& word)
    {
        // A word is a parameter row under code 9007: key1 is the row number, key2 is stored as
        // text in the name column and the word is the value. Rows may share both keys, so one
        // field can own several words.
        lxtest::PutParam(&db, 9007, key1, QString::number(key2), word);
    }
    QStringList Words(int key1, int key2)
    {
        QStringList out;
        for (const ParamRec& row :
             lxtest::ParamRows(&db, lxtest::ParamAt(9007, key1) && Condition::Equals("CSNA", QString::number(key2)))) {
            out.append(row.CsVal);
        }
        return out;
    }
    CDaoDatabase db;
};

TEST_F(SmallControlsTest, WordComboSavesNewWordsOnlyAndDeletesExactOnes)
{
    WordFile file(folder);
    file.Add(5, 1, QStringLiteral("摘要说明"));
    file.Add(5, 2, QStringLiteral("别的字段"));
    file.Add(5, 1, QStringLiteral("Office"));
    WordComboBox box;
    box.Init(5, 1, &file.db, QStringLiteral("摘要"));
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(box.InitText(), QStringLiteral("摘要"));
    // Two of the three words have the keys 5 and 1; the word stored under 5 and 2 must stay out of
    // the list.
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("摘要说明"));

    box.setEditText(QStringLiteral("摘要"));   // a word begins with it: nothing stored
    box.SaveWord();
    EXPECT_EQ(file.Words(5, 1).size(), 2);
    EXPECT_EQ(box.count(), 2);

    // The apostrophe would end a text literal in SQL if it were not escaped, so this word tests
    // saving here and deleting further down.
    box.setEditText(QStringLiteral("O'Neil差旅"));
    box.SaveWord();
    EXPECT_EQ(file.Words(5, 1).last(), QStringLiteral("O'Neil差旅"));
    EXPECT_EQ(box.currentText(), QStringLiteral("O'Neil差旅"));
    EXPECT_EQ(box.count(), 3);

    box.setEditText(QStringLiteral("不存在"));
    // A word that is not in the list deletes nothing, and the three stored words remain.
    box.DeleteWord();
    EXPECT_EQ(file.Words(5, 1).size(), 3);

    box.setEditText(QStringLiteral("office"));   // found ignoring case
    box.DeleteWord();
    // findText compares case by default, so -1 means that the entry spelled "Office" is gone,
    // although "office" was what was typed.
    EXPECT_EQ(box.findText(QStringLiteral("Office")), -1);
    EXPECT_EQ(file.Words(5, 1), (QStringList{QStringLiteral("摘要说明"), QStringLiteral("O'Neil差旅")}));
    box.setEditText(QStringLiteral("O'Neil差旅"));
    box.DeleteWord();
    EXPECT_EQ(file.Words(5, 1), QStringList{QStringLiteral("摘要说明")});
    EXPECT_EQ(file.Words(5, 2), QStringList{QStringLiteral("别的字段")});   // another field's words stay
}

TEST_F(SmallControlsTest, WordComboContextMenuSavesTheWordAndReportsAFailedStatement)
{
    lxtest::UiScript ui;
    WordFile file(folder);
    WordComboBox box;
    box.Init(7, 0, &file.db, QString());
    box.setEditText(QStringLiteral("备用金"));
    ui.ExpectPopupMenu(ID_SAVE_WORD);
    uitest::RightClick(&box, QPoint(3, 3));
    // The transcript's last entry is the menu, with its item texts joined by a bar.
    EXPECT_EQ(ui.Transcript().back().text, QStringLiteral("保存词语|删除词条"));
    EXPECT_EQ(file.Words(7, 0), QStringList{QStringLiteral("备用金")});

    // A word wider than its column is refused by the engine; the list keeps it.
    const QString tooLong(150, QChar(0x8BCD));
    box.setEditText(tooLong);
    ui.ExpectPopupMenu(ID_SAVE_WORD);
    // Two windows are queued in the order they appear: the menu, then the error message, whose
    // text is left open here.
    ui.ExpectMessage(fw::IDOK);
    uitest::RightClick(&box, QPoint(3, 3));
    EXPECT_EQ(ui.Transcript().back().icon, fw::MB_ICONSTOP);
    EXPECT_EQ(file.Words(7, 0).size(), 1);
    // After the failure list and table differ: the new word can be picked in this box but has no
    // row.
    EXPECT_GE(box.findText(tooLong), 0);
}

TEST_F(SmallControlsTest, MonthComboHoldsTheTwelveMonthsAfterAnOptionalBlank)
{
    QWidget owner;
    auto* box = new QComboBox(&owner);
    // An entry from before shows that filling empties the box first: 13 is one blank and twelve
    // months, with nothing left over.
    box->addItem(QStringLiteral("旧"));
    FillMonthCombo(box, true);
    ASSERT_EQ(box->count(), 13);
    EXPECT_EQ(box->itemText(0), QString());
    EXPECT_EQ(box->itemText(1), QStringLiteral("01 月"));
    EXPECT_EQ(box->itemText(12), QStringLiteral("12 月"));
    FillMonthCombo(box, false);
    ASSERT_EQ(box->count(), 12);
    EXPECT_EQ(box->itemText(0), QStringLiteral("01 月"));
    EXPECT_EQ(box->currentIndex(), 0);
    // Extended interface: the down arrow opens the list instead of moving on.
    owner.show();
    uitest::PressKey(box, Qt::Key_Down);
    // The selection must not move to 02; the key has opened the list, which is closed again before
    // the owner goes.
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(box->view()->isVisible());
    box->hidePopup();
}

} // namespace
