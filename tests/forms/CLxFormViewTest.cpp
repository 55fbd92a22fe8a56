// The grid view: page geometry, painting, printing, the current cell, keys,
// mouse and editing, with a small form held in memory.
#include "forms/CLxFormView.h"

#include "platform/GbkText.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "ui/CalculatorDialog.h"
#include "ui/PrintDC.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Red for the rules and blue for the frame can be told from each other and from the white paper,
// so a single pixel shows what was drawn there.
constexpr COLORREF kRuleColour = RGB(255, 0, 0);
constexpr COLORREF kFrameColour = RGB(0, 0, 255);

// A form as a module's view shows one: a title, a head row, a caption row
// over the columns, the body and a foot row with the page number.
class GridView : public CLxFormView {
public:
    // Column 0 holds 行1, 行2 and so on, and the other cells start empty. Column 1 is the NUMBER
    // column. The loops read m_widths, not the parameter, which has already been moved from.
    explicit GridView(int rows = 5, QList<int> widths = {10, 12, 8})
        : m_widths(std::move(widths))
    {
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < m_widths.size(); ++c) {
                row << (c == 0 ? QStringLiteral("行%1").arg(r + 1) : QString());
            }
            cells << row;
        }
        for (int c = 0; c < m_widths.size(); ++c) {
            types << (c == 1 ? QStringLiteral("NUMBER") : QStringLiteral("STRING"));
        }
        printSettings.FormLine = int(kRuleColour);
        printSettings.OutBox = int(kFrameColour);
    }

    // Row counts have to be set before the fields, because a field request for a row that the area
    // does not have is ignored. The body's count is taken from cells, so the view starts with as
    // many rows as the test data.
    void RefreshFromDocument() override
    {
        SetAreaRowCounts(int(cells.size()), 1, 0, 1, 1);
        SetColumnWidths(m_widths);
        SetAreaFields(QStringLiteral("HEAD"), 0, {{0, 16}, {700, 16}});
        SetAreaFields(QStringLiteral("FOOT"), 0, {{0, 16}, {800, 10}});
    }
    // Changes the cells and leaves nTextRows to the caller. New rows go to the end with a full set
    // of blank cells, so later indexing by column is valid.
    void ResizeRows(int delta) override
    {
        if (delta > 0) {
            for (int i = 0; i < delta; ++i) {
                cells << QStringList(QList<QString>(m_widths.size()));
            }
        } else {
            // Removes from the end but keeps at least one row: 3 rows with a delta of -5 give
            // max(-2, 1) = 1.
            cells.resize(std::max<qsizetype>(cells.size() + delta, 1));
        }
    }
    // The defaults are set first, so a row or column outside the data answers with an empty STRING
    // of limit 20 instead of leaving old values in the caller's variables. A NUMBER cell gets the
    // limits 10 and 2.
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override
    {
        (void)forEditing;
        text.clear();
        type = QStringLiteral("STRING");
        limit1 = 20;
        limit2 = 0;
        if (area == u"TEXT" && row < cells.size() && col < cells[row].size()) {
            text = cells[row][col];
            type = types.value(col);
            limit1 = type == u"NUMBER" ? 10 : 20;
            limit2 = type == u"NUMBER" ? 2 : 0;
        } else if (area == u"HEAD") {
            text = head.value(col);
        } else if (area == u"FOOT") {
            // Field 1 of the foot is worked out from the scroll position, not stored. The null
            // device asks for the page on the screen, which is why DrawCell has to replace this
            // text when it prints.
            text = col == 1 ? PageText(nullptr) : foot.value(col);
        }
    }
    // A write outside the body is dropped, while the head and foot lists grow to reach the field.
    // The max keeps a write to an early field from shortening the list.
    void SetCellText(int row, int col, const QString& area, const QString& text) override
    {
        if (area == u"TEXT" && row < cells.size() && col < cells[row].size()) {
            cells[row][col] = text;
        } else if (area == u"HEAD") {
            head.resize(std::max<qsizetype>(head.size(), col + 1));
            head[col] = text;
        } else if (area == u"FOOT") {
            foot.resize(std::max<qsizetype>(foot.size(), col + 1));
            foot[col] = text;
        }
    }
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override
    {
        // Area, row, column and text are joined with blanks: leaving cell (0, 2) after typing 甲
        // records "TEXT 0 2 甲".
        changes << QStringLiteral("%1 %2 %3 %4").arg(area).arg(row).arg(col).arg(text);
    }
    void DrawExtras(PrintDC& dc) override
    {
        DrawCellText(0, dc, title, QStringLiteral("MID"), QStringLiteral("TOPIC"));
        const bool printing = dc.IsPrinting();
        // The font has to be selected before the captions are drawn, since TextOut uses the one
        // current in the device.
        dc.SelectFont(GetAreaLogFont(QStringLiteral("FORMHEAD"), printing));
        for (int c = 0; c < nColumns; ++c) {
            dc.TextOut(GetColumnTextX(c, printing, QStringLiteral("FORMHEAD"), 0, true),
                       GetRowY(0, &dc, QStringLiteral("FORMHEAD")), QStringLiteral("栏目%1").arg(c + 1));
        }
    }
    void DrawCell(PrintDC& dc, int row, int col, const QString& area) override
    {
        QString text, type;
        int l1 = 0, l2 = 0;
        GetCell(row, col, area, text, type, l1, l2, false);
        // GetCell knows no device and gives the page number of the screen, so the number is worked
        // out again with the device being drawn on.
        if (area == u"FOOT" && col == 1) {
            text = PageText(&dc);
        }
        const bool printing = dc.IsPrinting();
        dc.SelectFont(GetAreaLogFont(area, printing));
        // With a transparent background the text leaves the rules and the paper behind it as they
        // are.
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(GetColumnTextX(col, printing, area, row, true), GetRowY(row, &dc, area), text);
    }
    // Divides the first row shown by the rows per page: with 40 rows per page, a first row of 80
    // gives 80 / 40 + 1 = page 3. The max avoids a division by zero when no row fits.
    QString PageText(PrintDC* dc)
    {
        const bool printing = dc && dc->IsPrinting();
        const int perPage = std::max(GetVisibleRowCount(printing), 1);
        return QStringLiteral("第%1页").arg(GetFirstVisibleRow(dc) / perPage + 1);
    }

    // The page point in the middle of a cell.
    QPoint CellCentre(int row, int col, const QString& area = QStringLiteral("TEXT"))
    {
        return GetCellRect(row, col, area).center();
    }
    // Turns a page point, as the geometry methods give it, into a window point. The vertical
    // offset is the scroll row's number itself, one unit per scrolled row.
    QPoint ClientPoint(const QPoint& page) const { return page - QPoint(GetScrollX(), GetScrollRow()); }
    // Calls the handler directly, so Tab and Backtab get there without QWidget::event using them
    // to move the focus. Tests that must see whether the key was accepted send an event of their
    // own instead.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        keyPressEvent(&press);
    }
    // Sends one key press per UTF-16 unit with key code 0, so the grid can go by the text alone.
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            Key(0, Qt::NoModifier, QString(c));
        }
    }
    // The event needs both window and global positions, so the page point is converted first.
    // sendEvent returns after the handlers have run, and the result can be checked at once.
    void Mouse(QEvent::Type type, const QPoint& page, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF local(ClientPoint(page));
        QMouseEvent event(type, local, QPointF(mapToGlobal(local)), button, buttons, mods);
        QApplication::sendEvent(this, &event);
    }
    void Click(const QPoint& page, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, page, Qt::LeftButton, Qt::LeftButton, mods);
        // Qt gives the buttons still held after the event, so a release carries NoButton in that
        // argument while the press carries LeftButton.
        Mouse(QEvent::MouseButtonRelease, page, Qt::LeftButton, Qt::NoButton, mods);
    }
    void Drag(const QPoint& from, const QPoint& to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A move has no button as its cause, but the left one is still held, and that is what
        // marks it as a drag.
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // Public so that tests can put text in directly. Such a write makes no undo step and no entry
    // in changes.
    QList<QStringList> cells;
    QStringList types;
    QStringList head{QStringLiteral("单位：测试单位"), QStringLiteral("2024年")};
    QStringList foot{QStringLiteral("制表：张三")};
    QStringList changes;
    QString title = QStringLiteral("收入明细表");

private:
    QList<int> m_widths;
};

