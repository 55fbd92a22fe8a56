#pragma once
// The document number words (文号字, such as 财预) of a year file: SysCsTab
// rows of code 9134, one word each, unique, in word order. Adding, renaming
// and deleting refuse with a message; a rename reaches every document
// header and row that uses the word.
#include "core/ParamCodes.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;

namespace NumberWords {
// The SysCsTab code of the words.
inline constexpr int kParamCode = ParamCode::NumberWords;
// The widest word: the width of the documents' word column.
inline constexpr int kMostBytes = 40;
}

// The stored words in word order.
QStringList LoadNumberWords(CDaoDatabase* db);

// Adds the word; false after a refusal shown (empty, a duplicate).
bool InsertNumberWord(const QString& word, CDaoDatabase* db);
// Renames a word in the list and in every document in one transaction;
// the same word is a success that changes nothing. False after a refusal
// shown (empty, a duplicate).
bool RenameNumberWord(const QString& newWord, const QString& oldWord, CDaoDatabase* db);
// Deletes a word no document header uses; false without a message for an
// empty word, after "该文号字已被使用！" for a used one.
bool DeleteNumberWord(const QString& word, CDaoDatabase* db);
