// The card views: the read-only card in the form window and the form view
// with controls on the cells; what they print where on the paper, overlay
// printing onto pre-printed cards, and the card's page setup.
#include "forms/CLxCardFrmView.h"
#include "forms/CLxCardView.h"

#include "forms/CLxCardDoc.h"
#include "forms/CardPrintSetupDialog.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/forms/FormApp.h"
#include "ui/PrintDC.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

using namespace formtest;

namespace {

// The template number is also the base of the settings key, which the tests expect to be ten times
// it: 8050 for the grid card and 8060 for the form view registered under the next number.
constexpr int kCardTemplate = 805;
constexpr int kCardResource = 9805;

// A card of three cells under its title band, in design units
// (0, 0) - (200, 100): 编号 centred, a code left-aligned, an amount
// right-aligned that pre-printed cards leave to the form.
class AssetCardDoc : public CLxCardDoc {
public:
    // Cells 0 and 1 share the top row, 100 units wide each, and cell 2 spans both below. Their
    // order and sizes are load-bearing: the tests address cells by index, and the 200 x 100 extent
    // is the divisor in the expected screen and paper scales. Cell 2 is the one with overlay 0, so
    // its text tells an overlay print from a normal one.
    AssetCardDoc()
    {
        CardCell c;
        c.Set(QStringLiteral("CARDNO"), {0, 0, 100, 50}, {1, 1, 0, 0}, {.overlay = 1, .align = 6, .plainText = 1});
        m_layout.cells << c;
        c.Set(QStringLiteral("A1001"), {100, 0, 200, 50}, {1, 1, 1, 0}, {.overlay = 1, .align = 0, .plainText = 1});
        m_layout.cells << c;
        c.Set(QStringLiteral("8000.00"), {0, 50, 200, 100}, {1, 1, 1, 1}, {.overlay = 0, .align = 2, .plainText = 1});
        m_layout.cells << c;
    }
    // Records the position instead of opening a menu, so a right click can be checked without a
    // popup that waits for the user.
    void OnCardContextMenu(QWidget* window, int x, int y) override
    {
        menus << QPoint(x, y);
        (void)window;
    }
    QList<QPoint> menus;
};

class AssetFrmView : public CLxCardFrmView {
public:
    AssetFrmView()
    {
        code = new QLineEdit(this);
        // The placement tests rely on this size: 20 is the height that gets centred in a cell, and
        // 60 the width that must survive when no stretching is asked for.
        code->resize(60, 20);
    }
    QLineEdit* code;
};

// Each alignment is checked on its own edge: x, the middle, for centred text, xMin for
// left-aligned and xMax for right-aligned. The middle of the other two would shift with the width
// of the font.
struct PlacedWord {
    double x = 0, y = 0, xMin = 0, xMax = 0;  // 0.1 mm from the paper's top left
};

// Registers two templates over the same document class, one showing it in the grid view and one in
// the form view, so that both views can be held to the same card. The helpers open a card, print
// it to a PDF and measure the result in tenths of a millimetre.
class CardViewTest : public FormApp {
protected:
    void SetUp() override
    {
        FormApp::SetUp();
        cards = new CLxDocTemplate(
            kCardResource, [] { return new AssetCardDoc; }, [] { return new CLxChildFrm; },
            [] { return new CLxCardView; }, kCardTemplate, 1);
        cards->m_nModule = kModule;
        app->AddDocTemplate(cards);
        // The form's name matters beyond the list: it becomes the title of the card and is looked
        // up as a printed word.
        cards->AddForm(0, QStringLiteral("资产卡片"), QString(), 0, QStringLiteral("0406"), 0, 0);
        // Resource and template numbers are one higher than those of the first template, which
        // keeps the settings keys of the two views apart.
        frmCards = new CLxDocTemplate(
            kCardResource + 1, [] { return new AssetCardDoc; }, [] { return new CLxChildFrm; },
            [] { return new AssetFrmView; }, kCardTemplate + 1, 1);
        frmCards->m_nModule = kModule;
        app->AddDocTemplate(frmCards);
        frmCards->AddForm(0, QStringLiteral("付款单"), QString(), 0, QStringLiteral("0407"), 0, 0);
    }

    template <class V>
    V* OpenCard(CLxDocTemplate* t)
    {
        // Opens the template's first form. The result is null when no document was made, when it
        // has no view, or when the view is not a V, so callers assert it before use.
        CLxDoc* doc = t->OpenForm(t->m_forms.first(), 1, 1, 0);
        QApplication::processEvents();
        return doc && !doc->Views().isEmpty() ? dynamic_cast<V*>(doc->Views().first()) : nullptr;
    }