class GridViewTest : public ::testing::Test {
protected:
    // The size comes first because the layout is made from it. Settings that must apply to the
    // first layout are changed before this call.
    void Open(GridView& view, QSize size = QSize(700, 500))
    {
        view.resize(size);
        view.OnInitialUpdate();
    }
};

// Drops the alpha byte, which pixel() returns as 0xFF, so that plain RGB values can be compared.
QRgb Pixel(const QImage& image, const QPoint& p)
{
    return image.pixel(p) & 0xFFFFFF;
}

QImage Render(GridView& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    // Gray differs from the paper, the rules and the frame, so a spot that RenderScreen left
    // unpainted cannot pass for white paper.
    image.fill(Qt::gray);
    view.RenderScreen(&image);
    return image;
}

} // namespace

// ---- geometry ------------------------------------------------------------------------

TEST_F(GridViewTest, SampleLayoutOfTheBase)
{
    // Uses the base class itself, with nothing overridden, to pin down the sample form it shows
    // when a derived view supplies no data.
    CLxFormView view;
    view.resize(800, 500);
    view.OnInitialUpdate();
    EXPECT_EQ(view.nTextRows, 10);
    EXPECT_EQ(view.nColumns, 5);
    EXPECT_EQ(view.arColumnWidth, (QList<int>{20, 10, 6, 12, 18}));
    EXPECT_EQ(view.GetFieldCount(0, QStringLiteral("HEAD")), 5);
    EXPECT_EQ(view.GetFieldCount(0, QStringLiteral("FOOT")), 2);
    QString text, type;
    int l1 = 0, l2 = 0;
    view.GetCell(0, 0, QStringLiteral("TEXT"), text, type, l1, l2, false);
    EXPECT_EQ(text, QStringLiteral("派生类无值提供"));
    EXPECT_EQ(type, QStringLiteral("STRING"));
    EXPECT_EQ(l1, 20);
}

TEST_F(GridViewTest, TableFillsTheWindowAndTheLastColumnTakesTheRemainder)
{
    GridView view(5, {4, 5, 3});
    Open(view);
    const int T = view.GetCharUnit(false);
    const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bar's strip is taken off the window's width before the table is laid out.
    const int W = view.width() - bar;
    const QString text = QStringLiteral("TEXT");
    // The table needs one character unit at the left and, for each column, its width plus one: 1 +
    // 5 + 6 + 4 = 16 units for the widths 4, 5 and 3.
    const int minWidth = T * (1 + 5 + 6 + 4);
    const int spare = W - view.nMarginLeft - view.nMarginRight - minWidth;
    // The expected positions below hold only when room is left over to share out.
    ASSERT_GT(spare, 0);
    EXPECT_EQ(view.GetColumnTextX(0, false, text, 0, true), view.nMarginLeft + T);
    EXPECT_EQ(view.GetColumnTextX(1, false, text, 0, true) - view.GetColumnTextX(0, false, text, 0, true),
              spare / 3 + T * 5);
    EXPECT_EQ(view.GetColumnTextX(2, false, text, 0, true) - view.GetColumnTextX(1, false, text, 0, true),
              spare / 3 + T * 6);
    // Column 3 is one past the last and gives the table's right end. The spare room is divided in
    // whole pixels and the last column takes what remains: 302 spare pixels would go out as 100,
    // 100 and 102, so the table ends exactly at the margin.
    EXPECT_EQ(view.GetColumnTextX(3, false, text, 0, true), W - view.nMarginRight);
    EXPECT_EQ(view.GetPageSize(false).width(), W);
}

TEST_F(GridViewTest, FormWithoutColumnsDrawsAnEmptySheet)
{
    class Empty : public CLxFormView {
    public:
        // Sets three body rows but no column widths, so nColumns stays 0 and the code that divides
        // or indexes by column has nothing to work with.
        void RefreshFromDocument() override { SetAreaRowCounts(3, 1, 0, 0, 0); }
    } view;
    view.resize(400, 300);
    view.OnInitialUpdate();
    EXPECT_EQ(view.nColumns, 0);
    EXPECT_EQ(view.GetColumnTextX(0, false, QStringLiteral("TEXT"), 0, true), view.nMarginLeft + view.GetCharUnit(false));
    QImage image(view.size(), QImage::Format_RGB32);
    view.RenderScreen(&image);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&view, &down);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&view, &right);
    // Down still moves among the three rows, while Right finds no column to go to and leaves the
    // column at 0.
    EXPECT_EQ(view.Cursor().nCurRow(), 1);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
}

TEST_F(GridViewTest, PageCountFollowsRowsPerPage)
{
    GridView view(1);
    Open(view);
    const int perPage = view.GetVisibleRowCount(false);
    ASSERT_GT(perPage, 3);
    const struct {
        int rows;
        int pages;
    } cases[] = {{1, 1}, {perPage, 1}, {perPage + 1, 2}, {3 * perPage, 3}, {3 * perPage + 1, 4}, {100000, (100000 - 1) / perPage + 1}};
    for (const auto& c : cases) {
        // The page count is worked out from nTextRows alone, so 100000 rows can be tested without
        // filling any cells. With 20 rows per page, 20 rows give 1 page, 21 give 2, 60 give 3 and
        // 61 give 4.
        view.nTextRows = c.rows;
        EXPECT_EQ(view.GetPageCount(false), c.pages) << c.rows;
    }
    view.nTextRows = 0;
    // A form without rows answers -1 and not 0, so a caller cannot take the result for a number of
    // pages without checking it.
    EXPECT_EQ(view.GetPageCount(false), -1);
}

