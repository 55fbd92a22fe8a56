// Dialog 796, the one-voucher dialog other modules build on: the date,
// period and attachment checks in their order, merging and checking the
// lines, the closed month, the number, storing with the subclass's step as
// one unit, and the "最大号" button.
#include "platform/jet/CDaoException.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/vouchers/ClosingProgram.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/VoucherDialog.h"
#include "tests/vouchers/SessionVoucherMaker.h"

#include <QLineEdit>
#include <QTextEdit>

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace vouchertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A wizard whose lines are given by the test.
class LinesDialog : public VoucherDialog {
public:
    // The default maker is worked out at each call, not once, so a dialog made after SetUp gets
    // the operator and year the session has by then.
    LinesDialog(CDaoDatabase* db, const QString& month, VoucherEntryArray lines,
                const VoucherMaker& maker = lxtest::SessionVoucherMaker())
        : VoucherDialog(db, month, QStringLiteral("生成测试凭证"), maker)
        , m_given(std::move(lines))
    {
        SetExplanation(QStringLiteral("说明文字"));
    }
    // Returning 0 tells the dialog that there is nothing to store and that it need not say why; 1
    // means that the lines have been put in place. The count of calls shows a test how far OK got
    // before a refusal.
    int MakeLines() override
    {
        ++made;
        if (m_given.isEmpty()) {
            return 0;
        }
        // A copy, so the given lines stay whole for another press of OK even after the dialog has
        // merged its own.
        EditLines() = m_given;
        return 1;
    }
    // Runs when the voucher has been written but can still be undone. It counts first and fails
    // afterwards, so a test can see that this step was reached even though nothing remains stored.
    void OnVoucherSaved() override
    {
        ++saved;
        if (failAfterSave) {
            // Stands for a database error in the wizard's own step, in contrast to the refusal
            // below, which brings a text of its own.
            throw CDaoException(3022);
        }
        if (!refusal.isEmpty()) {
            RefuseSavedVoucher(refusal);
        }
    }
    // Empty means that the step accepts the voucher. If failAfterSave is set as well, the
    // exception comes first and this text is not used.
    QString refusal;
    int made = 0;
    int saved = 0;
    bool failAfterSave = false;

private:
    VoucherEntryArray m_given;
};

// What is typed into the dialog before OK. The defaults make a voucher that passes each check, so
// a test changes only the field it is about.
struct Typed {
    QString year = QStringLiteral("2017");
    QString month = QStringLiteral("3");
    QString day = QStringLiteral("5");
    // Run tests for null, not for empty: an empty text that is not null would be typed and would
    // clear the proposed number.
    QString number;   // null: as proposed
    QString attachments = QStringLiteral("2");
};

class VoucherDialogTest : public VoucherYear {
protected:
    void SetUp() override
    {
        VoucherYear::SetUp();
        // The year comes to the dialogs through SessionVoucherMaker, so it has to be set before
        // the first one is made.
        app.GetOperEnv().SetYear(2017);
        // A voucher number begins with its category. With only 1 and 2 set up, 9001 belongs to
        // none.
        AddCategories({QStringLiteral("1"), QStringLiteral("2")});
        // 102 has 102-01 below it and so cannot take lines itself; 101, 102-01 and 201 are the
        // accounts that can. Each row text fills three columns at once: code, name and class.
        for (const char* row : {"'101','现金',1", "'102','银行存款',1", "'102-01','工行',2", "'201','应缴款',1"}) {
            Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES(%1,'0','0')").arg(QString::fromUtf8(row)));
        }
    }

