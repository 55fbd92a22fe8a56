#pragma once
// The picture shown while the program starts, with the product's name.
#include <QDialog>
#include <QString>

class SplashDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplashDialog(const QString& productName, QWidget* parent = nullptr);
};
