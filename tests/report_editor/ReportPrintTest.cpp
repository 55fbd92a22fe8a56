// Printing a report window: pages to PDF read back, page order, the print
// states, the printer's refusal and a cancelled dialog, page setup written
// back, and F12. Printing and preview never change the report.
#include "platform/PrinterBackend.h"
#include "platform/fw/FrameworkIds.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportPrintCommands.h"
#include "shell/AppPrinter.h"
#include "report_editor/ReportPageSetupDialog.h"
#include "report_editor/CReportFormatBar.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/report_editor/ReportWindowFixture.h"
#include "ui/CalculatorDialog.h"

#include <QDialog>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using reporttest::MakeGrid;

QString Row(int r)
{
    // Zero padding keeps every label the same length, so a search for one row cannot hit another.
    // Unpadded, "R1" would also be found inside "R10"; here row 1 is "R001" and row 10 is "R010".
    return QString::asprintf("R%03d", r);
}

// A4 portrait, 20 mm margins: 1700 x 2570 of room at 100 %.
CLxbbData PageGrid(int cols, int rows)
{
    // Sizes are in tenths of a millimetre. With the rows of 70 and columns of 300 that the tests
    // below rely on, a page without fixed parts holds 2570 / 70 = 36 rows and 1700 / 300 = 5
    // columns, and the expected page counts rest on these numbers.
    CLxbbData g = MakeGrid(cols, rows);
    g.sizePaper = QSize(2100, 2970);
    g.rectBound = GridRect{200, 200, 200, 200};
    g.rectStatic = GridRect{0, 0, 0, 0};
    g.nLpFact = 100;
    g.bIsRowFirst = 1;
    return g;
}

void SetText(CLxbbData& g, int col, int row, const QString& text)
{
    // The column comes before the row, here and in CellIndex. Most tests call this before Open, so
    // the texts are part of the report as loaded and leave no undo record or change count.
    g.arrCellText[g.CellIndex(col, row)] = text;
}

class ReportPrint : public editortest::ReportWindow {
protected:
    // These three members build on each other in the order they are declared: the folder, then the
    // file path in it, then the host that is given the path. Changing the order would hand an
    // unset string to the next one.
    QString dir = lxtest::MakeTempDir(QStringLiteral("reportprint"));
    QString pdf = dir + QStringLiteral("/printer.pdf");
    lxtest::PdfPrintHost host{pdf};
};

TEST_F(ReportPrint, ThreePagesToPdfHoldTheirRowsWithHeadAndPageNumbers)
{
    // One head row, 98 body rows, one tail row with the page codes.
    CLxbbData g = PageGrid(3, 100);
    // The four values count fixed columns on the left, rows on top, columns on the right and rows
    // at the bottom. This is one head row and one tail row, with no fixed column.
    g.rectStatic = GridRect{0, 1, 0, 1};
    SetText(g, 0, 0, QStringLiteral("HEAD"));
    for (int r = 1; r < 99; ++r) {
        SetText(g, 0, r, Row(r));
    }
    // Codes 20 and 21 stand in the text for the page number and the number of pages, so the tail
    // of the second page reads "P2of3".
    SetText(g, 1, 99, QStringLiteral("P") + QChar(20) + QStringLiteral("of") + QChar(21));
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    // A full copy taken before printing, since doc->bbData is the live grid and could not be
    // compared with itself afterwards.
    const CLxbbData before = doc->bbData;
    const bool modified = doc->IsModified();
    // Head and tail take 140 of the 2570 units on each page, which leaves 2430 / 70 = 34 body
    // rows. The 98 body rows therefore fill pages of 34, 34 and 30, in one page column.
    ASSERT_EQ(doc->CountPages(100), QSize(1, 3));

    lxtest::UiScript ui;
    view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);

    ASSERT_EQ(lxtest::PdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // GetPageRange counts page columns and page rows from 0, while the PDF reader counts pages
        // from 1.
        const PageCells cells = doc->GetPageRange(0, page - 1);
        const QString text = lxtest::PdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("HEAD")));
        // The range covers the body rows only and r1 is one past the last. The first page has r0 =
        // 1 and r1 = 35, so R001 and R034 must be there while R000 and R035 must not. At both ends
        // of the report the neighbour is a fixed row, which carries no such label.
        EXPECT_TRUE(text.contains(Row(cells.r0)));
        EXPECT_TRUE(text.contains(Row(cells.r1 - 1)));
        EXPECT_FALSE(text.contains(Row(cells.r1)));
        EXPECT_FALSE(text.contains(Row(cells.r0 - 1)));
        EXPECT_TRUE(text.contains(QStringLiteral("P%1of3").arg(page)));
    }
    // The printer was asked for the report's own paper and margins.
    ASSERT_EQ(host.requests.size(), 1);
    // Slots 0 and 1 hold the paper size, slots 4 to 7 the margins, and slot 8 is 0 for portrait.
    // The landscape test below expects 1 there.
    EXPECT_EQ(host.requests[0], (std::array<int, 10>{2100, 2970, 0, 0, 200, 200, 200, 200, 0, 0}));
    // Nothing of the report changed.
    EXPECT_EQ(doc->IsModified(), modified);
    EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));
    EXPECT_EQ(doc->bbData.arrCellText, before.arrCellText);
    EXPECT_EQ(doc->bbData.rectStatic, before.rectStatic);
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
}

