#pragma once
// The one place a table of a data file is described: its name, its columns
// with their engine types and widths, its key and its indexes, as the files
// hold them. Creation, the upgrade check of an older file, the select list
// and the statements that write rows come from the declaration, so that a
// table is written out once and every file and test makes it the same way.
// RecordTable (core/RecordTable.h) adds the record field each column maps to.
//
// SQL that stays written by hand, and why:
// - the report formulas' sql(): the statement is the user's own, stored in
//   the report;
// - the SQL maintenance dialog: it runs what the user types, on any table;
// - the kept totals' triggers (core/KeptTables users): trigger bodies are
//   statements of the storage engine, not rows of one table;
// - statements that join a table with others or select from one inside
//   another's condition (the voucher summary's bulk-loaded selection joined
//   with the journal, the pooled months as a subquery), which no single
//   table's declaration describes;
// - the one-off steps of a file's upgrade that move data between columns or
//   tables (an Update or Insert … Select on the old layout), which no
//   declaration of today's layout describes: each is a SchemaStatement
//   (core/SchemaStatement.h), the program's own text with its values bound,
//   which the ledger's ExecSchema runs one at a time;
// - the one-value reads SelectLong, SelectDouble and SelectText
//   (core/DatabaseAccess.h): they run a whole
//   statement the program writes (a Count, Max or Sum over its own tables),
//   with any outside value bound; no caller hands them a condition's text;
// - selects over one declared table that the declaration's select list does
//   not say (sums or computed columns under a column's name, Distinct, Group
//   By, an older layout's columns): RecordRows' and DeclaredRows' whole-
//   statement form (core/RecordRows.h) runs the program's text with its
//   values bound and reads the result by the declared columns' names;
// - a code table's record (core/CLxData.h): its statements come from the
//   record's field descriptors, which describe its table, and an order given
//   to it is checked against them as a declaration checks one;
// - statements written out with their values through the one quoter where a
//   bound value would cost the index or hide what ran: the begins-with
//   conditions on a code column whose index the engine uses only for a
//   literal pattern (Condition's written-out form), and the dimension items'
//   select (fiscal/CCkKm), whose refused text is shown to the user as it ran;
// - the engine layer (platform/jet): its DDL planner rebuilds a table for an
//   ALTER TABLE the storage engine lacks, and its error texts name the
//   statements Jet names; both are the engine, not a table of the product;
// - in tests: the declaration's own expected text and the engine's tests
//   (tests/platform). The layouts stored files hold, which the declarations
//   are compared against, are written there as data.
#include "platform/jet/DaoTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class CDaoDatabase;
class Condition;
class SchemaStatement;
class SortOrder;

// The engine's column types, as the statements that make the tables name them.
enum class ColumnType { Long, Short, Byte, Counter, Double, Single, Currency, Char, Memo, DateTime, YesNo, LongBinary };

struct ColumnDeclaration {
    QString name;
    ColumnType type = ColumnType::Long;
    // The width of a Char column in GBK bytes; nothing for the other types.
    int width = 0;

    // "LONG", "DOUBLE", "CHAR(200)", …
    QString TypeSql() const;
    // A value of the column reads as a number (Long, Short, Byte, Counter, YesNo).
    bool ReadsAsLong() const;
    // … as a double (Double, Single, Currency, DateTime); else as a text
    // (Char, Memo). A LongBinary column's bytes are not read: Read gives it
    // as an empty QVariant.
    bool ReadsAsDouble() const;
};

// A value a column of a target takes that is not the source's column of
// the same name (a copy between two declared tables, core/TableCopy.h), or
// that a column takes from the old row when another is dropped: the
// program's own expression over the source's columns, a literal or "?"
// (bound by the caller in the order of the target's columns).
struct ColumnSource {
    QString column;
    QString value;
};

struct IndexDeclaration {
    // The name the file knows the index by (often the table's own name).
    QString name;
    QStringList columns;
    bool unique = false;
};

class TableDeclaration {
public:
    TableDeclaration() = default;
    // The key, when given, names the columns that single a row out; it is
    // what Update by record and the Delete of a record select by.
    TableDeclaration(QString name, QList<ColumnDeclaration> columns, QList<IndexDeclaration> indexes = {},
                     QStringList key = {});

    const QString& Name() const { return m_name; }
    const QList<ColumnDeclaration>& Columns() const { return m_columns; }
    const QList<IndexDeclaration>& Indexes() const { return m_indexes; }
    const QStringList& Key() const { return m_key; }
    // The position of the column (names compare without regard to case); -1 when none.
    int ColumnIndex(const QString& name) const;
    // The width in GBK bytes of the named Char column; 0 when there is none.
    int ColumnWidth(const QString& name) const;

