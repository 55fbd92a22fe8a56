/*
 * Reshapes text in memory, with no state kept between calls but constant strings. Line breaks are
 * swapped for control characters and back by plain replacement. Paragraphs are rebuilt one line at
 * a time, and SplitTextPieces hands that unindented result to CutTextPieces, which takes piece
 * after piece off the front.
 */
#include "budget/IndicatorText.h"

#include "core/TextHelpers.h"
#include "platform/GbkText.h"

QString EncodeLineBreaks(const QString& text, bool encode)
{
    static const QString lf = QStringLiteral("\n");
    static const QString cr = QStringLiteral("\r");
    static const QString lfCode = QString(QChar(0x14));
    static const QString crCode = QString(QChar(0x15));
    if (encode) {
        return ReplaceAll(ReplaceAll(text, lf, lfCode), cr, crCode);
    }
    return ReplaceAll(ReplaceAll(text, lfCode, lf), crCode, cr);
}

QString FormatParagraphs(const QString& text, bool indent)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    const QString prefix = indent ? QStringLiteral("    ") : QString();
    QString rest = TrimChars(RemoveChars(text, u"\t"), u" ");
    QString out;
    for (qsizetype at = rest.indexOf(lineEnd); at >= 0; at = rest.indexOf(lineEnd)) {
        out += prefix + rest.left(at + 2);
        rest = TrimChars(rest.mid(at + 2), u" ");
    }
    out += prefix + rest;
    // The loop also indents the first line, so its four spaces are cut off here.
    return indent ? out.mid(4) : out;
}

QStringList SplitTextPieces(const QString& text, int mostBytes)
{
    return CutTextPieces(FormatParagraphs(text, false), mostBytes);
}

QStringList CutTextPieces(const QString& text, int mostBytes)
{
    QString rest = text;
    QStringList pieces;
    for (int i = 0; i < 5; ++i) {
        const QString piece = GbkLeft(rest, mostBytes);
        pieces << piece;
        // Advances by the characters taken, since mostBytes counts GBK bytes.
        rest = rest.mid(piece.size());
    }
    return pieces;
}
