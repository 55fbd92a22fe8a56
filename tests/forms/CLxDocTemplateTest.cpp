// Opening forms through their templates: the hooks in their order, the
// window, the main window's bars, the log, and every way an open can stop.
#include "core/DatabaseAccess.h"
#include "core/TableColumns.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Resources.h"
#include "tests/forms/FormApp.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

namespace formtest {
namespace {

using Templates = FormApp;

TEST(FormEntry, CopiesLeaveThePerPageSumFlagToTheDocumentsOwnCopy)
{
    FormEntry entry;
    EXPECT_EQ(entry.nForm, 0);
    EXPECT_TRUE(entry.sName.isEmpty());
    EXPECT_EQ(entry.nAllowed, 0);
    // The values differ from the defaults checked above, so a field that was not copied can be
    // told from one that was.
    entry.nForm = 3;
    entry.nPageSum = 1;
    entry.sName = QStringLiteral("现金日记账");
    entry.sRightCode = QStringLiteral("0105");
    entry.nAllowed = 1;
    entry.nUserForm = 2;

    // Copy construction starts the per-page sum flag at 0 although the source has 1; the other
    // fields checked here come across.
    const FormEntry copy(entry);
    EXPECT_EQ(copy.nPageSum, 0);
    EXPECT_EQ(copy.nForm, 3);
    EXPECT_EQ(copy.sName, entry.sName);
    EXPECT_EQ(copy.sRightCode, entry.sRightCode);
    EXPECT_EQ(copy.nUserForm, 2);

    // Assignment differs from construction: the target keeps its own flag. Here 1 stays 1 though
    // the source holds 0, while the changed name proves that the assignment did take place.
    FormEntry own;
    own.nPageSum = 1;
    own = copy;
    EXPECT_EQ(own.nPageSum, 1);
    EXPECT_EQ(own.sName, entry.sName);
    entry.nPageSum = 0;
    own = entry;
    EXPECT_EQ(own.nPageSum, 1);
}

TEST_F(Templates, AddFormListsFormsInOrderAllowedWithTheNameAsMissingDescription)
{
    // A reference to the template's own list, so the form added further down shows up in it
    // without fetching the list again.
    const QList<FormEntry>& forms = ledger()->m_forms;
    ASSERT_EQ(forms.size(), 2);
    // The first form has no description of its own and shows its name; the second keeps the one it
    // was given.
    EXPECT_EQ(forms[0].sDescription, QStringLiteral("收入明细账"));
    EXPECT_EQ(forms[1].sDescription, QStringLiteral("支出的明细"));
    EXPECT_EQ(forms[1].nForm, 1);
    EXPECT_EQ(forms[1].sRightCode, QStringLiteral("0402"));
    for (const FormEntry& e : forms) {
        EXPECT_EQ(e.nPageSum, 0);
    }
    // Allowed when added; the template list's refill then asks the rights.
    ledger()->AddForm(5, QStringLiteral("新表"), QString(), 0, QStringLiteral("0401"), 0, 0);
    EXPECT_EQ(forms.last().nAllowed, 1);
    EXPECT_EQ(ledger()->m_nFlag, kLedgerTemplate);
    EXPECT_EQ(ledger()->m_nUserForms, 1);
    EXPECT_EQ(module()->list->m_forms[0].nNoNew, 1);
}

TEST_F(Templates, OpenWithRowsRunsTheHooksInTheirOrderAndShowsTheForm)
{
    // Three cells for a form of five columns; the check below reads the third, the last one
    // supplied.
    Script().rows = {{QStringLiteral("20160105"), QStringLiteral("收款"), QStringLiteral("100")}};
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    // The order is a contract. The query is answered before the definition is built, the rows load
    // after OnNewDocument, and number formatting comes before OnInitialUpdate, so the view first
    // sees finished cells. The 1 passed to AskQueryParameters marks an open that loads rows.
    EXPECT_EQ(Script().calls,
              (QStringList{"PrepareOpen", "InitQueryParameters", "AskQueryParameters(1)", "BuildDefinition",
                           "MakeDefaultFormHeader", "OnNewDocument", "LoadRows", "FormatNumberColumns",
                           "OnInitialUpdate"}));
    EXPECT_EQ(doc->m_nModule, kModule);
    EXPECT_EQ(doc->m_nFlag, kLedgerTemplate);
    EXPECT_EQ(doc->m_nLoad, 1);
    EXPECT_EQ(doc->m_formEntry.sName, QStringLiteral("收入明细账"));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("收入明细账"));
    EXPECT_EQ(doc->m_pDatabase, &yearDb);
    ASSERT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(doc->m_rows[0][2], QStringLiteral("100"));
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    EXPECT_EQ(frame->MDIGetActive()->GetActiveDocument(), doc);
    EXPECT_EQ(ledger()->Documents(), QList<fw::Document*>{doc});
    // The number before the bar tells the kinds of entry apart: 13 for an opened form, 12 for a
    // new one.
    EXPECT_EQ(LogEntries(), QStringList{QStringLiteral("13|打开文档：收入明细账")});
}

TEST_F(Templates, NewFormMakesItsInitialRowAndFormatsNothing)
{
    // The last argument, 0, asks for a new form: MakeInitialRows takes the place of LoadRows and
    // the query hook receives 0.
    SampleDoc* doc = Open(ledger(), 1, 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Script().calls,
              (QStringList{"PrepareOpen", "InitQueryParameters", "AskQueryParameters(0)", "BuildDefinition",
                           "MakeDefaultFormHeader", "OnNewDocument", "MakeInitialRows", "AddBlankRow",
                           "OnInitialUpdate"}));
    ASSERT_EQ(doc->GetRowCount(), 1);
    // Five empty strings, not zeros, since no formatting runs for a new form.
    EXPECT_EQ(doc->m_rows[0], QStringList(5));
    EXPECT_EQ(doc->m_rowMarks, QStringList{QStringLiteral("00000")});
    EXPECT_EQ(LogEntries(), QStringList{QStringLiteral("12|新建文档：支出明细账")});
}

TEST_F(Templates, AFormWhoseRowsLoadEmptyShowsExactlyOneBlankRow)
{
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    // The first six calls are those of any opening with rows. What matters is that the blank row
    // is added after loading but before formatting.
    EXPECT_EQ(Script().calls.mid(6, 3), (QStringList{"LoadRows", "AddBlankRow", "FormatNumberColumns"}));
    ASSERT_EQ(doc->GetRowCount(), 1);
    // Because of that order the three number columns of the blank row read "0", where a new form
    // leaves them empty.
    EXPECT_EQ(doc->m_rows[0], (QStringList{"", "", "0", "0", "0"}));
    EXPECT_EQ(doc->m_rowMarks.size(), 1);
}

TEST_F(Templates, ACancelledQueryDialogDiscardsTheDocumentSilently)
{
    Script().answerQuery = false;
    EXPECT_FALSE(Open(ledger(), 0));
    // Nothing after the question runs: no definition is built, no window appears and the main
    // toolbar stays as it was.
    EXPECT_EQ(Script().calls, (QStringList{"PrepareOpen", "InitQueryParameters", "AskQueryParameters(1)"}));
    EXPECT_TRUE(ledger()->Documents().isEmpty());
    EXPECT_TRUE(frame->ChildFrames().isEmpty());
    EXPECT_TRUE(LogEntries().isEmpty());
    EXPECT_TRUE(Bar(ID_VIEW_TOOLBAR)->isVisible());
}

TEST_F(Templates, DrillDownOffersTheArgumentsAndAsksOnlyWhenTheyAreDeclined)
{
    struct Case {
        bool accept;
        bool answer;
        QStringList calls;
        bool opens;
    };
    // Accepted arguments make the question unnecessary, so the false answer in the first case is
    // not consulted. Declined ones fall back to the question, and its answer then decides whether
    // the form opens.
    const QList<Case> cases = {
        {true, false, {"PrepareOpen", "InitQueryParameters", "AcceptArguments", "BuildDefinition"}, true},
        {false, true, {"PrepareOpen", "InitQueryParameters", "AcceptArguments", "AskQueryParameters(1)", "BuildDefinition"}, true},
        {false, false, {"PrepareOpen", "InitQueryParameters", "AcceptArguments", "AskQueryParameters(1)"}, false},
    };
    for (const Case& c : cases) {
        // The script gathers calls across openings; without clearing, the second case would be
        // compared with the first one's list.
        Script().calls.clear();
        Script().acceptArguments = c.accept;
        Script().answerQuery = c.answer;
        CLxDoc* doc = ledger()->OpenFormWithArguments(ledger()->m_forms[1], {QStringLiteral("01"), QStringLiteral("0003")}, 1);
        EXPECT_EQ(doc != nullptr, c.opens);
        // Just the beginning is compared, as the cases that open go on with further hooks. For the
        // cancelled case the missing document shows that the opening ended there.
        EXPECT_EQ(Script().calls.mid(0, c.calls.size()), c.calls);
        EXPECT_EQ(Script().arguments, (QStringList{"01", "0003"}));
        if (doc) {
            EXPECT_EQ(doc->m_nLoad, 1);
            EXPECT_TRUE(Script().calls.contains(QStringLiteral("LoadRows")));
            doc->OnCloseDocument();
            Flush();
        }
    }
    // Two entries for three cases: the cancelled one leaves no trace in the log.
    EXPECT_EQ(LogEntries(), (QStringList{"13|打开文档：支出明细账", "13|打开文档：支出明细账"}));
}

TEST_F(Templates, APropertiesOnlyOpenShowsNoWindowWritesNoLogAndKeepsNoDocument)
{
    lxtest::UiScript ui;
    // The sheet is the one piece of interface in this opening, and the script dismisses it without
    // accepting.
    ui.ExpectDialog(0, [](QDialog& sheet) { sheet.reject(); });
    // The last argument, 1, asks for the properties alone. The null result is the normal outcome
    // here and no sign of failure.
    SampleDoc* doc = static_cast<SampleDoc*>(ledger()->OpenForm(ledger()->m_forms[0], 1, 1, 1));
    EXPECT_FALSE(doc);
    EXPECT_EQ(Script().calls, (QStringList{"PrepareOpen", "InitQueryParameters", "BuildDefinition", "MakeDefaultFormHeader"}));
    EXPECT_TRUE(ledger()->Documents().isEmpty());
    EXPECT_TRUE(frame->ChildFrames().isEmpty());
    EXPECT_TRUE(LogEntries().isEmpty());
    // The layout it read is stored all the same: the sheet edits the stored form.
    EXPECT_EQ(SelectLong(&yearDb, QStringLiteral("SELECT Count(*) FROM LxFormFormula WHERE nFlag=801 AND nForm=0")), 5);
}

TEST_F(Templates, TheFirstFormWindowHidesTheMainBarsAndTheLastCloseShowsThemAgain)
{
    ASSERT_TRUE(Bar(ID_VIEW_TOOLBAR) && Bar(ID_VIEW_STATUS_BAR));
    ASSERT_TRUE(Bar(ID_VIEW_TOOLBAR)->isVisible());
    ASSERT_TRUE(Bar(ID_VIEW_STATUS_BAR)->isVisible());

    // Hiding the bars is tied to going from no form window to one, not to every opening.
    SampleDoc* first = Open(ledger(), 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(Bar(ID_VIEW_TOOLBAR)->isVisible());
    EXPECT_FALSE(Bar(ID_VIEW_STATUS_BAR)->isVisible());

    // The user shows the status bar again; a second window leaves it alone.
    Bar(ID_VIEW_STATUS_BAR)->setVisible(true);
    SampleDoc* second = Open(module()->list, 0);
    ASSERT_TRUE(second);
    EXPECT_TRUE(Bar(ID_VIEW_STATUS_BAR)->isVisible());
    EXPECT_FALSE(Bar(ID_VIEW_TOOLBAR)->isVisible());
    EXPECT_EQ(frame->ChildFrames().size(), 2);

    // Hidden by hand to show which close brings it back: closing the first of two windows must
    // leave it hidden, closing the last shows it together with both bars.
    ShowTemplateBox(false);
    first->OnCloseDocument();
    Flush();
    EXPECT_FALSE(Bar(ID_VIEW_TOOLBAR)->isVisible());
    EXPECT_FALSE(IsTemplateBoxVisible());

    second->OnCloseDocument();
    Flush();
    EXPECT_TRUE(frame->ChildFrames().isEmpty());
    EXPECT_TRUE(Bar(ID_VIEW_TOOLBAR)->isVisible());
    EXPECT_TRUE(Bar(ID_VIEW_STATUS_BAR)->isVisible());
    EXPECT_TRUE(IsTemplateBoxVisible());
}

TEST_F(Templates, AnEngineErrorWhileLoadingLeavesNoDocumentAndNoWindow)
{
    Script().throwInLoad = true;
    // The exception travels through the opening to the caller, so the document made so far has to
    // be discarded on the way out. No window may be left half open and the main bars must still be
    // showing.
    EXPECT_THROW(Open(ledger(), 0), std::runtime_error);
    Flush();
    EXPECT_TRUE(ledger()->Documents().isEmpty());
    EXPECT_TRUE(frame->ChildFrames().isEmpty());
    EXPECT_TRUE(LogEntries().isEmpty());
    EXPECT_TRUE(Bar(ID_VIEW_TOOLBAR)->isVisible());
}

TEST_F(Templates, ADocumentThatCannotBeMadeShowsTheFrameworksFailurePrompt)
{
    // A null document factory stands for a document that cannot be created. The template is a
    // local and is not added to the application.
    CLxDocTemplate broken(kLedgerResource, nullptr, [] { return new CLxChildFrm; }, [] { return new SampleView; },
                          kLedgerTemplate, 0);
    broken.AddForm(0, QStringLiteral("空"), QString(), 0, QString(), 0, 0);
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::LoadStringResource(fw::AFX_IDP_FAILED_TO_CREATE_DOC), fw::IDOK);
    EXPECT_FALSE(broken.OpenForm(broken.m_forms[0], 1, 1, 0));
    // The hooks belong to the document, so without one not even PrepareOpen can run.
    EXPECT_TRUE(Script().calls.isEmpty());
}

TEST_F(Templates, AFrameThatCannotBeMadeDiscardsTheDocumentAfterThePrompt)
{
    // Here the document is made and the frame is not, so there is something to clean up.
    CLxDocTemplate frameless(kLedgerResource, [] { return new SampleDoc; }, nullptr, [] { return new SampleView; },
                             kLedgerTemplate, 0);
    frameless.AddForm(0, QStringLiteral("无窗"), QString(), 0, QString(), 0, 0);
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::LoadStringResource(fw::AFX_IDP_FAILED_TO_CREATE_DOC), fw::IDOK);
    EXPECT_FALSE(frameless.OpenForm(frameless.m_forms[0], 1, 1, 0));
    EXPECT_TRUE(frameless.Documents().isEmpty());
    // The frame is made before OnNewDocument, so a failure at this point comes before any rows are
    // loaded.
    EXPECT_FALSE(Script().calls.contains(QStringLiteral("OnNewDocument")));
    EXPECT_TRUE(LogEntries().isEmpty());
}

