#pragma once
// An edit field that refuses keystrokes which would make its text invalid
// for its input type ("NUMBER 0 99", "STRING ...", "TIMESTRING" ...), puts
// back the last valid text after any other change (a paste, a programmatic
// change), and opens the calculator on F12.
#include <QLineEdit>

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

    // Whether the text is acceptable for the field's type and limits; why
    // gets the message of an amount beyond what the amount columns keep.
    bool Accepts(const QString& text, QString* why = nullptr) const;
    // F12: the calculator, starting from the field's number; a writable
    // field takes the result it sends.
    void OpenCalculator();

protected:
    void focusInEvent(QFocusEvent* event) override;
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
    void OnTextChanged(const QString& text);

    QString m_inputType;
    int m_limit1 = -1;
    int m_limit2 = -1;
    QString m_lastValid;
    QString m_textAtFocus;
    bool m_typing = false;
};
