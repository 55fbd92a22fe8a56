// The account table: the chart as an indented tree one level at a time,
// forward and back, its defaults, the refusal of a file without accounts
// and the level kept with the form.
#include "tests/common/FixedClock.h"
#include "tests/ledger/LedgerFixture.h"

#include "forms/CLxDocTemplate.h"
#include "forms/FormDefinition.h"
#include "ledger/CZwSubtPrnDoc.h"
#include "ledger/CZwSubtPrnView.h"
#include "platform/fw/App.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "ui/PrintDC.h"

#include <QApplication>
#include <QImage>

namespace ledgertest {
namespace {

// The number under which the ledger module both finds the account table's template and opens its
// form.
constexpr int kTemplate = 109;

// Gives each test a main window and a logged-in operator on top of the year file, so that forms
// open as they do in the program. The chart stays empty until a test calls `AddChart`.
class AccountTableTest : public LedgerYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // The program path is set for the whole process, not for this fixture, so it points to a
        // fresh temporary folder here and `TearDown` sets it back to empty.
        const QString bin = lxtest::MakeTempDir(QStringLiteral("accounttable"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        LedgerYear::SetUp();
        // A failed assertion in the base `SetUp` ends only that function. Without this check the
        // set-up would go on without a usable year file.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2017);
        // The operator may browse the chart (right 0109), read as a login reads it.
        Exec({"INSERT INTO PWR(OPNO,PWR) VALUES('102','0109')"});
        // The order matters: the PWR row is already stored, the environment is opened and operator
        // 102 set before `LoadRights`, and the environment is closed once the rights have been
        // read.
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        env.LoadRights();
        env.Close();
    }
    void TearDown() override
    {
        // Documents close and their pending deletions run while the database and the program still
        // stand; the base `TearDown` comes after that.
        app.CloseAllDocuments(true);
        Flush();
        LedgerYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    // Qt keeps objects passed to `deleteLater` until control returns to an event loop, and
    // `processEvents` alone does not delete them. Sending the DeferredDelete events by hand makes
    // closed forms really go away within a test.
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // 101 现金 with 101-1 and its 101-1-1, 101-2 (multi-column credit),
    // 102 (multi-column) with 102-1 credit and 102-2 debit in foreign
    // currency, and 501 counted in quantities.
    void AddChart()
    {
        // CLAS is the level. FZ '1' means quantities and '2' foreign currency, DL '1' means
        // multi-column, and DLF is 1 for debit and -1 for credit. Account 101-2 has a credit
        // direction under a parent that is not multi-column, which tests when the direction is
        // shown.
        Exec({"INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('101','现金',1,'0','0','0',1)",
              "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('101-1','人民币',2,'0','0','0',1)",
              "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('101-1-1','库存',3,'0','0','0',1)",
              "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('101-2','备用金',2,'0','0','0',-1)",
              "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('102','银行',1,'0','0','1',1)",
              "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('102-1','工行',2,'0','0','0',-1)",
              "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('102-2','美元户',2,'0','2','0',1)",
              "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('501','材料',1,'0','1','0',1)"});
    }

    // Gives null when no form opened or when the document is of another class, so callers assert
    // the result before using it.
    CZwSubtPrnDoc* Open()
    {
        CLxDoc* doc = app.ledger->OpenForm(kTemplate, 0, {});
        Flush();
        return qobject_cast<CZwSubtPrnDoc*>(doc);
    }
    // Accepts a null document and one without views, so `ViewOf(Open())` can be written in one
    // step and asserted once.
    static CZwSubtPrnView* ViewOf(CLxDoc* doc)
    {
        return doc && !doc->Views().isEmpty() ? qobject_cast<CZwSubtPrnView*>(doc->Views().first()) : nullptr;
    }
    // Every row's cells joined by "|".
    static QStringList Rows(const CLxDoc* doc)
    {
        QStringList rows;
        for (const QStringList& row : doc->m_rows) {
            // Rows are cut to the number of shown columns, so cells kept beyond them stay out of
            // the comparison.
            rows << row.mid(0, doc->m_nShown).join(QLatin1Char('|'));
        }
        return rows;
    }
    // This helper does not ask whether the command is enabled. Tests ask that separately and can
    // also run a disabled command to see that it changes nothing.
    static void Run(CZwSubtPrnView* view, int command) { fw::ExecuteCommand(view, command); }

    CLxMainFrm* frame = nullptr;
};

TEST_F(AccountTableTest, TheLedgerModuleRegistersTheAccountTable)
{
    CLxDocTemplate* t = app.ledger->FindTemplate(kTemplate);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->m_nModule, 1);
    // Asserted because `first()` needs an entry in the list.
    ASSERT_EQ(t->m_forms.size(), 1);
    const FormEntry& form = t->m_forms.first();
    EXPECT_EQ(form.nForm, 0);
    EXPECT_EQ(form.sName, QStringLiteral("账户表"));
    EXPECT_EQ(form.sDescription, QStringLiteral("浏览或打印账户表"));
    // The same right that the fixture grants to operator 102.
    EXPECT_EQ(form.sRightCode, QStringLiteral("0109"));
    EXPECT_EQ(form.nNoNew, 1);
    EXPECT_EQ(form.nIconId, 608);
}

TEST_F(AccountTableTest, AYearFileWithoutAccountsOpensNoForm)
{
    // `AddChart` is not called, so the table of accounts is empty.
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("本年度尚未建立账户目录"), fw::IDOK);
    EXPECT_EQ(Open(), nullptr);
    // The refused form must not stay behind as a document of its template.
    EXPECT_TRUE(app.ledger->FindTemplate(kTemplate)->Documents().isEmpty());
}

// Names are indented by two spaces for each level below the first, so 101-1-1 at level 3 gets
// four. The direction shows only under a multi-column parent: 102-1 and 102-2 have one, while
// 101-2 shows none although its DLF is -1.
TEST_F(AccountTableTest, TheWholeChartIsListedInTreeOrderWithIndentedNames)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    ASSERT_TRUE(doc);
    // Titled by its form, as every form window is.
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("账户表"));
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("账户目录表"));
    // Code, name, level, 多栏, 多栏方向, 数量或外币.
    EXPECT_EQ(Rows(doc), (QStringList{
                             QStringLiteral("101|现金|1|||"),
                             QStringLiteral("101-1|  人民币|2|||"),
                             QStringLiteral("101-1-1|    库存|3|||"),
                             QStringLiteral("101-2|  备用金|2|||"),
                             QStringLiteral("102|银行|1|多栏||"),
                             QStringLiteral("102-1|  工行|2||贷|"),
                             QStringLiteral("102-2|  美元户|2||借|外币核算"),
                             QStringLiteral("501|材料|1|||数量核算"),
                         }));
    EXPECT_EQ(ViewOf(doc)->nTextRows, 8);
}