TEST_F(GridViewTest, StoredColumnWidthsReplaceTheViewsOrTakeThem)
{
    GridView view(2, {10, 12, 8});
    Open(view);
    // The number of widths matches the view's three columns, so the stored ones replace the
    // view's. The 0 and the -3 are no usable widths and become 14, and the 9 is taken as it is.
    view.printSettings.m_fieldWidths = {0, -3, 9};
    view.SyncColumnWidths();
    EXPECT_EQ(view.arColumnWidth, (QList<int>{14, 14, 9}));

    view.printSettings.m_fieldWidths = {5, 6};   // another count: the view's widths are stored
    view.SyncColumnWidths();
    EXPECT_EQ(view.printSettings.m_fieldWidths, (QList<int>{14, 14, 9}));
}

TEST_F(GridViewTest, PageRequestGivesHeightFirstWhenLandscape)
{
    GridView view;
    int page[10];
    // The 2100 by 2970 sheet is in tenths of a millimetre. The upright sheet goes with PageCopies
    // 1 and the wide one below with 0, and the request's element 8 comes out as 0 and 1.
    view.printSettings.PageWidth = 2100;
    view.printSettings.PageLength = 2970;
    view.printSettings.PageCopies = 1;
    view.MakePageRequest(page);
    EXPECT_EQ(page[0], 2100);
    EXPECT_EQ(page[1], 2970);
    EXPECT_EQ(page[8], 0);

    // Landscape: held as laid out, 2970 wide and 2100 high.
    view.printSettings.PageWidth = 2970;
    view.printSettings.PageLength = 2100;
    view.printSettings.PageCopies = 0;
    view.printSettings.PageLeft = 150;
    view.printSettings.PageBottom = 250;
    view.MakePageRequest(page);
    // The paper is requested by its upright size whichever way the form is laid out, so both cases
    // give 2100 and then 2970, and element 8 alone tells them apart.
    EXPECT_EQ(page[0], 2100);
    EXPECT_EQ(page[1], 2970);
    EXPECT_EQ(page[4], 150);
    EXPECT_EQ(page[7], 250);
    EXPECT_EQ(page[8], 1);
}

TEST_F(GridViewTest, ScrollingTheBodyKeepsEverythingElseInPlace)
{
    GridView view(200);
    Open(view);
    const QStringList fixed = {QStringLiteral("TOPIC"), QStringLiteral("HEAD"), QStringLiteral("FORMHEAD"),
                               QStringLiteral("FOOT")};
    QList<int> before;
    for (const QString& area : fixed) {
        // Taking the scroll row off turns a page position into one in the window, which is what
        // has to stay the same for these areas.
        before << view.GetRowY(0, nullptr, area) - view.GetScrollRow();
    }
    const int row10 = view.GetRowY(10, nullptr, QStringLiteral("TEXT")) - view.GetScrollRow();
    view.ScrollToRow(1);
    ASSERT_EQ(view.GetScrollRow(), 1);
    for (int i = 0; i < fixed.size(); ++i) {
        EXPECT_EQ(view.GetRowY(0, nullptr, fixed[i]) - view.GetScrollRow(), before[i]) << fixed[i].toStdString();
    }
    // A body row is as high as its font plus the row spacing. Scrolling by one row must move row
    // 10 up by exactly that much.
    const int t = view.GetAreaLogFont(QStringLiteral("TEXT"), false).lfHeight + view.GetRowSpacing(false);
    EXPECT_EQ(view.GetRowY(10, nullptr, QStringLiteral("TEXT")) - view.GetScrollRow(), row10 - t);
}

TEST_F(GridViewTest, TailIsTheFootForFieldsAndFontsButHasNoRow)
{
    GridView view;
    Open(view);
    const QString foot = QStringLiteral("FOOT"), tail = QStringLiteral("TAIL");
    EXPECT_EQ(view.GetColumnTextX(1, false, tail, 0, true), view.GetColumnTextX(1, false, foot, 0, true));
    EXPECT_EQ(view.GetAreaLogFont(tail, true), view.GetAreaLogFont(foot, true));
    EXPECT_EQ(view.GetAreaTextColor(tail), view.GetAreaTextColor(foot));
    EXPECT_EQ(view.GetCellTextWidth(1, false, tail, 0), view.GetCellTextWidth(1, false, foot, 0));
    // TAIL shares the foot's fields, fonts, colour and widths, but as a row position it gives 0,
    // so drawing and hit testing have to use FOOT.
    EXPECT_EQ(view.GetRowY(0, nullptr, tail), 0);
    EXPECT_NE(view.GetRowY(0, nullptr, foot), 0);
}

TEST_F(GridViewTest, FieldRequestsOutsideTheAreaAreIgnored)
{
    GridView view;
    Open(view);
    // The head has one row, so rows 3 and -1 do not exist. The empty lists after them are ignored
    // as well, and the earlier fields and columns remain.
    view.SetAreaFields(QStringLiteral("HEAD"), 3, {{10, 2}});
    view.SetAreaFields(QStringLiteral("HEAD"), -1, {{10, 2}});
    view.SetAreaFields(QStringLiteral("HEAD"), 0, {});
    view.SetColumnWidths({});
    EXPECT_EQ(view.GetFieldCount(0, QStringLiteral("HEAD")), 2);
    EXPECT_EQ(view.nColumns, 3);
    // A request for TAIL replaces the foot's fields: two before, one after.
    view.SetAreaFields(QStringLiteral("TAIL"), 0, {{100, 3}});
    EXPECT_EQ(view.GetFieldCount(0, QStringLiteral("FOOT")), 1);
}

// ---- painting ------------------------------------------------------------------------------

