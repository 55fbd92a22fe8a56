#pragma once

#include <QByteArray>
#include <QList>

class CDaoDatabase;
class TableDeclaration;

// Lets a part of the program skip the checks that upgrade a year file's
// tables when they would find nothing to do: the file carried this build's
// stamps when the session opened it (no other build has opened it since),
// its definitions have not changed since the part's checks last passed on
// it, and the part declares its tables as it did then. Anything else, a file
// of another build, a table, column, index or trigger made or dropped by
// anyone, a declaration changed by a later program, a database that is not
// the session's year file, runs the checks in full.
class SchemaCheckMark {
public:
    // number: the part's row under ParamCode::VersionStamp; tables: the
    // declarations the part's checks bring the file to.
    SchemaCheckMark(CDaoDatabase* db, int number, const QList<TableDeclaration>& tables);

    bool IsCurrent() const;
    // Notes that the part's checks passed on the file as its definitions are
    // now; only on the session's year file.
    void Set();

    // The text that stands for the declarations: a change to any table's
    // name, columns, types, widths, key or indexes gives another.
    static QString Digest(const QList<TableDeclaration>& tables);

private:
    CDaoDatabase* m_db;
    int m_number;
    QString m_digest;
};