// The module's two ledgers side by side as a user works with them: each
// opens with its own rows from the year file, is edited in its window,
// saved by the Save command or by the question on Close, and opens again
// with exactly what was saved.
TEST_F(Templates, TwoFormsOfOneTemplateOpenEditSaveAndCloseOnTheirOwnRows)
{
    // The rows of both ledgers in one table, told apart by the form's number.
    const TableDeclaration ledgerRows(QStringLiteral("MXZ"), {LongColumn("nForm"), LongColumn("RN"), CharColumn("T", 8),
                                                              CharColumn("MRY", 40), DoubleColumn("JF"),
                                                              DoubleColumn("DF")});
    ledgerRows.Create(&yearDb);
    // One row for each form number, with the amount in a different column, so a form that read the
    // other's row would be noticed at once.
    yearDb.Execute(QStringLiteral("INSERT INTO MXZ(nForm,RN,T,MRY,JF,DF) VALUES(0,0,'20160105','收款',1000,0)"));
    yearDb.Execute(QStringLiteral("INSERT INTO MXZ(nForm,RN,T,MRY,JF,DF) VALUES(1,0,'20160106','付款',0,30)"));
    // These three switches turn the sample document from scripted rows to the table, make it
    // editable, and have it ask about unsaved edits on closing.
    Script().useTable = true;
    Script().readOnly = false;
    Script().askSave = true;

    SampleDoc* income = Open(ledger(), 0);
    SampleDoc* spending = Open(ledger(), 1);
    ASSERT_TRUE(income && spending);
    ASSERT_EQ(frame->ChildFrames().size(), 2);
    // The fifth cell is not stored but calculated from the two before it: 1000 - 0 here and 0 - 30
    // = -30 in the other form.
    EXPECT_EQ(income->m_rows[0], (QStringList{"20160105", "收款", "1000", "0", "1000"}));
    EXPECT_EQ(spending->m_rows[0], (QStringList{"20160106", "付款", "0", "30", "-30"}));

    // Typing reaches the database only when the form is saved.
    income->ResizeRows(1);
    // Row 1 is the one just added below the loaded row. The balance is not typed in; it turns up
    // as 12.5 once the form is opened again.
    ViewOf(income)->Type(1, 0, QStringLiteral("20160107"));
    ViewOf(income)->Type(1, 1, QStringLiteral("利息"));
    ViewOf(income)->Type(1, 2, QStringLiteral("12.5"));
    ViewOf(spending)->Type(0, 3, QStringLiteral("45"));
    EXPECT_EQ(SelectLong(&yearDb, QStringLiteral("SELECT Count(*) FROM MXZ")), 2);

    // Save goes through the main frame to the active window, so the right form has to be activated
    // first. With the wrong one active the edits of the other ledger would be written.
    income->Views().first()->GetParentFrame()->ActivateFrame();
    EXPECT_TRUE(fw::ExecuteCommand(frame, fw::ID_FILE_SAVE));
    EXPECT_FALSE(income->HasUnsavedEdits());
    EXPECT_TRUE(spending->HasUnsavedEdits());
    EXPECT_EQ(SelectLong(&yearDb, QStringLiteral("SELECT Count(*) FROM MXZ WHERE nForm=0")), 2);
    // Still 30 although 45 has been typed: saving one form must not carry the other's edits along.
    EXPECT_EQ(SelectLong(&yearDb, QStringLiteral("SELECT Sum(DF) FROM MXZ WHERE nForm=1")), 30);

    {
        lxtest::UiScript ui;
        // Answering yes saves before the window closes, which the sum of 45 confirms. The script
        // is confined to this block, so it covers this one question.
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDYES);
        spending->Views().first()->GetParentFrame()->ActivateFrame();
        EXPECT_TRUE(fw::ExecuteCommand(frame, fw::ID_FILE_CLOSE));
        Flush();
    }
    EXPECT_EQ(SelectLong(&yearDb, QStringLiteral("SELECT Sum(DF) FROM MXZ WHERE nForm=1")), 45);
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    // No answer is scripted for this close: the form was saved and has no unsaved edits, so
    // nothing is asked.
    income->OnCloseDocument();
    Flush();
    EXPECT_TRUE(frame->ChildFrames().isEmpty());
    EXPECT_TRUE(Bar(ID_VIEW_TOOLBAR)->isVisible());

    SampleDoc* again = Open(ledger(), 0);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->GetRowCount(), 2);
    EXPECT_EQ(again->m_rows[1], (QStringList{"20160107", "利息", "12.5", "0", "12.5"}));
    // One save by the command and one by the question on Close; closing the unchanged form added
    // none.
    EXPECT_EQ(Script().saves, 2);
    // Opening is what gets logged; edits, saves and closes add no entries.
    EXPECT_EQ(LogEntries(), (QStringList{"13|打开文档：收入明细账", "13|打开文档：支出明细账", "13|打开文档：收入明细账"}));
}

} // namespace
} // namespace formtest
