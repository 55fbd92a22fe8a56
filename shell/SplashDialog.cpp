/*
 * Paints the product's name and a starting notice on a gradient and shows the picture in a
 * frameless dialog in the middle of the primary screen.
 */
#include "shell/SplashDialog.h"

#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPixmap SplashPicture(const QString& productName)
{
    QPixmap picture(420, 200);
    QPainter p(&picture);
    QLinearGradient fill(0, 0, 0, picture.height());
    fill.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    fill.setColorAt(1, QColor(0x0b, 0x24, 0x4a));
    p.fillRect(picture.rect(), fill);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    // The shortened rectangles move the centred texts: this one is 160 high, centring the name at
    // y 80, and the one below runs from 80 to 200, centring the notice at 140.
    p.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, productName);
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.drawText(picture.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, QStringLiteral("正在启动……"));
    return picture;
}

} // namespace

SplashDialog::SplashDialog(const QString& productName, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    fw::SetDialogId(*this, IDD_SPLASH);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    fw::SetControlId(picture, IDC_SPLASH_PICTURE);
    picture->setPixmap(SplashPicture(productName));
    layout->addWidget(picture);
    // Sized to its picture and centred.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the final size from adjustSize: with an available area of 1920 by 1040 at the
        // origin, a 420 by 200 dialog goes to x 959 - 209 = 750 and y 519 - 99 = 420.
        move(screen->availableGeometry().center() - rect().center());
    }
}
