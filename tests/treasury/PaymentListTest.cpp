// The fiscal payment list (template 236): opened from the module's form
// list through its query dialog, the slip lines of the range by kind, bank,
// unit, department and accounts, with the names of their items and accounts.
#include "core/DateText.h"
#include "forms/CForthView.h"
#include "forms/FormNote.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/treasury/PaymentBooks.h"
#include "treasury/BankAccountList.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/CBkSheetDoc.h"
#include "treasury/PaymentListOpenDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Form column numbers of the payment list, not positions in the grid. Cell and Column translate
// them and give empty texts for a column that is hidden.
enum {
    kDate = 10,
    kNumber = 11,
    kSummary = 12,
    kUnit = 13,
    kSubject = 14,
    kPayer = 15,
    kPayeeName = 16,
    kDepartment = 17,
    kCategory = 18,
    kAmount = 20,
    kRemark = 21,
    kPayeeNumber = 22,
    kSubjectCode = 23,
};

// The defaults ask for March 2017, every direct payment kind and no further condition, so a test
// sets just what it examines. Unit codes are given without their group digit, 101 standing for
// 9101.
struct ListQuery {
    QString from = QStringLiteral("20170301");
    QString to = QStringLiteral("20170331");
    int kindIndex = 0;
    QString bank;          // "" the empty entry
    QString unit;
    QString payer;
    QString payee;
    int departmentIndex = 0;
};

// Every field is written, empty ones included, so nothing proposed from an earlier query survives.
// The dates are cut by position and not checked, which lets a test type impossible ones:
// "20170230" becomes 2017, 02 and 30.
void Fill(QDialog& d, const ListQuery& q)
{
    const struct {
        int id;
        QString text;
    } edits[] = {{PaymentListOpenDialog::IDC_FROM_YEAR, q.from.left(4)},
                 {PaymentListOpenDialog::IDC_FROM_MONTH, q.from.mid(4, 2)},
                 {PaymentListOpenDialog::IDC_FROM_DAY, q.from.mid(6, 2)},
                 {PaymentListOpenDialog::IDC_TO_YEAR, q.to.left(4)},
                 {PaymentListOpenDialog::IDC_TO_MONTH, q.to.mid(4, 2)},
                 {PaymentListOpenDialog::IDC_TO_DAY, q.to.mid(6, 2)},
                 {PaymentListOpenDialog::IDC_UNIT, q.unit},
                 {PaymentListOpenDialog::IDC_PAYER, q.payer},
                 {PaymentListOpenDialog::IDC_PAYEE, q.payee}};
    for (const auto& e : edits) {
        lxtest::Edit(d, e.id)->setText(e.text);
    }
    lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_KIND)->setCurrentIndex(q.kindIndex);
    auto* bank = lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_BANK);
    // The match is exact, so 中国农行 does not select the entry with the quote, and "" selects the
    // empty entry.
    bank->setCurrentIndex(bank->findText(q.bank, Qt::MatchExactly));
    lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_DEPARTMENT)->setCurrentIndex(q.departmentIndex);
}

class PaymentList : public PaymentBooks {
protected:
    void SetUp() override
    {
        PaymentBooks::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone; without this
        // test the slips would be written to a database that may not be open.
        if (HasFatalFailure()) {
            return;
        }
        // March: a direct payment of two lines, one of each other direct
        // kind, a quota slip and a clearing slip; one line in April.
        Slip(0, QStringLiteral("00001"), QStringLiteral("20170305"),
             {PayLine(QStringLiteral("9101"), 1200.5, QStringLiteral("0002"), QStringLiteral("房租")),
              PayLine(QStringLiteral("9102"), 300, QStringLiteral("0003"), QStringLiteral("水电"))});
        Slip(1, QStringLiteral("00002"), QStringLiteral("20170310"), {PayLine(QStringLiteral("9101"), 10)});
        Slip(2, QStringLiteral("00003"), QStringLiteral("20170312"), {PayLine(QStringLiteral("9102"), 20, QStringLiteral("0003"))});
        Slip(3, QStringLiteral("00004"), QStringLiteral("20170315"), {PayLine(QStringLiteral("9101"), 30)});
        // This slip and the next reuse number 00001 of the direct payment, so a list that told
        // slips apart by number alone would mix the kinds.
        Slip(8, QStringLiteral("00001"), QStringLiteral("20170316"), {PayLine(QStringLiteral("9101"), 5000)});
        Slip(9, QStringLiteral("00001"), QStringLiteral("20170320"), {PayLine(QStringLiteral("9101"), 800)});
        // Lies outside the default range and appears only when a test moves the end date past
        // March.
        Slip(0, QStringLiteral("00005"), QStringLiteral("20170402"), {PayLine(QStringLiteral("9101"), 77)});
    }
    CBkSheetDoc* OpenList(const ListQuery& q, lxtest::UiScript& ui)
    {
        // The query is captured by value and typed in completely before OK is pressed. The result
        // is null if the dialog did not lead to a payment list.
        CLxDoc* doc = OpenFromList(CBkSheetDoc::kTemplate, ui, PaymentListOpenDialog::IDD, [q](QDialog& d) {
            Fill(d, q);
            lxtest::Click(d, fw::IDOK);
        });
        return qobject_cast<CBkSheetDoc*>(doc);
    }
    CBkSheetDoc* OpenList(const ListQuery& q)
    {
        lxtest::UiScript ui;
        return OpenList(q, ui);
    }
    void CloseAll()
    {
        // Needed between two openings in one test, because OpenFromList returns the active form
        // and could otherwise hand back the earlier one. Document pointers obtained before are
        // invalid afterwards.
        app.CloseAllDocuments(true);
        Flush();
    }
};

