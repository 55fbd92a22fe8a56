// The module view base: a grid bound to its form document, the totals block
// with page and running totals, reopening and reloading the form.
#include "forms/CForthView.h"

#include "forms/CLxDoc.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/WorkbookReadBack.h"
#include "tests/forms/FormApp.h"
#include "core/ParamRec.h"
#include "ui/PrintDC.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringEncoder>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace formtest;

namespace {

// Runs a grid view over a scripted form document and checks what reaches the screen, the PDF
// printout, the text or workbook export and the document's cells. Each test fills the shared
// script with columns and rows, then opens the form through a template registered in the set-up,
// because the document takes its content from the script on opening or reloading. Totals are read
// straight from the view or from the printed text. Commands that close the form replace its
// document and view, so pointers are fetched again afterwards.
constexpr int kTotalsTemplate = 803;
constexpr int kTotalsResource = 9803;
constexpr int kRowsPerPage = 10;

// FORMFOOT rows the next opened view lays out.
int g_footRows = 1;

// Pins the two sizes that the totals tests count on: the footer rows of the layout and the rows on
// a printed page.
class TotalsView : public CForthView {
public:
    void RefreshFromDocument() override
    {
        // Set ahead of the base call, so that the refresh already works with this count.
        nFormFootRows = g_footRows;
        CForthView::RefreshFromDocument();
    }
    // Ten rows to a printed page, whatever the paper.
    int GetVisibleRowCount(bool printing) override
    {
        // Only printing is pinned; the screen keeps the base view's own count.
        return printing ? kRowsPerPage : CForthView::GetVisibleRowCount(false);
    }
};

// 摘要 (10 wide), 金额 and 数量 summed, 单价 = 金额 / 数量 computed on the totals row.
QList<FormColumn> TotalsColumns()
{
    // In the fourth part of each description, 10 marks a summed column, 22 one calculated on the
    // totals row and 00 one left out of both. The formula counts columns from 1, so #c2 and #c3
    // are the cells with index 1 and 2.
    return {
        FormColumn(101, 1010, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
        FormColumn(102, 1413, 2, 2, QStringLiteral("金额/NUMBER/RIGHT/10/0/")),
        FormColumn(103, 1413, 2, 2, QStringLiteral("数量/NUMBER/RIGHT/10/0/")),
        FormColumn(100, 1413, 2, 2, QStringLiteral("单价/NUMBER/RIGHT/22/0/#c2/#c3")),
    };
}

// Adds a template of its own to the form application, with the scripted document and TotalsView
// behind it, and the helpers for printing, rights and files.
class ForthViewTest : public FormApp {
protected:
    void SetUp() override
    {
        FormApp::SetUp();
        // This global outlives a test: PrintedPagesCarryRunningTotals also sets it to 2, and a
        // failed ASSERT there would carry that into the next test.
        g_footRows = 1;
        Script().columns = TotalsColumns();
        Script().notes = {FormNote(1, 0, 810, 0, 1, QStringLiteral("制表"), QString()),
                          FormNote(0, 0, 1005, 1, 1, QStringLiteral("单位"), QString())};
        Script().readOnly = false;
        totals = new CLxDocTemplate(
            kTotalsResource, [] { return new SampleDoc; }, [] { return new CLxChildFrm; },
            [] { return new TotalsView; }, kTotalsTemplate, 1);
        totals->m_nModule = kModule;
        app->AddDocTemplate(totals);
        totals->AddForm(0, QStringLiteral("收支汇总"), QString(), 0, QStringLiteral("0404"), 0, 0);
        // The fourth argument, 1, bars this form from being started empty;
        // NewOnAFormThatForbidsNewFormsOnlyCloses depends on it.
        totals->AddForm(1, QStringLiteral("只查汇总"), QString(), 1, QStringLiteral("0405"), 0, 0);
    }

    TotalsView* OpenTotals(int form = 0, int load = 1)
    {
        SampleDoc* doc = Open(totals, form, load);
        // Null when the open was refused or the document has no view, so callers assert on it
        // first. The cast holds because this template's factory makes nothing but TotalsView.
        return doc && !doc->Views().isEmpty() ? static_cast<TotalsView*>(doc->Views().first()) : nullptr;
    }

    // Rows of 摘要 "第n行" and 金额 n, 数量 1.
    static QList<QStringList> CountingRows(int n)
    {
        QList<QStringList> rows;
        // The amounts run from 1 to n, so their sum is n(n+1)/2: 55 for 10 rows, 210 for 20 and
        // 325 for 25.
        for (int i = 1; i <= n; ++i) {
            rows << QStringList{QStringLiteral("第%1行").arg(i), QString::number(i), QStringLiteral("1")};
        }
        return rows;
    }

    // Runs a print command with a PDF file as the printer and returns the text of each page, so
    // tests can compare what was printed without looking at positions.
    static QStringList PrintPages(CForthView& view, int command = fw::ID_FILE_PRINT)
    {
        const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("forthview"))).filePath(QStringLiteral("t.pdf"));
        lxtest::PdfPrintHost host(pdf);
        // Direct printing is on for this one command only, so later steps find the view as it was.
        view.SetPrintDirect(1);
        fw::ExecuteCommand(&view, command);
        view.SetPrintDirect(0);
        QStringList pages;
        // The file is looked for before its pages are counted; a command that printed nothing thus
        // gives an empty list.
        for (int p = 1; QFile::exists(pdf) && p <= lxtest::PdfPageCount(pdf); ++p) {
            // Blanks collapsed: the label's spacing is checked apart.
            pages << lxtest::PdfText(pdf, p).simplified();
        }
        return pages;
    }