TEST_F(GridViewTest, RulesAndTheCurrentCellAreDrawnWhereTheGeometrySays)
{
    GridView view(4);
    Open(view);
    view.SetCurrentCell(1, 1, 0, QStringLiteral("TEXT"));
    const QImage image = Render(view);
    const QString text = QStringLiteral("TEXT");
    // Halfway between two neighbouring row rules, so no row rule can colour the pixel, and clear
    // of the frame around the current cell in row 1.
    const int yMid = (view.GetRowRuleY(2, nullptr, text) + view.GetRowRuleY(3, nullptr, text)) / 2;
    // Starts at 1 because the left edge of column 0 belongs to the outer border, which is checked
    // at the end.
    for (int c = 1; c < view.nColumns; ++c) {
        EXPECT_EQ(Pixel(image, QPoint(view.GetColumnX(c, false, text, 0), yMid)), ColorFromRef(kRuleColour).rgb() & 0xFFFFFF)
            << "column rule " << c;
    }
    const int xMid = (view.GetColumnX(0, false, text, 0) + view.GetColumnX(1, false, text, 0)) / 2;
    EXPECT_EQ(Pixel(image, QPoint(xMid, view.GetRowRuleY(3, nullptr, text))), ColorFromRef(kRuleColour).rgb() & 0xFFFFFF);
    // Between rules the paper is white.
    EXPECT_EQ(Pixel(image, QPoint(xMid + 1, view.GetRowRuleY(3, nullptr, text) + 2)), 0xFFFFFFu);

    const QRect cell = view.GetCellRect(1, 1, text);
    const QRgb frame = ColorFromRef(kFrameColour).rgb() & 0xFFFFFF;
    EXPECT_EQ(Pixel(image, QPoint(cell.left(), cell.center().y())), frame);
    EXPECT_EQ(Pixel(image, QPoint(cell.right(), cell.center().y())), frame);
    EXPECT_EQ(Pixel(image, QPoint(cell.center().x(), cell.top())), frame);
    // No other cell is framed.
    const QRect other = view.GetCellRect(2, 2, text);
    EXPECT_NE(Pixel(image, QPoint(other.left(), other.center().y())), frame);
    // The thick border outside the table.
    const int x0 = view.GetColumnX(0, false, text, 0);
    // Two pixels left of the first column's edge lies the outer border. It has the same OutBox
    // colour as the current cell's frame, which is why the frame is also checked to be absent from
    // another cell.
    EXPECT_EQ(Pixel(image, QPoint(x0 - 2, yMid)), frame);
}

TEST_F(GridViewTest, MultiCellSelectionIsShownInverted)
{
    GridView view(4);
    Open(view);
    const QString text = QStringLiteral("TEXT");
    view.SetCurrentCell(0, 0, 0, text);
    // Keeps the anchor at (0, 0) while the current cell goes to (1, 1), so the block covers two
    // rows and two columns.
    view.bExtending = 1;
    view.SetCurrentCell(1, 1, 0, text);
    view.bExtending = 0;
    ASSERT_TRUE(view.HasMultiCellSelection());
    const QImage image = Render(view);
    const QRect selected = view.GetCellRect(0, 1, text);
    const QRect outside = view.GetCellRect(2, 1, text);
    // Cell (0, 1) is empty and the point lies a third of its width right of the centre, away from
    // its edges. White paper inverted gives 0, which is black, and the cell outside the block
    // stays white.
    EXPECT_EQ(Pixel(image, selected.center() + QPoint(selected.width() / 3, 0)), 0u);
    EXPECT_EQ(Pixel(image, outside.center() + QPoint(outside.width() / 3, 0)), 0xFFFFFFu);
}

TEST_F(GridViewTest, NothingIsDrawnAndKeysDoNothingWhenNoRowFits)
{
    GridView view(3);
    // Set before Open so that the first layout already has no room for a row: 3000 tenths of a
    // millimetre are 30 cm.
    view.printSettings.PageRow = 3000;   // a spacing taller than the window
    Open(view);
    EXPECT_EQ(view.GetVisibleRowCount(false), 0);
    QImage image = Render(view);
    EXPECT_EQ(Pixel(image, QPoint(50, 50)), 0xFFFFFFu);
    view.Key(Qt::Key_Down);
    view.Type(QStringLiteral("x"));
    int row = -1, col = -1;
    // With no visible row there is no cell to hit, so the point belongs to no area. The paper is
    // painted all the same, and the current row stays 0.
    EXPECT_EQ(view.HitTest(50, 100, row, col), QStringLiteral("OUTCLIENT"));
    EXPECT_EQ(view.Cursor().nCurRow(), 0);
    EXPECT_EQ(view.cells[0][0], QStringLiteral("行1"));
}

// ---- current cell, keys and typing ------------------------------------------------------------

TEST_F(GridViewTest, TypingAFullWidthStopIntoANumberGivesAPoint)
{
    GridView view(3);
    view.bEditable = 1;
    Open(view);
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    view.Type(QStringLiteral("12。5"));
    EXPECT_EQ(view.cells[0][1], QStringLiteral("12.5"));
    // Four single bytes were stored, the full-width stop having become a plain point. In the
    // string cell below it stays a two-byte character, so two characters give the same caret
    // position, 4.
    EXPECT_EQ(view.Cursor().nCaretPos(), 4);
    // A string cell keeps the full-width stop.
    view.SetCurrentCell(0, 2, 0, QStringLiteral("TEXT"));
    view.Type(QStringLiteral("完。"));
    EXPECT_EQ(view.cells[0][2], QStringLiteral("完。"));
    EXPECT_EQ(view.Cursor().nCaretPos(), 4);
    // A number refuses what is not part of a number, silently.
    view.SetCurrentCell(0, 1, 4, QStringLiteral("TEXT"));
    // The x is no part of a number, and the stop would become a second point in 12.5, so both are
    // refused and the text stays.
    view.Type(QStringLiteral("x。"));
    EXPECT_EQ(view.cells[0][1], QStringLiteral("12.5"));
    EXPECT_EQ(view.bModified, 1);
}

TEST_F(GridViewTest, BackspaceAndDeleteTakeDoubleByteCharactersWhole)
{
    GridView view(2);
    view.bEditable = 1;
    Open(view);
    view.cells[0][2] = QStringLiteral("ab中c");
    // In "ab中c" the double-byte character takes bytes 2 to 4. Backspace at 4 has to remove both of
    // them and leave the caret at 2, since taking one would leave half a character.
    view.SetCurrentCell(0, 2, 4, QStringLiteral("TEXT"));   // after 中
    ASSERT_EQ(view.Cursor().nCaretPos(), 4);
    view.Key(Qt::Key_Backspace);
    EXPECT_EQ(view.cells[0][2], QStringLiteral("abc"));
    EXPECT_EQ(view.Cursor().nCaretPos(), 2);
    view.cells[0][2] = QStringLiteral("a中文");
    view.SetCurrentCell(0, 2, 1, QStringLiteral("TEXT"));
    // Delete takes the character after the caret, bytes 1 to 3, and the caret stays at 1.
    view.Key(Qt::Key_Delete);
    EXPECT_EQ(view.cells[0][2], QStringLiteral("a文"));
    EXPECT_EQ(view.Cursor().nCaretPos(), 1);
    // At the ends nothing happens.
    view.SetCurrentCell(0, 2, 0, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Backspace);
    view.SetCurrentCell(0, 2, 3, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Delete);
    EXPECT_EQ(view.cells[0][2], QStringLiteral("a文"));
    // A position inside a double-byte character moves past it.
    view.SetCurrentCell(0, 2, 2, QStringLiteral("TEXT"));
    EXPECT_EQ(view.Cursor().nCaretPos(), 3);
}