    // Prints through a command without the print dialog; the PDF's path
    // ("" when nothing was printed).
    static QString PrintToPdf(fw::CmdTarget& view, int command, std::function<void()> before = {})
    {
        // Whether anything was printed is judged by the file's existence, so the path lies in a
        // temporary directory made for this call. The page image of the pixel check is later
        // written beside it.
        const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("card"))).filePath(QStringLiteral("c.pdf"));
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript ui;
        if (before) {
            before();
        }
        // The grid view has a switch that prints straight away; the form view is driven through
        // the dialog, which the script answers. The switch goes back to 0 afterwards so that it
        // does not outlast this print.
        if (auto* grid = dynamic_cast<CLxCardView*>(&view)) {
            grid->SetPrintDirect(1);
            fw::ExecuteCommand(&view, command);
            grid->SetPrintDirect(0);
        } else {
            // Queued ahead of the command, because the dialog opens while ExecuteCommand is still
            // running.
            lxtest::ExpectPrintDialog(ui, {});
            fw::ExecuteCommand(&view, command);
        }
        return QFile::exists(pdf) ? pdf : QString();
    }

    static QMap<QString, PlacedWord> Words(const QString& pdf)
    {
        // Keyed by the text, so a word that occurs twice keeps the place of its last occurrence.
        // The texts on the test card all differ. Positions are converted from PDF points: 72
        // points are one inch, or 254 tenths of a millimetre.
        QMap<QString, PlacedWord> words;
        for (const lxtest::PdfWord& w : lxtest::PdfWords(pdf)) {
            PlacedWord p;
            p.xMin = lxtest::PointsToTenthMm(w.xMin);
            p.xMax = lxtest::PointsToTenthMm(w.xMax);
            p.x = (p.xMin + p.xMax) / 2;
            p.y = lxtest::PointsToTenthMm((w.yMin + w.yMax) / 2);
            words[w.text] = p;
        }
        return words;
    }

    // The darkest grey within 0.6 mm of a vertical line at x (0.1 mm) from y0 to y1.
    static int DarkestNearVerticalLine(const QString& pdf, double x, double y0, double y1)
    {
        const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
        // Needs the pdftoppm program on the path. Without it no image appears and the null check
        // below fails the test; the scan alone would then report 255, the same as blank paper.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"),
                                                        QStringLiteral("254"), QStringLiteral("-singlefile"),
                                                        QStringLiteral("-png"), pdf, base});
        const QImage page(base + QStringLiteral(".png"));
        EXPECT_FALSE(page.isNull());
        // Starts at white, so a strip without any ink, or one wholly off the page, gives 255.
        int darkest = 255;
        // 254 dpi: one pixel per 0.1 mm.
        for (int y = int(y0); y < int(y1); y += 10) {
            // Thirteen pixels are tried in every sampled row, which absorbs rounding of the line's
            // position. Rows are 1 mm apart: from 891.9 to 1682.7 the scan visits 891, 901 and so
            // on to 1681, 80 rows.
            for (int dx = -6; dx <= 6; ++dx) {
                const int px = int(std::lround(x)) + dx;
                if (page.valid(px, y)) {
                    darkest = std::min(darkest, qGray(page.pixel(px, y)));
                }
            }
        }
        // Callers take less than 128 as a drawn line and more than 200 as bare paper. A value
        // between the two satisfies neither check, so a faint smudge cannot pass for either.
        return darkest;
    }

    CLxDocTemplate* cards = nullptr;
    CLxDocTemplate* frmCards = nullptr;
};

} // namespace

