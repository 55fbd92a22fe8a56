// The voucher summary: the chosen vouchers' lines totalled per account one
// level at a time, down into sub-accounts and back, reload, the ledger of a
// row, the totals row, and the selection rows that never stay behind.
#include "tests/common/FixedClock.h"
#include "tests/common/ParamRows.h"
#include "tests/vouchers/VoucherSessionFixture.h"

#include "core/DatabaseAccess.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/jet/CDaoException.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "ui/CLxChildFrm.h"
#include "vouchers/CLxzwpzAllDoc.h"
#include "vouchers/CLxzwpzAllView.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>

namespace vouchertest {
namespace {

// Stands in for the ledger form: keeps the arguments of the drill-down.
QStringList g_ledgerArguments;

// AddDocTemplate later takes a factory that makes this document, so a test holds no pointer to it
// beforehand. That is why the arguments go to a global.
class LedgerStandIn : public CLxDoc {
public:
    bool AcceptArguments(QStringList arguments) override
    {
        g_ledgerArguments = arguments;
        // Returning true reports the arguments as accepted, and the ledger test then finds one
        // open document in the template.
        return true;
    }
};

// Each test gets a main frame, the summary template registered with the application and a chart in
// which 101 has the sub-account 101-1, itself split into 101-1-1 and 101-1-2. A test then stores
// vouchers, opens the summary through the real list dialog and drives the view by commands,
// reading the results from the document's rows.
class SummaryTest : public ListTest {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        ListTest::SetUp();
        // A fatal assertion inside the base set-up only leaves that function, so the failure has
        // to be asked for here before the half-built fixture is used.
        if (HasFatalFailure()) {
            return;
        }
        // The global outlives a single test; without this, arguments of an earlier drill-down
        // could satisfy or break a later check.
        g_ledgerArguments.clear();
        // CLAS holds the depth: 2 for 101-1, 3 for the two accounts below it. Accounts 101 and 102
        // themselves are not added here and have to come from the base fixture.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101-1','人民币',2,'0','0')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101-1-1','库存',3,'0','0')"));
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101-1-2','零用',3,'0','0')"));
        // 0115 is the right code that the summary form carries, as the first test checks.
        Grant({QStringLiteral("0114"), QStringLiteral("0115"), QStringLiteral("0116")});
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        summary = CLxzwpzAllDoc::CreateTemplate(1);
        summary->m_module = app.ledger;
        app.AddDocTemplate(summary);
    }
    void TearDown() override
    {
        // Documents close first and Flush then carries out their pending deletions, so that views
        // and documents are gone before the base fixture takes down what they work on.
        app.CloseAllDocuments(true);
        Flush();
        ListTest::TearDown();
    }
    static void Flush()
    {
        // processEvents alone does not reliably deliver deferred deletions outside a running event
        // loop, so they are sent explicitly, for all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // 03/0001 puts 100 on the debit of 101-1-1 against the bank; 03/0002
    // takes 40 back to the credit of 101-1-2. 03/0003 is not chosen.
    void StoreVouchers()
    {
        ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0001")),
                                {Line(QStringLiteral("提现"), QStringLiteral("101-1-1"), 1, 100),
                                 Line(QStringLiteral("提现"), QStringLiteral("102"), -1, 100)},
                                &db),
                  1);
        ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0002")),
                                {Line(QStringLiteral("存现"), QStringLiteral("102"), 1, 40),
                                 Line(QStringLiteral("存现"), QStringLiteral("101-1-2"), -1, 40)},
                                &db),
                  1);
        ASSERT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0003")),
                                {Line(QStringLiteral("另"), QStringLiteral("101-1-1"), 1, 7),
                                 Line(QStringLiteral("另"), QStringLiteral("102"), -1, 7)},
                                &db),
                  1);
    }

    // Opens the summary of the vouchers the list chooses.
    CLxzwpzAllDoc* OpenChosen(const QStringList& keys)
    {
        // The list dialog runs inside OpenForm, so its handler must be in place before that call.
        // The keys are captured by value.
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherListDialog::IDD, [keys](QDialog& d) {
            auto& list = static_cast<VoucherListDialog&>(d);
            list.Combo(VoucherListDialog::IDC_MONTH)->setCurrentIndex(0);
            // Setting the index from code does not emit the combo box's activated signal, so the
            // handler for a user's choice is called by hand before rows are selected.
            list.OnComboChosen(VoucherListDialog::IDC_MONTH);
            list.List()->SelectItemsByText(keys);
            list.OnOK();
        });
        // The result is null when the form does not open, because qobject_cast passes a null
        // pointer through.
        auto* doc = qobject_cast<CLxzwpzAllDoc*>(summary->OpenForm(summary->m_forms.first(), 1, 1, 0));
        Flush();
        return doc;
    }
    static CLxzwpzAllView* View(CLxDoc* doc)
    {
        // A null document or one without views gives null, so a test may pass the result of
        // OpenChosen straight in and assert on the view alone.
        return doc && !doc->Views().isEmpty() ? qobject_cast<CLxzwpzAllView*>(doc->Views().first()) : nullptr;
    }
    // The shown cells of every row joined by "|".
    static QStringList Rows(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            // Cells from m_nShown on belong to hidden columns. With the name column hidden, the
            // row 101, 100, 0, 现金 has m_nShown 3 and would read "101|100|0".
            rows << row.mid(0, doc->m_nShown).join(QLatin1Char('|'));
        }
        return rows;
    }
    // The summary keeps its selection under parameter code 2000 while it runs.
    int SelectionRows() { return lxtest::ParamCount(&db, lxtest::ParamsOf(2000)); }
    // This does not ask whether the command is enabled; tests that care call
    // IsContextCommandEnabled themselves.
    static void Run(CLxzwpzAllView* view, int command) { fw::ExecuteCommand(view, command); }
    static QString PrintedPage(CLxzwpzAllView* view)
    {
        const QString pdf = lxtest::MakeTempDir(QStringLiteral("summaryprint")) + QStringLiteral("/s.pdf");
        {
            // The inner block ends the print host's life before the PDF is opened for reading.
            lxtest::PdfPrintHost host(pdf);
            view->SetPrintDirect(1);
            fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
            // The flag goes back to 0 because a test may go on using the same view, even printing
            // it a second time.
            view->SetPrintDirect(0);
        }
        // A document without pages yields an empty text. Since that would satisfy any check that
        // something is absent, tests should also check for text that must be present.
        return lxtest::PdfPageCount(pdf) > 0 ? lxtest::PdfText(pdf, 1) : QString();
    }

    // Neither pointer is deleted by this fixture: the frame is handed to the application as its
    // main window, the template through AddDocTemplate.
    CLxMainFrm* frame = nullptr;
    CLxDocTemplate* summary = nullptr;
};