TEST_F(GridViewTest, CaretStepsOverCharactersAndLeavesTheCellAtItsEnds)
{
    GridView view(2);
    view.bEditable = 1;
    Open(view);
    view.cells[0][0] = QStringLiteral("中a");
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    // The caret goes from 0 to 2 over 中 and then to 3 over a. One more step at the end of the text
    // enters the next column at its start.
    view.Key(Qt::Key_Right);
    EXPECT_EQ(view.Cursor().nCaretPos(), 2);
    view.Key(Qt::Key_Right);
    EXPECT_EQ(view.Cursor().nCaretPos(), 3);
    view.Key(Qt::Key_Right);
    EXPECT_EQ(view.Cursor().nCurCol(), 1);
    EXPECT_EQ(view.Cursor().nCaretPos(), 0);
    // The caret is at the start of column 1, so Left goes back to the cell before it.
    view.Key(Qt::Key_Left);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
    view.Key(Qt::Key_End);
    EXPECT_EQ(view.Cursor().nCaretPos(), 3);
    view.Key(Qt::Key_Home);
    EXPECT_EQ(view.Cursor().nCaretPos(), 0);
}

TEST_F(GridViewTest, DownOnTheLastRowAppendsOnlyAfterAValue)
{
    // Down on the last row adds a row if that row holds a value. Blank text and a number equal to
    // zero, such as "0.00", do not count, while "-0.5" and "1,234.00" with its comma do.
    const struct {
        int col;
        QString value;
        bool appends;
    } cases[] = {
        {0, QString(), false},
        {1, QStringLiteral("0"), false},
        {1, QStringLiteral("0.00"), false},
        {1, QStringLiteral("-0.5"), true},
        {1, QStringLiteral("1,234.00"), true},
        {2, QStringLiteral("x"), true},
    };
    for (const auto& c : cases) {
        GridView view(2);
        view.bEditable = 1;
        Open(view);
        // Column 0 is filled by the constructor and would itself count as a value, so it is
        // cleared before the case's value goes in.
        view.cells[1][0].clear();
        view.cells[1][c.col] = c.value;
        view.SetCurrentCell(1, 0, 0, QStringLiteral("TEXT"));
        view.Key(Qt::Key_Down);
        EXPECT_EQ(view.nTextRows, c.appends ? 3 : 2) << c.value.toStdString();
        EXPECT_EQ(view.cells.size(), c.appends ? 3 : 2);
        if (c.appends) {
            EXPECT_EQ(view.Cursor().nCurRow(), 2);
            // The blank new row is now the last one, so a second Down must not append another.
            // Holding the key cannot fill the form with empty rows.
            view.Key(Qt::Key_Down);   // the new row is blank
            EXPECT_EQ(view.nTextRows, 3);
        }
    }
}

TEST_F(GridViewTest, ReadOnlyFormAppendsNothingAndMovesToTheFoot)
{
    GridView view(2);
    Open(view);
    view.SetCurrentCell(1, 2, 0, QStringLiteral("TEXT"));
    // With no row to append, Down on the last row leaves the body for the foot. The foot has two
    // fields, so column 2 becomes 1, and Up comes back to the last body row.
    view.Key(Qt::Key_Down);
    EXPECT_EQ(view.nTextRows, 2);
    EXPECT_EQ(view.Cursor().szCurArea(), QStringLiteral("FOOT"));
    EXPECT_EQ(view.Cursor().nCurCol(), 1);   // cut to the foot row's last field
    view.Key(Qt::Key_Up);
    EXPECT_EQ(view.Cursor().szCurArea(), QStringLiteral("TEXT"));
    EXPECT_EQ(view.Cursor().nCurRow(), 1);
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Up);
    EXPECT_EQ(view.Cursor().szCurArea(), QStringLiteral("HEAD"));
    view.Key(Qt::Key_Down);
    EXPECT_EQ(view.Cursor().szCurArea(), QStringLiteral("TEXT"));
    EXPECT_EQ(view.Cursor().nCurRow(), 0);
    // Read-only Home and End go to the row's ends.
    view.Key(Qt::Key_End);
    // Without editing there is no caret to move within the text, so the keys move between columns
    // 0 and 2.
    EXPECT_EQ(view.Cursor().nCurCol(), 2);
    view.Key(Qt::Key_Home);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
}

TEST_F(GridViewTest, TabEnterAndPagingMoveTheCurrentCell)
{
    GridView view(100);
    view.bEditable = 1;
    Open(view);
    // The rows that fit depend on the fonts, so the expected rows are written in terms of v. With
    // v = 20, PageDown goes from row 1 to 21, and PageUp goes from row 99 to 79.
    const int v = view.GetVisibleRowCount(false);
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    view.Key(Qt::Key_Tab);
    EXPECT_EQ(view.Cursor().nCurCol(), 1);
    view.Key(Qt::Key_Backtab);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
    view.Key(Qt::Key_Return);
    view.Key(Qt::Key_Return);
    EXPECT_EQ(view.Cursor().nCurCol(), 2);
    view.Key(Qt::Key_Return);   // the row's end: first column of the next row
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
    EXPECT_EQ(view.Cursor().nCurRow(), 1);
    view.Key(Qt::Key_PageDown);
    EXPECT_EQ(view.Cursor().nCurRow(), 1 + v);
    // After paging, the current row must lie in the visible range, from the scroll row up to but
    // not including the scroll row plus v.
    EXPECT_GE(view.Cursor().nCurRow(), view.GetScrollRow());
    EXPECT_LT(view.Cursor().nCurRow(), view.GetScrollRow() + v);
    view.Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.Cursor().nCurRow(), 99);
    EXPECT_EQ(view.Cursor().nCurCol(), 2);
    // Going to the end scrolls just far enough to put the last row at the bottom of the window:
    // with v = 20 the first row shown is 80.
    EXPECT_EQ(view.GetScrollRow(), 100 - v);
    view.Key(Qt::Key_PageUp);
    EXPECT_EQ(view.Cursor().nCurRow(), 99 - v);
    view.Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.Cursor().nCurRow(), 0);
    EXPECT_EQ(view.GetScrollRow(), 0);
}

TEST_F(GridViewTest, TypingAfterAMultiCellSelectionDoesNothing)
{
    GridView view(3);
    view.bEditable = 1;
    Open(view);
    view.SetCurrentCell(0, 2, 0, QStringLiteral("TEXT"));
    // Shift keeps the anchor at row 0 while the current cell goes to row 1, which makes a block of
    // two cells.
    view.Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(view.HasMultiCellSelection());
    view.Type(QStringLiteral("z"));
    EXPECT_EQ(view.cells[1][2], QString());
    // Without Shift the anchor follows the current cell back to row 0, so typing is accepted again
    // and goes into that cell.
    view.Key(Qt::Key_Up);   // collapses the selection
    EXPECT_FALSE(view.HasSelection());
    view.Type(QStringLiteral("z"));
    EXPECT_EQ(view.cells[0][2], QStringLiteral("z"));
}

