/*
 * Makes the SQL for a table from its declared columns and indexes, and runs part of it. The
 * statement builders share SelectList, so inserts, selects and copies keep the declared column
 * order, and names are looked up through ColumnIndex. Upgrade runs what UpgradePlan finds missing,
 * and Read maps each result row back to declared positions. Conditions are written with marks, so
 * their Params must be bound when the text is run.
 */
#include "core/TableDeclaration.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/SchemaStatement.h"
#include "core/SortOrder.h"
#include "core/TableCopy.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"

#include <utility>

QString ColumnDeclaration::TypeSql() const
{
    switch (type) {
    case ColumnType::Long:
        return QStringLiteral("LONG");
    case ColumnType::Short:
        return QStringLiteral("SHORT");
    case ColumnType::Byte:
        return QStringLiteral("BYTE");
    case ColumnType::Counter:
        return QStringLiteral("COUNTER");
    case ColumnType::Double:
        return QStringLiteral("DOUBLE");
    case ColumnType::Single:
        return QStringLiteral("SINGLE");
    case ColumnType::Currency:
        return QStringLiteral("CURRENCY");
    case ColumnType::Char:
        // Only this type writes the width; for the others it has no effect on the SQL.
        return QStringLiteral("CHAR(%1)").arg(width);
    case ColumnType::Memo:
        return QStringLiteral("MEMO");
    case ColumnType::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnType::YesNo:
        return QStringLiteral("YESNO");
    case ColumnType::LongBinary:
        return QStringLiteral("LONGBINARY");
    }
    return {};
}

// Together with ReadsAsDouble this decides which array of the record set a column is read from in
// Read. The two must not overlap; a type in neither is read as text, except LongBinary, which Read
// leaves out.
bool ColumnDeclaration::ReadsAsLong() const
{
    return type == ColumnType::Long || type == ColumnType::Short || type == ColumnType::Byte ||
           type == ColumnType::Counter || type == ColumnType::YesNo;
}

bool ColumnDeclaration::ReadsAsDouble() const
{
    return type == ColumnType::Double || type == ColumnType::Single || type == ColumnType::Currency ||
           type == ColumnType::DateTime;
}

