#include "ui/CFilterEdit.h"

#include "core/InputValidation.h"
#include "core/NumberFormat.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CalculatorDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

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
            RefuseEdit(why, edited);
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

void CFilterEdit::SetDateField(const QString& caption, fw::DateLayout layout)
{
    // Any number of digits passes the type: a date typed too long is told
    // by the date's rule, never dropped without a word.
    SetFilter(QStringLiteral("STRING DIGIT"));
    m_dateLayout = layout;
    m_dateCaption = caption;
}

bool CFilterEdit::AcceptsType(const QString& text, QString* why) const
{
    if (m_inputType.isEmpty()) {
        return true;
    }
    return ValidateByType(text, QString(), 0, m_inputType, m_limit1, m_limit2, why);
}

bool CFilterEdit::Accepts(const QString& text, QString* why) const
{
    if (!m_dateLayout) {
        return AcceptsType(text, why);
    }
    // A date's rule says what is wrong, a letter included.
    const QString fault = fw::DateFieldFaultText(m_dateCaption, *m_dateLayout, text);
    if (why) {
        *why = fault;
    }
    return fault.isEmpty();
}

bool CFilterEdit::AcceptsTyped(const QString& typed)
{
    QString why;
    const QString candidate = Candidate(typed);
    if (Accepts(candidate, &why)) {
        return true;
    }
    if (!why.isEmpty()) {
        RefuseEdit(why, candidate);
    }
    return false;
}

void CFilterEdit::RefuseEdit(const QString& why, const QString& refused)
{
    // No amount cut to the digits typed before the refusal is left in the
    // field, nor shown by what follows the field, while the message stands
    // or after it.
    const QString held = m_textAtFocus;
    if (text() != held && AcceptsType(held, nullptr)) {
        setText(held);
    }
    SelectPart(refused);
    fw::AfxMessageBox(why, fw::MB_ICONEXCLAMATION);
}

void CFilterEdit::SelectPart(const QString& judged)
{
    fw::DatePart part;
    if (m_dateLayout) {
        fw::DateFieldFaultText(m_dateCaption, *m_dateLayout, judged, &part);
    }
    const int size = int(text().size());
    if (part.length > 0 && part.start + part.length <= size) {
        setSelection(part.start, part.length);
    } else {
        setSelection(0, size);
    }
}

void CFilterEdit::ShowRefused()
{
    setFocus(Qt::OtherFocusReason);
    SelectPart(text());
}

void CFilterEdit::focusInEvent(QFocusEvent* event)
{
    // The text the user starts from; coming back from a message or a menu
    // does not start anew.
    const Qt::FocusReason reason = event->reason();
    const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!returning) {
        m_textAtFocus = text();
    }
    QLineEdit::focusInEvent(event);
    m_enteredByClick = m_dateLayout && reason == Qt::MouseFocusReason;
    if (m_dateLayout && !returning && reason != Qt::MouseFocusReason) {
        selectAll();
    }
}

void CFilterEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // A date field clicked into takes what is typed in place of what it
    // held, as when it is reached with Tab.
    m_pressSelected = m_enteredByClick && event->button() == Qt::LeftButton;
    m_enteredByClick = false;
    if (m_pressSelected) {
        m_pressPoint = event->position().toPoint();
        selectAll();
    }
}

void CFilterEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressSelected &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    m_pressSelected = false;
    QLineEdit::mouseMoveEvent(event);
}

void CFilterEdit::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressSelected = false;
    QLineEdit::mouseReleaseEvent(event);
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
    if (AcceptsType(current, nullptr)) {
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
