// Card cells and their layout: defaults, the scale onto the window and the
// paper, cell drawing (borders, lines, wrapping, overlay) and the card's
// print settings.
#include "core/ParamRec.h"
#include "forms/CardLayout.h"

#include "core/DatabaseAccess.h"
#include "forms/CardListPrintSettings.h"
#include "forms/CardPrintSetupDialog.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Draws on a white image as the window does; the image for pixel checks.
QImage DrawOnImage(const std::function<void(PrintDC&)>& draw, QSize size = QSize(300, 200))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The second argument tells the DC whether it stands for a printing device. With false it
    // behaves as the window, where overlay mode has no effect.
    PrintDC dc(&image, false);
    EXPECT_TRUE(dc.StartDoc());
    draw(dc);
    dc.EndDoc();
    return image;
}

// Anything darker than mid-grey counts as ink, so faint smoothed edges do not. The point must lie
// inside the image, since QImage gives no usable colour for one outside it.
bool IsDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

int DarkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += IsDark(image, x, y) ? 1 : 0;
        }
    }
    return n;
}

// Only the text and the edges are set. The rest keeps the cell defaults, so such a cell has left
// and top lines and is marked for overlay until a test changes that.
CardCell MakeCell(const QString& text, int l, int t, int r, int b)
{
    CardCell c;
    c.sText = text;
    c.nLeft = l;
    c.nTop = t;
    c.nRight = r;
    c.nBottom = b;
    return c;
}

LOGFONT Font(int height)
{
    // Starts from the default body font of the print settings, so the height is the only thing a
    // test varies.
    LOGFONT lf = CardListPrintSettings().m_bodyFont;
    lf.lfHeight = height;
    return lf;
}

} // namespace

TEST(CardCellTest, DefaultsAndTheTitleCell)
{
    const CardCell c;
    EXPECT_TRUE(c.sText.isEmpty());
    EXPECT_EQ(c.Rect(), QRect());
    EXPECT_EQ(c.nLeftBorder, 1);
    EXPECT_EQ(c.nTopBorder, 1);
    EXPECT_EQ(c.nRightBorder, 0);
    EXPECT_EQ(c.nBottomBorder, 0);
    EXPECT_EQ(c.arExtra, (std::array<int, 5>{1, 1, 0, 2, 2}));
    EXPECT_EQ(c.bPlainText, 1);
    EXPECT_EQ(c.nAlign, 6);
    EXPECT_EQ(c.bOverlay, 1);

    // Starts with a text and a top other than 0, so the checks below show that MakeTitle
    // overwrites them.
    CardCell t = MakeCell(QStringLiteral("x"), 5, 7, 9, 11);
    t.MakeTitle(30, QStringLiteral("资产卡片"));
    EXPECT_EQ(t.sText, QStringLiteral("资产卡片"));
    EXPECT_EQ(t.nTop, 0);
    EXPECT_EQ(t.nBottom, 30);
    EXPECT_EQ(t.nLeftBorder + t.nTopBorder + t.nRightBorder + t.nBottomBorder, 0);
    EXPECT_EQ(t.bOverlay, 0);
    EXPECT_EQ(t.arExtra[0], 0);
    // Rebuilt from its own text, as the views do at each update.
    t.MakeTitle(40, t.sText);
    // The argument was the cell's own text, so the text has to survive while the cell that holds
    // it is being reset.
    EXPECT_EQ(t.sText, QStringLiteral("资产卡片"));
    EXPECT_EQ(t.nBottom, 40);

    // Set takes its arguments in its own order.
    CardCell s;
    s.Set(QStringLiteral("名称"), {1, 2, 3, 4}, {2, 0, 1, 2},
          {.overlay = 0, .align = 2, .plainText = 0, .extra = {7, 8, 9, 10, 11}});
    // The edges 1, 2, 3, 4 are left, top, right, bottom. Width is right minus left, 3 - 1 = 2, and
    // height 4 - 2 = 2, with no extra pixel for the far edge.
    EXPECT_EQ(s.Rect(), QRect(1, 2, 2, 2));
    EXPECT_EQ((std::array<int, 4>{s.nLeftBorder, s.nTopBorder, s.nRightBorder, s.nBottomBorder}),
              (std::array<int, 4>{2, 0, 1, 2}));
    EXPECT_EQ(s.bOverlay, 0);
    EXPECT_EQ(s.arExtra, (std::array<int, 5>{7, 8, 9, 10, 11}));
    EXPECT_EQ(s.nAlign, 2);
    EXPECT_EQ(s.bPlainText, 0);
    s.SetDefaults();
    // Compares whole cells: every value given to Set above must be back at its default, including
    // the text and the edges.
    EXPECT_EQ(s, CardCell());
}

