#pragma once
// Two arrow buttons that step a value, as an up-down control beside its
// edit: step(true) for the up arrow, step(false) for the down arrow.
#include <QWidget>

#include <functional>

class SpinButtons : public QWidget {
    Q_OBJECT
public:
    SpinButtons(int id, QWidget* parent, std::function<void(bool)> step);
    ~SpinButtons() override;
};
