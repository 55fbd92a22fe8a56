#include "ui/PlacementDialog.h"

#include "core/WindowPlaceStore.h"
#include "platform/WindowGeometry.h"

#include <QGuiApplication>
#include <QLayout>
#include <QShowEvent>

#include <algorithm>

namespace {

WindowPlaceStore* g_placeStore = nullptr;

} // namespace

PlacementDialog::PlacementDialog(int dialogId, QWidget* parent, int iconId)
    : CLxDlg(dialogId, parent, iconId)
{
}

PlacementDialog::~PlacementDialog() = default;

void PlacementDialog::SetPlaceStore(WindowPlaceStore* store)
{
    g_placeStore = store;
}

WindowPlaceStore* PlacementDialog::PlaceStore()
{
    return g_placeStore;
}

bool PlacementDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    return true;
}

void PlacementDialog::showEvent(QShowEvent* event)
{
    CLxDlg::showEvent(event);
    if (!event->spontaneous()) {
        PlaceOnScreen();
    }
}

void PlacementDialog::PlaceOnScreen()
{
    // What the set-up changed is laid out first: the dialog is placed at the
    // size it shows with.
    if (QLayout* own = layout()) {
        own->activate();
    }
    if (!testAttribute(Qt::WA_Resized)) {
        adjustSize();
        setAttribute(Qt::WA_Resized, false);
    }
    QWidget* owner = WindowOwner(this);
    bool placed = false;
    if (g_placeStore) {
        if (m_placementMode == 0) {
            placed = g_placeStore->Restore(quint32(GetDialogId()), this);
        } else {
            placed = g_placeStore->Place(quint32(GetDialogId()), this, m_placementMode, false, owner);
        }
    }
    // A frame not drawn yet is taken to be the owner's.
    const QMargins frame = WindowFrameMargins(this, owner);
    QRect outer = WindowClientRect(this).marginsAdded(frame);
    // A position on a screen that is no longer there is no position.
    const auto onAScreen = [](const QPoint& point) { return QGuiApplication::screenAt(point) != nullptr; };
    if (!onAScreen(outer.center()) || !onAScreen(outer.topLeft())) {
        placed = false;
    }
    if (!placed) {
        const QRect around = owner ? WindowScreenRect(owner) : ScreenWorkArea(this, outer.center());
        outer.moveCenter(around.center());
    }
    const QRect work = ScreenWorkArea(this, outer.center());
    if (work.isValid()) {
        // Wholly on the screen as far as it fits; its title bar first.
        outer.moveLeft(std::max(work.left(), std::min(outer.left(), work.right() + 1 - outer.width())));
        outer.moveTop(std::max(work.top(), std::min(outer.top(), work.bottom() + 1 - outer.height())));
    }
    MoveWindowClientTo(this, outer.topLeft() + QPoint(frame.left(), frame.top()));
}

void PlacementDialog::Remember()
{
    if (g_placeStore) {
        g_placeStore->Remember(quint32(GetDialogId()), this);
    }
}

void PlacementDialog::OnOK()
{
    UpdateData(true);
    if (PassesChecks()) {
        Remember();
        fw::Dialog::OnOK();
    }
}

void PlacementDialog::OnCancel()
{
    if (m_saveOnCancel) {
        Remember();
    }
    CLxDlg::OnCancel();
}