TEST(CardCellTest, ADefaultCellDrawsItsLeftAndTopLinesOnlyAndATitleNone)
{
    // Without text, lines are the only possible ink. The points probed below are the middles of
    // the sides: x = (20 + 120) / 2 = 70 and y = (30 + 90) / 2 = 60.
    const CardCell cell = MakeCell(QString(), 20, 30, 120, 90);
    const QImage image = DrawOnImage([&](PrintDC& dc) { cell.Draw(dc, Font(12), 0, false); });
    EXPECT_TRUE(IsDark(image, 20, 60));   // left
    EXPECT_TRUE(IsDark(image, 70, 30));   // top
    // With the defaults, an edge shared by two touching cells is drawn once, by the cell to its
    // right or below it.
    EXPECT_FALSE(IsDark(image, 120, 60)); // right
    EXPECT_FALSE(IsDark(image, 70, 90));  // bottom

    CardCell title = cell;
    title.MakeTitle(60, QString());
    // The title gets a real area, 100 wide and 60 high, so the blank image comes from its missing
    // borders and not from an empty rectangle.
    title.nLeft = 20;
    title.nRight = 120;
    EXPECT_EQ(DarkPixels(DrawOnImage([&](PrintDC& dc) { title.Draw(dc, Font(12), 0, false); })), 0);

    // All four sides, the right and bottom ones one pen width longer.
    CardCell boxed = cell;
    boxed.nRightBorder = boxed.nBottomBorder = 1;
    const QImage b = DrawOnImage([&](PrintDC& dc) { boxed.Draw(dc, Font(12), 0, false); });
    EXPECT_TRUE(IsDark(b, 120, 60));
    EXPECT_TRUE(IsDark(b, 70, 90));
}

TEST(CardCellTest, TextLinesSplitIndentAndWrapWithoutCuttingACharacter)
{
    // A backslash in the text starts a new line. bPlainText is still 1 here, so the lines come
    // back without an indent.
    CardCell c;
    c.sText = QStringLiteral("甲方\\乙方");
    EXPECT_EQ(c.TextLines(10), (QStringList{QStringLiteral("甲方"), QStringLiteral("乙方")}));

    // With bPlainText at 0 each of these lines starts with four blanks.
    c.bPlainText = 0;
    c.sText = QStringLiteral("甲方\\    乙方");
    // A line already starting with four blanks gets no second indent.
    EXPECT_EQ(c.TextLines(20), (QStringList{QStringLiteral("    甲方"), QStringLiteral("    乙方")}));

    // Lines longer than n bytes are cut at the first boundary at or after
    // n - 1 bytes: with n = 8, "    " + 2 bytes fits 7, the third
    // character would need 8 and is kept whole on the first line.
    c.sText = QStringLiteral("固定资产卡片");
    // Counted in GBK bytes, the indented text is 4 + 6 * 2 = 16 long. Its character boundaries lie
    // at 4, 6, 8 and so on, and the first one at or after 7 is 8, so the first line is four blanks
    // and two characters.
    const QStringList lines = c.TextLines(8);
    ASSERT_GE(lines.size(), 2);
    // Joining the pieces gives the indented text back, so the cut loses nothing and the
    // continuation gets no indent of its own.
    EXPECT_EQ(lines.join(QString()), QStringLiteral("    固定资产卡片"));
    EXPECT_EQ(lines[0], QStringLiteral("    固定"));
    for (const QString& line : lines) {
        EXPECT_LE(GbkLength(line), 8) << line.toStdString();
    }
}