TEST_F(ReportPrint, PagesLandOnPaperInsideTheMargins)
{
    CLxbbData g = PageGrid(2, 3);
    SetText(g, 0, 0, QStringLiteral("TOPLEFT"));
    SetText(g, 0, 2, QStringLiteral("THIRD"));
    g.arrRowHeight[1] = 0;  // a hidden row takes no room
    ASSERT_NE(Open(g), nullptr);
    lxtest::UiScript ui;
    view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
    QList<lxtest::PdfPage> pages;
    const QList<lxtest::PdfWord> words = lxtest::PdfWords(pdf, &pages);
    ASSERT_EQ(pages.size(), 1);
    // PDF sizes are in points of 1/72 inch. A page 595 points wide gives 595 * 254 / 72 = 2099
    // tenths, so a tolerance of 3 covers a page size rounded to whole points.
    EXPECT_NEAR(lxtest::PointsToTenthMm(pages[0].width), 2100, 3);
    EXPECT_NEAR(lxtest::PointsToTenthMm(pages[0].height), 2970, 3);
    const lxtest::PdfWord* first = nullptr;
    const lxtest::PdfWord* third = nullptr;
    for (const lxtest::PdfWord& w : words) {
        // The pointers go into the word list, which has to outlive them. Without a match they stay
        // null, and the assertion after the loop stops the test before they are used.
        first = w.text == QStringLiteral("TOPLEFT") ? &w : first;
        third = w.text == QStringLiteral("THIRD") ? &w : third;
    }
    ASSERT_TRUE(first && third);
    // The text starts 5 units into the cell at the left margin.
    EXPECT_NEAR(lxtest::PointsToTenthMm(first->xMin), 200 + 12, 10);
    // Row 0 starts at the top margin of 200 and is 70 high, so its text has to lie between 200 and
    // 270.
    EXPECT_GT(lxtest::PointsToTenthMm(first->yMin), 200);
    EXPECT_LT(lxtest::PointsToTenthMm(first->yMax), 270);
    // Row 2 follows row 0 directly.
    EXPECT_NEAR(lxtest::PointsToTenthMm(third->yMin - first->yMin), 70, 3);
}

