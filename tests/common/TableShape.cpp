/*
 * Describes a table from the engine's own definitions, either as lines of text or as a
 * StoredTable. Both forms first look the table up in the list of tables, ignoring case, and only
 * then open it to walk its fields and indexes. The two AnyOrder functions drop the column order
 * from these forms, and the operators at the end let tests compare and print a StoredTable.
 */
#include "tests/common/TableShape.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoTableDef.h"

#include <QStringList>

#include <ostream>

namespace lxtest {

QString TableShape(CDaoDatabase& db, const QString& table)
{
    QStringList lines;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        if (info.m_strName.compare(table, Qt::CaseInsensitive) == 0) {
            // The listed name is written, not the one asked for, so two files that differ only in
            // the name's letter case give different shapes.
            lines << QStringLiteral("table %1").arg(info.m_strName);
        }
    }
    // Returning here keeps a table that is not listed from being opened, so its absence shows as
    // an empty shape.
    if (lines.isEmpty()) {
        return {};
    }
    CDaoTableDef def(&db);
    def.Open(table);
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        def.GetFieldInfo(i, f);
        lines << QStringLiteral("column %1 %2 type %3 size %4 attributes %5")
                     .arg(f.m_nOrdinalPosition)
                     .arg(f.m_strName)
                     .arg(f.m_nType)
                     .arg(f.m_lSize)
                     .arg(f.m_lAttributes);
    }
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo x;
        def.GetIndexInfo(i, x);
        // The strings are filled in by one arg() call, so a percent sign in a name is not taken
        // for a place marker. A primary key over two columns reads "index PK (KNO,MY) unique
        // primary".
        lines << QStringLiteral("index %1 (%2)%3%4")
                     .arg(x.m_strName, x.m_fields.join(QLatin1Char(',')),
                          x.m_bUnique ? QStringLiteral(" unique") : QString(),
                          x.m_bPrimary ? QStringLiteral(" primary") : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList ShapeInAnyOrder(CDaoDatabase& db, const QString& table)
{
    // For a table the file lacks, splitting the empty shape gives a list of one empty string, not
    // an empty list.
    QStringList lines = TableShape(db, table).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("column "))) {
            // Section 2 onwards skips the word "column" and the position: "column 3 KNO type 10"
            // becomes "column KNO type 10".
            line = QStringLiteral("column ") + line.section(QLatin1Char(' '), 2);
        }
    }
    lines.sort();
    return lines;
}

namespace {

// Only text and binary types carry their width; the others are named by type alone.
QString TypeText(const CDaoFieldInfo& f)
{
    switch (f.m_nType) {
    case dbText:
        return QStringLiteral("CHAR(%1)").arg(f.m_lSize);
    case dbBinary:
        return QStringLiteral("BINARY(%1)").arg(f.m_lSize);
    case dbLong:
        // A counter is stored as a long with the auto-increment attribute, so the type number
        // alone cannot tell the two apart.
        return (f.m_lAttributes & dbAutoIncrField) ? QStringLiteral("COUNTER") : QStringLiteral("LONG");
    case dbInteger:
        return QStringLiteral("SHORT");
    case dbByte:
        return QStringLiteral("BYTE");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    case dbSingle:
        return QStringLiteral("SINGLE");
    case dbCurrency:
        return QStringLiteral("CURRENCY");
    case dbDate:
        return QStringLiteral("DATETIME");
    case dbBoolean:
        return QStringLiteral("YESNO");
    case dbMemo:
        return QStringLiteral("MEMO");
    case dbLongBinary:
        return QStringLiteral("LONGBINARY");
    default:
        // A type without a name here keeps its number, so it still shows up as a difference.
        return QStringLiteral("TYPE%1").arg(f.m_nType);
    }
}

} // namespace

StoredTable LayoutOf(CDaoDatabase& db, const QString& table)
{
    StoredTable layout;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        if (info.m_strName.compare(table, Qt::CaseInsensitive) == 0) {
            layout.name = info.m_strName;
        }
    }
    if (layout.name.isEmpty()) {
        return layout;
    }
    CDaoTableDef def(&db);
    def.Open(table);
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        def.GetFieldInfo(i, f);
        // A required text field KNO of width 25 becomes "KNO CHAR(25) NOT NULL".
        layout.columns << f.m_strName + QLatin1Char(' ') + TypeText(f) +
                              (f.m_bRequired ? QStringLiteral(" NOT NULL") : QString());
    }
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo x;
        def.GetIndexInfo(i, x);
        layout.indexes << x.m_strName + QLatin1Char('(') + x.m_fields.join(QLatin1Char(',')) + QLatin1Char(')') +
                              (x.m_bUnique ? QStringLiteral(" unique") : QString()) +
                              (x.m_bPrimary ? QStringLiteral(" primary") : QString());
    }
    // Only the indexes are sorted; the columns stay in field order, which the comparison below
    // takes into account.
    layout.indexes.sort();
    return layout;
}

// The table is taken by value, so sorting leaves the caller's copy as it was.
StoredTable InAnyOrder(StoredTable table)
{
    table.columns.sort();
    table.indexes.sort();
    return table;
}

bool operator==(const StoredTable& a, const StoredTable& b)
{
    // Indexes have no order in a file.
    QStringList x = a.indexes;
    // Copies are sorted because either side may be written by hand in any order. Column order and
    // the letter case of names do count.
    QStringList y = b.indexes;
    x.sort();
    y.sort();
    return a.name == b.name && a.columns == b.columns && x == y;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredTable.
void PrintTo(const StoredTable& table, std::ostream* out)
{
    *out << table.name.toStdString() << " (" << table.columns.join(QLatin1Char(',')).toStdString() << ") ["
         << table.indexes.join(QLatin1Char(' ')).toStdString() << "]";
}

} // namespace lxtest
