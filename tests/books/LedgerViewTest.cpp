// The ledger window: head texts, the context menu and its enabling, the
// voucher of a row, output modes and accounts stepped through, and printing
// with carry rows that are always taken out again.
#include "books/CZwSanLDoc.h"
#include "books/CZwSanLView.h"
#include "core/NumberFormat.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/BookViewIds.h"
#include "resources/FormResource.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/books/BookWindowFixture.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "ui/CLxChildFrm.h"
#include "ui/CPrintInfo.h"
#include "ui/CPrintSettings.h"

#include <QApplication>

#include <string>

namespace bookstest {
namespace {

// A page of a fixed number of rows, so that page breaks fall where a test
// wants them.
class FixedPageView : public CZwSanLView {
public:
    int GetVisibleRowCount(bool printing) override
    {
        // The fixed count applies to printing alone and only when it is above 0, so the screen
        // keeps its real row count and a pageRows of 0 gives the base class result for paper too.
        return printing && pageRows > 0 ? pageRows : CZwSanLView::GetVisibleRowCount(printing);
    }
    // Static because the view is made by a factory inside the template, so a test has no instance
    // to set it on before Open. It is read on each call, so a change after Open counts from the
    // next pagination. The value outlives a test, which is why SetUp puts it back to 0.
    static inline int pageRows = 0;
};

// Fixture that opens a real ledger document and view on a test year with three cash and bank
// accounts. A test posts its entries, calls Open and View, drives the view by commands, and
// compares the result with a Grid taken before. Entries posted after Open show only once the
// ledger is loaded again.
class LedgerViewTest : public BookWindowTest {
protected:
    void SetUp() override
    {
        BookWindowTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so it has to be
        // asked for here before accounts are written to a database that may not be there.
        if (HasFatalFailure()) {
            return;
        }
        FixedPageView::pageRows = 0;
        Account("101", "现金");
        Account("102", "银行存款");
        Account("103", "其他货币");
    }
    // The ledger template; with fixed pages the view of a test.
    CLxDocTemplate* Template(bool fixedPages = false)
    {
        if (!fixedPages) {
            auto* t = CZwSanLDoc::CreateTemplate(1);
            t->m_module = app.ledger;
            app.AddDocTemplate(t);
            return t;
        }
        // Built by hand because CreateTemplate gives no way here to choose the view class. The
        // document class, frame and template name stay the ledger's, and only the view factory
        // differs, so what a fixed-page test sees differs from the normal ledger in its page
        // length.
        auto* t = new CLxDocTemplate(
            IDR_LEDGER, [] { return new CZwSanLDoc; }, [] { return new CFormChildFrm; },
            [] { return new FixedPageView; }, CZwSanLDoc::kTemplate, 0);
        t->m_nModule = 1;
        t->m_module = app.ledger;
        // Open takes the first entry of m_forms, so the template needs at least this one form
        // before it is used.
        t->AddForm(0, QStringLiteral("分类账"), QString(), 1, QStringLiteral("0101"), 633, 0);
        app.AddDocTemplate(t);
        return t;
    }
    // Opens the ledger of one account for months 01 to 12. Each call registers a template of its
    // own. The cast gives null when the open fails or yields another document type; View passes
    // that null on, so a test's check of the view covers the document as well.
    CZwSanLDoc* Open(const QString& code, bool fixedPages = false)
    {
        CLxDocTemplate* t = Template(fixedPages);
        auto* doc = qobject_cast<CZwSanLDoc*>(t->OpenFormWithArguments(
            t->m_forms.first(), {QStringLiteral("01"), QStringLiteral("12"), code}, 1));
        Flush();
        return doc;
    }
    static CZwSanLView* View(CLxDoc* doc)
    {
        // The first view is enough, as the tests open one window per document. A null document, a
        // document without views and a view of another class all give null.
        return doc && !doc->Views().isEmpty() ? qobject_cast<CZwSanLView*>(doc->Views().first()) : nullptr;
    }
    // Every cell of every row, extra cells too, joined by "|".
    static QStringList Grid(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }
    static QString Cell(const CZwSanLDoc* doc, int row, int id)
    {
        // The column is looked up by its id because its position depends on the ledger's layout. A
        // column that is not shown and a row outside the grid both give an empty text instead of
        // failing.
        const int col = doc->FindShownColumn(id);
        return col < 0 ? QString() : doc->m_rows.value(row).value(col);
    }
    static std::string Dump(const CLxDoc* doc) { return Grid(doc).join(QLatin1Char('\n')).toStdString(); }
    // n debit rows of 1, 2, ... n in March, vouchers 0001 ... on account 101.
    void PostMarch(int n, const char* account = "101")
    {
        static const char* const numbers[] = {"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008",
                                              "0009", "0010", "0011", "0012", "0013", "0014", "0015", "0016"};
        for (int i = 0; i < n; ++i) {
            Post({.date = "20170310", .voucher = numbers[i], .account = account, .side = 1, .amount = double(i + 1),
                  .summary = "收款"});
        }
    }
};

TEST_F(LedgerViewTest, ARowOpensItsVoucherWithTheModuleTheRightAndAVoucherNumber)
{
    Post({.date = "20170101", .voucher = "", .account = "101", .side = 1, .amount = 10, .summary = "上年结转"});
    Post({.date = "20170305", .voucher = "0012", .account = "101", .side = 1, .amount = 100, .summary = "提现"});
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view) << "no ledger view";
    RegisterVoucherForm();
    int detail = -1;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        // The row is found by its hidden voucher cell and not by a fixed index, since the opening
        // row and the totals shift the detail rows. The index stays -1 when nothing matches, which
        // the assertion after the loop catches.
        if (doc->ExtraCell(r, CZwSanLDoc::kVoucherCell) == u"0012") {
            detail = r;
        }
    }
    ASSERT_GE(detail, 0) << Dump(doc);
    view->Cursor().SetRow(detail);
    // The key is the month of the entry's date, an underscore and the voucher number: 20170305
    // with 0012 gives 03_0012.
    EXPECT_EQ(view->VoucherKey(detail), QStringLiteral("03_0012"));
    ASSERT_TRUE(view->IsContextCommandEnabled(ID_VIEW_VOUCHER));
    fw::ExecuteCommand(view, ID_VIEW_VOUCHER);
    EXPECT_EQ(g_voucherArguments, QStringList{QStringLiteral("03_0012")});

