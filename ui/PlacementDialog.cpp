#include "ui/PlacementDialog.h"

#include "core/WindowPlaceStore.h"
#include "platform/fw/DialogFinish.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

WindowPlaceStore* g_placeStore = nullptr;

bool OnSomeScreen(const QPoint& point)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->availableGeometry().contains(point)) {
            return true;
        }
    }
    return false;
}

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
    if (!testAttribute(Qt::WA_Resized)) {
        adjustSize();
    }
    if (g_placeStore) {
        if (m_placementMode == 0) {
            g_placeStore->Restore(quint32(GetDialogId()), this);
        } else {
            g_placeStore->Place(quint32(GetDialogId()), this, m_placementMode, false, nullptr);
        }
    }
    const QRect frame = frameGeometry();
    const QPoint centre(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2);
    if (!OnSomeScreen(centre) || !OnSomeScreen(frame.topLeft())) {
        CenterWindow();
    }
    return true;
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
    // A text longer than its column, or a code its field cannot hold, is
    // refused before the dialog's own checks, as in every dialog.
    if (!fw::FieldsFitTheirColumns(*this)) {
        return;
    }
    if (ValidateOK()) {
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
