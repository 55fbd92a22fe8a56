#pragma once
// A font as the system stores it in print settings and report files: the
// fields and units of the classic logical-font record (height in logical
// units, weight 100 to 900, character set 134 for GB2312, face name).
#include <QString>
#include <QtGlobal>

struct LOGFONT {
    qint32 lfHeight = 0;
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    QString lfFaceName;  // at most 31 GBK bytes where a file stores it

    bool operator==(const LOGFONT&) const = default;
};

// The thirteen numeric fields by their place in the record (0 height ...
// 12 pitch and family), as settings rows number them; the byte fields keep
// their low byte when set.
int LogFontField(const LOGFONT& font, int n);
void SetLogFontField(LOGFONT& font, int n, int value);