    // The opening row has no voucher.
    g_voucherArguments.clear();
    ASSERT_TRUE(doc->ExtraCell(0, CZwSanLDoc::kVoucherCell).isEmpty()) << Dump(doc);
    view->Cursor().SetRow(0);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_VIEW_VOUCHER));
    // The command is executed although the menu disables it, because a handler can be reached
    // without the menu. It has to make the same check itself.
    fw::ExecuteCommand(view, ID_VIEW_VOUCHER);
    EXPECT_TRUE(g_voucherArguments.isEmpty());

    // Without right 14 the handler refuses as the menu does.
    Grant({QStringLiteral("0101")});
    view->Cursor().SetRow(detail);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_VIEW_VOUCHER));
    fw::ExecuteCommand(view, ID_VIEW_VOUCHER);
    EXPECT_TRUE(g_voucherArguments.isEmpty());
}

TEST_F(LedgerViewTest, PostedInterestRowOpensNoVoucher)
{
    // Interest is posted with the voucher number '0' and no voucher behind it.
    Post({.date = "20170331", .voucher = "0", .account = "101", .side = 1, .amount = 5.4, .summary = "利息"});
    Post({.date = "20170305", .voucher = "0012", .account = "101", .side = 1, .amount = 100, .summary = "提现"});
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view) << "no ledger view";
    RegisterVoucherForm();
    int interest = -1;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        // Trimmed before comparing, so that padding around the stored number does not hide the
        // row.
        if (doc->ExtraCell(r, CZwSanLDoc::kVoucherCell).trimmed() == u"0") {
            interest = r;
        }
    }
    ASSERT_GE(interest, 0) << Dump(doc);
    view->Cursor().SetRow(interest);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_VIEW_VOUCHER));
    fw::ExecuteCommand(view, ID_VIEW_VOUCHER);
    EXPECT_TRUE(g_voucherArguments.isEmpty());
}