    // Computes the totals on a small in-memory image, without a window or printer. Each inner list
    // is one totals row, indexed by column.
    static QList<QStringList> ScreenTotals(CForthView& view)
    {
        QImage image(10, 10, QImage::Format_RGB32);
        PrintDC dc(&image, false);
        return view.ComputeTotals(dc);
    }

    // The logged-in operator with exactly these rights, read as a login
    // does (the session reads them on its own connection).
    void Grant(const QStringList& rights)
    {
        // The old rights go first, so the operator ends up with exactly the given ones and not
        // with a mixture.
        yearDb.Execute(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            yearDb.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102','%1')").arg(right));
        }
        // The path is taken while the database is still open. It is then closed here, read through
        // the session's connection, closed there and opened again for the test, so the two
        // connections never hold the file together.
        const QString path = yearDb.GetName();
        yearDb.Close();
        COperEnv& env = app->GetOperEnv();
        ASSERT_TRUE(OpenDatabase(env.GetDatabase(), path));
        env.LoadRights();
        env.GetDatabase()->Close();
        ASSERT_TRUE(OpenDatabase(&yearDb, path));
    }

    // Answers the export's save dialog with a path.
    static void ExpectExportFile(lxtest::UiScript& ui, const QString& path)
    {
        // The path is captured by copy because the callback runs during the later export, when
        // this function has already returned. Returning true accepts the dialog.
        ui.ExpectFileDialog([path](fw::FileDialogRequest& r) {
            r.fileName = path;
            return true;
        });
    }

    // Returns nothing because ASSERT_TRUE can only stand in a void function. The file is closed
    // when the function ends, so the bytes are written before a view reads them.
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Encodes text the way the export writes it and the import reads it. The result of encode is
    // turned into bytes by the return, while the encoder it depends on still exists.
    static QByteArray Gbk(const QString& text)
    {
        QStringEncoder encoder("GB18030");
        return encoder.encode(text);
    }

    CLxDocTemplate* totals = nullptr;
};

} // namespace

// ---- the document's cells ------------------------------------------------------------------------------

