/*
 * Turns the parse tree of a Jet statement into SQL text for the storage engine. Value and Cond
 * walk the expression nodes and hand over to each other, one writing values and the other truth
 * tests, while calls, Likes and subqueries branch off into their own writers. SelectSql first
 * gathers the FROM list into a Scope, and the expression writers then use that Scope to tie names
 * to catalog columns. Text comparisons are made to run under the JETTEXT collation, and values
 * bound for a table column pass through that column's type. Where the text written depends on a
 * table's definition, usedCatalog is set. Statements that cannot be expressed end in JetFail, and
 * the code counts on it not returning.
 */
#include "platform/jet/JetEmitter.h"

#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetFunctions.h"
#include "platform/jet/JetValue.h"
#include "platform/jet/SqlQuote.h"

#include <QHash>
#include <QStringList>

#include <string_view>

namespace {

// Writes a double so that the storage engine reads it back as a real and not as an integer: 5
// becomes 5.0 and -2.5 becomes (-2.5).
QString RealText(double v)
{
    // Seventeen significant digits are enough for any double to survive the trip through text
    // unchanged.
    QString s = QString::number(v, 'g', 17);
    // An exponent already marks the text as a real, as in 1e+20, so a suffix there would only
    // break the number.
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf")) &&
        !s.contains(QLatin1String("nan"))) {
        s += QStringLiteral(".0");
    }
    // The parentheses keep a minus sign in front of the literal from forming two dashes in a row,
    // which SQL takes as the start of a comment: 3 minus -2.5 comes out as (3-(-2.5)).
    return v < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
}

// Negative integers get parentheses for the same reason as in RealText.
QString IntText(qint64 v)
{
    return v < 0 ? QLatin1Char('(') + QString::number(v) + QLatin1Char(')') : QString::number(v);
}

// Writes an already converted value as a literal. AssignedNode uses it for constants that were
// coerced to their column's type beforehand.
QString LiteralSql(const JetValue& v)
{
    switch (v.kind) {
    case JetValue::Null:
        return QStringLiteral("NULL");
    case JetValue::Int:
        return IntText(v.i);
    case JetValue::Real:
        return RealText(v.d);
    case JetValue::Text:
        return SqlQuote(QString::fromUtf8(v.bytes));
    case JetValue::Blob:
        // A blob becomes a hex literal, two digits a byte: the bytes 01 and AB give X'01ab'.
        return QStringLiteral("X'") + QString::fromLatin1(v.bytes.toHex()) + QLatin1Char('\'');
    }
    return QStringLiteral("NULL");
}

// The storage engine's name for a Jet function, with the fewest and the most arguments it takes,
// both inclusive.
struct FunctionInfo {
    const char* sqlName;
    int minArgs;
    int maxArgs;
};

