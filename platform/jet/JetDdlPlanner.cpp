/*
 * Turns the CREATE, DROP and ALTER statements of the Jet dialect into plans: lists of SQLite
 * statements, in the order they must run, with nothing executed here. Each planner method reads
 * tokens from the parser, checks names against the catalog through the emitter, and fails with a
 * DAO error number before a plan is returned. Column definitions pass through one parser into a
 * column description, from which the SQL text is made. Keys and unique constraints become separate
 * unique indexes, and counters become insert triggers. Changes that drop or retype a column copy
 * the table into a new one and put it in the old one's place.
 */
#include "platform/jet/JetDdlPlanner.h"

#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetEmitter.h"
#include "platform/jet/JetParser.h"

#include <QMap>
#include <QStringList>

namespace {

// Maps one type name of the dialect to a DAO type. The default size is 255 for text and binary, 0
// for memo and long binary, and otherwise the width in bytes. The counter flag is needed because
// COUNTER and its synonyms share dbLong with the plain integers.
struct TypeWord {
    const char* word;
    short type;
    int defaultSize;
    bool counter;
};

// The lookup ignores case, so a word belongs here once, in upper case. INTEGER and INT are four
// bytes wide here, while SHORT and SMALLINT are two; NUMBER and NUMERIC are stored as doubles.
const TypeWord kTypeWords[] = {
    {"TEXT", dbText, 255, false},       {"CHAR", dbText, 255, false},       {"VARCHAR", dbText, 255, false},
    {"ALPHANUMERIC", dbText, 255, false}, {"STRING", dbText, 255, false},   {"CHARACTER", dbText, 255, false},
    {"NCHAR", dbText, 255, false},      {"NVARCHAR", dbText, 255, false},   {"MEMO", dbMemo, 0, false},
    {"LONGTEXT", dbMemo, 0, false},     {"LONGCHAR", dbMemo, 0, false},     {"NOTE", dbMemo, 0, false},
    {"NTEXT", dbMemo, 0, false},        {"LONG", dbLong, 4, false},         {"INTEGER", dbLong, 4, false},
    {"INT", dbLong, 4, false},          {"INTEGER4", dbLong, 4, false},     {"SHORT", dbInteger, 2, false},
    {"SMALLINT", dbInteger, 2, false},  {"INTEGER2", dbInteger, 2, false},  {"BYTE", dbByte, 1, false},
    {"TINYINT", dbByte, 1, false},      {"INTEGER1", dbByte, 1, false},     {"COUNTER", dbLong, 4, true},
    {"AUTOINCREMENT", dbLong, 4, true}, {"IDENTITY", dbLong, 4, true},      {"DOUBLE", dbDouble, 8, false},
    {"FLOAT", dbDouble, 8, false},      {"FLOAT8", dbDouble, 8, false},     {"NUMBER", dbDouble, 8, false},
    {"NUMERIC", dbDouble, 8, false},    {"SINGLE", dbSingle, 4, false},     {"REAL", dbSingle, 4, false},
    {"FLOAT4", dbSingle, 4, false},     {"IEEESINGLE", dbSingle, 4, false}, {"CURRENCY", dbCurrency, 8, false},
    {"MONEY", dbCurrency, 8, false},    {"DATETIME", dbDate, 8, false},     {"DATE", dbDate, 8, false},
    {"TIME", dbDate, 8, false},         {"TIMESTAMP", dbDate, 8, false},    {"BIT", dbBoolean, 1, false},
    {"YESNO", dbBoolean, 1, false},     {"LOGICAL", dbBoolean, 1, false},   {"LOGICAL1", dbBoolean, 1, false},
    {"BOOLEAN", dbBoolean, 1, false},   {"BINARY", dbBinary, 255, false},   {"VARBINARY", dbBinary, 255, false},
    {"LONGBINARY", dbLongBinary, 0, false}, {"OLEOBJECT", dbLongBinary, 0, false}, {"GENERAL", dbLongBinary, 0, false},
    {"IMAGE", dbLongBinary, 0, false},  {"GUID", dbGUID, 16, false},        {"UNIQUEIDENTIFIER", dbGUID, 16, false},
};

// A parsed column with the key clauses that followed it. The clauses are kept apart from the
// column because ColumnSql doesn't write them: the caller turns unique into an index of its own,
// named by constraintName when that isn't empty.
struct ColumnDef {
    JetColumn column;
    bool unique = false;
    bool primary = false;
    QString constraintName;
};

// name type[(n[,m])] [NOT NULL] [[CONSTRAINT c] PRIMARY KEY|UNIQUE]
ColumnDef ParseColumnDef(JetParser& p)
{
    ColumnDef def;
    def.column.name = p.Name();
    const JetToken word = p.Next();
    if (word.kind != JetTokenKind::Ident) {
        JetFail(3292);
    }
    // An unknown type word leaves this null and fails with 3292. JetFail doesn't return, so the
    // pointer can be used freely afterwards.
    const TypeWord* tw = nullptr;
    for (const TypeWord& k : kTypeWords) {
        if (word.text.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0) {
            tw = &k;
        }
    }
    if (!tw) {
        JetFail(3292);
    }
    def.column.type = tw->type;
    def.column.size = tw->defaultSize;
    def.column.counter = tw->counter;
    if (p.Accept(JetTokenKind::LParen)) {
        const JetToken n = p.Next();
        if (n.kind != JetTokenKind::Number) {
            JetFail(3292);
        }
        // A scale is skipped and the number in parentheses matters for text and binary alone:
        // NUMERIC(10,2) parses but keeps size 8, while TEXT(50) gets size 50.
        if (p.Accept(JetTokenKind::Comma)) {
            p.Next();
        }
        if (!p.Accept(JetTokenKind::RParen)) {
            JetFail(3292);
        }
        if (tw->type == dbText || tw->type == dbBinary) {
            // toInt gives 0 for text that is no whole number, so the range check rejects TEXT(2.5)
            // as well as TEXT(0) and TEXT(300).
            const int size = n.text.toInt();
            if (size < 1 || size > 255) {
                JetFail(3292);
            }
            def.column.size = size;
        }
    }
    // The clauses may come in any order, and the first token that starts none of them ends the
    // loop and stays unread for the caller. NOT and PRIMARY are consumed only when their second
    // word follows. A CONSTRAINT name is just remembered, to be used by the key clause.
    for (;;) {
        if (p.IsKw("NOT") && p.IsKw("NULL", 1)) {
            p.Next();
            p.Next();
            def.column.notNull = true;
        } else if (p.AcceptKw("CONSTRAINT")) {
            def.constraintName = p.Name();
        } else if (p.IsKw("PRIMARY") && p.IsKw("KEY", 1)) {
            p.Next();
            p.Next();
            // A primary key is a unique index over a column that refuses nulls, so all three flags
            // are set together.
            def.primary = true;
            def.unique = true;
            def.column.notNull = true;
        } else if (p.AcceptKw("UNIQUE")) {
            def.unique = true;
        } else if (p.AcceptKw("NULL")) {
        } else {
            break;
        }
    }
    def.column.decl = DeclaredType(def.column.type, def.column.size, def.column.counter);
    return def;
}

QString ColumnSql(const JetColumn& c)
{
    // A column taken from the catalog keeps the declaration it already has, so a rebuild doesn't
    // change the type text of untouched columns; a type is derived only where none is recorded.
    // The JETTEXT collation goes on every column, and an index or comparison without a collation
    // of its own takes it from there.
    return JetIdent(c.name) + QLatin1Char(' ') + (c.decl.isEmpty() ? DeclaredType(c.type, c.size, c.counter) : c.decl) +
           (c.notNull ? QStringLiteral(" NOT NULL") : QString()) + QStringLiteral(" COLLATE JETTEXT");
}

QString CounterTriggerSql(const QString& table, const QString& column)
{
    // The trigger numbers a row inserted with a null counter, and a value given by the insert
    // stays as it is. max() skips the new row's own null: with 1, 2 and 7 in the table the row
    // gets 8, and in an empty table ifnull turns the missing maximum into 0, giving 1. The number
    // follows the present maximum, so deleting the highest row frees its number.
    const QString t = JetIdent(table);
    const QString c = JetIdent(column);
    return QStringLiteral("CREATE TRIGGER ") +
           JetIdent(table + QLatin1Char('~') + column + QStringLiteral("~counter")) + QStringLiteral(" AFTER INSERT ON ") + t + QStringLiteral(" FOR EACH ROW WHEN NEW.") + c +
           QStringLiteral(" IS NULL BEGIN UPDATE ") + t + QStringLiteral(" SET ") + c +
           QStringLiteral("=(SELECT ifnull(max(") + c + QStringLiteral("),0)+1 FROM ") + t +
           QStringLiteral(") WHERE rowid=NEW.rowid; END");
}

QString IndexSql(const QString& table, const QString& index, const QStringList& columns, bool unique)
{
    // The columns are finished SQL terms, already quoted and perhaps ending in DESC, so they must
    // not be quoted again here. SQLite keeps index names in one namespace for the whole database;
    // the table prefix lets two tables each have a PrimaryKey, as Orders~PrimaryKey and
    // Items~PrimaryKey.
    QString cols;
    for (const QString& c : columns) {
        cols += (cols.isEmpty() ? QString() : QStringLiteral(",")) + c;
    }
    return QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
           JetIdent(table + QLatin1Char('~') + index) + QStringLiteral(" ON ") + JetIdent(table) + QLatin1Char('(') +
           cols + QLatin1Char(')');
}

// ( col [ASC|DESC], ... ) as storage-engine column terms.
QStringList IndexColumns(JetParser& p)
{
    QStringList cols;
    p.Expect(JetTokenKind::LParen);
    do {
        // The name is quoted before the direction is added, so that DESC stays a keyword. ASC is
        // the engine's default and is read without being written.
        QString c = JetIdent(p.Name());
        if (p.AcceptKw("DESC")) {
            c += QStringLiteral(" DESC");
        } else {
            p.AcceptKw("ASC");
        }
        cols << c;
    } while (p.Accept(JetTokenKind::Comma));
    p.Expect(JetTokenKind::RParen);
    return cols;
}

// CONSTRAINT name PRIMARY KEY|UNIQUE (cols)
QString TableConstraintSql(JetParser& p, const QString& table, const JetTable* existing)
{
    const QString name = p.Name();
    bool primary = false;
    if (p.IsKw("PRIMARY") && p.IsKw("KEY", 1)) {
        p.Next();
        p.Next();
        primary = true;
    } else if (!p.AcceptKw("UNIQUE")) {
        JetFail(3290);
    }
    // A table still being created passes null, as it has no indexes in the catalog to compare
    // with.
    if (existing && existing->FindIndex(name)) {
        JetFail(3375, {table, name});
    }
    Q_UNUSED(primary);
    // The constraint becomes an ordinary unique index under its own name, which is why ALTER TABLE
    // DROP CONSTRAINT looks it up among the indexes.
    return IndexSql(table, name, IndexColumns(p), true);
}

// The table made anew with the given columns, rows, indexes and counters kept.
QList<QByteArray> Rebuild(const JetTable& t, const QList<JetColumn>& columns, const QStringList& values)
{
    // The two lists run in parallel: values holds, for each new column, the SQL expression over
    // the old row that fills it. Dropping b from T(a,b,c) makes T~rebuild(a,c), fills it with
    // SELECT rowid,a,c FROM T, drops T and renames the copy. The statements belong together in
    // this order, since after the drop the rows exist only in the copy.
    const QString tmp = t.name + QStringLiteral("~rebuild");
    QStringList defs;
    QStringList names;
    for (const JetColumn& c : columns) {
        defs << ColumnSql(c);
        names << JetIdent(c.name);
    }
    QList<QByteArray> sql;
    sql << (QStringLiteral("CREATE TABLE ") + JetIdent(tmp) + QLatin1Char('(') + defs.join(QLatin1Char(',')) +
            QLatin1Char(')')).toUtf8();
    // The rowid is copied explicitly, since otherwise the engine would number the rows afresh and
    // anything that refers to a row by it would point elsewhere.
    sql << (QStringLiteral("INSERT INTO ") + JetIdent(tmp) + QStringLiteral("(rowid,") + names.join(QLatin1Char(',')) +
            QStringLiteral(") SELECT rowid,") + values.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
            JetIdent(t.name)).toUtf8();
    sql << (QStringLiteral("DROP TABLE ") + JetIdent(t.name)).toUtf8();
    sql << (QStringLiteral("ALTER TABLE ") + JetIdent(tmp) + QStringLiteral(" RENAME TO ") + JetIdent(t.name)).toUtf8();
    // Dropping the old table took its indexes and triggers along. They can be made again only now,
    // because their names are free and their text refers to the final table name. An index without
    // SQL text is passed over.
    for (const JetIndex& x : t.indexes) {
        if (!x.sql.isEmpty()) {
            sql << x.sql.toUtf8();
        }
    }
    // The flag of the new column decides, so a counter altered to another type loses its trigger
    // and a column altered to a counter gains one.
    for (const JetColumn& c : columns) {
        if (c.counter) {
            sql << CounterTriggerSql(t.name, c.name).toUtf8();
        }
    }
    return sql;
}

} // namespace

