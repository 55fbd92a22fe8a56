// The ledger-record search: the condition dialog's refusals and statement,
// the found rows with their total, the caption, the voucher of a row, and
// texts that must reach the journal as literal text.
#include "books/CMarkyDoc.h"
#include "books/CMarkyView.h"
#include "books/LedgerSearchDialog.h"
#include "books/SearchRow.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "ledger/CZwDataType.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/BookViewIds.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/books/BookWindowFixture.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "ui/CFilterEdit.h"
#include "ui/CLxChildFrm.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace bookstest {
namespace {

// The search is tested at three depths: the statement and row functions called directly, the
// dialog on a bare document, and the whole form opened through its template, with view, menu,
// voucher command and print. Search reads rows without any dialog, Dialog builds one that the test
// fills and confirms itself, and OpenSearch scripts the dialog that the template brings up. SetUp
// adds the accounts and the template but no entries, so a test calls PostJournal or Post before it
// searches. The query texts link the parts: the dialog starts from them and an opened document
// stores them.
class SearchTest : public BookWindowTest {
protected:
    void SetUp() override
    {
        BookWindowTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        Account("101", "现金");
        Account("101-1", "库存现金");
        Account("102", "银行存款");
        // 1011 begins like 101 but is not below it, so a condition that compares only the
        // beginning of the code would be found out.
        Account("1011", "其他");
        search = CMarkyDoc::CreateTemplate(1);
        search->m_module = app.ledger;
        app.AddDocTemplate(search);
    }
    void TearDown() override
    {
        // The dialog holds pointers to the document and the database, so it goes first, then the
        // document, and only then what the base class set up.
        dialog.reset();
        dialogDoc.reset();
        BookWindowTest::TearDown();
    }

    // A small journal: cash in and out in March, one April line on the
    // sub-account, an unreviewed line and a bank line.
    void PostJournal()
    {
        // On 101 and 101-1 the reviewed lines are 100 debit, 100 credit and 50 debit, which leaves
        // 50 debit. The two lines of 100 cancel, which gives the level total its case.
        Post({.date = "20170305", .voucher = "0012", .account = "101", .side = 1, .amount = 100, .summary = "提现"});
        Post({.date = "20170306", .voucher = "0013", .account = "101", .side = -1, .amount = 100, .summary = "付差旅费"});
        Post({.date = "20170410", .voucher = "0002", .account = "101-1", .side = 1, .amount = 50, .summary = "提现备用"});
        // State 1 keeps this line out of a search. If it slipped in, the total for 101 would read
        // 120 and not 50.
        Post({.date = "20170411", .voucher = "0003", .account = "101", .side = 1, .amount = 70, .summary = "提现",
              .state = "1"});
        Post({.date = "20170305", .voucher = "0012", .account = "102", .side = -1, .amount = 100, .summary = "提现"});
        Post({.date = "20170520", .voucher = "0007", .account = "1011", .side = 1, .amount = 30, .summary = "其他"});
    }

    // The dialog on a bare document with these query texts.
    LedgerSearchDialog& Dialog(const QStringList& texts = {})
    {
        dialogDoc = std::make_unique<CLxDoc>();
        dialogDoc->m_pDatabase = &db;
        // The texts have to be in place before the dialog is built, because it fills its controls
        // from them. An empty list stands for the default texts of 2017.
        dialogDoc->QueryTexts() = texts.isEmpty() ? CMarkyDoc::DefaultQueryTexts(QStringLiteral("2017")) : texts;
        dialog = std::make_unique<LedgerSearchDialog>(dialogDoc.get(), true, &db, app.ledger->SessionChartAccessFor());
        dialog->Create();
        // The reference holds only until the next call, which replaces the dialog.
        return *dialog;
    }
    static void Type(LedgerSearchDialog& d, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
        // The assertion returns from Type alone; the calling test goes on with its next line.
        ASSERT_TRUE(edit);
        edit->setText(text);
        // QLineEdit::setText emits textChanged but not textEdited, so the signal of a typing user
        // is sent by hand for the handlers that wait for it.
        Q_EMIT edit->textEdited(text);
    }

