#pragma once
// Input types of editable fields ("STRING DIGIT", "NUMBER 0 99",
// "MDBSTRING", "TIMESTRING", "CLASSNOSTRING" ...) and the test of whether an
// edit is acceptable under one.
#include <QString>
#include <QStringView>

// TRUE when inserting `inserted` at GBK byte `position` of `current` gives
// an acceptable text for the input type. Callers pass the whole candidate
// text as `inserted` with an empty current text and position 0.
//   "STRING <allowed> <forbidden>": limit1 = most bytes (<= 0: none).
//   "MDBSTRING": "STRING NOT |[]'".
//   "NUMBER [lower [upper]]", "DOUBLE ...": limit1 = most integer digits
//     (<= 0: none), limit2 = most decimals (0: no point, < 0: none);
//     "DOUBLE" drops "," from the text first. A lower bound of 0 or more
//     only refuses negatives, so a value can be typed digit by digit. A
//     field of at most two decimals holds an amount and takes none larger
//     in size than kLargestAmount; refused so, `why` (when given) gets the
//     message that says so, and stays empty on any other refusal.
//   "TIMESTRING": limit1 = layout code (100 year, 10 month, 1 day).
//   "CLASSNOSTRING [separator]": limit1 = most separators (< 0: any),
//     limit2 = most bytes (<= 0: none).
bool ValidateByType(const QString& inserted, const QString& current, int position, const QString& inputType,
                    int limit1, int limit2, QString* why = nullptr);

// What a column's cell or field refuses beyond its type: a number column
// may keep amounts whatever its decimals; the caption names the column in
// a refusal.
struct ColumnValueRule {
    QString caption;
    bool keepsAmounts = false;
};

// As ValidateByType, for a value typed or put into a column's cell, which
// never cuts a value without a word: an edit refused for its size alone gets
// in `why` the message that says so; an amount (a field of two decimals, or
// any number field of a column that keeps amounts) larger than
// kLargestAmount the amount rule's message, a longer text the bytes the
// column takes, a number of more digits before or after its point than the
// column takes both limits (FieldLimits.h, with the caption). An edit the
// type refuses for what it is (a letter in a number, a sign the field does
// not take, a date that is no date) leaves `why` empty.
bool ValidateColumnValue(const QString& inserted, const QString& current, int position, const QString& inputType,
                         int limit1, int limit2, const ColumnValueRule& rule, QString* why);

// 1 when every character of the text matches the class, -1 when none does,
// 0 otherwise (1 for the empty text).
int MatchCharClass(QStringView charClass, QStringView text);

// TRUE when the character (a QChar, or a surrogate pair as one double-byte
// character) matches the class: "NOT..." everything; "UPPERCHAR",
// "LOWERCHAR", "SPACE", "DIGIT", "ASCII", "CHAR_DIGIT", "CHAR" test a
// single-byte character by kind; any other class, and every double-byte
// character, match when the character occurs in the class text.
bool CharMatchesClass(QStringView charClass, QStringView ch);

// Assembles typed GBK bytes into text: a lead byte (128 or more) is held
// until its trail byte arrives; control characters give "". A code above
// 255 is already a whole character and comes back as it is.
QString CombineDbcsChar(unsigned code, int& pendingLead);
