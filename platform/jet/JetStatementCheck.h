#pragma once
// A statement text judged by the engine's own parser, without running it.
#include <QString>

// TRUE when the text is exactly one SELECT of the engine's dialect (an
// optional ";" at its end and nothing after it) over the open file's own
// tables: no second statement, no action or definition, no table of another
// file ("IN '<path>'") and no SELECT ... INTO.
bool IsSingleSelect(const QString& statement);