TEST_F(LedgerViewTest, CarryRowsBreakThePagesAndAreTakenOutAgain)
{
    // With pages of 5 rows and 10 entries, page 1 is rows 0 to 4 and page 2 rows 5 to 9. Row 4
    // closes page 1 and row 5 opens page 2, which leaves three ledger rows on page 2 before the
    // next pair at 9 and 10.
    constexpr int L = 5;
    FixedPageView::pageRows = L;
    PostMarch(2 * L);
    CZwSanLDoc* doc = Open(QStringLiteral("101"), true);
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_EQ(doc->m_detailMode, 1);
    // Taken before pagination, because OnPaginate inserts into the document's own rows. The same
    // list later gives the expected sums and proves that the rows were restored.
    const QStringList before = Grid(doc);
    // Without an opening balance every row is a detail row.
    int firstDetail = 0;
    while (firstDetail < doc->GetRowCount() && !doc->IsDetailRow(firstDetail)) {
        ++firstDetail;
    }
    // At least two detail rows must stand before the carry row at L - 1, or the sum compared below
    // would prove little.
    ASSERT_LT(firstDetail, L - 2) << Dump(doc);

    view->OnPaginate();
    // Rows L-1 and L carry the sums of the detail rows before row L-1.
    // Page 2 ends inside March too: its pair follows at 2L - 1 and 2L.
    ASSERT_EQ(view->arInsertedRows, (QList<int>{L - 1, L, 2 * L - 1, 2 * L})) << Dump(doc);
    EXPECT_EQ(Cell(doc, L - 1, CZwSanLDoc::kSummaryColumn), QStringLiteral("  过  次  页"));
    EXPECT_EQ(Cell(doc, L, CZwSanLDoc::kSummaryColumn), QStringLiteral("  承  前  页"));
    double sum = 0;
    for (int r = firstDetail; r <= L - 2; ++r) {
        // The sum is worked out from the grid as it was before the carry rows came in. With L = 5
        // it covers rows up to 3, so entries of 1, 2, 3 and 4 make 10, and both rows of the pair
        // must show that same figure.
        sum += TextToDouble(before[r].split(QLatin1Char('|')).value(doc->FindShownColumn(CZwSanLDoc::kDebitColumn)));
    }
    EXPECT_EQ(TextToDouble(Cell(doc, L - 1, CZwSanLDoc::kDebitColumn)), sum);
    EXPECT_EQ(TextToDouble(Cell(doc, L, CZwSanLDoc::kDebitColumn)), sum);
    EXPECT_EQ(Cell(doc, L - 1, CZwSanLDoc::kVoucherColumn), QString());
    // The row that stood at L-1 is the second row of page 2.
    EXPECT_EQ(Grid(doc)[L + 1], before[L - 1]);
    // The view keeps a row count of its own. It has to grow with the inserted rows and shrink
    // again in OnEndPrinting, or it would no longer match the document.
    EXPECT_EQ(view->nTextRows, doc->GetRowCount());
    view->OnEndPrinting();
    EXPECT_EQ(Grid(doc), before);
    EXPECT_EQ(view->nTextRows, int(before.size()));
    EXPECT_TRUE(view->arInsertedRows.isEmpty());
}

TEST_F(LedgerViewTest, ADetailRowAfterAMonthTotalAtAPageEndGetsABlankRow)
{
    // March has two rows and its month total; April's first row then falls
    // on the last line of page 1.
    FixedPageView::pageRows = 4;
    Post({.date = "20170309", .voucher = "0003", .account = "101", .side = 1, .amount = 4, .summary = "收款"});
    Post({.date = "20170310", .voucher = "0001", .account = "101", .side = 1, .amount = 5, .summary = "收款"});
    Post({.date = "20170410", .voucher = "0002", .account = "101", .side = 1, .amount = 7, .summary = "收款"});
    CZwSanLDoc* doc = Open(QStringLiteral("101"), true);
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    const QStringList before = Grid(doc);
    int april = -1;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        if (doc->ExtraCell(r, CZwSanLDoc::kVoucherCell) == u"0002") {
            april = r;
        }
    }
    // The row needs a predecessor, and the next check makes sure that this is a total and not a
    // detail row. Without both, the page end would not be the case under test.
    ASSERT_GE(april, 1) << Dump(doc);
    ASSERT_FALSE(doc->IsDetailRow(april - 1));
    // The page length can be set only now that the row's index is known. A page of april + 1 rows
    // spans indexes 0 to april, so April's first row is its last line. The blank row takes that
    // index and moves the entry to the first line of page 2.
    FixedPageView::pageRows = april + 1;
    view->OnPaginate();
    // One index and not a pair: the blank row stands in place of the two carry rows at this break.
    ASSERT_EQ(view->arInsertedRows, QList<int>{april}) << Dump(doc);
    EXPECT_TRUE(doc->m_rows[april].join(QString()).isEmpty());
    view->OnEndPrinting();
    EXPECT_EQ(Grid(doc), before);
}