TEST_F(AccountTableTest, ForwardListsTheSubAccountsAndBackReturnsToTheRow)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    CZwSubtPrnView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // At the top level back is disabled and does nothing.
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_BACK));
    Run(view, ID_GO_BACK);
    EXPECT_EQ(doc->GetRowCount(), 8);

    // 501 has no sub-accounts.
    view->Cursor().SetRow(7);
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    Run(view, ID_GO_FORWARD);
    // An empty start code stands for the whole chart, so the list has not moved.
    EXPECT_EQ(doc->StartCode(), QString());

    view->Cursor().SetRow(0);
    ASSERT_TRUE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    Run(view, ID_GO_FORWARD);
    EXPECT_EQ(doc->StartCode(), QStringLiteral("101"));
    EXPECT_EQ(doc->QueryTexts(), QStringList{QStringLiteral("101")});
    // The start account is not in its own list, but everything below it is, at all depths. Levels
    // and indents stay those of the whole chart and do not start again at 1.
    EXPECT_EQ(Rows(doc), (QStringList{QStringLiteral("101-1|  人民币|2|||"), QStringLiteral("101-1-1|    库存|3|||"),
                                      QStringLiteral("101-2|  备用金|2|||")}));
    EXPECT_EQ(view->nTextRows, 3);
    EXPECT_EQ(view->Cursor().nCurRow(), 0);

    // Down once more, then back twice: each time the row left is current.
    Run(view, ID_GO_FORWARD);
    EXPECT_EQ(Rows(doc), QStringList{QStringLiteral("101-1-1|    库存|3|||")});
    Run(view, ID_GO_BACK);
    EXPECT_EQ(doc->StartCode(), QStringLiteral("101"));
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
    // The cursor is moved to 101-2, the last row, before going back. The row current afterwards
    // must be that of 101, the account left, and not the row number held in the sub-list.
    view->Cursor().SetRow(2);
    Run(view, ID_GO_BACK);
    EXPECT_EQ(doc->StartCode(), QString());
    EXPECT_EQ(doc->GetRowCount(), 8);
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
    EXPECT_EQ(view->Cursor().szCurArea(), QStringLiteral("TEXT"));
    // At the top there is still one query text, an empty one, not an empty list.
    EXPECT_EQ(doc->QueryTexts(), QStringList{QString()});
}