TEST_F(GridViewTest, TypingOverSelectedTextReplacesIt)
{
    GridView view(2);
    view.bEditable = 1;
    Open(view);
    view.cells[0][0] = QStringLiteral("abc中");
    view.SetCurrentCell(0, 0, 1, QStringLiteral("TEXT"));
    // "abc中" has 3 + 2 = 5 bytes. Shift and End select bytes 1 to 5, and the typed X replaces the
    // lot.
    view.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.Cursor().nAnchorPos(), 1);
    EXPECT_EQ(view.Cursor().nCaretPos(), 5);
    view.Type(QStringLiteral("X"));
    EXPECT_EQ(view.cells[0][0], QStringLiteral("aX"));
}

TEST_F(GridViewTest, LeavingAnEditedCellTellsTheChange)
{
    GridView view(2);
    view.bEditable = 1;
    Open(view);
    view.SetCurrentCell(0, 2, 0, QStringLiteral("TEXT"));
    view.Type(QStringLiteral("甲"));
    // The change is told when the cell is left, not at each key, and it carries the finished text.
    // The cell entered next is left unchanged and adds no entry.
    view.SetCurrentCell(1, 2, 0, QStringLiteral("TEXT"));
    view.SetCurrentCell(1, 1, 0, QStringLiteral("TEXT"));   // nothing typed here
    EXPECT_EQ(view.changes, QStringList{QStringLiteral("TEXT 0 2 甲")});
}

// A cell changed since it was entered (typed into, or Backspace) is put
// back by Escape as it was entered, selected, and leaving it tells no
// change; undo brings the edit back. A second Escape, with nothing left
// to put back, is not the grid's: it goes on to the window.
TEST_F(GridViewTest, EscapePutsBackWhatTheCellHeldWhenItWasEntered)
{
    const struct {
        const char* name;
        int col;
        // The edit is a function because the cases differ in kind: two type text and one presses
        // Backspace. The edits start at the end of the text, so "50" becomes "5012" and "行1" loses
        // its 1.
        std::function<void(GridView&)> edit;
        QString edited;
    } cases[] = {
        {"typed", 0, [](GridView& v) { v.Type(QStringLiteral("ab")); }, QStringLiteral("行1ab")},
        {"deleted", 0, [](GridView& v) { v.Key(Qt::Key_Backspace); }, QStringLiteral("行")},
        {"number", 1, [](GridView& v) { v.Type(QStringLiteral("12")); }, QStringLiteral("5012")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridView view(2);
        view.bEditable = 1;
        view.cells[0][1] = QStringLiteral("50");
        Open(view);
        const QString held = view.cells[0][c.col];
        view.SetCurrentCell(0, c.col, 0, QStringLiteral("TEXT"));
        view.Key(Qt::Key_End);
        c.edit(view);
        ASSERT_EQ(view.cells[0][c.col], c.edited);
        // Sent as an event and not through Key, because the test has to see whether the grid
        // accepted it. An unaccepted Escape can go on to the window.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&view, &escape);
        EXPECT_TRUE(escape.isAccepted());
        EXPECT_EQ(view.cells[0][c.col], held);
        EXPECT_EQ(view.Cursor().nCurCol(), c.col);
        EXPECT_EQ(view.Cursor().SelStart(), 0);
        // The restored text is selected from 0 to its length in GBK bytes, which is 3 for "行1" and
        // not its 2 characters.
        EXPECT_EQ(view.Cursor().SelEnd(), GbkLength(held));

        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&view, &again);
        EXPECT_FALSE(again.isAccepted()) << "the second Escape is the window's";
        EXPECT_EQ(view.cells[0][c.col], held);

        view.SetCurrentCell(1, c.col, 0, QStringLiteral("TEXT"));
        EXPECT_TRUE(view.changes.isEmpty()) << view.changes.join(QLatin1Char(',')).toStdString();
        // Putting the old text back is itself a step that can be undone, so undo returns to the
        // edited text although no change was told.
        view.OnUndo();
        EXPECT_EQ(view.cells[0][c.col], c.edited);
    }
}

// ---- undo --------------------------------------------------------------------------------------