// The other tests open m_forms.first(), so they rely on the single form asserted here.
TEST_F(SummaryTest, TheTemplateCarriesTheSummaryForm)
{
    EXPECT_EQ(summary->m_nFlag, 101);
    EXPECT_EQ(summary->m_nModule, 1);
    ASSERT_EQ(summary->m_forms.size(), 1);
    EXPECT_EQ(summary->m_forms[0].sName, QStringLiteral("记账凭证汇总表"));
    EXPECT_EQ(summary->m_forms[0].sRightCode, QStringLiteral("0115"));
    EXPECT_EQ(summary->m_forms[0].nIconId, 637);
    EXPECT_EQ(summary->m_forms[0].nNoNew, 1);
}

TEST_F(SummaryTest, TheTopLevelTotalsEachAccountAndSubAccountsGoDownAndBack)
{
    StoreVouchers();
    // For 101 the debit of 100 comes from 101-1-1 in the first voucher and the credit of 40 from
    // 101-1-2 in the second. Account 102 mirrors it with 40 and 100.
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0001"), QStringLiteral("03_0002")});
    ASSERT_TRUE(doc);
    CLxzwpzAllView* view = View(doc);
    ASSERT_TRUE(view);
    // The keys are joined without a separator. Each is seven characters long, so the string can be
    // cut again by length alone.
    EXPECT_EQ(doc->sVoucherSelection, QStringLiteral("03_000103_0002"));
    EXPECT_EQ(view->bEditable, 0);
    // Account, name, debit, credit; the unchosen 03/0003 counts nowhere.
    EXPECT_EQ(Rows(doc), (QStringList{QStringLiteral("101|现金|100|40"), QStringLiteral("102|银行|40|100")}));
    EXPECT_EQ(SelectionRows(), 0);
    // The top level has an empty prefix and nothing above it to go back to.
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_BACK));

    view->Cursor().SetRow(1);  // 102 has no sub-accounts
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    view->Cursor().SetRow(0);
    ASSERT_TRUE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    Run(view, ID_GO_FORWARD);
    EXPECT_EQ(doc->sAccountPrefix, QStringLiteral("101"));
    EXPECT_EQ(Rows(doc), QStringList{QStringLiteral("101-1|人民币|100|40")});
    // The cursor still stands on row 0, now 101-1, so the command goes one level deeper instead of
    // repeating the last step.
    Run(view, ID_GO_FORWARD);
    // An amount cell without a line reads 0 after the form's number formatting.
    EXPECT_EQ(Rows(doc), (QStringList{QStringLiteral("101-1-1|库存|100|0"), QStringLiteral("101-1-2|零用|0|40")}));
    EXPECT_EQ(view->nTextRows, 2);

    // Back from the third level: the second level, on the account summarised.
    view->Cursor().SetRow(1);
    Run(view, ID_GO_BACK);
    // Going back drops one part of the prefix, from 101-1 to 101, and the next step empties it.
    EXPECT_EQ(doc->sAccountPrefix, QStringLiteral("101"));
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
    EXPECT_EQ(view->Cursor().szCurArea(), QStringLiteral("TEXT"));
    Run(view, ID_GO_BACK);
    EXPECT_EQ(doc->sAccountPrefix, QString());
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
    EXPECT_EQ(Rows(doc).size(), 2);
    EXPECT_EQ(SelectionRows(), 0);
}