TEST_F(ReportPrint, ScreenAndPaperPlaceTheSameTextsInProportion)
{
    // Columns and rows of different sizes, texts aligned four ways, no lines
    // to confuse the ink with.
    CLxbbData g = PageGrid(4, 3);
    // The widths add up to 1500 and the heights to 350, so the whole grid fits on one page at 100
    // % and each word is printed once.
    g.arrColWidth = {300, 500, 400, 300};
    g.arrRowHeight = {100, 150, 100};
    for (IntPair& style : g.arrLineStyle) {
        style = IntPair{0, 0};
    }
    struct Word {
        int col;
        int row;
        const char* text;
        IntPair align;
    };
    // The expectations compare screen with paper and name no absolute place, so the alignment
    // pairs only need to be drawn alike on both sides.
    const Word words[] = {{0, 1, "LEFT", {0, 0}}, {1, 0, "MID", {2, 2}}, {2, 1, "RIGHT", {1, 1}}, {3, 2, "END", {2, 0}}};
    for (const Word& w : words) {
        SetText(g, w.col, w.row, QString::fromUtf8(w.text));
        g.arrAlign[g.CellIndex(w.col, w.row)] = w.align;
    }
    // The current cell is (0, 2), which holds none of the four words, so whatever marks it on the
    // screen cannot be counted as the ink of a word.
    g.nCurCol = 0;
    g.nCurRow = 2;
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    // The panes are redrawn before the back buffer is read, so the image shows the grid just
    // opened.
    view->RefreshAllPanes(true);
    const QImage screen = view->BackBuffer();
    const QPoint gridOrigin = view->Geometry().GetCellScreenOrigin(0, 0);

    lxtest::UiScript ui;
    view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
    const QList<lxtest::PdfWord> printed = lxtest::PdfWords(pdf);

    for (const Word& w : words) {
        SCOPED_TRACE(w.text);
        // The ink of the text on the screen, in tenths of a millimetre from
        // the grid's corner.
        const PixRect cell = view->Geometry().GetCellRect(w.col, w.row);
        // A null QRect united with another gives the other one, so the first dark pixel starts the
        // box and the later ones widen it.
        QRect ink;
        // The scan stays 3 pixels inside the cell, away from anything drawn along its edges.
        for (int y = cell.top + 3; y < cell.bottom - 3; ++y) {
            for (int x = cell.left + 3; x < cell.right - 3; ++x) {
                if (qGray(screen.pixel(x, y)) < 128) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        // Without this check a text missing from the screen would give a meaningless centre
        // instead of a clear failure.
        ASSERT_FALSE(ink.isEmpty());
        // QRect::right() is the last pixel inside the box, hence the + 1. Ink on pixels 10 to 19
        // has its middle at (10 + 19 + 1) / 2 = 15.
        const double screenX = (ink.left() + ink.right() + 1) / 2.0 - gridOrigin.x();
        const double screenY = (ink.top() + ink.bottom() + 1) / 2.0 - gridOrigin.y();
        // The same word on paper, from the page's margins.
        const lxtest::PdfWord* found = nullptr;
        for (const lxtest::PdfWord& p : printed) {
            found = p.text == QString::fromUtf8(w.text) ? &p : found;
        }
        ASSERT_NE(found, nullptr);
        // Taking off the 200 units of margin moves the origin to the grid's corner, which is where
        // the screen position is measured from as well.
        const double paperX = lxtest::PointsToTenthMm((found->xMin + found->xMax) / 2) - 200;
        const double paperY = lxtest::PointsToTenthMm((found->yMin + found->yMax) / 2) - 200;
        // Within 2 mm: the screen cuts every column to whole pixels, and
        // the word's box on paper is the font's, not its ink.
        EXPECT_NEAR(screenX / CLxbbView::kScreenFactor, paperX, 20);
        EXPECT_NEAR(screenY / CLxbbView::kScreenFactor, paperY, 20);
    }
}

TEST_F(ReportPrint, AFixedColumnMeetsTheBodyWhereTheCellWouldStand)
{
    // At 51 % a column of 38.1 mm is where rounding the scale and the
    // printer's factor together and one after the other part by a pixel.
    CLxbbData g = PageGrid(2, 1);
    g.nLpFact = 51;
    g.arrColWidth = {381, 300};
    SetText(g, 0, 0, QStringLiteral("XA"));
    SetText(g, 1, 0, QStringLiteral("XB"));
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    // Prints the report as it stands at the time of the call and returns how far XB starts to the
    // right of XA, in points. It captures by reference, so the second call sees the changed fixed
    // column.
    const auto distance = [&] {
        // The old file goes first, so that a print that wrote nothing cannot pass by having the
        // previous PDF read again.
        QFile::remove(pdf);
        lxtest::UiScript ui;
        view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
        // -1 means the word was not found. The checks after the loop report that by itself, apart
        // from a wrong distance.
        double a = -1;
        double b = -1;
        for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
            a = w.text == QStringLiteral("XA") ? w.xMin : a;
            b = w.text == QStringLiteral("XB") ? w.xMin : b;
        }
        EXPECT_GE(a, 0);
        EXPECT_GE(b, 0);
        return b - a;
    };
    const double inOneBlock = distance();
    // The first column fixed: it prints as a block of its own, and the body
    // starts where its width ends.
    doc->bbData.rectStatic = GridRect{1, 0, 0, 0};
    const double fixedBeside = distance();
    // The tolerance of 0.01 point is far below one printer pixel, which is 72 / 1200 = 0.06 point
    // even at 1200 dpi, so a shift by a single pixel fails.
    EXPECT_NEAR(fixedBeside, inOneBlock, 0.01);
}

TEST_F(ReportPrint, PageOrderFollowsTheRowsFirstBit)
{
    // 10 columns and 50 rows: two page columns and two page rows.
    CLxbbData g = PageGrid(10, 50);
    // A page takes 5 columns and 36 rows, so the cells (0, 0), (5, 0), (0, 36) and (5, 36) are the
    // top left corners of the four pages. Each page holds just one label, and its whole text can
    // be compared with it.
    SetText(g, 0, 0, QStringLiteral("TL"));
    SetText(g, 5, 0, QStringLiteral("TR"));
    SetText(g, 0, 36, QStringLiteral("BL"));
    SetText(g, 5, 36, QStringLiteral("BR"));
    struct Case {
        int rowFirst;
        // With bit 0 set the pages go across before they go down, so TR comes second. With it
        // clear they go down first, and BL comes second.
        std::array<const char*, 4> pages;
    } cases[] = {{1, {"TL", "TR", "BL", "BR"}}, {0, {"TL", "BL", "TR", "BR"}}};
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowFirst);
        doc->bbData.bIsRowFirst = c.rowFirst;
        QFile::remove(pdf);
        lxtest::UiScript ui;
        view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
        ASSERT_EQ(lxtest::PdfPageCount(pdf), 4);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(lxtest::PdfText(pdf, p + 1).trimmed(), QString::fromUtf8(c.pages[p])) << p;
        }
    }
    // Landscape keeps the order of bit 0 alone.
    doc->bbData.bIsRowFirst = 3;
    // PagePosition counts pages from 1 and gives the page column as x and the page row as y. Value
    // 3 is landscape with rows first, so page 2 lies to the right; value 2 is landscape alone, so
    // page 2 lies below.
    EXPECT_EQ(view->Commands()->print.PagePosition(2), QPoint(1, 0));
    doc->bbData.bIsRowFirst = 2;
    EXPECT_EQ(view->Commands()->print.PagePosition(2), QPoint(0, 1));
}