TEST_F(AccountTableTest, SubAccountsOfAMultiColumnStartAccountShowTheirDirection)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    CZwSubtPrnView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    view->Cursor().SetRow(4);  // 102, multi-column
    Run(view, ID_GO_FORWARD);
    // The direction still comes from 102 although that account is no longer among the rows: DLF -1
    // shows as credit and 1 as debit.
    EXPECT_EQ(Rows(doc), (QStringList{QStringLiteral("102-1|  工行|2||贷|"),
                                      QStringLiteral("102-2|  美元户|2||借|外币核算")}));
}

TEST_F(AccountTableTest, TheFormReopensAtTheLevelWhereItWasClosed)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    ASSERT_TRUE(doc);
    ViewOf(doc)->Cursor().SetRow(4);
    Run(ViewOf(doc), ID_GO_FORWARD);
    // Closing the form keeps its start code, here 102. `Flush` then deletes the old document, so
    // the form opened next is a new one.
    doc->OnCloseDocument();
    Flush();

    doc = Open();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->StartCode(), QStringLiteral("102"));
    EXPECT_EQ(doc->GetRowCount(), 2);
    // Back depends on the start code and not on moves made in this window: no forward has been run
    // in the reopened form.
    EXPECT_TRUE(ViewOf(doc)->IsContextCommandEnabled(ID_GO_BACK));
}

TEST_F(AccountTableTest, ReloadKeepsTheCurrentRowWithinTheRows)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    CZwSubtPrnView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Row 7 is 501, the last account. Once it is deleted only rows 0 to 6 remain, so the cursor
    // has to come back to 6.
    view->Cursor().SetRow(7);
    // Both changes go straight to the table by SQL, so the document shows them only after it
    // reloads.
    Exec({"DELETE FROM Subt WHERE KNO='501'", "UPDATE Subt SET NA='现款' WHERE KNO='101'"});
    Run(view, ID_TREE_REFRESH);
    EXPECT_EQ(doc->GetRowCount(), 7);
    EXPECT_EQ(view->nTextRows, 7);
    EXPECT_EQ(view->Cursor().nCurRow(), 6);
    EXPECT_EQ(doc->m_rows[0][1], QStringLiteral("现款"));
}

