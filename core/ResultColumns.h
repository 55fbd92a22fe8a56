#pragma once
// A statement's result read by the names its select gives the columns
// ("KNO", "Sum(F*MY) As MY"), found once per statement, so that a row is
// read by what a column holds and not by where it happens to stand, and the
// reads of every row cost what a read by position costs. A computed column is
// found under its alias.
//
//   const ResultColumns columns(rows);
//   const int code = columns.At(QStringLiteral("KNO"));
#include <QString>
#include <QStringList>

class CDaoRowReader;

class ResultColumns {
public:
    // Takes the result's column names once.
    explicit ResultColumns(const CDaoRowReader& rows);

    // The place of the named column in the result (names compare without
    // regard to case). A name the result lacks throws CDaoException 3265, as
    // the engine refuses an unknown item.
    int At(const QString& name) const;
    // The same for a column a statement may hold or not: -1 when it lacks it.
    int Find(const QString& name) const;

private:
    QStringList m_names;
};

// The place of one named column, for a statement read by one or a few
// columns: ResultColumns(rows).At(name) without keeping the names.
int ColumnOf(const CDaoRowReader& rows, const char* name);
int ColumnOf(const CDaoRowReader& rows, const QString& name);
