// The voucher entry window: line arithmetic, balancing, the account check
// and the form switch, numbering, review, stepping, the ledger of a line,
// entry templates, the fetch flag, printing and the totals row.
#include "tests/vouchers/VoucherEntryFixture.h"

#include "core/NumberFormat.h"
#include "forms/CForthView.h"
#include "forms/FormNote.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "ui/CLxChildFrm.h"
#include "ui/PrintDC.h"
#include "vouchers/CLxzwpzAllView.h"
#include "ledger/AccountListDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"
#include "vouchers/EntryTemplateDialog.h"
#include "vouchers/TemplateDirEditDialog.h"
#include "vouchers/TemplateDirList.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateGenerateDialog.h"
#include "vouchers/TemplateEntryRecord.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <algorithm>
#include <utility>

namespace vouchertest {
namespace {

using ::testing::ElementsAre;

// Drives a live voucher document and its view with simulated keys, commands and scripted dialogs,
// then checks cells, caret, stored rows and printed pages. A test puts its data in the database
// first, opens a document with OpenNew or OpenChosen, takes its view, and fills rows with TypeLine
// or changes single cells with Go, Retype and Key. Message boxes and dialogs have to be announced
// on a UiScript before the key or command that raises them, because they are answered while that
// call is still running. Columns are named by document ids and turned into screen positions with
// FindShownColumn, since the form can change which columns are shown.
enum : int {
    kSummary = CLxzwpzDoc::kSummary,
    kAccount = CLxzwpzDoc::kAccount,
    kName = CLxzwpzDoc::kAccountName,
    kQuantity = CLxzwpzDoc::kQuantity,
    kRate = CLxzwpzDoc::kRate,
    kDebit = CLxzwpzDoc::kDebit,
    kCredit = CLxzwpzDoc::kCredit,
};

// Global because the ledger document is made by a factory inside its template, so the test holds
// no pointer to it. AcceptArguments fills the list and the ledger test clears it before running
// the command.
QStringList g_ledgerArguments;

// Takes the place of the real ledger document: it accepts whatever arguments it is opened with and
// keeps them for the test to compare.
class LedgerStandIn : public CLxDoc {
public:
    bool AcceptArguments(QStringList arguments) override
    {
        g_ledgerArguments = arguments;
        return true;
    }
};

class ViewTest : public EntryTest {
protected:
    // A line typed cell by cell: summary, account, then the amounts.
    void TypeLine(CLxzwpzView* view, int row, const QString& account, const QList<std::pair<int, QString>>& cells)
    {
        // The rows are counted on the document, while the caret is moved on the view, so both are
        // needed below.
        CLxzwpzDoc* doc = view->GetVoucherDocument();
        // Grows the voucher until the wanted row exists. Each pass first tries the user's way,
        // pressing Down on the last row.
        while (doc->GetRowCount() <= row) {
            view->SetCurrentCell(doc->GetRowCount() - 1, 0, 0, QStringLiteral("TEXT"));
            Key(view, Qt::Key_Down);
            // Down may leave the row count as it was. The row is then added straight to the
            // document, and the view's own count in nTextRows has to be brought into step by hand.
            if (doc->GetRowCount() <= row) {
                doc->AddBlankRow();
                view->nTextRows = doc->GetRowCount();
            }
        }
        // The summary and the account come before the amounts: the quantity and rate cells can be
        // reached only after the account has brought the form that shows them.
        Go(view, row, kSummary);
        Type(view, QStringLiteral("摘要"));
        Go(view, row, kAccount);
        Type(view, account);
        Go(view, row, kSummary);  // leaving the account runs the check and the form switch
        // The order of the list matters, because the line arithmetic depends on which cell was
        // typed last. Debit 10 and then quantity 2 gives rate 5, and a rate of 6 typed after that
        // changes the debit to 12.
        for (const auto& [id, text] : cells) {
            Retype(view, row, id, text);
        }
        // The last amount is left as well, so that callers read a row in which no cell is still
        // being edited.
        Go(view, row, kSummary);
    }
    QStringList Row(CLxzwpzDoc* doc, int row)
    {
        // Cells are read by column id in a fixed order, so the result compares directly with a
        // literal list whichever form is shown.
        return {doc->RowCell(row, kSummary), doc->RowCell(row, kAccount), doc->RowCell(row, kDebit),
                doc->RowCell(row, kCredit)};
    }
    QStringList Amounts(CLxzwpzDoc* doc, int row)
    {
        // Same idea as Row, but with quantity and rate in front. The order has to match the
        // expected lists of the arithmetic cases.
        return {doc->RowCell(row, kQuantity), doc->RowCell(row, kRate), doc->RowCell(row, kDebit),
                doc->RowCell(row, kCredit)};
    }
    // The words of a printed page without blanks.
    static QString Squeezed(const QString& text) { return QString(text).remove(QRegularExpression(QStringLiteral("\\s"))); }
};

// ---- line arithmetic ------------------------------------------------------------------------------------------

TEST_F(ViewTest, LineArithmeticFollowsTheCellTyped)
{
    struct Case {
        const char* what;
        QList<std::pair<int, QString>> typed;
        QStringList expected;  // quantity, rate, debit, credit
    };
    // The figures follow from amount = quantity x rate. Debit 10 over quantity 2 gives rate 5.
    // Quantity 2 with rate -3 and no amount yet gives 2 x 3 = 6, on the debit side. Credit 9 with
    // quantity 3 and a new rate of 4 gives credit 12. Debit 7.5 typed over that credit 9 keeps
    // quantity 3 and gives rate 2.5.
    const QList<Case> cases = {
        {"quantity on a debit keeps the amount and gives the rate",
         {{kDebit, QStringLiteral("10")}, {kQuantity, QStringLiteral("2")}},
         {QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"), QString()}},
        {"then a rate recomputes the amount",
         {{kDebit, QStringLiteral("10")}, {kQuantity, QStringLiteral("2")}, {kRate, QStringLiteral("6")}},
         {QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("12"), QString()}},
        {"a credit typed on a debit row clears the debit",
         {{kDebit, QStringLiteral("10")}, {kCredit, QStringLiteral("4")}},
         {QString(), QString(), QString(), QStringLiteral("4")}},
        {"a negative rate becomes positive",
         {{kQuantity, QStringLiteral("2")}, {kRate, QStringLiteral("-3")}},
         {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6"), QString()}},
        {"the amount of a credit row follows its rate",
         {{kCredit, QStringLiteral("9")}, {kQuantity, QStringLiteral("3")}, {kRate, QStringLiteral("4")}},
         {QStringLiteral("3"), QStringLiteral("4"), QString(), QStringLiteral("12")}},
        {"a debit typed on a credit row clears the credit and keeps the quantity",
         {{kCredit, QStringLiteral("9")}, {kQuantity, QStringLiteral("3")}, {kDebit, QStringLiteral("7.5")}},
         {QStringLiteral("3"), QStringLiteral("2.5"), QStringLiteral("7.5"), QString()}},
    };
    CLxzwpzDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    ASSERT_TRUE(view);
    // All cases share one voucher, each on its own row, so a case also runs with the finished rows
    // of the earlier ones above it.
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        TypeLine(view, i, QStringLiteral("501"), cases[i].typed);
        // Checked before the amounts because the rate column is shown in form 1 and not in form 0.
        // In the wrong form the comparison below would say nothing about the arithmetic.
        ASSERT_EQ(doc->m_formEntry.nForm, 1) << "a quantity account brings the quantity form";
        EXPECT_EQ(Amounts(doc, i), cases[i].expected);
    }
}

TEST_F(ViewTest, F2PutsTheBalancingAmountIntoAnEmptyAmountCell)
{
    struct Case {
        int column;
        QString expected;
    };
    // Debit 100 against credit 30 leaves 70 to balance. In the credit column that is 70; in the
    // debit column it has to be -70, since 100 - 70 = 30. Each column gets a fresh voucher because
    // the first F2 fills the row.
    for (const Case& c : {Case{kCredit, QStringLiteral("70")}, Case{kDebit, QStringLiteral("-70")}}) {
        SCOPED_TRACE(c.column);
        CLxzwpzDoc* doc = OpenNew();
        ASSERT_TRUE(doc);
        EntryTestView* view = View(doc);
        TypeLine(view, 0, QStringLiteral("101"), {{kDebit, QStringLiteral("100")}});
        TypeLine(view, 1, QStringLiteral("102"), {{kCredit, QStringLiteral("30")}});
        // The third row gets a summary and an account but no amount, which is the state F2 needs
        // in order to fill it.
        TypeLine(view, 2, QStringLiteral("701"), {});
        Go(view, 2, c.column);
        Key(view, Qt::Key_F2);
        EXPECT_EQ(doc->RowCell(2, c.column), c.expected);
        // nCurCol is a position on the screen, not a column id, hence the conversion.
        EXPECT_EQ(view->Cursor().nCurCol(), doc->FindShownColumn(c.column)) << "the caret stays on the cell";
        EXPECT_TRUE(view->bModified);
        // A row with an amount takes none.
        Go(view, 0, kCredit);
        Key(view, Qt::Key_F2);
        // Row 0 already has debit 100, so F2 in its empty credit cell must neither fill that cell
        // nor move the amount across.
        EXPECT_EQ(doc->RowCell(0, kCredit), QString());
        // The document is closed before the next case opens its own.
        doc->OnCloseDocument();
        Flush();
    }
}

TEST_F(ViewTest, AmountCellsAndF2KeepToWhatTheJournalStoresToTheCent)
{
    // The bound is one cent below 2 to the power 46. Up to there neighbouring doubles are at most
    // 1/128 apart, which is finer than a cent; from there on they are 1/64 apart, so two amounts
    // that differ by a cent could become the same double.
    const QString tooLarge = QStringLiteral("金额超出范围，其绝对值不能大于 70,368,744,177,663.99！");
    CLxzwpzDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    TypeLine(view, 0, QStringLiteral("101"), {});
    {
        // The fourteenth nine would be more than a double keeps to the cent:
        // that key is refused and the nines typed before it stay (the keys
        // typed at speed after it reach the message box).
        lxtest::UiScript ui;
        ui.ExpectMessage(tooLarge, fw::IDOK);
        Go(view, 0, kDebit);
        // Typing stops as soon as the message has come. Thirteen nines, about 10 million million,
        // are below the bound; the fourteenth digit would bring the value to almost 100 million
        // million, so that key is the one refused.
        uitest::TypeUntilTold(view, QStringLiteral("99999999999999.99"), ui);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(doc->RowCell(0, kDebit), QString(13, QLatin1Char('9')));
    // The bound itself has to be accepted, so the cell is typed again with exactly that value.
    Retype(view, 0, kDebit, QStringLiteral("70368744177663.99"));
    TypeLine(view, 1, QStringLiteral("102"), {{kDebit, QStringLiteral("70368744177663.99")}});
    TypeLine(view, 2, QStringLiteral("701"), {});
    {
        // Two debits at the bound: no balancing credit fits the cell.
        lxtest::UiScript ui;
        // The two debits add up to 140,737,488,355,327.98, twice the bound. F2 therefore has to
        // give the same message as typing does, and it leaves the cell empty.
        ui.ExpectMessage(tooLarge, fw::IDOK);
        Go(view, 2, kCredit);
        Key(view, Qt::Key_F2);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(doc->RowCell(2, kCredit), QString());
    // A credit instead: the balance comes to the cent and is stored so.
    Retype(view, 1, kCredit, QStringLiteral("35184372088831.99"));
    Go(view, 2, kCredit);
    Key(view, Qt::Key_F2);
    // 70,368,744,177,663.99 - 35,184,372,088,831.99 = 35,184,372,088,832.00 exactly. The cell
    // shows the whole amount without decimals, while the stored line is formatted with two further
    // down.
    EXPECT_EQ(doc->RowCell(2, kCredit), QStringLiteral("35184372088832"));
    // A cleared bModified after Ctrl+S shows that the save went through; the lines are then read
    // back from the database and not from the window.
    Key(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(view->bModified);
    VoucherEntryArray stored;
    ReadVoucherLines(doc->m_edited.TT, doc->m_edited.CER, stored, &db);
    // One entry for each stored line: account, direction (1 for debit, -1 for credit) and
    // formatted amount.
    QStringList read;
    long long balance = 0;
    for (const VoucherEntry& line : stored) {
        read << line.account + QLatin1Char('|') + QString::number(line.direction) + QLatin1Char('|')
                + FormatNumber(line.amount, 0, 2, 2);
        // The balance is kept in whole cents as an integer. Adding doubles of this size could lose
        // or gain a cent and hide a real difference.
        balance += line.direction * AmountToCents(line.amount);
    }
    EXPECT_EQ(read, (QStringList{QStringLiteral("101|1|70,368,744,177,663.99"),
                                 QStringLiteral("102|-1|35,184,372,088,831.99"),
                                 QStringLiteral("701|-1|35,184,372,088,832.00")}));
    EXPECT_EQ(balance, 0);
}

TEST_F(ViewTest, F2OnAnEmptySummaryTakesTheNearestSummaryAbove)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    TypeLine(view, 0, QStringLiteral("101"), {{kDebit, QStringLiteral("5")}});
    TypeLine(view, 1, QStringLiteral("102"), {{kCredit, QStringLiteral("5")}});
    // TypeLine gave this row a summary, so it is emptied first. The caret is still in the cell
    // when F2 is pressed, and row 0 holds the nearest text above.
    Retype(view, 1, kSummary, QString());
    Key(view, Qt::Key_F2);
    EXPECT_EQ(doc->RowCell(1, kSummary), QStringLiteral("摘要"));
}

// ---- accounts and the form switch -------------------------------------------------------------------------

TEST_F(ViewTest, ACurrencyAccountSwitchesToTheQuantityFormAndTheRateCellTakesTheLatestRate)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    TypeLine(view, 0, QStringLiteral("101"), {{kDebit, QStringLiteral("50")}});
    EXPECT_EQ(doc->m_formEntry.nForm, 0);
    // FindShownColumn returns -1 for a column the current form does not show, so the plain form
    // has no rate cell.
    EXPECT_EQ(doc->FindShownColumn(kRate), -1);
    // The account typed and left with Tab: the layout changes under the caret.
    TypeLine(view, 1, QString(), {});
    // The row exists by now with a summary but no account. The code is typed and left with Tab, as
    // a user would do it, and not through TypeLine, which would move the caret back to the summary
    // and hide where the form switch left it.
    Go(view, 1, kAccount);
    Type(view, QStringLiteral("601"));
    Key(view, Qt::Key_Tab);
    ASSERT_EQ(doc->m_formEntry.nForm, 1);
    EXPECT_EQ(view->Cursor().szCurArea(), QStringLiteral("TEXT"));
    EXPECT_EQ(view->Cursor().nCurRow(), 1);
    // The name is the column after the account. The caret must get there in the new layout,
    // although the positions of the columns may have changed between the key and its effect.
    EXPECT_EQ(view->Cursor().nCurCol(), doc->FindShownColumn(kName));
    EXPECT_EQ(doc->RowCell(0, kAccount), QStringLiteral("101")) << "every row kept";
    EXPECT_EQ(doc->RowCell(0, kDebit), QStringLiteral("50"));
    EXPECT_EQ(doc->RowCell(1, kName), QStringLiteral("美元存款"));
    // The foreign amount first; the rate of 2017-03-10 is the latest on or
    // before the voucher date, and the amount follows it.
    Retype(view, 1, kQuantity, QStringLiteral("100"));
    // Entering the empty rate cell is what fetches the rate; nothing is typed there. 100 x 6.9 =
    // 690, and with no amount on the row yet it goes to the debit side.
    Go(view, 1, kRate);
    EXPECT_EQ(doc->RowCell(1, kRate), QStringLiteral("6.9"));
    EXPECT_EQ(doc->RowCell(1, kDebit), QStringLiteral("690"));
    Go(view, 1, kSummary);
    // Back to cash only: the plain form again, the amounts kept.
    Retype(view, 1, kAccount, QStringLiteral("102"));
    // Leaving the account cell runs the check again. Rows 0 and 1 now hold 101 and 102, so no row
    // needs the quantity form any longer.
    Go(view, 1, kSummary);
    EXPECT_EQ(doc->m_formEntry.nForm, 0);
    EXPECT_EQ(doc->RowCell(1, kAccount), QStringLiteral("102"));
    // The amount was worked out from quantity and rate, but it has to survive the loss of both
    // columns.
    EXPECT_EQ(doc->RowCell(1, kDebit), QStringLiteral("690"));
}

TEST_F(ViewTest, AnUnknownOrParentAccountBeepsAndShowsBlue)
{
    // Adding 102-1 turns 102 into a parent account, which may not take entries itself.
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('102-1','工行',2,'0','0')"));
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    struct Case {
        QString code;
        bool marked;
        QString name;
    };
    // A marked account may still have a name: 102 exists and shows its own, while 999 is not in
    // the chart and shows none. A child shows the names of its whole path, joined with a slash.
    const QList<Case> cases = {{QStringLiteral("999"), true, QString()},
                               {QStringLiteral("102"), true, QStringLiteral("银行")},
                               {QStringLiteral("102-1"), false, QStringLiteral("银行/工行")},
                               {QStringLiteral("101"), false, QStringLiteral("现金")}};
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].code.toStdString());
        // A new script for each case, so that the beep of one row is not counted for the next.
        lxtest::UiScript ui;
        TypeLine(view, i, cases[i].code, {});
        // Beeps are recorded in the transcript beside the messages, so they are picked out by
        // kind. One beep or several count the same.
        const bool beeped = std::any_of(ui.Transcript().cbegin(), ui.Transcript().cend(), [](const auto& r) {
            return r.kind == fw::ScriptedResponder::Kind::Beep;
        });
        EXPECT_EQ(beeped, cases[i].marked);
        const int col = doc->FindShownColumn(kAccount);
        // GetAreaFont gives the text colour of a cell. Comparing it with blue and then with the
        // flag also checks that valid accounts are not coloured.
        EXPECT_EQ(view->GetAreaFont(col, i, QStringLiteral("TEXT")) == RGB(0, 0, 255), cases[i].marked);
        EXPECT_EQ(doc->RowCell(i, kName), cases[i].name);
    }
    // Row 0 holds the unknown 999, yet its summary must keep the normal colour: the mark belongs
    // to the account cell alone.
    EXPECT_NE(view->GetAreaFont(doc->FindShownColumn(kSummary), 0, QStringLiteral("TEXT")), RGB(0, 0, 255));
}

TEST_F(ViewTest, AnAccountWithDimensionsCannotBeTypedAndLocksItsAmounts)
{
    // The value 'a' in OP is what sets this account apart from the one added without dimensions,
    // which has '0' there.
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('801','项目支出',1,'a','0')"));
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    TypeLine(view, 0, QStringLiteral("801"), {});
    // The typed code is taken out again when the cell is left.
    EXPECT_EQ(doc->RowCell(0, kAccount), QString());
    // A loaded row of such an account: its amounts and its account are locked.
    doc->SetRowCell(0, kAccount, QStringLiteral("801"));
    // SetRowCell writes straight to the document and passes by the check that just refused the
    // code, which gives the same row as a voucher loaded with it.
    doc->SetRowCell(0, kDebit, QStringLiteral("5"));
    EXPECT_FALSE(view->CanEditCell(0, doc->FindShownColumn(kDebit), QStringLiteral("TEXT")));
    EXPECT_FALSE(view->CanEditCell(0, doc->FindShownColumn(kAccount), QStringLiteral("TEXT")));
    // The lock covers the amounts and the account of the row, not the whole row: the summary can
    // still be edited, and so can the head area. The account name is locked too.
    EXPECT_TRUE(view->CanEditCell(0, doc->FindShownColumn(kSummary), QStringLiteral("TEXT")));
    EXPECT_FALSE(view->CanEditCell(0, doc->FindShownColumn(kName), QStringLiteral("TEXT")));
    EXPECT_TRUE(view->CanEditCell(0, 0, QStringLiteral("HEAD")));
}

TEST_F(ViewTest, EnterOnAnEmptyOrUnknownAccountPicksFromTheChart)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    Go(view, 0, kAccount);
    lxtest::UiScript ui;
    // The handler runs inside the Key call below, while the chart is open, so it has to be in
    // place before Enter is pressed.
    ui.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) {
        auto& list = static_cast<AccountListDialog&>(d);
        // Whatever the list has selected on opening is cleared first, so that 102 is the single
        // account picked.
        list.CodeList().CurrentView()->selectionModel()->clearSelection();
        list.CodeList().SelectItemsByText({QStringLiteral("102")});
        lxtest::Click(d, fw::IDOK);
    });
    Key(view, Qt::Key_Return);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(doc->RowCell(0, kAccount), QStringLiteral("102"));
    EXPECT_EQ(doc->RowCell(0, kName), QStringLiteral("银行"));
    EXPECT_EQ(view->Cursor().nCurCol(), doc->FindShownColumn(kAccount)) << "the caret stays on the account";
    // A known account: Enter moves on.
    Key(view, Qt::Key_Return);
    // The same key now has the other meaning: with a valid code in the cell it moves the caret one
    // column to the right and opens no chart.
    EXPECT_EQ(view->Cursor().nCurCol(), doc->FindShownColumn(kAccount) + 1);
}