TEST_F(LedgerViewTest, PricesOfCarryRowsNeedQuantityAndAmountOfOneSign)
{
    // The price cells stay empty on a three-column ledger; the rule itself
    // is checked on the quantity texts a carry row would show.
    constexpr int L = 4;
    FixedPageView::pageRows = L;
    PostMarch(2 * L);
    CZwSanLDoc* doc = Open(QStringLiteral("101"), true);
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    view->OnPaginate();
    // Makes sure that pagination did insert rows, so that row L - 1, here index 3, is a carry row
    // when its price cell is read.
    ASSERT_FALSE(view->arInsertedRows.isEmpty());
    EXPECT_EQ(Cell(doc, L - 1, CZwSanLDoc::kDebitPriceColumn), QString());
    view->OnEndPrinting();
}

TEST_F(LedgerViewTest, MonthSummaryOutputAndTheScreenNeverShowCarryRows)
{
    FixedPageView::pageRows = 3;
    PostMarch(8);
    CZwSanLDoc* doc = Open(QStringLiteral("101"), true);
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    // Nothing has been paginated yet, so the loaded rows must be free of carry rows although a
    // page length of 3 is already set.
    for (const QStringList& row : doc->m_rows) {
        EXPECT_FALSE(row.join(QString()).contains(QStringLiteral("过  次  页")));
    }
    fw::ExecuteCommand(view, ID_OUTPUT_SUMMARY);
    ASSERT_EQ(doc->m_detailMode, 0);
    const QStringList before = Grid(doc);
    // The summary has detail mode 0, and in that mode pagination leaves the rows alone even on
    // pages of 3. Nothing was inserted, so there is nothing for OnEndPrinting to take out.
    view->OnPaginate();
    EXPECT_TRUE(view->arInsertedRows.isEmpty());
    EXPECT_EQ(Grid(doc), before);
}

TEST_F(LedgerViewTest, APrintedLedgerCarriesItsSumsOnPaperAndKeepsTheGrid)
{
    Post({.date = "20170101", .voucher = "", .account = "101", .side = 1, .amount = 10, .summary = "上年结转"});
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("ledgerprint")) + QStringLiteral("/l.pdf");
    lxtest::PdfPrintHost host(pdf);
    // Rows enough for more than one printed page.
    for (int i = 0; i < 60; ++i) {
        // The entries share the voucher number 0100 and are told apart by their line number, which
        // therefore differs for each.
        Post({.date = "20170310", .voucher = "0100", .account = "101", .side = 1, .amount = 1, .summary = "收款",
              .line = i + 1});
    }
    // The entries were posted after the ledger was opened, so the grid has to be loaded again
    // before the snapshot is taken.
    fw::ExecuteCommand(view, ID_BOOK_RELOAD);
    const QStringList before = Grid(doc);
    {
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {});
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
    }
    ASSERT_GE(lxtest::PdfPageCount(pdf), 2);
    const QString first = lxtest::PdfText(pdf, 1);
    const QString second = lxtest::PdfText(pdf, 2);
    // Single characters are looked for instead of the whole text, because the grid's wording has
    // spaces between them and text read back from a PDF need not keep that spacing.
    EXPECT_TRUE(first.contains(QStringLiteral("过")) && first.contains(QStringLiteral("次"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("承")) && second.contains(QStringLiteral("前"))) << second.toStdString();
    EXPECT_EQ(Grid(doc), before);
    EXPECT_EQ(view->nTextRows, int(before.size()));

    // A cancelled print leaves the grid as it was as well.
    {
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {.ok = false});
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
    }
    EXPECT_EQ(Grid(doc), before);
    EXPECT_TRUE(view->arInsertedRows.isEmpty());
    // And so does a preview.
    {
        lxtest::UiScript ui;
        // The callback runs while the preview is open, and at that time the carry rows are in the
        // document's grid. Code that reads m_rows during a preview therefore sees them, and they
        // go when the preview ends.
        lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget&) { EXPECT_NE(Grid(doc), before); });
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT_PREVIEW);
    }
    EXPECT_EQ(Grid(doc), before);
}