// Keys must be lower case, since CallSql lowers the name before it looks here. IIf, Count, Max and
// Min are absent because CallSql writes them itself before it reaches this table.
const QHash<QString, FunctionInfo>& Functions()
{
    static const QHash<QString, FunctionInfo> map = {
        {QStringLiteral("strcomp"), {"jet_strcomp", 2, 3}}, {QStringLiteral("trim"), {"jet_trim", 1, 1}},
        {QStringLiteral("ltrim"), {"jet_ltrim", 1, 1}},     {QStringLiteral("rtrim"), {"jet_rtrim", 1, 1}},
        {QStringLiteral("left"), {"jet_left", 2, 2}},       {QStringLiteral("right"), {"jet_right", 2, 2}},
        {QStringLiteral("mid"), {"jet_mid", 2, 3}},         {QStringLiteral("len"), {"jet_len", 1, 1}},
        {QStringLiteral("instr"), {"jet_instr", 2, 4}},     {QStringLiteral("val"), {"jet_val", 1, 1}},
        {QStringLiteral("str"), {"jet_str", 1, 1}},         {QStringLiteral("cstr"), {"jet_cstr", 1, 1}},
        {QStringLiteral("cdbl"), {"jet_cdbl", 1, 1}},       {QStringLiteral("clng"), {"jet_clng", 1, 1}},
        {QStringLiteral("cint"), {"jet_cint", 1, 1}},       {QStringLiteral("csng"), {"jet_csng", 1, 1}},
        {QStringLiteral("cbyte"), {"jet_cbyte", 1, 1}},     {QStringLiteral("cbool"), {"jet_cbool", 1, 1}},
        {QStringLiteral("ccur"), {"jet_ccur", 1, 1}},       {QStringLiteral("int"), {"jet_int", 1, 1}},
        {QStringLiteral("fix"), {"jet_fix", 1, 1}},         {QStringLiteral("sgn"), {"jet_sgn", 1, 1}},
        {QStringLiteral("nz"), {"jet_nz", 1, 2}},           {QStringLiteral("isnull"), {"jet_isnull", 1, 1}},
        {QStringLiteral("ucase"), {"jet_ucase", 1, 1}},     {QStringLiteral("lcase"), {"jet_lcase", 1, 1}},
        {QStringLiteral("format"), {"jet_format", 1, 2}},   {QStringLiteral("now"), {"jet_now", 0, 0}},
        {QStringLiteral("date"), {"jet_date", 0, 0}},       {QStringLiteral("abs"), {"abs", 1, 1}},
        {QStringLiteral("sum"), {"sum", 1, 1}},             {QStringLiteral("avg"), {"avg", 1, 1}},
    };
    return map;
}

// The node kinds that LiteralValue can turn into a value without running any SQL. A Neg node over
// a number is not among them, so AssignedNode sends it through jet_store instead.
bool IsLiteral(const JetNode& n)
{
    return n.kind == JetNode::Num || n.kind == JetNode::Str || n.kind == JetNode::Null || n.kind == JetNode::Date;
}

// Call it only for nodes that IsLiteral accepts; any other kind would silently come out as a
// default JetValue, just as Null does.
JetValue LiteralValue(const JetNode& n)
{
    switch (n.kind) {
    case JetNode::Str:
        return JetValue::MakeText(n.text.toUtf8());
    case JetNode::Date:
        return JetValue::MakeReal(n.number);
    case JetNode::Num: {
        bool ok = false;
        // Whole numbers that fit 64 bits stay integers. Text such as 2.5 or 99999999999999999999
        // fails the conversion and takes the parsed double.
        const qint64 i = n.text.toLongLong(&ok);
        return ok ? JetValue::MakeInt(i) : JetValue::MakeReal(n.number);
    }
    default:
        return {};
    }
}

} // namespace

