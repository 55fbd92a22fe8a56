#pragma once
// Text helpers the whole system leans on: integers read from texts with a
// default, double-byte (GBK) character boundaries, tab-separated clipboard
// tables and the device-unit factor of a printer.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class QPaintDevice;

// A text that is blank after trimming blanks, tabs, CR and LF gives the
// default; a number IsNumber accepts gives its integer part ("12.9" gives
// 12, "-3" gives -3); any other text gives 0 (also " 12" and ".5").
// Values beyond the type's range saturate.
int TextToInt(QStringView text, int defaultValue = 0);
long TextToLong(QStringView text, long defaultValue = 0);

// Kind of the GBK byte at byteIndex: 0 a single-byte character, 1 the lead
// byte and 2 the trail byte of a double-byte character, -1 beyond the text.
int DbcsByteKind(const QString& text, int byteIndex);

// GBK bytes without a last lead byte whose trail byte is missing (what a
// cut by bytes leaves). Texts in memory are cut with GbkLeft, which never
// splits a character; the QString form drops a lone high surrogate.
QByteArray DropBrokenDbcsTail(const QByteArray& gbk);
QString DropBrokenDbcsTail(const QString& text);

// Size of a tab- and line-separated table ("\r\n", "\n\r" and "\r" count as
// "\n"): rows = line breaks (a last line without one is not counted), at
// least 1; columns = tab-separated cells of the first line. Separators
// inside double quotes do not count.
void MeasureTabbedText(const QString& text, int& rows, int& columns);
// The cell at 0-based row and column of such a table; "" when missing.
QString GetTabbedCell(const QString& text, int row, int column);
// Every line of such a table (the last one even without a line break) split
// into its cells, in one pass: cell (r, c) is GetTabbedCell(text, r, c).
QList<QStringList> SplitTabbedText(const QString& text);

// Device pixels per quarter millimetre across a printer page; 1 for any
// device that is not a printer (or reports no size).
int PrinterUnitsPerQuarterMm(const QPaintDevice* device);

// The text up to its first blank, tab, CR or LF.
QString TextBeforeWhitespace(const QString& text);