    // Opens the search with the dialog filled by the action.
    CMarkyDoc* OpenSearch(const std::function<void(LedgerSearchDialog&)>& fill)
    {
        lxtest::UiScript ui;
        // The expectation is set up before OpenForm, since that call brings up the dialog and does
        // not return until it is closed.
        ui.ExpectDialog(LedgerSearchDialog::IDD, [&](QDialog& d) {
            // Inside this action the name search means the dialog and hides the template member of
            // the fixture.
            auto& search = static_cast<LedgerSearchDialog&>(d);
            fill(search);
            // The helper confirms the dialog itself, so an action passed in only fills the fields.
            search.OnOK();
        });
        // A cancelled search gives no document and the cast passes the null on, so callers assert
        // the result before they use it.
        auto* doc = qobject_cast<CMarkyDoc*>(search->OpenForm(search->m_forms.first(), 1, 1, 0));
        Flush();
        return doc;
    }
    static CMarkyView* View(CLxDoc* doc)
    {
        // A null document or one without views gives null, so a test may pass on an unchecked
        // document and assert only the view.
        return doc && !doc->Views().isEmpty() ? qobject_cast<CMarkyView*>(doc->Views().first()) : nullptr;
    }
    // The shown cells of every row joined by "|".
    static QStringList Rows(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            // Cells from m_nShown onwards are hidden and cut off here; tests that need them read
            // m_rows directly.
            rows << row.mid(0, doc->m_nShown).join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList Search(const QString& summary, const QString& account = QString(), const QString& first = QString(),
                       const QString& second = QString(), int side = LedgerSearchDialog::kAnySide)
    {
        SearchRowArray rows;
        // No months are given, so the query's defaults apply and cover months 1 to 12. The amounts
        // go in as text, without the dialog's checks.
        ReadSearchRows(LedgerSearchQuery{.side = side,
                                         .summary = summary,
                                         .account = account,
                                         .firstAmount = first,
                                         .secondAmount = second},
                       rows, &db, QStringLiteral("Subt"));
        QStringList out;
        for (const SearchRow& r : rows) {
            // Year, month and day run together into one field. The total row has no date, voucher,
            // code or name, so it starts with four bars.
            out << QStringList{r.year + r.month + r.day, r.voucher, r.code, r.name, r.summary,
                               QString::number(r.direction), Money(r.amount)}
                       .join(QLatin1Char('|'));
        }
        return out;
    }

    // A plain pointer that the fixture does not delete; SetUp registers the template with the
    // application.
    CLxDocTemplate* search = nullptr;
    // Declared before the dialog so that, should the members be destroyed without TearDown, the
    // dialog still goes before its document.
    std::unique_ptr<CLxDoc> dialogDoc;
    std::unique_ptr<LedgerSearchDialog> dialog;
};

// Each case breaks one rule and keeps the others, so the message and the focused field can only
// come from that rule.
TEST_F(SearchTest, TheDialogRefusesBadConditionsAndStaysOpen)
{
    PostJournal();
    struct Case {
        const char* name;
        const char* account;
        const char* first;
        const char* second;
        const char* start;
        const char* end;
        const char* message;
        int focus;
    };
    // The code 10 is refused although 101 begins with it, as only a whole account code counts. A
    // reversed range puts the focus on the second amount, and an end before the start on the end
    // month. The last case passes every field check: 102 has a single line, in March, so months 06
    // to 12 find nothing and the focus goes to the summary.
    const Case cases[] = {
        {"unknown account", "109", "", "", "01", "12", "给定的科代码不存在，请重输!", LedgerSearchDialog::IDC_ACCOUNT},
        {"parent prefix is no account", "10", "", "", "01", "12", "给定的科代码不存在，请重输!",
         LedgerSearchDialog::IDC_ACCOUNT},
        {"first amount no number", "101", "1.2.3", "", "01", "12", "非法的金额，请重输!",
         LedgerSearchDialog::IDC_AMOUNT_FROM},
        {"second amount no number", "101", "", "5-5", "01", "12", "非法的金额，请重输!",
         LedgerSearchDialog::IDC_AMOUNT_TO},
        {"reversed range", "101", "200", "100", "01", "12", "后一个金额应不小于前一个金额",
         LedgerSearchDialog::IDC_AMOUNT_TO},
        {"start month 0", "101", "", "", "0", "12", "起始月份不合理，请重输!", LedgerSearchDialog::IDC_START_MONTH},
        {"start month 13", "101", "", "", "13", "12", "起始月份不合理，请重输!", LedgerSearchDialog::IDC_START_MONTH},
        {"end month 13", "101", "", "", "01", "13", "终止月份不合理，请重输!", LedgerSearchDialog::IDC_END_MONTH},
        {"end before start", "101", "", "", "05", "04", "终止月份不合理，请重输!", LedgerSearchDialog::IDC_END_MONTH},
        {"nothing found", "102", "", "", "06", "12", "没有满足条件的记录", LedgerSearchDialog::IDC_SUMMARY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps text and focus of the previous one out of the result.
        LedgerSearchDialog& d = Dialog();
        // The dialog has to be on screen, since its visibility and its focused control are read
        // after the refusal.
        d.show();
        Type(d, LedgerSearchDialog::IDC_ACCOUNT, QString::fromUtf8(c.account));
        Type(d, LedgerSearchDialog::IDC_AMOUNT_FROM, QString::fromUtf8(c.first));
        Type(d, LedgerSearchDialog::IDC_AMOUNT_TO, QString::fromUtf8(c.second));
        Type(d, LedgerSearchDialog::IDC_START_MONTH, QString::fromUtf8(c.start));
        Type(d, LedgerSearchDialog::IDC_END_MONTH, QString::fromUtf8(c.end));
        lxtest::UiScript ui;
        // Registered before OnOK, which puts up the message box and waits for the answer.
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        d.OnOK();
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), fw::IDOK);
        EXPECT_EQ(fw::ControlId(d.focusWidget()), c.focus);
        d.hide();
    }
}

// Opening needs at least one search term, and months do not count as one. The order can be chosen
// only while an account is typed.
TEST_F(SearchTest, OpenAndOrderFollowWhatIsTyped)
{
    LedgerSearchDialog& d = Dialog();
    // Only the months: nothing to search for.
    EXPECT_FALSE(d.OpenButton()->isEnabled());
    EXPECT_FALSE(d.SortButton(true)->isEnabled());
    EXPECT_FALSE(d.SortButton(false)->isEnabled());
    EXPECT_TRUE(d.SortButton(false)->isChecked());
    // An amount alone is enough to open, but it leaves the choice of order disabled.
    Type(d, LedgerSearchDialog::IDC_AMOUNT_FROM, QStringLiteral("5"));
    EXPECT_TRUE(d.OpenButton()->isEnabled());
    Type(d, LedgerSearchDialog::IDC_AMOUNT_FROM, QString());
    EXPECT_FALSE(d.OpenButton()->isEnabled());
    Type(d, LedgerSearchDialog::IDC_ACCOUNT, QStringLiteral("101"));
    EXPECT_TRUE(d.OpenButton()->isEnabled());
    EXPECT_TRUE(d.SortButton(true)->isEnabled());
    // Typing an account also switches to the order by account. Emptying the field switches back,
    // so a disabled button is never left as the chosen one here.
    EXPECT_TRUE(d.SortButton(true)->isChecked());
    Type(d, LedgerSearchDialog::IDC_ACCOUNT, QString());
    EXPECT_TRUE(d.SortButton(false)->isChecked());
    EXPECT_FALSE(d.SortButton(false)->isEnabled());
}

TEST_F(SearchTest, TheDialogStartsFromTheStoredTexts)
{
    // The texts go by position: summary, account, two amounts, year, start and end month, order,
    // side. The "1" near the end selects the order by account and the closing "2" the credit side.
    LedgerSearchDialog& d = Dialog({QStringLiteral("提现"), QStringLiteral("101"), QStringLiteral("10"),
                                    QStringLiteral("20"), QStringLiteral("2017"), QStringLiteral("03"),
                                    QStringLiteral("04"), QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(LedgerSearchDialog::IDC_SUMMARY))->text(), QStringLiteral("提现"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(LedgerSearchDialog::IDC_ACCOUNT))->text(), QStringLiteral("101"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(LedgerSearchDialog::IDC_START_MONTH))->text(), QStringLiteral("03"));
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.GetDlgItem(LedgerSearchDialog::IDC_CREDIT))->isChecked());
    EXPECT_TRUE(d.SortButton(true)->isChecked());
}