TEST_F(CardViewTest, TheCardOpensWithItsTitleSettingsKeyAndScale)
{
    CLxCardView* view = OpenCard<CLxCardView>(cards);
    ASSERT_TRUE(view);
    CLxCardDoc* doc = view->GetCardDocument();
    ASSERT_TRUE(doc);
    // The same rule seen from two sides: the document's own answer and the state of the command
    // that depends on it.
    EXPECT_FALSE(doc->CanEditProperties());
    EXPECT_FALSE(fw::QueryCommand(doc, ID_FORM_COMMAND_43409).enabled);
    CardLayout* layout = view->GetCardLayout();
    // Pointer equality is meant: view and document work on one layout, so a change made through
    // either is seen by both.
    ASSERT_EQ(layout, &doc->m_layout);
    EXPECT_EQ(layout->title.sText, QStringLiteral("资产卡片"));
    // These 30 units lie outside the bounds checked below but still count in the height, which is
    // why the vertical scale divides by 130 and not by 100.
    EXPECT_EQ(layout->title.nBottom - layout->title.nTop, 30);
    EXPECT_EQ(view->SettingsNumber(), kCardTemplate * 10);
    EXPECT_EQ(layout->nSettingsNumber, kCardTemplate * 10);
    EXPECT_EQ(layout->bounds, (CardBounds{0, 0, 200, 100}));
    // The scroll area of 790 x 470 less 10 pixels on every side leaves 770 x 450 for the card:
    // 3.85 pixels per unit across and about 3.46 down.
    EXPECT_DOUBLE_EQ(layout->dScreenScaleX, 770.0 / 200);
    EXPECT_DOUBLE_EQ(layout->dScreenScaleY, 450.0 / 130);
    EXPECT_EQ(view->scrollSize, QSize(790, 470));
}

TEST_F(CardViewTest, TheCardViewIsReadOnly)
{
    CLxCardView* view = OpenCard<CLxCardView>(cards);
    ASSERT_TRUE(view);
    const int off[] = {fw::ID_EDIT_UNDO, fw::ID_EDIT_REDO,   fw::ID_EDIT_COPY,       fw::ID_EDIT_CUT,
                       fw::ID_EDIT_PASTE, fw::ID_EDIT_FIND,  fw::ID_EDIT_REPEAT,     fw::ID_EDIT_REPLACE,
                       fw::ID_EDIT_SELECT_ALL, ID_PASTE_IN_CELLS, ID_PASTE_IN_COLUMN, ID_INSERT_ROW_BEFORE,
                       ID_INSERT_ROW_AFTER, ID_ITEM_DELETE};
    for (int id : off) {
        // A disabled state alone would not stop a shortcut from reaching a handler, so running the
        // command has to be refused as well.
        EXPECT_FALSE(fw::QueryCommand(view, id).enabled) << id;
        EXPECT_FALSE(fw::ExecuteCommand(view, id)) << id;
    }
    EXPECT_TRUE(fw::QueryCommand(view, fw::ID_FILE_PAGE_SETUP).enabled);
    EXPECT_TRUE(fw::QueryCommand(view, fw::ID_FILE_PRINT).enabled);

    // Larger than the 790 x 470 card area, so no scroll bar covers part of the card in the
    // pictures compared below.
    view->resize(820, 500);
    // Taken before any input, so that a caret, a selection or a changed text would show up as a
    // difference.
    const QImage before = view->grab().toImage();
    // A copy by value; a reference would follow the layout and the later comparison could not
    // fail.
    const CardCellArray cells = view->GetCardLayout()->cells;
    const QPoint inCell = view->GetCardLayout()->GetCellRect(0, false).center();
    const QPointF global = view->mapToGlobal(QPointF(inCell));
    // The order in which Qt delivers a double click: press, release, double click, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(inCell), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &click);
    }
    // F2, plain typing and Delete are the usual keys for opening, overwriting and clearing a cell.
    uitest::PressKey(view, Qt::Key_F2);
    uitest::Type(view, QStringLiteral("12"));
    uitest::PressKey(view, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(view->GetCardLayout()->cells, cells);
    EXPECT_EQ(view->bModified, 0);
    EXPECT_EQ(view->grab().toImage(), before);

    // The event carries the position in the view as well as on the screen; the document must be
    // handed the screen position.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, inCell, view->mapToGlobal(inCell));
    QApplication::sendEvent(view, &menu);
    auto* doc = static_cast<AssetCardDoc*>(view->GetCardDocument());
    ASSERT_EQ(doc->menus.size(), 1);
    EXPECT_EQ(doc->menus[0], view->mapToGlobal(inCell));
}