TEST_F(ForthViewTest, TheViewTakesItsLayoutAndCellsFromTheDocument)
{
    Script().rows = {{QStringLiteral("房租"), QStringLiteral("1200"), QStringLiteral("2")}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    CLxDoc* doc = view->GetFormDocument();
    ASSERT_TRUE(doc);
    // Addresses are compared: the view must hand out the document's own definition, not an equal
    // copy.
    EXPECT_EQ(view->GetFormDefinition(), &doc->m_definition);
    EXPECT_EQ(view->bEditable, 1);
    EXPECT_EQ(view->nTextRows, 1);
    EXPECT_EQ(view->nColumns, 4);
    EXPECT_EQ(view->arColumnWidth, (QList<int>{10, 14, 14, 14}));
    EXPECT_EQ(view->nMarginBottom, 10);
    EXPECT_EQ(view->nFormFootRows, 1);
    EXPECT_EQ(view->nHeadRows, 1);
    EXPECT_EQ(view->nFootRows, 1);
    EXPECT_EQ(view->nFlag, kTotalsTemplate);

    QString text, type;
    int width = 0, decimals = 0;
    // The script gives no 单价; the calculation on opening has filled it in as 1200 / 2 = 600.
    view->GetCell(0, 3, QStringLiteral("TEXT"), text, type, width, decimals, false);
    EXPECT_EQ(text, QStringLiteral("600"));
    // A write through the view lands in the document at once, in the text rows or the head rows
    // according to the band named.
    view->SetCellText(0, 0, QStringLiteral("TEXT"), QStringLiteral("水电"));
    EXPECT_EQ(doc->m_rows[0][0], QStringLiteral("水电"));
    view->SetCellText(0, 0, QStringLiteral("HEAD"), QStringLiteral("某单位"));
    EXPECT_EQ(doc->m_headRows[0][0], QStringLiteral("某单位"));

    // Rows added and moved through the document.
    view->ResizeRows(1);
    // The new row goes in before row 0, so 水电 moves from index 0 to 1 and a blank row takes its
    // place.
    view->InsertRows(0, 0, 1);
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_TRUE(doc->IsRowEmpty(0));
    EXPECT_EQ(doc->m_rows[1][0], QStringLiteral("水电"));
}

TEST_F(ForthViewTest, AReadOnlyDocumentMakesAReadOnlyView)
{
    // Changed before the open, since the view takes its editable state from the document then.
    Script().readOnly = true;
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->bEditable, 0);
}

// ---- totals -----------------------------------------------------------------------------------------------

TEST_F(ForthViewTest, TotalsSumTheRowsAndCalculateOnTheTotalsRow)
{
    // The sums are 1.5 + 2 + 0 = 3.5 and 1 + 3 + 0 = 4, which makes the quotient 3.5 / 4 = 0.875.
    Script().rows = {{QStringLiteral("甲"), QStringLiteral("1.5"), QStringLiteral("1")},
                     {QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("3")},
                     {QStringLiteral("丙"), QString(), QString()}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    const QList<QStringList> sets = ScreenTotals(*view);
    ASSERT_EQ(sets.size(), 1);
    // The empty cell counts 0; the quotient of the totals, not the sum of
    // the rows' quotients (1.5 + 0.67).
    EXPECT_EQ(sets[0].mid(0, 4), (QStringList{QString(), QStringLiteral("3.5"), QStringLiteral("4"),
                                              QStringLiteral("0.875")}));

    const QStringList pages = PrintPages(*view);
    ASSERT_EQ(pages.size(), 1);
    // The printout rounds to the column's two decimals, so 0.875 becomes 0.88, while the computed
    // totals above keep the plain value.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("合 计 3.50 4.00 0.88"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("乙 2.00 3.00 0.67")));
}

// The cells keep plain numbers, which formulas, totals and exports read; the
// window draws each with its column's decimals and separators, as the
// printout does, and a zero as blank.
TEST_F(ForthViewTest, NumberCellsShowOnScreenAsTheyPrint)
{
    // This column takes from 0 to 4 decimals, so 5.4 stays as it is and 1.23456 is cut to 1.2346;
    // the columns with 2 and 2 are padded to two places.
    Script().columns[2] = FormColumn(103, 1413, 0, 4, QStringLiteral("数量/NUMBER/RIGHT/10/0/"));
    Script().rows = {{QStringLiteral("收款"), QStringLiteral("18,000.00"), QStringLiteral("5.4")},
                     {QStringLiteral("付款"), QStringLiteral("-1234.5"), QStringLiteral("1.23456")},
                     {QStringLiteral("结转"), QStringLiteral("0"), QStringLiteral("2")}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    CLxDoc* doc = view->GetFormDocument();
    // Separators and padding are dropped on the way in: 18,000.00 is kept as 18000.
    EXPECT_EQ(doc->m_rows[0].mid(0, 4), (QStringList{"收款", "18000", "5.4", "3333.33"}));
    // -1234.5 / 1.23456 gives -999.95; dividing by the stored 1.2346 would give -999.92.
    EXPECT_EQ(doc->m_rows[1].mid(0, 4), (QStringList{"付款", "-1234.5", "1.2346", "-999.95"}));
    EXPECT_EQ(doc->m_rows[2].mid(0, 4), (QStringList{"结转", "0", "2", "0"}));

    const QString screen = lxtest::PaintedText([view](QPaintDevice* device) { view->RenderScreen(device); });
    const QStringList pages = PrintPages(*view);
    ASSERT_EQ(pages.size(), 1);
    // The same text is expected from screen and paper. The totals line adds the stored cells:
    // 18000 - 1234.5 + 0 = 16765.5 and 5.4 + 1.2346 + 2 = 8.6346, with the quotient 1941.66.
    const struct {
        const char* word;
        const char* shown;
    } cases[] = {
        {"收款", "收款 18,000.00 5.4 3,333.33"},
        // The quotient is taken before the quantity is cut to its decimals.
        {"付款", "付款 -1,234.50 1.2346 -999.95"},
        {"结转", "结转 2"},
        {"合", "合 计 16,765.50 8.6346 1,941.66"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lxtest::LineWith(screen, QString::fromUtf8(c.word)), QString::fromUtf8(c.shown)) << screen.toStdString();
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(c.shown))) << c.shown << ": " << pages[0].toStdString();
    }
}