TEST_F(SummaryTest, CancellingTheListOrChoosingNothingOpensNoSummary)
{
    StoreVouchers();
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherListDialog::IDD, [](QDialog& d) { static_cast<VoucherListDialog&>(d).OnCancel(); });
        EXPECT_EQ(summary->OpenForm(summary->m_forms.first(), 1, 1, 0), nullptr);
    }
    // OK with nothing chosen leaves the list open; closing it then opens nothing.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherListDialog::IDD, [](QDialog& d) {
            auto& list = static_cast<VoucherListDialog&>(d);
            list.OnOK();
            // An accepted QDialog has the result 1, so a dialog still showing or a result of 0
            // both mean that OK did not go through.
            EXPECT_TRUE(list.isVisible() || list.result() == 0);
            list.OnCancel();
        });
        EXPECT_EQ(summary->OpenForm(summary->m_forms.first(), 1, 1, 0), nullptr);
    }
    // Pending deletions are carried out first, so that only documents really left open would be
    // counted.
    Flush();
    EXPECT_TRUE(summary->Documents().isEmpty());
    EXPECT_EQ(SelectionRows(), 0);
}

TEST_F(SummaryTest, TheSelectionRowsAreGoneAlsoWhenTheQueryFails)
{
    StoreVouchers();
    // This row under the neighbouring code 2001 is a witness: clearing the selection must not take
    // it along.
    lxtest::PutParam(&db, 2001, 0, QStringLiteral("0001"), QStringLiteral("03"));
    VoucherEntryArray lines;
    // One level below 101-1 the two vouchers give two lines, 101-1-1 with 100 on the debit and
    // 101-1-2 with 40 on the credit.
    EXPECT_EQ(CLxzwpzAllDoc::SummarizeVouchers(QStringLiteral("03_000103_0002"), QStringLiteral("101-1"), lines, &db),
              2);
    EXPECT_EQ(SelectionRows(), 0);

    // The journal gone: the join fails after the selection rows went in.
    Exec(QStringLiteral("DROP TABLE P0"));
    // The exception reaches the caller, yet the selection rows must already be removed by the time
    // it arrives.
    EXPECT_THROW(CLxzwpzAllDoc::SummarizeVouchers(QStringLiteral("03_0001"), QString(), lines, &db), CDaoException);
    EXPECT_EQ(SelectionRows(), 0);
    // Other parameter rows are untouched.
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(2001)), 1);
}

