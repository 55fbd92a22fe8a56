#include "ui/CFilterEdit.h"

#include "core/InputValidation.h"
#include "core/NumberFormat.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CalculatorDialog.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

bool IsControlText(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

CFilterEdit::CFilterEdit(QWidget* parent)
    : QLineEdit(parent)
{
    fw::ConnectControl(this, &QLineEdit::textChanged, this, &CFilterEdit::OnTextChanged);
    // A paste or a drop the type refuses is put back silently, unless it was
    // an amount too large to keep: that is told, as when typed.
    fw::ConnectControl(this, &QLineEdit::textEdited, this, [this](const QString& edited) {
        QString why;
        if (!Accepts(edited, &why) && !why.isEmpty()) {
            fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
        }
    });
}

CFilterEdit::~CFilterEdit() = default;

void CFilterEdit::SetFilter(const QString& inputType, int limit1, int limit2)
{
    m_inputType = inputType == QLatin1String("MDBSTRING") ? QStringLiteral("STRING NOT |[]'") : inputType;
    m_limit1 = limit1;
    m_limit2 = limit2;
}

bool CFilterEdit::Accepts(const QString& text, QString* why) const
{
    if (m_inputType.isEmpty()) {
        return true;
    }
    return ValidateByType(text, QString(), 0, m_inputType, m_limit1, m_limit2, why);
}

bool CFilterEdit::AcceptsTyped(const QString& typed)
{
    QString why;
    if (Accepts(Candidate(typed), &why)) {
        return true;
    }
    if (!why.isEmpty()) {
        // No amount cut to the digits typed before the refusal is left in
        // the field, nor shown by what follows the field, while the message
        // stands or after it.
        const QString held = m_textAtFocus;
        if (text() != held && Accepts(held)) {
            setText(held);
        }
        fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
    }
    return false;
}

void CFilterEdit::focusInEvent(QFocusEvent* event)
{
    // The text the user starts from; coming back from a message or a menu
    // does not start anew.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        m_textAtFocus = text();
    }
    QLineEdit::focusInEvent(event);
}

QString CFilterEdit::Candidate(const QString& typed) const
{
    QString candidate = text();
    if (hasSelectedText()) {
        candidate.replace(selectionStart(), selectedText().size(), typed);
    } else {
        candidate.insert(cursorPosition(), typed);
    }
    return candidate;
}

void CFilterEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        OpenCalculator();
        return;
    }
    const QString typed = event->text();
    const bool character = !typed.isEmpty() && !IsControlText(typed)
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (character && !isReadOnly() && !AcceptsTyped(typed)) {
        event->accept();   // dropped without a sound unless the amount is too large
        return;
    }
    m_typing = true;
    QLineEdit::keyPressEvent(event);
    m_typing = false;
}

void CFilterEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString typed = event->commitString();
    if (!typed.isEmpty() && !isReadOnly() && !AcceptsTyped(typed)) {
        QInputMethodEvent without(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&without);
        return;
    }
    m_typing = true;
    QLineEdit::inputMethodEvent(event);
    m_typing = false;
}

void CFilterEdit::OnTextChanged(const QString& current)
{
    if (Accepts(current)) {
        m_lastValid = current;
        // A text the program puts in is where the user's typing starts.
        if (!m_typing) {
            m_textAtFocus = current;
        }
    } else if (current != m_lastValid) {
        setText(m_lastValid);
    }
}

void CFilterEdit::OpenCalculator()
{
    const bool writable = !isReadOnly() && isEnabled() && isVisible();
    QString start = FormatNumber(TextToDouble(text()), 0, 0, 6);
    start.remove(QLatin1Char(','));
    CalculatorDialog calculator(writable, start, this);
    if (calculator.DoModal() != fw::IDOK || !writable) {
        return;
    }
    QString why;
    if (!Accepts(calculator.GetResult(), &why) && !why.isEmpty()) {
        fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
        return;
    }
    setText(calculator.GetResult());
}
