#pragma once
// Number texts: the display form of amounts and quantities, the plain form
// formulas and stored texts carry, reading number texts back, money amounts
// in capital numerals, zero-padded codes and spreadsheet column letters.
// All functions are stateless and independent of the C locale.
#include <QString>
#include <QStringView>

// A double counts as zero when its absolute value is below this.
inline constexpr double kZeroTolerance = 1e-7;

// Display text of a number. Zero (after rounding to the larger of the two
// decimal counts) is blank, or printed with the least decimals when showZero
// is set; trailing zeros beyond the least decimals are dropped; thousands
// separators are inserted when the width leaves room for them, the number is
// right-aligned in a positive width and a width too small for the digits
// gives that many "*".
QString NumberToText(double value, int width, int leastDecimals, int mostDecimals, bool showZero);

// NumberToText, then, when prefix is not empty and the text is not blank,
// the prefix followed by the text trimmed of blanks, tabs, CR and LF.
QString FormatNumber(double value, int width, int leastDecimals, int mostDecimals, bool showZero = false,
                     const QString& prefix = QString());
QString FormatInteger(int value, int width, int leastDecimals, int mostDecimals, bool showZero = false,
                      const QString& prefix = QString());

// The number as formulas and stored texts carry it: at most six decimals,
// no separators, zero as the empty text.
QString FormatNumberPlain(double value);

// The largest amount a stored double keeps exactly to the cent, 2^46 - 0.01:
// below 2^46 neighbouring doubles lie at most 1/128 apart, so every cent
// value reads back as itself; from 2^46 on they lie 1/64 apart and cents
// merge (99,999,999,999,999.99 reads back as ...999.98).
inline constexpr double kLargestAmount = 70368744177663.99;

// A finite amount no larger in size than kLargestAmount.
bool IsAmountInRange(double value);
// The message that refuses an amount beyond kLargestAmount.
QString AmountRangeMessage();
// An amount in range in whole cents, rounded half away from zero; exact for
// every amount the amount fields accept, where value * 100 in doubles is not.
long long AmountToCents(double value);

// Rounds half away from zero at the decimal text (a bias of 1e-10 covers
// doubles held just below their decimal value); decimals < 0: unchanged.
double RoundTo(double value, int decimals);

// TRUE for a plain decimal number: an optional leading "-", digits and at
// most one "."; leading zeros of the integer part and trailing zeros of the
// decimals are not counted against the limits. Limits <= 0 mean no limit,
// except that mostDecimals == 0 forbids the point. "", "-" and "." pass.
bool IsNumber(QStringView text, int mostIntegerDigits = -1, int mostDecimals = -1);

// The value of a text IsNumber accepts, else 0.0 (also for "1,234").
double TextToDouble(QStringView text);

int Sign(double value);
int SignOfInt(int value);
int AbsInt(int value);
int MinInt(int a, int b);
int MaxInt(int a, int b);

// Money amount in Chinese capital numerals: 12345.67 gives
// "壹万贰仟叁佰肆拾伍元陆角柒分", 1005 gives "壹仟零伍元整".
QString AmountInWords(double amount);

// The capital digit (0 to 9) followed by the unit of its position: 0 元,
// 1 拾, 2 佰, 3 仟, 4 万, 8 亿, 12 万 (of 万亿) ..., -1 角, -2 分.
QString DigitWithUnit(short digit, short position);

// Decimal digits written as "○一二三四五六七八九"; a minus sign stays.
QString ChineseNumerals(int value);

// abs(n) with leading zeros to the width. Zero with allowZero cleared gives
// "" and FALSE; a number wider than the width keeps its last digits and
// gives FALSE; a negative n loses its sign and gives FALSE.
bool ZeroPadNumber(int n, QString& text, int width, bool allowZero);
// Reads the text as an integer (0 when unreadable) and rewrites it padded.
bool ZeroPadText(QString& text, int width, bool allowZero);
QString ZeroString(int n, int width);

// TRUE when every character is a decimal digit ("" passes).
bool IsAllDigits(QStringView text);

// Digit groups joined by single separators, neither first nor last, no
// group after a separator starting with "0", at most mostSeparators of them
// (< 0: any). "" passes.
bool IsValidSeparatedNumber(QStringView text, int mostSeparators, QChar separator);

// Steps the trailing digits up or down by one in place, keeping their
// width; FALSE (text unchanged) when there are none or the carry would
// leave them ("x99" cannot step up, "x00" cannot step down).
bool StepTrailingNumber(QString& text, bool up);

// Spreadsheet columns in bijective base 26: 0 A, 25 Z, 26 AA, 701 ZZ.
int ColumnLettersToIndex(QStringView letters);
QString ColumnNumberToLetters(int n);  // letters of abs(n)
QString ColumnIndexToLetters(int n);   // "" for a negative index

// "#,##0" followed by "." and n zeros when n > 0 (at most 30, as many as a
// spreadsheet keeps).
QString ExcelNumberFormat(int decimals);

// Reads a leading integer as "%d" does (blanks, sign, digits; saturating);
// FALSE when no digit follows.
bool ScanInt(QStringView text, long long& value);
