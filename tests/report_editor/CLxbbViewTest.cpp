#include "report_editor/CLxbbView.h"

#include "tests/report_editor/ReportWindowFixture.h"

#include <QFocusEvent>
#include <QImage>
#include <QWheelEvent>

using editortest::ReportWindow;
using reporttest::MakeGrid;

namespace {

constexpr char16_t kEsc = 0x1B;
constexpr char16_t kFs = 0x1C;

// Black lines on white cells, every cell its own block.
CLxbbData BlackGrid(int cols, int rows, const QStringList& texts = {})
{
    CLxbbData g = MakeGrid(cols, rows, texts);
    for (IntPair& c : g.arrLineColor) {
        c = IntPair{0, 0};
    }
    return g;
}

bool IsInk(QRgb pixel)
{
    return qGray(pixel) < 160;
}

// The columns of the band [top, bottom) that hold ink, between left and right.
QList<int> InkColumns(const QImage& image, int left, int right, int top, int bottom)
{
    QList<int> columns;
    for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
            if (IsInk(image.pixel(x, y))) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

// Runs of neighbouring ink columns, as (first, last) pairs.
QList<QPair<int, int>> Blobs(const QList<int>& columns, int join = 2)
{
    QList<QPair<int, int>> blobs;
    for (int x : columns) {
        if (!blobs.isEmpty() && x - blobs.last().second <= join) {
            blobs.last().second = x;
        } else {
            blobs.append({x, x});
        }
    }
    return blobs;
}

TEST_F(ReportWindow, GeometryFollowsTheScreenFactorAndTheScale)
{
    CLxbbDoc* doc = Open(BlackGrid(4, 3));
    ASSERT_TRUE(doc && view);
    EXPECT_DOUBLE_EQ(doc->dScreenFactorX, 0.379147);
    // 300 x 0.379147 = 113.7: 113 pixels; column 3 after three of them at 30 + 339.
    EXPECT_EQ(view->Geometry().ColumnExtent(0), 113);
    EXPECT_EQ(view->Geometry().GetCellScreenOrigin(3, 0).x(), 369);
    EXPECT_EQ(view->Geometry().GetHeaderMargins(), QSize(30, 20));
    // 70 x 0.379147 = 26.5: 26 pixels.
    EXPECT_EQ(view->Geometry().GetCellRect(1, 2), (PixRect{30 + 113, 20 + 52, 30 + 226, 20 + 78}));
    EXPECT_EQ(view->Geometry().GetCellScreenOrigin(-1, -1), QPoint(30, 20));

    const struct {
        int pos;
        int col;
        int left;
    } cases[] = {{0, 0, 0}, {113, 0, 0}, {114, 1, 113}, {300, 2, 226}, {100000, 3, 339}};
    for (const auto& c : cases) {
        int pos = c.pos;
        EXPECT_EQ(view->Geometry().ColumnAtScrollPos(pos), c.col) << c.pos;
        EXPECT_EQ(pos, c.left) << c.pos;
    }

    // A pane of the second splitter column has no row headers.
    frame->Splitter()->Split(1, 2);
    CLxbbView* right = frame->Splitter()->Pane(0, 1);
    EXPECT_EQ(right->Geometry().GetCellScreenOrigin(0, 0), QPoint(0, 20));
    EXPECT_EQ(right->GetPaneIndex(), 1);
    EXPECT_EQ(frame->Splitter()->Pane(1, 1)->Geometry().GetHeaderMargins(), QSize(0, 0));
}

TEST_F(ReportWindow, ScrollingMovesByWholeColumnsAndRows)
{
    CLxbbDoc* doc = Open(BlackGrid(30, 60));
    ASSERT_TRUE(doc && view);
    const struct {
        bool horizontal;
        int code;
        int pos;
        int expected;
    } steps[] = {
        {true, CLxbbView::SB_LINEDOWN, 0, 1},
        {true, CLxbbView::SB_LINEDOWN, 0, 2},
        {true, CLxbbView::SB_LINEUP, 0, 1},
        {true, CLxbbView::SB_BOTTOM, 0, 1},      // the right end: nothing
        {true, CLxbbView::SB_TOP, 0, 1},         // the left end: nothing
        {true, CLxbbView::SB_THUMBTRACK, 115, 1},
        {true, CLxbbView::SB_THUMBTRACK, 114 + 113, 2},
        {true, CLxbbView::SB_LINEUP, 0, 1},
        {true, CLxbbView::SB_LINEUP, 0, 0},
        {true, CLxbbView::SB_LINEUP, 0, 0},
        {false, CLxbbView::SB_BOTTOM, 0, 59},
        {false, CLxbbView::SB_TOP, 0, 0},
        {false, CLxbbView::SB_LINEDOWN, 0, 1},
        {false, CLxbbView::SB_THUMBPOSITION, 500, 1},
        {false, CLxbbView::SB_ENDSCROLL, 500, 1},
    };
    for (const auto& s : steps) {
        if (s.horizontal) {
            view->OnHScroll(s.code, s.pos);
            EXPECT_EQ(view->Geometry().FirstVisibleColumn(), s.expected) << s.code;
            EXPECT_EQ(view->Geometry().ScrollPosition().x(), 113 * s.expected);
        } else {
            view->OnVScroll(s.code, s.pos);
            EXPECT_EQ(view->Geometry().FirstVisibleRow(), s.expected) << s.code;
            EXPECT_EQ(view->Geometry().ScrollPosition().y(), 26 * s.expected);
        }
    }

    // A page right ends at the column the data area's right edge cuts.
    view->OnVScroll(CLxbbView::SB_TOP, 0);
    view->OnHScroll(CLxbbView::SB_THUMBTRACK, 0);
    const int dataWidth = view->Geometry().GetDataRect(true).Width();
    view->OnHScroll(CLxbbView::SB_PAGEDOWN, 0);
    EXPECT_EQ(view->Geometry().FirstVisibleColumn(), dataWidth / 113 - (dataWidth % 113 == 0 ? 1 : 0));
    view->OnHScroll(CLxbbView::SB_PAGEUP, 0);
    EXPECT_EQ(view->Geometry().FirstVisibleColumn(), 0);

    // However far the wheel turns, one notice is one row.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_EQ(view->Geometry().FirstVisibleRow(), 1);

    // Panes of one splitter row keep their first rows together.
    frame->Splitter()->Split(1, 2);
    view->ScrollRowsInAllPanes(CLxbbView::SB_LINEDOWN, 0);
    EXPECT_EQ(frame->Splitter()->Pane(0, 1)->Geometry().FirstVisibleRow(), 2);
    EXPECT_EQ(frame->Splitter()->Pane(0, 1)->Geometry().FirstVisibleColumn(), 0);
}

TEST_F(ReportWindow, SmallAndEmptyGridsDoNotScroll)
{
    CLxbbDoc* doc = Open(BlackGrid(1, 1));
    ASSERT_TRUE(doc && view);
    for (int code : {CLxbbView::SB_LINEDOWN, CLxbbView::SB_PAGEDOWN, CLxbbView::SB_THUMBTRACK}) {
        view->OnHScroll(code, 500);
        EXPECT_EQ(view->Geometry().FirstVisibleColumn(), 0);
        EXPECT_EQ(view->Geometry().ScrollPosition().x(), 0);
    }
    doc->bbData = CLxbbData();
    view->OnVScroll(CLxbbView::SB_THUMBTRACK, 300);
    view->OnHScroll(CLxbbView::SB_THUMBTRACK, 300);
    EXPECT_EQ(view->Geometry().ScrollPosition(), QPoint(0, 0));
    // An empty grid still paints: headers' corner and the window colour.
    view->RefreshAllPanes(true);
    EXPECT_FALSE(view->BackBuffer().isNull());
}

TEST_F(ReportWindow, ReadOnlyReportsNeverHaveACaret)
{
    for (bool readOnly : {true, false}) {
        CLxbbDoc* doc = Open(BlackGrid(3, 3, {QStringLiteral("甲")}), readOnly);
        ASSERT_TRUE(doc && view);
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(view, &in);
        view->MoveCurrentCell(1, 1, 0);
        EXPECT_EQ(view->Caret().HasCaret(), !readOnly);
        EXPECT_EQ(doc->bbData.nCurCol, 1);
        if (!readOnly) {
            // The caret stands in the current cell.
            const PixRect cell = view->Geometry().GetCellRect(1, 1);
            EXPECT_GE(view->Caret().CaretRect().left(), cell.left);
            EXPECT_LT(view->Caret().CaretRect().left(), cell.right);
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(view, &out);
            EXPECT_FALSE(view->Caret().HasCaret());
        }
        doc->OnCloseDocument();
    }
}

// Leaving the window and coming back keeps the caret where the text put it,
// and the pane draws it inverted over the cell.
TEST_F(ReportWindow, TheCaretComesBackWhereItWasWhenTheFocusReturns)
{
    CLxbbDoc* doc = Open(BlackGrid(3, 3, {QStringLiteral("甲乙丙")}));
    ASSERT_TRUE(doc && view);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(view, &in);
    view->MoveCurrentCell(0, 0, 0);
    ASSERT_TRUE(view->Caret().CaretShown());
    const QRect placed = view->Caret().CaretRect();
    ASSERT_GE(placed.left(), 0);

    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(view, &out);
    EXPECT_FALSE(view->Caret().CaretShown());
    QApplication::sendEvent(view, &in);
    EXPECT_TRUE(view->Caret().CaretShown());
    EXPECT_EQ(view->Caret().CaretRect().topLeft(), placed.topLeft());

    // Shown: the pixels under it differ from the back buffer's.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = view->Caret().CaretRect().center();
    EXPECT_NE(shown.pixel(at) & 0xFFFFFF, view->BackBuffer().pixel(at) & 0xFFFFFF);
    doc->OnCloseDocument();
}

// The buffer against an image drawn from the geometry alone: white cells and
// one-pixel black lines at each column's and row's edge.
TEST_F(ReportWindow, GridLinesStandWhereTheGeometryPutsThem)
{
    CLxbbDoc* doc = Open(BlackGrid(4, 5));
    ASSERT_TRUE(doc && view);
    doc->bbData.nCurCol = 3;
    doc->bbData.nCurRow = 4;
    view->RefreshAllPanes(true);
    const QImage& image = view->BackBuffer();
    ASSERT_FALSE(image.isNull());

    QImage reference(image.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    const PixRect last = view->Geometry().GetCellRect(3, 4);
    for (int c = 0; c <= 4; ++c) {
        const int x = view->Geometry().GetCellScreenOrigin(c, 0).x();
        for (int y = 20; y <= last.bottom; ++y) {
            reference.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    for (int r = 0; r <= 5; ++r) {
        const int y = view->Geometry().GetCellScreenOrigin(0, r).y();
        for (int x = 30; x <= last.right; ++x) {
            reference.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    // Every pixel of the data area up to the last cell, the current cell
    // (with its highlight frame) left out.
    int differences = 0;
    for (int y = 20; y < last.top; ++y) {
        for (int x = 30; x <= last.right; ++x) {
            if (IsInk(image.pixel(x, y)) != IsInk(reference.pixel(x, y))) {
                ++differences;
            }
        }
    }
    EXPECT_EQ(differences, 0);
    // Headers: the column letters sit in the top band, centred over their column.
    const PixRect b = view->Geometry().GetCellRect(1, 0);
    const QList<QPair<int, int>> letter = Blobs(InkColumns(image, b.left + 3, b.right - 3, 2, 17));
    ASSERT_EQ(letter.size(), 1);
    EXPECT_NEAR((letter[0].first + letter[0].second) / 2.0, (b.left + b.right) / 2.0, 3);
}

TEST_F(ReportWindow, ThickLinesAreThreePixelsExceptAtThePaneEdge)
{
    CLxbbData g = BlackGrid(3, 3);
    // Thick left lines of columns 0 and 1 in row 1.
    g.arrLineStyle[g.PointIndex(0, 1)].first = 2;
    g.arrLineStyle[g.PointIndex(1, 1)].first = 2;
    g.arrLineStyle[g.PointIndex(2, 1)].first = 3;
    CLxbbDoc* doc = Open(g);
    ASSERT_TRUE(doc && view);
    doc->bbData.nCurCol = 2;
    doc->bbData.nCurRow = 2;
    view->RefreshAllPanes(true);
    const QImage& image = view->BackBuffer();
    const PixRect cell = view->Geometry().GetCellRect(1, 1);
    const int y = (cell.top + cell.bottom) / 2;
    const auto inkAt = [&](int x, int yy) {
        QList<int> xs;
        for (int dx = -4; dx <= 4; ++dx) {
            if (IsInk(image.pixel(x + dx, yy))) {
                xs.append(x + dx);
            }
        }
        return xs;
    };
    // At the pane's edge the thick line is as wide as a thin one (row 0's).
    const PixRect a0 = view->Geometry().GetCellRect(0, 0);
    EXPECT_EQ(inkAt(30, y), inkAt(30, (a0.top + a0.bottom) / 2));
    EXPECT_EQ(inkAt(cell.left, y), (QList<int>{cell.left - 2, cell.left - 1, cell.left}));
    // Dotted: not every pixel down the line.
    const int dotted = view->Geometry().GetCellRect(2, 1).left;
    int inked = 0;
    for (int yy = cell.top + 1; yy < cell.bottom - 1; ++yy) {
        inked += IsInk(image.pixel(dotted, yy)) ? 1 : 0;
    }
    EXPECT_GT(inked, 0);
    EXPECT_LT(inked, cell.Height() - 2);
}

TEST_F(ReportWindow, DistributedTextHasEqualGapsAroundDoubleByteCharacters)
{
    CLxbbData g = BlackGrid(2, 2, {QStringLiteral("中文"), QStringLiteral("ab")});
    g.arrAlign[0] = IntPair{3, 0};
    g.arrAlign[1] = IntPair{3, 0};
    g.arrColWidth = {600, 600};
    g.arrRowHeight = {100, 100};
    CLxbbDoc* doc = Open(g);
    ASSERT_TRUE(doc && view);
    doc->bbData.nCurCol = 1;
    doc->bbData.nCurRow = 1;
    view->RefreshAllPanes(true);
    const QImage& image = view->BackBuffer();

    const PixRect cell = view->Geometry().GetCellRect(0, 0);
    const int left = cell.left + 5;
    const int right = cell.right - 5;
    const QList<QPair<int, int>> chars = Blobs(InkColumns(image, left, right, cell.top + 4, cell.bottom - 3), 4);
    ASSERT_EQ(chars.size(), 2);
    const double c1 = (chars[0].first + chars[0].second) / 2.0;
    const double c2 = (chars[1].first + chars[1].second) / 2.0;
    // Gap, character, gap, character, gap: the centres split the room in
    // equal steps from both ends.
    EXPECT_NEAR(c1 - left, right - c2, 3);
    // The middle gap is as wide as the outer ones, so the centres lie more
    // than a third of the room apart.
    EXPECT_GT(c2 - c1, (right - left) / 3.0 - 2);

    // Two single-byte characters stay together, centred.
    const PixRect ab = view->Geometry().GetCellRect(1, 0);
    const QList<QPair<int, int>> latin = Blobs(InkColumns(image, ab.left + 5, ab.right - 5, ab.top + 4, ab.bottom - 3), 6);
    ASSERT_EQ(latin.size(), 1);
    EXPECT_NEAR((latin[0].first + latin[0].second) / 2.0, (ab.left + ab.right) / 2.0, 3);
}

TEST_F(ReportWindow, SpannedTextIsLaidOutOverTheWholeSpan)
{
    CLxbbData g = BlackGrid(5, 2);
    g.arrCellText[g.CellIndex(1, 0)] = QStringLiteral("合计");
    for (int c = 1; c <= 3; ++c) {
        const int i = g.CellIndex(c, 0);
        g.arrAlign[i] = IntPair{6, 0};
        g.arrSpanStart[i] = IntPair{1, 0};
        g.arrSpanEnd[i] = IntPair{3, 0};
    }
    CLxbbDoc* doc = Open(g);
    ASSERT_TRUE(doc && view);
    doc->bbData.nCurCol = 4;
    doc->bbData.nCurRow = 1;
    view->RefreshAllPanes(true);
    const PixRect b = view->Geometry().GetCellRect(1, 0);
    const PixRect d = view->Geometry().GetCellRect(3, 0);
    const double centre = (b.left + d.right) / 2.0;
    // The ink of the row band inside the span's lines.
    const auto textBlob = [&](int from, int to) {
        return Blobs(InkColumns(view->BackBuffer(), from, to, b.top + 3, b.bottom - 3), 4);
    };
    QList<QPair<int, int>> blobs = textBlob(b.left + 3, d.right - 3);
    ASSERT_FALSE(blobs.isEmpty());
    EXPECT_NEAR((blobs.first().first + blobs.last().second) / 2.0, centre, 3);
    // No line between the cells of the span.
    const int y = (b.top + b.bottom) / 2;
    EXPECT_FALSE(IsInk(view->BackBuffer().pixel(view->Geometry().GetCellRect(2, 0).left, y)));

    // Column B scrolled out of view: what shows of the text stays where it was.
    view->OnHScroll(CLxbbView::SB_LINEDOWN, 0);
    ASSERT_EQ(view->Geometry().FirstVisibleColumn(), 1);
    view->OnHScroll(CLxbbView::SB_LINEDOWN, 0);
    ASSERT_EQ(view->Geometry().FirstVisibleColumn(), 2);
    blobs = textBlob(view->Geometry().GetDataRect(true).left + 2, d.right - 2 * 113 - 3);
    ASSERT_FALSE(blobs.isEmpty());
    const double shiftedCentre = centre - 2 * 113;
    EXPECT_NEAR((blobs.first().first + blobs.last().second) / 2.0, shiftedCentre, 3);
}

TEST_F(ReportWindow, SelectedWhiteCellIsBlackWithWhiteText)
{
    CLxbbData g = BlackGrid(3, 3);
    g.arrCellText[g.CellIndex(1, 1)] = QStringLiteral("选中");
    g.arrRowHeight = {100, 100, 100};
    g.nSelMode = 2;
    g.rectSel = GridRect{1, 1, 1, 1};
    g.nCurCol = 2;
    g.nCurRow = 2;
    CLxbbDoc* doc = Open(g);
    ASSERT_TRUE(doc && view);
    view->RefreshAllPanes(true);
    const QImage& image = view->BackBuffer();
    const PixRect cell = view->Geometry().GetCellRect(1, 1);
    EXPECT_EQ(QColor(image.pixel(cell.left + 3, cell.top + 3)), QColor(Qt::black));
    int light = 0;
    for (int x = cell.left + 5; x < cell.right - 5; ++x) {
        for (int y = cell.top + 3; y < cell.bottom - 3; ++y) {
            light += qGray(image.pixel(x, y)) > 100 ? 1 : 0;
        }
    }
    EXPECT_GT(light, 10);
    // Unselected neighbours stay white.
    const PixRect next = view->Geometry().GetCellRect(0, 1);
    EXPECT_EQ(QColor(image.pixel(next.left + 3, next.top + 3)), QColor(Qt::white));
}

TEST_F(ReportWindow, DamagedOrOddReportsStillOpenAndPaint)
{
    CLxbbData g = BlackGrid(3, 3);
    g.nScrFact = 300;                         // outside 25 to 200
    g.arrCellText[0] = QString(QChar(kEsc)) + QStringLiteral("O没有这种字体") + QChar(kFs) + QStringLiteral("字");
    g.arrAlign[1] = IntPair{5, 4};            // a span reaching far outside the grid
    g.arrSpanStart[1] = IntPair{-5, -7};
    g.arrSpanEnd[1] = IntPair{40, 90};
    g.arrCellColor.removeLast();              // arrays shorter than the counts
    g.arrLineStyle.removeLast();
    CLxbbDoc* doc = Open(g);
    ASSERT_TRUE(doc && view);
    const CLxbbData before = doc->bbData;
    view->RefreshAllPanes(true);
    EXPECT_EQ(view->Geometry().Scale(), 200);
    EXPECT_EQ(view->Geometry().GetHeaderMargins(), QSize(60, 40));
    EXPECT_EQ(doc->bbData.nScrFact, 300);
    EXPECT_EQ(doc->bbData.arrSpanStart, before.arrSpanStart);
    const PixRect a1 = view->Geometry().GetCellRect(0, 0);
    EXPECT_FALSE(InkColumns(view->BackBuffer(), a1.left + 3, a1.right - 3, a1.top + 3, a1.bottom - 3).isEmpty());

    // No rows at all.
    CLxbbData none;
    none.nColNum = 4;
    none.arrColWidth = {300, 300, 300, 300};
    doc->bbData = none;
    view->RefreshAllPanes(true);
    view->MoveCurrentCell(2, 2, 0);
    EXPECT_EQ(doc->bbData.nRowNum, 0);
}

} // namespace