// Quotes a name in brackets. A closing bracket inside the name would end the quoting early, so
// such a name is refused with 3125.
QString JetIdent(const QString& name)
{
    if (name.contains(QLatin1Char(']'))) {
        JetFail(3125, {name});
    }
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Looks up a table that must exist and fails with the caller's code if it does not. The codes 3078
// and 3376 are raised with the table's name, others without arguments.
const JetTable& JetEmitter::RequireTable(const QString& name, int code)
{
    const JetTable* t = Table(name);
    if (!t) {
        if (code == 3078 || code == 3376) {
            JetFail(code, {name});
        }
        JetFail(code);
    }
    // Reached with a null pointer if JetFail ever returned, so it has to leave by other means.
    return *t;
}

// Writes a node where a truth test is wanted. A node that is not boolean is written as its plain
// value, which the storage engine then tests itself.
QString JetEmitter::Cond(const JetNode& n, const Scope& scope)
{
    if (!n.IsBool()) {
        return Value(n, scope);
    }
    switch (n.kind) {
    case JetNode::Cmp: {
        const JetNode& a = *n.kids[0];
        const JetNode& b = *n.kids[1];
        return QLatin1Char('(') + Collated(a, b, scope) + n.text + Value(b, scope) + QLatin1Char(')');
    }
    case JetNode::Like:
        return LikeSql(n, scope);
    case JetNode::InList: {
        // The tested value is passed as both operands, so its own kind alone decides whether the
        // collation is written out; the list items have no say. List items start at the second
        // child.
        QString out = QLatin1Char('(') + Collated(*n.kids[0], *n.kids[0], scope) +
                      (n.negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        for (size_t i = 1; i < n.kids.size(); ++i) {
            out += (i > 1 ? QStringLiteral(",") : QString()) + Value(*n.kids[i], scope);
        }
        return out + QStringLiteral("))");
    }
    case JetNode::InSelect:
        return QLatin1Char('(') + Collated(*n.kids[0], *n.kids[0], scope) +
               (n.negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + SelectSql(*n.sub, false) +
               QStringLiteral("))");
    case JetNode::Between:
        // Only the tested value and the lower bound decide on the collation; the kind of the upper
        // bound plays no part.
        return QLatin1Char('(') + Collated(*n.kids[0], *n.kids[1], scope) +
               (n.negate ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
               Value(*n.kids[1], scope) + QStringLiteral(" AND ") + Value(*n.kids[2], scope) + QLatin1Char(')');
    case JetNode::IsNull:
        return QLatin1Char('(') + Value(*n.kids[0], scope) +
               (n.negate ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
    case JetNode::Not:
        return QStringLiteral("(NOT ") + Cond(*n.kids[0], scope) + QLatin1Char(')');
    case JetNode::And:
        return QLatin1Char('(') + Cond(*n.kids[0], scope) + QStringLiteral(" AND ") + Cond(*n.kids[1], scope) +
               QLatin1Char(')');
    case JetNode::Or:
        return OrSql(n, scope);
    case JetNode::Xor:
    case JetNode::Eqv:
        // Each side is first reduced to 1 or 0, so a Null side counts as false and the result is
        // never Null: Null Xor True compares 0<>1 and holds.
        return QStringLiteral("((CASE WHEN ") + Cond(*n.kids[0], scope) +
               QStringLiteral(" THEN 1 ELSE 0 END)") +
               (n.kind == JetNode::Xor ? QStringLiteral("<>") : QStringLiteral("=")) +
               QStringLiteral("(CASE WHEN ") + Cond(*n.kids[1], scope) + QStringLiteral(" THEN 1 ELSE 0 END))");
    case JetNode::Imp:
        // A implies B is written as not A, or B, so a false left side makes the whole test true.
        return QStringLiteral("((NOT ") + Cond(*n.kids[0], scope) + QStringLiteral(") OR ") +
               Cond(*n.kids[1], scope) + QLatin1Char(')');
    case JetNode::Exists:
        return QStringLiteral("(EXISTS (") + SelectSql(*n.sub, false) + QStringLiteral("))");
    default:
        // Value sends unknown kinds back here in the same way. A new boolean kind therefore needs
        // a case in Cond and a new value kind a case in Value, or the two call each other without
        // end.
        return Value(n, scope);
    }
}

QString JetEmitter::Value(const JetNode& n, const Scope& scope)
{
    if (n.IsBool()) {
        // True is -1 in Jet but 1 in the storage engine, so the test is negated when its result is
        // used as a value. False stays 0 and Null stays Null.
        return QStringLiteral("(-") + Cond(n, scope) + QLatin1Char(')');
    }
    switch (n.kind) {
    case JetNode::Num:
        // A number written with a point or an exponent stays a real even when it is whole: 3.0
        // must not turn into the integer 3.
        if (n.text.contains(QLatin1Char('.')) || n.text.contains(QLatin1Char('e')) ||
            n.text.contains(QLatin1Char('E'))) {
            return RealText(n.number);
        } else {
            bool ok = false;
            const qint64 i = n.text.toLongLong(&ok);
            // Integers too large for 64 bits fall back to the parsed double.
            return ok ? IntText(i) : RealText(n.number);
        }
    case JetNode::Str:
        return SqlQuote(n.text);
    case JetNode::Null:
        return QStringLiteral("NULL");
    case JetNode::Date:
        return RealText(n.number);
    case JetNode::Param:
        // The parameter keeps its number, so one used in several places still refers to a single
        // bound value.
        return QLatin1Char('?') + QString::number(n.param);
    case JetNode::Col:
        return n.qual.isEmpty() ? JetIdent(n.text) : JetIdent(n.qual) + QLatin1Char('.') + JetIdent(n.text);
    case JetNode::Star:
        return QStringLiteral("*");
    case JetNode::Neg:
        return QStringLiteral("(-") + Value(*n.kids[0], scope) + QLatin1Char(')');
    case JetNode::Bin: {
        const QString a = Value(*n.kids[0], scope);
        const QString b = Value(*n.kids[1], scope);
        // Only minus and times use the storage engine's own operators; the others go through jet_
        // functions that carry Jet's behaviour.
        if (n.text == QLatin1String("+")) {
            return QStringLiteral("jet_add(") + a + QLatin1Char(',') + b + QLatin1Char(')');
        }
        if (n.text == QLatin1String("-") || n.text == QLatin1String("*")) {
            return QLatin1Char('(') + a + n.text + b + QLatin1Char(')');
        }
        // The last branch takes whatever operator is left as Mod, so a new operator needs its own
        // test ahead of it.
        const char* fn = n.text == QLatin1String("/")    ? "jet_div("
                         : n.text == QLatin1String("\\") ? "jet_idiv("
                         : n.text == QLatin1String("^")  ? "jet_pow("
                         : n.text == QLatin1String("&")  ? "jet_concat("
                                                         : "jet_mod(";
        return QLatin1String(fn) + a + QLatin1Char(',') + b + QLatin1Char(')');
    }
    case JetNode::Call:
        return CallSql(n, scope);
    case JetNode::Sub:
        return QLatin1Char('(') + SelectSql(*n.sub, false) + QLatin1Char(')');
    default:
        return Cond(n, scope);
    }
}

// The left operand of a comparison, with the text collation written out when
// neither side is a column (a column brings its own).
QString JetEmitter::Collated(const JetNode& left, const JetNode& right, const Scope& scope)
{
    QString v = Value(left, scope);
    // With a column on either side nothing is added, as an explicit collation would override the
    // column's. UCase([A])='x' has no bare column and becomes (jet_ucase([A]) COLLATE
    // JETTEXT='x').
    if (left.kind != JetNode::Col && right.kind != JetNode::Col) {
        v += QStringLiteral(" COLLATE JETTEXT");
    }
    return v;
}

// Writes a function call. Names match in any letter case, but errors report the name as the
// statement spelled it: 3085 for an unknown function, 3075 for a wrong number of arguments.
QString JetEmitter::CallSql(const JetNode& n, const Scope& scope)
{
    const QString name = n.text.toLower();
    const int argc = int(n.kids.size());
    // The code after each use reads the arguments without another check, so this must not return.
    auto wrongArgs = [&]() { JetFail(3075, {n.text}); };
    if (name == QLatin1String("iif")) {
        if (argc != 3) {
            wrongArgs();
        }
        // A Null condition takes the ELSE branch, as a false one does.
        return QStringLiteral("(CASE WHEN ") + Cond(*n.kids[0], scope) + QStringLiteral(" THEN ") +
               Value(*n.kids[1], scope) + QStringLiteral(" ELSE ") + Value(*n.kids[2], scope) +
               QStringLiteral(" END)");
    }
    if (name == QLatin1String("count")) {
        if (argc != 1) {
            wrongArgs();
        }
        // Count is written apart from the table because it may take a star, which the loop for
        // table functions refuses.
        return QStringLiteral("count(") + Value(*n.kids[0], scope) + QLatin1Char(')');
    }
    if (name == QLatin1String("max") || name == QLatin1String("min")) {
        if (argc != 1) {
            wrongArgs();
        }
        QString arg = Value(*n.kids[0], scope);
        // The largest or smallest of a computed text must follow Jet's text order, and an
        // expression has no column collation to supply it.
        if (n.kids[0]->kind != JetNode::Col) {
            arg += QStringLiteral(" COLLATE JETTEXT");
        }
        return name + QLatin1Char('(') + arg + QLatin1Char(')');
    }
    const auto it = Functions().constFind(name);
    if (it == Functions().constEnd()) {
        JetFail(3085, {n.text});
    }
    if (argc < it->minArgs || argc > it->maxArgs) {
        wrongArgs();
    }
    QString out = QLatin1String(it->sqlName) + QLatin1Char('(');
    for (int i = 0; i < argc; ++i) {
        if (n.kids[size_t(i)]->kind == JetNode::Star) {
            wrongArgs();
        }
        out += (i ? QStringLiteral(",") : QString()) + Value(*n.kids[size_t(i)], scope);
    }
    return out + QLatin1Char(')');
}

// The column a name refers to in the current FROM list, or null when it is
// not certain.
const JetColumn* JetEmitter::ResolveColumn(const JetNode& col, const Scope& scope)
{
    const JetColumn* found = nullptr;
    for (const Scope::Entry& e : scope.tables) {
        // Sources without a definition, such as subqueries, are passed over. A qualifier is
        // compared with the name the source goes by in this FROM list, which is the alias when
        // there is one.
        if (!e.table || (!col.qual.isEmpty() && e.name.compare(col.qual, Qt::CaseInsensitive) != 0)) {
            continue;
        }
        if (const JetColumn* c = e.table->FindColumn(col.text)) {
            // A second match makes the name ambiguous, and the caller then does without the
            // column's type.
            if (found) {
                return nullptr;
            }
            found = c;
        }
    }
    return found;
}

// Finds the index range that a Like can use, and returns false when there is none. It needs a
// plain, not negated Like of a text or memo column against a literal pattern; a parameter's
// pattern is not known while the SQL is written.
bool JetEmitter::LikeRange(const JetNode& n, const Scope& scope, LikeBounds& bounds)
{
    const JetNode& v = *n.kids[0];
    const JetNode& p = *n.kids[1];
    if (n.negate || v.kind != JetNode::Col || p.kind != JetNode::Str) {
        return false;
    }
    const JetColumn* column = ResolveColumn(v, scope);
    // The flag is set before the type is tested, because turning the range down also depends on
    // the column's type.
    if (column) {
        usedCatalog = true; // the plan depends on the column's type
    }
    if (!column || (column->type != dbText && column->type != dbMemo)) {
        return false;
    }
    // Counts the plain characters ahead of the first wildcard: for '101-*' k ends at 4 and the
    // prefix is '101-'; for '101' k reaches the pattern's length and the match is exact.
    qsizetype k = 0;
    while (k < p.text.size() && !QStringLiteral("*?#[").contains(p.text[k])) {
        ++k;
    }
    if (!LikePrefixRange(p.text.left(k), bounds.low, bounds.high)) {
        return false;
    }
    // OrSql also compares this text to tell whether two Likes test the same column, so [K] and
    // [T].[K] count as different ones.
    bounds.column = Value(v, scope) + QStringLiteral(" COLLATE JETTEXT");
    // Plain characters alone match as the text order compares: the pattern
    // is the one value that matches.
    bounds.exact = k == p.text.size();
    return true;
}

// jet_like stays in the condition even when a range is added. The range only narrows the rows to
// visit, and jet_like decides which of them match.
QString JetEmitter::LikeSql(const JetNode& n, const Scope& scope)
{
    const JetNode& v = *n.kids[0];
    const JetNode& p = *n.kids[1];
    const QString call = QStringLiteral("jet_like(") + Value(v, scope) + QLatin1Char(',') + Value(p, scope) +
                         QLatin1Char(')');
    if (n.negate) {
        return QStringLiteral("(NOT ") + call + QLatin1Char(')');
    }
    // A fixed prefix of plain characters becomes a range the column's index
    // can serve, a pattern of plain characters alone an equality.
    LikeBounds b;
    if (!LikeRange(n, scope, b)) {
        return call;
    }
    if (b.exact) {
        return QLatin1Char('(') + b.column + QLatin1Char('=') + SqlQuote(b.low) + QStringLiteral(" AND ") + call +
               QLatin1Char(')');
    }
    return QLatin1Char('(') + b.column + QStringLiteral(">=") + SqlQuote(b.low) + QStringLiteral(" AND ") + b.column +
           QLatin1Char('<') + SqlQuote(b.high) + QStringLiteral(" AND ") + call + QLatin1Char(')');
}

// Likes on one column joined by Or ("KNO Like '101' Or KNO Like '101-*'")
// also get the range that holds all of theirs: the storage engine's planner,
// which knows nothing of how many rows a range holds, then walks the
// column's index once instead of a wider index of another column.
QString JetEmitter::OrSql(const JetNode& n, const Scope& scope)
{
    // The fallback writes both sides through Cond, so a nested Or comes back here by itself. In (A
    // Like 'x*' Or A Like 'y*') Or B=1 the inner pair can still get its range.
    auto plain = [&] {
        return QLatin1Char('(') + Cond(*n.kids[0], scope) + QStringLiteral(" OR ") + Cond(*n.kids[1], scope) +
               QLatin1Char(')');
    };
    // The view points into the byte array it was given, here a temporary that lives to the end of
    // the comparison, so it must not be stored.
    auto view = [](const QByteArray& text) { return std::string_view(text.constData(), size_t(text.size())); };
    std::vector<const JetNode*> leaves;
    // Flattens nested Ors with a stack. The right child is pushed first so that the left one is
    // popped first, and (a Or b) Or c yields a, b, c in written order.
    std::vector<const JetNode*> open{&n};
    while (!open.empty()) {
        const JetNode* x = open.back();
        open.pop_back();
        if (x->kind == JetNode::Or) {
            open.push_back(x->kids[1].get());
            open.push_back(x->kids[0].get());
        } else {
            leaves.push_back(x);
        }
    }
    LikeBounds all;
    for (const JetNode* leaf : leaves) {
        LikeBounds b;
        // One leaf without a range, or on another column, rules out the common range: rows
        // matching that leaf could lie outside it and would be lost.
        if (leaf->kind != JetNode::Like || !LikeRange(*leaf, scope, b) ||
            (!all.column.isEmpty() && b.column != all.column)) {
            return plain();
        }
        // The first leaf sets the range and later ones widen it: from A up to C joined with from B
        // up to F gives from A up to F. Bounds are compared with JetTextCompare, not by character
        // code, since the SQL tests them under JETTEXT.
        if (all.column.isEmpty()) {
            all = b;
            continue;
        }
        if (JetTextCompare(view(b.low.toLatin1()), view(all.low.toLatin1())) < 0) {
            all.low = b.low;
        }
        if (JetTextCompare(view(b.high.toLatin1()), view(all.high.toLatin1())) > 0) {
            all.high = b.high;
        }
    }
    // The common range may also cover rows that lie between the single ranges, so each Like is
    // still written out in full inside it.
    QString leavesSql;
    for (const JetNode* leaf : leaves) {
        leavesSql += (leavesSql.isEmpty() ? QString() : QStringLiteral(" OR ")) + LikeSql(*leaf, scope);
    }
    return QStringLiteral("(") + all.column + QStringLiteral(">=") + SqlQuote(all.low) + QStringLiteral(" AND ") +
           all.column + QLatin1Char('<') + SqlQuote(all.high) + QStringLiteral(" AND (") + leavesSql +
           QStringLiteral("))");
}

// Flattens the join tree into the scope from left to right. An alias replaces the table's name,
// and a subquery enters with a null table because the catalog has no columns for it.
void JetEmitter::AddSources(const JetSource& s, Scope& scope)
{
    if (s.kind == JetSource::Table) {
        scope.tables.push_back({s.alias.isEmpty() ? s.table : s.alias, Table(s.table)});
    } else if (s.kind == JetSource::Join) {
        AddSources(*s.left, scope);
        AddSources(*s.right, scope);
    } else {
        scope.tables.push_back({s.alias, nullptr});
    }
}

QString JetEmitter::SourceSql(const JetSource& s, const Scope& scope)
{
    switch (s.kind) {
    case JetSource::Table:
        return JetIdent(s.table) + (s.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + JetIdent(s.alias));
    case JetSource::Sub:
        return QLatin1Char('(') + SelectSql(*s.sub, false) + QStringLiteral(") AS ") + JetIdent(s.alias);
    case JetSource::Join: {
        const JetSource* left = s.left.get();
        const JetSource* right = s.right.get();
        // A right join is written as a left join with its sides exchanged: A RIGHT JOIN B becomes
        // B LEFT JOIN A. If the left side is itself a join, the exchange is refused with 3131.
        // Only the local pointers are swapped, so the tree stays as parsed.
        if (s.join == 2) {
            if (left->kind == JetSource::Join) {
                JetFail(3131);
            }
            std::swap(left, right);
        }
        return QLatin1Char('(') + SourceSql(*left, scope) +
               (s.join == 0 ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ")) +
               SourceSql(*right, scope) + QStringLiteral(" ON ") + Cond(*s.on, scope) + QLatin1Char(')');
    }
    }
    return {};
}

// wrap: for INSERT ... SELECT, the assignment of each item to its target column.
QString JetEmitter::SelectSql(const JetSelect& s, bool topLevel, const std::vector<const JetColumn*>* wrap)
{
    // The sources are read before the items, though FROM comes later in the text, because the
    // items need the scope to resolve columns and stars. A nested SELECT builds its own scope and
    // does not see the outer one's tables.
    Scope scope;
    for (const auto& src : s.from) {
        AddSources(*src, scope);
    }
    QString out = QStringLiteral("SELECT ");
    if (s.distinct) {
        out += QStringLiteral("DISTINCT ");
    }
    // Counts the target columns filled so far. It can run ahead of the item index, since one star
    // may fill several: after a star over three columns the next item goes to target 3.
    size_t target = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const JetSelItem& item = s.items[i];
        if (i) {
            out += QLatin1Char(',');
        }
        if (!item.expr) {
            // An INSERT needs the star spelled out column by column, so that each value is
            // converted for its own target.
            if (wrap) {
                out += ExpandedStar(item.starQual, scope, *wrap, target, s.distinct);
                continue;
            }
            out += item.starQual.isEmpty() ? QStringLiteral("*") : JetIdent(item.starQual) + QStringLiteral(".*");
            continue;
        }
        const bool bare = item.expr->kind == JetNode::Col;
        QString v = Value(*item.expr, scope);
        if (wrap) {
            if (target >= wrap->size()) {
                JetFail(3346);
            }
            v = Assigned(v, *(*wrap)[target++]);
            // After jet_store even a bare column is a computed value without a collation of its
            // own, so DISTINCT needs it written out.
            out += v + (s.distinct ? QStringLiteral(" COLLATE JETTEXT") : QString());
            continue;
        }
        if (!bare && s.distinct) {
            v += QStringLiteral(" COLLATE JETTEXT");
        }
        out += v;
        if (!item.alias.isEmpty()) {
            out += QStringLiteral(" AS ") + JetIdent(item.alias);
        } else if (!bare && topLevel) {
            // The number follows the item's position from zero, counting a star as one item: a
            // computed third item is named Expr1002. Nested selects get no such names.
            out += QStringLiteral(" AS [Expr") + QString::number(1000 + i) + QLatin1Char(']');
        }
    }
    // Too few values fail with 3346, just as too many do above.
    if (wrap && target != wrap->size()) {
        JetFail(3346);
    }
    if (!s.from.empty()) {
        out += QStringLiteral(" FROM ");
        for (size_t i = 0; i < s.from.size(); ++i) {
            out += (i ? QStringLiteral(",") : QString()) + SourceSql(*s.from[i], scope);
        }
    }
    if (s.where) {
        out += QStringLiteral(" WHERE ") + Cond(*s.where, scope);
    }
    if (!s.groupBy.empty()) {
        out += QStringLiteral(" GROUP BY ");
        for (size_t i = 0; i < s.groupBy.size(); ++i) {
            out += (i ? QStringLiteral(",") : QString()) + Value(*s.groupBy[i], scope);
            // Computed keys get the text collation here and in ORDER BY, so that they group and
            // sort as columns do.
            if (s.groupBy[i]->kind != JetNode::Col) {
                out += QStringLiteral(" COLLATE JETTEXT");
            }
        }
    }
    if (s.having) {
        out += QStringLiteral(" HAVING ") + Cond(*s.having, scope);
    }
    if (!s.orderBy.empty()) {
        out += QStringLiteral(" ORDER BY ");
        for (size_t i = 0; i < s.orderBy.size(); ++i) {
            const JetOrderItem& o = s.orderBy[i];
            out += (i ? QStringLiteral(",") : QString()) + Value(*o.expr, scope);
            if (o.expr->kind != JetNode::Col) {
                out += QStringLiteral(" COLLATE JETTEXT");
            }
            if (o.desc) {
                out += QStringLiteral(" DESC");
            }
        }
    }
    // A negative top means that no limit was given, while zero is a real limit that yields no
    // rows.
    if (s.top >= 0) {
        out += QStringLiteral(" LIMIT ") + QString::number(s.top);
    }
    return out;
}

// Spells out a star for an INSERT, one converted value for each source column. An empty qualifier
// takes all sources, and target is moved on for the items that follow.
QString JetEmitter::ExpandedStar(const QString& qual, const Scope& scope, const std::vector<const JetColumn*>& wrap,
                                 size_t& target, bool distinct)
{
    // The text now lists the table's columns and holds only as long as they stay the same.
    usedCatalog = true;
    QString out;
    bool any = false;
    for (const Scope::Entry& e : scope.tables) {
        if (!qual.isEmpty() && e.name.compare(qual, Qt::CaseInsensitive) != 0) {
            continue;
        }
        // Without a definition the columns cannot be listed.
        if (!e.table) {
            JetFail(3251);
        }
        // Set apart from the text, so that 3078 is raised only when no source goes by the
        // qualifier.
        any = true;
        for (const JetColumn& c : e.table->columns) {
            if (target >= wrap.size()) {
                JetFail(3346);
            }
            if (!out.isEmpty()) {
                out += QLatin1Char(',');
            }
            out += Assigned(JetIdent(e.name) + QLatin1Char('.') + JetIdent(c.name), *wrap[target++]);
            if (distinct) {
                out += QStringLiteral(" COLLATE JETTEXT");
            }
        }
    }
    if (!any) {
        JetFail(3078, {qual});
    }
    return out;
}

// Binary, long binary and GUID columns take their values as they come; the other types are
// converted on the way in.
bool JetEmitter::NeedsStore(const JetColumn& c)
{
    return c.type != dbBinary && c.type != dbLongBinary && c.type != dbGUID;
}

// Wraps a value so that it is converted to the column's type and size when the statement runs.
QString JetEmitter::Assigned(const QString& valueSql, const JetColumn& c)
{
    if (!NeedsStore(c)) {
        return valueSql;
    }
    return QStringLiteral("jet_store(") + valueSql + QLatin1Char(',') + QString::number(c.type) +
           QLatin1Char(',') + QString::number(c.size) + QLatin1Char(')');
}

// Literals are converted here, once, and written as finished values, while other expressions are
// wrapped in jet_store and converted as the statement runs.
QString JetEmitter::AssignedNode(const JetNode& n, const JetColumn& c, const Scope& scope)
{
    if (IsLiteral(n) && NeedsStore(c)) {
        return LiteralSql(CoerceToColumn(LiteralValue(n), c.type, c.size));
    }
    return Assigned(Value(n, scope), c);
}
