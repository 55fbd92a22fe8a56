/*
 * Drives a dockable bar inside a real main frame: docking at the sides, floating, its caption
 * buttons and its context menu. The fixture shows a frame with one bar docked at the top, and the
 * tests move the bar by direct calls, commands or mouse events, then let the layout settle before
 * reading sizes. The frame counts the toolbar commands that reach it, and a scripted popup records
 * where menus open. A last test paints a single button without any frame and compares pixels.
 */
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "ui/CLxBar.h"
#include "ui/CLxButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// The alignment flag picks the side the bar is docked at when it is created.
constexpr unsigned kVisibleTop = CLxBar::WS_CHILD | CLxBar::WS_VISIBLE | CLxBar::CBRS_ALIGN_TOP;

class Frame : public fw::MainFrame {
public:
    // Counts the toolbar command when it reaches the frame, which shows that a choice made in the
    // bar's menu is passed on to the frame.
    Frame() { MapCommand(ID_VIEW_TOOLBAR, [this] { ++toolbarCommands; }); }
    int toolbarCommands = 0;
};

// Remembers where popup menus were asked to open.
class PopupScript : public lxtest::UiScript {
public:
    // Notes the position, then hands the request to the script, which still has to supply the
    // choice the test lined up.
    int TrackPopupMenu(const fw::PopupMenuRequest& request) override
    {
        positions.append(request.pos);
        return lxtest::UiScript::TrackPopupMenu(request);
    }
    QList<QPoint> positions;
};

// A plain colour lets one pixel tell which image a button is showing. The size matches the 13 by
// 13 pixmaps the tests ask for, so (6, 6) is the centre.
QIcon Swatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(13, 13);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class Bar : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        frame = new Frame;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(900, 700);
        bar = new CLxBar;
        bar->SetButtonImages({Swatch(Qt::red), Swatch(Qt::green), Swatch(Qt::blue)});
        // The size 250 by 200 serves three ways: height 200 when docked at the top or bottom,
        // width 250 at the left or right, and the whole of it when floating.
        ASSERT_TRUE(bar->Create(frame, ID_VIEW_TEMPLATE_BOX, QStringLiteral("文档模板目录"), 250, 200, kVisibleTop));
        bar->setWidget(new QLabel(QStringLiteral("模板")));
        bar->EnableDocking(CLxBar::CBRS_ALIGN_ANY);
        frame->show();
        QApplication::processEvents();
    }

    // Runs pending events and then forces the layout, because docking and resizing need not have
    // reached the widget geometry when the call returns.
    void Settle()
    {
        QApplication::processEvents();
        frame->layout()->activate();
    }

    fw::App app;
    Frame* frame = nullptr;
    CLxBar* bar = nullptr;
};

TEST_F(Bar, CreatedDockedAtTheSideItsStyleNames)
{
    EXPECT_EQ(fw::ControlId(bar), ID_VIEW_TEMPLATE_BOX);
    EXPECT_EQ(bar->GetDockSide(), fw::AFX_IDW_DOCKBAR_TOP);
    EXPECT_TRUE(bar->IsHorzDocked());
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_EQ(frame->dockWidgetArea(bar), Qt::TopDockWidgetArea);
    EXPECT_EQ(bar->height(), 200);
    // A bar docked at the top or bottom carries its caption upright at its side, which leaves its
    // height to the contents.
    EXPECT_TRUE(bar->features() & QDockWidget::DockWidgetVerticalTitleBar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->HideButton()->toolTip(), QStringLiteral("Hide Docked Window"));
    EXPECT_EQ(bar->MinimizeButton()->toolTip(), QStringLiteral("Minimize Docked Window"));
    EXPECT_FALSE(bar->HideButton()->IsFlat());
}

