#pragma once
// A font as the system stores and passes it: the Win32 layout, kept so that
// stored settings (one value per field) and the drawing arithmetic stay as
// they were. Heights follow the GDI rule: negative is the character height,
// positive the cell height (ascent plus descent), both in device units.
#include <QColor>
#include <QString>
#include <QtGlobal>

struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    QString lfFaceName; // at most LF_FACESIZE - 1 GBK bytes

    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

constexpr int LF_FACESIZE = 32;

// The face cut to what a LOGFONT holds (31 GBK bytes, whole characters).
QString FitFaceName(const QString& face);

// A colour as 0x00BBGGRR.
using COLORREF = quint32;

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}

inline QColor ColorFromRef(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline COLORREF RefFromColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}