    // Runs the dialog: the fields typed, then OK; a dialog still open
    // afterwards is cancelled. Returns the dialog's result; focus gets the
    // control that had the focus after OK.
    int Run(LinesDialog& dialog, lxtest::UiScript& ui, const Typed& typed, const QStringList& messages,
            int* focus = nullptr)
    {
        // The fields are typed only when DoModal has brought the dialog up; here the steps are
        // merely put down for then.
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
            lxtest::Edit(d, VoucherDialog::IDC_YEAR)->setText(typed.year);
            lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(typed.month);
            lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(typed.day);
            if (!typed.number.isNull()) {
                lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->setText(typed.number);
            }
            lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(typed.attachments);
            lxtest::Click(d, fw::IDOK);
            // Read before the dialog is rejected, while it still shows where the refusal put the
            // caret.
            if (focus) {
                *focus = d.focusWidget() ? fw::ControlId(d.focusWidget()) : 0;
            }
            // OK leaves a refused dialog open, and rejecting it lets DoModal return. In the tests
            // below IDCANCEL therefore means that the voucher was refused.
            if (d.isVisible()) {
                d.reject();
            }
        });
        // These come up while DoModal runs, so they must be announced before it is called.
        for (const QString& text : messages) {
            ui.ExpectMessage(text, fw::IDOK);
        }
        return dialog.DoModal();
    }

    // A balanced pair, 50 against 50, on two accounts without any below them, so that neither
    // accounts nor amounts give cause for a refusal.
    static VoucherEntryArray TwoLines()
    {
        return {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, 50),
                Line(QStringLiteral("提现"), QStringLiteral("102-01"), -1, 50)};
    }
    // One text for each voucher: month, number, date, maker, attachments and MK, as in
    // 03/1001/20170305/102/2/0.
    QStringList Headers()
    {
        return Texts(QStringLiteral("Select TT+'/'+CER+'/'+T+'/'+OPP+'/'+CStr(PN)+'/'+MK From CerDir Order By TT,CER"), 1);
    }
    // One text for each journal line: month, number, line number, account, direction, amount and
    // summary. RTrim keeps trailing blanks of the stored codes and summaries out of the
    // comparison.
    QStringList JournalLines()
    {
        return Texts(QStringLiteral("Select TT+'/'+CER+'/'+CStr(RN)+'/'+RTrim(KNO)+'/'+CStr(F)+'/'+CStr(MY)+'/'+RTrim(MRY) "
                                    "From P0 Order By TT,CER,RN"),
                     1);
    }
};

TEST_F(VoucherDialogTest, DatePeriodAndAttachmentsAreCheckedInOrder)
{
    // Each row passes the checks before the one it is meant to fail, so the rows also fix their
    // order: 30 February 2016 is refused as a date although 2016 is the wrong year too, and the
    // missing attachments are noticed only once the date is right.
    const struct {
        const char* year;
        const char* month;
        const char* day;
        const char* attachments;
        const char* message;
        int focus;
    } cases[] = {
        {"", "", "", "1", "日期不合适！", VoucherDialog::IDC_DAY},
        {"2016", "2", "30", "1", "日期不合适！", VoucherDialog::IDC_DAY},
        {"2017", "13", "5", "1", "月份不合适！", VoucherDialog::IDC_MONTH},
        {"2017", "", "5", "1", "月份不合适！", VoucherDialog::IDC_MONTH},
        {"1899", "1", "5", "1", "年份不合适！", VoucherDialog::IDC_YEAR},
        // A year not the file's is named, and takes the caret.
        {"2016", "12", "31", "1", "时间不在本年度内！应为2017年。", VoucherDialog::IDC_YEAR},
        {"2018", "1", "5", "1", "时间不在本年度内！应为2017年。", VoucherDialog::IDC_YEAR},
        {"2017", "3", "5", "", "未录入附件数！", VoucherDialog::IDC_ATTACHMENTS},
    };
    for (const auto& c : cases) {
        lxtest::UiScript ui;
        LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
        Typed typed;
        typed.year = QString::fromLatin1(c.year);
        typed.month = QString::fromLatin1(c.month);
        typed.day = QString::fromLatin1(c.day);
        typed.attachments = QString::fromLatin1(c.attachments);
        int focus = 0;
        EXPECT_EQ(Run(dialog, ui, typed, {QString::fromUtf8(c.message)}, &focus), fw::IDCANCEL) << c.message;
        EXPECT_EQ(focus, c.focus) << c.message;
        // The fields are checked before the wizard is asked for its lines, so a mistyped date
        // costs no work there.
        EXPECT_EQ(dialog.made, 0) << c.message;
    }
    EXPECT_THAT(Headers(), IsEmpty());
}

