#pragma once
// The WHERE conditions of the modules' fetch functions, built from the
// period and code-mask arguments of a formula, and the tidying of the fetch
// function names. Arguments are evaluated with the calculator that runs the
// formula, so they may be variables or expressions; failures leave their
// code in that calculator (-207 month, -208 range, -209 list) and the output
// untouched. The conditions come from the one builder: every evaluated text
// reaches them quoted, and a code's characters match only themselves except
// the mask's own wildcards "*" and "?".
#include <QList>
#include <QString>

#include <utility>

class CCaculate;
class Condition;

// A period argument read: its fields' months, each field a range in order
// (one month twice), and the mode it was read for.
struct FetchPeriod {
    int mode = 0;
    QList<std::pair<int, int>> months;
};

// The period's months, ";"-separated fields each one month or a range
// "m1:m2". Mode 0: rows in those months (opening rows left out when the
// marker column is given); 1: rows before the month (with that month's
// opening rows); 2: rows up to and including the month. Modes 1 and 2 take
// one month only.
bool BuildPeriodCondition(CCaculate& calc, const QString& period, int mode, const QString& monthColumn,
                          const QString& markerColumn, Condition& condition);
// BuildPeriodCondition in two steps, for a caller that learns the month
// column only after the period was read: the months (errors as there), then
// their condition on the column.
bool ReadFetchPeriod(CCaculate& calc, const QString& period, int mode, FetchPeriod& read);
Condition FetchPeriodCondition(const FetchPeriod& period, const QString& monthColumn, const QString& markerColumn);
// "m" or "m1:m2" as two months in order; -207 for anything else.
bool ParseMonthRange(CCaculate& calc, const QString& text, int& first, int& last);
// The code mask's fields as conditions on the code column: the code itself
// (or its pattern) and, with a level separator, everything below it;
// without one, every code that begins with the field.
bool BuildCodeMaskCondition(CCaculate& calc, const QString& mask, const QString& column, const QString& separator,
                            Condition& condition);
// The fetch kind token in its normal form: -1 invalid (token unchanged),
// 1 it was in lower case, 0 it held capitals.
int NormalizeEntryKind(CCaculate& calc, QString& token);
// "fj12" into "fj" and "12"; false when the part from the first digit on
// holds anything but digits.
bool SplitNameAndNumber(QString& name, QString& number);