TEST_F(ViewTest, HeadFieldsRefuseQuotesAndDateFieldsTakeDigits)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    // Each head field is paired with the input type GetCell should report. The characters after
    // NOT are the ones the field refuses; DIGIT lets digits through.
    for (const auto& [field, type] : {std::pair{"凭证号", "STRING NOT |[]'\""}, std::pair{"制证月", "STRING DIGIT"},
                                      std::pair{"附件数", "STRING DIGIT"}}) {
        int row = 0, cell = 0, tail = 0;
        // FindNote looks a field up by its label and gives its row and cell. A nonzero tail means
        // that it lies in the foot area, which decides the area passed to GetCell.
        ASSERT_TRUE(doc->FindNote(QString::fromUtf8(field), row, cell, tail));
        QString text, got;
        int l1 = 0, l2 = 0;
        view->GetCell(row, cell, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"), text, got, l1, l2, false);
        EXPECT_EQ(got, QString::fromUtf8(type)) << field;
    }
}

// ---- numbering ------------------------------------------------------------------------------------------------

// The number the window proposed follows the month typed, in its category;
// one the user chose (Ctrl+F2 in the number field) stays.
TEST_F(ViewTest, TheProposedNumberFollowsTheMonthTypedInItsCategory)
{
    AddCategories({QStringLiteral("A")});
    // March holds A001 and A003, so A002 is free between them. April holds A001 and A002 without a
    // gap, so its next number is A003.
    for (const auto& [month, number] : {std::pair{"03", "A001"}, {"03", "A003"}, {"04", "A001"}, {"04", "A002"}}) {
        ASSERT_TRUE(Store(QString::fromLatin1(month), QString::fromLatin1(number)));
    }
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    // GetNoteValue uses one string both ways: it goes in as the label of the field and comes back
    // as its value.
    const auto number = [doc] {
        QString text = QStringLiteral("凭证号");
        doc->GetNoteValue(text);
        return text;
    };
    // End and two Backspaces clear the two digits of the month. The Tab matters, since the number
    // is compared after the field has been left.
    const auto typeMonth = [view](const QString& month) {
        GoField(view, QStringLiteral("制证月"));
        Key(view, Qt::Key_End);
        Key(view, Qt::Key_Backspace);
        Key(view, Qt::Key_Backspace);
        Type(view, month);
        Key(view, Qt::Key_Tab);
    };
    typeMonth(QStringLiteral("04"));
    EXPECT_EQ(number(), QStringLiteral("A003"));
    typeMonth(QStringLiteral("03"));
    EXPECT_EQ(number(), QStringLiteral("A002")) << "the first free number of March";
    // A month beyond 12 is refused as a month; the field goes back to the
    // month it held, selected, and the number stays.
    {
        // The message comes while the second digit is typed, not when the field is left, so the
        // script must be finished before the Tab that follows.
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("制证月应为1～12月，现在是“13”！"), fw::IDOK);
        GoField(view, QStringLiteral("制证月"));
        Key(view, Qt::Key_End);
        Key(view, Qt::Key_Backspace);
        Key(view, Qt::Key_Backspace);
        Type(view, QStringLiteral("13"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    Key(view, Qt::Key_Tab);
    QString month = QStringLiteral("制证月");
    doc->GetNoteValue(month);
    EXPECT_EQ(month, QStringLiteral("03"));
    EXPECT_EQ(number(), QStringLiteral("A002"));
    // Typing the month it already holds must not use up a number: the proposal stays A002.
    typeMonth(QStringLiteral("03"));
    EXPECT_EQ(number(), QStringLiteral("A002"));
    GoField(view, QStringLiteral("凭证号"));
    // Ctrl+F2 takes the number after the highest one, A003 + 1 = A004, and leaves the gap at A002
    // alone.
    Key(view, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(number(), QStringLiteral("A004"));
    typeMonth(QStringLiteral("04"));
    // April would propose A003, so an unchanged A004 shows that the chosen number was not worked
    // out again.
    EXPECT_EQ(number(), QStringLiteral("A004")) << "chosen, not proposed";
}

TEST_F(ViewTest, NumbersComeFromTheStoreAndABadDateRefusesThem)
{
    AddCategories({QStringLiteral("A")});
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("A001")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("A003")));
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    GoField(view, QStringLiteral("凭证号"));
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_SEQUENTIAL_VOUCHER_NUMBERS));
    // F2 fills the first gap, A002. Ctrl+F2 below goes past the highest stored number to A004.
    Key(view, Qt::Key_F2);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("A002"));
    Key(view, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("A004"));
    EXPECT_TRUE(view->bModified);

    // A day beyond the month: the date's message and no number.
    GoField(view, QStringLiteral("制证日"));
    Key(view, Qt::Key_End);
    Key(view, Qt::Key_Backspace);
    Key(view, Qt::Key_Backspace);
    Type(view, QStringLiteral("32"));
    GoField(view, QStringLiteral("凭证号"));
    lxtest::UiScript ui;
    // No text is given here, so any message is accepted; its wording is checked from the
    // transcript afterwards.
    ui.ExpectMessage(fw::IDOK);
    Key(view, Qt::Key_F2);
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_TRUE(ui.Transcript()[0].text.endsWith(QStringLiteral("\n无法产生凭证号！"))) << ui.Transcript()[0].text.toStdString();
    // The ending alone would also match a message without a reason. The greater length proves that
    // the text about the date stands in front of it.
    EXPECT_GT(ui.Transcript()[0].text.size(), QStringLiteral("\n无法产生凭证号！").size());
    // A refused command must leave the number the voucher had before.
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("A004"));
    // Not on the number field: the number commands are off.
    Go(view, 0, kSummary);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_SEQUENTIAL_VOUCHER_NUMBERS));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_MAX_VOUCHER_NUMBER));
}

