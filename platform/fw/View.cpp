#include "platform/fw/View.h"

#include "platform/fw/AccelTable.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/Document.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Menu.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>

namespace fw {

View::View(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

View::~View()
{
    if (m_document) {
        m_document->RemoveView(this);
    }
    if (ChildFrame* frame = GetParentFrame(); frame && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr);
    }
}

ChildFrame* View::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<ChildFrame*>(w)) {
            return frame;
        }
    }
    return nullptr;
}

bool View::OnCmdMsg(int id, CmdKind kind, CmdUI* ui)
{
    if (HandleOwnCommand(id, kind, ui)) {
        return true;
    }
    return m_document && m_document->OnCmdMsg(id, kind, ui);
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr);
}

void View::OnUpdate(View*)
{
    update();
}

namespace {

// The visible, enabled button or label of the view that underlines the
// letter of the key; nullptr when none does.
QWidget* OwnMnemonicControl(const View& view, const QKeyEvent& key)
{
    if (key.modifiers() != Qt::AltModifier || key.key() < Qt::Key_0 || key.key() > Qt::Key_Z) {
        return nullptr;
    }
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    for (QWidget* w : view.findChildren<QWidget*>()) {
        if (w->window() != view.window() || !w->isVisibleTo(&view) || !w->isEnabled()) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (QKeySequence::mnemonic(button->text()) == wanted) {
                return button;
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && label->buddy()->isEnabled() && QKeySequence::mnemonic(label->text()) == wanted) {
                return label;
            }
        }
    }
    return nullptr;
}

// Presses the control the way Alt and its letter do.
void PressMnemonic(QWidget& control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    } else if (QWidget* buddy = static_cast<QLabel&>(control).buddy()) {
        buddy->setFocus(Qt::ShortcutFocusReason);
    }
}

// Takes the key press that follows a claimed Alt letter before the focused
// field sees it (a line edit would type the letter) and presses the
// control instead; gone after the next key press.
class MnemonicPress : public QObject {
public:
    MnemonicPress(QWidget& control, int key)
        : QObject(&control)
        , m_control(&control)
        , m_key(key)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ours = key->key() == m_key && key->modifiers() == Qt::AltModifier;
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        if (ours && m_control) {
            PressMnemonic(*m_control);
        }
        return ours;
    }

private:
    QPointer<QWidget> m_control;
    int m_key;
};

// Whether the windows' keys run a command on the key: their accelerators
// and the keys their menus show come before a view's letters.
bool WindowsTranslate(const View& view, const QKeyEvent& key)
{
    if (ChildFrame* frame = view.GetParentFrame(); frame && frame->Accelerators().Translate(key) != 0) {
        return true;
    }
    App* app = App::Instance();
    MainFrame* main = app ? app->GetMainWnd() : nullptr;
    if (!main) {
        return false;
    }
    if (main->Accelerators().Translate(key) != 0) {
        return true;
    }
    const MenuPtr shown = main->GetMenu();
    return shown && AccelTable::ShownIn(*shown).Translate(key) != 0;
}

} // namespace

bool View::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* control = OwnMnemonicControl(*this, *key);
        if (control && WindowsTranslate(*this, *key)) {
            // Taken from the letter's shortcut: the key press goes on to
            // the windows' keys.
            event->accept();
            return true;
        }
        if (control) {
            // Claimed here, the menu bar's shortcut of the letter stays still.
            event->accept();
            static QPointer<QObject> pending;
            delete pending.data();
            pending = new MnemonicPress(*control, key->key());
            return true;
        }
    }
    return QWidget::event(event);
}

void View::focusInEvent(QFocusEvent* event)
{
    if (ChildFrame* frame = GetParentFrame()) {
        frame->SetActiveView(this);
    }
    QWidget::focusInEvent(event);
}

} // namespace fw