// The day cleared with the keys, and Enter pressed on from the day as a
// user does until the dialog answers: the empty day is refused with its
// text, the focus back on the day, and nothing is stored.
TEST_F(VoucherDialogTest, AnEmptyDayTypedIsRefusedWhenEnterReachesOk)
{
    // With the month empty as well, the day is still the field that gets refused.
    for (const char* month : {"3", ""}) {
        SCOPED_TRACE(month);
        lxtest::UiScript ui;
        LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
            uitest::TypeOver(lxtest::Edit(d, VoucherDialog::IDC_YEAR), QStringLiteral("2017"));
            uitest::TypeOver(lxtest::Edit(d, VoucherDialog::IDC_MONTH), QString::fromLatin1(month));
            uitest::PressKey(lxtest::Edit(d, VoucherDialog::IDC_MONTH), Qt::Key_Delete);
            uitest::TypeOver(lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("1"));
            // The day is cleared last, so that the Enter presses start from it.
            QLineEdit* day = lxtest::Edit(d, VoucherDialog::IDC_DAY);
            uitest::TypeOver(day, QString());
            uitest::PressKey(day, Qt::Key_Delete);
            ASSERT_EQ(day->text(), QString());
            // A script of its own for the message that comes up while the outer script's dialog
            // step is still running; the loop below can then ask it whether the refusal has been
            // seen.
            lxtest::UiScript refusal;
            refusal.ExpectMessage(QStringLiteral("日期不合适！"), fw::IDOK);
            // Enter moves through the fields until it reaches OK, so the focused control is asked
            // for anew at each press. The limit of 8 ends the loop if no answer comes.
            for (int presses = 0; presses < 8 && !refusal.Done() && d.isVisible(); ++presses) {
                uitest::PressKey(d.focusWidget(), Qt::Key_Return);
            }
            EXPECT_TRUE(refusal.Done()) << refusal.Messages().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(d.focusWidget(), day);
            if (d.isVisible()) {
                d.reject();
            }
        });
        EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
        EXPECT_EQ(dialog.made, 0);
    }
    EXPECT_THAT(Headers(), IsEmpty());
}

TEST_F(VoucherDialogTest, LinesOfOneAccountAndDirectionMergeDebitsFirstAndTheVoucherIsStored)
{
    lxtest::UiScript ui;
    // Five lines become three. 101 gets 30 + 30 = 60 and keeps the summary of its first line, 甲;
    // 102-01 gets 40 + 0 = 40 and keeps 还款; 201 stays at 20. The debit moves to the front although
    // a credit was given first, and 60 = 40 + 20 balances.
    LinesDialog dialog(&db, QStringLiteral("03"),
                       {Line(QStringLiteral("还款"), QStringLiteral("102-01"), -1, 40),
                        Line(QStringLiteral("甲"), QStringLiteral("101"), 1, 30),
                        Line(QStringLiteral("贷二"), QStringLiteral("201"), -1, 20),
                        Line(QStringLiteral("乙"), QStringLiteral("101"), 1, 30),
                        Line(QStringLiteral("还款二"), QStringLiteral("102-01"), -1, 0)});
    EXPECT_EQ(Run(dialog, ui, Typed{}, {QStringLiteral("凭证生成完毕！")}), fw::IDOK);
    EXPECT_EQ(dialog.saved, 1);
    // March holds no voucher yet, so the proposed number is the first of category 1.
    EXPECT_THAT(Headers(), ElementsAre("03/1001/20170305/102/2/0"));
    EXPECT_THAT(JournalLines(), ElementsAre("03/1001/1/101/1/60/甲", "03/1001/2/102-01/-1/40/还款",
                                            "03/1001/3/201/-1/20/贷二"));
    // After OK the dialog hands out the merged lines, not the five it was given.
    EXPECT_EQ(dialog.Lines().size(), 3);
}

// The opener hands in who makes the voucher and the year first proposed;
// the dialog reads neither from anywhere else.
TEST_F(VoucherDialogTest, TheMakerAndYearAreTheOnesItsOpenerHandsIn)
{
    // Both values differ from the session's 102 and 2017, so a dialog that read the session
    // instead would be noticed.
    const VoucherMaker maker{QStringLiteral("105"), 2016};
    lxtest::UiScript ui;
    {
        LinesDialog dialog(&db, QStringLiteral("03"), TwoLines(), maker);
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
            EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_YEAR)->text(), QStringLiteral("2016"));
            d.reject();
        });
        EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    }
    LinesDialog dialog(&db, QStringLiteral("03"), TwoLines(), maker);
    // Typed puts 2017 over the proposed 2016, which would be refused as not the file's year.
    EXPECT_EQ(Run(dialog, ui, Typed{}, {QStringLiteral("凭证生成完毕！")}), fw::IDOK);
    EXPECT_EQ(dialog.Header().OPP, QStringLiteral("105"));
    EXPECT_THAT(Headers(), ElementsAre("03/1001/20170305/105/2/0"));
}