TEST_F(CardViewTest, EachCellPrintsAtItsPlaceOnThePaper)
{
    CLxCardView* view = OpenCard<CLxCardView>(cards);
    ASSERT_TRUE(view);
    const QString pdf = PrintToPdf(*view, fw::ID_FILE_PRINT);
    ASSERT_FALSE(pdf.isEmpty());
    const QMap<QString, PlacedWord> words = Words(pdf);

    // The card fills the page inside the 20 mm margins: 1700 x 2570 (0.1 mm)
    // for 200 x 130 design units (title band included).
    const double sx = 1700.0 / 200;
    // About 19.77 tenths of a millimetre per unit down against 8.5 across. The two scales are
    // independent, so the card is stretched to fill the page and does not keep its proportions.
    const double sy = 2570.0 / 130;
    const auto paperX = [&](double designX) { return 200 + designX * sx; };
    // The title band comes first, hence the 30: the middle of the upper cells, unit 25, lies at
    // 200 + 55 * 19.77, about 1287.
    const auto paperY = [&](double designY) { return 200 + (30 + designY) * sy; };
    const CardLayout& l = *view->GetCardLayout();
    // The left-aligned text starts 2 pen widths and 3 dots right of the cell.
    const double dots = l.dZoomX;  // dots per 0.1 mm
    // Cut to whole dots, as a pen is. At 1200 dpi, for example, there are 4.72 dots per tenth,
    // 11.8 becomes 11, and the indent is 25 dots or about 5.3 tenths.
    const int w = int(dots * 2.5);  // dots per quarter millimetre
    const double leftIndent = (2 * w + 3) / dots;

    // Checked first because reading a missing key of a const QMap gives a default PlacedWord, and
    // the comparisons below would then fail with misleading zeros.
    ASSERT_TRUE(words.contains(QStringLiteral("资产卡片")));
    ASSERT_TRUE(words.contains(QStringLiteral("CARDNO")));
    ASSERT_TRUE(words.contains(QStringLiteral("A1001")));
    ASSERT_TRUE(words.contains(QStringLiteral("8000.00")));
    // The tolerance of 5 is half a millimetre here and in the other position checks.
    EXPECT_NEAR(words[QStringLiteral("资产卡片")].x, paperX(100), 5);
    EXPECT_NEAR(words[QStringLiteral("资产卡片")].y, 200 + 15 * sy, 5);
    EXPECT_NEAR(words[QStringLiteral("CARDNO")].x, paperX(50), 5);
    EXPECT_NEAR(words[QStringLiteral("CARDNO")].y, paperY(25), 5);
    EXPECT_NEAR(words[QStringLiteral("A1001")].xMin, paperX(100) + leftIndent, 5);
    EXPECT_NEAR(words[QStringLiteral("A1001")].y, paperY(25), 5);
    // Right-aligned text ends 5 dots short of the cell's right edge, which is at 1900.
    EXPECT_NEAR(words[QStringLiteral("8000.00")].xMax, paperX(200) - 5 / dots, 5);
    EXPECT_NEAR(words[QStringLiteral("8000.00")].y, paperY(75), 5);

    // The frame is printed: the left border of the card.
    EXPECT_LT(DarkestNearVerticalLine(pdf, paperX(0), paperY(5), paperY(45)), 128);
}

TEST_F(CardViewTest, OverlayPrintingLeavesOutTheFrameAndUnmarkedCells)
{
    CLxCardView* view = OpenCard<CLxCardView>(cards);
    ASSERT_TRUE(view);
    const QString overlay = PrintToPdf(*view, ID_OVERLAY_PRINT);
    ASSERT_FALSE(overlay.isEmpty());
    const QMap<QString, PlacedWord> words = Words(overlay);
    EXPECT_TRUE(words.contains(QStringLiteral("CARDNO")));
    EXPECT_TRUE(words.contains(QStringLiteral("A1001")));
    EXPECT_FALSE(words.contains(QStringLiteral("8000.00")));
    EXPECT_FALSE(words.contains(QStringLiteral("资产卡片")));  // the title band is pre-printed too
    // 625, the same place as in a normal print. Leaving out the frame and the title must not move
    // the rest, or the text would miss its boxes on the pre-printed card.
    EXPECT_NEAR(words[QStringLiteral("CARDNO")].x, 200 + 50 * 8.5, 5);
    const double left = 200;
    // About 793, the upper edge of the first row of cells. The row is about 988 high, so the strip
    // from 50 to 800 below the edge stays inside it and meets no horizontal border.
    const double top = 200 + 30 * 2570.0 / 130;
    EXPECT_GT(DarkestNearVerticalLine(overlay, left, top + 50, top + 800), 200);
    // The mode lasts for one print; left on, it would strip the next normal print as well.
    EXPECT_EQ(view->bOverlay, 0);

    // The next normal print has everything again.
    const QString normal = PrintToPdf(*view, fw::ID_FILE_PRINT);
    EXPECT_TRUE(Words(normal).contains(QStringLiteral("8000.00")));
    EXPECT_LT(DarkestNearVerticalLine(normal, left, top + 50, top + 800), 128);
}