TEST_F(SummaryTest, AFailingQueryIsReportedAndTheSummaryShowsNoRows)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0001")});
    CLxzwpzAllView* view = View(doc);
    ASSERT_TRUE(view);
    // The table goes only after the summary has opened, so the failure falls in the reload and not
    // in OpenForm.
    Exec(QStringLiteral("DROP TABLE P0"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    Run(view, ID_TREE_REFRESH);
    // SummarizeVouchers throws, but the command turns this into exactly one message box and lets
    // nothing escape.
    EXPECT_EQ(ui.Messages().size(), 1);
    // The rows of the earlier load are gone; one row with an empty account code takes their place.
    ASSERT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(doc->RowCode(0), QString());
    EXPECT_EQ(SelectionRows(), 0);
}

TEST_F(SummaryTest, LinesComeByTheNumberOfTheirLevelDebitFirst)
{
    StoreVouchers();
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101-1-10','备用',3,'0','0')"));
    // The two credits of 2.5 on 101-1-1 must come out as a single line of 5, separate from that
    // account's debit of 100, because lines are totalled per account and direction.
    ASSERT_EQ(InsertVoucher(Header(QStringLiteral("04"), QStringLiteral("0001")),
                            {Line(QStringLiteral("备"), QStringLiteral("101-1-10"), 1, 5),
                             Line(QStringLiteral("备"), QStringLiteral("101-1-1"), -1, 2.5),
                             Line(QStringLiteral("备"), QStringLiteral("101-1-1"), -1, 2.5)},
                            &db),
              1);
    VoucherEntryArray lines;
    // The voucher keys are deliberately out of order here, which must not affect the order of the
    // resulting lines.
    ASSERT_EQ(CLxzwpzAllDoc::SummarizeVouchers(QStringLiteral("03_000104_000103_0002"), QStringLiteral("101-1"), lines,
                                               &db),
              4);
    QStringList shown;
    for (const VoucherEntry& line : lines) {
        shown << QStringLiteral("%1 %2 %3").arg(line.account).arg(line.direction).arg(line.amount);
    }
    // 10 after 2, not after 1 as the texts would sort.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("101-1-1 1 100"), QStringLiteral("101-1-1 -1 5"),
                                  QStringLiteral("101-1-2 -1 40"), QStringLiteral("101-1-10 1 5")}));
    // At the top level every line of the chosen vouchers counts once.
    ASSERT_EQ(CLxzwpzAllDoc::SummarizeVouchers(QStringLiteral("03_000104_000103_0002"), QString(), lines, &db), 4);
    // The array still held the four lines of the previous call; finding 101 in front shows that
    // they were replaced, not added to.
    EXPECT_EQ(lines[0].account, QStringLiteral("101"));
    EXPECT_EQ(lines[0].amount, 105);
    EXPECT_EQ(lines[1].amount, 45);
    EXPECT_EQ(SelectionRows(), 0);
}

// Going down to the accounts below one holding the wildcards of either
// dialect (_ % * ? # [) or an apostrophe sums its own sub-accounts only,
// from a whole month's kept totals (May) and line by line (June, one of two
// vouchers chosen) alike.
TEST_F(SummaryTest, TheAccountsBelowAPrefixHoldingPatternCharactersAreItsOwn)
{
    // Codes are paired so that a prefix read as a pattern would catch a stranger: 1_1 would also
    // match 101, 1%1 would match 1221, and 1? would match 12 or 1x. 1[2x merely begins with the
    // text 1[2 and is not below it.
    const QStringList codes{"1_1-01", "101-01", "1%1-01", "1221-01", "1*-01", "12-01", "1x-01",
                            "1[2-01", "1[2x-01", "1?-01", "1#-01", "1'-01"};
    VoucherEntryArray entries;
    for (const QString& code : codes) {
        entries.append(Line(QStringLiteral("转"), code, 1, 1));
    }
    // The credit on account 9 equals the number of codes, each debited with 1, so the voucher
    // balances at 12 on either side.
    entries.append(Line(QStringLiteral("转"), QStringLiteral("9"), -1, double(codes.size())));
    for (const char* month : {"05", "06"}) {
        ASSERT_EQ(InsertVoucher(Header(QString::fromLatin1(month), QStringLiteral("0001")), entries, &db), 1);
    }
    ASSERT_EQ(InsertVoucher(Header(QStringLiteral("06"), QStringLiteral("0002")), entries, &db), 1);
    for (const QString prefix : {"1_1", "1%1", "1*", "1?", "1#", "1[2", "1'", "12"}) {
        SCOPED_TRACE(prefix.toStdString());
        VoucherEntryArray lines;
        // A stranger caught by the prefix would add another line, so the result of 1 already rules
        // that out.
        ASSERT_EQ(CLxzwpzAllDoc::SummarizeVouchers(QStringLiteral("05_000106_0001"), prefix, lines, &db), 1);
        EXPECT_EQ(lines[0].account, prefix + QStringLiteral("-01"));
        EXPECT_EQ(lines[0].direction, 1);
        // The 2 is 1 from May plus 1 from voucher 06/0001. A total of 1 would mean that one month
        // was missed, 3 that the unchosen 06/0002 was counted.
        EXPECT_EQ(lines[0].amount, 2);
    }
    EXPECT_EQ(SelectionRows(), 0);
}

