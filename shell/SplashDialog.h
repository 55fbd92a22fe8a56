#pragma once
// The picture shown while the program starts.
#include <QDialog>

class SplashDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplashDialog(QWidget* parent = nullptr);
};