TEST_F(GridViewTest, UndoAndRedoReplayEdits)
{
    GridView view(2);
    view.bEditable = 1;
    Open(view);
    view.SetCurrentCell(0, 2, 0, QStringLiteral("TEXT"));
    // Each typed character is an undo step of its own: after the c is undone, the next undo takes
    // away b and leaves a.
    view.Type(QStringLiteral("ab"));
    view.SetCurrentCell(1, 2, 0, QStringLiteral("TEXT"));
    view.Type(QStringLiteral("c"));
    EXPECT_TRUE(fw::QueryCommand(&view, fw::ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(fw::QueryCommand(&view, fw::ID_EDIT_REDO).enabled);

    fw::ExecuteCommand(&view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(view.cells[1][2], QString());
    fw::ExecuteCommand(&view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(view.cells[0][2], QStringLiteral("a"));
    // The undo is made in a cell other than the current one, so the current cell has to go from
    // row 1 to row 0, with the caret where the b was typed.
    EXPECT_EQ(view.Cursor().nCurRow(), 0);   // the current cell goes to the edit
    EXPECT_EQ(view.Cursor().nCaretPos(), 1);
    fw::ExecuteCommand(&view, fw::ID_EDIT_REDO);
    EXPECT_EQ(view.cells[0][2], QStringLiteral("ab"));
    fw::ExecuteCommand(&view, fw::ID_EDIT_REDO);
    EXPECT_EQ(view.cells[1][2], QStringLiteral("c"));
    EXPECT_FALSE(fw::QueryCommand(&view, fw::ID_EDIT_REDO).enabled);

    // A new edit empties the redo stack.
    fw::ExecuteCommand(&view, fw::ID_EDIT_UNDO);
    // The c had just been undone and could be redone. Typing d makes that step invalid, as it
    // belongs to a text that no longer exists.
    view.Type(QStringLiteral("d"));
    EXPECT_TRUE(view.arRedo.isEmpty());

    // Undo steps are still held here, but a read-only form must not be changed by them, so the
    // command is disabled.
    view.bEditable = 0;
    EXPECT_FALSE(fw::QueryCommand(&view, fw::ID_EDIT_UNDO).enabled);
}

TEST_F(GridViewTest, UndoOfARemovedRowIsDropped)
{
    GridView view(3);
    view.bEditable = 1;
    Open(view);
    view.SetCurrentCell(2, 2, 0, QStringLiteral("TEXT"));
    view.Type(QStringLiteral("q"));
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    // ResizeRows changes the cells alone, so the row count is lowered by hand to keep the two in
    // step.
    view.ResizeRows(-1);
    --view.nTextRows;
    ASSERT_EQ(view.arUndo.size(), 1);
    fw::ExecuteCommand(&view, fw::ID_EDIT_UNDO);
    // The step points at row 2, which is gone. It is thrown away rather than moved to the redo
    // list, and the current cell does not go to the missing row.
    EXPECT_TRUE(view.arUndo.isEmpty());
    EXPECT_TRUE(view.arRedo.isEmpty());
    EXPECT_EQ(view.Cursor().nCurRow(), 0);
    EXPECT_EQ(view.cells.size(), 2);
}

// ---- mouse ---------------------------------------------------------------------------------------

TEST_F(GridViewTest, HitTestNamesCellsAndBoundaries)
{
    GridView view(4);
    Open(view);
    const QString text = QStringLiteral("TEXT");
    int row = -1, col = -1;
    const QPoint centre = view.CellCentre(2, 1);
    EXPECT_EQ(view.HitTest(centre.x(), centre.y(), row, col), text);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
    // A boundary is reported with the column that starts there. A drag on it changes the column
    // before, as the width test below shows.
    EXPECT_EQ(view.HitTest(view.GetColumnX(1, false, text, 0), centre.y(), row, col), QStringLiteral("TEXTH"));
    EXPECT_EQ(col, 1);
    // Six pixels left of the first column lies the row header strip, which still tells the row. At
    // the height of the captions the same strip is the corner, FORMHEADL.
    EXPECT_EQ(view.HitTest(view.GetColumnX(0, false, text, 0) - 6, centre.y(), row, col), QStringLiteral("TEXTL"));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(view.HitTest(centre.x(), view.GetRowRuleY(2, nullptr, text), row, col), QStringLiteral("TEXTV"));
    const QPoint header = view.CellCentre(0, 2, QStringLiteral("FORMHEAD"));
    EXPECT_EQ(view.HitTest(header.x(), header.y(), row, col), QStringLiteral("FORMHEAD"));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(view.HitTest(view.GetColumnX(0, false, text, 0) - 6, header.y(), row, col), QStringLiteral("FORMHEADL"));
    const QPoint headField = view.CellCentre(0, 1, QStringLiteral("HEAD"));
    EXPECT_EQ(view.HitTest(headField.x(), headField.y(), row, col), QStringLiteral("HEAD"));
    EXPECT_EQ(col, 1);
    const QPoint footField = view.CellCentre(0, 0, QStringLiteral("FOOT"));
    EXPECT_EQ(view.HitTest(footField.x(), footField.y(), row, col), QStringLiteral("FOOT"));
    // The empty band under the rows of a short form.
    const int below = view.GetRowY(6, nullptr, text);
    EXPECT_EQ(view.HitTest(centre.x(), below, row, col), QStringLiteral("OUTCLIENT"));
    EXPECT_EQ(view.HitTest(centre.x(), 1, row, col), QStringLiteral("OUTCLIENT"));
}

TEST_F(GridViewTest, ClickPutsTheCaretWhereTheTextWasHit)
{
    GridView view(3);
    view.bEditable = 1;
    Open(view);
    view.cells[1][0] = QStringLiteral("中文字");
    const QString text = QStringLiteral("TEXT");
    const int x0 = view.GetColumnTextX(0, false, text, 1, true);
    const int w = view.GetTextWidth(QStringLiteral("中"), text, false);
    // The point is a quarter into the second character, nearer its start than its end, so the
    // caret goes between the first two characters, at byte 2.
    view.Click(QPoint(x0 + w + w / 4, view.CellCentre(1, 0).y()));
    EXPECT_EQ(view.Cursor().nCurRow(), 1);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
    EXPECT_EQ(view.Cursor().nCaretPos(), 2);
    EXPECT_FALSE(view.HasSelection());
}

TEST_F(GridViewTest, RowHeaderClickSelectsTheRowAndShiftExtends)
{
    GridView view(6);
    Open(view);
    const QString text = QStringLiteral("TEXT");
    const int headerX = view.GetColumnX(0, false, text, 0) - 6;
    view.Click(QPoint(headerX, view.CellCentre(1, 0).y()));
    // A row is selected with the anchor in its last column and the current cell in column 0, so
    // the current cell lies to the left of the anchor.
    EXPECT_EQ(view.Cursor().nCurRow(), 1);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
    EXPECT_EQ(view.Cursor().nAnchorRow(), 1);
    EXPECT_EQ(view.Cursor().nAnchorCol(), 2);
    view.Click(QPoint(headerX, view.CellCentre(3, 0).y()), Qt::ShiftModifier);
    // The Shift click keeps the anchor at (1, 2) and moves the current cell to (3, 0).
    EXPECT_EQ(view.Cursor().nAnchorRow(), 1);
    EXPECT_EQ(view.Cursor().nAnchorCol(), 2);
    EXPECT_EQ(view.Cursor().nCurRow(), 3);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
    int r0, c0, r1, c1;
    // GetSelectionRange puts the corners in order, so callers can loop from the first row and
    // column to the last whichever way the selection was made: (1, 2) and (3, 0) give 1, 0, 3, 2.
    ASSERT_TRUE(view.GetSelectionRange(r0, c0, r1, c1));
    EXPECT_EQ(QList<int>({r0, c0, r1, c1}), QList<int>({1, 0, 3, 2}));

    // A column header takes the whole column, the corner the whole table.
    const QPoint header = view.CellCentre(0, 1, QStringLiteral("FORMHEAD"));
    // The anchor goes to the bottom row and the current cell to row 0, in the same column. The
    // corner does the same for the whole table, with the anchor at (5, 2) and the current cell at
    // (0, 0).
    view.Click(header);
    EXPECT_EQ(QList<int>({view.Cursor().nAnchorRow(), view.Cursor().nAnchorCol(), view.Cursor().nCurRow(),
                          view.Cursor().nCurCol()}),
              QList<int>({5, 1, 0, 1}));
    view.Click(QPoint(headerX, header.y()));
    EXPECT_EQ(QList<int>({view.Cursor().nAnchorRow(), view.Cursor().nAnchorCol(), view.Cursor().nCurRow(),
                          view.Cursor().nCurCol()}),
              QList<int>({5, 2, 0, 0}));
}

TEST_F(GridViewTest, DraggingAColumnBoundarySetsTheWidth)
{
    GridView view(3, {10, 12, 8});
    Open(view);
    const QString text = QStringLiteral("TEXT");
    const int T = view.GetCharUnit(false);
    const int y = view.CellCentre(1, 0).y();
    const int rule = view.GetColumnX(2, false, text, 0);
    // Dragging by 3 character units adds 3 to the width of the column before the boundary: 12 + 3
    // = 15.
    view.Drag(QPoint(rule, y), QPoint(rule + 3 * T, y));
    EXPECT_EQ(view.arColumnWidth[1], 15);
    // The release must end the drag, or later moves would go on changing the width.
    EXPECT_EQ(view.nMouseState, 0);
    // Past the column's start: width 0.
    const int rule1 = view.GetColumnX(1, false, text, 0);
    view.Drag(QPoint(rule1, y), QPoint(view.GetColumnX(0, false, text, 0) + 1, y));
    EXPECT_EQ(view.arColumnWidth[0], 0);
}

TEST_F(GridViewTest, DraggingTheRowBoundaryToNothingLeavesThreePixels)
{
    GridView view(3);
    Open(view);
    const QString text = QStringLiteral("TEXT");
    const QPoint on(view.CellCentre(1, 0).x(), view.GetRowRuleY(2, nullptr, text));
    // Moves 40 pixels up, more than the spacing has to give, and the result is held at 3 pixels so
    // that the boundary can still be grabbed.
    view.Drag(on, on - QPoint(0, 40));
    EXPECT_EQ(view.GetRowSpacing(false), 3);
    EXPECT_EQ(view.printSettings.PageRow, 15);
    // Wider again: the stored spacing follows the pixels.
    const QPoint again(on.x(), view.GetRowRuleY(2, nullptr, text));
    view.Drag(again, again + QPoint(0, 7));
    // The drag adds 7 pixels to the 3 that were left. The stored spacing goes from 15 to 50, 5
    // units per pixel both times, so it matches what the screen shows.
    EXPECT_EQ(view.GetRowSpacing(false), 10);
    EXPECT_EQ(view.printSettings.PageRow, 50);
}

TEST_F(GridViewTest, CalculatorSumsTheSelectedNumbersAndSendsTheResult)
{
    GridView view(3);
    view.bEditable = 1;
    Open(view);
    view.cells[0][1] = QStringLiteral("1,200.50");
    view.cells[1][1] = QStringLiteral("abc");
    view.cells[2][1] = QStringLiteral("3");
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    view.bExtending = 1;
    // The current cell ends at (2, 1). It is both the last number of the sum and the cell that
    // will receive the result.
    view.SetCurrentCell(2, 1, 0, QStringLiteral("TEXT"));
    view.bExtending = 0;
    lxtest::UiScript ui;
    QString offered;
    // The handler runs while the command has the dialog open and writes to offered by reference,
    // so the expression can be checked after the dialog has closed.
    ui.ExpectDialog(IDD_CALCULATOR, [&](QDialog& d) {
        auto& calc = static_cast<CalculatorDialog&>(d);
        offered = calc.GetExpression();
        qobject_cast<QLineEdit*>(fw::FindControl(&d, CalculatorDialog::IDC_EXPRESSION))->setText(offered);
        qobject_cast<QPushButton*>(fw::FindControl(&d, CalculatorDialog::IDC_SEND))->click();
    });
    fw::ExecuteCommand(&view, ID_CALCULATOR);
    // The comma is taken out of "1,200.50" and the text "abc" is skipped, so two of the three
    // cells go into the sum.
    EXPECT_EQ(offered, QStringLiteral("1200.50+3"));
    EXPECT_EQ(view.cells[2][1], QStringLiteral("1203.5"));
    EXPECT_EQ(view.Cursor().nCaretPos(), 0);
    // The result replaced the old text as a single step, so one undo brings the 3 back.
    fw::ExecuteCommand(&view, fw::ID_EDIT_UNDO);
    EXPECT_EQ(view.cells[2][1], QStringLiteral("3"));
}

// ---- printing --------------------------------------------------------------------------------------

TEST_F(GridViewTest, PrintsEveryRowOnceWithTitleAndPageNumbers)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("gridprint"));
    const QString pdf = QDir(dir).filePath(QStringLiteral("form.pdf"));
    lxtest::PdfPrintHost host(pdf);
    GridView view(1);
    Open(view);
    // Rows per page as the printer will find them.
    view.dScaleX = view.dScaleY = 1200 * 0.003937824;
    view.dFontScale = 12;
    (void)view.GetVisibleRowCount(true);
    const int rows = 95;
    view.cells.clear();
    for (int r = 0; r < rows; ++r) {
        // The number has three digits and a letter on both sides, so no key is part of another and
        // counting R001X finds just that row.
        view.cells << QStringList{QStringLiteral("R%1X").arg(r + 1, 3, 10, QLatin1Char('0')), QString(), QString()};
    }
    // The cells were replaced after the layout was made, so the row count has to be set by hand.
    view.nTextRows = rows;
    fw::ExecuteCommand(&view, fw::ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0][0], 2100);
    EXPECT_EQ(host.requests[0][8], 0);
    const int pages = lxtest::PdfPageCount(pdf);
    const int perPage = view.GetVisibleRowCount(true);
    ASSERT_GT(perPage, 0);
    // The printed page count must agree with the view's own count: with 40 rows per page, 95 rows
    // give 94 / 40 + 1 = 3.
    EXPECT_EQ(pages, (rows - 1) / perPage + 1);
    // At least one page break is needed, since that is where a row could be lost or printed twice.
    ASSERT_GE(pages, 2);
    const QString all = lxtest::PdfText(pdf);
    for (int r = 0; r < rows; ++r) {
        const QString key = QStringLiteral("R%1X").arg(r + 1, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(all.count(key), 1) << key.toStdString();
    }
    // The title, captions and page number belong to each sheet and not just the first, and the
    // number has to be that of the sheet being printed.
    for (int p = 1; p <= pages; ++p) {
        const QString page = lxtest::PdfText(pdf, p);
        EXPECT_TRUE(page.contains(QStringLiteral("第%1页").arg(p))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("收入明细表"))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("栏目1"))) << p;
    }
}