TEST_F(CardViewTest, WithoutAPrinterNothingPrints)
{
    CLxCardView* view = OpenCard<CLxCardView>(cards);
    ASSERT_TRUE(view);
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("card"))).filePath(QStringLiteral("n.pdf"));
    lxtest::PdfPrintHost host(pdf);
    // Makes the host turn the print down. As direct printing shows no dialog, the refusal has to
    // reach the view by this way, and both the missing file and the view's own flag are checked.
    host.refuse = true;
    view->SetPrintDirect(1);
    fw::ExecuteCommand(view, fw::ID_FILE_PRINT);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(view->GetPrintAccepted(), 0);
}

TEST_F(CardViewTest, PageSetupRedrawsTheCardWithItsNewSizeAndTitle)
{
    CLxCardView* view = OpenCard<CLxCardView>(cards);
    ASSERT_TRUE(view);
    lxtest::UiScript ui;
    // The steps run while the page setup command is executing, so they are registered before it.
    // Clicking the save button ends the dialog and lets the command go on to redraw.
    ui.ExpectDialog(IDD_CARD_PRINT_SETUP, [](QDialog& d) {
        qobject_cast<QLineEdit*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_TITLE))->setText(QStringLiteral("卡片"));
        qobject_cast<QLineEdit*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_SCREEN_WIDTH))
            ->setText(QStringLiteral("420"));
        qobject_cast<QLineEdit*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_SCREEN_HEIGHT))
            ->setText(QStringLiteral("300"));
        qobject_cast<QAbstractButton*>(fw::FindControl(&d, CardPrintSetupDialog::IDC_SAVE))->click();
    });
    fw::ExecuteCommand(view, fw::ID_FILE_PAGE_SETUP);
    const CardLayout& l = *view->GetCardLayout();
    EXPECT_EQ(l.title.sText, QStringLiteral("卡片"));
    EXPECT_EQ(view->scrollSize, QSize(420, 300));
    // The width of 420 less the two 10 pixel margins leaves 400 for 200 units, 2 pixels per unit.
    EXPECT_DOUBLE_EQ(l.dScreenScaleX, 400.0 / 200);
    // QRect::right() is the last pixel inside, one less than left plus width. Cell 1 ends at unit
    // 200, so its edge is 10 + 200 * 2 = 410.
    EXPECT_EQ(l.GetCellRect(1, false).right() + 1, 410);
}

// ---- the form view with controls on cells ---------------------------------------------------------------

TEST_F(CardViewTest, ControlsArePlacedOnCells)
{
    auto* view = OpenCard<AssetFrmView>(frmCards);
    ASSERT_TRUE(view);
    const QRect cell = view->GetCardLayout()->GetCellRect(1, false);
    ASSERT_FALSE(cell.isEmpty());

    // With true the control is stretched to the cell less the offset on both sides, while its
    // height is kept and centred. The cell is about 385 pixels wide, so the control gets about
    // 365.
    view->PlaceControlInCell(view->code, 1, 10, true);
    EXPECT_EQ(view->code->x(), cell.left() + 10);
    EXPECT_EQ(view->code->width(), cell.width() - 20);
    EXPECT_EQ(view->code->height(), 20);
    EXPECT_EQ(view->code->y(), cell.top() + (cell.height() - 20) / 2);

    // Undoes the stretching of the call before, so that the next one can show that false leaves
    // the width alone. A negative offset places the control left of the cell's edge.
    view->code->resize(60, 20);
    view->PlaceControlInCell(view->code, 1, -4, false);
    EXPECT_EQ(view->code->geometry(), QRect(cell.left() - 4, cell.top() + (cell.height() - 20) / 2, 60, 20));

    // The two numbers become the position itself; they are not added to where the control stood.
    view->OffsetControl(view->code, 33, 44);
    EXPECT_EQ(view->code->geometry(), QRect(33, 44, 60, 20));
}

