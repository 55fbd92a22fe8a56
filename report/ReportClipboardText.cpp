/*
 * Filters pasted text in one pass, character by character, copying what a report can hold and
 * noting whether anything was lost. Line breaks and tabs are handled before the control character
 * test, which would otherwise drop them.
 */
#include "report/ReportClipboardText.h"

#include "platform/GbkText.h"

#include <algorithm>

QString ReportClipboardText::FromClipboard(const QString& text, bool* dropped)
{
    QString out;
    // The cap keeps a huge clipboard from reserving its full size up front.
    out.reserve(std::min<qsizetype>(text.size(), 1 << 20));
    bool lost = false;
    int rows = 0;
    int fields = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t ch = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (ch == u'\r' || ch == u'\n') {
            // A pair of different break characters is one break.
            if (i + 1 < n && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != QChar(ch)) {
                ++i;
            }
            out += QLatin1Char('\n');
            fields = 1;
            if (++rows == kMaxRows) {
                // A text that ends with its 900th break has lost nothing.
                lost = lost || i + 1 < n;
                break;
            }
            continue;
        }
        if (ch == u'\t') {
            if (++fields > kMaxColumns) {
                // The rest of this line is beyond the last column.
                lost = true;
                qsizetype next = i;
                while (next < n && text[next] != u'\r' && text[next] != u'\n') {
                    ++next;
                }
                // Stops just before the break, so the loop's ++i lands on it and the field count
                // starts again at 1.
                i = next - 1;
                continue;
            }
            out += QLatin1Char('\t');
            continue;
        }
        if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && GbkCodeOf(ch) == 0)) {
            lost = true;
            continue;
        }
        out += QString::fromUcs4(&ch, 1);
    }
    if (dropped) {
        *dropped = lost;
    }
    return out;
}
