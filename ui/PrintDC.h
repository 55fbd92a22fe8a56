#pragma once
// Drawing on a printer (or on a preview page) with the device model the
// print code was laid out for: device pixels, origin at the printable
// area's corner, the printer's capabilities by GDI index, a selected
// LOGFONT, a text alignment, text and background colours, a pen and a brush.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"

#include <QFont>
#include <QPainter>
#include <QRect>

class QPaintDevice;
class QPrinter;

enum DeviceCap {
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

enum : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

enum : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum { TRANSPARENT = 1, OPAQUE = 2 };

// A rectangle given by its left, top, right and bottom edges (right and
// bottom outside it), as the print code computes them.
inline QRect RectLTRB(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

class PrintDC {
public:
    // printing: the device is a printer (or a print preview page).
    explicit PrintDC(QPaintDevice* device, bool printing = true);
    ~PrintDC();
    PrintDC(const PrintDC&) = delete;
    PrintDC& operator=(const PrintDC&) = delete;

    QPaintDevice* Device() const { return m_device; }
    QPrinter* Printer() const;
    bool IsPrinting() const { return m_printing; }

    // The document and its pages. A printer starts its first page when the
    // document starts; every later StartPage begins a new sheet.
    bool StartDoc();
    bool StartPage();
    bool EndPage();
    bool EndDoc();
    void AbortDoc();
    bool IsDrawing() const { return m_painter.isActive(); }
    QPainter& Painter() { return m_painter; }

    int GetDeviceCaps(int index) const;

    LOGFONT SelectFont(const LOGFONT& font);
    const LOGFONT& GetFont() const { return m_logFont; }
    QFont CurrentQFont() const { return m_font; }
    // Width and cell height (ascent plus descent) of a text in the font.
    QSize GetTextExtent(const QString& text) const;

    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return m_align; }
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);

    // A solid pen of the given width in device pixels (0: the thinnest).
    void SelectPen(int width, COLORREF colour);
    // The brush that fills rectangles: a solid colour, or none (hollow).
    void SelectSolidBrush(COLORREF colour);
    void SelectHollowBrush();

    void TextOut(int x, int y, const QString& text);
    void ExtTextOut(int x, int y, unsigned options, const QRect& rect, const QString& text);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(const QRect& rect);
    void FillSolidRect(const QRect& rect, COLORREF colour);

private:
    void DrawText(int x, int y, const QString& text, bool fillCell);
    void ApplyPen();

    QPaintDevice* m_device;
    bool m_printing;
    int m_pagesStarted = 0;
    QPainter m_painter;
    LOGFONT m_logFont;
    QFont m_font;
    unsigned m_align = TA_LEFT | TA_TOP;
    COLORREF m_textColour = 0x000000;
    COLORREF m_bkColour = 0xFFFFFF;
    int m_bkMode = OPAQUE;
    int m_penWidth = 0;
    COLORREF m_penColour = 0x000000;
    bool m_brushHollow = false;
    COLORREF m_brushColour = 0xFFFFFF;
    QPoint m_current;
};