TEST_F(SearchTest, StatementsSearchTheReviewedRowsOfTheCondition)
{
    // For 101 the total is 100 - 100 + 50 = 50 on the debit side. The line on 1011 and the one
    // with state 1 are missing from the rows and from the sum.
    PostJournal();
    // The account and its sub-accounts, never an account that only starts alike.
    EXPECT_EQ(Search(QString(), QStringLiteral("101")),
              (QStringList{QStringLiteral("20170305|0012|101|现金|提现|1|100.00"),
                           QStringLiteral("20170306|0013|101|现金|付差旅费|-1|100.00"),
                           QStringLiteral("20170410|0002|101-1|库存现金|提现备用|1|50.00"),
                           QStringLiteral("||||  合      计|1|50.00")}));
    // Debits and credits that cancel: the total's side is level.
    EXPECT_EQ(Search(QString(), QStringLiteral("102"), QStringLiteral("100"), QString(), LedgerSearchDialog::kAnySide),
              QStringList{QStringLiteral("20170305|0012|102|银行存款|提现|-1|100.00")});
    // Equal bounds pick the two lines of 100 on account 101, one debit and one credit. With the
    // total that makes three rows, and the net of zero gives direction 0.
    const QStringList level = Search(QString(), QStringLiteral("101"), QStringLiteral("100"), QStringLiteral("100"));
    // Asserted because last() on an empty list is not allowed.
    ASSERT_EQ(level.size(), 3);
    EXPECT_EQ(level.last(), QStringLiteral("||||  合      计|0|0.00"));
    // A range, and a side.
    EXPECT_EQ(Search(QString(), QString(), QStringLiteral("40"), QStringLiteral("60")).size(), 1);
    // Both ends of the range count: 30, 50 and three lines of 100 make five entries, and the total
    // is the sixth row.
    EXPECT_EQ(Search(QString(), QString(), QStringLiteral("30"), QStringLiteral("100")).size(), 6);
    // The other credit line, on 101, has a different summary, so one row remains and it gets no
    // total.
    EXPECT_EQ(Search(QStringLiteral("提现"), QString(), QString(), QString(), LedgerSearchDialog::kCreditSide),
              QStringList{QStringLiteral("20170305|0012|102|银行存款|提现|-1|100.00")});
    // The second amount alone searches for itself.
    EXPECT_EQ(Search(QString(), QString(), QString(), QStringLiteral("30")).size(), 1);
}