TEST_F(ReportPrint, RowByRowStatePrintsEachRowBetweenHeadAndTail)
{
    CLxbbData g = PageGrid(2, 5);
    g.rectStatic = GridRect{0, 1, 0, 1};
    SetText(g, 0, 0, QStringLiteral("HEAD"));
    SetText(g, 0, 4, QStringLiteral("TAIL"));
    for (int r = 1; r < 4; ++r) {
        SetText(g, 0, r, Row(r));
    }
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    // The flag belongs to the document and not to the grid data, so it can only be set after Open.
    doc->bPrintByRows = 1;
    lxtest::UiScript ui;
    view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
    // Each of the 3 body rows brings its own head and tail. That makes 9 lines of 70, or 630 of
    // the 2570 units, and one page is enough.
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);
    QStringList order;
    double last = -1;
    for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
        EXPECT_GT(w.yMin, last);  // one word per line, down the page
        last = w.yMin;
        order.append(w.text);
    }
    EXPECT_EQ(order, (QStringList{"HEAD", Row(1), "TAIL", "HEAD", Row(2), "TAIL", "HEAD", Row(3), "TAIL"}));
}

TEST_F(ReportPrint, ColumnByColumnStatePrintsEachColumnBesideTheFixedOnes)
{
    CLxbbData g = PageGrid(4, 2);
    g.rectStatic = GridRect{1, 0, 0, 0};
    SetText(g, 0, 0, QStringLiteral("KEY"));
    for (int c = 1; c < 4; ++c) {
        SetText(g, c, 0, QStringLiteral("C%1").arg(c));
    }
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    // The by-columns counterpart of bPrintByRows. The fixed column is repeated before each of the
    // 3 body columns; only the order of the words is checked, not where the blocks stand on the
    // page.
    doc->bPrintByColumns = 1;
    lxtest::UiScript ui;
    view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
    QStringList order;
    for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
        order.append(w.text);
    }
    EXPECT_EQ(order, (QStringList{"KEY", "C1", "KEY", "C2", "KEY", "C3"}));
}