TEST_F(ViewTest, ATypedNumberIsNormalised)
{
    AddCategories({QStringLiteral("A")});
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    GoField(view, QStringLiteral("凭证号"));
    Key(view, Qt::Key_End);
    // Four Backspaces clear a number of four characters, one category letter and three digits.
    for (int i = 0; i < 4; ++i) {
        Key(view, Qt::Key_Backspace);
    }
    Type(view, QStringLiteral("A7"));
    Go(view, 0, kSummary);
    // UpdateNotes is called before m_edited is read. A7 becomes A007: the digits are filled up to
    // three after the category letter.
    doc->UpdateNotes(0);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("A007"));
}

// ---- review, stepping, ledger ------------------------------------------------------------------------------

TEST_F(ViewTest, F11ReviewsAnotherOperatorsVoucherAndCancelsTheOwnReview)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("102")));
    {
        // The preparer's own F11 does nothing.
        CLxzwpzDoc* doc = OpenChosen({QStringLiteral("03_0001")});
        ASSERT_TRUE(doc);
        EntryTestView* view = View(doc);
        EXPECT_FALSE(view->IsContextCommandEnabled(ID_VOUCHER_REVIEW));
        Key(view, Qt::Key_F11);
        // The query joins the reviewer and the mark: "|0" is a voucher without review, "103|4" one
        // reviewed by operator 103.
        EXPECT_EQ(Texts(QStringLiteral("Select OPN+'|'+MK From CerDir"), 1), QStringList{QStringLiteral("|0")});
        doc->OnCloseDocument();
        Flush();
    }
    // Changes to operator 103, with all rights, before the voucher is opened again. The window is
    // then read-only, but the review command is on.
    Grant(AllRights(), QStringLiteral("103"));
    CLxzwpzDoc* doc = OpenChosen({QStringLiteral("03_0001")});
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    EXPECT_EQ(view->bEditable, 0);
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_VOUCHER_REVIEW));
    Key(view, Qt::Key_F11);
    EXPECT_EQ(Texts(QStringLiteral("Select OPN+'|'+MK From CerDir"), 1), QStringList{QStringLiteral("103|4")});
    EXPECT_EQ(doc->m_reviewerText, QStringLiteral("员103(103)"));
    // The reviewer must also reach the printed note of the form. FillNoteText finds the note by
    // its label in sNote and puts the text in sWords.
    FormNote reviewer;
    reviewer.sNote = QStringLiteral("复核员");
    view->FillNoteText(reviewer);
    EXPECT_EQ(reviewer.sWords, QStringLiteral("员103(103)"));
    EXPECT_FALSE(doc->IsChanged()) << "the review is stored, not an edit";
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_VOUCHER_UNREVIEW));
    // F11 works as a switch: on a voucher this operator has reviewed, it takes the review back and
    // clears both the reviewer and the mark.
    Key(view, Qt::Key_F11);
    EXPECT_EQ(Texts(QStringLiteral("Select OPN+'|'+MK From CerDir"), 1), QStringList{QStringLiteral("|0")});
    EXPECT_EQ(doc->m_reviewerText, QString());

    // Without the right nothing happens.
    Grant({QStringLiteral("0114")}, QStringLiteral("103"));
    // The window is still open from before, so the right has to be looked up when the key is
    // pressed and not just when the document is opened.
    Key(view, Qt::Key_F11);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where MK='4'")), 0);
}

