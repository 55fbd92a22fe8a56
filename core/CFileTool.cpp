#include "core/CFileTool.h"

#include "platform/GbkText.h"

int CFileTool::StripFormatCodes(QString& text, int& maxLength)
{
    const int limit = maxLength;
    int consumed = 0;
    int kept = 0;
    QString visible;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        if (rest.front() == kEsc) {
            if (rest.size() == 1) {
                consumed += 1;
                break;
            }
            const char16_t c = rest[1].unicode();
            qsizetype codeLength = 1;
            if (c <= u'I') {
                codeLength = 2;
            } else if (c >= u'O' && c <= u'Q') {
                const qsizetype fs = rest.indexOf(QChar(kFs), 2);
                codeLength = fs < 0 ? 1 : fs + 1;
            }
            consumed += GbkLength(rest.left(codeLength).toString());
            rest = rest.mid(codeLength);
            if (rest.isEmpty()) {
                break;
            }
        }
        qsizetype runEnd = rest.indexOf(QChar(kEsc));
        if (runEnd < 0) {
            runEnd = rest.size();
        }
        if (limit <= 0) {
            break;
        }
        QString run = rest.left(runEnd).toString();
        int runBytes = GbkLength(run);
        if (kept + runBytes > limit) {
            // Cut at the limit, moved forward past a character it would split.
            const int room = limit - kept;
            QString cut = GbkLeft(run, room);
            if (GbkLength(cut) < room) {
                cut = run.left(cut.size() + 1);
                if (cut.back().isHighSurrogate() && cut.size() < run.size()) {
                    cut = run.left(cut.size() + 1);
                }
            }
            run = cut;
            runBytes = GbkLength(run);
        }
        visible += run;
        rest = rest.mid(run.size());
        consumed += runBytes;
        kept += runBytes;
        if (kept >= limit) {
            break;
        }
    }
    maxLength = kept;
    text = visible;
    return consumed;
}

void CFileTool::DefaultFont(LOGFONT& font)
{
    font = LOGFONT();
    font.lfHeight = 14;
    font.lfWeight = 400;
    font.lfCharSet = 134;
    font.lfPitchAndFamily = 32;
    font.lfFaceName = QStringLiteral("宋体");
}