TEST_F(SummaryTest, VouchersWithoutLinesLeaveTheFrameworksBlankRow)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0002")});
    CLxzwpzAllView* view = View(doc);
    ASSERT_TRUE(view);
    // The table stays, so the reload succeeds and finds nothing, unlike the failing query tested
    // above.
    Exec(QStringLiteral("DELETE FROM P0"));
    Run(view, ID_TREE_REFRESH);
    ASSERT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(doc->RowCode(0), QString());
    // The blank row counts as a text row, but it has no account code and so nothing to go down
    // into.
    EXPECT_EQ(view->nTextRows, 1);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_FORWARD));
}

TEST_F(SummaryTest, AChartThatCannotBeReadIsShownByTheContextMenusCommands)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0002")});
    CLxzwpzAllView* view = View(doc);
    ASSERT_TRUE(view);
    // The chart disappears only after the summary has opened with its rows 101 and 102, whose
    // codes appear in the expected messages.
    Exec(QStringLiteral("DROP TABLE Subt"));
    const QString select = QStringLiteral("错误1：\nSelect CLAS,DLF,DLW,KNO,NA,OP,FZ,FZN,DL,K0,K1,K2,K3,K4 From Subt Where ");
    struct Case {
        int command;
        QStringList boxes;
    };
    // 按子目汇总 asks whether the row has sub-accounts; 刷新 names each
    // account of the summary again.
    const Case cases[] = {
        {ID_GO_FORWARD, {select + QStringLiteral("(KNO='101' Or KNO Like '101-*') ")}},
        {ID_TREE_REFRESH, {select + QStringLiteral("KNO='101' "), select + QStringLiteral("KNO='102' ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_GE(view->pContextMenu->FindCommand(c.command), 0);
        // Row 0 is account 101, the code in the expected text for going down.
        view->Cursor().SetRow(0);
        // Each case has its own script, so a box left over from one command cannot count for the
        // next.
        lxtest::UiScript ui;
        for (const QString& box : c.boxes) {
            ui.ExpectMessage(box, fw::IDOK);
        }
        // The question alone may already read the chart and raise a box. The expected boxes
        // therefore cover the question and the command together.
        if (view->IsContextCommandEnabled(c.command)) {
            Run(view, c.command);
        }
    }
}

TEST_F(SummaryTest, SelectionItemsAreCounted)
{
    struct Case {
        const char* selection;
        int count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"03_0001", 1, "03_0001", "03_0001"},
        {"03_000103_000204_0007", 3, "03_0001", "04_0007"},
        {"03_000103_00", 1, "03_0001", "03_0001"},  // a part item is no voucher
    };
    StoreVouchers();
    CLxzwpzAllView* view = View(OpenChosen({QStringLiteral("03_0001")}));
    ASSERT_TRUE(view);
    for (const Case& c : cases) {
        // The selection is written straight into the document, so its vouchers need not exist;
        // 04_0007 was never stored.
        view->GetSummaryDocument()->sVoucherSelection = QString::fromLatin1(c.selection);
        FormNote count(0, 0, 91, 1, 0, QStringLiteral("汇总凭证数"), QStringLiteral("系统生成"));
        FormNote first(0, 0, 39, 1, 0, QStringLiteral("起始凭证号"), QStringLiteral("系统生成"));
        FormNote last(0, 0, 51, 1, 0, QStringLiteral("终止凭证号"), QStringLiteral("系统生成"));
        // This note brings its own words and must keep them, while the three above have their
        // placeholder text replaced.
        FormNote other(0, 0, 80, 1, 0, QStringLiteral("凭证数前导"), QStringLiteral("汇总凭证："));
        for (FormNote* note : {&count, &first, &last, &other}) {
            view->FillNoteText(*note);
        }
        EXPECT_EQ(count.sWords, QString::number(c.count)) << c.selection;
        EXPECT_EQ(first.sWords, QString::fromLatin1(c.first)) << c.selection;
        EXPECT_EQ(last.sWords, QString::fromLatin1(c.last)) << c.selection;
        EXPECT_EQ(other.sWords, QStringLiteral("汇总凭证：")) << c.selection;
    }
}

TEST_F(SummaryTest, TheDifferenceShowsOnlyBeyondAThousandth)
{
    struct Case {
        double debit, credit;
        const char* text;
    };
    // A difference of a thousandth or less shows nothing, whichever side is larger. At 0.002 the
    // text appears but reads 0.00, because it is written with two decimals. The sign is that of
    // debit minus credit: 40 against 100 gives -60.00.
    const Case cases[] = {
        {100, 100, ""},
        {100.001, 100, ""},
        {100, 100.001, ""},
        {100, 100.0009, ""},
        {100.002, 100, "借-贷=0.00"},
        {100, 40, "借-贷=60.00"},
        {40, 100, "借-贷=-60.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CLxzwpzAllView::DifferenceText(c.debit, c.credit), QString::fromUtf8(c.text)) << c.debit;
    }
}

TEST_F(SummaryTest, ThePrintedTotalsRowCarriesLabelSumsAndDifference)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0001"), QStringLiteral("03_0002")});
    CLxzwpzAllView* view = View(doc);
    ASSERT_TRUE(view);
    QString page = PrintedPage(view);
    // The gap of at least six spaces inside the label is checked on the raw page, since
    // simplified() shrinks every run of white space to one space.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("合 {6,}计")))) << page.toStdString();
    // The debit column adds up to 100 + 40 and the credit column to 40 + 100, so both sums are 140
    // and no difference is printed.
    EXPECT_TRUE(page.simplified().contains(QStringLiteral("合 计 140.00 140.00"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("借-贷="))) << page.toStdString();
    EXPECT_TRUE(page.simplified().contains(QStringLiteral("03_0001 至 03_0002"))) << page.toStdString();

    // One level down the sub-account does not balance.
    Run(view, ID_GO_FORWARD);
    page = PrintedPage(view).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("借-贷=60.00"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("100.00 40.00"))) << page.toStdString();
}

TEST_F(SummaryTest, WithTheNameColumnHiddenTheAccountColumnShowsTheName)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0001")});
    ASSERT_TRUE(doc);
    // The definition is copied because closing the document and flushing may destroy the original.
    FormDefinition stored = doc->m_definition;
    doc->OnCloseDocument();
    Flush();
    stored.m_columns[1].nType = 3;
    stored.m_headerBlocks.clear();
    // Saving is what carries the change over: the next document reads the stored form when it
    // opens.
    stored.SaveForm();

    doc = OpenChosen({QStringLiteral("03_0001")});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_nShown, 3);
    // The hidden name moves behind the shown cells, and the account code stays in cell 0. Only the
    // printed page puts the name in its place.
    EXPECT_EQ(doc->m_rows[0], (QStringList{QStringLiteral("101"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("现金")}));
    const QString page = PrintedPage(View(doc));
    EXPECT_TRUE(page.contains(QStringLiteral("现金"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("银行"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("101 "))) << page.toStdString();
}

TEST_F(SummaryTest, ReloadReadsTheJournalAgainAndKeepsTheRowWithin)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0001"), QStringLiteral("03_0002")});
    CLxzwpzAllView* view = View(doc);
    ASSERT_TRUE(view);
    // The cursor starts on the row that is about to vanish. With one row left, row 1 is out of
    // range and the reload has to bring it to 0.
    view->Cursor().SetRow(1);
    Exec(QStringLiteral("DELETE FROM P0 WHERE KNO='102'"));
    Run(view, ID_TREE_REFRESH);
    EXPECT_EQ(Rows(doc), QStringList{QStringLiteral("101|现金|100|40")});
    EXPECT_EQ(view->nTextRows, 1);
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
    EXPECT_EQ(SelectionRows(), 0);
}

TEST_F(SummaryTest, TheLedgerOfARowOpensWhenTheLedgerFormExists)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0001")});
    CLxzwpzAllView* view = View(doc);
    ASSERT_TRUE(view);
    // Row 1 is 102, the account expected among the arguments below.
    view->Cursor().SetRow(1);
    // No ledger form registered: nothing opens.
    Run(view, ID_OPEN_LEDGER);
    EXPECT_TRUE(g_ledgerArguments.isEmpty());

    auto* ledger = new CLxDocTemplate(
        IDR_LEDGER, [] { return new LedgerStandIn; }, [] { return new CLxChildFrm; },
        [] { return new CForthView; }, 102, 0);
    ledger->m_nModule = 1;
    app.AddDocTemplate(ledger);
    ledger->AddForm(0, QStringLiteral("分类账"), QString(), 1, QStringLiteral("0101"), 633, 0);
    Run(view, ID_OPEN_LEDGER);
    // The last argument is the account of the cursor's row. The first two do not come from the
    // chosen voucher, whose month is 03.
    EXPECT_EQ(g_ledgerArguments, (QStringList{QStringLiteral("01"), QStringLiteral("12"), QStringLiteral("102")}));
    EXPECT_EQ(ledger->Documents().size(), 1);
}

