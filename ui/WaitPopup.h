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

    // A notice shown now, where there is a screen to show it on: nullptr in a
    // program without windows or on another thread than the windows'.
    static std::unique_ptr<WaitPopup> ShowOnScreen();
    // A notice for a wait that blocks the thread of the windows, such as a
    // wait for another user's lock: shown now and gone once control is back
    // in the event loop.
    static void ShowUntilIdle();
    // The notice picture (bitmap 403), 374 x 92 pixels.
    static QImage NoticePicture();

private:
    std::unique_ptr<QDialog> m_dialog;
};
