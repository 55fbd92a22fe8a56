/*
 * Checks that a placement dialog remembers where it was closed and opens there again. Each test
 * runs a small fixed-size dialog through RunMovedTo, which notes the opening position, moves the
 * dialog and closes it with a chosen button. The positions go to a store that belongs to the
 * fixture and is handed to PlacementDialog through a static setter, so dialogs made one after
 * another share it. The tests then look the dialog's id up in that store or open a second dialog.
 */
#include "ui/PlacementDialog.h"

#include "core/WindowPlaceStore.h"
#include "platform/fw/ModalSeam.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class PlacedDialog : public PlacementDialog {
public:
    // One number for three uses: the dialog's id, the key of its place in the store and the id the
    // script waits for.
    enum { kId = 821 };
    PlacedDialog()
        : PlacementDialog(kId)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
        layout->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
        setFixedSize(160, 90);
    }
    // Stands in for a form's own check; with accept set to false the OK button leaves the dialog
    // open.
    bool ValidateOK() override { return accept; }
    bool accept = true;
};

class PlacementDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        PlacementDialog::SetPlaceStore(&store);
    }
    void TearDown() override
    {
        // The store is a member of the fixture, so the static pointer has to be cleared before the
        // fixture goes away, or later dialogs would use a dead object.
        PlacementDialog::SetPlaceStore(nullptr);
        uitest::UiTest::TearDown();
    }

    // Opens the dialog, moves it (its own rectangle, the frame left out, to
    // the point), and closes it with the button.
    int RunMovedTo(PlacedDialog& dlg, QPoint to, int button, QPoint* openedAt = nullptr)
    {
        ui.ExpectDialog(PlacedDialog::kId, [&, to, button, openedAt](QDialog& d) {
            if (openedAt) {
                *openedAt = d.geometry().topLeft();
            }
            d.setGeometry(QRect(to, d.size()));
            if (button == fw::IDCANCEL) {
                d.reject();
            } else {
                qobject_cast<QPushButton*>(fw::FindControl(&d, button))->click();
                // Still visible means validation refused the OK. Without this reject DoModal would
                // not return.
                if (d.isVisible()) {
                    d.reject();
                }
            }
        });
        return dlg.DoModal();
    }

    WindowPlaceStore store;
    lxtest::UiScript ui;
};

TEST_F(PlacementDialogTest, ReopensWhereItWasConfirmedWithItsOwnSize)
{
    {
        PlacedDialog dlg;
        EXPECT_EQ(RunMovedTo(dlg, QPoint(120, 80), fw::IDOK), fw::IDOK);
    }
    WindowRect rect;
    ASSERT_GE(store.Find(PlacedDialog::kId, rect), 0);
    EXPECT_EQ(QPoint(rect.left, rect.top), QPoint(120, 80));

    PlacedDialog again;
    QPoint openedAt;
    // Closed with cancel, as this run is only about where the dialog opens.
    RunMovedTo(again, QPoint(120, 80), fw::IDCANCEL, &openedAt);
    EXPECT_EQ(openedAt, QPoint(120, 80));
    EXPECT_EQ(again.size(), QSize(160, 90));
}

TEST_F(PlacementDialogTest, RefusedValidationRemembersNothing)
{
    PlacedDialog dlg;
    dlg.accept = false;
    // The refused OK is followed by a reject. With saving on cancel left on, that reject would
    // store the place and hide what is being tested.
    dlg.SetSaveOnCancel(false);
    RunMovedTo(dlg, QPoint(50, 50), fw::IDOK);
    WindowRect rect;
    EXPECT_EQ(store.Find(PlacedDialog::kId, rect), -1);
}

TEST_F(PlacementDialogTest, CancelRemembersOnlyWithSaveOnCancel)
{
    {
        PlacedDialog dlg;
        RunMovedTo(dlg, QPoint(100, 100), fw::IDOK);
    }
    {
        PlacedDialog dlg;
        // The move to 200, 150 must leave the confirmed 100, 100 in the store.
        dlg.SetSaveOnCancel(false);
        RunMovedTo(dlg, QPoint(200, 150), fw::IDCANCEL);
    }
    WindowRect rect;
    ASSERT_GE(store.Find(PlacedDialog::kId, rect), 0);
    EXPECT_EQ(QPoint(rect.left, rect.top), QPoint(100, 100));
    {
        PlacedDialog dlg;
        // Saving on cancel is on unless switched off, so this cancelled move does replace the
        // stored place.
        EXPECT_TRUE(dlg.SaveOnCancel());
        RunMovedTo(dlg, QPoint(210, 160), fw::IDCANCEL);
    }
    ASSERT_GE(store.Find(PlacedDialog::kId, rect), 0);
    EXPECT_EQ(QPoint(rect.left, rect.top), QPoint(210, 160));
}

TEST_F(PlacementDialogTest, PositionOffEveryScreenOpensCentred)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget gone;
    // Starts 500 pixels beyond the right edge of the primary screen's work area, and goes into the
    // store under the dialog's id as if the dialog had been closed there.
    gone.setGeometry(work.right() + 500, 20, 160, 90);
    store.Remember(PlacedDialog::kId, &gone);

    PlacedDialog dlg;
    QPoint openedAt;
    RunMovedTo(dlg, QPoint(0, 0), fw::IDCANCEL, &openedAt);
    const QRect opened(openedAt, dlg.size());
    EXPECT_TRUE(work.contains(opened.center())) << opened.x() << "," << opened.y();
    // One pixel is allowed for rounding when the free width is halved.
    EXPECT_LE(std::abs(opened.center().x() - work.center().x()), 1);
}

TEST_F(PlacementDialogTest, WithoutAStoreTheDialogStillRuns)
{
    // Undoes the fixture's set-up for this test; confirming must work with nowhere to write the
    // place.
    PlacementDialog::SetPlaceStore(nullptr);
    PlacedDialog dlg;
    EXPECT_EQ(RunMovedTo(dlg, QPoint(10, 10), fw::IDOK), fw::IDOK);
}

} // namespace