TEST_F(SummaryTest, TheContextMenuOffersLedgerSubAccountsBackAndReload)
{
    StoreVouchers();
    CLxzwpzAllView* view = View(OpenChosen({QStringLiteral("03_0001")}));
    ASSERT_TRUE(view);
    const fw::Menu& menu = *view->pContextMenu;
    // The other positions are checked relative to this entry, so items placed before it would not
    // disturb the test.
    const int ledger = menu.FindCommand(ID_OPEN_LEDGER);
    ASSERT_GE(ledger, 0);
    EXPECT_EQ(menu.Items().value(ledger).text, QStringLiteral("查分类账"));
    EXPECT_TRUE(menu.Items().value(ledger + 1).IsSeparator());
    EXPECT_EQ(menu.FindCommand(ID_GO_FORWARD), ledger + 2);
    EXPECT_EQ(menu.Items().value(ledger + 2).text, QStringLiteral("按子目汇总"));
    EXPECT_EQ(menu.FindCommand(ID_GO_BACK), ledger + 3);
    EXPECT_TRUE(menu.Items().value(ledger + 4).IsSeparator());
    EXPECT_EQ(menu.FindCommand(fw::ID_EDIT_CUT), ledger + 5);
    // Reload is expected directly before Select All, which places it among the edit commands.
    EXPECT_EQ(menu.FindCommand(fw::ID_EDIT_SELECT_ALL), menu.FindCommand(ID_TREE_REFRESH) + 1);
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_OPEN_LEDGER));
    // The heading belongs to no account, so the commands that need one are disabled there.
    view->Cursor().SetArea(QStringLiteral("HEAD"));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_OPEN_LEDGER));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_FORWARD));
}