TEST_F(VoucherDialogTest, ThePeriodOfTheDateDecidesTheMonth)
{
    lxtest::UiScript ui;
    LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
    Typed typed;
    // The dialog was opened for March, but the date typed is 9 July.
    typed.month = QStringLiteral("7");
    typed.day = QStringLiteral("9");
    EXPECT_EQ(Run(dialog, ui, typed, {QStringLiteral("凭证生成完毕！")}), fw::IDOK);
    // The number was proposed for March; the voucher goes to July with it.
    EXPECT_THAT(Headers(), ElementsAre("07/1001/20170709/102/2/0"));
}

TEST_F(VoucherDialogTest, AccountsMustExistAndBeLeaves)
{
    // 102 exists but has 102-01 below it; 999 is not in the chart at all. The line before is a
    // good one, so the check has to go beyond the first line.
    const struct {
        const char* account;
        const char* message;
    } cases[] = {
        {"102", "会计科目(102)非最低级！"},
        {"999", "会计科目(999)不存在！"},
    };
    for (const auto& c : cases) {
        lxtest::UiScript ui;
        LinesDialog dialog(&db, QStringLiteral("03"),
                           {Line(QStringLiteral("a"), QStringLiteral("101"), 1, 5),
                            Line(QStringLiteral("b"), QString::fromLatin1(c.account), -1, 5)});
        EXPECT_EQ(Run(dialog, ui, Typed{}, {QString::fromUtf8(c.message)}), fw::IDCANCEL);
    }
    EXPECT_THAT(Headers(), IsEmpty());
}

TEST_F(VoucherDialogTest, NoLinesMadeOrNoneWithAnAmountStoresNothing)
{
    {
        // The wizard said why itself: no further message.
        lxtest::UiScript ui;
        LinesDialog dialog(&db, QStringLiteral("03"), {});
        EXPECT_EQ(Run(dialog, ui, Typed{}, {}), fw::IDCANCEL);
        // The wizard was asked once, so the fields had passed and it was the missing lines that
        // ended the attempt.
        EXPECT_EQ(dialog.made, 1);
    }
    {
        lxtest::UiScript ui;
        // Here the wizard does return lines, but none has an amount. Nothing is left to store, and
        // this time the dialog itself has to say so.
        LinesDialog dialog(&db, QStringLiteral("03"),
                           {Line(QStringLiteral("a"), QStringLiteral("101"), 1, 0),
                            Line(QStringLiteral("b"), QStringLiteral("201"), -1, 0)});
        EXPECT_EQ(Run(dialog, ui, Typed{}, {QStringLiteral("没有生成有效的分录行！")}), fw::IDCANCEL);
        // The wizard's own step belongs to a stored voucher and must not run without one.
        EXPECT_EQ(dialog.saved, 0);
    }
    EXPECT_THAT(Headers(), IsEmpty());
    EXPECT_THAT(JournalLines(), IsEmpty());
}

TEST_F(VoucherDialogTest, ClosedMonthIsRefusedAfterTheLinesWereMade)
{
    // January counts as closed from here on; the dialog is opened for that month and the date
    // typed lies in it too.
    Exec(QStringLiteral("Update SysTab Set MM=1"));
    lxtest::UiScript ui;
    LinesDialog dialog(&db, QStringLiteral("01"), TwoLines());
    Typed typed;
    typed.month = QStringLiteral("1");
    int focus = 0;
    EXPECT_EQ(Run(dialog, ui, typed, {QStringLiteral("本月已作月结，不能再作凭证！")}, &focus), fw::IDCANCEL);
    // The closed month is looked at later than the typed fields, when the lines are already there.
    EXPECT_EQ(dialog.made, 1);
    // The caret goes to the day, as the date is what has to change.
    EXPECT_EQ(focus, VoucherDialog::IDC_DAY);
    EXPECT_THAT(Headers(), IsEmpty());
}