TEST(CardCellTest, TwoLinesEachTakeHalfTheCellsHeight)
{
    CardCell cell = MakeCell(QStringLiteral("AAAA\\AAAA"), 10, 10, 210, 190);
    // Border ink would count as text below: the left line alone would darken each row of the cell.
    cell.nLeftBorder = cell.nTopBorder = 0;
    const QImage image = DrawOnImage([&](PrintDC& dc) { cell.Draw(dc, Font(20), 0, false); });
    // Ink rows: two runs, one centred in each half.
    QList<int> inkRows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsDark(image, x, y)) {
                inkRows << y;
                // One entry per row is enough. The rows are added in ascending order, so the first
                // and last entries of each half are its extremes.
                break;
            }
        }
    }
    ASSERT_FALSE(inkRows.isEmpty());
    QList<int> upper, lower;
    for (int y : inkRows) {
        (y < 100 ? upper : lower) << y;
    }
    ASSERT_FALSE(upper.isEmpty());
    ASSERT_FALSE(lower.isEmpty());
    const double upperMid = (upper.first() + upper.last()) / 2.0;
    const double lowerMid = (lower.first() + lower.last()) / 2.0;
    // The cell runs from 10 to 190, so each line gets 90 pixels. The halves meet at 100 and their
    // middles are 10 + 45 = 55 and 100 + 45 = 145. The tolerance allows for glyphs that do not
    // fill the font's height evenly.
    EXPECT_NEAR(upperMid, 55, 8);
    EXPECT_NEAR(lowerMid, 145, 8);
}

TEST(CardCellTest, OverlayPrintingDrawsNoLinesAndOnlyMarkedTexts)
{
    CardCell marked = MakeCell(QStringLiteral("AAAA"), 20, 20, 200, 80);
    marked.nRightBorder = marked.nBottomBorder = 2;
    CardCell unmarked = marked;
    unmarked.bOverlay = 0;

    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PrintDC dc(&image, true);  // a printing device
        ASSERT_TRUE(dc.StartDoc());
        unmarked.Draw(dc, Font(20), 0, true);
        // Checked before the marked cell is drawn, so ink found later can come from that cell
        // alone.
        EXPECT_EQ(DarkPixels(image), 0);
        marked.Draw(dc, Font(20), 0, true);
        dc.EndDoc();
    }
    EXPECT_GT(DarkPixels(image), 0);
    // Looks along the left edge, the right edge and the far side of its two-wide line, down to 80
    // + 2 for the bottom line. The text has to stay clear of these columns for the check to mean
    // anything.
    for (int y = 20; y <= 82; ++y) {
        EXPECT_FALSE(IsDark(image, 20, y) || IsDark(image, 200, y) || IsDark(image, 202, y)) << y;
    }

    // Overlay asked for on the window: the window always shows everything.
    const QImage screen = DrawOnImage([&](PrintDC& dc) { unmarked.Draw(dc, Font(20), 0, true); });
    // The unmarked cell also has its lines here, although overlay is passed as true: it takes a
    // printing device as well.
    EXPECT_TRUE(IsDark(screen, 20, 50));
    EXPECT_TRUE(IsDark(screen, 200, 50));
}

TEST(CardLayoutTest, Defaults)
{
    const CardLayout l;
    // Paper sizes are in tenths of a millimetre, so this is upright A4.
    EXPECT_EQ(l.nPaperWidth, 2100);
    EXPECT_EQ(l.nPaperHeight, 2970);
    EXPECT_EQ((std::array<int, 4>{l.nMarginLeft, l.nMarginTop, l.nMarginRight, l.nMarginBottom}),
              (std::array<int, 4>{200, 200, 200, 200}));
    EXPECT_EQ(l.nCardWidth, 790);
    EXPECT_EQ(l.nCardHeight, 470);
    EXPECT_EQ((std::array<int, 4>{l.nInsetLeft, l.nInsetTop, l.nInsetRight, l.nInsetBottom}),
              (std::array<int, 4>{10, 10, 10, 10}));
    EXPECT_EQ(l.nOrientation, 0);
    EXPECT_EQ(l.dZoomX, 1.0);
    EXPECT_EQ(l.dZoomY, 1.0);
    // Zero means that no scale has been worked out yet. ComputeScale has to run after the cells
    // are filled in.
    EXPECT_EQ(l.dScreenScaleX, 0.0);
    EXPECT_EQ(l.bounds, CardBounds());
    EXPECT_EQ(l.titleFont.lfFaceName, QStringLiteral("黑体"));
    EXPECT_EQ(l.bodyFont.lfFaceName, QStringLiteral("宋体"));
}