// Follows the sizes through docking and floating. The bar keeps one size for vertical docking, one
// for horizontal docking and one for floating, and a change to one must not leak into the others.
TEST_F(Bar, DockedBarFloatsAndDocksAgainWithItsSizes)
{
    bar->DockAt(fw::AFX_IDW_DOCKBAR_LEFT);
    Settle();
    ASSERT_EQ(bar->GetDockSide(), fw::AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(bar->IsVertDocked());
    EXPECT_EQ(bar->width(), 250);
    EXPECT_FALSE(bar->features() & QDockWidget::DockWidgetVerticalTitleBar);

    // The user widens it; the minimise button floats it at its floating size.
    frame->resizeDocks({bar}, {300}, Qt::Horizontal);
    Settle();
    EXPECT_EQ(bar->VertSize().width(), 300);
    // The one command works both ways: it floats a docked bar, and returns a floating one to the
    // side it left.
    EXPECT_TRUE(fw::ExecuteCommand(bar, ID_BAR_MINIMIZE));
    Settle();
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_TRUE(bar->isFloating());
    EXPECT_EQ(bar->GetDockSide(), 0);
    EXPECT_EQ(bar->size(), QSize(250, 200));
    EXPECT_FALSE(bar->HideButton()->isVisible()) << "a floating bar has no caption buttons";
    EXPECT_FALSE(bar->MinimizeButton()->isVisible());

    // Floating, it is resized; pressed again it docks where it was, as wide as before.
    bar->resize(320, 260);
    EXPECT_TRUE(fw::ExecuteCommand(bar, ID_BAR_MINIMIZE));
    Settle();
    EXPECT_EQ(bar->GetDockSide(), fw::AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(bar->isFloating());
    EXPECT_EQ(frame->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
    EXPECT_EQ(bar->width(), 300);
    EXPECT_EQ(bar->FloatSize(), QSize(320, 260));
    EXPECT_TRUE(bar->HideButton()->isVisible());

    // The floating size of 320 by 260 set by the user must come back, not the 250 by 200 given at
    // creation.
    bar->ToggleDocking();
    Settle();
    EXPECT_EQ(bar->size(), QSize(320, 260));
    bar->DockAt(fw::AFX_IDW_DOCKBAR_BOTTOM);
    Settle();
    EXPECT_EQ(frame->dockWidgetArea(bar), Qt::BottomDockWidgetArea);
    // Still the height from creation: neither the width of 300 set at the left side nor the
    // floating height of 260 carries over to horizontal docking.
    EXPECT_EQ(bar->height(), 200);
}

TEST_F(Bar, NeverNarrowerThanTheMinimum)
{
    bar->DockAt(fw::AFX_IDW_DOCKBAR_RIGHT);
    frame->resizeDocks({bar}, {5}, Qt::Horizontal);
    Settle();
    EXPECT_GE(bar->width(), CLxBar::kMinimumSize);
    // The remembered width has to respect the minimum as well as the shown one, or a later docking
    // would start from 5.
    EXPECT_GE(bar->VertSize().width(), CLxBar::kMinimumSize);
}

TEST_F(Bar, CaptionButtonsSitByTheDockSide)
{
    bar->DockAt(fw::AFX_IDW_DOCKBAR_TOP);
    Settle();
    // With an upright caption the buttons are stacked: the second starts at 3 + 12 + 2 = 17, a gap
    // of two pixels below the first.
    EXPECT_EQ(bar->HideButton()->geometry(), QRect(2, 3, 12, 12));
    EXPECT_EQ(bar->MinimizeButton()->geometry(), QRect(2, 17, 12, 12));
    // The images were given as red, green, blue. Hide uses the first, while minimise uses the
    // third at the top and the second at the left.
    EXPECT_EQ(bar->MinimizeButton()->Icon().pixmap(13, 13).toImage().pixelColor(6, 6), QColor(Qt::blue));

    bar->DockAt(fw::AFX_IDW_DOCKBAR_LEFT);
    Settle();
    const int w = bar->titleBarWidget()->width();
    // In a level caption the buttons are measured from the right edge. Hide ends five pixels
    // before it, and minimise starts 14 further left, its own 12 plus the gap of 2.
    EXPECT_EQ(bar->HideButton()->geometry(), QRect(w - 17, 3, 12, 12));
    EXPECT_EQ(bar->MinimizeButton()->geometry(), QRect(w - 31, 3, 12, 12));
    EXPECT_EQ(bar->MinimizeButton()->Icon().pixmap(13, 13).toImage().pixelColor(6, 6), QColor(Qt::green));
    EXPECT_EQ(bar->HideButton()->Icon().pixmap(13, 13).toImage().pixelColor(6, 6), QColor(Qt::red));

    // The hide button hides the bar; the owner shows it again.
    bar->HideButton()->click();
    EXPECT_FALSE(bar->isVisible());
    bar->show();
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(Bar, DoubleClickOnTheCaptionTogglesDocking)
{
    QWidget* caption = bar->titleBarWidget();
    // The point lies near the lower end of the upright caption, since the two buttons take up its
    // top and would receive a click there.
    const QPoint at(caption->width() / 2, caption->height() - 3);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, caption->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(caption, &dbl);
    Settle();
    EXPECT_TRUE(bar->IsFloating());
    // The caption is fetched again instead of reusing the earlier pointer, so the test holds
    // whether or not floating replaces the title bar widget.
    QWidget* floatingCaption = bar->titleBarWidget();
    QMouseEvent again(QEvent::MouseButtonDblClick, QPoint(5, 5), floatingCaption->mapToGlobal(QPoint(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(floatingCaption, &again);
    Settle();
    EXPECT_EQ(bar->GetDockSide(), fw::AFX_IDW_DOCKBAR_TOP);
}

TEST_F(Bar, ContextMenuCommandsGoToTheFrame)
{
    PopupScript ui;
    // Without a menu id the bar shows nothing.
    QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(20, 40), bar->mapToGlobal(QPoint(20, 40)));
    QCoreApplication::sendEvent(bar, &none);
    EXPECT_TRUE(ui.positions.isEmpty());

    bar->SetContextMenuId(IDR_MAINFRAME_CONTEXT);
    // The first menu answers with the toolbar command, the second with 0, which means nothing was
    // chosen. The frame's count must therefore stop at 1.
    ui.ExpectPopupMenu(ID_VIEW_TOOLBAR).ExpectPopupMenu(0);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(20, 40), bar->mapToGlobal(QPoint(20, 40)));
    QCoreApplication::sendEvent(bar, &mouse);
    EXPECT_EQ(frame->toolbarCommands, 1);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), bar->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(bar, &key);
    ASSERT_EQ(ui.positions.size(), 2);
    EXPECT_EQ(ui.positions[0], bar->mapToGlobal(QPoint(20, 40)));
    // A menu opened from the keyboard has no useful mouse position, so it opens five pixels inside
    // the top left corner of the contents, whatever point the event carries.
    EXPECT_EQ(ui.positions[1], bar->mapToGlobal(bar->widget()->geometry().topLeft() + QPoint(5, 5)));
}

TEST(LxButton, PressedButtonDrawsSunkenWithTheIconMoved)
{
    CLxButton button;
    button.SetFlat(false);
    QPixmap dot(12, 12);
    dot.fill(Qt::transparent);
    dot.setDevicePixelRatio(1.0);
    {
        // One red pixel on a transparent ground marks the icon's place. Icon and button are both
        // 12 by 12, so icon pixel (5, 5) is button pixel (5, 5) while the button is up.
        QImage image = dot.toImage();
        image.setPixelColor(5, 5, Qt::red);
        dot = QPixmap::fromImage(image);
    }
    button.SetIcon(QIcon(dot), 12, 12);
    button.resize(12, 12);
    const QImage up = button.grab().toImage();
    // Sets the pressed look directly, with no mouse event and no click.
    button.setDown(true);
    const QImage down = button.grab().toImage();
    // Raised: light top-left edge; sunken: dark top-left edge.
    EXPECT_GT(up.pixelColor(0, 0).lightness(), down.pixelColor(0, 0).lightness());
    // The icon moves one pixel right and down.
    EXPECT_EQ(up.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_NE(down.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(down.pixelColor(6, 6), QColor(Qt::red));
}

} // namespace