TEST_F(ForthViewTest, AFaultyTotalsFormulaIsReportedOnceNotAtEveryPaint)
{
    // The quotation mark in this formula is never closed, so it cannot be calculated.
    Script().columns[3] = FormColumn(100, 1413, 2, 2, QStringLiteral("单价/NUMBER/RIGHT/22/0/#c2+\"a/*b"));
    Script().rows = {{QStringLiteral("甲"), QStringLiteral("1.5"), QStringLiteral("1")}};
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);  // the open's own calculation
    ui.ExpectMessage(fw::IDOK);  // the first drawing of the totals
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    // Further drawings must stay silent, or a repainting window would bring up one message after
    // another. The summed column still comes out, since only the calculated one is at fault.
    for (int i = 0; i < 3; ++i) {
        const QList<QStringList> sets = ScreenTotals(*view);
        EXPECT_EQ(sets.value(0).value(1), QStringLiteral("1.5"));
    }
    EXPECT_EQ(ui.Messages().size(), 2);
}

TEST_F(ForthViewTest, TheLabelIsSpacedByTheWidthOfItsColumn)
{
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    CLxDoc* doc = view->GetFormDocument();
    // These cases fit (width - 4) / 3 blanks, rounded down and never below 0: width 10 gives 2, 7
    // gives 1, 13 gives 3, and 3 gives none.
    const struct {
        int width;
        const char* label;
    } cases[] = {{10, "合  计"}, {6, "合计"}, {7, "合 计"}, {13, "合   计"}, {3, "合计"}};
    for (const auto& c : cases) {
        doc->m_shownWidths[0] = c.width;
        EXPECT_EQ(view->TotalsLabel(QStringLiteral("合")), QString::fromUtf8(c.label)) << c.width;
    }
}