TableDeclaration::TableDeclaration(QString name, QList<ColumnDeclaration> columns, QList<IndexDeclaration> indexes,
                                   QStringList key)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_indexes(std::move(indexes)), m_key(std::move(key))
{
    // The insert text is built once, with one mark per column, so values must be bound in declared
    // order. Columns a,b of table T give "INSERT INTO T(a,b) VALUES(?,?)". SelectList reads
    // m_columns, which is already filled at this point.
    QStringList marks;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    m_insertSql = QStringLiteral("INSERT INTO ") + m_name + QLatin1Char('(') + SelectList() + QStringLiteral(") VALUES(") +
                  marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

int TableDeclaration::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int TableDeclaration::ColumnWidth(const QString& name) const
{
    const int i = ColumnIndex(name);
    // An unknown column gives 0 rather than an exception.
    return i < 0 ? 0 : m_columns[i].width;
}

QString TableDeclaration::CreateTableSql() const
{
    QStringList defs;
    for (const ColumnDeclaration& c : m_columns) {
        defs << c.name + QLatin1Char(' ') + c.TypeSql();
    }
    return QStringLiteral("CREATE TABLE ") + m_name + QLatin1Char('(') + defs.join(QLatin1Char(',')) + QLatin1Char(')');
}

namespace {

// Shared by CreateIndexSql and UpgradePlan, so an index added later has the same definition as one
// made with the table.
QString IndexSql(const QString& table, const IndexDeclaration& index)
{
    return (index.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) + index.name +
           QStringLiteral(" ON ") + table + QLatin1Char('(') + index.columns.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

QStringList TableDeclaration::CreateIndexSql() const
{
    QStringList out;
    for (const IndexDeclaration& index : m_indexes) {
        out << IndexSql(m_name, index);
    }
    return out;
}

void TableDeclaration::Create(CDaoDatabase* db) const
{
    // The table must exist before its indexes can be made. No transaction is opened here, so a
    // caller that needs all or nothing has to open one around the call.
    db->Execute(CreateTableSql(), dbFailOnError);
    for (const QString& sql : CreateIndexSql()) {
        db->Execute(sql, dbFailOnError);
    }
}

bool TableDeclaration::CreateIfMissing(CDaoDatabase* db) const
{
    if (TableExists(db, m_name)) {
        return false;
    }
    Create(db);
    return true;
}

// Lists the statements that would bring the table up to its declaration, without running them. A
// missing table yields its full creation; otherwise each missing column and index yields one
// statement. Presence is checked by name only, so a changed type or width, a redefined index or a
// column no longer declared is not reported.
QStringList TableDeclaration::UpgradePlan(CDaoDatabase* db) const
{
    QStringList plan;
    if (!TableExists(db, m_name)) {
        plan << CreateTableSql() << CreateIndexSql();
    } else {
        // Columns come before indexes because a new index may cover a column that is itself being
        // added.
        for (const ColumnDeclaration& c : m_columns) {
            if (!FieldExists(db, m_name, c.name)) {
                plan << AddColumnStatement(c.name).Sql();
            }
        }
        for (const IndexDeclaration& index : m_indexes) {
            if (!IndexExists(db, m_name, index.name)) {
                plan << IndexSql(m_name, index);
            }
        }
    }
    return plan;
}

bool TableDeclaration::IsHeldBy(CDaoDatabase* db) const
{
    // True means that every declared column and index is found by name, within the limits of what
    // UpgradePlan compares.
    return UpgradePlan(db).isEmpty();
}

// Returns the statements it ran, and an empty list when the table was already up to date. Planning
// finishes before the first change, and the changes share one transaction, so a failing statement
// does not leave the table half upgraded.
QStringList TableDeclaration::Upgrade(CDaoDatabase* db) const
{
    const QStringList plan = UpgradePlan(db);
    if (!plan.isEmpty()) {
        RunInTransaction(db, [&] {
            for (const QString& sql : std::as_const(plan)) {
                db->Execute(sql, dbFailOnError);
            }
        });
    }
    return plan;
}

namespace {

// Turns the -1 of ColumnIndex into an exception that names the column. The result refers into the
// given list, so it is valid only while that list lives unchanged.
const ColumnDeclaration& DeclaredColumn(const QList<ColumnDeclaration>& columns, int at, const QString& name)
{
    if (at < 0) {
        throw CDaoException(3265).WithStatement(name);
    }
    return columns[at];
}

} // namespace

SchemaStatement TableDeclaration::AddColumnStatement(const QString& column) const
{
    // The lookup ignores case but the statement uses c.name, so the column is created in its
    // declared spelling.
    const ColumnDeclaration& c = DeclaredColumn(m_columns, ColumnIndex(column), column);
    return SchemaStatement(SchemaStatement::Declared{}, QStringLiteral("ALTER TABLE ") + m_name + QStringLiteral(" ADD ") +
                                                            c.name + QLatin1Char(' ') + c.TypeSql());
}

SchemaStatement TableDeclaration::AlterColumnStatement(const QString& column) const
{
    const ColumnDeclaration& c = DeclaredColumn(m_columns, ColumnIndex(column), column);
    return SchemaStatement(SchemaStatement::Declared{}, QStringLiteral("ALTER TABLE ") + m_name +
                                                            QStringLiteral(" ALTER COLUMN ") + c.name + QLatin1Char(' ') +
                                                            c.TypeSql());
}

// The dropped column need not be declared, since the current layout may no longer have it, and its
// name is written as given. The columns in fill must be declared; their values go in as SQL text.
// Filling A from an old column B gives "ALTER TABLE T DROP COLUMN B SET A=B".
SchemaStatement TableDeclaration::DropColumnStatement(const QString& column, const QList<ColumnSource>& fill) const
{
    QStringList sets;
    for (const ColumnSource& f : fill) {
        sets << DeclaredColumn(m_columns, ColumnIndex(f.column), f.column).name + QLatin1Char('=') + f.value;
    }
    QString sql = QStringLiteral("ALTER TABLE ") + m_name + QStringLiteral(" DROP COLUMN ") + column;
    if (!sets.isEmpty()) {
        sql += QStringLiteral(" SET ") + sets.join(QLatin1Char(','));
    }
    return SchemaStatement(SchemaStatement::Declared{}, sql);
}

// This table is the target and from is the source. If the given values contain marks, params must
// follow this table's column order, because InsertSelectSql places the values in that order and
// not in the order of given.
SchemaStatement TableDeclaration::CopyStatement(const TableDeclaration& from, const QList<ColumnSource>& given,
                                                JetParams params) const
{
    return SchemaStatement(SchemaStatement::Declared{}, InsertSelectSql(*this, from, given), std::move(params));
}

// The order here is the contract for the insert marks, the copied values and the rows handed out
// by Read; reordering the declaration changes them all together.
QString TableDeclaration::SelectList() const
{
    QStringList names;
    for (const ColumnDeclaration& c : m_columns) {
        names << c.name;
    }
    return names.join(QLatin1Char(','));
}

QString TableDeclaration::SelectSql(const Condition& where) const
{
    return SelectSql(where, SortOrder());
}

QString TableDeclaration::SelectSql(const Condition& where, const SortOrder& order) const
{
    QString sql = QStringLiteral("SELECT ") + SelectList() + QStringLiteral(" FROM ") + m_name;
    if (!where.IsEmpty()) {
        // BoundSql leaves marks in the text, so the caller must bind where.Params() in the same
        // order.
        sql += QStringLiteral(" Where ") + where.BoundSql();
    }
    return sql + OrderBySql(order);
}

// Gives the clause with its leading space, ready to append, or an empty string for an empty order.
// A single undeclared column refuses the whole order, and the exception then carries the full
// order text.
QString TableDeclaration::OrderBySql(const SortOrder& order) const
{
    if (order.IsEmpty()) {
        return {};
    }
    for (const SortOrder::Term& t : order.Terms()) {
        if (ColumnIndex(t.column) < 0) {
            throw CDaoException(3265).WithStatement(order.Sql());
        }
    }
    return QStringLiteral(" Order By ") + order.Sql();
}

// The SET marks stand before those of the condition, so bind the column values first, in the order
// of columns, and where.Params() after them. An empty condition leaves out the Where and so
// updates every row. For column A and a condition on B the marks take A's new value, then B's.
QString TableDeclaration::UpdateSql(const QStringList& columns, const Condition& where) const
{
    QStringList sets;
    for (const QString& c : columns) {
        sets << c + QStringLiteral("=?");
    }
    QString sql = QStringLiteral("UPDATE ") + m_name + QStringLiteral(" SET ") + sets.join(QLatin1Char(','));
    if (!where.IsEmpty()) {
        sql += QStringLiteral(" Where ") + where.BoundSql();
    }
    return sql;
}

int TableDeclaration::Increase(CDaoDatabase* db, const QString& column, const QVariant& by, const Condition& where) const
{
    const QString& name = DeclaredColumn(m_columns, ColumnIndex(column), column).name;
    // The addition is done by the engine within one statement, so the value need not be read
    // first. A NULL stays NULL, as NULL plus a number is NULL.
    QString sql = QStringLiteral("UPDATE ") + m_name + QStringLiteral(" SET ") + name + QLatin1Char('=') + name +
                  QStringLiteral("+?");
    if (!where.IsEmpty()) {
        sql += QStringLiteral(" Where ") + where.BoundSql();
    }
    // The amount is bound first because its mark stands in SET, ahead of the condition's.
    db->Execute(sql, dbFailOnError, JetParams{by} + where.Params());
    // The count belongs to the statement just run, so no other statement may come between on this
    // database.
    return db->GetRecordsAffected();
}

// An empty condition deletes every row of the table but keeps the table. Returns the number of
// rows deleted.
int TableDeclaration::Delete(CDaoDatabase* db, const Condition& where) const
{
    QString sql = QStringLiteral("DELETE FROM ") + m_name;
    if (!where.IsEmpty()) {
        sql += QStringLiteral(" Where ") + where.BoundSql();
    }
    db->Execute(sql, dbFailOnError, where.Params());
    return db->GetRecordsAffected();
}

int TableDeclaration::Count(CDaoDatabase* db, const Condition& where) const
{
    QString sql = QStringLiteral("SELECT Count(*) FROM ") + m_name;
    if (!where.IsEmpty()) {
        sql += QStringLiteral(" Where ") + where.BoundSql();
    }
    return SelectLong(db, sql, where.Params());
}

// Walks the matching rows and hands each to take as one value per declared column, until take
// returns false or the rows end. The record set keeps values in separate arrays by kind, so a
// first pass gives each column its place and the loop puts the values back into declared order.
void TableDeclaration::Read(CDaoDatabase* db, const Condition& where, const SortOrder& order,
                            const std::function<bool(const QVariantList& row)>& take) const
{
    // Where each column's value lands in the set's three arrays.
    QList<int> places;
    // Each counter gives the next free place in its array and ends as that array's size. Columns
    // Long, Char, Long, Double get places 0, 0, 1, 0, with sizes 2, 1 and 1 for longs, doubles and
    // texts.
    int longs = 0;
    int doubles = 0;
    int texts = 0;
    for (const ColumnDeclaration& c : m_columns) {
        places << (c.type == ColumnType::LongBinary ? -1
                   : c.ReadsAsLong()               ? longs++
                   : c.ReadsAsDouble()             ? doubles++
                                                   : texts++);
    }
    LX_Dbset set(longs, doubles, texts, db);
    // The names are filled in before Open, using the same test order as the places above and the
    // row reads below; all three must agree, or a place would point into the wrong array.
    for (int i = 0; i < m_columns.size(); ++i) {
        const ColumnDeclaration& c = m_columns[i];
        if (places[i] >= 0) {
            (c.ReadsAsLong() ? set.m_longNames : c.ReadsAsDouble() ? set.m_doubleNames : set.m_textNames)[places[i]] =
                c.name;
        }
    }
    set.Open(dbOpenDynaset, SelectSql(where, order), 0, where.Params());
    // One list is reused for all rows, so a taker that wants to keep a row must copy it rather
    // than hold the reference.
    QVariantList row(m_columns.size());
    while (!set.IsEOF()) {
        for (int i = 0; i < m_columns.size(); ++i) {
            const ColumnDeclaration& c = m_columns[i];
            // A LongBinary column has place -1 and yields an invalid QVariant, which keeps the
            // later columns at their declared positions.
            row[i] = places[i] < 0       ? QVariant()
                     : c.ReadsAsLong()   ? QVariant(set.m_longs[places[i]])
                     : c.ReadsAsDouble() ? QVariant(set.m_doubles[places[i]])
                                         : QVariant(set.m_texts[places[i]]);
        }
        if (!take(row)) {
            break;
        }
        set.MoveNext();
    }
}
