#pragma once
// Parameter rows for tests, written and read through the parameter table's
// one declaration (ParamRec::Table()), so a test neither restates its
// columns nor writes its statements.
//
//   lxtest::InsertParam(db, ParamCode::DimCounterparts, 0, "501", "601");
//   lxtest::ParamTexts(db, ParamCode::ItemLevelLengths, {}, [](const ParamRec& r) { return r.CsVal; });
#include "core/Condition.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/SortOrder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lxtest {

inline ParamRec ParamRow(int cs, int csn, const QString& csna, const QString& csval)
{
    ParamRec row;
    row.Set(cs, csn, csna, csval);
    return row;
}

inline void InsertParam(CDaoDatabase* db, int cs, int csn, const QString& csna, const QString& csval)
{
    ParamRec::Table().Insert(db, ParamRow(cs, csn, csna, csval));
}

// By number, then value.
inline SortOrder ByNumberAndValue()
{
    return SortOrder::By(QStringLiteral("CSN")).Then(QStringLiteral("CSVAL"));
}

// The rows of the code that the condition selects, by number and value
// unless another order is given. Texts read without their trailing blanks.
inline QList<ParamRec> ParamRows(CDaoDatabase* db, int cs, const Condition& where = {},
                                 const SortOrder& order = ByNumberAndValue())
{
    return ParamRec::Table().Select(db, Condition::Equals(QStringLiteral("CS"), cs) && where, order);
}

// One text per selected row, in the rows' order.
inline QStringList ParamTexts(CDaoDatabase* db, int cs, const Condition& where,
                              const std::function<QString(const ParamRec&)>& text,
                              const SortOrder& order = ByNumberAndValue())
{
    QStringList out;
    for (const ParamRec& row : ParamRows(db, cs, where, order)) {
        out << text(row);
    }
    return out;
}

// "CsN=CsVal" for each selected row.
inline QStringList NumberedValues(CDaoDatabase* db, int cs, const Condition& where = {})
{
    return ParamTexts(db, cs, where, [](const ParamRec& r) { return QString::number(r.CsN) + '=' + r.CsVal; });
}

// How many rows of the code the condition selects.
inline int CountParams(CDaoDatabase* db, int cs, const Condition& where = {})
{
    return ParamRec::Table()->Count(db, Condition::Equals(QStringLiteral("CS"), cs) && where);
}

inline Condition ParamNumber(int csn) { return Condition::Equals(QStringLiteral("CSN"), csn); }
inline Condition ParamName(const QString& csna) { return Condition::Equals(QStringLiteral("CSNA"), csna); }
inline Condition ParamValue(const QString& csval) { return Condition::Equals(QStringLiteral("CSVAL"), csval); }

} // namespace lxtest
