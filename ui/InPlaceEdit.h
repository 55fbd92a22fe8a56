#pragma once
// The editor a list opens over one of its cells to change the text in
// place: Enter keeps the text, Escape drops it, leaving the field keeps it.
// The list is told once, through the function it gave.
#include <QLineEdit>

#include <functional>

class InPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    // finish(true) to keep the text, finish(false) to drop it.
    InPlaceEdit(QWidget* parent, std::function<void(bool keep)> finish);
    ~InPlaceEdit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void(bool)> m_finish;
};