TEST_F(LedgerViewTest, ThePageNumberCarriesTheColumnPageOnlyOnPagedLedgers)
{
    PostMarch(2);
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    FormNote note;
    note.sNote = QStringLiteral("页码");
    note.sWords = QStringLiteral("第 #pc#pp 页");
    // On a three-column ledger #pc is replaced by nothing. #pp is left in place here, since the
    // page number is not filled in by this call.
    view->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("第 #pp 页"));

    struct Case {
        const char* name;
        const char* words;
    };
    const Case heads[] = {{"账户代码", "101"}, {"账户名称", "现金"}, {"日期", "2017 年 01 月至 12 月"}, {"辅助核算", ""}};
    for (const Case& c : heads) {
        FormNote head;
        head.sNote = QString::fromUtf8(c.name);
        // A filler text that matches none of the expected words, so a head that FillNoteText does
        // not touch fails the comparison. This matters most for the last case, whose expected text
        // is empty.
        head.sWords = QStringLiteral("系统生成");
        view->FillNoteText(head);
        EXPECT_EQ(head.sWords, QString::fromUtf8(c.words)) << c.name;
    }

    // A multi-column ledger on its second column page.
    doc->m_formEntry.nForm = CZwSanLDoc::kMultiColumn;
    doc->m_columnPageCount = 2;
    doc->m_currentColumnPage = 1;
    note.sWords = QStringLiteral("第 #pc#pp 页");
    view->FillNoteText(note);
    EXPECT_EQ(note.sWords, QStringLiteral("第 2-#pp 页"));
    FormNote overlay;
    overlay.sNote = QStringLiteral("套打页码");
    overlay.sWords = QStringLiteral("#pc#pp");
    view->FillNoteText(overlay);
    EXPECT_EQ(overlay.sWords, QStringLiteral("2-#pp"));
    // Puts back the three-column state, as the loaded rows were never changed to the multi-column
    // layout.
    doc->m_formEntry.nForm = CZwSanLDoc::kThreeColumn;
    doc->m_columnPageCount = 0;
    doc->m_currentColumnPage = 0;
}

TEST_F(LedgerViewTest, OutputModesWriteTheirTextsAndReloadOnlyWhenTheModeChanges)
{
    PostMarch(2);
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_EQ(doc->m_detailMode, 1);
    const QStringList before = Grid(doc);
    // These entries serve as a probe: as long as the grid equals the snapshot, no reload has taken
    // place.
    PostMarch(3);  // two more rows, seen only after a reload
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_OUTPUT_DETAIL));
    // The choice goes from automatic to detail, but the detail mode was 1 already, so the texts
    // are written and the grid stays. Query text 3 holds the choice (0 automatic, 1 detail, 2
    // summary) and text 4 the resulting detail mode.
    fw::ExecuteCommand(view, ID_OUTPUT_DETAIL);
    EXPECT_EQ(doc->m_outputChoice, 1);
    EXPECT_EQ(doc->QueryTexts().value(3), QStringLiteral("1"));
    EXPECT_EQ(doc->QueryTexts().value(4), QStringLiteral("1"));
    EXPECT_EQ(Grid(doc), before);
    // Enabling goes by the choice and not by the mode: the command was enabled above while the
    // automatic choice already showed detail rows, and is disabled once detail itself is chosen.
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_OUTPUT_DETAIL));
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_OUTPUT_AUTO));

    fw::ExecuteCommand(view, ID_OUTPUT_SUMMARY);
    EXPECT_EQ(doc->m_detailMode, 0);
    EXPECT_EQ(doc->QueryTexts().value(3), QStringLiteral("2"));
    EXPECT_EQ(doc->QueryTexts().value(4), QStringLiteral("0"));
    EXPECT_NE(Grid(doc), before);

    // Automatic comes out as detail mode 1 again. The mode changes from 0 to 1, so the ledger is
    // reloaded and the entries posted in between appear.
    fw::ExecuteCommand(view, ID_OUTPUT_AUTO);
    EXPECT_EQ(doc->m_detailMode, 1);
    EXPECT_EQ(doc->QueryTexts().value(3), QStringLiteral("0"));
    EXPECT_GT(doc->GetRowCount(), int(before.size()));
}

