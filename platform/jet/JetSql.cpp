/*
 * Turns one statement into a JetPlan of SQLite text and converts column types to and from their
 * declared names. TranslateJet picks a planner by the leading keyword and hands it one parser and
 * one emitter. The planner consumes tokens strictly from left to right, asks the emitter for
 * tables and expression text, and puts the finished SQL in the plan. An error leaves as an
 * exception from JetFail or the parser, so no half-built plan is returned. The parameter count and
 * the catalog flag are filled in only after the planner is done.
 */
#include "platform/jet/JetSql.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetDdlPlanner.h"
#include "platform/jet/JetEmitter.h"
#include "platform/jet/JetParser.h"

#include <vector>

// Callers count on this not returning: InsertPlan, for one, uses the column pointer right after
// the null check that calls it.
void JetFail(int code, const QStringList& args)
{
    throw CDaoException(code, args);
}

// Scans the text once, remembering the last word and the one before it. An opening parenthesis
// after a word counts as a call unless the word is listed or follows "into". In "insert into
// log(a) values(new.a)" the word log follows into and values is listed, so the answer is false;
// "abs(x)" gives true. Doubt is settled as true, so a function missing from the list only costs
// the caller the shortcut.
bool TriggerMayFailPartway(const QString& sql)
{
    // Words that stand before a parenthesis without calling anything, and
    // the engine's functions that cannot fail on any value.
    static const QStringList kNotCalls = {
        QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("is"),
        QStringLiteral("in"), QStringLiteral("exists"), QStringLiteral("where"), QStringLiteral("select"),
        QStringLiteral("set"), QStringLiteral("then"), QStringLiteral("else"), QStringLiteral("when"),
        QStringLiteral("case"), QStringLiteral("on"), QStringLiteral("begin"), QStringLiteral("values"),
        QStringLiteral("from"), QStringLiteral("as"), QStringLiteral("by"), QStringLiteral("like"),
        QStringLiteral("between"), QStringLiteral("distinct"), QStringLiteral("all"), QStringLiteral("union"),
        QStringLiteral("ifnull"), QStringLiteral("coalesce"), QStringLiteral("nullif"), QStringLiteral("min"),
        QStringLiteral("max"), QStringLiteral("count"), QStringLiteral("total"), QStringLiteral("length"),
        QStringLiteral("typeof"), QStringLiteral("substr"),
    };
    QString word;
    QString previous;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            // A quote that is not closed leaves the rest unreadable, so the cautious answer is
            // given. A doubled quote inside a text needs no special case: the text ends at the
            // first and another begins at the second, so its contents are still skipped.
            if (end < 0) {
                return true;
            }
            // A quoted name is a word too; a quoted text is not.
            previous = word;
            // Emptying the word for a quoted text keeps a parenthesis after it from looking like a
            // call, while a quoted name can still be a function or the table after "into".
            word = c == QLatin1Char('\'') ? QString() : sql.mid(i + 1, end - i - 1).toLower();
            i = end + 1;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i + 1;
            while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')
                                        || sql.at(end) == QLatin1Char('$'))) {
                ++end;
            }
            previous = word;
            word = sql.mid(i, end - i).toLower();
            i = end;
            continue;
        }
        // The table name in "into t(a, b)" stands before its column list just as a function stands
        // before its arguments; only the word before it tells them apart.
        if (c == QLatin1Char('(') && !word.isEmpty() && previous != QLatin1String("into")
            && !kNotCalls.contains(word)) {
            return true;
        }
        // Blanks keep the remembered words, so "abs (x)" is still seen as a call. Any other
        // character breaks the link between a word and a later parenthesis.
        if (!c.isSpace()) {
            previous.clear();
            word.clear();
        }
        ++i;
    }
    return false;
}

// Compares without regard to case and returns a pointer into this table's own list, so it holds
// only while the table lives and its columns are not changed. Null means no such column.
const JetColumn* JetTable::FindColumn(const QString& column) const
{
    for (const JetColumn& c : columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
            return &c;
        }
    }
    return nullptr;
}

// Searches by the name the statement gave, not by sqlName. The pointer is bound to the table as in
// FindColumn.
const JetIndex* JetTable::FindIndex(const QString& index) const
{
    for (const JetIndex& x : indexes) {
        if (x.name.compare(index, Qt::CaseInsensitive) == 0) {
            return &x;
        }
    }
    return nullptr;
}

// ---- declared types ---------------------------------------------------------------

