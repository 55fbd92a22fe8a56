/*
 * Paints a small icon button by hand while QPushButton keeps handling clicks and the pressed
 * state. SetIcon and SetFlat store what paintEvent reads and ask for a repaint. The frame depends
 * on the flat flag, the pressed state and the cursor at the time of painting.
 */
#include "ui/CLxButton.h"

#include <QPainter>

namespace {

// A frame one pixel wide: one colour above and left, the other below and right.
void Frame3d(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    painter.setPen(bottomRight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

CLxButton::CLxButton(QWidget* parent)
    : QPushButton(parent)
{
    // Repaints the button when the cursor enters or leaves, which a flat button needs to show and
    // drop its frame. Focus comes by Tab only, so a click does not take it from elsewhere.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

CLxButton::~CLxButton() = default;

void CLxButton::SetIcon(const QIcon& icon, int width, int height)
{
    m_icon = icon;
    m_iconSize = QSize(width, height);
    update();
}

void CLxButton::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

QSize CLxButton::sizeHint() const
{
    // 12 x 12 until SetIcon gives a size with both sides above zero.
    return m_iconSize.isValid() && !m_iconSize.isEmpty() ? m_iconSize : QSize(12, 12);
}

void CLxButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    const QPalette& pal = palette();
    painter.fillRect(r, pal.color(QPalette::Button));
    const bool pressed = isDown();
    if (!m_flat || pressed || underMouse()) {
        const QColor highlight = pal.color(QPalette::Light);
        const QColor darkShadow = pal.color(QPalette::Shadow);
        const QColor face = pal.color(QPalette::Button);
        const QColor shadow = pal.color(QPalette::Dark);
        const QRect inner = r.adjusted(1, 1, -1, -1);
        if (pressed) {
            Frame3d(painter, r, darkShadow, highlight);
            Frame3d(painter, inner, shadow, face);
        } else {
            Frame3d(painter, r, highlight, darkShadow);
            Frame3d(painter, inner, face, shadow);
        }
    }
    if (!m_icon.isNull()) {
        const QSize size = m_iconSize.isEmpty() ? r.size() : m_iconSize;
        // The pixmap is scaled to the button's rectangle: a 13 x 13 icon on a 12 x 12 button is
        // drawn at 12 x 12.
        painter.drawPixmap(pressed ? r.translated(1, 1) : r, m_icon.pixmap(size));
    }
}
