#pragma once
// The one place that knows GBK: files and byte counts that the system measures
// in GBK bytes (column widths, cuts, caret steps) go through these helpers.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Bytes that the character starting at text[pos] takes in GBK: 1 for ASCII,
// else 2. A character GBK cannot hold is written as one replacement byte but
// still counted as 2, so widths measured here never understate a text.
int GbkCharBytes(QStringView text, qsizetype pos);
// The UTF-16 units of the character starting at text[pos]: 2 for a
// surrogate pair, else 1.
qsizetype GbkCharUnits(QStringView text, qsizetype pos);

// Length of the text in GBK bytes.
int GbkLength(const QString& text);

// The longest prefix of the text that fits into maxBytes GBK bytes without
// cutting a double-byte character.
QString GbkLeft(const QString& text, int maxBytes);

// The characters that lie wholly within the GBK bytes [start, start+count)
// (count < 0: to the end); a character cut by either edge is left out.
QString GbkMid(const QString& text, int start, int count = -1);

// The longest suffix of the text that fits into maxBytes GBK bytes without
// cutting a double-byte character.
QString GbkRight(const QString& text, int maxBytes);

QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);

// As ToGbk, but every character that GBK lacks becomes the byte replacement.
QByteArray ToGbk(const QString& text, char replacement);

// GBK bytes before the character at index (the byte position of that
// character).
int GbkByteOffset(const QString& text, qsizetype index);

// Index of the character that holds the byte at bytePos (a trail byte
// belongs to its lead byte's character); text.size() at or beyond the end,
// 0 for a negative position.
qsizetype GbkIndexAtByte(const QString& text, int bytePos);

// The GBK code of a character: the byte itself for ASCII, lead * 256 + trail
// for a double-byte character, 0 when GBK has no code for it. Sorting texts by
// these codes puts the common hanzi in pinyin order.
int GbkCodeOf(char32_t ch);

// A converter for long runs of texts (files of many records): the two-byte
// codes go by tables built once from the encoding, ASCII passes through, and
// only what the tables do not hold takes the encoding's own, slower way.
class GbkConverter {
public:
    GbkConverter();
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;

    // The text in GBK; false, with out undefined, when GBK lacks a character.
    bool Encode(QStringView text, QByteArray& out);
    // The same from UTF-8.
    bool EncodeUtf8(QByteArrayView utf8, QByteArray& out);
    QString Decode(QByteArrayView gbk);
    // GBK bytes to UTF-8.
    void DecodeToUtf8(QByteArrayView gbk, QByteArray& out);

private:
    QString m_text;
};