TEST_F(ForthViewTest, OnlySummedNumericColumnsAccumulate)
{
    Script().columns << FormColumn(104, 1413, 2, 2, QStringLiteral("笔数/NUMBER/RIGHT/00/0/"));
    // Each cell has its own reason to count or not: 12 stands in a text column, 1,000 is read past
    // its separator, x is no number, and the 5 is in a number column marked 00.
    Script().rows = {{QStringLiteral("12"), QStringLiteral("1,000"), QStringLiteral("x"), QString(), QStringLiteral("5")}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    // AccumulateRowTotals adds into the caller's list, which therefore starts with one zero per
    // column.
    QList<double> totals(5, 0.0);
    view->AccumulateRowTotals(0, totals);
    view->AccumulateRowTotals(7, totals);  // no such row
    EXPECT_EQ(totals, (QList<double>{0, 1000, 0, 0, 0}));
    EXPECT_TRUE(view->IsNumericColumn(3));
    EXPECT_FALSE(view->IsNumericColumn(0));
    // Mode 2 is a column calculated on the totals row, and mode 0 one that gets no total.
    EXPECT_EQ(view->ColumnSumMode(3), 2);
    EXPECT_EQ(view->ColumnSumMode(4), 0);
}

TEST_F(ForthViewTest, PrintedPagesCarryRunningTotals)
{
    // The 25 rows fall on pages of 10, 10 and 5. Their own sums are 55, 155 and 115, and the
    // running ones 55, 210 and 325; the quantities, 1 a row, run 10, 20 and 25.
    const struct {
        int footRows;
        bool pageSum;
        QStringList expected;  // per page
    } cases[] = {
        // One totals row: the running total up to the page's end.
        {1, false, {QStringLiteral("累 计 55.00"), QStringLiteral("累 计 210.00"), QStringLiteral("累 计 325.00")}},
        // Two: the page's own total, then the running total.
        {2,
         false,
         {QStringLiteral("合 计 55.00 10.00"), QStringLiteral("合 计 155.00 10.00"), QStringLiteral("合 计 115.00 5.00")}},
        {1, true, {QStringLiteral("合 计 55.00"), QStringLiteral("合 计 155.00"), QStringLiteral("合 计 115.00")}},
    };
    for (const auto& c : cases) {
        // Has to be set before the open, because the view reads it while refreshing from its
        // document.
        g_footRows = c.footRows;
        Script().rows = CountingRows(25);
        TotalsView* view = OpenTotals();
        ASSERT_TRUE(view);
        if (c.pageSum) {
            // The view is already open and has a definition of its own beside the document's, so
            // the flag is set in both to keep them alike.
            view->GetFormDocument()->m_definition.m_nPageSum = 1;
            view->definition.m_nPageSum = 1;
        }
        const QStringList pages = PrintPages(*view);
        ASSERT_EQ(pages.size(), 3) << c.footRows;
        for (int p = 0; p < 3; ++p) {
            EXPECT_TRUE(pages[p].contains(c.expected[p])) << c.footRows << c.pageSum << ": " << pages[p].toStdString();
        }
        if (c.footRows == 2) {
            EXPECT_TRUE(pages[1].contains(QStringLiteral("累 计 210.00 20.00"))) << pages[1].toStdString();
            EXPECT_TRUE(pages[2].contains(QStringLiteral("累 计 325.00 25.00")));
        }
        if (c.pageSum) {
            // With page sums on, the single totals row holds the page's own total, and no running
            // total may appear even on the last page.
            EXPECT_FALSE(pages[2].contains(QStringLiteral("累"))) << pages[2].toStdString();
        }
        // On screen the totals cover every row.
        EXPECT_EQ(ScreenTotals(*view).value(0).value(1), QStringLiteral("325"));
        // The form is closed before the next case, which needs a new view laid out with its own
        // number of footer rows.
        app->CloseAllDocuments(true);
        Flush();
    }
}

TEST_F(ForthViewTest, OverlayPrintingLeavesOutLabelsRulesAndUnusedFields)
{
    Script().rows = {{QStringLiteral("甲"), QStringLiteral("1.5"), QStringLiteral("1")}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    CLxDoc* doc = view->GetFormDocument();
    // A tail field and a head field both get text, to show that the overlay drops the first and
    // keeps the second.
    doc->m_tailRows[0][0] = QStringLiteral("王五");
    doc->m_headRows[0][0] = QStringLiteral("某某单位");
    // The normal printout comes first as a control: the label and tail text do print there, so
    // their absence later is the overlay's doing.
    const QStringList normal = PrintPages(*view);
    ASSERT_EQ(normal.size(), 1);
    EXPECT_TRUE(normal[0].contains(QStringLiteral("王五"))) << normal[0].toStdString();
    EXPECT_TRUE(normal[0].contains(QStringLiteral("合 计")));

    const QStringList overlay = PrintPages(*view, ID_OVERLAY_PRINT);
    ASSERT_EQ(overlay.size(), 1);
    EXPECT_TRUE(overlay[0].contains(QStringLiteral("1.50"))) << overlay[0].toStdString();
    EXPECT_TRUE(overlay[0].contains(QStringLiteral("某某单位")));
    EXPECT_FALSE(overlay[0].contains(QStringLiteral("合")));
    EXPECT_FALSE(overlay[0].contains(QStringLiteral("王五")));
}

// ---- reopening and reloading ---------------------------------------------------------------------------------

TEST_F(ForthViewTest, ReloadReadsTheRowsAgain)
{
    Script().rows = CountingRows(5);
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    // The cursor stands on the last of five rows. After the reload there are three, so it must
    // move back to index 2.
    view->SetCurrentCell(4, 1, 0, QStringLiteral("TEXT"));
    Script().rows = CountingRows(3);
    view->Reload();
    EXPECT_EQ(view->nTextRows, 3);
    EXPECT_EQ(view->Cursor().nCurRow(), 2);
    CLxDoc* doc = view->GetFormDocument();
    // The third row has amount 3 and quantity 1, hence the quotient 3.
    EXPECT_EQ(doc->m_rows[2][3], QStringLiteral("3"));  // calculated again

    // Without any rows the form still keeps one blank row, so the cursor has a place to stand.
    Script().rows.clear();
    view->Reload();
    EXPECT_EQ(view->nTextRows, 1);
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(view->Cursor().nCurRow(), 0);
}

TEST_F(ForthViewTest, NewAndOpenCloseTheFormAndOpenItAgain)
{
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    // A QPointer turns null when its object is deleted, so the comparison below does not depend on
    // a stale address.
    QPointer<CLxDoc> first(view->GetFormDocument());
    Script().calls.clear();
    fw::ExecuteCommand(view, fw::ID_FILE_OPEN);
    Flush();
    EXPECT_TRUE(Script().calls.contains(QStringLiteral("LoadRows"))) << Script().calls.join(u',').toStdString();
    ASSERT_EQ(totals->Documents().size(), 1);
    auto* second = static_cast<CLxDoc*>(totals->Documents().first());
    EXPECT_NE(second, first.data());
    // m_nLoad tells how the form was opened: 1 with its stored rows, 0 as a new one.
    EXPECT_EQ(second->m_nLoad, 1);

    Script().calls.clear();
    // The command closed the form the old view belonged to, so the view is taken again from the
    // new document.
    view = static_cast<TotalsView*>(second->Views().first());
    fw::ExecuteCommand(view, fw::ID_FILE_NEW);
    Flush();
    EXPECT_TRUE(Script().calls.contains(QStringLiteral("MakeInitialRows"))) << Script().calls.join(u',').toStdString();
    ASSERT_EQ(totals->Documents().size(), 1);
    EXPECT_EQ(static_cast<CLxDoc*>(totals->Documents().first())->m_nLoad, 0);
}

TEST_F(ForthViewTest, NewOnAFormThatForbidsNewFormsOnlyCloses)
{
    // Form 1 may not be started empty. Reopening it as new closes the old document, and no other
    // takes its place.
    TotalsView* view = OpenTotals(1);
    ASSERT_TRUE(view);
    view->ReopenForm(0);
    Flush();
    EXPECT_TRUE(totals->Documents().isEmpty());
}

TEST_F(ForthViewTest, AReopenTheUserCancelsKeepsTheOneForm)
{
    Script().askSave = true;
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    // Together with askSave this makes closing ask a question, which the script below answers with
    // cancel.
    view->bModified = 1;
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDCANCEL);
        view->ReopenForm(1);
    }
    Flush();
    // Neither outcome of a half-done reopen is allowed: the old form must not be gone, and no
    // second one may stand beside it.
    EXPECT_EQ(totals->Documents().size(), 1);
    // Both settings are taken back so that closing the form at the end asks nothing.
    view->bModified = 0;
    Script().askSave = false;
}

