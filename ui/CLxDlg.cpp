/*
 * Gives dialogs a shared treatment of Enter, OK, the background picture and the context menu. Keys
 * and menu choices are turned into commands, which the constructor maps to the handlers. OnOK
 * reads the controls, runs PassesChecks and closes the dialog only when that succeeds.
 * LoadBackground replaces the picture and recolours the controls that are drawn solid; a resize
 * recolours them again, because their colours are sampled from the picture as stretched over the
 * dialog.
 */
#include "ui/CLxDlg.h"

#include "core/FileHelpers.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"
#include "ui/BackgroundPictures.h"
#include "ui/CalculatorDialog.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// Marks a control whose palette UpdateControlBackdrops has changed, so that other controls are not
// reset to a default palette.
const char* const kBackdropProperty = "lxBackdrop";

// Controls drawn solid over the picture; the rest shows it through.
bool WantsSolidBackdrop(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const bool plainText = label->pixmap().isNull() && label->frameShadow() != QFrame::Sunken;
        // A label shows the picture through only if it has id 0, no pixmap and no sunken frame.
        return fw::ControlId(label) != 0 || !plainText;
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        return edit->isReadOnly() || !edit->isEnabled();
    }
    return false;
}

} // namespace

CLxDlg::CLxDlg(int dialogId, QWidget* parent, int iconId)
    : fw::Dialog(dialogId, parent)
    , m_iconId(iconId)
    , m_icon(fw::LoadIconResource(iconId & 0xFFFF))
{
    // Enter is made to send kEnterCommand instead of IDOK, so that OnEnterKey can decide between
    // moving the focus and closing.
    MapCommand(ID_CALCULATOR, [this] { OnCalculator(); });
    MapCommand(ID_CHANGE_BACKGROUND, [this] { OnChangeBackground(); });
    // Help has no viewer on this platform: the command exists and does nothing.
    MapCommand(fw::ID_HELP, [] {});
    MapCommand(kEnterCommand, [this] { OnEnterKey(); });
    SetDefID(kEnterCommand);
}

CLxDlg::~CLxDlg() = default;

bool CLxDlg::ValidateOK()
{
    return true;
}

void CLxDlg::PrepareContextMenu(fw::Menu&)
{
}

bool CLxDlg::AllowCommand(int)
{
    return true;
}

// The default id is set again after the base class has initialised the dialog, so that Enter sends
// kEnterCommand once it opens. A dialog for which no picture is found keeps its plain background.
bool CLxDlg::OnInitDialog()
{
    fw::Dialog::OnInitDialog();
    if (!m_icon.isNull()) {
        setWindowIcon(m_icon);
    }
    SetDefID(kEnterCommand);
    const QString picture = FindDialogBackground(GetDialogId());
    if (!picture.isEmpty()) {
        LoadBackground(picture, 1);
    }
    return true;
}

bool CLxDlg::PassesChecks()
{
    // A text longer than its column is refused before the dialog's own checks.
    if (!fw::FieldsFitTheirColumns(*this)) {
        return false;
    }
    if (ValidateOK()) {
        return true;
    }
    // Runs after ValidateOK, so it selects the text of whichever field an override has moved the
    // focus to.
    HoldRefusedField();
    return false;
}

void CLxDlg::HoldRefusedField(QWidget* field)
{
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
    }
    // Selected here: the field may have had the focus already, or get it
    // back only when the message box gives back the activation, neither of
    // which selects it.
    if (QWidget* focus = focusWidget(); focus && isVisible()) {
        fw::SelectFieldText(*focus);
    }
}

void CLxDlg::OnOK()
{
    // The controls are read first, because ValidateOK judges the values this transfers.
    UpdateData(true);
    if (PassesChecks()) {
        fw::Dialog::OnOK();
    }
}

void CLxDlg::OnEnterKey()
{
    // With the focus on the OK button, Enter confirms even while it otherwise moves between
    // fields.
    if (m_enterMovesFocus && fw::ControlId(focusWidget()) != fw::IDOK) {
        NextDlgCtrl();
        // The pickers beside the fields and the fields that only show are
        // passed: Enter goes on to the next field.
        for (int i = 0; i < 64 && focusWidget() && fw::IsPassedOnEnter(*focusWidget()); ++i) {
            // The limit of 64 further steps ends the search in a dialog where every control would
            // be passed.
            NextDlgCtrl();
        }
    } else {
        OnOK();
    }
}

void CLxDlg::OnCalculator()
{
    CalculatorDialog calculator(false, QString(), nullptr);
    calculator.DoModal();
}