JetPlan JetDdlPlanner::Create(JetParser& p, JetEmitter& em)
{
    JetPlan plan;
    plan.kind = JetPlan::Schema;
    if (p.AcceptKw("TABLE")) {
        p.SetClause(3290);
        const QString table = p.Name();
        if (em.Table(table)) {
            JetFail(3010, {table});
        }
        p.Expect(JetTokenKind::LParen);
        QStringList defs;
        // Indexes and triggers need the table to exist, so they gather here while the columns are
        // read and follow the CREATE TABLE in the plan. A table constraint may therefore stand
        // before the columns it names.
        QList<QByteArray> after;
        QStringList names;
        int unnamed = 0;
        do {
            // The third word tells a table constraint from a column: in CONSTRAINT pk PRIMARY KEY
            // (ID) it is PRIMARY. Anything else is read as a column definition.
            if (p.IsKw("CONSTRAINT") && (p.Peek(2).kind == JetTokenKind::Ident) &&
                (p.IsKw("PRIMARY", 2) || p.IsKw("UNIQUE", 2) || p.IsKw("FOREIGN", 2))) {
                p.Next();
                // With CONSTRAINT consumed, the name is the current token and the kind is one
                // further on. Foreign keys are refused with 3290.
                if (p.IsKw("FOREIGN", 1)) {
                    JetFail(3290);
                }
                after << TableConstraintSql(p, table, nullptr).toUtf8();
                // In a do-while loop this jumps to the condition, so the comma after the
                // constraint is still consumed.
                continue;
            }
            ColumnDef def = ParseColumnDef(p);
            for (const QString& n : names) {
                if (n.compare(def.column.name, Qt::CaseInsensitive) == 0) {
                    JetFail(3380, {def.column.name, table});
                }
            }
            names << def.column.name;
            defs << ColumnSql(def.column);
            if (def.unique) {
                // Unnamed unique columns are counted apart from the primary key: two of them
                // beside an unnamed key give PrimaryKey, Index1 and Index2.
                const QString index = !def.constraintName.isEmpty() ? def.constraintName
                                      : def.primary                ? QStringLiteral("PrimaryKey")
                                                                   : QStringLiteral("Index%1").arg(++unnamed);
                after << IndexSql(table, index, {JetIdent(def.column.name)}, true).toUtf8();
            }
            if (def.column.counter) {
                after << CounterTriggerSql(table, def.column.name).toUtf8();
            }
        } while (p.Accept(JetTokenKind::Comma));
        p.Expect(JetTokenKind::RParen);
        p.EndOfStatement();
        plan.sql << (QStringLiteral("CREATE TABLE ") + JetIdent(table) + QLatin1Char('(') +
                     defs.join(QLatin1Char(',')) + QLatin1Char(')')).toUtf8();
        plan.sql << after;
        return plan;
    }
    p.SetClause(3291);
    const bool unique = p.AcceptKw("UNIQUE");
    p.ExpectKw("INDEX");
    const QString index = p.Name();
    p.ExpectKw("ON");
    const QString table = p.Name();
    const JetTable* t = em.Table(table);
    if (!t) {
        JetFail(3371);
    }
    // The catalog's spelling of the table name is used from here on, both in the error and in the
    // index made.
    if (t->FindIndex(index)) {
        JetFail(3375, {t->name, index});
    }
    const QStringList cols = IndexColumns(p);
    bool primary = false;
    if (p.AcceptKw("WITH")) {
        // The options follow one another without commas, so the loop goes on as long as another
        // option word comes next. PRIMARY makes the index unique even without the word UNIQUE
        // before INDEX.
        do {
            if (p.AcceptKw("PRIMARY")) {
                primary = true;
            } else if (p.AcceptKw("DISALLOW") || p.AcceptKw("IGNORE")) {
                p.ExpectKw("NULL");
            } else {
                p.Error();
            }
        } while (p.IsKw("PRIMARY") || p.IsKw("DISALLOW") || p.IsKw("IGNORE"));
    }
    p.EndOfStatement();
    plan.sql << IndexSql(t->name, index, cols, unique || primary).toUtf8();
    return plan;
}