TEST_F(VoucherDialogTest, TakenOrMalformedNumberIsRefused)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("1001")));
    // One number is taken, one has a category that was not set up, and one has a letter among its
    // digits. All three get the same message and put the caret on the number.
    for (const char* number : {"1001", "9001", "1A01"}) {
        lxtest::UiScript ui;
        LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
        Typed typed;
        typed.number = QString::fromLatin1(number);
        int focus = 0;
        EXPECT_EQ(Run(dialog, ui, typed, {QStringLiteral("该凭证号已存在，不能存盘！")}, &focus), fw::IDCANCEL) << number;
        EXPECT_EQ(focus, VoucherDialog::IDC_NUMBER) << number;
        EXPECT_EQ(dialog.saved, 0);
    }
    // What remains is the voucher stored at the start, with its one header and two lines.
    EXPECT_EQ(Headers().size(), 1);
    EXPECT_EQ(JournalLines().size(), 2);
}

// A number or attachment count typed longer than it takes is taken as typed
// and refused at 确认 with the limit, before any line is made.
TEST_F(VoucherDialogTest, ANumberOrAttachmentsTypedLongerThanTheyTakeAreRefusedWithTheLimit)
{
    // One character too many in each case. The message gives both the limit and the length typed:
    // 10012 has 5 characters where 4 are taken.
    const struct {
        int field;
        QString typed;
        QString refusal;
    } cases[] = {
        {VoucherDialog::IDC_NUMBER, QStringLiteral("10012"), QStringLiteral("凭证号太长：最多4个字符，现在有5个！")},
        {VoucherDialog::IDC_ATTACHMENTS, QStringLiteral("12345"), QStringLiteral("附件数太长：最多4位数字，现在有5位！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        lxtest::UiScript ui;
        LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
        ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
            uitest::TypeOver(lxtest::Edit(d, VoucherDialog::IDC_YEAR), QStringLiteral("2017"));
            uitest::TypeOver(lxtest::Edit(d, VoucherDialog::IDC_MONTH), QStringLiteral("03"));
            uitest::TypeOver(lxtest::Edit(d, VoucherDialog::IDC_DAY), QStringLiteral("05"));
            // A valid count goes in first, so that only the field of the case is wrong; the second
            // case then types over it.
            uitest::TypeOver(lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS), QStringLiteral("2"));
            QLineEdit* field = lxtest::Edit(d, c.field);
            uitest::TypeOver(field, c.typed);
            // The field must not cut the text: 10012 shortened to 1001 would pass as a number the
            // user did not mean.
            EXPECT_EQ(field->text(), c.typed);
            // Announced right before the click that brings it up, in the same script that is
            // running the dialog step.
            ui.ExpectMessage(c.refusal, fw::IDOK);
            lxtest::Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), field);
            d.reject();
        });
        EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialog.made, 0);
    }
    EXPECT_THAT(Headers(), IsEmpty());
}

TEST_F(VoucherDialogTest, FailureOfTheWizardsOwnStepUndoesTheVoucher)
{
    lxtest::UiScript ui;
    LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
    dialog.failAfterSave = true;
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        // Year, month and number stay as proposed; only the day and the attachments have no usable
        // proposal.
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("5"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("1"));
        lxtest::Click(d, fw::IDOK);
        // A failed save leaves the dialog open, so the user can try again with what was typed.
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    // Only the button is given: the text of the database error is left unchecked.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    // The step ran, so the voucher had been written by then; the empty tables below show that
    // header and lines were taken back together with it.
    EXPECT_EQ(dialog.saved, 1);
    EXPECT_THAT(Headers(), IsEmpty());
    EXPECT_THAT(JournalLines(), IsEmpty());
}