TEST_F(ForthViewTest, OverlayPreviewEndsWithoutTheOverlayFlag)
{
    Script().rows = CountingRows(3);
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("forthview"))).filePath(QStringLiteral("v.pdf"));
    lxtest::PdfPrintHost host(pdf);
    lxtest::UiScript ui;
    // Starts at -1, so a preview that never came up cannot be mistaken for either state of the
    // flag.
    int overlayWhileShown = -1;
    lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget&) { overlayWhileShown = view->bOverlay; });
    fw::ExecuteCommand(view, ID_OVERLAY_PREVIEW);
    EXPECT_EQ(overlayWhileShown, 1);
    // A flag left on would turn the next normal printout into an overlay.
    EXPECT_EQ(view->bOverlay, 0);
}

// ---- export and import ---------------------------------------------------------------------------------------------

TEST_F(ForthViewTest, ExportNeedsTheExportRight)
{
    Grant({QStringLiteral("0401")});
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    // Without the right the command is both shown as disabled and refused when executed.
    EXPECT_FALSE(fw::QueryCommand(view, fw::ID_FILE_SAVE_AS).enabled);
    EXPECT_FALSE(fw::ExecuteCommand(view, fw::ID_FILE_SAVE_AS));
    // The rights change while the view stays open, so the command state has to follow the current
    // rights and not those at opening.
    Grant({QStringLiteral("0012")});
    EXPECT_TRUE(fw::QueryCommand(view, fw::ID_FILE_SAVE_AS).enabled);
}

