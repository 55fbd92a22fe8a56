#pragma once
// Values as the expression functions and column assignments see them, and the
// conversions between numbers and texts the engine made (VBA rules). Internal
// to the database layer.
#include <QByteArray>
#include <QString>

#include <string_view>

struct JetValue {
    enum Kind { Null, Int, Real, Text, Blob };
    Kind kind = Null;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes; // UTF-8 for Text, raw for Blob

    static JetValue MakeInt(qint64 v) { JetValue x; x.kind = Int; x.i = v; return x; }
    static JetValue MakeReal(double v) { JetValue x; x.kind = Real; x.d = v; return x; }
    static JetValue MakeText(QByteArray utf8) { JetValue x; x.kind = Text; x.bytes = std::move(utf8); return x; }
    static JetValue MakeBlob(QByteArray b) { JetValue x; x.kind = Blob; x.bytes = std::move(b); return x; }

    bool IsNull() const { return kind == Null; }
    bool IsNumber() const { return kind == Int || kind == Real; }
    double Number() const { return kind == Int ? double(i) : d; }
};

// Round half to even, as the engine rounds a real it stores in an integer.
double RoundHalfEven(double v);

// The text of a number (CStr): integers plainly, reals with up to 15
// significant digits and no trailing zeros, "1E+20" for very large or small.
QByteArray NumberText(double v);
QByteArray NumberText(qint64 v);
// The text a value converts to: numbers as above, texts as they are, blobs as UTF-8.
QByteArray ValueText(const JetValue& v);

// A numeric text in the engine's sense: blanks around it, an optional sign,
// digits with at most one point, an optional exponent (E or D), or &H / &O
// numbers. False for anything else, the empty text included.
bool ParseNumericText(std::string_view text, double& out);

// VBA Val: blanks, tabs and line feeds are skipped anywhere; reads sign,
// digits, point and exponent, or &H / &O, and stops at the first other character.
double VbaVal(std::string_view text);

// Number of a value for arithmetic: numbers as they are, numeric texts parsed;
// false for other texts and blobs.
bool ValueNumber(const JetValue& v, double& out);

// Storing a value in a column of the given field type and size. Throws
// CDaoException 3163 (text too wide in GBK bytes), 3349 (out of range) or
// 3464 (not a number). Texts lose their trailing blanks; Null stays Null.
JetValue CoerceToColumn(const JetValue& v, int daoType, int size);

// CoerceToColumn for a UTF-8 text stored in a text or memo column, without
// building a value: the length of the bytes to store (trailing blanks cut
// for a text column). Throws 3163 when the text is too wide; -1 when the
// bytes are no valid UTF-8 or the column is of another type, which
// CoerceToColumn then decides.
int StoredTextLength(const char* text, int length, int daoType, int size);

// Date numbers: days since 1899-12-30 with the time as the fraction.
double OleDateFromParts(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
// Reads "yyyy-mm-dd", "yyyy/m/d", "m/d/yyyy" with an optional "hh:nn[:ss]".
bool ParseDateText(std::string_view text, double& out);

// Length of a UTF-8 text in characters, and the byte offset of character n.
int Utf8Chars(std::string_view text);
qsizetype Utf8Offset(std::string_view text, qsizetype chars);
// Decodes the character at text[pos]; returns its byte length (at least 1).
int Utf8Decode(std::string_view text, qsizetype pos, char32_t& ch);