JetPlan JetDdlPlanner::Drop(JetParser& p, JetEmitter& em)
{
    p.SetClause(3294);
    JetPlan plan;
    plan.kind = JetPlan::Schema;
    if (p.AcceptKw("TABLE")) {
        const QString table = p.Name();
        p.EndOfStatement();
        const JetTable& t = em.RequireTable(table, 3376);
        plan.sql << (QStringLiteral("DROP TABLE ") + JetIdent(t.name)).toUtf8();
        return plan;
    }
    p.ExpectKw("INDEX");
    const QString index = p.Name();
    p.ExpectKw("ON");
    const QString table = p.Name();
    p.EndOfStatement();
    const JetTable* t = em.Table(table);
    // A missing table and a missing index end in the same error, 3371.
    const JetIndex* x = t ? t->FindIndex(index) : nullptr;
    if (!x) {
        JetFail(3371);
    }
    // The engine knows the index by sqlName, which can differ from the name in the statement
    // because IndexSql puts the table name in front.
    plan.sql << (QStringLiteral("DROP INDEX ") + JetIdent(x->sqlName)).toUtf8();
    return plan;
}

JetPlan JetDdlPlanner::Alter(JetParser& p, JetEmitter& em)
{
    p.SetClause(3293);
    p.ExpectKw("TABLE");
    const QString table = p.Name();
    const JetTable& t = em.RequireTable(table, 3078);
    JetPlan plan;
    plan.kind = JetPlan::Schema;
    if (p.AcceptKw("ADD")) {
        if (p.AcceptKw("CONSTRAINT")) {
            plan.sql << TableConstraintSql(p, t.name, &t).toUtf8();
            p.EndOfStatement();
            return plan;
        }
        p.AcceptKw("COLUMN");
        ColumnDef def = ParseColumnDef(p);
        p.EndOfStatement();
        if (t.FindColumn(def.column.name)) {
            JetFail(3380, {def.column.name, t.name});
        }
        plan.sql << (QStringLiteral("ALTER TABLE ") + JetIdent(t.name) + QStringLiteral(" ADD COLUMN ") +
                     ColumnSql(def.column)).toUtf8();
        if (def.unique) {
            // An unnamed unique column gives its index its own name here, unlike in CREATE TABLE,
            // where such indexes are numbered.
            const QString index = !def.constraintName.isEmpty() ? def.constraintName
                                  : def.primary                ? QStringLiteral("PrimaryKey")
                                                               : def.column.name;
            if (t.FindIndex(index)) {
                JetFail(3375, {t.name, index});
            }
            plan.sql << IndexSql(t.name, index, {JetIdent(def.column.name)}, true).toUtf8();
        }
        if (def.column.counter) {
            // Existing rows hold null in the added column, which the unique index made before this
            // allows any number of times. The rowid gives each a distinct number: rows 1, 2 and 5
            // get those values, and the next insert gets 6 from the trigger.
            plan.sql << (QStringLiteral("UPDATE ") + JetIdent(t.name) + QStringLiteral(" SET ") +
                         JetIdent(def.column.name) + QStringLiteral("=rowid")).toUtf8();
            plan.sql << CounterTriggerSql(t.name, def.column.name).toUtf8();
        }
        return plan;
    }
    if (p.AcceptKw("DROP")) {
        if (p.AcceptKw("CONSTRAINT")) {
            const QString name = p.Name();
            p.EndOfStatement();
            const JetIndex* x = t.FindIndex(name);
            if (!x) {
                JetFail(3371);
            }
            plan.sql << (QStringLiteral("DROP INDEX ") + JetIdent(x->sqlName)).toUtf8();
            return plan;
        }
        p.AcceptKw("COLUMN");
        const QString column = p.Name();
        // FindColumn points into the table's own column list, so the comparisons by address below
        // identify the column exactly. The catalog entry must stay in place until the plan is
        // built.
        const JetColumn* c = t.FindColumn(column);
        if (!c) {
            JetFail(3265);
        }
        // "DROP COLUMN c SET a=expr, ...": the values of other columns made
        // from the old row (the dropped column still readable) in the same
        // rewrite, so an upgrade that fills columns from one it drops copies
        // the table once instead of updating every row first.
        QMap<const JetColumn*, QString> assigned;
        if (p.AcceptKw("SET")) {
            JetEmitter::Scope scope;
            scope.tables.push_back({t.name, &t});
            do {
                const JetColumn* target = t.FindColumn(p.Name());
                if (!p.IsOp("=")) {
                    p.Error();
                }
                p.Next();
                JetNodeP value = p.Expr();
                // The column being dropped may be read in an expression but not assigned, since it
                // has no place in the new table.
                if (!target || target == c) {
                    JetFail(3265);
                }
                assigned[target] = em.AssignedNode(*value, *target, scope);
            } while (p.Accept(JetTokenKind::Comma));
        }
        p.EndOfStatement();
        // Rebuild replays every index from its stored text, and one that names the dropped column
        // would fail there. The index has to be dropped first; until then the statement is refused
        // with 3280.
        for (const JetIndex& x : t.indexes) {
            for (const QString& used : x.columns) {
                if (used.compare(c->name, Qt::CaseInsensitive) == 0) {
                    JetFail(3280);
                }
            }
        }
        // A table can't be left without columns.
        if (t.columns.size() == 1) {
            JetFail(3280);
        }
        QList<JetColumn> kept;
        QStringList values;
        for (const JetColumn& k : t.columns) {
            if (&k != c) {
                kept << k;
                // A column without an assignment copies itself. For T(a,b,c), DROP COLUMN b SET
                // a=b*2 keeps a and c, with the translated b*2 as the value of a and c as its own.
                values << assigned.value(&k, JetIdent(k.name));
            }
        }
        plan.sql = Rebuild(t, kept, values);
        return plan;
    }
    if (p.AcceptKw("ALTER")) {
        p.AcceptKw("COLUMN");
        ColumnDef def = ParseColumnDef(p);
        p.EndOfStatement();
        const JetColumn* c = t.FindColumn(def.column.name);
        if (!c) {
            JetFail(3265);
        }
        QList<JetColumn> columns;
        QStringList values;
        for (const JetColumn& k : t.columns) {
            if (&k == c) {
                JetColumn changed = def.column;
                // The column keeps the spelling of its name and its position in the table; type,
                // size, null rule and counter come from the new definition.
                changed.name = k.name;
                columns << changed;
                // The old value goes through the emitter's assignment to the new column type,
                // while the other columns are copied as they are.
                values << JetEmitter::Assigned(JetIdent(k.name), changed);
            } else {
                columns << k;
                values << JetIdent(k.name);
            }
        }
        plan.sql = Rebuild(t, columns, values);
        return plan;
    }
    p.Error();
}
