/*
 * Opens reports in a real child window and checks the frame around the grid: its four panes, the
 * bars, the lists for face, size and percent, and the command that hides the format bar. Open,
 * from the fixture, returns the document and sets frame and view, which the tests then use
 * directly. The percent tests follow a choice from the list through the view's format commands
 * into the document's nScrFact and its change counter 8.
 */
#include "report_editor/CLxbbChildFrm.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "report_editor/CReportFormatBar.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportFormatCommands.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>

using editortest::ReportWindow;
using reporttest::MakeGrid;

namespace {

// Reads the entries in list order with their blanks kept, so a comparison also covers order and
// padding.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items.append(combo->itemText(i));
    }
    return items;
}

TEST_F(ReportWindow, WindowHasFourPanesToolbarsAndStatusBar)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3));
    ASSERT_TRUE(doc && frame && view);
    EXPECT_TRUE(frame->SubWindow()->isMaximized());
    int panes = 0;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            // The pane objects are all there from the start, attached to the same document, even
            // though the splitter shows a single row and column.
            CLxbbView* pane = frame->Splitter()->Pane(r, c);
            ASSERT_TRUE(pane);
            EXPECT_EQ(pane->GetDocument(), doc);
            ++panes;
        }
    }
    EXPECT_EQ(panes, 4);
    EXPECT_EQ(doc->Views().size(), 4);
    // Only one pane is open until the user splits the window.
    EXPECT_EQ(frame->Splitter()->RowCount(), 1);
    EXPECT_EQ(frame->Splitter()->ColumnCount(), 1);
    EXPECT_EQ(view->GetPaneIndex(), 0);

    ASSERT_TRUE(frame->MainToolBar() && frame->FormatBar() && frame->StatusBar());
    // The bar's control id is the same as the id of the command that shows and hides it.
    EXPECT_EQ(fw::ControlId(frame->FormatBar()), ID_VIEW_FORMAT_BAR);
    frame->SetPaneText(2, QStringLiteral("B3"));
    EXPECT_EQ(frame->PaneText(2), QStringLiteral("B3"));
}

TEST_F(ReportWindow, CombosHoldSizesPercentsAndEachFaceOnce)
{
    CLxbbData grid = MakeGrid(2, 2);
    grid.nScrFact = 90;
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && frame);
    // Every pane has had its initial update; the lists were filled once.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Runs the initial update once more on each pane; a list filled again each time would
            // hold its entries several times.
            frame->Splitter()->Pane(r, c)->OnInitialUpdate();
        }
    }
    const QStringList faces = Items(frame->FaceCombo());
    // A set drops duplicates, so equal sizes mean that no face is listed twice.
    EXPECT_EQ(faces.size(), QSet<QString>(faces.begin(), faces.end()).size());
    EXPECT_EQ(frame->FaceCombo()->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(Items(frame->SizeCombo()),
              QString("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72").split(QLatin1Char(' ')));
    EXPECT_EQ(frame->SizeCombo()->currentText(), QStringLiteral("12"));
    EXPECT_EQ(Items(frame->PercentCombo()), (QStringList{QStringLiteral(" 25%"), QStringLiteral(" 50%"), QStringLiteral(" 75%"),
                                                         QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                                                         QStringLiteral("175%"), QStringLiteral("200%")}));
    // (90 - 25) / 25 = 2.
    EXPECT_EQ(frame->PercentCombo()->currentIndex(), 2);
    EXPECT_EQ(frame->PercentCombo()->currentText(), QStringLiteral(" 75%"));
}

TEST_F(ReportWindow, PercentComboChangesTheScaleOnlyOnAConfirmedNewChoice)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 4));
    ASSERT_TRUE(doc && view);
    QComboBox* percent = frame->PercentCombo();
    ASSERT_EQ(percent->currentText(), QStringLiteral("100%"));

    // The entry already chosen: nothing changes, nothing is counted.
    view->Commands()->format.OnComboSelEndOk();
    view->Commands()->format.OnPercentCloseUp();
    EXPECT_EQ(doc->bbData.nScrFact, 100);
    EXPECT_EQ(doc->arrChangeCount[8], 0);

    // Closed without confirming (Escape): unchanged.
    percent->setCurrentIndex(7);
    view->Commands()->format.OnPercentCloseUp();
    EXPECT_EQ(doc->bbData.nScrFact, 100);

    // The list still shows 200% from before, so confirming it now is enough to apply it.
    view->Commands()->format.OnComboSelEndOk();
    view->Commands()->format.OnPercentCloseUp();
    EXPECT_EQ(doc->bbData.nScrFact, 200);
    EXPECT_EQ(doc->arrChangeCount[8], 1);
    // The header margins grow with the scale: 30 x 20 pixels at 100% become 60 x 40 at 200%.
    EXPECT_EQ(view->Geometry().GetHeaderMargins(), QSize(60, 40));

    // A choice from the list as the user makes it, the list already closed.
    percent->setCurrentIndex(5);
    // Qt emits activated for the user's choices but not for setCurrentIndex, so the test emits it
    // itself. Entry 5 is 150%, and the counter goes from 1 to 2.
    Q_EMIT percent->activated(5);
    EXPECT_EQ(doc->bbData.nScrFact, 150);
    EXPECT_EQ(doc->arrChangeCount[8], 2);
}

TEST_F(ReportWindow, FormatBarCommandHidesAndShowsTheBar)
{
    ASSERT_TRUE(Open(MakeGrid(2, 2)));
    ASSERT_TRUE(frame->FormatBar()->isVisible());
    // The command's check mark has to follow the bar's visibility, so it is queried before and
    // after hiding.
    EXPECT_EQ(fw::QueryCommand(frame, ID_VIEW_FORMAT_BAR).check, 1);
    EXPECT_TRUE(fw::ExecuteCommand(frame, ID_VIEW_FORMAT_BAR));
    EXPECT_FALSE(frame->FormatBar()->isVisible());
    EXPECT_EQ(fw::QueryCommand(frame, ID_VIEW_FORMAT_BAR).check, 0);
    EXPECT_TRUE(fw::ExecuteCommand(frame, ID_VIEW_FORMAT_BAR));
    EXPECT_TRUE(frame->FormatBar()->isVisible());
}

} // namespace
