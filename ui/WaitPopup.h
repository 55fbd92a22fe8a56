#pragma once
// The wait notice (dialog 802) shown around a long operation: built at its
// start, destroyed at its end. It keeps the wait cursor for its lifetime;
// it runs no message loop of its own.
#include <memory>

class QDialog;
class QImage;

class WaitPopup {
public:
    WaitPopup();
    ~WaitPopup();
    WaitPopup(const WaitPopup&) = delete;
    WaitPopup& operator=(const WaitPopup&) = delete;

    void Show();
    void Hide();

    QDialog* Window() const;
    // The notice picture (bitmap 403), 374 x 92 pixels.
    static QImage NoticePicture();

private:
    std::unique_ptr<QDialog> m_dialog;
};