TEST_F(SearchTest, QuotesBracketsAndWildcardsInTheSummaryAreLiteralText)
{
    // The doubled quote is there for the posting statement; the row found below shows that one
    // quote is stored.
    Post({.date = "20170305", .voucher = "0001", .account = "101", .amount = 1, .summary = "O''Brien借款"});
    Post({.date = "20170306", .voucher = "0002", .account = "101", .amount = 2, .summary = "付[甲]*款"});
    // This row is the decoy. Read as a Like pattern, the brackets would be a set of characters and
    // the star any text, and the search for "[甲]*" would return it too.
    Post({.date = "20170307", .voucher = "0003", .account = "101", .amount = 3, .summary = "付甲款"});
    EXPECT_EQ(Search(QStringLiteral("O'Brien")),
              QStringList{QStringLiteral("20170305|0001|101|现金|O'Brien借款|1|1.00")});
    EXPECT_EQ(Search(QStringLiteral("[甲]*")), QStringList{QStringLiteral("20170306|0002|101|现金|付[甲]*款|1|2.00")});
    // If the quote ended the literal, the condition would be true for every row, and the three
    // posted ones would come back.
    EXPECT_TRUE(Search(QStringLiteral("') Or ('1'='1")).isEmpty());
    // An account code with a wildcard matches only itself.
    EXPECT_TRUE(Search(QString(), QStringLiteral("10*")).isEmpty());
}

