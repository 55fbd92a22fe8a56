#pragma once
// An edit field that refuses keystrokes which would make its text invalid
// for its input type ("NUMBER 0 99", "STRING ...", "TIMESTRING" ...), puts
// back the last valid text after any other change (a paste, a programmatic
// change), and opens the calculator on F12. A date field (a year, a month, a
// day, a year and month) takes digits, refuses a month as a month, and
// selects what it holds however it is entered.
#include "platform/fw/FieldLimits.h"

#include <QLineEdit>

#include <optional>

class CFilterEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFilterEdit(QWidget* parent = nullptr);
    ~CFilterEdit() override;

    // Called by the owner once the field is set up; "MDBSTRING" is kept as
    // "STRING NOT |[]'".
    void SetFilter(const QString& inputType, int limit1 = -1, int limit2 = -1);
    const QString& InputType() const { return m_inputType; }
    int Limit1() const { return m_limit1; }
    int Limit2() const { return m_limit2; }
    const QString& LastValidText() const { return m_lastValid; }

    // The field holds a date or a part of one, named by the caption in its
    // refusals (FieldLimits.h): digits only, as many as the layout takes,
    // told when typed beyond them; a month beyond 1 to 12 told as a month.
    // Entered by a click as by Tab it selects what it holds, so that what
    // is typed replaces it. The program may put any digits in; its own
    // checks judge them.
    void SetDateField(const QString& caption, fw::DateLayout layout);
    bool IsDateField() const { return m_dateLayout.has_value(); }

    // Whether the text is acceptable for the field's type and limits (and,
    // in a date field, as a date); why gets the message of an amount beyond
    // what the amount columns keep, or of what a date field cannot hold.
    bool Accepts(const QString& text, QString* why = nullptr) const;
    // The field's value was refused: the focus comes here with the part
    // that is wrong selected (of a date field, the part its rule refuses;
    // else the whole text), so that what is typed next replaces it.
    void ShowRefused();
    // F12: the calculator, starting from the field's number; a writable
    // field takes the result it sends.
    void OpenCalculator();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The text as it would be with the selection, or the caret position,
    // replaced by the typed text.
    QString Candidate(const QString& typed) const;
    // Whether the typed text may go in; an amount too large is refused with
    // its message, and refused whole: the field goes back to what it held
    // when the focus came to it.
    bool AcceptsTyped(const QString& typed);
    // A value typed or pasted refused with its message: the field holds
    // again what it held when the focus came to it, the refused part of
    // it selected, while the message shows and after it.
    void RefuseEdit(const QString& why, const QString& refused);
    // The date field's part at fault in the text selected, else the whole.
    void SelectPart(const QString& judged);
    bool AcceptsType(const QString& text, QString* why) const;
    void OnTextChanged(const QString& text);

    QString m_inputType;
    int m_limit1 = -1;
    int m_limit2 = -1;
    QString m_lastValid;
    QString m_textAtFocus;
    bool m_typing = false;
    std::optional<fw::DateLayout> m_dateLayout;
    QString m_dateCaption;
    // A date field entered by the press of the mouse now down: the click
    // selects it, and the hand's jitter does not take that back.
    bool m_enteredByClick = false;
    bool m_pressSelected = false;
    QPoint m_pressPoint;
};