// The chosen file is copied over the dialog's own background file, which is then loaded.
// Cancelling, or choosing that same file, ends before the copy; a failed copy shows a message and
// leaves the present picture in place.
void CLxDlg::OnChangeBackground()
{
    const QString target = DialogBackgroundFile(GetDialogId());
    if (target.isEmpty()) {
        return;
    }
    fw::FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("选择对话框背景图案");
    request.okText = QStringLiteral("&S.选定");
    request.defaultExt = QStringLiteral("bmp");
    request.fileName = target;
    request.filter = QStringLiteral("位图文件(*.bmp)|*.bmp||");
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    if (!fw::FileDialog(request) || PathsNameOneFile(request.fileName, target)) {
        return;
    }
    if (!CopyFileOver(request.fileName, target)) {
        fw::AfxMessageBox(QStringLiteral("拷贝文件失败！"), fw::MB_ICONERROR);
        return;
    }
    LoadBackground(target, 1);
    update();
}

bool CLxDlg::LoadBackground(const QString& path, int displayMode)
{
    m_displayMode = displayMode;
    const bool loaded = m_background.LoadFile(path);
    // Done after a failed load too: with no picture left, the controls coloured for the old one
    // get their normal look back.
    UpdateControlBackdrops();
    update();
    return loaded;
}

// Goes through nested children as well. It has to run again when the picture or the dialog's size
// changes, and it is also what picks up an edit that has since become read-only or disabled.
void CLxDlg::UpdateControlBackdrops()
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    const QImage& picture = m_background.Image();
    for (QWidget* child : children) {
        const bool touched = child->property(kBackdropProperty).toBool();
        if (HasBackground() && WantsSolidBackdrop(child) && width() > 0 && height() > 0) {
            // The picture's colour just inside the control's top-left corner.
            const QPoint at = child->mapTo(this, QPoint(1, 1));
            // Scales from dialog to picture coordinates: x 100 in a dialog 400 wide falls on
            // column 200 of a picture 800 wide. The product is formed in 64 bits, and the clamp
            // keeps controls that lie partly outside the dialog within the picture.
            const int x = std::clamp(int(qint64(at.x()) * picture.width() / width()), 0, picture.width() - 1);
            const int y = std::clamp(int(qint64(at.y()) * picture.height() / height()), 0, picture.height() - 1);
            const QColor colour = picture.pixelColor(x, y);
            QPalette palette = child->palette();
            // Both roles are set because labels fill with Window and edits with Base.
            palette.setColor(QPalette::Window, colour);
            palette.setColor(QPalette::Base, colour);
            child->setPalette(palette);
            child->setAutoFillBackground(true);
            child->setProperty(kBackdropProperty, true);
        } else if (touched) {
            child->setAutoFillBackground(false);
            child->setPalette(QPalette());
            child->setProperty(kBackdropProperty, false);
        }
    }
}

void CLxDlg::paintEvent(QPaintEvent* event)
{
    if (!HasBackground()) {
        fw::Dialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Stretched over the whole dialog, which is the scaling UpdateControlBackdrops assumes when it
    // samples colours.
    m_background.StretchPaint(painter, 0, 0, width(), height());
}

void CLxDlg::resizeEvent(QResizeEvent* event)
{
    fw::Dialog::resizeEvent(event);
    if (HasBackground()) {
        UpdateControlBackdrops();
    }
}

void CLxDlg::ShowContextMenu(const QPoint& globalPos)
{
    if (!rect().contains(mapFromGlobal(globalPos))) {
        return;
    }
    fw::MenuPtr resource = fw::Menu::Load(IDR_DIALOG_CONTEXT);
    fw::MenuPtr popup = resource ? resource->GetSubMenu(0) : nullptr;
    if (!popup) {
        return;
    }
    // Called before the items are copied into the request, so a subclass's changes to the menu
    // appear in it.
    PrepareContextMenu(*popup);
    fw::PopupMenuRequest request;
    request.pos = globalPos;
    for (const fw::MenuItem& item : popup->Items()) {
        if (item.IsSeparator() || item.popup) {
            request.items.append(fw::PopupMenuItem{});
            continue;
        }
        request.items.append(fw::PopupMenuItem{item.id, item.text, AllowCommand(item.id), false});
    }
    // A result of 0 means nothing was chosen, and no command is sent.
    if (const int chosen = fw::TrackPopupMenu(request)) {
        SendCommand(chosen);
    }
}

void CLxDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the dialog shows nothing.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    event->accept();
    ShowContextMenu(event->globalPos());
}

void CLxDlg::keyPressEvent(QKeyEvent* event)
{
    // F12 and F1 count only without modifiers; Shift+F1, for example, goes on to the base class.
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F12) {
            event->accept();
            OnCommand(ID_CALCULATOR);
            return;
        }
        if (event->key() == Qt::Key_F1) {
            event->accept();
            OnCommand(fw::ID_HELP);
            return;
        }
    }
    fw::Dialog::keyPressEvent(event);
}