TEST_F(PaymentList, EachKindListsItsSlipsAndDirectPaymentsNameTheirReceiptMethod)
{
    // A listed number is the slip number and the line within the slip, so 00001-2 is the second
    // line of slip 00001. Index 0 stands for kind -1, the direct kinds 0 to 3 together; the last
    // two indexes jump to kinds 8 and 9, so the kind is not simply the index less one.
    const struct {
        int index;
        int kind;
        std::vector<const char*> numbers;
        std::vector<const char*> remarks;
    } cases[] = {
        {0, -1, {"00001-1", "00001-2", "00002-1", "00003-1", "00004-1"}, {"拨款", "拨款", "信汇", "电汇", "转账"}},
        {1, 0, {"00001-1", "00001-2"}, {"拨款", "拨款"}},
        {2, 1, {"00002-1"}, {"信汇"}},
        {3, 2, {"00003-1"}, {"电汇"}},
        {4, 3, {"00004-1"}, {"转账"}},
        {5, 8, {"00001-1"}, {""}},
        {6, 9, {"00001-1"}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PaymentListOpenDialog::IndexToKind(c.index), c.kind);
        EXPECT_EQ(PaymentListOpenDialog::KindToIndex(c.kind), c.index);
        ListQuery q;
        q.kindIndex = c.index;
        CBkSheetDoc* doc = OpenList(q);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->m_kind, c.kind);
        // The kind is kept as the third text of the stored query, in its own numbering and not as
        // the box index.
        EXPECT_EQ(doc->QueryTexts().value(2), QString::number(c.kind));
        QStringList numbers;
        QStringList remarks;
        // numbers and remarks must have the same length in each case, as one index runs over both.
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            numbers << QString::fromUtf8(c.numbers[i]);
            remarks << QString::fromUtf8(c.remarks[i]);
        }
        EXPECT_EQ(Column(doc, kNumber), numbers);
        EXPECT_EQ(Column(doc, kRemark), remarks);
        CloseAll();
    }
}

TEST_F(PaymentList, ALineShowsItsNamesAccountsAndAPlainAmount)
{
    ListQuery q;
    q.kindIndex = 1;
    CBkSheetDoc* doc = OpenList(q);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetRowCount(), 2);
    // The hidden columns are filled once the user shows them; the defaults
    // show date, number, summary, payee number and name, amount and remark.
    EXPECT_EQ(Cell(doc, 0, kDate), QStringLiteral("05"));
    EXPECT_EQ(Cell(doc, 0, kSummary), QStringLiteral("房租"));
    EXPECT_EQ(Cell(doc, 0, kPayeeNumber), QStringLiteral("A1"));
    EXPECT_EQ(Cell(doc, 0, kPayeeName), QStringLiteral("一单位户"));
    EXPECT_EQ(Cell(doc, 1, kPayeeName), QStringLiteral("二单位户"));
    // 1200.5 + 300, the two lines of slip 00001.
    EXPECT_EQ(ColumnSum(doc, kAmount), 1500.5);
    // The line does have a unit; the text is empty because the column is hidden by default.
    EXPECT_EQ(Cell(doc, 0, kUnit), QString());
}

