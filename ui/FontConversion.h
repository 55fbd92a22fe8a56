#pragma once
// Stored fonts (LOGFONT) turned into Qt fonts for a device and back.
#include "core/LOGFONT.h"

#include <QFont>

class QPaintDevice;

// The QFont for a LOGFONT on a device (none: the screen): heights in the
// device's pixels (negative: character height, positive: cell height, 0:
// 12 points), weight, italic, underline and strike-out as given, the face
// through the installed-font table.
QFont FontFromLogFont(const LOGFONT& lf, const QPaintDevice* device);

// The LOGFONT of a QFont chosen on a device (none: the screen): the
// character height as a negative height in device pixels, the rest as the
// font says; every other field is taken from base.
LOGFONT LogFontFromFont(const QFont& font, const QPaintDevice* device, const LOGFONT& base);