TEST_F(ForthViewTest, ExportingToTextWritesTheRowsAndLogsTheExport)
{
    // The last column is a text column with one empty cell, which shows how the export ends a row
    // whose last cell is blank.
    Script().columns = {FormColumn(101, 1010, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
                        FormColumn(102, 1413, 2, 2, QStringLiteral("金额/NUMBER/RIGHT/10/0/")),
                        FormColumn(103, 1010, 0, 0, QStringLiteral("备注/MDBSTRING/LEFT/00/0/"))};
    Script().rows = {{QStringLiteral("房租"), QStringLiteral("1200"), QStringLiteral("一月")},
                     {QStringLiteral("水电"), QStringLiteral("35.5"), QString()}};
    Grant({QStringLiteral("0012")});
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    const QString path = QDir(lxtest::MakeTempDir(QStringLiteral("export"))).filePath(QStringLiteral("收支.txt"));
    {
        lxtest::UiScript ui;
        ExpectExportFile(ui, path);
        // It ends telling what it wrote where.
        ui.ExpectMessage(QStringLiteral("“收支汇总”已导出到文件“%1”。").arg(path), fw::IDOK);
        EXPECT_TRUE(fw::ExecuteCommand(view, fw::ID_FILE_SAVE_AS));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Cells are parted by tabs and rows by CR LF, with no line end after the last row. The empty
    // last cell keeps its tab, and amounts are written plain, 1200 and not 1,200.00.
    EXPECT_EQ(file.readAll(), Gbk(QStringLiteral("房租\t1200\t一月\r\n水电\t35.5\t")));
    EXPECT_TRUE(LogEntries().contains(QStringLiteral("29|“收支汇总”导出：“%1”").arg(path)))
        << LogEntries().join(u'\n').toStdString();
}

TEST_F(ForthViewTest, ExportingToAWorkbookCarriesTheViewsTotals)
{
    // Reading the workbook back needs Python's openpyxl; without it the test is skipped, not
    // failed.
    SKIP_WITHOUT_OPENPYXL();
    Script().rows = {{QStringLiteral("甲"), QStringLiteral("1.5"), QStringLiteral("1")},
                     {QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("3")},
                     {QStringLiteral("丙"), QString(), QString()}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    const QString path = QDir(lxtest::MakeTempDir(QStringLiteral("export"))).filePath(QStringLiteral("汇总.xlsx"));
    {
        lxtest::UiScript ui;
        ExpectExportFile(ui, path);
        ui.ExpectMessage(fw::IDOK);   // what it wrote where
        view->OnExportFile();
    }
    const QJsonObject book = lxtest::ReadBackWorkbook(python, path);
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
    // Title in row 1, one head row, one header row, three rows, the totals in row 7.
    EXPECT_EQ(cells.value(QStringLiteral("A1")).toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("收支汇总"));
    // The workbook has the label without the blanks that the printout puts in to fill the column.
    EXPECT_EQ(cells.value(QStringLiteral("A7")).toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("合计"));
    EXPECT_EQ(cells.value(QStringLiteral("B7")).toObject().value(QStringLiteral("value")).toVariant().toString(),
              QStringLiteral("3.5"));
    EXPECT_EQ(cells.value(QStringLiteral("B4")).toObject().value(QStringLiteral("value")).toVariant().toString(),
              QStringLiteral("1.5"));
}

TEST_F(ForthViewTest, AnExportThatCannotBeWrittenIsReportedAndNotLogged)
{
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    const QString dir = lxtest::MakeTempDir(QStringLiteral("export"));
    // The folder named missing is never created, so the file cannot be opened for writing.
    const QString path = dir + QStringLiteral("/missing/收支.txt");
    {
        lxtest::UiScript ui;
        ExpectExportFile(ui, path);
        ui.ExpectMessage(fw::IDOK);
        view->OnExportFile();
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("导出失败"))) << ui.Messages().first().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // Entries starting with 29 are the ones a finished export writes, as the text export test
    // shows; a failed one must leave none.
    for (const QString& entry : LogEntries()) {
        EXPECT_FALSE(entry.startsWith(QStringLiteral("29|")));
    }
}

TEST_F(ForthViewTest, ImportingRowsPutsThemAtTheCurrentRowAndReportsWhatDidNotFit)
{
    Script().rows = {{QStringLiteral("首行"), QStringLiteral("1"), QStringLiteral("1")},
                     {QStringLiteral("末行"), QStringLiteral("2"), QStringLiteral("1")}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    const QString dir = lxtest::MakeTempDir(QStringLiteral("import"));
    const QString path = dir + QStringLiteral("/行.TXT");
    // Three lines: a good one, one with a number column that is no number,
    // one with more cells than the form has columns.
    WriteFile(path, Gbk(QStringLiteral("甲\t10\t2\r\n乙\tabc\t1\r\n丙\t5\t1\t9\t多余\r\n")));
    // The cursor is on row 1, so the lines go in before 末行. Its column, 2, has no influence: the
    // cells are filled from column 0.
    view->SetCurrentCell(1, 2, 0, QStringLiteral("TEXT"));
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_EQ(r.filter, QStringLiteral("文本文档(*.TXT)|*.TXT||"));
            r.fileName = path;
            return true;
        });
        ui.ExpectMessage(fw::IDOK);
        fw::ExecuteCommand(view, ID_LOAD_TEXT_ROWS);
        ASSERT_EQ(ui.Messages().size(), 1);
        // The third line has five cells for four columns, so one is left over and counted in the
        // message.
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("多出的 1 个单元格"))) << ui.Messages().first().toStdString();
        // The second line is still imported. Its abc leaves the amount empty, which is the 乙/
        // entry in the list below.
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("第 2 行")));
    }
    CLxDoc* doc = view->GetFormDocument();
    ASSERT_EQ(doc->GetRowCount(), 5);
    EXPECT_EQ(view->nTextRows, 5);
    QStringList first;
    for (const QStringList& row : doc->m_rows) {
        first << row.value(0) + u'/' + row.value(1);
    }
    EXPECT_EQ(first, (QStringList{QStringLiteral("首行/1"), QStringLiteral("甲/10"), QStringLiteral("乙/"),
                                  QStringLiteral("丙/5"), QStringLiteral("末行/2")}));
    // The cursor moves past the three new rows, 1 + 3 = 4, and so stands on 末行 again.
    EXPECT_EQ(view->Cursor().nCurRow(), 4);
    EXPECT_EQ(view->Cursor().nCurCol(), 0);
    EXPECT_EQ(view->bModified, 1);

    // The next import starts in the folder of this one.
    ParamRec stored;
    ASSERT_EQ(ParamRec().Load(9139, 1, stored, &yearDb), 1);
    EXPECT_EQ(stored.CsVal.trimmed(), QFileInfo(path).absolutePath());
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_EQ(r.initialDir, QFileInfo(path).absolutePath());
            // Returning false cancels the dialog: only the start folder is looked at, and the rows
            // stay at five.
            return false;
        });
        view->OnImportText();
    }
    EXPECT_EQ(doc->GetRowCount(), 5);
}

