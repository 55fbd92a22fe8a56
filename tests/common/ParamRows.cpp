/*
 * Writes, deletes and reads parameter rows for tests through ParamRec and its table. Small
 * functions build conditions on one column each, and callers join them with &&. The functions that
 * return texts all go through ParamTexts, which reads its rows with ParamRows and turns each into
 * a text with the function it is given, so selection and order are settled in one place.
 */
#include "tests/common/ParamRows.h"

#include "core/RecordTable.h"

namespace lxtest {

// Fills a record in memory only; nothing is stored until it goes to PutParams.
ParamRec Param(int cs, int csn, const QString& csna, const QString& csval)
{
    ParamRec row;
    row.Set(cs, csn, csna, csval);
    return row;
}

void PutParams(CDaoDatabase* db, const QList<ParamRec>& rows)
{
    // One record tied to the database does all the inserts; the rows themselves need no
    // connection.
    ParamRec record(db);
    for (const ParamRec& row : rows) {
        record.Insert(row);
    }
}

void PutParam(CDaoDatabase* db, int cs, int csn, const QString& csna, const QString& csval)
{
    PutParams(db, {Param(cs, csn, csna, csval)});
}

int DeleteParams(CDaoDatabase* db, const Condition& where)
{
    return ParamRec::Table().Delete(db, where);
}

Condition ParamsOf(int cs)
{
    return Condition::Equals(QStringLiteral("CS"), cs);
}

Condition ParamAt(int cs, int csn)
{
    // Both columns must match: ParamAt(9007, 5) leaves out a row of 9007 with another number.
    return ParamsOf(cs) && ParamNumber(csn);
}

SortOrder NumberThenValue()
{
    // The value decides only between rows of equal number.
    return SortOrder::By(QStringLiteral("CSN")).Then(QStringLiteral("CSVAL"));
}

Condition ParamNumber(int csn)
{
    return Condition::Equals(QStringLiteral("CSN"), csn);
}

Condition ParamName(const QString& csna)
{
    return Condition::Equals(QStringLiteral("CSNA"), csna);
}

Condition ParamValue(const QString& csval)
{
    return Condition::Equals(QStringLiteral("CSVAL"), csval);
}

QList<ParamRec> ParamRows(CDaoDatabase* db, const Condition& where, const SortOrder& order)
{
    QList<ParamRec> rows;
    ParamRec(db).Query(where, order, rows);
    return rows;
}

QStringList ParamTexts(CDaoDatabase* db, const Condition& where, const std::function<QString(const ParamRec&)>& text,
                       const SortOrder& order)
{
    QStringList out;
    for (const ParamRec& row : ParamRows(db, where, order)) {
        out << text(row);
    }
    return out;
}

QStringList NumberedValues(CDaoDatabase* db, const Condition& where)
{
    // Gives no order, so the default of ParamTexts applies: number 2 with value x reads 2=x.
    return ParamTexts(db, where, [](const ParamRec& r) { return QString::number(r.CsN) + QLatin1Char('=') + r.CsVal; });
}

QStringList ParamLines(CDaoDatabase* db, const Condition& where, const SortOrder& order)
{
    // Passes its order on even when the caller gave none, so the number and value default of
    // ParamTexts does not apply here. A row reads like 1|0|abc.
    return ParamTexts(
        db, where,
        [](const ParamRec& r) { return QString::number(r.CsN) + QLatin1Char('|') + r.CsNa + QLatin1Char('|') + r.CsVal; },
        order);
}

QStringList ParamNameLines(CDaoDatabase* db, const Condition& where, const SortOrder& order)
{
    return ParamTexts(db, where, [](const ParamRec& r) { return r.CsNa + QLatin1Char('|') + r.CsVal; }, order);
}

int ParamCount(CDaoDatabase* db, const Condition& where)
{
    return ParamRec::Table()->Count(db, where);
}

} // namespace lxtest