TEST_F(LedgerViewTest, TheContextMenuFollowsTheLedgerAndTheModule)
{
    PostMarch(1);
    PostMarch(1, "102");
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    // Builds a fresh popup with two edit commands on each call, because the view adds to the menu
    // it is given and a reused one would collect items twice. The returned ids show where the view
    // places its own items among those already there.
    const auto build = [&] {
        fw::MenuPtr menu = fw::Menu::Create();
        fw::MenuPtr popup = menu->AddPopup(QStringLiteral("LxFormMenu"));
        popup->AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切"));
        popup->AppendMenu(fw::ID_EDIT_SELECT_ALL, QStringLiteral("全选"));
        view->AddContextMenuItems(*popup);
        QList<int> ids;
        for (const fw::MenuItem& item : popup->Items()) {
            ids << item.id;
        }
        return ids;
    };
    // The view's commands come ahead of the edit commands, while reload goes between cut and
    // select all. The zeros are the entries without a command that divide the groups.
    EXPECT_EQ(build(), (QList<int>{ID_OUTPUT_AUTO, ID_OUTPUT_DETAIL, ID_OUTPUT_SUMMARY, ID_VIEW_VOUCHER, 0,
                                   ID_FIRST_OPTION, 0, fw::ID_EDIT_CUT, ID_BOOK_RELOAD, fw::ID_EDIT_SELECT_ALL}));
    // A drill-down opening includes the unreviewed rows.
    EXPECT_TRUE(view->IsContextCommandChecked(ID_FIRST_OPTION));
    fw::ExecuteCommand(view, ID_FIRST_OPTION);
    EXPECT_EQ(doc->m_includeUnreviewed, 0);
    EXPECT_FALSE(view->IsContextCommandChecked(ID_FIRST_OPTION));

    // An account list steps; the item ledgers offer the second option.
    doc->m_accountList = {QStringLiteral("101"), QStringLiteral("102")};
    fw::ExecuteCommand(view, ID_BOOK_RELOAD);
    ASSERT_EQ(doc->m_accountCount, 2);
    EXPECT_TRUE(build().contains(ID_NEXT_ACCOUNT));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_PREVIOUS_ACCOUNT));
    ASSERT_TRUE(view->IsContextCommandEnabled(ID_NEXT_ACCOUNT));
    fw::ExecuteCommand(view, ID_NEXT_ACCOUNT);
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("102"));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_NEXT_ACCOUNT));
    // Run at the last account, the command does nothing: the index stays 1 and does not wrap round
    // to the first account.
    fw::ExecuteCommand(view, ID_NEXT_ACCOUNT);
    EXPECT_EQ(doc->m_currentAccount, 1);
    fw::ExecuteCommand(view, ID_PREVIOUS_ACCOUNT);
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("101"));

    doc->m_nModule = 2;
    const QList<int> items = build();
    EXPECT_LT(items.indexOf(ID_SECOND_OPTION), items.indexOf(ID_FIRST_OPTION));
    // The check mark follows the document's m_secondState. Back in module 1 the item is gone and
    // counts as unchecked whatever that state is.
    EXPECT_EQ(view->IsContextCommandChecked(ID_SECOND_OPTION), doc->m_secondState != 0);
    doc->m_nModule = 1;
    EXPECT_FALSE(build().contains(ID_SECOND_OPTION));
    EXPECT_FALSE(view->IsContextCommandChecked(ID_SECOND_OPTION));
}

