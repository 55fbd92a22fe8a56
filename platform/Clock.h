#pragma once
// The program's one reading of the wall clock. Every date or time the
// program stores, names a file by or proposes comes from here, so that a
// moment read once serves a whole operation and a test can hand in the
// moment it needs (the turn of a second, a day or a year).
#include <QDateTime>

// The local date and time now, or the moment fixed by SetFixedClock.
QDateTime ClockNow();

// Fixes the clock at a moment (an invalid one lets it run again) and
// returns the moment fixed before (invalid: none). For tests; the program
// itself never fixes it.
QDateTime SetFixedClock(const QDateTime& at);
