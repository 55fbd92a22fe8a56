#pragma once
// The one quoter of the system: every text that comes from outside the
// program (typed, imported, pasted, read from a file) reaches a statement
// through these helpers or as a bound parameter (JetParams).
#include <QString>

// The text as a string literal: apostrophes around it, each apostrophe inside doubled.
QString SqlQuote(const QString& text);

// The text with each apostrophe doubled, for placing between apostrophes that
// the statement's format already holds ("... Where KNO='%1'").
QString SqlEscape(const QString& text);

// The text with each apostrophe doubled and each Like wildcard (* ? # [)
// written as a one-character class, for placing between the apostrophes of a
// Like pattern where the text must match only itself ("KNO Like '%1-*'").
QString SqlLikeEscape(const QString& text);

// The text with each Like wildcard (* ? # [) written as a one-character class
// and apostrophes left as they are: a pattern matching only the text, for a
// bound value. SqlLikeEscape is this with the apostrophes doubled.
QString LikeLiteral(const QString& text);

// The range [low, high) of the engine's text order that holds every text
// beginning with the prefix (letters without regard to case), so that a
// column's index can serve a Like on it; the Like itself still decides. False
// when the prefix is empty or holds a character (outside printable ASCII, a
// trailing blank) for which no range is certain.
bool LikePrefixRange(const QString& prefix, QString& low, QString& high);

// A table, column or index name in brackets. Names holding a bracket cannot
// be written and raise CDaoException 3125.
QString SqlName(const QString& name);