TEST_F(PaymentList, TheDateColumnLeavesOutWhatBothEndsOfTheRangeShare)
{
    // DateCellText depends on the two ends of the range alone, so a document without a window is
    // enough here.
    CBkSheetDoc doc(Config(), LedgerItems());
    const struct {
        const char* from;
        const char* to;
        const char* shown;
    } cases[] = {{"20170101", "20170131", "05"},
                 {"20170101", "20171231", "01.05"},
                 {"20160701", "20170630", "2017.01.05"}};
    for (const auto& c : cases) {
        // For 5 January 2017, a range within one month leaves "05", one within a year leaves
        // "01.05", and one across two years needs the full "2017.01.05".
        doc.m_from = QString::fromUtf8(c.from);
        doc.m_to = QString::fromUtf8(c.to);
        EXPECT_EQ(doc.DateCellText(QStringLiteral("20170105")), QString::fromUtf8(c.shown)) << c.from;
    }
    // Through the window: a range over two months shows month and day.
    ListQuery q;
    q.to = QStringLiteral("20170430");
    CBkSheetDoc* list = OpenList(q);
    ASSERT_TRUE(list);
    // 5 March appears twice because each line of a slip has its own row, and the April slip now
    // falls within the range.
    EXPECT_THAT(Column(list, kDate), ElementsAre("03.05", "03.05", "03.10", "03.12", "03.15", "04.02"));
    EXPECT_THAT(Column(list, kNumber), ElementsAre("00001-1", "00001-2", "00002-1", "00003-1", "00004-1", "00005-1"));
    // The head field shows the range.
    auto* view = qobject_cast<CForthView*>(list->Views().value(0));
    ASSERT_TRUE(view);
    FormNote period(0, 0, 45, 1, 0, QStringLiteral("时间段"), QStringLiteral("系统生成"));
    view->FillNoteText(period);
    EXPECT_EQ(period.sWords, PeriodCaption(QStringLiteral("20170301"), QStringLiteral("20170430")));
    // Without this the comparison above would also pass if both captions were empty.
    EXPECT_FALSE(period.sWords.isEmpty());
}

TEST_F(PaymentList, TheDialogRefusesBadDatesWithTheFocusOnTheFieldAndCancelOpensNothing)
{
    // Each case has one thing wrong and names the field that must get the focus. 29 February fails
    // because 2017 is no leap year. Dates of 2018 are valid as dates but outside the accounting
    // year, and the focus goes to the year of the end at fault, the first one if both are. A
    // reversed range points to the first month.
    const struct {
        const char* from;
        const char* to;
        const char* message;
        int focus;
    } cases[] = {
        {"20171301", "20171231", "月份超界！", PaymentListOpenDialog::IDC_FROM_MONTH},
        {"18990101", "20171231", "年份超界！", PaymentListOpenDialog::IDC_FROM_YEAR},
        {"20170230", "20171231", "日期超界！", PaymentListOpenDialog::IDC_FROM_DAY},
        {"20170229", "20171231", "日期超界！", PaymentListOpenDialog::IDC_FROM_DAY},
        {"20170101", "20170100", "日期超界！", PaymentListOpenDialog::IDC_TO_DAY},
        {"20170101", "20170001", "月份超界！", PaymentListOpenDialog::IDC_TO_MONTH},
        {"20180101", "20180102", "时间不在本会计年度内！", PaymentListOpenDialog::IDC_FROM_YEAR},
        {"20170101", "20180102", "时间不在本会计年度内！", PaymentListOpenDialog::IDC_TO_YEAR},
        {"20170302", "20170301", "时间倒置！", PaymentListOpenDialog::IDC_FROM_MONTH},
    };
    lxtest::UiScript ui;
    int checked = 0;
    // All cases run in one opening of the dialog: a refused OK leaves it open, and Fill overwrites
    // every field for the next case.
    CLxDoc* doc = OpenFromList(CBkSheetDoc::kTemplate, ui, PaymentListOpenDialog::IDD, [&](QDialog& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.from);
            ListQuery q;
            q.from = QString::fromUtf8(c.from);
            q.to = QString::fromUtf8(c.to);
            Fill(d, q);
            {
                // The message comes up while the outer script is still answering the dialog, so it
                // gets a script of its own, ended before the focus is checked.
                lxtest::UiScript inner;
                inner.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
                lxtest::Click(d, fw::IDOK);
            }
            EXPECT_EQ(fw::ControlId(d.focusWidget()), c.focus);
            EXPECT_EQ(d.result(), 0) << "the dialog stays open";
            ++checked;
        }
        lxtest::Click(d, fw::IDCANCEL);
    });
    // The checks stand inside the dialog's lambda and would be skipped silently if it never ran;
    // the count shows that each case was reached.
    EXPECT_EQ(checked, int(std::size(cases)));
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

