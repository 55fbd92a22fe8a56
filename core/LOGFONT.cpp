/*
 * Maps a field number to a member of the font record, once for reading and once for writing. The
 * two switches must number the fields alike, or a value written under one number would be read
 * back from another field.
 */
#include "core/LOGFONT.h"

int LogFontField(const LOGFONT& f, int n)
{
    switch (n) {
    case 0: return f.lfHeight;
    case 1: return f.lfWidth;
    case 2: return f.lfEscapement;
    case 3: return f.lfOrientation;
    case 4: return f.lfWeight;
    case 5: return f.lfItalic;
    case 6: return f.lfUnderline;
    case 7: return f.lfStrikeOut;
    case 8: return f.lfCharSet;
    case 9: return f.lfOutPrecision;
    case 10: return f.lfClipPrecision;
    case 11: return f.lfQuality;
    // Takes 12 and also every number outside 0 to 11, so no number is refused.
    default: return f.lfPitchAndFamily;
    }
}

void SetLogFontField(LOGFONT& f, int n, int v)
{
    switch (n) {
    case 0: f.lfHeight = v; break;
    case 1: f.lfWidth = v; break;
    case 2: f.lfEscapement = v; break;
    case 3: f.lfOrientation = v; break;
    case 4: f.lfWeight = v; break;
    // The cast keeps the value modulo 256: 300 is stored as 44 and -1 as 255.
    case 5: f.lfItalic = quint8(v); break;
    case 6: f.lfUnderline = quint8(v); break;
    case 7: f.lfStrikeOut = quint8(v); break;
    case 8: f.lfCharSet = quint8(v); break;
    case 9: f.lfOutPrecision = quint8(v); break;
    case 10: f.lfClipPrecision = quint8(v); break;
    case 11: f.lfQuality = quint8(v); break;
    default: f.lfPitchAndFamily = quint8(v); break;
    }
}
