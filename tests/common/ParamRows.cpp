#include "tests/common/ParamRows.h"

#include "core/RecordTable.h"

namespace lxtest {

ParamRec Param(int cs, int csn, const QString& csna, const QString& csval)
{
    ParamRec row;
    row.Set(cs, csn, csna, csval);
    return row;
}

void PutParams(CDaoDatabase* db, const QList<ParamRec>& rows)
{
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
    return ParamsOf(cs) && Condition::Equals(QStringLiteral("CSN"), csn);
}

QList<ParamRec> ParamRows(CDaoDatabase* db, const Condition& where, const SortOrder& order)
{
    QList<ParamRec> rows;
    ParamRec(db).Query(where, order, rows);
    return rows;
}

QStringList ParamLines(CDaoDatabase* db, const Condition& where, const SortOrder& order)
{
    QStringList lines;
    for (const ParamRec& row : ParamRows(db, where, order)) {
        lines << QString::number(row.CsN) + QLatin1Char('|') + row.CsNa + QLatin1Char('|') + row.CsVal;
    }
    return lines;
}

QStringList ParamNameLines(CDaoDatabase* db, const Condition& where, const SortOrder& order)
{
    QStringList lines;
    for (const ParamRec& row : ParamRows(db, where, order)) {
        lines << row.CsNa + QLatin1Char('|') + row.CsVal;
    }
    return lines;
}

int ParamCount(CDaoDatabase* db, const Condition& where)
{
    return ParamRec::Table()->Count(db, where);
}

} // namespace lxtest