QString DeclaredType(short type, int size, bool counter)
{
    // The counter flag outranks the type. ParseDeclaredType turns the name back into dbLong with
    // the flag set.
    if (counter) {
        return QStringLiteral("JET_COUNTER_INT");
    }
    // The endings matter to SQLite, which derives a column's affinity from parts of the type name:
    // INT gives integer, TEXT gives text, BLOB gives none, and REAL, FLOA and DOUB give real. A
    // renamed type could change how values are stored.
    switch (type) {
    case dbText:
        return QStringLiteral("JET_TEXT(%1)").arg(size);
    case dbMemo:
        return QStringLiteral("JET_MEMO_TEXT");
    case dbLong:
        return QStringLiteral("JET_LONG_INT");
    case dbInteger:
        return QStringLiteral("JET_SHORT_INT");
    case dbByte:
        return QStringLiteral("JET_BYTE_INT");
    case dbDouble:
        return QStringLiteral("JET_DOUBLE");
    case dbSingle:
        return QStringLiteral("JET_SINGLE_FLOAT");
    case dbCurrency:
        return QStringLiteral("JET_CURRENCY_REAL");
    case dbDate:
        return QStringLiteral("JET_DATETIME_REAL");
    case dbBoolean:
        return QStringLiteral("JET_BIT_INT");
    case dbBinary:
        return QStringLiteral("JET_BINARY_BLOB(%1)").arg(size);
    case dbGUID:
        return QStringLiteral("JET_GUID_BLOB");
    // A type without a case of its own is declared as long binary and so reads back as
    // dbLongBinary, not as what it was.
    default:
        return QStringLiteral("JET_LONGBINARY_BLOB");
    }
}

// Tries the exact names first, then the two names that carry a size, then SQLite's general rules.
// Each path sets type and size, and only the exact counter name sets the flag.
void ParseDeclaredType(const QString& declIn, short& type, int& size, bool& counter)
{
    const QString decl = declIn.trimmed().toUpper();
    counter = false;
    // Reads the first number in the parentheses: "JET_TEXT(50)" gives 50. Missing parentheses or a
    // text that is no number give the fallback.
    auto sizeIn = [&](int fallback) {
        const qsizetype open = decl.indexOf(QLatin1Char('('));
        const qsizetype close = decl.indexOf(QLatin1Char(')'), open);
        if (open < 0 || close < 0) {
            return fallback;
        }
        bool ok = false;
        const int n = decl.mid(open + 1, close - open - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
        return ok ? n : fallback;
    };
    struct Known { const char* decl; short type; int size; };
    static const Known known[] = {
        {"JET_MEMO_TEXT", dbMemo, 0},        {"JET_LONG_INT", dbLong, 4},       {"JET_SHORT_INT", dbInteger, 2},
        {"JET_BYTE_INT", dbByte, 1},         {"JET_COUNTER_INT", dbLong, 4},    {"JET_DOUBLE", dbDouble, 8},
        {"JET_SINGLE_FLOAT", dbSingle, 4},   {"JET_CURRENCY_REAL", dbCurrency, 8}, {"JET_DATETIME_REAL", dbDate, 8},
        {"JET_BIT_INT", dbBoolean, 1},       {"JET_LONGBINARY_BLOB", dbLongBinary, 0}, {"JET_GUID_BLOB", dbGUID, 16},
    };
    // Must run before the rules for foreign names: JET_BYTE_INT contains INT and would otherwise
    // come out as a four-byte dbLong.
    for (const Known& k : known) {
        if (decl == QLatin1String(k.decl)) {
            type = k.type;
            size = k.size;
            counter = decl == QLatin1String("JET_COUNTER_INT");
            return;
        }
    }
    if (decl.startsWith(QLatin1String("JET_TEXT"))) {
        type = dbText;
        size = sizeIn(255);
        return;
    }
    if (decl.startsWith(QLatin1String("JET_BINARY_BLOB"))) {
        type = dbBinary;
        size = sizeIn(255);
        return;
    }
    // Tables made by other programs: by the storage engine's affinity rules.
    if (decl.contains(QLatin1String("INT"))) {
        type = dbLong;
        size = 4;
    } else if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("CLOB")) ||
               decl.contains(QLatin1String("TEXT"))) {
        // VARCHAR(40) becomes dbText of size 40, while plain TEXT or VARCHAR(400) becomes dbMemo
        // with size 0, as dbText is used here only for sizes from 1 to 255.
        const int n = sizeIn(0);
        type = n > 0 && n <= 255 ? dbText : dbMemo;
        size = type == dbText ? n : 0;
    } else if (decl.isEmpty() || decl.contains(QLatin1String("BLOB"))) {
        type = dbLongBinary;
        size = 0;
    } else {
        // Whatever matched nothing above, such as REAL, NUMERIC or DATE, is treated as a double.
        type = dbDouble;
        size = 8;
    }
}