TEST_F(SearchTest, StatementAndCaptionFollowTheCondition)
{
    // The amount bounds carry a margin of 0.000001, so a stored 10.00 that is off by a rounding
    // error still falls inside. The debit side becomes F=1, and the account term takes the code
    // itself and what follows it after a dash.
    EXPECT_EQ(SearchCountStatement(LedgerSearchQuery{.startMonth = 3,
                                                     .endMonth = 4,
                                                     .side = LedgerSearchDialog::kDebitSide,
                                                     .summary = QStringLiteral("提现"),
                                                     .account = QStringLiteral("101"),
                                                     .firstAmount = QStringLiteral("10"),
                                                     .secondAmount = QStringLiteral("20")}),
              QStringLiteral("Select Count(*) From P0 Where Val(TT)>=3 And Val(TT)<=4 And MK='4' And F=1 And "
                             "Instr(1,MRY,'提现',0)>0 And (KNO='101' Or KNO Like '101-*') And MY-10.00>=-0.000001 "
                             "And MY-20.00<=0.000001"));
    // With accounts set to false the statement reads PX. Two equal amounts turn into one
    // comparison within 0.00001 and not a range, no side means no condition on F, and the months
    // default to 1 and 12.
    LedgerSearchQuery items{.accounts = false, .firstAmount = QStringLiteral("5"), .secondAmount = QStringLiteral("5")};
    EXPECT_EQ(SearchCountStatement(items), QStringLiteral("Select Count(*) From PX Where Val(TT)>=1 And Val(TT)<=12 And MK='4' And "
                                    "abs(MY-5.00)<0.00001"));
    // The order is the one thing changed, so the condition has to come out the same as in the
    // count; otherwise the count would not tell how many rows will be read.
    items.byAccount = true;
    EXPECT_EQ(SearchStatement(items),
              QStringLiteral("Select F,MY,Rtrim(T) As EntryDate,Rtrim(DZ) As VoucherNo,Rtrim(KNO) As Account,"
                             "Rtrim(MRY) As Summary  From PX Where Val(TT)>=1 And "
                             "Val(TT)<=12 And MK='4' And abs(MY-5.00)<0.00001 Order By KNO,TT,DZ"));

    struct Case {
        const char* account;
        int start, end;
        const char* first;
        const char* second;
        int side;
        const char* summary;
        const char* caption;
    };
    // Equal months are named once, and the account part disappears without a code. Amounts are
    // shown with two decimals, so 8.5 reads 8.50. Equal amounts, or the second one alone, read as
    // a single limit and not as a range. Side 3 adds nothing, while 1 and 2 add their word in
    // brackets after the amount.
    const Case cases[] = {
        {"101", 3, 3, "", "", 3, "", "账户：现金  2017 年 3 月"},
        {"101", 3, 5, "10", "20", 1, "提现", "账户：现金  2017 年 3 月 至 5 月 金额在[10.00 ～ 20.00]内(借方) 摘要包含“提现”"},
        {"", 1, 12, "7", "7", 2, "", "  2017 年 1 月 至 12 月 限制金额 = 7.00(贷方)"},
        {"", 1, 12, "", "8.5", 3, "", "  2017 年 1 月 至 12 月 限制金额 = 8.50"},
    };
    for (const Case& c : cases) {
        // The account name is passed only together with a code, as an empty code has no name to
        // show.
        EXPECT_EQ(LedgerSearchDialog::BuildCaption(QString::fromUtf8(c.account),
                                                   *c.account ? QStringLiteral("现金") : QString(),
                                                   QStringLiteral("2017"), c.start, c.end, QString::fromUtf8(c.first),
                                                   QString::fromUtf8(c.second), c.side, QString::fromUtf8(c.summary)),
                  QString::fromUtf8(c.caption));
    }
}