TEST(CardLayoutTest, TheScaleSharesTheCardBetweenTitleBandAndCells)
{
    CardLayout l;
    l.title.MakeTitle(30, QStringLiteral("卡片"));
    l.cells << MakeCell(QStringLiteral("a"), 10, 20, 60, 50) << MakeCell(QStringLiteral("b"), 60, 50, 110, 80);
    l.ComputeScale();
    // The bounds enclose the cells only. The title band is left out and its height is added
    // separately in the vertical scale.
    EXPECT_EQ(l.bounds, (CardBounds{10, 20, 110, 80}));
    // Card width less both insets, 790 - 20 = 770, over the cells' width, 110 - 10 = 100.
    EXPECT_DOUBLE_EQ(l.dScreenScaleX, 770.0 / 100);
    // Card height less both insets, 470 - 20 = 450, over the title's 30 plus the cells' 80 - 20 =
    // 60.
    EXPECT_DOUBLE_EQ(l.dScreenScaleY, 450.0 / 90);
    // True asks for the title band. It starts at the insets, spans the full 770 and is 30 * 5 =
    // 150 high.
    EXPECT_EQ(l.GetCellRect(0, true), QRect(10, 10, 770, 150));
    // Cells are placed relative to the bounds and below the title: the top is 10 + 30 * 5 = 160,
    // the width 50 * 7.7 = 385.
    EXPECT_EQ(l.GetCellRect(0, false), QRect(10, 160, 385, 150));
    // Left is 10 + (60 - 10) * 7.7 = 395 and top 10 + (30 + 50 - 20) * 5 = 310. The cell ends at
    // 780 and 460, just inside the right and bottom insets.
    EXPECT_EQ(l.GetCellRect(1, false), QRect(395, 310, 385, 150));
    // An index past the last cell gives an empty rectangle.
    EXPECT_EQ(l.GetCellRect(2, false), QRect());
}

TEST(CardLayoutTest, ACardWithoutWidthOrHeightDrawsAndPrintsNothing)
{
    const struct {
        const char* name;
        QList<CardCell> cells;
    } cases[] = {
        {"no cells", {}},
        {"zero width", {MakeCell(QStringLiteral("A"), 10, 10, 10, 50)}},
        {"zero height", {MakeCell(QStringLiteral("A"), 10, 10, 90, 10)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardLayout l;
        l.title.MakeTitle(30, QStringLiteral("TITLE"));
        for (const CardCell& cell : c.cells) {
            l.cells << cell;
        }
        l.ComputeScale();
        // Dividing by a width of zero would give infinity. The zero height case differs: the
        // title's 30 keeps that divisor above zero, yet the card must still count as not drawable.
        EXPECT_TRUE(std::isfinite(l.dScreenScaleX) && std::isfinite(l.dScreenScaleY));
        EXPECT_FALSE(l.IsDrawable());
        // The image is larger than the default card of 790 by 470, so stray ink anywhere on the
        // card would be seen.
        EXPECT_EQ(DarkPixels(DrawOnImage([&](PrintDC& dc) { l.Draw(dc, false); }, QSize(800, 480))), 0);

        const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("card"))).filePath(QStringLiteral("z.pdf"));
        lxtest::PdfPrintHost host(pdf);
        CPrintInfo info;
        // An empty card is no reason to refuse the job: preparing succeeds, and it is Draw that
        // leaves the page blank.
        ASSERT_TRUE(l.PreparePrinting(info));
        EXPECT_TRUE(std::isfinite(l.dPrintScaleX) && std::isfinite(l.dPrintScaleY));
        PrintDC dc(host.Printer(), true);
        ASSERT_TRUE(dc.StartDoc());
        l.Draw(dc, false);
        dc.EndDoc();
        // Read only after EndDoc, when the PDF is finished. This looks for text, which is why the
        // cells and the title carry some.
        EXPECT_TRUE(lxtest::PdfText(pdf).trimmed().isEmpty());
    }
}