namespace {

// ---- data statements ----------------------------------------------------------------------

JetPlan SelectPlan(JetParser& p, JetEmitter& em)
{
    // The end of the statement is checked before any SQL is written, so text after the SELECT
    // fails the whole translation.
    auto s = p.SelectBody();
    p.EndOfStatement();
    JetPlan plan;
    plan.kind = JetPlan::Select;
    plan.sql.push_back(em.SelectSql(*s, true).toUtf8());
    return plan;
}

// Collects the target columns first, then pairs them with either one VALUES row or a SELECT. The
// targets point into the catalog's table and are used only while the plan is being built.
JetPlan InsertPlan(JetParser& p, JetEmitter& em)
{
    p.SetClause(3134);
    p.ExpectKw("INTO");
    const QString table = p.Name();
    if (p.IsKw("IN")) {
        JetFail(3251);
    }
    const JetTable& t = em.RequireTable(table, 3078);
    std::vector<const JetColumn*> targets;
    if (p.Accept(JetTokenKind::LParen)) {
        do {
            QString name = p.Name();
            if (p.Accept(JetTokenKind::Dot)) {
                // Of a qualified name such as t.a only the part after the dot is looked up.
                name = p.Name();
            }
            const JetColumn* c = t.FindColumn(name);
            if (!c) {
                JetFail(3127, {name});
            }
            targets.push_back(c);
        } while (p.Accept(JetTokenKind::Comma));
        p.Expect(JetTokenKind::RParen);
    } else {
        // Without a column list the row must supply a value for every column, in the table's own
        // order.
        for (const JetColumn& c : t.columns) {
            targets.push_back(&c);
        }
    }
    QString cols;
    // The columns are written out even when the statement named none, which ties each value to its
    // column by name in the SQLite text.
    for (const JetColumn* c : targets) {
        cols += (cols.isEmpty() ? QString() : QStringLiteral(",")) + JetIdent(c->name);
    }
    QString sql = QStringLiteral("INSERT INTO ") + JetIdent(t.name) + QLatin1Char('(') + cols + QStringLiteral(") ");
    bool singleRow = false;
    if (p.AcceptKw("VALUES")) {
        singleRow = true;
        p.Expect(JetTokenKind::LParen);
        std::vector<JetNodeP> values;
        do {
            values.push_back(p.Expr());
        } while (p.Accept(JetTokenKind::Comma));
        p.Expect(JetTokenKind::RParen);
        p.EndOfStatement();
        // Counted before pairing, since the loop below indexes targets by the position of the
        // value: three values for two columns end here with 3346.
        if (values.size() != targets.size()) {
            JetFail(3346);
        }
        // A VALUES row has no FROM, so its expressions get a scope without tables.
        JetEmitter::Scope none;
        sql += QStringLiteral("VALUES(");
        for (size_t i = 0; i < values.size(); ++i) {
            sql += (i ? QStringLiteral(",") : QString()) + em.AssignedNode(*values[i], *targets[i], none);
        }
        sql += QLatin1Char(')');
    } else if (p.IsKw("SELECT")) {
        auto s = p.SelectBody();
        p.EndOfStatement();
        sql += em.SelectSql(*s, false, &targets);
    } else {
        p.Error();
    }
    JetPlan plan;
    plan.kind = JetPlan::Action;
    plan.sql.push_back(sql.toUtf8());
    // Its values are computed and its constraints checked before the row is
    // written, and the engine undoes its triggers' work when a constraint
    // breaks; only a trigger whose function fails midway leaves rows behind.
    plan.singleRow = singleRow && !t.fallibleTriggers;
    // The column list and the answer about triggers came from the table's definition, so the plan
    // is marked as depending on the catalog.
    em.usedCatalog = true;
    return plan;
}

// Handles one table only. singleRow keeps its default of false, as an UPDATE may change many rows.
JetPlan UpdatePlan(JetParser& p, JetEmitter& em)
{
    p.SetClause(3144);
    const QString table = p.Name();
    if (!p.IsKw("SET")) {
        JetFail(3073); // updates through joins are not supported
    }
    p.ExpectKw("SET");
    const JetTable& t = em.RequireTable(table, 3078);
    // The SET values and the WHERE condition share this scope, so both can refer to the columns of
    // the updated table.
    JetEmitter::Scope scope;
    scope.tables.push_back({t.name, &t});
    QString sets;
    do {
        QString name = p.Name();
        if (p.Accept(JetTokenKind::Dot)) {
            name = p.Name();
        }
        if (!p.IsOp("=")) {
            p.Error();
        }
        p.Next();
        // The value is parsed before the column is looked up, so a syntax error in it is reported
        // ahead of an unknown column.
        JetNodeP value = p.Expr();
        const JetColumn* c = t.FindColumn(name);
        if (!c) {
            // An unknown name on the left is reported as one missing parameter, where InsertPlan
            // answers 3127 with the name itself.
            JetFail(3061, {QStringLiteral("1")});
        }
        sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + JetIdent(c->name) + QLatin1Char('=') +
                em.AssignedNode(*value, *c, scope);
    } while (p.Accept(JetTokenKind::Comma));
    QString sql = QStringLiteral("UPDATE ") + JetIdent(t.name) + QStringLiteral(" SET ") + sets;
    em.usedCatalog = true;
    if (p.AcceptKw("WHERE")) {
        sql += QStringLiteral(" WHERE ") + em.Cond(*p.Expr(), scope);
    }
    p.EndOfStatement();
    JetPlan plan;
    plan.kind = JetPlan::Action;
    plan.sql.push_back(sql.toUtf8());
    return plan;
}

// Accepts DELETE FROM t, DELETE * FROM t and DELETE t.* FROM t, which all give the same SQLite
// statement. Without a WHERE that statement removes every row.
JetPlan DeletePlan(JetParser& p, JetEmitter& em)
{
    p.SetClause(3075);
    // DELETE [*|t.*] FROM t
    if (p.IsOp("*")) {
        p.Next();
    } else if (!p.IsKw("FROM")) {
        // The name before ".*" is read only to get past it; the table is the one named after FROM.
        p.Name();
        p.Expect(JetTokenKind::Dot);
        if (!p.IsOp("*")) {
            p.Error();
        }
        p.Next();
    }
    p.ExpectKw("FROM");
    const QString table = p.Name();
    // A comma or a join after the table would mean deleting through several tables, which is
    // refused with 3086 before the catalog is asked.
    if (p.Peek().kind == JetTokenKind::Comma || p.IsKw("INNER") || p.IsKw("LEFT") || p.IsKw("RIGHT") || p.IsKw("JOIN")) {
        JetFail(3086);
    }
    JetEmitter::Scope scope;
    const JetTable* t = em.Table(table);
    if (!t) {
        JetFail(3078, {table});
    }
    scope.tables.push_back({t->name, t});
    QString sql = QStringLiteral("DELETE FROM ") + JetIdent(t->name);
    if (p.AcceptKw("WHERE")) {
        sql += QStringLiteral(" WHERE ") + em.Cond(*p.Expr(), scope);
    }
    p.EndOfStatement();
    JetPlan plan;
    plan.kind = JetPlan::Action;
    plan.sql.push_back(sql.toUtf8());
    return plan;
}

} // namespace

