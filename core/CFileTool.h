#pragma once
// File-tool services on report cell texts and fonts.
#include "core/LOGFONT.h"

#include <QString>

class CFileTool {
public:
    // Cell format codes embedded in report cell texts.
    static constexpr char16_t kEsc = 0x1B;  // starts a code
    static constexpr char16_t kFs = 0x1C;   // ends the parameter of an "O", "P" or "Q" code

    // Removes the format codes (ESC followed by "A" to "I", or ESC and "O",
    // "P" or "Q" up to and including the next FS) and keeps at most
    // maxLength visible GBK bytes, never splitting a double-byte character
    // (so one byte more may be kept). Returns the GBK bytes consumed from
    // the source; text becomes the visible part and maxLength the number of
    // visible bytes kept.
    static int StripFormatCodes(QString& text, int& maxLength);

    // Height 14, weight 400, GB2312, pitch and family 32, face "宋体".
    static void DefaultFont(LOGFONT& font);
};