TEST_F(SearchTest, OpeningListsTheRowsStoresTheTextsAndShowsTheCaption)
{
    PostJournal();
    // The four fields narrow the journal to two entries: the 付差旅费 line has another summary, and
    // the April line of 70 is not reviewed. The total is therefore 100 + 50 = 150.
    CMarkyDoc* doc = OpenSearch([](LedgerSearchDialog& d) {
        Type(d, LedgerSearchDialog::IDC_SUMMARY, QStringLiteral("提现"));
        Type(d, LedgerSearchDialog::IDC_ACCOUNT, QStringLiteral("101"));
        Type(d, LedgerSearchDialog::IDC_START_MONTH, QStringLiteral("3"));
        Type(d, LedgerSearchDialog::IDC_END_MONTH, QStringLiteral("4"));
    });
    ASSERT_TRUE(doc);
    CMarkyView* view = View(doc);
    ASSERT_TRUE(view);
    // 月|日|凭证|代码|摘要|方向|金额; the year and the name hidden.
    EXPECT_EQ(Rows(doc), (QStringList{QStringLiteral("03|05|0012|101|提现|借|100"),
                                      QStringLiteral("04|10|0002|101-1|提现备用|借|50"),
                                      QStringLiteral("||||  合      计|借|150")}));
    // Hidden cells follow the shown ones, so their index is m_nShown plus the cell's constant.
    EXPECT_EQ(doc->m_rows[1].value(doc->m_nShown + CMarkyDoc::kNameCell), QStringLiteral("库存现金"));
    EXPECT_EQ(doc->m_rows[1].value(doc->m_nShown + CMarkyDoc::kDateCell), QStringLiteral("20170410"));
    // The months are stored as typed, without a leading zero. The "1" comes from typing an
    // account, which chose the order by account, and the "3" means either side.
    EXPECT_EQ(doc->QueryTexts(), (QStringList{QStringLiteral("提现"), QStringLiteral("101"), QString(), QString(),
                                              QStringLiteral("2017"), QStringLiteral("3"), QStringLiteral("4"),
                                              QStringLiteral("1"), QStringLiteral("3")}));
    FormNote note;
    note.sNote = QStringLiteral("条件");
    view->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("账户：现金  2017 年 3 月 至 4 月 摘要包含“提现”"));
    // The heading: the year over month and day.
    bool yearBlock = false;
    // The whole heading is searched, so the test does not depend on where the year block stands.
    for (const FormHeaderBlock& block : doc->m_definition.m_headerBlocks) {
        yearBlock = yearBlock || block.sWords == u"2017年";
    }
    EXPECT_TRUE(yearBlock);

    // A reviewed row posted later shows after the refresh.
    Post({.date = "20170320", .voucher = "0020", .account = "101", .amount = 5, .summary = "提现零"});
    // No dialog is scripted here, so the refresh has to run with the stored conditions. The new
    // March line meets them and makes the fourth row.
    fw::ExecuteCommand(view, ID_BOOK_RELOAD);
    EXPECT_EQ(Rows(doc).size(), 4);
    // The view keeps its own row count, which has to follow the document after a refresh.
    EXPECT_EQ(view->nTextRows, 4);
}

TEST_F(SearchTest, OneRowHasNoTotalAndCancelledSearchOpensNothing)
{
    PostJournal();
    CMarkyDoc* doc = OpenSearch([](LedgerSearchDialog& d) { Type(d, LedgerSearchDialog::IDC_SUMMARY, QStringLiteral("差旅")); });
    ASSERT_TRUE(doc);
    // The summary is found anywhere in the text, here in the middle of 付差旅费. A total under a
    // single row would only repeat it, so none is added.
    EXPECT_EQ(Rows(doc), QStringList{QStringLiteral("03|06|0013|101|付差旅费|贷|100")});
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(LedgerSearchDialog::IDD, [](QDialog& d) { static_cast<LedgerSearchDialog&>(d).OnCancel(); });
        // OnCancel in the scripted dialog has to reach the caller as a null document.
        EXPECT_EQ(search->OpenForm(search->m_forms.first(), 1, 1, 0), nullptr);
    }
}

