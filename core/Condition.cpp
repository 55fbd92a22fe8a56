/*
 * Builds SQL conditions that carry two texts side by side: a literal one with the values written
 * in, and a bound one with ? marks whose values lie in m_params. The values must match the marks
 * in number and order, so code that joins or rewrites m_bound has to treat m_params the same way.
 * Named builders start from Leaf, the operators combine their results into new objects, and the
 * Sql and Where methods hand out the finished text. An empty condition stands for every row: &&
 * drops it, || becomes empty through it, and ! turns it into 1=0.
 */
#include "core/Condition.h"

#include "platform/jet/SqlQuote.h"

namespace {

bool IsText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QChar ||
           value.typeId() == QMetaType::QByteArray;
}

// One statement binds at most 999 values: a list longer than this part of
// them is written out in the bound form as well.
constexpr qsizetype kMostBoundListValues = 500;

// An amount as money is written: two decimals, more when it holds more.
QString AmountLiteral(double amount)
{
    // Reading the text back shows whether two decimals lose anything: 12.5 gives "12.50", while
    // 0.125 does not survive and is written as "0.125".
    const QString two = QString::number(amount, 'f', 2);
    return two.toDouble() == amount ? two : QString::number(amount, 'g', 17);
}

// A program's tolerance in plain decimals ("0.000001", not "1e-06").
QString ToleranceLiteral(double tolerance)
{
    // Takes the fewest decimals that read back as the same number: for 0.000001 the texts with 0
    // to 5 decimals read as 0, and the sixth fits. A value that needs more than 16 decimals falls
    // back to the 17-digit form.
    for (int decimals = 0; decimals < 17; ++decimals) {
        const QString text = QString::number(tolerance, 'f', decimals);
        if (text.toDouble() == tolerance) {
            return text;
        }
    }
    return QString::number(tolerance, 'g', 17);
}

QString Literal(const QVariant& value)
{
    if (IsText(value)) {
        return SqlQuote(value.toString());
    }
    if (value.typeId() == QMetaType::Double) {
        // 17 significant digits bring a double back unchanged when the text is parsed again.
        return QString::number(value.toDouble(), 'g', 17);
    }
    return value.toString();
}

// The text joins its parts by an operator that binds less than And (Or,
// Xor, Eqv, Imp) outside any parentheses, quotes or brackets: joined by an
// And it would take that And's left or right neighbour into its last or
// first part.
bool BindsLooserThanAnd(const QString& sql)
{
    // Only words at depth 0 count: "a=1 Or b=2" is loose, "(a=1 Or b=2)" is not. Quoted texts and
    // bracketed names are jumped over whole, so a column [Or] does not count; an unclosed one ends
    // the scan.
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            i = end < 0 ? sql.size() : end + 1; // a doubled quote reads as two quoted texts
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) {
            ++i;
            continue;
        }
        // Reads the whole word before comparing, so a name such as Order is not taken for Or.
        qsizetype end = i;
        while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_'))) {
            ++end;
        }
        if (depth == 0) {
            const QStringView word = QStringView(sql).mid(i, end - i);
            for (const char* op : {"Or", "Xor", "Eqv", "Imp"}) {
                if (word.compare(QLatin1String(op), Qt::CaseInsensitive) == 0) {
                    return true;
                }
            }
        }
        i = end;
    }
    return false;
}

} // namespace

// Sets both texts and the parameters together; the caller makes sure that params holds one value
// for each ? in bound, in the same order.
Condition Condition::Leaf(const QString& literal, const QString& bound, const JetParams& params)
{
    Condition c;
    c.m_kind = Kind::Leaf;
    c.m_literal = literal;
    c.m_bound = bound;
    c.m_params = params;
    return c;
}

Condition Condition::Like(const QString& column, const QString& pattern, bool negate, LikeCase spelling)
{
    const bool upper = spelling == LikeCase::Upper;
    const QString op = negate ? (upper ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" Not Like "))
                              : (upper ? QStringLiteral(" LIKE ") : QStringLiteral(" Like "));
    Condition c = Leaf(column + op + SqlQuote(pattern), column + op + QLatin1Char('?'), {pattern});
    // Remembers its parts besides the finished text, so that operator! can rebuild it as Not Like,
    // or back again, instead of wrapping it in Not (...).
    c.m_kind = Kind::Like;
    c.m_column = column;
    c.m_pattern = pattern;
    c.m_negate = negate;
    c.m_spelling = spelling;
    return c;
}