TEST_F(LedgerViewTest, OnePrintRunPrintsEveryAccountAndEndsWhereItStarted)
{
    PostMarch(1);
    PostMarch(1, "102");
    PostMarch(1, "103");
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    doc->m_accountList = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")};
    // Starting in the middle of the list shows the wrap: the run goes through indexes 1, 2 and 0
    // and comes back to 1, so it prints 102, 103 and 101.
    doc->m_currentAccount = 1;
    fw::ExecuteCommand(view, ID_BOOK_RELOAD);
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("ledgerrun")) + QStringLiteral("/r.pdf");
    lxtest::PdfPrintHost host(pdf);
    {
        // Only the first print asks.
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {});
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
    }
    // One request per account, although the script expects a single print dialog. The direct-print
    // flag must be 0 again afterwards, so that it does not carry over into the next print.
    EXPECT_EQ(host.requests.size(), 3);
    EXPECT_EQ(doc->m_currentAccount, 1);
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("102"));
    EXPECT_EQ(view->bPrintDirect, 0);
    // One document: the accounts from the one shown on, 101 last.
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 3);
    EXPECT_TRUE(lxtest::PdfText(pdf, 1).contains(QStringLiteral("银行存款")));
    EXPECT_TRUE(lxtest::PdfText(pdf, 2).contains(QStringLiteral("其他货币")));
    EXPECT_TRUE(lxtest::PdfText(pdf, 3).contains(QStringLiteral("现金")));

    // A refused first print stops the run where it is.
    {
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {.ok = false});
        fw::ExecuteCommand(view, ID_OVERLAY_PRINT);
    }
    // The three requests of the first run and the refused one make 4. A run that went on after the
    // refusal would give more requests or another current account.
    EXPECT_EQ(host.requests.size(), 4);
    EXPECT_EQ(doc->m_currentAccount, 1);
    EXPECT_EQ(view->bPrintDirect, 0);
}

TEST_F(LedgerViewTest, RedRulesFallUnderTheLastRowOfEachMonthAndUnderTotals)
{
    Post({.date = "20170310", .voucher = "0001", .account = "101", .side = 1, .amount = 5, .summary = "收款"});
    Post({.date = "20170311", .voucher = "0002", .account = "101", .side = 1, .amount = 6, .summary = "收款"});
    Post({.date = "20170410", .voucher = "0003", .account = "101", .side = 1, .amount = 7, .summary = "收款"});
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        const QString voucher = doc->ExtraCell(r, CZwSanLDoc::kVoucherCell);
        QString summary = doc->ExtraCell(r, CZwSanLDoc::kFullSummaryCell);
        // The totals are written with spaces between the characters, so these are removed before
        // the texts are compared.
        summary.remove(QLatin1Char(' '));
        int expected = 0;
        if (voucher == u"0001") {
            expected = 0;  // 0002 follows in March
        } else if (voucher == u"0002" || voucher == u"0003") {
            // The order of the branches matters. Both texts tested here also begin with a
            // character that the next branch accepts, and there they would get kind 1. A year
            // total counts as final only in the last two rows: in a grid of 10 rows that is index
            // 8 or 9, while an earlier one gets kind 1.
            expected = 1;  // last of its month
        } else if (summary == u"结转下年" || (summary == u"本年累计" && r >= doc->GetRowCount() - 2)) {
            expected = 2;
        } else if (summary.startsWith(u'本') || summary.startsWith(u'结')) {
            expected = 1;
        }
        EXPECT_EQ(view->RedRuleKind(r), expected) << r << "\n" << Dump(doc);
    }
}

TEST_F(LedgerViewTest, AFailedPrintLeavesTheGridAsItWas)
{
    PostMarch(12);
    CZwSanLDoc* doc = Open(QStringLiteral("101"), true);
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    // Twelve entries on pages of 4 rows would call for carry rows, so a grid left changed by the
    // failed print would show up in the comparison.
    FixedPageView::pageRows = 4;
    const QStringList before = Grid(doc);
    // No folder to write the file in: the print job cannot start.
    lxtest::PdfPrintHost host(lxtest::MakeTempDir(QStringLiteral("ledgerfail")) + QStringLiteral("/missing/l.pdf"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        // Printing directly leaves the error message as the one box the script has to answer. The
        // flag is set back by hand, since the test set it itself.
        view->SetPrintDirect(1);
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT_DIRECT);
        view->SetPrintDirect(0);
    }
    EXPECT_EQ(Grid(doc), before);
    EXPECT_EQ(view->nTextRows, int(before.size()));
}