TEST_F(ViewTest, CtrlPageKeysStepThroughTheChosenVouchers)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0003")));
    // Number 0002 is left out of the choice on purpose: PageDown from 0001 has to land on 0003.
    CLxzwpzDoc* doc = OpenChosen({QStringLiteral("03_0001"), QStringLiteral("03_0003")});
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    Key(view, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0003"));
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
    // Stepping loads another voucher in the same window, and this must not count as an edit. The
    // caret goes back to the first row as well.
    EXPECT_EQ(view->bModified, 0);
    Key(view, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0001"));
    EXPECT_EQ(view->nTextRows, 2);

    // One voucher chosen of the three listed: the keys step through the
    // listed ones; the choice itself stays the one voucher.
    doc->OnCloseDocument();
    Flush();
    doc = OpenChosen({QStringLiteral("03_0002")});
    view = View(doc);
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    Key(view, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0003"));
    Key(view, Qt::Key_PageUp, Qt::ControlModifier);
    // Two steps back from 0003 pass 0002 and reach 0001, so the keys can leave the single chosen
    // voucher in both directions.
    Key(view, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0001"));
    // The selection is stored apart from the voucher now shown, so stepping must not rewrite it.
    EXPECT_EQ(doc->m_selection, QStringLiteral("03_0002"));

    // A new voucher has none to step to: the menu item is off, the key changes nothing.
    doc->OnCloseDocument();
    Flush();
    doc = OpenNew();
    view = View(doc);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    // The proposed number is kept to compare with, as a new voucher has one although nothing is
    // stored yet.
    const QString unsaved = doc->m_edited.CER;
    Key(view, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc->m_edited.CER, unsaved);
}

TEST_F(ViewTest, TheLedgerOfALineOpensWithTheYearAndTheAccountOrSaysWhatIsMissing)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    TypeLine(view, 0, QStringLiteral("102"), {{kDebit, QStringLiteral("1")}});
    {
        // This part has to run first: no ledger template has been added yet, so the command can
        // only report. The message must name both the ledger and the account.
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        Run(view, ID_OPEN_LEDGER);
        ASSERT_EQ(ui.Transcript().size(), 1);
        EXPECT_TRUE(ui.Transcript()[0].text.contains(QStringLiteral("分类账")));
        EXPECT_TRUE(ui.Transcript()[0].text.contains(QStringLiteral("102")));
    }
    g_ledgerArguments.clear();
    // The template brings three factories: the recording document, a frame and a view. With these
    // the command can open a ledger window without the real ledger.
    auto* ledger = new CLxDocTemplate(
        IDR_LEDGER, [] { return new LedgerStandIn; }, [] { return new CLxChildFrm; }, [] { return new CForthView; },
        102, 0);
    ledger->m_nModule = 1;
    app.AddDocTemplate(ledger);
    ledger->AddForm(0, QStringLiteral("分类账"), QString(), 1, QStringLiteral("0101"), 633, 0);
    // The command works on the line of the caret, so the caret is put back on the row that holds
    // 102.
    Go(view, 0, kDebit);
    Run(view, ID_OPEN_LEDGER);
    // The first two arguments span the year from month 01 to month 12; the third is the account of
    // the line.
    EXPECT_EQ(g_ledgerArguments, (QStringList{QStringLiteral("01"), QStringLiteral("12"), QStringLiteral("102")}));
}

// ---- templates, fetch flag, menus -------------------------------------------------------------------------

TEST_F(ViewTest, SavingAsTemplateNeedsAValidLineAndStoresEveryLine)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("无有效分录行！"), fw::IDOK);
        Run(view, CLxzwpzView::ID_SAVE_AS_TEMPLATE);
        ASSERT_EQ(ui.Transcript().size(), 1);
        // An empty voucher is reported as information, and the single transcript entry shows that
        // no dialog follows it.
        EXPECT_EQ(ui.Transcript()[0].icon, unsigned(fw::MB_ICONINFORMATION));
    }
    TypeLine(view, 0, QStringLiteral("101"), {{kDebit, QStringLiteral("100")}});
    TypeLine(view, 1, QStringLiteral("102"), {{kCredit, QStringLiteral("100")}});
    lxtest::UiScript ui;
    ui.ExpectDialog(TemplateDirEditDialog::IDD, [](QDialog& d) {
        auto& dialog = static_cast<TemplateDirEditDialog&>(d);
        // The dialog is accepted as it opens, with no name typed. The template is nevertheless
        // stored as 摘要, the summary TypeLine gives to each line.
        dialog.OnOK();
    });
    Run(view, CLxzwpzView::ID_SAVE_AS_TEMPLATE);
    EXPECT_EQ(Texts(QStringLiteral("Select Trim(NA) From AutDir"), 1), QStringList{QStringLiteral("摘要")});
    // Each row reads number, summary, account, direction and formula. The formula is empty for
    // both lines: the amounts of 100 are not carried into the template.
    EXPECT_EQ(Texts(QStringLiteral("Select CStr(RN)+'|'+Trim(MRY)+'|'+Trim(KNO)+'|'+CStr(F)+'|'+Trim(FML) From AutCer "
                                   "Order By RN"),
                    1),
              (QStringList{QStringLiteral("1|摘要|101|1|"), QStringLiteral("2|摘要|102|-1|")}));
}

