#pragma once
// Parameter rows for tests, only through the product's own parameter record:
// rows stored exactly as given (a value a user's old file may hold too) and
// rows read back from the table itself, never from a value kept in memory.
#include "core/Condition.h"
#include "core/ParamRec.h"
#include "core/SortOrder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

class CDaoDatabase;

inline void PrintTo(const ParamRec& row, std::ostream* os)
{
    *os << '{' << row.Cs << ',' << row.CsN << ",\"" << row.CsNa.toStdString() << "\",\"" << row.CsVal.toStdString()
        << "\"}";
}

namespace lxtest {

ParamRec Param(int cs, int csn, const QString& csna, const QString& csval);

// Stores the rows as given, in order, each through the record's insert.
void PutParams(CDaoDatabase* db, const QList<ParamRec>& rows);
void PutParam(CDaoDatabase* db, int cs, int csn, const QString& csna, const QString& csval);

// Deletes the rows the condition selects (every row without one); returns how many.
int DeleteParams(CDaoDatabase* db, const Condition& where = {});

// The rows of one code.
Condition ParamsOf(int cs);
// The rows of one code and number.
Condition ParamAt(int cs, int csn);

// Rows by number, then value.
SortOrder NumberThenValue();
// Rows of a given number, name or value (combine with ParamsOf).
Condition ParamNumber(int csn);
Condition ParamName(const QString& csna);
Condition ParamValue(const QString& csval);

// The stored rows the condition selects, in the order given (the engine's
// without one), texts without their trailing blanks.
QList<ParamRec> ParamRows(CDaoDatabase* db, const Condition& where, const SortOrder& order = {});
// The same rows each written "CsN|CsNa|CsVal".
QStringList ParamLines(CDaoDatabase* db, const Condition& where, const SortOrder& order = {});
// The same rows each written "CsNa|CsVal".
QStringList ParamNameLines(CDaoDatabase* db, const Condition& where, const SortOrder& order = {});
// One text per selected row, by number then value unless another order is given.
QStringList ParamTexts(CDaoDatabase* db, const Condition& where, const std::function<QString(const ParamRec&)>& text,
                       const SortOrder& order = NumberThenValue());
// "CsN=CsVal" for each selected row, by number then value.
QStringList NumberedValues(CDaoDatabase* db, const Condition& where);
// How many stored rows the condition selects.
int ParamCount(CDaoDatabase* db, const Condition& where);

} // namespace lxtest