TEST_F(ReportPrint, RefusedPrinterOrCancelledDialogPrintsNothingAndKeepsTheJob)
{
    CLxbbData g = PageGrid(3, 10);
    g.bIsRowFirst = 2;  // landscape: the printer is asked in portrait order
    // The paper is stored as it lies, 2970 wide and 2100 high. The request expected below has the
    // sides swapped back and the landscape flag in slot 8 set to 1.
    g.sizePaper = QSize(2970, 2100);
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    host.refuse = true;
    {
        lxtest::UiScript ui;
        // ID_FILE_PRINT is the command that asks with a dialog, yet none is scripted here: the
        // printer is asked first, and its refusal ends the job before the dialog.
        view->Commands()->print.Print(fw::ID_FILE_PRINT);
    }
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0], (std::array<int, 10>{2100, 2970, 0, 0, 200, 200, 200, 200, 1, 0}));
    EXPECT_EQ(doc->nPageCols, 0);

    host.refuse = false;
    {
        lxtest::UiScript ui;
        // Now the printer accepts, so the dialog does appear and is cancelled.
        lxtest::ExpectPrintDialog(ui, {.ok = false});
        view->Commands()->print.Print(fw::ID_FILE_PRINT);
    }
    EXPECT_FALSE(QFile::exists(pdf));
    // These fields hold the pagination of a running job. 0 page columns, -1 as the last page row
    // and a page count of 0 are the values of a document without a job.
    EXPECT_EQ(doc->nPageCols, 0);
    EXPECT_EQ(doc->nLastPageRow, -1);
    EXPECT_EQ(view->Commands()->print.PrintPageCount(), 0);
    EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));

    // Margins that leave no room: no job, no message.
    doc->bbData.rectBound = GridRect{1500, 200, 1500, 200};
    {
        lxtest::UiScript ui;
        view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

// Printers writing PDF files that take any form but print on A4 paper,
// with 4.2 mm that they cannot print on.
class A4Printers : public PrinterBackend {
public:
    bool ListPrinters(QStringList& names, QStringList& ports) override
    {
        // Each printer's port is given the same name as the printer.
        names = ports = printers;
        return true;
    }
    // value(0) gives an empty string when the list is empty. That is why the message expected
    // without a printer has nothing between its quotes.
    QString DefaultPrinter() override { return printers.value(0); }
    bool HasPrinter(const QString& printer) override { return printers.contains(printer); }
    QList<PrinterPaper> Papers(const QString& printer) override
    {
        // A known printer offers A4 and the form added last; an unknown one offers no paper.
        return HasPrinter(printer) ? QList<PrinterPaper>{{QStringLiteral("A4"), 9, 2100, 2970}} + forms
                                   : QList<PrinterPaper>{};
    }
    bool AddForm(const QString&, const PrinterPaper& form) override
    {
        // A new form replaces the earlier one, so the list holds one form at most.
        forms = {form};
        return true;
    }
    bool CreateDevice(const PrinterDeviceMode& mode, QPrinter* printer, PrinterDeviceCaps& caps) override
    {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        // The page stays A4 whatever paper the mode asks for; only the orientation is taken over.
        // A form of 2000 x 2970 can thus be added, but the device made for it still has another
        // size.
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer->setFullPage(false);
        printer->setPageMargins(QMarginsF(4.2, 4.2, 4.2, 4.2), QPageLayout::Millimeter);
        // The capabilities are read from the printer itself, so this has to come after the page
        // size, orientation and margins are set.
        caps = DeviceCapsOf(*printer);
        return true;
    }
    QStringList printers{QStringLiteral("PDF")};
    QList<PrinterPaper> forms;
    QString output;
};

// The application's printer, with its check and messages, as the host.
class AppPrinterHost : public PrintHost {
public:
    // The host installed before is remembered and put back by the destructor. Such hosts must
    // therefore end in the reverse order of their creation, and the previous one must outlive this
    // one, which only keeps a pointer to it.
    AppPrinterHost() : m_previous(GetPrintHost()) { SetPrintHost(this); }
    ~AppPrinterHost() override { SetPrintHost(m_previous); }
    bool GetPrinterDC(int page[10], QPrinter* dc) override { return printer.Prepare(page, dc); }
    QPrinter* Printer() override { return printer.Printer(); }
    QPoint PrinterOffsets() const override { return printer.Offsets(); }
    AppPrinter printer;

private:
    PrintHost* m_previous;
};

TEST_F(ReportPrint, ThePrintersRefusalIsShownAndNothingPrints)
{
    A4Printers printers;
    printers.output = pdf;
    PrinterBackend::Install(&printers);
    // The first case is the control that has to print. The others each change one thing: a paper
    // that is not A4, a left margin of 3.0 mm or a bottom margin of 2.0 mm, both below the
    // unprintable 4.2 mm, and an empty printer list.
    struct Case {
        const char* name;
        QSize paper;
        GridRect margins;
        bool noPrinter;
        const char* message;  // null: it prints
    } cases[] = {
        {"fits", {2100, 2970}, {200, 200, 200, 200}, false, nullptr},
        {"paper", {2000, 2970}, {200, 200, 200, 200}, false, "打印机不支持这种规格的纸张！"},
        {"left margin", {2100, 2970}, {30, 200, 200, 200}, false, "左边距太小！"},
        {"bottom margin", {2100, 2970}, {200, 200, 200, 20}, false, "下边距太小！"},
        {"no printer", {2100, 2970}, {200, 200, 200, 200}, true, "测试打印机“”失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printers.printers = c.noPrinter ? QStringList() : QStringList{QStringLiteral("PDF")};
        // A new host for each case, created after the printer list is set, so no printer state
        // carries over from the case before.
        AppPrinterHost appHost;
        CLxbbData g = PageGrid(3, 10);
        g.sizePaper = c.paper;
        g.rectBound = c.margins;
        CLxbbDoc* doc = Open(g);
        ASSERT_NE(doc, nullptr);
        QFile::remove(pdf);
        lxtest::UiScript ui;
        // The printing case scripts no message, and each refusal scripts exactly the one it should
        // show.
        if (c.message) {
            ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        }
        view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
        EXPECT_EQ(QFile::exists(pdf), c.message == nullptr);
        EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));
        app.CloseAllDocuments(true);
    }
    // The backend is a local object, so the installed pointer is withdrawn before the object is
    // gone.
    PrinterBackend::Install(nullptr);
}