TEST_F(GridViewTest, PrintingStopsWhenNoRowFitsOnThePage)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("gridprint"));
    const QString pdf = QDir(dir).filePath(QStringLiteral("none.pdf"));
    lxtest::PdfPrintHost host(pdf);
    GridView view(3);
    Open(view);
    view.printSettings.PageRow = 6000;   // 60 cm between rows
    lxtest::UiScript ui;
    // The script expects exactly this message and answers it with OK.
    ui.ExpectMessage(QStringLiteral("行距太大，或纸张太小！"), fw::IDOK);
    fw::ExecuteCommand(&view, fw::ID_FILE_PRINT_DIRECT);
    // Printing has to stop before anything is written, so no file may be left behind, not even an
    // empty one.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(GridViewTest, PrintingLandscapeAsksForTheListedPaper)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("gridprint"));
    const QString pdf = QDir(dir).filePath(QStringLiteral("wide.pdf"));
    lxtest::PdfPrintHost host(pdf);
    GridView view(3);
    Open(view);
    // Wider than high, so the form is laid out landscape. The request must still name the upright
    // paper, with element 8 set to 1.
    view.printSettings.PageWidth = 2970;
    view.printSettings.PageLength = 2100;
    view.printSettings.PageCopies = 0;
    fw::ExecuteCommand(&view, fw::ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0][0], 2100);
    EXPECT_EQ(host.requests[0][1], 2970);
    EXPECT_EQ(host.requests[0][8], 1);
    QList<lxtest::PdfPage> pages;
    lxtest::PdfWords(pdf, &pages);
    ASSERT_EQ(pages.size(), 1);
    // The request alone does not show how the sheet came out, so the page in the PDF is measured
    // too.
    EXPECT_GT(pages[0].width, pages[0].height);
}