// The first open proposes today in the accounting year (2017); on 29
// February, which 2017 lacks, the last day of its February.
TEST_F(PaymentList, TheFirstOpenProposesTodayInTheAccountingYearForAllDirectPayments)
{
    const struct {
        QDate today;
        const char* month;
        const char* day;
    } cases[] = {
        {QDate(2016, 12, 10), "12", "10"},
        {QDate(2020, 2, 29), "02", "28"},
        {QDate(2018, 1, 31), "01", "31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // The clock is fixed before the form is opened, since the proposal is made from today's
        // date. 10 December 2016 is proposed as 10 December 2017, so the year comes from the books
        // and not from the clock.
        lxtest::FixedClock clock(c.today);
        lxtest::UiScript ui;
        QStringList shown;
        CLxDoc* doc = OpenFromList(CBkSheetDoc::kTemplate, ui, PaymentListOpenDialog::IDD, [&](QDialog& d) {
            for (int id : {int(PaymentListOpenDialog::IDC_FROM_YEAR), int(PaymentListOpenDialog::IDC_FROM_MONTH),
                           int(PaymentListOpenDialog::IDC_FROM_DAY), int(PaymentListOpenDialog::IDC_TO_YEAR),
                           int(PaymentListOpenDialog::IDC_TO_MONTH), int(PaymentListOpenDialog::IDC_TO_DAY)}) {
                shown << lxtest::Edit(d, id)->text();
            }
            shown << lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_KIND)->currentText();
            // Cancelling keeps the query from being accepted, so the next case meets a first
            // opening again.
            lxtest::Click(d, fw::IDCANCEL);
        });
        EXPECT_EQ(doc, nullptr);
        const QString month = QString::fromLatin1(c.month);
        const QString day = QString::fromLatin1(c.day);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("2017"), month, day, QStringLiteral("2017"), month, day,
                                      QStringLiteral("0～3.直接支付单据")}));
    }
}

TEST_F(PaymentList, ABankNameWithAQuoteSelectsExactlyThatBanksLines)
{
    ListQuery q;
    q.bank = QStringLiteral("中国'农行");
    CBkSheetDoc* doc = OpenList(q);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_bank, QStringLiteral("中国'农行"));
    // The bank is that of the payee account, here 0002. Slip 00003 and the second line of 00001 go
    // to account 0003 and drop out, leaving 1200.5 + 10 + 30 = 1240.5.
    EXPECT_THAT(Column(doc, kNumber), ElementsAre("00001-1", "00002-1", "00004-1"));
    EXPECT_EQ(ColumnSum(doc, kAmount), 1240.5);
    CloseAll();
    // A bank of no payee account lists nothing and the list still opens.
    q.bank = QStringLiteral("中国农行");
    doc = OpenList(q);
    ASSERT_TRUE(doc);
    // The loop accepts no rows as well as a blank row; what matters is that no slip number
    // appears.
    for (const QString& number : Column(doc, kNumber)) {
        EXPECT_EQ(number, QString());
    }
}