TEST(CardLayoutTest, PreparePrintingAsksForThePaperAsListedAndScalesToIt)
{
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("card"))).filePath(QStringLiteral("p.pdf"));
    lxtest::PdfPrintHost host(pdf);
    CardLayout l;
    l.title.MakeTitle(30, QStringLiteral("卡片"));
    l.cells << MakeCell(QStringLiteral("a"), 0, 0, 100, 60);
    // Landscape A4 held as printed; the printer is asked for it as listed.
    l.nOrientation = 1;
    l.nPaperWidth = 2970;
    l.nPaperHeight = 2100;
    l.nMarginLeft = 150;
    CPrintInfo info;
    ASSERT_TRUE(l.PreparePrinting(info));
    ASSERT_EQ(host.requests.size(), 1);
    // The layout holds 2970 by 2100, the request 2100 by 2970 with the orientation sent beside it.
    // Margins are not turned: the left one goes out as 150.
    EXPECT_EQ(host.requests[0][0], 2100);
    EXPECT_EQ(host.requests[0][1], 2970);
    EXPECT_EQ(host.requests[0][4], 150);
    EXPECT_EQ(host.requests[0][8], 1);
    EXPECT_EQ(info.GetMinPage(), 1u);
    EXPECT_EQ(info.GetMaxPage(), 1u);
    const double dpi = host.Printer()->logicalDpiX();
    // The tolerance pins the factor to its last digit, so even rounding it to 0.0039378 makes this
    // fail.
    EXPECT_NEAR(l.dZoomX, dpi * 0.003937824, 1e-9);
    // On paper the margins are taken off and the card's insets are not: 2970 - 150 - 200 = 2620
    // over the cells' width of 100, then zoomed to device units.
    EXPECT_NEAR(l.dPrintScaleX, (2970.0 - 150 - 200) / 100 * l.dZoomX, 1e-9);
    // Here 2100 - 400 = 1700 is shared by the title's 30 and the cells' 60.
    EXPECT_NEAR(l.dPrintScaleY, (2100.0 - 400) / 90 * l.dZoomY, 1e-9);
    EXPECT_NEAR(l.dFontFactor, dpi * 0.01, 1e-9);

    // A request the host turns down must reach the caller as false, so that printing does not go
    // on.
    host.refuse = true;
    EXPECT_FALSE(l.PreparePrinting(info));
}

// ---- the card's print settings -------------------------------------------------------------------------

class CardSettingsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the database path below uses the inherited folder.
        // If the database cannot be made, the fatal assertion keeps the test body from running.
        uitest::UiTest::SetUp();
        ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2016.qkd")));
        ParamRec::CreateTable(&db);
    }
    lxtest::UiScript ui;
    CDaoDatabase db;
};

