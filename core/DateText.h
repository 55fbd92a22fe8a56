#pragma once
// Dates as eight-digit texts (YYYYMMDD; four or six digits for a year or a
// month as range ends): checks, completion of ranges, day counts (also by
// thirty-day months) and Chinese captions of dates and periods.
#include <QDate>
#include <QDateTime>
#include <QString>

// The current local time formatted by a strftime format ("%Y%m%d%H%M%S",
// "%Y年%m月%d日%H时%M分").
QString NowText(const QString& format);
// A moment formatted as NowText formats the current one.
QString TimeText(const QDateTime& at, const QString& format);
// The date a new document or query of a year file proposes: the file's
// accounting year followed by today's month and day ("%Y%m%d"), on 29
// February the 28th in a year without a 29th. Without a year (0: no
// session) today itself.
QString YearDateToday(int year);
// A date kept from an earlier document or query (the last one shown) as a
// new one of the year file proposes it: kept when it lies in that year,
// else YearDateToday, so that a text carried from last year's file does
// not propose last year.
QString YearDateProposed(const QString& kept, int year);
// The date as "%Y%m%d".
QString DateToYmd(const QDateTime& value);
QString DateToYmd(const QDate& value);

// 28 to 31 by the Gregorian rule; -1 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// The year, month and day fields of a date text (bytes 1-4, 5-6 and 7-8),
// each read as "%d" reads it; 0 for a field that holds no number.
void SplitDateText(const QString& text, int& year, int& month, int& day);
// Calendar days from the first date to the second, which is not earlier.
int DaysFromTo(int y1, int m1, int d1, int y2, int m2, int d2);
// Days from one date text to another, negative when from is later; with
// thirtyDay set, every whole month counts 30 days and the rest actual days.
// -1 when a text cannot be completed to eight digits.
int DaysBetween(const QString& from, const QString& to, bool thirtyDay);
// Completes range ends: a year from gets "0101", a month from "01"; a year
// to gets "1231", a month to its last day. TRUE when both have 8 bytes.
bool CompleteDateRange(QString& from, QString& to);
// 0 with the text normalised, or -1 (shorter than 8 bytes), -2 (year
// before 1900), -3 (month outside 1 to 12), -4 (day outside the month).
int CheckDateText(QString& text);
// "2016年12月10日", "2016-12-10" with separator "-", "2016年12月" for six
// digits; "" for an empty text.
QString DateToChineseText(const QString& text, const QString& separator = QString());
// The caption of a period; compact captions leave out what both ends share
// ("2016年", "2016年01月～03月", "2016年01月05日～20日"). "" when an end
// does not have 4, 6 or 8 bytes.
QString PeriodCaption(const QString& from, const QString& to, const QString& separator = QString(),
                      bool compact = false);