TEST_F(ReportPrint, PreviewDrawsThePagesAndLeavesTheReport)
{
    CLxbbData g = PageGrid(3, 100);
    // The report is opened read-only, which does not stop the preview. Its 100 rows at 36 to a
    // page make the 3 pages expected below.
    CLxbbDoc* doc = Open(g, true);
    ASSERT_NE(doc, nullptr);
    lxtest::UiScript ui;
    int pages = 0;
    bool barHidden = false;
    // The callback runs while the preview is open, the only time its page count and the hidden bar
    // can be seen. Both are carried out by reference and checked afterwards.
    lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget& preview) {
        pages = preview.pageCount();
        barHidden = !frame->FormatBar()->isVisible();
    });
    const bool barShown = frame->FormatBar()->isVisible();
    view->Commands()->print.Print(fw::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(barHidden);
    EXPECT_EQ(frame->FormatBar()->isVisible(), barShown);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));
}

TEST_F(ReportPrint, TheScreenKeepsItsPixelsWhilePagesArePrintedAndAfter)
{
    CLxbbData g = PageGrid(3, 60);
    g.rectStatic = GridRect{0, 1, 0, 1};
    for (int r = 0; r < 60; ++r) {
        SetText(g, r % 3, r, Row(r));
    }
    // The tail holds the page number code, whose printed text differs from page to page. None of
    // that may show up in the screen's drawing.
    SetText(g, 1, 59, QStringLiteral("P") + QChar(20));
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    view->DrawNow();
    // A deep copy, so that later drawing into the back buffer cannot change the picture it is
    // compared with.
    const QImage before = view->BackBuffer().copy();
    lxtest::UiScript ui;
    // Starts as false, so the test also fails if the preview does not open and the callback is not
    // run.
    bool sameDuringPreview = false;
    lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget& preview) {
        EXPECT_GT(preview.pageCount(), 1);
        view->DrawNow();
        // The preview hides the format bar: the pane grows and shows more
        // below, the same above.
        sameDuringPreview = view->BackBuffer().copy(QRect(QPoint(0, 0), before.size())) == before;
    });
    view->Commands()->print.Print(fw::ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(sameDuringPreview);
    view->Commands()->print.Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_GT(lxtest::PdfPageCount(pdf), 1);
    view->DrawNow();
    EXPECT_TRUE(view->BackBuffer() == before);
}

