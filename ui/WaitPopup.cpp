/*
 * Shows a fixed picture in a frameless window while an operation keeps the thread busy. The
 * constructor sets the wait cursor, then builds and paints the window; the destructor removes
 * both. Since the busy thread does not return to its event loop, showing and hiding are each
 * followed by PaintNow. ShowUntilIdle leaves the deletion to a timer.
 */
#include "ui/WaitPopup.h"

#include "platform/fw/Dialog.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 374;
constexpr int kPictureHeight = 92;

void PaintNow(QWidget* window)
{
    window->repaint();
    // Lets the pending window events through but leaves clicks and keys queued, so the user cannot
    // start another command in the middle of the operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QImage WaitPopup::NoticePicture()
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 225));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    // Drawn one pixel in, so the two-pixel pen ends exactly at the picture's edges, 0 and 374
    // across.
    painter.drawRect(QRectF(1, 1, kPictureWidth - 2, kPictureHeight - 2));
    // An hourglass beside the text.
    const QPolygonF glass({QPointF(30, 22), QPointF(58, 22), QPointF(44, 46), QPointF(58, 70), QPointF(30, 70),
                           QPointF(44, 46)});
    painter.setBrush(QColor(210, 180, 90));
    painter.drawPolygon(glass);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(QRect(80, 0, kPictureWidth - 90, kPictureHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("正在处理，请稍候……"));
    return image;
}

WaitPopup::WaitPopup()
{
    // Override cursors form a stack; the destructor must restore exactly once for this call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto dialog = std::make_unique<fw::Dialog>(IDD_WAIT, nullptr);
    dialog->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* picture = new QLabel(dialog.get());
    picture->setPixmap(QPixmap::fromImage(NoticePicture()));
    auto* layout = new QVBoxLayout(dialog.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    dialog->setFixedSize(kPictureWidth, kPictureHeight);
    dialog->Create(nullptr);
    dialog->CenterWindow();
    dialog->show();
    PaintNow(dialog.get());
    m_dialog = std::move(dialog);
}

WaitPopup::~WaitPopup()
{
    m_dialog.reset();
    QApplication::restoreOverrideCursor();
}

void WaitPopup::Show()
{
    m_dialog->show();
    PaintNow(m_dialog.get());
}

void WaitPopup::Hide()
{
    m_dialog->hide();
    PaintNow(m_dialog.get());
}

QDialog* WaitPopup::Window() const
{
    return m_dialog.get();
}

std::unique_ptr<WaitPopup> WaitPopup::ShowOnScreen()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The cast also fails for a null application. Widgets may only be used on the application's
    // own thread.
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) {
        return nullptr;
    }
    auto popup = std::make_unique<WaitPopup>();
    popup->Show();
    return popup;
}

void WaitPopup::ShowUntilIdle()
{
    static WaitPopup* shown = nullptr;
    // A notice still waiting for its timer serves further waits too.
    if (shown) {
        return;
    }
    // Ownership passes from the smart pointer to the timer callback; without a screen the pointer
    // stays null and no timer is started.
    shown = ShowOnScreen().release();
    if (shown) {
        // A zero timer fires once the event loop runs again, that is, after the blocking work.
        // Resetting the pointer allows the next notice.
        QTimer::singleShot(0, qApp, [] {
            delete shown;
            shown = nullptr;
        });
    }
}