    // "CREATE TABLE name(col TYPE,…)" and one "CREATE INDEX x ON name(cols)" per index.
    QString CreateTableSql() const;
    QStringList CreateIndexSql() const;
    // Makes the table and its indexes; engine errors (the table exists) reach the caller.
    void Create(CDaoDatabase* db) const;
    // Makes them when the file lacks the table; true when it did.
    bool CreateIfMissing(CDaoDatabase* db) const;
    // Brings the file's table to the declaration in one transaction: a
    // missing table is made with its indexes, a missing column is added
    // (rows keep their values, the new column is empty), a missing index is
    // made. Columns the declaration lacks stay. Returns the statements it
    // ran, none for a file that is up to date.
    QStringList Upgrade(CDaoDatabase* db) const;
    // Whether the file holds the table with every declared column and index
    // (Upgrade would run nothing).
    bool IsHeldBy(CDaoDatabase* db) const;

    // The statements of an upgrade step that changes one column of an older
    // file (core/SchemaStatement.h), for the step to run in its own order:
    // the declared column added, "ALTER TABLE name ADD col TYPE"; a column
    // brought to its declared type or width, "ALTER TABLE name ALTER COLUMN
    // col TYPE"; a column the declaration no longer holds (or one made again
    // after) dropped, "ALTER TABLE name DROP COLUMN col", its declared
    // neighbours taking the values given, made from the old row, in the same
    // rewrite ("… SET a=expr,…"). A column the declaration lacks where it
    // must hold it is refused as the engine refuses an unknown name
    // (CDaoException 3265), before any statement runs.
    SchemaStatement AddColumnStatement(const QString& column) const;
    SchemaStatement AlterColumnStatement(const QString& column) const;
    SchemaStatement DropColumnStatement(const QString& column, const QList<ColumnSource>& fill = {}) const;
    // "Insert Into name(…) Select … From from" as InsertSelectSql
    // (core/TableCopy.h) writes it, binding params in the order of its "?".
    SchemaStatement CopyStatement(const TableDeclaration& from, const QList<ColumnSource>& given = {},
                                  JetParams params = {}) const;

    // "A,B,C" in the declaration's order.
    QString SelectList() const;
    // "SELECT A,B,C FROM name[ Where …][ Order By …]" with the condition's
    // values as "?" (its Params() bind them); the order as OrderBySql writes it.
    QString SelectSql(const Condition& where, const SortOrder& order) const;
    QString SelectSql(const Condition& where) const;
    // " Order By A,Val(B),C='x' Desc" for an order over the table's own
    // columns ("" for the engine's order). A term over a column the
    // declaration lacks is refused as the engine refuses an unknown name
    // (CDaoException 3265), before any statement runs.
    QString OrderBySql(const SortOrder& order) const;
    // "INSERT INTO name(A,B,C) VALUES(?,?,?)": written once, so that a row
    // written finds the connection's kept statement by the same text.
    const QString& InsertSql() const { return m_insertSql; }
    // "UPDATE name SET A=?,B=? Where …": the columns' values bind first, then the condition's.
    QString UpdateSql(const QStringList& columns, const Condition& where) const;

    // Calls take with each selected row's values in the declaration's order,
    // read by column name as a fetch reads them: a Long-kind column as an
    // int, a Double-kind one as a double, the others as a text without its
    // trailing white space; a NULL as the pseudo-null or ""; a LongBinary
    // one as an empty QVariant. Stops when take
    // returns false. Engine errors reach the caller.
    void Read(CDaoDatabase* db, const Condition& where, const SortOrder& order,
              const std::function<bool(const QVariantList& row)>& take) const;

    // Adds by to the declared number column of the rows the condition selects,
    // "UPDATE name SET col=col+? Where …"; returns how many.
    int Increase(CDaoDatabase* db, const QString& column, const QVariant& by, const Condition& where) const;
    // Deletes the rows the condition selects (every row for an empty one);
    // returns how many.
    int Delete(CDaoDatabase* db, const Condition& where) const;
    // How many rows the condition selects.
    int Count(CDaoDatabase* db, const Condition& where) const;

private:
    // The statements Upgrade would run.
    QStringList UpgradePlan(CDaoDatabase* db) const;
    QString m_name;
    QList<ColumnDeclaration> m_columns;
    QList<IndexDeclaration> m_indexes;
    QStringList m_key;
    QString m_insertSql;
};
