#pragma once
// Reading a forward-only walk (platform/jet/CDaoRowReader.h) by column
// name. The places are looked up once, when the statement has run, so the
// reads of every row cost what a read by position costs and do not depend
// on the order of the select list. A computed column is found under its
// alias ("Rtrim(KNO) As KNO", "Sum(MY) As MY").
#include "platform/jet/CDaoRowReader.h"

#include <QString>

// The place of the named column in the result (names compare without regard
// to case); a name the result lacks is refused as the engine refuses an
// unknown name (CDaoException 3265).
int ColumnOf(const CDaoRowReader& rows, const char* name);
int ColumnOf(const CDaoRowReader& rows, const QString& name);