TEST_F(AccountTableTest, TheDefaultLayoutGroupsTheAuxiliaryColumns)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    ASSERT_TRUE(doc);
    const FormDefinition& def = doc->m_definition;
    EXPECT_EQ(def.nTopNum, 2);
    QStringList columns;
    for (const FormColumn& c : def.m_columns) {
        // Each column is written as "type:fact:formula", where the formula holds heading, format
        // and alignment.
        columns << QStringLiteral("%1:%2:%3").arg(c.nType).arg(c.nFact).arg(c.sFormula);
    }
    EXPECT_EQ(columns, (QStringList{QStringLiteral("102:1414:账户代码/CLASSNOSTRING/LEFT"),
                                    QStringLiteral("103:4550:账 户 名 称/STRING/LEFT"),
                                    QStringLiteral("104:404:级别/STRING/MID"), QStringLiteral("105:404:多栏/STRING/MID"),
                                    QStringLiteral("106:808:多栏方向/STRING/MID"),
                                    QStringLiteral("107:1010:数量或外币/STRING/LEFT")}));
    QStringList blocks;
    for (const FormHeaderBlock& b : def.m_headerBlocks) {
        // A block is written as "column,row-column,row words". With two heading rows, "1,1-1,2"
        // fills both rows of column 1, while "4,1-6,1" lies over columns 4 to 6 in the first row
        // and leaves the second row to their own headings.
        blocks << QStringLiteral("%1,%2-%3,%4 %5").arg(b.nCol1).arg(b.nRow1).arg(b.nCol2).arg(b.nRow2).arg(b.sWords);
    }
    EXPECT_EQ(blocks, (QStringList{QStringLiteral("1,1-1,2 账户代码"), QStringLiteral("2,1-2,2 账 户 名 称"),
                                   QStringLiteral("3,1-3,2 级别"), QStringLiteral("4,1-6,1 辅  助  核  算"),
                                   QStringLiteral("4,2-4,2 多栏"), QStringLiteral("5,2-5,2 多栏方向"),
                                   QStringLiteral("6,2-6,2 数量或外币")}));
    QStringList notes;
    for (const FormNote& n : def.m_notes) {
        // Written as "tail percent name=words": 0 is a note above the table and 1 one below it,
        // and the percent is its place across the page.
        notes << QStringLiteral("%1 %2 %3=%4").arg(n.bIsTail).arg(n.nColPecent).arg(n.sNote, n.sWords);
    }
    EXPECT_EQ(notes, (QStringList{QStringLiteral("0 0 主体名=系统生成"), QStringLiteral("0 40 日期=系统生成"),
                                  QStringLiteral("0 88 页码=第 #pp 页"), QStringLiteral("0 89 套打页码=#pp"),
                                  QStringLiteral("1 0 主管前导=会计主管："), QStringLiteral("1 10 主管名=系统生成"),
                                  QStringLiteral("1 80 制表员前导=制表："), QStringLiteral("1 88 操作员(制表)=")}));
}

TEST_F(AccountTableTest, AStoredDefinitionThatHidesTheNameStillShowsIt)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    ASSERT_TRUE(doc);
    // The definition is copied before the form closes, because the document is deleted by the
    // `Flush` that follows.
    FormDefinition stored = doc->m_definition;
    doc->OnCloseDocument();
    Flush();
    // A shown column has 100 added to its type, so 103 turned into 3 hides the name, and 105
    // turned into 5 the multi-column mark.
    stored.m_columns[1].nType = 3;   // name hidden
    stored.m_columns[3].nType = 5;   // 多栏 hidden: a user's choice that stays
    stored.m_headerBlocks.clear();
    stored.SaveForm();

    doc = Open();
    ASSERT_TRUE(doc);
    // Five of the six columns remain: the name is shown again at index 1, and type 5 stays hidden,
    // which `FindShownColumn` reports as -1.
    EXPECT_EQ(doc->m_nShown, 5);
    EXPECT_EQ(doc->FindShownColumn(3), 1);
    EXPECT_EQ(doc->FindShownColumn(5), -1);
    EXPECT_EQ(doc->m_rows[1].mid(0, 5).join(QLatin1Char('|')), QStringLiteral("101-1|  人民币|2||"));
}

