#pragma once
// The one place that knows GBK: files and byte counts that the system measures
// in GBK bytes (column widths, cuts, caret steps) go through these helpers.
#include <QByteArray>
#include <QString>

// Bytes that the character starting at text[pos] takes in GBK (1 or 2; a
// surrogate pair, which GBK cannot hold, counts as 2 like its replacement).
int GbkCharBytes(const QString& text, qsizetype pos);

// Length of the text in GBK bytes.
int GbkLength(const QString& text);

// The longest prefix of the text that fits into maxBytes GBK bytes without
// cutting a double-byte character.
QString GbkLeft(const QString& text, int maxBytes);

QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);

// GBK bytes before the character at index (the byte position of that
// character).
int GbkByteOffset(const QString& text, qsizetype index);

// Index of the character that holds the byte at bytePos (a trail byte
// belongs to its lead byte's character); text.size() at or beyond the end,
// 0 for a negative position.
qsizetype GbkIndexAtByte(const QString& text, int bytePos);

// The characters that start at or after startByte and fit whole into
// bytes GBK bytes (bytes < 0: up to the end).
QString GbkMid(const QString& text, int startByte, int bytes = -1);

// The GBK code of a character: the byte itself for ASCII, lead * 256 + trail
// for a double-byte character, 0 when GBK has no code for it. Sorting texts by
// these codes puts the common hanzi in pinyin order.
int GbkCodeOf(char32_t ch);