// The break the dialog stores for column C ends a page after column D.
TEST_F(ReportPrint, PageSetupWritesBackAndItsColumnBreakPaginatesAfterTheNextColumn)
{
    CLxbbData g = PageGrid(10, 10);
    g.bIsRowFirst = 0;
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(ReportPageSetupDialog::IDD, [](QDialog& d) {
            auto* cols = lxtest::Control<QListWidget>(d, ReportPageSetupDialog::IDC_COLUMN_BREAKS);
            ASSERT_EQ(cols->item(2)->text(), QStringLiteral("C"));
            cols->item(2)->setSelected(true);
            // The dialog takes millimetres with decimals while the grid keeps tenths: "15.00"
            // becomes 150.
            lxtest::Control<QLineEdit>(d, ReportPageSetupDialog::IDC_LEFT)->setText(QStringLiteral("15.00"));
            static_cast<ReportPageSetupDialog&>(d).OnCommand(fw::IDOK);
        });
        view->Commands()->print.OnPageSetup();
    }
    EXPECT_EQ(doc->bbData.arrColBreak, (QList<qint32>{2}));
    EXPECT_EQ(doc->bbData.rectBound, (GridRect{150, 200, 200, 200}));
    EXPECT_EQ(doc->bbData.bIsRowFirst, 0);  // the report's own order kept
    // Slot 8 counts changes to the page setup. It must still be 1 after the cancelled dialog
    // further down.
    EXPECT_EQ(doc->arrChangeCount[8], 1);
    // The new left margin leaves 2100 - 150 - 200 = 1750 units, still 5 columns. The break closes
    // the first page after 4 columns, the next takes 5 and the last column stands alone, which
    // makes 3 page columns.
    EXPECT_EQ(doc->CountPages(100).width(), 3);
    EXPECT_EQ(doc->GetPageRange(0, 0).c1, 4);

    // Cancel changes nothing.
    const CLxbbData before = doc->bbData;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(ReportPageSetupDialog::IDD, [](QDialog& d) {
            // A value is typed before Cancel, so the test shows that the edits stay in the dialog
            // until OK.
            lxtest::Control<QLineEdit>(d, ReportPageSetupDialog::IDC_TOP)->setText(QStringLiteral("1"));
            static_cast<ReportPageSetupDialog&>(d).OnCommand(fw::IDCANCEL);
        });
        view->Commands()->print.OnPageSetup();
    }
    EXPECT_EQ(doc->bbData.rectBound, before.rectBound);
    EXPECT_EQ(doc->arrChangeCount[8], 1);
}

TEST_F(ReportPrint, CalculatorWritesBackOnlyIntoAnEditableReport)
{
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        CLxbbData g = PageGrid(3, 3);
        SetText(g, 0, 0, QStringLiteral("12"));
        SetText(g, 1, 0, QStringLiteral("30"));
        // Mode 2 selects the range in rectSel, here the cells with 12 and 30. The current cell (2,
        // 0) lies outside it and is where the result goes.
        g.nSelMode = 2;
        g.rectSel = GridRect{0, 0, 1, 0};
        g.nCurCol = 2;
        g.nCurRow = 0;
        CLxbbDoc* doc = Open(g, readOnly);
        ASSERT_NE(doc, nullptr);
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_CALCULATOR, [&](QDialog& d) {
            auto& calc = static_cast<CalculatorDialog&>(d);
            EXPECT_EQ(calc.CanSend(), !readOnly);
            // The selected numbers arrive already joined, each followed by a plus. Compute copes
            // with the last plus, which has nothing after it, and gives 42.
            EXPECT_EQ(calc.GetExpression(), QStringLiteral("12+30+"));
            calc.Compute();
            // The dialog ends with OK in both rounds, so in the read-only round it is the command
            // that has to hold back the result, not a cancelled dialog.
            calc.EndDialog(fw::IDOK);
        });
        view->Commands()->print.OnCalculator();
        const QString written = doc->bbData.arrCellText.value(doc->bbData.CellIndex(2, 0));
        if (readOnly) {
            EXPECT_EQ(written, QString());
            EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
            EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));
        } else {
            EXPECT_EQ(written, QStringLiteral("42"));
            EXPECT_FALSE(doc->undoStack.Records(true).isEmpty());
        }
        app.CloseAllDocuments(true);
    }
}

} // namespace
