#pragma once
// Fonts by the face names the system stores (宋体, 黑体, 楷体_GB2312 …),
// drawn with the Chinese fonts installed on this machine. One table maps the
// names; screen widgets and printing both resolve through it, so a Chinese
// text never comes out as empty boxes.
#include "platform/LOGFONT.h"

#include <QFont>
#include <QString>

class QPaintDevice;

// The installed family that draws the given face: the table's choice for a
// known Chinese face, the face itself when it is installed, else the family
// that stands in for 宋体.
QString SubstituteFontFace(const QString& face);

// Registers the table with QFont, so that a widget asking for "宋体" gets
// the same installed font. Called once at start; calling again is harmless.
void InstallFontSubstitutes();

// The QFont for a LOGFONT on a device: heights in the device's pixels
// (negative: character height, positive: cell height, 0: 12 points), weight,
// italic, underline and strike-out as given.
QFont FontFromLogFont(const LOGFONT& lf, const QPaintDevice* device);