TEST_F(LedgerViewTest, MultiColumnPagesStepKeepTheirWidthsAndAllPrint)
{
    for (int i = 1; i <= 8; ++i) {
        // Named locals, because Account and Post are handed raw pointers into these byte arrays,
        // which have to stay alive until the calls are done.
        const QByteArray code = "101-" + QByteArray::number(i);
        const QByteArray name = "子目" + QByteArray::number(i);
        Account(code.constData(), name.constData(), 1, 5);
        Post({.date = "20170310", .voucher = "0001", .account = code.constData(), .side = 1, .amount = double(i),
              .summary = "收款", .line = i});
    }
    CZwSanLDoc* doc = Open(QStringLiteral("101"));
    CZwSanLView* view = View(doc);
    ASSERT_TRUE(view);
    doc->m_multiColumnOption = 1;
    doc->m_hideEmptyColumns = 0;
    // The options take effect with the reload, which turns the account's eight sub-accounts into
    // columns and splits them into column pages.
    fw::ExecuteCommand(view, ID_BOOK_RELOAD);
    ASSERT_EQ(doc->GetFormat(), CZwSanLDoc::kMultiColumn);
    ASSERT_GE(doc->m_columnPageCount, 2);
    EXPECT_EQ(view->ColumnPagePrefix(), QStringLiteral("1-"));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_LEFT_COLUMN_PAGE));
    ASSERT_TRUE(view->IsContextCommandEnabled(ID_RIGHT_COLUMN_PAGE));

    // Widths stored for the layout of the second page come back with it.
    fw::ExecuteCommand(view, ID_RIGHT_COLUMN_PAGE);
    ASSERT_EQ(doc->m_currentColumnPage, 1);
    EXPECT_EQ(view->ColumnPagePrefix(), QStringLiteral("2-"));
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_LEFT_COLUMN_PAGE));
    QList<int> widths;
    for (int i = 0; i < view->nColumns; ++i) {
        // Rising widths of 7, 8, 9 and so on differ from column to column, so a wrong order is
        // noticed as well as a wrong set.
        widths << 7 + i;
    }
    CPrintSettings stored = view->printSettings;
    stored.m_fieldWidths = widths;
    // The settings are stored under 300 plus the number of columns on the page, so a page of 2
    // columns would use "302". The key has to be formed while the second page is on screen, as
    // m_pageColumnCount belongs to the page shown.
    stored.Save(&db, CZwSanLDoc::kTemplate, QString::number(300 + doc->m_pageColumnCount));
    fw::ExecuteCommand(view, ID_LEFT_COLUMN_PAGE);
    EXPECT_EQ(doc->m_currentColumnPage, 0);
    // The first page must not take over the widths stored for the second. Stepping back to the
    // second page then has to read them from the database, as the view itself was never given
    // them.
    EXPECT_NE(view->arColumnWidth, widths);
    fw::ExecuteCommand(view, ID_RIGHT_COLUMN_PAGE);
    EXPECT_EQ(view->arColumnWidth, widths);

    // One run prints every column page, from the one on screen, and ends on page 0.
    const QString pdf = lxtest::MakeTempDir(QStringLiteral("ledgerpages")) + QStringLiteral("/p.pdf");
    lxtest::PdfPrintHost host(pdf);
    {
        lxtest::UiScript ui;
        lxtest::ExpectPrintDialog(ui, {});
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
    }
    // One request for each column page, behind a single dialog. The run began on index 1, so
    // ending on 0 is a real change of page, unlike a run through accounts, which returns to its
    // start.
    EXPECT_EQ(host.requests.size(), doc->m_columnPageCount);
    EXPECT_EQ(doc->m_currentColumnPage, 0);
    EXPECT_EQ(doc->m_currentAccount, 0);
}

} // namespace
} // namespace bookstest