TEST_F(ForthViewTest, ImportReadsUtf16AndIsRefusedInAReadOnlyView)
{
    Script().rows = {{QStringLiteral("首行"), QStringLiteral("1"), QStringLiteral("1")}};
    TotalsView* view = OpenTotals();
    ASSERT_TRUE(view);
    const QString path = lxtest::MakeTempDir(QStringLiteral("import")) + QStringLiteral("/u16.txt");
    // These two bytes are the byte order mark of little-endian UTF-16, by which the import can
    // tell the encoding.
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = QStringLiteral("丁\t7");
    // The size counts 16-bit units, hence twice as many bytes. They are copied in the machine's
    // own order, which must be little-endian to agree with the mark.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteFile(path, bytes);
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            r.fileName = path;
            return true;
        });
        view->OnImportText();
    }
    CLxDoc* doc = view->GetFormDocument();
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->m_rows[0].mid(0, 2), (QStringList{QStringLiteral("丁"), QStringLiteral("7")}));
    // One row went in above the only one, so the cursor moves from 0 to 1 and stays with 首行.
    EXPECT_EQ(view->Cursor().nCurRow(), 1);

    // Locking the open view must both disable the command and stop a direct call to the handler
    // before it asks for a file.
    view->bEditable = 0;
    EXPECT_FALSE(fw::QueryCommand(view, ID_LOAD_TEXT_ROWS).enabled);
    view->OnImportText();  // no dialog
    EXPECT_EQ(doc->GetRowCount(), 2);
}