TEST_F(ViewTest, AnEntryTemplateInsertsItsLinesAtTheCaretAndSetsTheFetchFlag)
{
    TemplateDirRecord dir;
    dir.N = QStringLiteral("4");
    dir.NA = QStringLiteral("提现");
    // The template carries its own flag of 5, which has to end up in the voucher and in the
    // drop-down once the lines are inserted.
    dir.bz = 5;
    ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(dir, &db));
    const struct {
        const char* account;
        int direction;
    } entries[] = {{"101", 1}, {"102", -1}};
    int rn = 1;
    for (const auto& e : entries) {
        TemplateEntryRecord r;
        r.RN = QString::number(rn++);
        // The summary is stored with quotation marks around it, yet the inserted rows show 提现
        // without them, so the quotes are part of the template's notation and not of the text.
        r.MRY = QStringLiteral("\"提现\"");
        r.KNO = QString::fromLatin1(e.account);
        r.F = e.direction;
        // The formula is a plain 100. The direction decides the column it lands in: debit for 1,
        // credit for -1.
        r.FML = QStringLiteral("100");
        ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(QStringLiteral("4"), r, &db));
    }
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    TypeLine(view, 0, QStringLiteral("701"), {{kDebit, QStringLiteral("1")}});
    // The caret is on the one existing row, so the template's lines go in front of it and 701
    // moves from row 0 to row 2.
    Go(view, 0, kDebit);
    lxtest::UiScript ui;
    // Dialogs are answered in the order they are announced: opening the template in the first one
    // brings the second, which generates the lines.
    ui.ExpectDialog(EntryTemplateDialog::IDD, [](QDialog& d) {
        auto& picker = static_cast<EntryTemplateDialog&>(d);
        picker.DirList()->SelectKey(QStringLiteral("4"));
        fw::ExecuteCommand(picker.DirList(), ID_ITEM_OPEN);
    });
    ui.ExpectDialog(TemplateGenerateDialog::IDD, [](QDialog& d) {
        lxtest::Click(d, fw::IDOK);
        lxtest::Click(d, fw::IDOK);
    });
    Run(view, ID_ENTRY_TEMPLATES);
    EXPECT_TRUE(ui.Done());
    // One typed line and two from the template make three.
    ASSERT_EQ(doc->GetRowCount(), 3);
    EXPECT_EQ(Row(doc, 0), (QStringList{QStringLiteral("提现"), QStringLiteral("101"), QStringLiteral("100"), QString()}));
    EXPECT_EQ(Row(doc, 1), (QStringList{QStringLiteral("提现"), QStringLiteral("102"), QString(), QStringLiteral("100")}));
    EXPECT_EQ(Row(doc, 2), (QStringList{QStringLiteral("摘要"), QStringLiteral("701"), QStringLiteral("1"), QString()}));
    EXPECT_EQ(doc->RowCell(1, kName), QStringLiteral("银行"));
    EXPECT_EQ(doc->m_edited.bz, QStringLiteral("5"));
    EXPECT_EQ(Frame(doc)->FetchFlagCombo()->currentIndex(), 5);
    // The caret stays with the line it was on, now in row 2, and goes to the first column.
    EXPECT_EQ(view->Cursor().nCurRow(), 2);
    EXPECT_EQ(view->Cursor().nCurCol(), 0);
}