// With column a and the number 5 the literal text is "a=5" and the bound text "a=?" with {5}.
// NotEquals, Less and Greater work the same way.
Condition Condition::Equals(const QString& column, const QVariant& value)
{
    return Leaf(column + QLatin1Char('=') + Literal(value), column + QStringLiteral("=?"), {value});
}

Condition Condition::NotEquals(const QString& column, const QVariant& value)
{
    return Leaf(column + QStringLiteral("<>") + Literal(value), column + QStringLiteral("<>?"), {value});
}

Condition Condition::Less(const QString& column, const QVariant& value)
{
    return Leaf(column + QLatin1Char('<') + Literal(value), column + QStringLiteral("<?"), {value});
}

Condition Condition::Greater(const QString& column, const QVariant& value)
{
    return Leaf(column + QLatin1Char('>') + Literal(value), column + QStringLiteral(">?"), {value});
}

Condition Condition::Between(const QString& column, const QVariant& low, const QVariant& high)
{
    Condition c;
    // An invalid QVariant leaves its side open. With 1 and 9 the result is "a>=1 And a<=9"; with
    // neither bound it stays empty and holds for every row.
    if (low.isValid()) {
        c = c && Leaf(column + QStringLiteral(">=") + Literal(low), column + QStringLiteral(">=?"), {low});
    }
    if (high.isValid()) {
        c = c && Leaf(column + QStringLiteral("<=") + Literal(high), column + QStringLiteral("<=?"), {high});
    }
    return c;
}