// The catalog is only borrowed for the call. A statement that starts with none of the known
// keywords ends with 3129.
JetPlan TranslateJet(const QString& statement, JetCatalog& catalog)
{
    JetParser p(statement);
    JetEmitter em(catalog);
    JetPlan plan;
    // SELECT is only looked at, because SelectBody reads the keyword itself; the other branches
    // consume theirs before the planner starts.
    if (p.IsKw("SELECT")) {
        plan = SelectPlan(p, em);
    } else if (p.AcceptKw("INSERT")) {
        plan = InsertPlan(p, em);
    } else if (p.AcceptKw("UPDATE")) {
        plan = UpdatePlan(p, em);
    } else if (p.AcceptKw("DELETE")) {
        plan = DeletePlan(p, em);
    } else if (p.AcceptKw("CREATE")) {
        plan = JetDdlPlanner::Create(p, em);
    } else if (p.AcceptKw("DROP")) {
        plan = JetDdlPlanner::Drop(p, em);
    } else if (p.AcceptKw("ALTER")) {
        plan = JetDdlPlanner::Alter(p, em);
    } else {
        JetFail(3129);
    }
    // Set last because each planner returns a fresh plan that would overwrite them, and because
    // the parser knows the number of placeholders only once the whole text is read.
    plan.params = p.Params();
    plan.usesCatalog = em.usedCatalog;
    return plan;
}