TEST_F(PaymentList, NoPayeeUnitMatchesEveryUnitAndADepartmentIsChosenAgain)
{
    // The payee account stays at the default 0002 although the unit is 9102, so this line can be
    // told apart only by its department and unit.
    Slip(1, QStringLiteral("00006"), QStringLiteral("20170325"), {[] {
             PaymentSlipRow l = PayLine(QStringLiteral("9102"), 44);
             l.KNO1 = QStringLiteral("802");
             return l;
         }()});
    ListQuery q;
    q.departmentIndex = 2;  // 业务二处
    CBkSheetDoc* doc = OpenList(q);
    ASSERT_TRUE(doc);
    // With the unit field left empty the document keeps the group digit alone. Every unit code
    // begins with 9, so it matches them all as a prefix.
    EXPECT_EQ(doc->m_unit, QStringLiteral("9"));
    EXPECT_EQ(doc->m_department, QStringLiteral("802"));
    EXPECT_THAT(Column(doc, kNumber), ElementsAre("00006-1"));
    CloseAll();

    // Reopened: the stored department is selected; the empty entry lifts
    // the condition; a unit narrows the lines to it.
    lxtest::UiScript ui;
    QString proposed;
    doc = qobject_cast<CBkSheetDoc*>(OpenFromList(CBkSheetDoc::kTemplate, ui, PaymentListOpenDialog::IDD, [&](QDialog& d) {
        proposed = lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_DEPARTMENT)->currentText();
        // Entry 0 is the empty one. The department proposed from the stored query has to be lifted
        // here, or the unit below would be searched within 业务二处 alone.
        lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_DEPARTMENT)->setCurrentIndex(0);
        lxtest::Edit(d, PaymentListOpenDialog::IDC_UNIT)->setText(QStringLiteral("102"));
        lxtest::Click(d, fw::IDOK);
    }));
    ASSERT_TRUE(doc);
    // The entry shows the code without its group digit: 802 appears as 02, followed by the name.
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("02"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("业务二处"))) << proposed.toStdString();
    EXPECT_EQ(doc->m_department, QString());
    EXPECT_EQ(doc->m_unit, QStringLiteral("9102"));
    EXPECT_THAT(Column(doc, kNumber), ElementsAre("00001-2", "00003-1", "00006-1"));
}

TEST_F(PaymentList, ThePickersOfferFiscalAccountsToPayFromAndTheUnitsAccountsToPayTo)
{
    QStringList payers;
    QStringList payees;
    QStringList allPayees;
    lxtest::UiScript ui;
    // Reads the codes in the first column in the order displayed, so the expectations below check
    // the order as well as the choice of accounts.
    const auto codes = [](QDialog& d) {
        QStringList listed;
        BankAccountList* list = static_cast<BankAccountListDialog&>(d).List();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            listed << list->GetItemText(i, 0);
        }
        return listed;
    };
    CBkSheetDoc* doc = qobject_cast<CBkSheetDoc*>(OpenFromList(CBkSheetDoc::kTemplate, ui, PaymentListOpenDialog::IDD, [&](QDialog& d) {
        lxtest::UiScript inner;
        // Each picker's answer is queued just before the button that opens it, because the click
        // does not return until the picker is closed.
        inner.ExpectDialog(BankAccountListDialog::IDD, [&](QDialog& picker) {
            payers = codes(picker);
            static_cast<BankAccountListDialog&>(picker).List()->SelectItemByText(QStringLiteral("0001"), false);
            static_cast<BankAccountListDialog&>(picker).OnCommand(fw::IDOK);
        });
        lxtest::Click(d, PaymentListOpenDialog::IDC_PAYER_PICK);
        inner.ExpectDialog(BankAccountListDialog::IDD, [&](QDialog& picker) {
            allPayees = codes(picker);
            static_cast<BankAccountListDialog&>(picker).OnCommand(fw::IDCANCEL);
        });
        lxtest::Click(d, PaymentListOpenDialog::IDC_PAYEE_PICK);
        // The unit is typed between the two payee pickers, so that the same button can be compared
        // without and with a unit.
        lxtest::Edit(d, PaymentListOpenDialog::IDC_UNIT)->setText(QStringLiteral("101"));
        inner.ExpectDialog(BankAccountListDialog::IDD, [&](QDialog& picker) {
            payees = codes(picker);
            static_cast<BankAccountListDialog&>(picker).List()->SelectItemByText(QStringLiteral("0002"), false);
            static_cast<BankAccountListDialog&>(picker).OnCommand(fw::IDOK);
        });
        lxtest::Click(d, PaymentListOpenDialog::IDC_PAYEE_PICK);
        EXPECT_EQ(fw::ControlId(d.focusWidget()), PaymentListOpenDialog::IDC_PAYEE);
        // Fill rewrites every field, so the picked accounts are read back from the dialog and
        // passed through the query; with its empty defaults they would be erased before OK.
        Fill(d, [&] {
            ListQuery q;
            q.unit = QStringLiteral("101");
            q.payer = lxtest::Edit(d, PaymentListOpenDialog::IDC_PAYER)->text();
            q.payee = lxtest::Edit(d, PaymentListOpenDialog::IDC_PAYEE)->text();
            return q;
        }());
        lxtest::Click(d, fw::IDOK);
    }));
    ASSERT_TRUE(doc);
    EXPECT_THAT(payers, ElementsAre("0001"));
    EXPECT_THAT(allPayees, ElementsAre("0004", "0002", "0003", "0005"));
    // Account 0003 belongs to unit 9102 and is gone once unit 101 is entered. Accounts 0004 and
    // 0005 belong to no unit and stay.
    EXPECT_THAT(payees, ElementsAre("0004", "0002", "0005"));
    EXPECT_EQ(doc->m_payer, QStringLiteral("0001"));
    EXPECT_EQ(doc->m_payee, QStringLiteral("0002"));
    EXPECT_THAT(Column(doc, kNumber), ElementsAre("00001-1", "00002-1", "00004-1"));
}

