/*
 * Converts between QColor and a packed value with red in the lowest byte; alpha is lost on
 * packing.
 */
#pragma once
// A colour as the system stores it: 0x00BBGGRR.
#include <QColor>
#include <QtGlobal>

using COLORREF = quint32;

constexpr COLORREF RGB(int r, int g, int b)
{
    // Each part keeps its low eight bits: (255, 128, 0) gives 0x000080FF.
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