TEST_F(ViewTest, TheFetchFlagDropDownFollowsTheVoucher)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    CLxzwpzChild* child = Frame(doc);
    ASSERT_TRUE(child);
    QComboBox* combo = child->FetchFlagCombo();
    ASSERT_TRUE(combo);
    // Ten entries from 0 to 9, so the index of an entry equals the flag it stands for. The checks
    // on currentIndex rely on this.
    EXPECT_EQ(combo->count(), 10);
    EXPECT_EQ(combo->itemText(9), QStringLiteral("9"));
    EXPECT_EQ(combo->width(), 50);
    EXPECT_EQ(combo->currentIndex(), 0);
    // Cleared first, so that the 1 further down can come from nothing but the choice in the
    // drop-down.
    view->bModified = 0;
    combo->setCurrentIndex(3);
    // Qt sends activated for a user's choice and not for setCurrentIndex, so the test has to send
    // it itself.
    Q_EMIT combo->activated(3);
    Flush();
    EXPECT_EQ(doc->m_edited.bz, QStringLiteral("3"));
    EXPECT_EQ(view->bModified, 1);

    // A stored voucher shows its flag; read-only it cannot change it.
    VoucherRecord h = Header(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("104"));
    h.bz = QStringLiteral("7");
    ASSERT_EQ(InsertVoucher(h, {Line(QStringLiteral("x"), QStringLiteral("101"), 1, 1)}, &db), 1);
    doc->OnCloseDocument();
    Flush();
    doc = OpenChosen({QStringLiteral("03_0001")});
    combo = Frame(doc)->FetchFlagCombo();
    EXPECT_EQ(combo->currentIndex(), 7);
    EXPECT_FALSE(combo->isEnabled());
    combo->setCurrentIndex(2);
    // The signal is sent although the box is disabled: the flag must stay 7 because the voucher
    // refuses the change, not merely because the box cannot be clicked.
    Q_EMIT combo->activated(2);
    EXPECT_EQ(doc->m_edited.bz, QStringLiteral("7"));
}