Condition Condition::In(const QString& column, const QStringList& values)
{
    // An empty list matches no row. It needs a text of its own, since "In ()" is no valid list in
    // Jet SQL.
    if (values.isEmpty()) {
        return Fixed(QStringLiteral("1=0"));
    }
    QStringList literals;
    QStringList marks;
    JetParams params;
    for (const QString& v : values) {
        literals << SqlQuote(v);
        marks << QStringLiteral("?");
        params << v;
    }
    const QString literal = column + QStringLiteral(" In (") + literals.join(QLatin1Char(',')) + QLatin1Char(')');
    // Exactly 500 values are still bound; from 501 on both texts are the literal one and no
    // parameter is passed, which keeps marks and parameters matched.
    if (values.size() > kMostBoundListValues) {
        return Leaf(literal, literal, {});
    }
    return Leaf(literal, column + QStringLiteral(" In (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), params);
}

Condition Condition::InNumbers(const QString& column, const QList<qint64>& values)
{
    if (values.isEmpty()) {
        return Fixed(QStringLiteral("1=0"));
    }
    QStringList literals;
    QStringList marks;
    JetParams params;
    for (const qint64 v : values) {
        literals << QString::number(v);
        marks << QStringLiteral("?");
        params << v;
    }
    const QString literal = column + QStringLiteral(" In (") + literals.join(QLatin1Char(',')) + QLatin1Char(')');
    // The same limit as in In; the numbers need no quoting in the literal text.
    if (values.size() > kMostBoundListValues) {
        return Leaf(literal, literal, {});
    }
    return Leaf(literal, column + QStringLiteral(" In (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), params);
}

Condition Condition::IsNull(const QString& column)
{
    const QString sql = column + QStringLiteral(" Is Null");
    return Leaf(sql, sql, {});
}

Condition Condition::IsNotNull(const QString& column)
{
    const QString sql = column + QStringLiteral(" Is Not Null");
    return Leaf(sql, sql, {});
}

Condition Condition::Near(const QString& column, double amount, double tolerance)
{
    // Only the amount is bound; the tolerance is written into both texts. The comparison is
    // strict: for 12.5 and 0.005 the text is "abs(a-12.50)<0.005", so a difference of the full
    // tolerance does not match.
    const QString head = QStringLiteral("abs(") + column + QLatin1Char('-');
    const QString tail = QStringLiteral(")<") + ToleranceLiteral(tolerance);
    return Leaf(head + AmountLiteral(amount) + tail, head + QLatin1Char('?') + tail, {amount});
}

Condition Condition::NearRange(const QString& column, double low, double high, double tolerance)
{
    const QString t = ToleranceLiteral(tolerance);
    const QString from = column + QLatin1Char('-');
    const QString above = QStringLiteral(">=-") + t;
    const QString below = QStringLiteral("<=") + t;
    // Each end is widened by the tolerance, and unlike Near the limits themselves match: 10 to 20
    // with 0.005 gives "a-10.00>=-0.005 And a-20.00<=0.005".
    return Leaf(from + AmountLiteral(low) + above, from + QLatin1Char('?') + above, {low}) &&
           Leaf(from + AmountLiteral(high) + below, from + QLatin1Char('?') + below, {high});
}

Condition Condition::BeginsWith(const QString& column, const QString& prefix, LikeCase spelling)
{
    Condition c = Like(column, LikeLiteral(prefix) + QLatin1Char('*'), false, spelling);
    // Bound, the engine cannot see the pattern's fixed beginning and would
    // test every row; the range that holds the prefix's texts lets the
    // column's index serve it, and the Like still decides each row.
    QString low;
    QString high;
    if (LikePrefixRange(prefix, low, high)) {
        // The two range marks stand before the Like mark, so low and high go in front of the
        // pattern in m_params. m_rangeBound is not set here, so operator! drops the range and
        // negates only the Like.
        c.m_bound = QLatin1Char('(') + column + QStringLiteral(">=? And ") + column + QStringLiteral("<? And ") +
                    c.m_bound + QLatin1Char(')');
        c.m_params = JetParams{low, high} + c.m_params;
    }
    return c;
}

Condition Condition::Contains(const QString& column, const QString& text)
{
    return Like(column, QLatin1Char('*') + LikeLiteral(text) + QLatin1Char('*'));
}

// Instr with compare mode 0 is a binary search: letter case counts and no character of the text
// acts as a wildcard, unlike in Contains.
Condition Condition::HoldsExactly(const QString& column, const QString& text)
{
    const QString head = QStringLiteral("Instr(1,") + column + QLatin1Char(',');
    return Leaf(head + SqlQuote(text) + QStringLiteral(",0)>0"), head + QStringLiteral("?,0)>0"), {text});
}

// Texts compare with letters folded and trailing blanks dropped, and the
// pattern's Like folds letters alike: every code below "c" (c, the separator,
// anything) lies from "c-" up to "c" with the separator's successor, and
// nothing else does, when no character sorts between the separator and its
// successor. That holds for a printable separator that is no letter, nor
// followed by one, nor a blank.
Condition Condition::BelowRange(const QString& column, const QString& code, const QString& separator)
{
    if (separator.size() != 1) {
        return {};
    }
    const char16_t sep = separator.front().unicode();
    auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    // An empty result tells the callers to keep their Like. The successor is tested too: "@" is
    // refused because "A" follows it.
    if (sep <= u' ' || sep >= 0x7E || letter(sep) || letter(sep + 1)) {
        return {};
    }
    // Code "10" with "-" gives the range from "10-" up to but without "10.", as "." follows "-".
    // "10-01" lies inside; "10" and "101" lie outside.
    const QString low = code + separator;
    const QString high = code + QChar(sep + 1);
    // The literal text stays empty because the callers take over only the bound text and its
    // parameters.
    return Leaf({}, QLatin1Char('(') + column + QStringLiteral(">=? And ") + column + QStringLiteral("<?)"), {low, high});
}

Condition Condition::CodeOrBelow(const QString& column, const QString& code, const QString& separator)
{
    // Supplies the literal text, and the bound one too when no range can be formed.
    Condition c = Equals(column, code) || CodesBelow(column, code, separator);
    const Condition below = BelowRange(column, code, separator);
    if (!below.IsEmpty()) {
        // One range from the code itself, which sorts first: an index walks it once.
        c.m_bound = QLatin1Char('(') + column + QStringLiteral(">=? And ") + column + QStringLiteral("<? And (") +
                    column + QStringLiteral("=? Or ") + column + QStringLiteral(">=?))");
        // In the order of the marks: code, upper end, code, lower end. For "10" and "-", "10+5"
        // lies between "10" and "10." but is neither equal to "10" nor at least "10-", so the
        // inner Or drops it.
        c.m_params = {code, below.m_params[1], code, below.m_params[0]};
        // The outer parentheses now hold And terms and not a plain Or list, so AnyOf must not
        // strip them. operator! relies on them as well, since it puts Not straight in front of a
        // text of kind Or.
        c.m_boundWhole = true;
    }
    return c;
}

Condition Condition::CodesBelow(const QString& column, const QString& code, const QString& separator)
{
    Condition c = Like(column, LikeLiteral(code + separator) + QLatin1Char('*'));
    const Condition below = BelowRange(column, code, separator);
    if (!below.IsEmpty()) {
        // Kept apart from m_bound so that operator! can negate the range itself after it has
        // rebuilt the Like.
        c.m_rangeBound = below.m_bound;
        c.m_rangeParams = below.m_params;
        c.m_bound = below.m_bound;
        c.m_params = below.m_params;
    }
    return c;
}

Condition Condition::MatchesPattern(const QString& column, const QString& pattern)
{
    // The pattern is passed on as it is, so its wildcards work; texts that must match as written
    // belong in Contains or BeginsWith.
    return Like(column, pattern);
}

Condition Condition::MatchesMask(const QString& column, const QString& mask)
{
    QString pattern;
    pattern.reserve(mask.size() + 8);
    for (const QChar c : mask) {
        // Only * and ? stay wildcards; every other character goes through LikeLiteral by itself.
        pattern += c == QLatin1Char('*') || c == QLatin1Char('?') ? QString(c) : LikeLiteral(QString(c));
    }
    return Like(column, pattern);
}

Condition Condition::TextHolds(const QString& text, const QString& expression)
{
    // The usual Like turned round: the given text is on the left and each row supplies the
    // pattern. For the text "abc", a row whose expression yields "b" matches.
    const QString pattern = QStringLiteral(" Like '*'+") + expression + QStringLiteral("+'*'");
    return Leaf(SqlQuote(text) + pattern, QLatin1Char('?') + pattern, {text});
}

Condition Condition::InQuery(const QString& column, const QString& select, const Condition& where)
{
    const QString head = column + QStringLiteral(" In (") + select;
    if (where.IsEmpty()) {
        return Leaf(head + QLatin1Char(')'), head + QLatin1Char(')'), {});
    }
    // The inner condition stands alone inside the parentheses, so it needs no grouping. Only its
    // parameters are passed on, so select must contain no ? mark of its own.
    return Leaf(head + QStringLiteral(" Where ") + where.m_literal + QLatin1Char(')'),
                head + QStringLiteral(" Where ") + where.m_bound + QLatin1Char(')'), where.m_params);
}

Condition Condition::Fixed(const QString& sql)
{
    Condition c = Leaf(sql, sql, {});
    // The text may come with a bare Or at its top level. Noting that here lets && add the
    // parentheses: Fixed("a=1 Or b=2") joined with c=3 gives "(a=1 Or b=2) And c=3".
    c.m_loose = BindsLooserThanAnd(sql);
    return c;
}

QString Condition::Grouped(const QString& text) const
{
    // Conditions of kind Or already carry parentheses, so only a loose fixed text needs them here.
    return m_loose ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

Condition Condition::operator&&(const Condition& other) const
{
    if (other.IsEmpty()) {
        return *this;
    }
    if (IsEmpty()) {
        return other;
    }
    Condition c;
    c.m_kind = Kind::And;
    c.m_literal = Grouped(m_literal) + QStringLiteral(" And ") + other.Grouped(other.m_literal);
    c.m_bound = Grouped(m_bound) + QStringLiteral(" And ") + other.Grouped(other.m_bound);
    // Left before right, as in the joined text; swapping them would bind values to the wrong
    // marks.
    c.m_params = m_params + other.m_params;
    return c;
}

Condition Condition::operator||(const Condition& other) const
{
    return AnyOf({*this, other});
}

Condition Condition::AnyOf(const QList<Condition>& conditions)
{
    QStringList literals;
    QStringList bounds;
    JetParams params;
    for (const Condition& c : conditions) {
        // An empty member makes the whole Or hold for every row, so the other members no longer
        // matter. An empty list, in contrast, ends below as 1=0.
        if (c.IsEmpty()) {
            return {}; // one side holds for every row
        }
        // An Or inside an Or loses its own parentheses: the text reads as written by hand.
        const bool inner = c.m_kind == Kind::Or;
        // Safe to cut one character at each end, because a literal of kind Or is built with its
        // own parentheses: "(a=1 Or b=2)" joined with c=3 becomes "(a=1 Or b=2 Or c=3)".
        literals << (inner ? c.m_literal.mid(1, c.m_literal.size() - 2) : c.m_literal);
        bounds << (inner && !c.m_boundWhole ? c.m_bound.mid(1, c.m_bound.size() - 2) : c.m_bound);
        params += c.m_params;
    }
    if (literals.isEmpty()) {
        return Fixed(QStringLiteral("1=0"));
    }
    Condition c;
    c.m_kind = Kind::Or;
    c.m_literal = QLatin1Char('(') + literals.join(QStringLiteral(" Or ")) + QLatin1Char(')');
    c.m_bound = QLatin1Char('(') + bounds.join(QStringLiteral(" Or ")) + QLatin1Char(')');
    c.m_params = params;
    return c;
}

// Makes the bound text equal to the literal one and clears everything that belongs to marks, the
// saved range included, so a later negation cannot bring parameters back.
Condition Condition::WrittenOut() const
{
    Condition c = *this;
    c.m_bound = m_literal;
    c.m_params.clear();
    // The bound text is now the plain Or list again, whose parentheses AnyOf may strip.
    c.m_boundWhole = false;
    c.m_rangeBound.clear();
    c.m_rangeParams.clear();
    c.m_writtenOut = true;
    return c;
}

Condition Condition::operator!() const
{
    // Negating a Like rebuilds it with a ? mark, so the result has to be written out again. The
    // flag is cleared on the copy first, or the call would repeat itself without end.
    if (m_writtenOut) {
        Condition c = *this;
        c.m_writtenOut = false;
        return (!c).WrittenOut();
    }
    if (m_kind == Kind::Like) {
        Condition c = Like(m_column, m_pattern, !m_negate, m_spelling);
        if (!m_rangeBound.isEmpty()) {
            c.m_rangeBound = m_rangeBound;
            c.m_rangeParams = m_rangeParams;
            // Negating "(a>=? And a<?)" gives "Not (a>=? And a<?)", and negating again gives back
            // the bare range; the parameters are the same both times.
            c.m_bound = c.m_negate ? QStringLiteral("Not ") + m_rangeBound : m_rangeBound;
            c.m_params = m_rangeParams;
        }
        return c;
    }
    if (IsEmpty()) {
        return Fixed(QStringLiteral("1=0"));
    }
    // Not binds tighter than And and Or, so the text behind it must be one parenthesised unit.
    // Kind Or already is: "Not (a=1 Or b=2)"; others are wrapped, as in "Not (a=5)".
    const bool bare = m_kind == Kind::Or;
    return Leaf(QStringLiteral("Not ") + (bare ? m_literal : QLatin1Char('(') + m_literal + QLatin1Char(')')),
                QStringLiteral("Not ") + (bare ? m_bound : QLatin1Char('(') + m_bound + QLatin1Char(')')), m_params);
}

QString Condition::Sql() const
{
    return m_literal;
}

QString Condition::Where() const
{
    return IsEmpty() ? QString() : QStringLiteral("Where ") + m_literal;
}

QString Condition::AndSql() const
{
    // Starts with a blank and groups a loose text, so it can be appended directly to a clause that
    // already has a condition; an empty condition adds nothing.
    return IsEmpty() ? QString() : QStringLiteral(" And ") + Grouped(m_literal);
}

QString Condition::BoundSql() const
{
    return m_bound;
}

QString Condition::BoundWhere() const
{
    // Needs no grouping, since nothing else stands beside the condition after Where. An empty
    // condition gives no Where at all.
    return IsEmpty() ? QString() : QStringLiteral("Where ") + m_bound;
}