TEST_F(CardSettingsTest, StoredSettingsApplyOverTheDefaults)
{
    CardLayout l;
    // Nothing stored: the form's name in the title band, the default card.
    l.ApplyPrintSettings(&db, 8011, 30, QStringLiteral("资产卡片"));
    // The number stays on the layout, which lets PageSetup find the right settings when it is
    // given only the database.
    EXPECT_EQ(l.nSettingsNumber, 8011);
    EXPECT_EQ(l.title.sText, QStringLiteral("资产卡片"));
    EXPECT_EQ(l.title.nBottom - l.title.nTop, 30);
    EXPECT_EQ(l.title.bOverlay, 0);
    EXPECT_EQ(l.nCardWidth, 790);

    CardListPrintSettings s;
    s.m_printKey = 8011;
    s.m_title = QStringLiteral("固定资产卡片");
    s.m_margins = {100, 120, 140, 160};
    s.m_screenWidth = 900;
    s.m_screenHeight = 0;  // one size missing: the card keeps both
    s.m_bodyColour = 0x0000FF;
    s.m_orientation = 1;
    s.m_paperWidth = 2970;
    s.m_paperLength = 2100;
    s.Save(&db);
    l.ApplyPrintSettings(&db, 8011, 40, QStringLiteral("资产卡片"));
    // A stored title wins over the name passed in, while the band's height still comes from the
    // argument.
    EXPECT_EQ(l.title.sText, QStringLiteral("固定资产卡片"));
    EXPECT_EQ(l.title.nBottom - l.title.nTop, 40);
    // The stored width of 900 is ignored because the height is 0. Taking one without the other
    // would distort the card.
    EXPECT_EQ(l.nCardWidth, 790);
    EXPECT_EQ(l.nCardHeight, 470);
    EXPECT_EQ((std::array<int, 4>{l.nMarginLeft, l.nMarginTop, l.nMarginRight, l.nMarginBottom}),
              (std::array<int, 4>{100, 120, 140, 160}));
    EXPECT_EQ(l.crBody, 0x0000FFu);
    EXPECT_EQ(l.nOrientation, 1);
    EXPECT_EQ(l.nPaperWidth, 2970);
    EXPECT_EQ(l.nPaperHeight, 2100);

    s.m_screenHeight = 500;
    // An empty stored title counts as none, so the name passed to ApplyPrintSettings is used
    // again.
    s.m_title.clear();
    s.Save(&db);
    // Loading again keeps the page the same way round.
    l.ApplyPrintSettings(&db, 8011, 30, QStringLiteral("资产卡片"));
    l.ApplyPrintSettings(&db, 8011, 30, QStringLiteral("资产卡片"));
    EXPECT_EQ(l.nCardWidth, 900);
    EXPECT_EQ(l.nCardHeight, 500);
    EXPECT_EQ(l.title.sText, QStringLiteral("资产卡片"));
    EXPECT_EQ(l.nPaperWidth, 2970);
    // Another card of the template has its own settings.
    CardLayout other;
    other.ApplyPrintSettings(&db, 8012, 30, QStringLiteral("付款单"));
    // Still the default and not the 100 saved under 8011.
    EXPECT_EQ(other.nMarginLeft, 200);
}

TEST_F(CardSettingsTest, PageSetupOpensOnTheCardAndTakesWhatWasSaved)
{
    CardLayout l;
    l.ApplyPrintSettings(&db, 8010, 30, QStringLiteral("资产卡片"));
    // The script is queued before PageSetup is called, because that call returns only once the
    // dialog has been closed.
    ui.ExpectDialog(IDD_CARD_PRINT_SETUP, [](QDialog& d) {
        auto* title = qobject_cast<QLineEdit*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_TITLE));
        auto* width = qobject_cast<QLineEdit*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_SCREEN_WIDTH));
        EXPECT_EQ(title->text(), QStringLiteral("资产卡片"));
        EXPECT_EQ(width->text(), QStringLiteral("790"));
        title->setText(QStringLiteral("卡片二"));
        width->setText(QStringLiteral("1000"));
        qobject_cast<QLineEdit*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_LEFT))->setText(QStringLiteral("250"));
        // Save is the only button pressed, so it must both store the values and close the dialog
        // with success.
        qobject_cast<QAbstractButton*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_SAVE))->click();
    });
    ASSERT_TRUE(l.PageSetup(&db));
    EXPECT_EQ(l.title.sText, QStringLiteral("卡片二"));
    EXPECT_EQ(l.nCardWidth, 1000);
    EXPECT_EQ(l.nMarginLeft, 250);
    // PageSetup is given no title height, so it has to keep the band's present one when it
    // rebuilds the title.
    EXPECT_EQ(l.title.nBottom - l.title.nTop, 30);

    // Stored: a fresh layout reads the same.
    CardLayout again;
    again.ApplyPrintSettings(&db, 8010, 30, QStringLiteral("资产卡片"));
    EXPECT_EQ(again.title.sText, QStringLiteral("卡片二"));
    EXPECT_EQ(again.nCardWidth, 1000);

    // Cancelling returns false and leaves the layout as the earlier save made it.
    ui.ExpectDialog(IDD_CARD_PRINT_SETUP, [](QDialog& d) { d.reject(); });
    EXPECT_FALSE(l.PageSetup(&db));
    EXPECT_EQ(l.nCardWidth, 1000);
}