TEST_F(AccountTableTest, TheContextMenuGoesForwardBackAndReloads)
{
    AddChart();
    CZwSubtPrnView* view = ViewOf(Open());
    ASSERT_TRUE(view);
    const fw::Menu& menu = *view->pContextMenu;
    // The neighbours are checked relative to this position. `FindCommand` gives a negative number
    // for a missing command, so it is asserted before anything is added to it.
    const int forward = menu.FindCommand(ID_GO_FORWARD);
    ASSERT_GE(forward, 0);
    EXPECT_EQ(menu.FindCommand(ID_GO_BACK), forward + 1);
    EXPECT_TRUE(menu.Items().value(forward + 2).IsSeparator());
    EXPECT_EQ(menu.FindCommand(fw::ID_EDIT_CUT), forward + 3);
    const int reload = menu.FindCommand(ID_TREE_REFRESH);
    EXPECT_EQ(menu.Items().value(reload).text, QStringLiteral("刷新"));
    EXPECT_EQ(menu.FindCommand(fw::ID_EDIT_SELECT_ALL), reload + 1);
    // Outside the rows forward is disabled.
    view->Cursor().SetArea(QStringLiteral("HEAD"));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_FORWARD));
}

TEST_F(AccountTableTest, AChartThatCannotBeReadIsShownByTheContextMenusCommands)
{
    AddChart();
    CZwSubtPrnDoc* doc = Open();
    CZwSubtPrnView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // With the table gone, any reading of the chart fails from here on.
    Exec({"DROP TABLE Subt"});
    struct Case {
        int command;
        const char* box;
    };
    // Forward asks whether the row has sub-accounts before it is offered;
    // the reload lists the chart again.
    const Case cases[] = {{ID_GO_FORWARD, "错误1：\nSelect "}, {ID_TREE_REFRESH, "错误2：\nSelect "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_GE(view->pContextMenu->FindCommand(c.command), 0);
        // The cursor is put back on 101, a row that had sub-accounts, so that forward has
        // something to ask about.
        view->Cursor().SetRow(0);
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        // The two commands fail at different steps: forward while it is asked whether it is
        // enabled, the reload while it runs. Exactly one box may appear, whichever step raised it.
        if (view->IsContextCommandEnabled(c.command)) {
            Run(view, c.command);
        }
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().contains(QString::fromUtf8(c.box))) << ui.Messages().first().toStdString();
    }
}

TEST_F(AccountTableTest, ThePrintedPageShowsUnitDateAndPageNumber)
{
    AddChart();
    CZwSubtPrnView* view = ViewOf(Open());
    ASSERT_TRUE(view);
    // The clock is held at one day, so the date on the page can be compared with a fixed text.
    lxtest::FixedClock clock(QDate(2017, 3, 5));
    FormNote date(0, 0, 40, 1, 0, QStringLiteral("日期"), QStringLiteral("系统生成"));
    // The note arrives with its placeholder words, and the view replaces them with the date.
    view->FillNoteText(date);
    EXPECT_EQ(date.sWords, QStringLiteral("2017 年 03 月 05 日"));

    const QString pdf = lxtest::MakeTempDir(QStringLiteral("accountprint")) + QStringLiteral("/t.pdf");
    {
        // The print host lives only inside this block, so it is gone before the PDF is read.
        lxtest::PdfPrintHost host(pdf);
        view->SetPrintDirect(1);
        fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
        view->SetPrintDirect(0);
    }
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);
    // `simplified()` turns each run of blanks into a single one. That is why the heading is looked
    // for below with single blanks, although the form defines it with double ones.
    const QString page = lxtest::PdfText(pdf, 1).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("账户目录表"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("2017 年 03 月 05 日"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("第 1 页"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("美元户"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("辅 助 核 算"))) << page.toStdString();
}

} // namespace
} // namespace ledgertest