TEST_F(CardViewTest, TheFormViewOverlayPrintsThenPrintsEverythingAgain)
{
    auto* view = OpenCard<AssetFrmView>(frmCards);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetCardLayout()->title.sText, QStringLiteral("付款单"));
    EXPECT_EQ(view->SettingsNumber(), (kCardTemplate + 1) * 10);

    // Takes the dialog branch of PrintToPdf, so this covers the overlay mode on the path where the
    // user confirms the print.
    const QString overlay = PrintToPdf(*view, ID_OVERLAY_PRINT);
    ASSERT_FALSE(overlay.isEmpty());
    EXPECT_EQ(view->bOverlay, 0);
    QMap<QString, PlacedWord> words = Words(overlay);
    EXPECT_TRUE(words.contains(QStringLiteral("A1001")));
    EXPECT_FALSE(words.contains(QStringLiteral("8000.00")));
    const double top = 200 + 30 * 2570.0 / 130;
    EXPECT_GT(DarkestNearVerticalLine(overlay, 200, top + 50, top + 800), 200);

    const QString normal = PrintToPdf(*view, fw::ID_FILE_PRINT);
    words = Words(normal);
    EXPECT_TRUE(words.contains(QStringLiteral("8000.00")));
    EXPECT_TRUE(words.contains(QStringLiteral("付款单")));
    EXPECT_NEAR(words[QStringLiteral("A1001")].y, 200 + (30 + 25) * 2570.0 / 130, 5);
    EXPECT_LT(DarkestNearVerticalLine(normal, 200, top + 50, top + 800), 128);
    // After printing the window shows the screen scale again.
    EXPECT_DOUBLE_EQ(view->GetCardLayout()->dScreenScaleX, 770.0 / 200);
}

TEST_F(CardViewTest, ASmallWindowScrollsOverTheCardArea)
{
    CLxCardView* view = OpenCard<CLxCardView>(cards);
    ASSERT_TRUE(view);
    // Smaller than the card area in both directions, so both bars are needed.
    view->resize(400, 300);
    QScrollBar* horizontal = nullptr;
    QScrollBar* vertical = nullptr;
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        // Bars that are not needed remain children of the view and are merely hidden, so they have
        // to be filtered out.
        if (!bar->isHidden()) {
            (bar->orientation() == Qt::Horizontal ? horizontal : vertical) = bar;
        }
    }
    ASSERT_TRUE(horizontal && vertical);
    // The vertical bar's x is the width left for the card. If it starts at 384, the range ends at
    // 406 and the last pixel column can just be reached.
    EXPECT_EQ(horizontal->maximum(), 790 - vertical->x());
    EXPECT_EQ(vertical->maximum(), 470 - horizontal->y());
    horizontal->setValue(100);
    vertical->setValue(50);
    EXPECT_EQ(view->ScrollPosition(), QPoint(100, 50));

    // Large enough for the card: nothing to scroll.
    view->resize(900, 600);
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        EXPECT_TRUE(bar->isHidden());
    }
    // Growing the window also takes back the offset of (100, 50) set above; otherwise the card
    // would stay shifted with no bar to move it.
    EXPECT_EQ(view->ScrollPosition(), QPoint(0, 0));
}

TEST_F(CardViewTest, PreviewsEndTheOverlayModeOfBothViews)
{
    CLxCardView* grid = OpenCard<CLxCardView>(cards);
    auto* form = OpenCard<AssetFrmView>(frmCards);
    ASSERT_TRUE(grid && form);
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("card"))).filePath(QStringLiteral("v.pdf"));
    lxtest::PdfPrintHost host(pdf);
    lxtest::UiScript ui;
    for (fw::CmdTarget* view : {static_cast<fw::CmdTarget*>(grid), static_cast<fw::CmdTarget*>(form)}) {
        // The overlay preview comes second for each view, so the final checks find the state it
        // left behind and not one cleared by a later plain preview.
        for (int command : {int(fw::ID_FILE_PRINT_PREVIEW), int(ID_OVERLAY_PREVIEW)}) {
            SCOPED_TRACE(command);
            int pages = 0;
            // Neither 0 nor 1, so a preview that did not open fails the comparison for both
            // commands.
            int overlayDuring = -1;
            // Runs inside ExecuteCommand while the preview is open, the one moment when the mode
            // can be seen. It writes to locals of this pass by reference, so they must outlive the
            // command.
            lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget& preview) {
                pages = preview.pageCount();
                overlayDuring = view == grid ? grid->bOverlay : form->bOverlay;
            });
            fw::ExecuteCommand(view, command);
            EXPECT_EQ(pages, 1);
            EXPECT_EQ(overlayDuring, command == ID_OVERLAY_PREVIEW ? 1 : 0);
        }
    }
    EXPECT_EQ(grid->bOverlay, 0);
    EXPECT_EQ(form->bOverlay, 0);
}