TEST_F(ViewTest, TheContextMenuOffersTheVoucherCommandsBeforeCut)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    ASSERT_TRUE(view->pContextMenu);
    const fw::Menu& menu = *view->pContextMenu;
    // The menu is checked from the position of its first voucher command, so entries placed before
    // that one do not matter.
    const int first = menu.FindCommand(ID_SEQUENTIAL_VOUCHER_NUMBERS);
    ASSERT_GE(first, 0);
    // A 0 stands for a separator. The commands have to follow each other without a gap, ending
    // directly before Cut.
    const QList<int> order = {ID_SEQUENTIAL_VOUCHER_NUMBERS, ID_MAX_VOUCHER_NUMBER, ID_ACCOUNTS, ID_ENTRY_TEMPLATES,
                              CLxzwpzView::ID_SAVE_AS_TEMPLATE, ID_OPEN_LEDGER, 0, ID_GO_BACK, ID_GO_FORWARD, 0,
                              ID_VOUCHER_REVIEW, ID_VOUCHER_UNREVIEW, 0, ID_EXCHANGE_TRANSFER, 0, fw::ID_EDIT_CUT};
    for (int i = 0; i < order.size(); ++i) {
        if (order[i] == 0) {
            EXPECT_TRUE(menu.Items().value(first + i).IsSeparator()) << i;
        } else {
            EXPECT_EQ(menu.FindCommand(order[i]), first + i) << order[i];
        }
    }
    // Six commands and a separator come first, so offset 7 is the step back. Its text holds the
    // shortcut after a tab.
    EXPECT_EQ(menu.Items().value(first + 7).text, QStringLiteral("上一张凭证\tCtrl+PgUp"));
    // Rights decide the template commands.
    Grant({QStringLiteral("0114"), QStringLiteral("0116"), QStringLiteral("0121")});
    // Using templates and saving one depend on different rights: with the three granted here the
    // first is on and the second is off.
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_ENTRY_TEMPLATES));
    EXPECT_FALSE(view->IsContextCommandEnabled(CLxzwpzView::ID_SAVE_AS_TEMPLATE));
    Go(view, 0, kSummary);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_OPEN_LEDGER));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_EXCHANGE_TRANSFER));
}

// ---- printing and totals ------------------------------------------------------------------------------------

TEST_F(ViewTest, ThePrintedNumberCarriesThePageWhenTheVoucherNeedsTwoPages)
{
    struct Case {
        int rows;
        QStringList pages;
    };
    // At 20 rows a page, 30 rows need two pages and the number gets a page part such as (1/2).
    // Twelve rows fit on one page, and the number stands alone.
    const QList<Case> cases = {{30, {QStringLiteral("第0001(1/2)号"), QStringLiteral("第0001(2/2)号")}},
                               {12, {QStringLiteral("第0001号")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // Both cases store the same month and number, so the voucher of the previous case has to
        // go first, from the directory and from the lines.
        Exec(QStringLiteral("Delete From CerDir"));
        Exec(QStringLiteral("Delete From P0"));
        VoucherEntryArray lines;
        for (int i = 0; i < c.rows; ++i) {
            // Even rows are debits on 101 and odd rows credits on 102, all of 10. Both row counts
            // are even, so the voucher balances.
            lines << Line(QStringLiteral("行%1").arg(i), i % 2 ? QStringLiteral("102") : QStringLiteral("101"),
                          i % 2 ? -1 : 1, 10);
        }
        ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0001")), lines, &db), 1);
        CLxzwpzDoc* doc = OpenChosen({QStringLiteral("03_0001")});
        ASSERT_TRUE(doc);
        EntryTestView* view = View(doc);
        // A static member, not a setting of this view, so it is put back to 0 at the end of the
        // case.
        EntryTestView::printedRowsPerPage = 20;
        const QString pdf = lxtest::MakeTempDir(QStringLiteral("voucherprint")) + QStringLiteral("/v.pdf");
        {
            lxtest::PdfPrintHost host(pdf);
            lxtest::UiScript ui;
            lxtest::ExpectPrintDialog(ui, {});
            Run(view, fw::ID_FILE_PRINT);
        }
        ASSERT_EQ(lxtest::PdfPageCount(pdf), c.pages.size());
        for (int p = 0; p < c.pages.size(); ++p) {
            // Blanks are removed because text taken from a PDF may have spaces between the
            // characters, which would break the search.
            const QString page = Squeezed(lxtest::PdfText(pdf, p + 1));
            EXPECT_TRUE(page.contains(c.pages[p])) << page.toStdString();
            // The number must appear once, inside the text with the page part. A second hit would
            // mean that the input field was drawn too.
            EXPECT_EQ(page.count(QStringLiteral("0001")), 1) << "the number field itself is not printed";
        }
        EntryTestView::printedRowsPerPage = 0;
        doc->OnCloseDocument();
        Flush();
    }
}

TEST_F(ViewTest, PrintingASelectionPrintsEveryVoucherAfterOneDialog)
{
    for (const char* number : {"0001", "0002", "0003"}) {
        ASSERT_TRUE(Store(QStringLiteral("03"), QString::fromLatin1(number)));
    }
    const QStringList keys = {QStringLiteral("03_0001"), QStringLiteral("03_0002"), QStringLiteral("03_0003")};
    CLxzwpzDoc* doc = OpenChosen(keys);
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    const QString folder = lxtest::MakeTempDir(QStringLiteral("voucherselection"));
    const QString pdf = folder + QStringLiteral("/s.pdf");
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript ui;
        lxtest::PrintDialogAnswer cancel;
        // The cancelled run comes first, while the file does not exist yet; after a real print its
        // absence could not be checked.
        cancel.ok = false;
        lxtest::ExpectPrintDialog(ui, cancel);
        Run(view, fw::ID_FILE_PRINT);
        EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled dialog prints nothing";
    }
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript ui;
        // Just one dialog is announced for the three vouchers.
        lxtest::ExpectPrintDialog(ui, {});
        Run(view, fw::ID_FILE_PRINT);
        EXPECT_TRUE(ui.Done());
    }
    // One document, a voucher a page.
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 3);
    for (int i = 0; i < 3; ++i) {
        const QString printed = Squeezed(lxtest::PdfText(pdf, i + 1));
        // A key is month, underscore and number, so mid(3) leaves the number: 03_0002 gives 0002.
        // Page i must hold voucher i, which also checks the order.
        EXPECT_TRUE(printed.contains(QStringLiteral("第%1号").arg(keys[i].mid(3)))) << printed.toStdString();
    }
    // The flag for printing without a dialog must be off again, or the next print would skip its
    // dialog.
    EXPECT_EQ(view->bPrintDirect, 0);
    EXPECT_EQ(doc->m_edited.CER, QStringLiteral("0001")) << "back at the first after the round";
}