TEST_F(VoucherDialogTest, TheWizardsOwnStepMayRefuseAndThenNothingIsStored)
{
    lxtest::UiScript ui;
    LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
    // The step finds out only after the writing that it cannot go on. It ends as an exception
    // does, except that the user reads this text.
    dialog.refusal = QStringLiteral("单据已被他人使用！");
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("5"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("1"));
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("单据已被他人使用！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    // As with the exception, the step was reached once and the written voucher was undone
    // afterwards.
    EXPECT_EQ(dialog.saved, 1);
    EXPECT_THAT(Headers(), IsEmpty());
    EXPECT_THAT(JournalLines(), IsEmpty());
}

TEST_F(VoucherDialogTest, OpensWithTheNextNumberAndMaxNumberFollowsTheTypedCategoryAndMonth)
{
    // March has one voucher of category 1, April two of category 2 and none of category 1. The
    // numbers expected below follow from this.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("1001")));
    ASSERT_TRUE(Store(QStringLiteral("04"), QStringLiteral("2001")));
    ASSERT_TRUE(Store(QStringLiteral("04"), QStringLiteral("2002")));
    lxtest::UiScript ui;
    LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("生成测试凭证"));
        EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_YEAR)->text(), QStringLiteral("2017"));
        EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_MONTH)->text(), QStringLiteral("03"));
        EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_DAY)->text(), QString());
        // 1001 is taken in March, so 1002 is proposed. The day above is left empty for the user to
        // fill in.
        EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->text(), QStringLiteral("1002"));
        auto* explanation = lxtest::Control<QTextEdit>(d, VoucherDialog::IDC_EXPLANATION);
        ASSERT_NE(explanation, nullptr);
        EXPECT_EQ(explanation->toPlainText(), QStringLiteral("说明文字"));
        EXPECT_TRUE(explanation->isReadOnly());

        // The button goes by what is typed at that moment: month 4, and category 2 from the first
        // character of the number. April ends at 2002 there, so 2003 comes next, and the month is
        // rewritten with two digits.
        lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(QStringLiteral("4"));
        lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->setText(QStringLiteral("2"));
        lxtest::Click(d, VoucherDialog::IDC_MAX_NUMBER);
        EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_MONTH)->text(), QStringLiteral("04"));
        EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->text(), QStringLiteral("2003"));
        // There is no category 7, so the button falls back to category 1, which has no voucher in
        // April yet: 1001.
        lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->setText(QStringLiteral("7"));
        lxtest::Click(d, VoucherDialog::IDC_MAX_NUMBER);
        EXPECT_EQ(lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->text(), QStringLiteral("1001"));
        d.reject();
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

} // namespace

namespace {

using namespace vouchertest;

// Not a check in itself: the DISABLED_ prefix keeps it out of an ordinary run, and the test below
// starts it by its full name in another process. It uses no fixture, so it does not set up a year
// of its own.
TEST(VoucherDialogClosingChild, DISABLED_CloseMonthHeldForAWhile)
{
    closingprogram::CloseMonthHeldForAWhile();
}

// The month is closed by another program after the dialog opened, its
// closing finishing just as OK is pressed: the generated voucher is refused
// with the closed-month message, the wizard's own step does not run, and
// nothing is written.
TEST_F(VoucherDialogTest, AMonthClosedByAnotherProgramWhileTheDialogIsOpenRefusesTheVoucher)
{
    // February is the last closed month, so March is the one the other program can close next.
    Exec(QStringLiteral("Update SysTab Set MM=2"));
    // The text must match the suite and test name above exactly; renaming one without the other
    // leaves nothing to start. The other program gets the path of this test's own file, so both
    // work on the same data.
    closingprogram::ClosingProgram other(QStringLiteral("VoucherDialogClosingChild.DISABLED_CloseMonthHeldForAWhile"),
                                         path, 3, root);
    // The dialog may open only when the other program is ready; otherwise the closing might not
    // coincide with OK.
    ASSERT_TRUE(other.ready) << other.Output();
    lxtest::UiScript ui;
    LinesDialog dialog(&db, QStringLiteral("03"), TwoLines());
    int focus = 0;
    // OK is pressed from within the dialog step while the other program closes month 3; the result
    // is the control that has the focus afterwards.
    ui.ExpectDialog(VoucherDialog::IDD,
                    [&](QDialog& d) { focus = closingprogram::OkWhileClosing(d, other, 3, QStringLiteral("5")); });
    ui.ExpectMessage(QStringLiteral("本月已作月结，不能再作凭证！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(other.Finished()) << other.Output();
    EXPECT_EQ(focus, VoucherDialog::IDC_DAY);
    // Zero, unlike in the two tests of a failing step: the closed month is noticed before the
    // wizard's own step, so there is nothing of its to undo.
    EXPECT_EQ(dialog.saved, 0);
    EXPECT_THAT(Headers(), IsEmpty());
    EXPECT_THAT(JournalLines(), IsEmpty());
    // The other program's closing went through, so it was this that refused the voucher, not a
    // closing that had failed halfway.
    EXPECT_EQ(Count(QStringLiteral("Select Max(MM) From SysTab")), 3);
}

} // namespace
