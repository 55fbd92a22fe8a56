#pragma once
// A small table of numbered texts the copy tests write from this program and
// from another, and then read back from the copy to see which commits it
// holds.
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/common/TableRows.h"

#include <QString>
#include <QStringList>

namespace copyprobe {

inline void Create(CDaoDatabase* db)
{
    const TableDeclaration probe(QStringLiteral("CopyProbe"), {CharColumn("X", 20)});
    probe.Create(db);
}

// "<prefix>001" … for the numbers from..to.
inline QStringList Names(const QString& prefix, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i) {
        names << QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
    }
    return names;
}

inline void Insert(CDaoDatabase& db, const QString& prefix, int from, int to)
{
    for (const QString& name : Names(prefix, from, to)) {
        db.Execute(QStringLiteral("Insert Into CopyProbe(X) Values(?)"), dbFailOnError, {name});
    }
}

inline QStringList Read(CDaoDatabase& db)
{
    return lxtest::ReadLines(db, "Select RTrim(X) From CopyProbe Order By X");
}

} // namespace copyprobe