TEST_F(ViewTest, TheTotalsRowShowsTheSumsAndTheDifference)
{
    CLxzwpzDoc* doc = OpenNew();
    EntryTestView* view = View(doc);
    TypeLine(view, 0, QStringLiteral("101"), {{kDebit, QStringLiteral("1234.5")}});
    TypeLine(view, 1, QStringLiteral("102"), {{kCredit, QStringLiteral("1000")}});
    // Debit less credit, 1234.5 - 1000 = 234.5; compared with a tolerance because it is a sum of
    // doubles.
    EXPECT_NEAR(view->BalancingAmount(), 234.5, 1e-9);
    QImage image(view->size(), QImage::Format_RGB32);
    // The sums are asked for through a drawing context, so an image of the view's size serves as
    // the surface.
    PrintDC dc(&image, false);
    double debit = 0, credit = 0;
    view->SumAmountColumns(dc, debit, credit);
    EXPECT_DOUBLE_EQ(debit, 1234.5);
    EXPECT_DOUBLE_EQ(credit, 1000);
    // The text shows debit minus credit with two decimals, so 234.5 becomes 234.50.
    EXPECT_EQ(CLxzwpzAllView::DifferenceText(debit, credit), QStringLiteral("借-贷=234.50"));
    EXPECT_EQ(view->nFormFootRows, 1);
}


// The gap, in points, between the right end of each word reading `amount` and
// the next rule to its right, on a page of the PDF.
QList<double> GapsToTheRule(const QString& pdf, const QString& amount, double* charWidth)
{
    // At 288 dots per inch one point is four pixels, fine enough to measure gaps of about a point.
    constexpr int dpi = 288;
    const QImage page = lxtest::PdfPageImage(pdf, 1, dpi);
    QList<double> gaps;
    for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
        if (w.page != 1 || w.text != amount) {
            continue;
        }
        *charWidth = (w.xMax - w.xMin) / amount.size();
        // Word positions are in points, 72 to the inch, and are scaled to pixels. The scan runs at
        // half the height of the word, where a vertical rule has to be crossed.
        const int y = int((w.yMin + w.yMax) / 2 * dpi / 72);
        // Starts a pixel beyond the end of the word, so that the edge of the last digit is not
        // taken for the rule.
        int x = int(w.xMax * dpi / 72) + 1;
        // Walks right over light pixels until one is at least half dark, or until the page ends.
        while (x < page.width() && qGray(page.pixel(x, y)) > 128) {
            ++x;
        }
        // The distance is turned back into points. Without a rule the gap is -1, which is below
        // the least gap the caller accepts and so fails its check.
        gaps << (x < page.width() ? x * 72.0 / dpi - w.xMax : -1);
    }
    return gaps;
}

TEST_F(ViewTest, AmountsStandOffTheRightRuleOnScreenAndOnPaper)
{
    // One debit and one credit of the same amount, so both lines and both totals print the same
    // text and a single search finds all four.
    ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0001")),
                            {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, 1234.5),
                             Line(QStringLiteral("提现"), QStringLiteral("102"), -1, 1234.5)},
                            &db),
              1);
    CLxzwpzDoc* doc = OpenChosen({QStringLiteral("03_0001")});
    ASSERT_TRUE(doc);
    EntryTestView* view = View(doc);
    const QString folder = lxtest::MakeTempDir(QStringLiteral("voucherrules"));
    const QString paper = folder + QStringLiteral("/paper.pdf");
    {
        lxtest::PdfPrintHost host(paper);
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {});
        Run(view, fw::ID_FILE_PRINT);
    }
    const QString screen = folder + QStringLiteral("/screen.pdf");
    {
        QPdfWriter writer(screen);
        // At 96 dots per inch a pixel is 0.75 points, hence the page of 1050 x 525 points for a
        // window of 1400 x 700. The margins are set to nothing so that drawing begins at the
        // corner of the page.
        writer.setResolution(96);
        // Every column in the window, and the page as large as the window.
        view->resize(1400, 700);
        writer.setPageSize(QPageSize(QSizeF(1400 * 0.75, 700 * 0.75), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        view->RenderScreen(&writer);
    }
    // Gives 1,234.50, which has to match the printed word exactly, with separator and decimals.
    const QString amount = FormatNumber(1234.5, 0, 2, 2);
    for (const QString& pdf : {paper, screen}) {
        SCOPED_TRACE(pdf.toStdString());
        double charWidth = 0;
        const QList<double> gaps = GapsToTheRule(pdf, amount, &charWidth);
        // The debit and the credit line, then both totals.
        ASSERT_EQ(gaps.size(), 4) << lxtest::PdfText(pdf, 1).toStdString();
        const std::vector<double> shown(gaps.begin(), gaps.end());
        for (int i = 0; i < 4; ++i) {
            // A line keeps half a character free, less half the rule; the totals keep two pixels of the
            // window, a little more than the rule, on paper as well.
            const double least = i < 2 ? charWidth * 0.4 : 1.0;
            // With characters 5 points wide, the two lines would need a gap of 2 points and the
            // totals 1 point. On failure all four gaps are shown, not just the one that is too
            // small.
            EXPECT_GE(gaps[i], least) << i << ": " << ::testing::PrintToString(shown);
        }
    }
}
} // namespace
} // namespace vouchertest