TEST_F(PaymentList, LinesWhoseItemsOrAccountsAreGoneAreListedWithThoseCellsEmpty)
{
    // Unit 9109, budget subject 3999, payee 0099 and payer 0098 have no records. The line must
    // still be listed, so the lookup of names may not act as a condition.
    Slip(1, QStringLiteral("00007"), QStringLiteral("20170326"), {[] {
             PaymentSlipRow l = PayLine(QStringLiteral("9109"), 66, QStringLiteral("0099"), QStringLiteral("无户"),
                                        QStringLiteral("3999"));
             l.MNO0 = QStringLiteral("0098");
             return l;
         }()});
    ListQuery q;
    q.kindIndex = 2;
    lxtest::UiScript ui;
    CBkSheetDoc* doc = OpenList(q, ui);
    ASSERT_TRUE(doc);
    // Every column shown, the rows read again.
    for (FormColumn& c : doc->m_definition.m_columns) {
        if (!c.IsShown()) {
            // Adding 100 to the type turns a hidden column into a shown one, which is why columns
            // already shown are passed over.
            c.nType += 100;
        }
    }
    // The column tables come first: LoadRows fills the shown columns, and Cell finds them through
    // the same tables.
    doc->RebuildColumnTables();
    doc->LoadRows();
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(Cell(doc, 0, kSubject), QStringLiteral("行政运行"));
    EXPECT_EQ(Cell(doc, 0, kSubjectCode), QStringLiteral("201"));
    EXPECT_EQ(Cell(doc, 0, kUnit), QStringLiteral("一单位"));
    EXPECT_EQ(Cell(doc, 0, kDepartment), QStringLiteral("业务一处"));
    EXPECT_EQ(Cell(doc, 0, kCategory), QStringLiteral("工资福利"));
    EXPECT_EQ(Cell(doc, 0, kPayer), QStringLiteral("财政零余额"));
    EXPECT_EQ(Cell(doc, 1, kNumber), QStringLiteral("00007-1"));
    // The code comes from the slip line itself, 3999 without its group digit, and so remains when
    // the name can no longer be found.
    EXPECT_EQ(Cell(doc, 1, kSubjectCode), QStringLiteral("999"));
    for (int column : {int(kSubject), int(kUnit), int(kPayer), int(kPayeeName), int(kPayeeNumber)}) {
        EXPECT_EQ(Cell(doc, 1, column), QString()) << column;
    }
    // 10 from slip 00002 and 66 from slip 00007; the line without its records still counts in the
    // sum.
    EXPECT_EQ(ColumnSum(doc, kAmount), 76.0);
}

TEST_F(PaymentList, ReadingTheListWritesNothingToTheYearFile)
{
    // One text holds the chosen fields of all slip lines in a fixed order, so a changed, added or
    // removed line makes the two texts differ.
    const QString before = Texts(QStringLiteral("Select Rtrim(DH)+Rtrim(Fs)+CStr(RN)+Format(My,'0.00')+Rtrim(OPNO1)+Rtrim(KTT) "
                                                "From YsMoney Order By Fs,DH,RN")).join(u';');
    const int banks = Count(QStringLiteral("Select Count(*) From YsBank"));
    ListQuery q;
    q.to = QStringLiteral("20171231");
    CBkSheetDoc* doc = OpenList(q);
    ASSERT_TRUE(doc);
    // The form is closed before the second reading, so that anything written on closing would be
    // noticed too.
    CloseAll();
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(DH)+Rtrim(Fs)+CStr(RN)+Format(My,'0.00')+Rtrim(OPNO1)+Rtrim(KTT) "
                                   "From YsMoney Order By Fs,DH,RN")).join(u';'),
              before);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsBank")), banks);
}

} // namespace
} // namespace treasurytest
