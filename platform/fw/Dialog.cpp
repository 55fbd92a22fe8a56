/*
 * Sets a dialog up once, on its first show or in Create(), and turns button clicks, Enter, Escape
 * and the close box into numbered commands. EnsureInitialised() runs OnInitDialog(), which by
 * default fills the controls through UpdateData(false), and then FinishDialog(). A command goes
 * from SendCommand() to OnCommand(), which picks OnOK(), OnCancel() or a mapped handler; OnOK()
 * reads the controls back before EndDialog() closes the window. exec() and showEvent() share
 * m_settingUpModal and m_setUpFailure to carry a set-up error out to whoever started the modal
 * run.
 */
#include "platform/fw/Dialog.h"

#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <exception>
#include <utility>

namespace fw {

Dialog::Dialog(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_templateId(templateId)
{
    SetDialogId(*this, templateId);
    // Every dialog can be closed from its title bar, whatever buttons it has.
    setWindowFlag(Qt::WindowCloseButtonHint, true);
}

Dialog::~Dialog() = default;

int Dialog::DoModal()
{
    return RunModal(*this);
}

int Dialog::exec()
{
    // The dialog sets itself up as it shows, its window made, and only then
    // waits for the user: a set-up that fails closes it again and stops the
    // step that opened it, with the error, before it waits.
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    // Cleared before show(), so that the early return below gives the code EndDialog() set during
    // set-up and not one left from an earlier run.
    setResult(0);
    m_settingUpModal = true;
    show();
    m_settingUpModal = false;
    if (std::exception_ptr failure = std::exchange(m_setUpFailure, nullptr)) {
        hide();
        setAttribute(Qt::WA_ShowModal, wasModal);
        std::rethrow_exception(failure);
    }
    if (!isVisible()) {
        // Ended by its own set-up.
        setAttribute(Qt::WA_ShowModal, wasModal);
        return result();
    }
    const int result = QDialog::exec();
    // QDialog::exec() puts back the value it found, which is the true set above, so the earlier
    // value has to be restored here.
    setAttribute(Qt::WA_ShowModal, wasModal);
    return result;
}

bool Dialog::Create(QWidget* parent)
{
    if (parent && parent != parentWidget()) {
        // The flags are passed on because setParent() without them clears the window flags and
        // would embed the dialog in its parent.
        setParent(parent, windowFlags());
    }
    EnsureInitialised();
    return true;
}

void Dialog::EnsureInitialised()
{
    if (m_initialised || m_initialising) {
        return;
    }
    m_initialising = true;
    // Clears the flag on an exception too. m_initialised is then still false, so the next show or
    // Create() tries the set-up again.
    struct Initialising {
        bool& flag;
        ~Initialising() { flag = false; }
    } initialising{m_initialising};
    OnInitDialog();
    detail::ThrowIfStepFailed();
    FinishDialog(*this);
    m_initialised = true;
}

void Dialog::showEvent(QShowEvent* event)
{
    if (m_settingUpModal) {
        try {
            EnsureInitialised();
        } catch (const std::exception&) {
            // Kept for exec(), which hides the dialog and rethrows once show() has returned,
            // instead of unwinding through Qt's show code.
            m_setUpFailure = std::current_exception();
            return;
        }
    } else {
        EnsureInitialised();
    }
    QDialog::showEvent(event);
    // The dialog gives the focus to the control its set-up chose, else to
    // its first one, and a field gets it with its text selected: typing
    // replaces what the field proposes.
    if (!focusWidget()) {
        focusNextChild();
    }
    if (QWidget* focus = focusWidget()) {
        SelectFieldText(*focus);
    }
}

void Dialog::EndDialog(int result)
{
    done(result);
}

QWidget* Dialog::GetDlgItem(int id) const
{
    return FindControl(const_cast<Dialog*>(this), id);
}

void Dialog::SetDefID(int id)
{
    m_defId = id;
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        button->setDefault(ControlId(button) == id);
    }
}

void Dialog::NextDlgCtrl()
{
    // An inactive window only remembers its focus widget and sends it no FocusIn, so the focus
    // filter from FinishDialog() cannot do the selecting here.
    focusNextChild();
    // Selected even while the dialog waits to be activated.
    if (QWidget* focus = focusWidget()) {
        SelectFieldText(*focus);
    }
}

void Dialog::CenterWindow(QWidget* alternate)
{
    if (!isVisible() && !testAttribute(Qt::WA_Resized)) {
        adjustSize();
    }
    QWidget* owner = alternate ? alternate->window() : (parentWidget() ? parentWidget()->window() : nullptr);
    if (owner && (!owner->isVisible() || owner->isMinimized())) {
        owner = nullptr;
    }
    QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect work = screen ? screen->availableGeometry() : QRect();
    const QRect around = owner ? owner->frameGeometry() : work;
    const QSize size = frameGeometry().size();
    QPoint topLeft(around.x() + (around.width() - size.width()) / 2,
                   around.y() + (around.height() - size.height()) / 2);
    // Kept inside the work area as far as the window fits.
    if (work.isValid()) {
        // With a work area from 0 to 1920 and a dialog 300 wide, x = 1800 becomes 1620. A dialog
        // 2000 wide gives min(x, -80) and then max(0, -80) = 0, so its left edge stays on screen.
        // The outer max must stay outermost for that.
        topLeft.setX(std::max(work.left(), std::min(topLeft.x(), work.left() + work.width() - size.width())));
        topLeft.setY(std::max(work.top(), std::min(topLeft.y(), work.top() + work.height() - size.height())));
    }
    move(topLeft);
}

bool Dialog::UpdateData(bool saveAndValidate)
{
    DoDataExchange(saveAndValidate);
    detail::ThrowIfStepFailed();
    return true;
}

void Dialog::DoDataExchange(bool)
{
}

bool Dialog::OnCommand(int id)
{
    // These two ids are taken before the command map, so a handler mapped for either of them does
    // not run from here.
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return ExecuteCommand(this, id);
}

bool Dialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void Dialog::OnOK()
{
    // An exception from the exchange leaves before EndDialog(), so the dialog stays open with what
    // the user typed.
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::reject()
{
    // OnCancel() ends through done(), which does not call reject(), so this does not recurse. An
    // override of OnCancel() that does not end the dialog keeps it open.
    SendCommand(IDCANCEL);
}

void Dialog::SendCommand(int id)
{
    RunGuarded([this, id] { OnCommand(id); });
}

QPushButton* Dialog::MakeButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    SetControlId(button, id);
    // A focused button takes Enter itself, as the platform's buttons do.
    button->setAutoDefault(true);
    // Buttons made after SetDefID() pick the default up here; those made before it are updated by
    // SetDefID() itself.
    button->setDefault(id == m_defId);
    connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
    return button;
}

void Dialog::DDX_Text(bool save, int id, QString& value)
{
    QWidget* control = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (save) {
            value = edit->text();
        } else if (edit->text() != value) {
            // Skipped for equal text, since setText() moves the caret and drops the selection and
            // the undo history.
            edit->setText(value);
            detail::ThrowIfStepFailed();
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (save) {
            value = combo->currentText();
        } else if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            // MatchFixedString ignores case. A value not in the list gives index -1, which leaves
            // the combo box with nothing selected.
            combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
        }
        detail::ThrowIfStepFailed();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        if (save) {
            value = label->text();
        } else {
            label->setText(value);
        }
    }
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The Enter key of the number pad carries KeypadModifier; without masking it, that key would
    // fail the NoModifier test below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        event->accept();
        // A disabled default button swallows Enter. When no button has the default id, the command
        // is sent all the same.
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(m_defId)); button && !button->isEnabled()) {
            return;
        }
        SendCommand(m_defId);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace fw
