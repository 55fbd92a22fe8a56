#pragma once
// Text helpers the whole system leans on: integers read from texts with a
// default, double-byte (GBK) character boundaries, tab-separated clipboard
// tables and the device-unit factor of a printer.
#include <QByteArray>
#include <QString>
#include <QStringView>

class QPaintDevice;

// A text that is blank after trimming blanks, tabs, CR and LF gives the
// default; a number IsNumber accepts gives its integer part ("12.9" gives
// 12, "-3" gives -3); any other text gives 0 (also " 12" and ".5").
// Values beyond the type's range saturate.
int TextToInt(QStringView text, int defaultValue = 0);
long TextToLong(QStringView text, long defaultValue = 0);
