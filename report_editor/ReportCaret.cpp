/*
 * Keeps a rectangle, a blink timer and two states, created and shown, and asks the pane to repaint
 * the rectangle when any of them changes; nothing is drawn until Paint is called with a painter.
 * CreateSolidCaret leaves the caret hidden, so ShowCaret has to follow it, as Place and Resume do.
 * Suspend remembers the position before the caret goes, and Resume uses it.
 */
#include "report_editor/ReportCaret.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

ReportCaret::ReportCaret(QWidget& pane)
    : m_pane(pane)
{
    // Half the flash time for each phase: 1000 ms gives a change every 500 ms. A desktop set to no
    // blinking still gets 500.
    m_blink.setInterval(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 500);
    QObject::connect(&m_blink, &QTimer::timeout, &m_pane, [this] {
        m_blinkOn = !m_blinkOn;
        m_pane.update(m_rect);
    });
}

void ReportCaret::CreateSolidCaret(int width, int height)
{
    m_pane.update(m_rect);
    m_created = true;
    m_shown = false;
    m_rect = QRect(m_rect.topLeft(), QSize(width, height));
}

void ReportCaret::DestroyCaret()
{
    m_pane.update(m_rect);
    m_created = false;
    m_shown = false;
    m_blink.stop();
}

void ReportCaret::ShowCaret()
{
    if (!m_created) {
        return;
    }
    m_shown = true;
    m_blinkOn = true;
    m_blink.start();
    m_pane.update(m_rect);
}

void ReportCaret::HideCaret()
{
    if (!m_created) {
        return;
    }
    m_shown = false;
    m_blink.stop();
    m_pane.update(m_rect);
}

void ReportCaret::SetCaretPos(QPoint pos)
{
    // The old place is repainted as well, or the bar would stay visible there.
    m_pane.update(m_rect);
    m_rect.moveTopLeft(pos);
    m_pane.update(m_rect);
}

void ReportCaret::Place(QSize size, QPoint pos)
{
    CreateSolidCaret(size.width(), size.height());
    SetCaretPos(pos);
    ShowCaret();
}

void ReportCaret::Suspend()
{
    m_saved = m_rect.topLeft();
    HideCaret();
    DestroyCaret();
}

void ReportCaret::Resume(QSize size)
{
    CreateSolidCaret(size.width(), size.height());
    ShowCaret();
    // With no Suspend before it, the kept place is (-100, -100), which Paint does not draw.
    SetCaretPos(m_saved);
}

void ReportCaret::Paint(QPainter& p) const
{
    if (CaretShown() && m_blinkOn && m_rect.left() >= 0 && m_rect.top() >= 0) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(m_rect, Qt::white);
    }
}
