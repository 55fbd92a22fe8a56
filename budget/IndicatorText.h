#pragma once
// The texts of indicator documents (body and notes): line breaks in their
// stored form, paragraphs with or without an indent, and pieces cut by GBK
// bytes.
#include <QString>
#include <QStringList>

// Encode: every "\n" becomes the byte 0x14, then every "\r" 0x15, so that a
// text with line breaks fits a fixed-width column; decode reverses it.
QString EncodeLineBreaks(const QString& text, bool encode);

// Tabs removed, spaces trimmed at both ends, and every line after a "\r\n"
// trimmed of spaces; with indent every line but the first starts with four
// spaces. Spaces before a "\r\n" are kept.
QString FormatParagraphs(const QString& text, bool indent);

// The text as it stands cut into five pieces of at most mostBytes GBK bytes
// on character boundaries; the rest is dropped and missing pieces are empty.
QStringList CutTextPieces(const QString& text, int mostBytes);

// The text through FormatParagraphs (no indent), cut into five pieces of at
// most mostBytes GBK bytes on character boundaries; the rest is dropped and
// missing pieces are empty.
QStringList SplitTextPieces(const QString& text, int mostBytes);
