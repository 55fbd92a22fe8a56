#pragma once
// A statement's result read by the names its select gives the columns
// ("KNO", "Sum(F*MY) As MY"), found once per statement, so that a row is
// read by what a column holds and not by where it happens to stand.
#include <QString>

class CDaoRowReader;

// The place of the named column in the result (names compare without
// regard to case). A name the result lacks throws CDaoException 3265, as the
// engine refuses an unknown item.
int ResultColumn(const CDaoRowReader& rows, const QString& name);
// The same for a column a statement may hold or not: -1 when it lacks it.
int FindResultColumn(const CDaoRowReader& rows, const QString& name);
