/*
 * Holds one process-wide list of derived tables and runs their callbacks on a given database in
 * the order of registration. SuspendKeptTables belongs before a bulk load of rows and
 * RebuildKeptTables after it; an entry that lacks a callback is passed over.
 */
#include "core/KeptTables.h"

#include <QList>

namespace {

QList<KeptTable>& Registry()
{
    // Built on first use, so a registration made during static initialization finds it ready.
    static QList<KeptTable> tables;
    return tables;
}

} // namespace

void RegisterKeptTable(const KeptTable& table)
{
    for (KeptTable& t : Registry()) {
        if (t.name.compare(table.name, Qt::CaseInsensitive) == 0) {
            // Replaced in place, so the table keeps its turn in the later passes.
            t = table;
            return;
        }
    }
    Registry().append(table);
}

bool IsKeptTable(const QString& name)
{
    for (const KeptTable& t : Registry()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void SuspendKeptTables(CDaoDatabase* db)
{
    for (const KeptTable& t : Registry()) {
        if (t.suspend) {
            t.suspend(db);
        }
    }
}

void RebuildKeptTables(CDaoDatabase* db)
{
    for (const KeptTable& t : Registry()) {
        if (t.rebuild) {
            t.rebuild(db);
        }
    }
}

QStringList CheckKeptTables(CDaoDatabase* db)
{
    QStringList mended;
    for (const KeptTable& t : Registry()) {
        if (t.check && t.check(db)) {
            mended << t.name;
        }
    }
    return mended;
}
