/*
 * Converts between LOGFONT and QFont, with sizes in device pixels in both directions. A positive
 * height is a cell height and comes back from LogFontFromFont as a negative character height, so a
 * round trip changes the number stored. Face names pass through SubstituteFontFace on the way in
 * only, so the way back returns the substituted name.
 */
#include "ui/FontConversion.h"

#include "platform/FontMapper.h"
#include "platform/GbkText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <cmath>

namespace {

double LogicalDpiY(const QPaintDevice* device)
{
    if (device) {
        return device->logicalDpiY();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

QFont FontFromLogFont(const LOGFONT& lf, const QPaintDevice* device)
{
    QFont font(SubstituteFontFace(lf.lfFaceName));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Zero or less means no weight was asked for; other values are clamped to the range Qt
    // accepts.
    font.setWeight(lf.lfWeight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(int(lf.lfWeight), 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // The cell height is asked for: scale the character size so that
        // ascent plus descent come out at the requested height.
        font.setPixelSize(lf.lfHeight);
        const QFontMetricsF fm(font, device);
        const qreal cell = fm.ascent() + fm.descent();
        if (cell > 0) {
            // With lfHeight 20 and a measured cell of 25, the size becomes 20 * 20 / 25 = 16,
            // whose cell is about 20.
            font.setPixelSize(std::max(1, int(std::lround(lf.lfHeight * lf.lfHeight / cell))));
        }
    } else {
        font.setPointSize(12);
    }
    return device ? QFont(font, device) : font;
}

LOGFONT LogFontFromFont(const QFont& font, const QPaintDevice* device, const LOGFONT& base)
{
    LOGFONT lf = base;
    int pixels = font.pixelSize();
    // pixelSize() is -1 for a font set in points: 12 points at 96 dpi give 12 * 96 / 72 = 16.
    if (pixels <= 0) {
        pixels = int(std::lround(font.pointSizeF() * LogicalDpiY(device) / 72.0));
    }
    lf.lfHeight = -std::max(1, pixels);
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfFaceName = GbkLeft(font.family(), 31);
    return lf;
}