TEST_F(SearchTest, AFoundRowOpensItsVoucherWithTheRight)
{
    PostJournal();
    CMarkyDoc* doc = OpenSearch([](LedgerSearchDialog& d) { Type(d, LedgerSearchDialog::IDC_ACCOUNT, QStringLiteral("101")); });
    CMarkyView* view = View(doc);
    ASSERT_TRUE(view);
    // The voucher form is registered before the command runs, so that there is a form to open and
    // its arguments can be recorded.
    CLxDocTemplate* voucher = RegisterVoucherForm();

    view->Cursor().SetRow(0);
    // The key is the two-digit month, an underscore and the voucher number: 20170305 with 0012
    // gives 03_0012.
    EXPECT_EQ(view->VoucherKey(0), QStringLiteral("03_0012"));
    ASSERT_TRUE(view->IsContextCommandEnabled(ID_VIEW_VOUCHER));
    fw::ExecuteCommand(view, ID_VIEW_VOUCHER);
    EXPECT_EQ(g_voucherArguments, QStringList{QStringLiteral("03_0012")});
    EXPECT_EQ(voucher->Documents().size(), 1);

    // The total row has no voucher.
    g_voucherArguments.clear();
    // The last row is the total. It belongs to no single entry, so the command is disabled there.
    view->Cursor().SetRow(doc->GetRowCount() - 1);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_VIEW_VOUCHER));
    // The command is sent although it is disabled, to show that the handler itself opens nothing.
    fw::ExecuteCommand(view, ID_VIEW_VOUCHER);
    EXPECT_TRUE(g_voucherArguments.isEmpty());
    // Neither account step is handled here.
    view->Cursor().SetRow(0);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_PREVIOUS_ACCOUNT));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_NEXT_ACCOUNT));
    // The account step stays disabled on the total row too, so the row under the cursor makes no
    // difference.
    view->Cursor().SetRow(doc->GetRowCount() - 1);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_NEXT_ACCOUNT));
}

TEST_F(SearchTest, TheContextMenuOffersVoucherAndRefresh)
{
    PostJournal();
    CMarkyDoc* doc = OpenSearch([](LedgerSearchDialog& d) { Type(d, LedgerSearchDialog::IDC_ACCOUNT, QStringLiteral("102")); });
    CMarkyView* view = View(doc);
    ASSERT_TRUE(view);
    fw::MenuPtr menu = fw::Menu::Create();
    fw::MenuPtr popup = menu->AddPopup(QStringLiteral("LxFormMenu"));
    // Cut and select all are the marks by which the added items find their places: the voucher
    // goes above cut, the refresh directly above select all.
    popup->AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切"));
    popup->AppendMenu(fw::ID_EDIT_SELECT_ALL, QStringLiteral("全选"));
    view->AddContextMenuItems(*popup);
    const int voucher = popup->FindCommand(ID_VIEW_VOUCHER);
    const int cut = popup->FindCommand(fw::ID_EDIT_CUT);
    const int reload = popup->FindCommand(ID_BOOK_RELOAD);
    // Checked first because a negative index for a missing item would also pass the comparison
    // with cut.
    ASSERT_GE(voucher, 0);
    EXPECT_LT(voucher, cut);
    EXPECT_EQ(reload + 1, popup->FindCommand(fw::ID_EDIT_SELECT_ALL));
    EXPECT_EQ(popup->GetMenuString(voucher), QStringLiteral("查凭证"));
}

TEST_F(SearchTest, ThePrintedPageShowsTheConditionAndTheRows)
{
    PostJournal();
    CMarkyDoc* doc = OpenSearch([](LedgerSearchDialog& d) { Type(d, LedgerSearchDialog::IDC_SUMMARY, QStringLiteral("提现")); });
    CMarkyView* view = View(doc);
    ASSERT_TRUE(view);
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("searchprint")) + QStringLiteral("/s.pdf");
    {
        // The host lives only in this block, so it is gone before the PDF is opened for reading.
        lxtest::PdfPrintHost host(pdf);
        // Direct printing is switched on for this one command and switched off again right after
        // it.
        view->SetPrintDirect(1);
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
        view->SetPrintDirect(0);
    }
    // Asserted because the text of page 1 is read next.
    ASSERT_GT(lxtest::PdfPageCount(pdf), 0);
    const QString page = lxtest::PdfText(pdf, 1);
    // The caption, a found row and the year heading come from different parts of the form, so each
    // is looked for on its own.
    EXPECT_TRUE(page.contains(QStringLiteral("摘要包含“提现”"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("提现备用")));
    EXPECT_TRUE(page.contains(QStringLiteral("2017年")));
}

} // namespace
} // namespace bookstest
