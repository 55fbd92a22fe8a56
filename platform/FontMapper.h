#pragma once
// Fonts by the face names the system stores (宋体, 黑体, 楷体_GB2312 …),
// drawn with the Chinese fonts installed on this machine. One table maps the
// names; screen widgets and printing both resolve through it, so a Chinese
// text never comes out as empty boxes.
#include <QString>
#include <QStringList>

// The installed family that draws the given face: the table's choice for a
// known Chinese face, the face itself when it is installed, else the family
// that stands in for 宋体.
QString SubstituteFontFace(const QString& face);

// Registers the table with QFont, so that a widget asking for "宋体" gets
// the same installed font. Called once at start; calling again is harmless.
void InstallFontSubstitutes();

// The Chinese face names the table knows (宋体, 黑体, 楷体_GB2312 …), for
// lists that offer faces by the names the system stores.
QStringList StoredFaceNames();
