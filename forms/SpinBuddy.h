#pragma once
// An edit with its up-down buttons and a range, as the property pages and
// their editors use them: the edit holds the value as text, the buttons step
// it within the range, and a check reads whatever the user typed.
#include <QString>

class QLineEdit;
class QWidget;
class SpinButtons;

class SpinBuddy {
public:
    SpinBuddy(QWidget* parent, int editId, int spinId);

    QLineEdit* Edit() const { return m_edit; }
    SpinButtons* Spin() const { return m_spin; }

    void SetRange(int lower, int upper);
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    void SetPos(int value);
    // The edit's text read as an integer, 0 when it holds none.
    int Value() const;
    bool InRange() const;
    void SetEnabled(bool enabled);
    // The edit and its buttons side by side, for a dialog's layout.
    QWidget* MakeRow(QWidget* parent) const;

private:
    void Step(bool up);

    QLineEdit* m_edit = nullptr;
    SpinButtons* m_spin = nullptr;
    int m_lower = 0;
    int m_upper = 100;
};
