#pragma once
#include "platform/LOGFONT.h"

// The system's default font: 14, weight 400, character set 134, pitch and
// family 32, face 宋体.
inline LOGFONT DefaultFont()
{
    LOGFONT font;
    font.lfHeight = 14;
    font.lfWeight = 400;
    font.lfCharSet = 134;
    font.lfPitchAndFamily = 32;
    font.lfFaceName = QStringLiteral("宋体");
    return font;
}
