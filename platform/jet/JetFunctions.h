#pragma once
// The expression functions and the JETTEXT collation registered on every
// connection, and the text rules they share. Internal to the database layer.
#include <string_view>

struct sqlite3;

// Registers the collation and every jet_* function; returns an SQLite result code.
int RegisterJetFunctions(sqlite3* db);

// Text order of the engine: trailing blanks ignored, ASCII letters without
// regard to case (when fold is set), other characters by their GBK codes.
int JetTextCompare(std::string_view a, std::string_view b, bool fold = true);

// The engine's Like: * any run, ? one character, # one digit, [a-z] / [!a-z]
// classes ([*] a literal), an unclosed [ literal; letters without regard to
// case; trailing blanks of value and pattern ignored.
bool JetLike(std::string_view value, std::string_view pattern);
