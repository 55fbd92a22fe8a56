/*
 * Draws text, lines and rectangles through one QPainter while the selected font, colours,
 * alignment, pen and brush are kept as plain members. Selections can be made before StartDoc opens
 * the painter, because they are stored here and turned into painter settings later. A run goes
 * StartDoc, then StartPage and EndPage for each sheet, then EndDoc or AbortDoc; drawing calls
 * outside it paint nothing. Measuring and drawing take their metrics from the same font and
 * device, so a text fills the width that was measured for it.
 */
#include "ui/PrintDC.h"

#include "ui/FontConversion.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPrinter>

PrintDC::PrintDC(QPaintDevice* device, bool printing)
    : m_device(device), m_printing(printing)
{
    m_font = FontFromLogFont(m_logFont, m_device);
}

PrintDC::~PrintDC()
{
    // The device is not owned, so it has to outlive this object: a painter still active is ended
    // on it here.
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

QPrinter* PrintDC::Printer() const
{
    return m_printing ? dynamic_cast<QPrinter*>(m_device) : nullptr;
}

bool PrintDC::StartDoc()
{
    m_pagesStarted = 0;
    if (!m_painter.begin(m_device)) {
        return false;
    }
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    // A pen selected before the document began was only stored, since ApplyPen returns early
    // without an active painter.
    ApplyPen();
    return true;
}

bool PrintDC::StartPage()
{
    if (!m_painter.isActive()) {
        return false;
    }
    bool ok = true;
    // With a count of 0 the sheet is already there. From the second call on a QPrinter has to
    // supply a new one, so any other device gives false here.
    if (m_pagesStarted > 0) {
        QPrinter* printer = Printer();
        ok = printer ? printer->newPage() : false;
    }
    ++m_pagesStarted;
    // Every page starts with the device's default attributes, as a printer
    // DC resets them at each page.
    m_painter.resetTransform();
    m_painter.setClipping(false);
    return ok;
}

bool PrintDC::EndPage()
{
    return m_painter.isActive();
}

bool PrintDC::EndDoc()
{
    return m_painter.isActive() && m_painter.end();
}

void PrintDC::AbortDoc()
{
    // The printer is told to abort before the painter ends, because ending the painter first would
    // finish the job normally.
    if (QPrinter* printer = Printer()) {
        printer->abort();
    }
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

int PrintDC::GetDeviceCaps(int index) const
{
    const QPrinter* printer = Printer();
    switch (index) {
    case HORZRES:
        return m_device->width();
    case VERTRES:
        return m_device->height();
    case HORZSIZE:
        return m_device->widthMM();
    case VERTSIZE:
        return m_device->heightMM();
    case LOGPIXELSX:
        return m_device->logicalDpiX();
    case LOGPIXELSY:
        return m_device->logicalDpiY();
    case PHYSICALWIDTH:
        return printer ? printer->paperRect(QPrinter::DevicePixel).toRect().width() : m_device->width();
    case PHYSICALHEIGHT:
        return printer ? printer->paperRect(QPrinter::DevicePixel).toRect().height() : m_device->height();
    case PHYSICALOFFSETX:
        // The unprintable margin: with the paper's left edge at 0 and the printable area's at 100
        // this gives 100. Without a QPrinter the device counts as the whole sheet and the offset
        // is 0.
        return printer ? int(printer->pageRect(QPrinter::DevicePixel).left() - printer->paperRect(QPrinter::DevicePixel).left())
                       : 0;
    case PHYSICALOFFSETY:
        return printer ? int(printer->pageRect(QPrinter::DevicePixel).top() - printer->paperRect(QPrinter::DevicePixel).top())
                       : 0;
    default:
        return 0;
    }
}

LOGFONT PrintDC::SelectFont(const LOGFONT& font)
{
    LOGFONT previous = m_logFont;
    m_logFont = font;
    // The font is built for this device, so it can be measured with before StartDoc.
    m_font = FontFromLogFont(font, m_device);
    return previous;
}

QSize PrintDC::GetTextExtent(const QString& text) const
{
    const QFontMetrics fm(m_font, m_device);
    return QSize(fm.horizontalAdvance(text), fm.ascent() + fm.descent());
}

unsigned PrintDC::SetTextAlign(unsigned align)
{
    const unsigned previous = m_align;
    m_align = align;
    return previous;
}

COLORREF PrintDC::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

COLORREF PrintDC::SetBkColor(COLORREF colour)
{
    const COLORREF previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

int PrintDC::SetBkMode(int mode)
{
    const int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

void PrintDC::SelectPen(int width, COLORREF colour)
{
    m_penWidth = std::max(0, width);
    m_penColour = colour;
    ApplyPen();
}

void PrintDC::SelectSolidBrush(COLORREF colour)
{
    m_brushHollow = false;
    m_brushColour = colour;
}

void PrintDC::SelectHollowBrush()
{
    m_brushHollow = true;
}

void PrintDC::ApplyPen()
{
    if (!m_painter.isActive()) {
        return;
    }
    QPen pen(ColorFromRef(m_penColour));
    // Width 0 becomes 1, as Qt would take 0 for a cosmetic pen that ignores the transform.
    pen.setWidth(std::max(1, m_penWidth));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
}

void PrintDC::DrawText(int x, int y, const QString& text, bool fillCell)
{
    const QFontMetrics fm(m_font, m_device);
    const int width = fm.horizontalAdvance(text);
    int left = x;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it is compared whole and first. For x 100
    // and a width of 40 the text starts at 80 centred, at 60 right-aligned and at 100 otherwise.
    if ((m_align & TA_CENTER) == TA_CENTER) {
        left = x - width / 2;
    } else if (m_align & TA_RIGHT) {
        left = x - width;
    }
    int baseline = y + fm.ascent();
    // TA_BASELINE (24) likewise contains TA_BOTTOM (8). With y 200, ascent 12 and descent 3 the
    // baseline is 200 for TA_BASELINE, 197 for TA_BOTTOM and 212 for the top.
    if ((m_align & TA_BASELINE) == TA_BASELINE) {
        baseline = y;
    } else if (m_align & TA_BOTTOM) {
        baseline = y - fm.descent();
    }
    if (fillCell) {
        m_painter.fillRect(QRect(left, baseline - fm.ascent(), width, fm.ascent() + fm.descent()),
                           ColorFromRef(m_bkColour));
    }
    m_painter.save();
    m_painter.setFont(m_font);
    m_painter.setPen(ColorFromRef(m_textColour));
    m_painter.drawText(QPoint(left, baseline), text);
    m_painter.restore();
}

void PrintDC::TextOut(int x, int y, const QString& text)
{
    if (!m_painter.isActive()) {
        return;
    }
    DrawText(x, y, text, m_bkMode == OPAQUE);
}

void PrintDC::ExtTextOut(int x, int y, unsigned options, const QRect& rect, const QString& text)
{
    if (!m_painter.isActive()) {
        return;
    }
    if (options & ETO_OPAQUE) {
        m_painter.fillRect(rect, ColorFromRef(m_bkColour));
    }
    m_painter.save();
    if (options & ETO_CLIPPED) {
        m_painter.setClipRect(rect, Qt::IntersectClip);
    }
    // A rectangle already filled by ETO_OPAQUE replaces the cell fill, whatever the background
    // mode.
    DrawText(x, y, text, !(options & ETO_OPAQUE) && m_bkMode == OPAQUE);
    m_painter.restore();
}

void PrintDC::MoveTo(int x, int y)
{
    m_current = QPoint(x, y);
}

void PrintDC::LineTo(int x, int y)
{
    if (m_painter.isActive()) {
        ApplyPen();
        m_painter.drawLine(m_current, QPoint(x, y));
    }
    // The position moves even when nothing is drawn, so a chain of LineTo calls keeps its corners.
    m_current = QPoint(x, y);
}

void PrintDC::Rectangle(const QRect& rect)
{
    if (!m_painter.isActive()) {
        return;
    }
    ApplyPen();
    m_painter.save();
    if (m_brushHollow) {
        m_painter.setBrush(Qt::NoBrush);
    } else {
        m_painter.setBrush(ColorFromRef(m_brushColour));
    }
    // Qt draws the outline one pixel beyond the given size. RectLTRB(10, 10, 50, 30) is 40 x 20
    // and is passed as 39 x 19, so a thin outline ends at 49 and 29, inside the excluded edges.
    m_painter.drawRect(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1));
    m_painter.restore();
}

void PrintDC::FillSolidRect(const QRect& rect, COLORREF colour)
{
    if (m_painter.isActive()) {
        m_painter.fillRect(rect, ColorFromRef(colour));
    }
}