TEST_F(SummaryTest, QueryTextsOfAnotherCountAreReset)
{
    StoreVouchers();
    CLxzwpzAllDoc* doc = OpenChosen({QStringLiteral("03_0002")});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->QueryTexts().size(), 11);
    // The text at index 8 keeps the chosen vouchers.
    EXPECT_EQ(doc->QueryTexts().value(8), QStringLiteral("03_0002"));
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("记账凭证汇总表"));

    // Two texts instead of eleven make the stored parameters unusable, so they must be replaced as
    // a whole and not padded.
    doc->QueryTexts() = {QStringLiteral("03"), QStringLiteral("03_0002")};
    // A prefix is set beforehand so that the check below can show it being cleared.
    doc->sAccountPrefix = QStringLiteral("101");
    // On 29 February the file of 2017 proposes the last day of its February.
    lxtest::FixedClock clock(QDate(2020, 2, 29));
    doc->InitQueryParameters();
    ASSERT_EQ(app.GetOperEnv().GetYear(), 2017);
    // The month 02 comes from the clock and the year from the open file; 2017 is no leap year,
    // hence 20170228. Index 8 is empty again, so the old selection is dropped too.
    EXPECT_EQ(doc->QueryTexts(),
              (QStringList{QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("20170228"),
                           QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), QString(), QString(),
                           QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(doc->sVoucherSelection, QString());
    EXPECT_EQ(doc->sAccountPrefix, QString());
    EXPECT_EQ(doc->m_nExtraCells, 1);
}

} // namespace
} // namespace vouchertest
