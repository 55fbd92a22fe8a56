/*
 * Builds syntax trees from the statement's tokens by recursive descent. Expressions have one
 * method per precedence level, from ImpExpr, the loosest, down to Primary; a level reads its
 * operands through the next tighter one. SelectBody takes the clauses in a fixed order, reading
 * conditions through Expr and tables through JoinSource, and nested queries come back to it
 * through SubSelect. The methods share the cursor m_i and the error number m_code, which Expr and
 * SubSelect save and put back so that a fault is reported for the clause it stands in.
 */
#include "platform/jet/JetParser.h"

#include "platform/jet/JetSql.h"

#include <QStringList>

namespace {

// PrimarySource takes a word after a table name as its alias unless it is listed here, so a
// keyword that can follow a table must be in the list: without LEFT, "a LEFT JOIN b" would read
// LEFT as the alias of a.
const char* const kReserved[] = {
    "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "AND", "OR", "NOT", "XOR", "EQV", "IMP", "MOD", "LIKE", "IN", "IS",
    "BETWEEN", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "UNION", "INTO", "VALUES", "SET", "SELECT",
    "BY", "ASC", "DESC", "NULL", "TRUE", "FALSE", "DISTINCT", "DISTINCTROW", "TOP", "EXISTS", "WITH", "ALL",
};

} // namespace

// Only plain words count as keywords: a bracketed [From] is a QIdent and stays a name. Looking
// past the end meets the End token, so k may reach beyond the last word.
bool JetParser::IsKw(const char* kw, size_t k) const
{
    const JetToken& t = Peek(k);
    return t.kind == JetTokenKind::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

bool JetParser::AcceptKw(const char* kw)
{
    if (IsKw(kw)) {
        ++m_i;
        return true;
    }
    return false;
}

void JetParser::ExpectKw(const char* kw)
{
    if (!AcceptKw(kw)) {
        Error();
    }
}

bool JetParser::Accept(JetTokenKind kind)
{
    if (Peek().kind == kind) {
        ++m_i;
        return true;
    }
    return false;
}

void JetParser::Expect(JetTokenKind kind)
{
    if (!Accept(kind)) {
        Error();
    }
}

bool JetParser::Reserved(const QString& word)
{
    for (const char* r : kReserved) {
        if (word.compare(QLatin1String(r), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void JetParser::Error() const
{
    if (m_code == 3075) {
        // The text runs from the start of the outermost expression through the first character of
        // the current token. In "WHERE a = )" the expression starts at 6 and the parenthesis
        // stands at 10, so 5 characters are cut: "a = )".
        JetFail(3075, {m_src.mid(m_exprStart, Peek().pos - m_exprStart + 1).trimmed()});
    }
    JetFail(m_code);
}

QString JetParser::Name()
{
    const JetToken t = Next();
    if (t.kind == JetTokenKind::QIdent || (t.kind == JetTokenKind::Ident && !Reserved(t.text))) {
        return t.text;
    }
    // Steps back so that Error sees the refused word as the current token.
    --m_i;
    Error();
}

// ---- expressions ---------------------------------------------------------------------

JetNodeP JetParser::Expr()
{
    const int saved = m_code;
    const qsizetype savedStart = m_exprStart;
    // An expression inside another, such as a call's argument, keeps the outer start, so the
    // message shows the whole expression. One in a nested SELECT starts afresh, because SelectBody
    // has changed m_code by then.
    if (m_code != 3075) {
        m_exprStart = Peek().pos;
    }
    m_code = 3075;
    JetNodeP e = ImpExpr();
    m_code = saved;
    m_exprStart = savedStart;
    return e;
}

JetNodeP JetParser::Binary(JetNode::Kind kind, JetNodeP a, JetNodeP b, const QString& op)
{
    auto n = std::make_unique<JetNode>();
    n->kind = kind;
    n->text = op;
    n->kids.push_back(std::move(a));
    n->kids.push_back(std::move(b));
    return n;
}

// The binary levels loop rather than recurse on their right side, so equal operators group to the
// left: a IMP b IMP c becomes (a IMP b) IMP c.
JetNodeP JetParser::ImpExpr()
{
    JetNodeP e = EqvExpr();
    while (AcceptKw("IMP")) {
        e = Binary(JetNode::Imp, std::move(e), EqvExpr());
    }
    return e;
}

JetNodeP JetParser::EqvExpr()
{
    JetNodeP e = XorExpr();
    while (AcceptKw("EQV")) {
        e = Binary(JetNode::Eqv, std::move(e), XorExpr());
    }
    return e;
}

JetNodeP JetParser::XorExpr()
{
    JetNodeP e = OrExpr();
    while (AcceptKw("XOR")) {
        e = Binary(JetNode::Xor, std::move(e), OrExpr());
    }
    return e;
}

JetNodeP JetParser::OrExpr()
{
    JetNodeP e = AndExpr();
    while (AcceptKw("OR")) {
        e = Binary(JetNode::Or, std::move(e), AndExpr());
    }
    return e;
}

JetNodeP JetParser::AndExpr()
{
    JetNodeP e = NotExpr();
    while (AcceptKw("AND")) {
        e = Binary(JetNode::And, std::move(e), NotExpr());
    }
    return e;
}

// NOT binds looser than comparisons, so NOT a = 1 negates the whole comparison; the recursion lets
// NOT be repeated.
JetNodeP JetParser::NotExpr()
{
    if (AcceptKw("NOT")) {
        auto n = std::make_unique<JetNode>();
        n->kind = JetNode::Not;
        n->kids.push_back(NotExpr());
        return n;
    }
    return CmpExpr();
}

JetNodeP JetParser::CmpExpr()
{
    JetNodeP e = ConcatExpr();
    for (;;) {
        const JetToken& t = Peek();
        if (t.kind == JetTokenKind::Op && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") ||
                                t.text == QLatin1String("!=") || t.text == QLatin1String("<") ||
                                t.text == QLatin1String(">") || t.text == QLatin1String("<=") ||
                                t.text == QLatin1String(">="))) {
            QString op = Next().text;
            if (op == QLatin1String("!=")) {
                op = QStringLiteral("<>");
            }
            e = Binary(JetNode::Cmp, std::move(e), ConcatExpr(), op);
            continue;
        }
        const bool negate = IsKw("NOT") && (IsKw("LIKE", 1) || IsKw("IN", 1) || IsKw("BETWEEN", 1));
        if (negate) {
            ++m_i;
        }
        if (AcceptKw("LIKE")) {
            e = Binary(JetNode::Like, std::move(e), ConcatExpr());
            e->negate = negate;
            continue;
        }
        if (AcceptKw("BETWEEN")) {
            // The bounds are read below the AND level, so the first AND separates them: x BETWEEN
            // 1 AND 5 AND y = 2 becomes And(Between(x, 1, 5), y = 2). The kids are the tested
            // value, the lower and the upper bound, in this order.
            JetNodeP lo = ConcatExpr();
            ExpectKw("AND");
            JetNodeP hi = ConcatExpr();
            auto n = std::make_unique<JetNode>();
            n->kind = JetNode::Between;
            n->negate = negate;
            n->kids.push_back(std::move(e));
            n->kids.push_back(std::move(lo));
            n->kids.push_back(std::move(hi));
            e = std::move(n);
            continue;
        }
        if (AcceptKw("IN")) {
            Expect(JetTokenKind::LParen);
            auto n = std::make_unique<JetNode>();
            n->negate = negate;
            // The tested value is the first kid in both forms; list items follow it, while a
            // subquery goes into sub.
            n->kids.push_back(std::move(e));
            if (IsKw("SELECT")) {
                n->kind = JetNode::InSelect;
                n->sub = SubSelect();
            } else {
                n->kind = JetNode::InList;
                do {
                    n->kids.push_back(Expr());
                } while (Accept(JetTokenKind::Comma));
            }
            Expect(JetTokenKind::RParen);
            e = std::move(n);
            continue;
        }
        if (negate) {
            Error();
        }
        if (AcceptKw("IS")) {
            auto n = std::make_unique<JetNode>();
            n->kind = JetNode::IsNull;
            n->negate = AcceptKw("NOT");
            ExpectKw("NULL");
            n->kids.push_back(std::move(e));
            e = std::move(n);
            continue;
        }
        return e;
    }
}

// & binds looser than + and -, so a & 1 + 2 groups as a & (1 + 2).
JetNodeP JetParser::ConcatExpr()
{
    JetNodeP e = AddExpr();
    while (IsOp("&")) {
        ++m_i;
        e = Binary(JetNode::Bin, std::move(e), AddExpr(), QStringLiteral("&"));
    }
    return e;
}

JetNodeP JetParser::AddExpr()
{
    JetNodeP e = ModExpr();
    while (IsOp("+") || IsOp("-")) {
        const QString op = Next().text;
        e = Binary(JetNode::Bin, std::move(e), ModExpr(), op);
    }
    return e;
}

JetNodeP JetParser::ModExpr()
{
    JetNodeP e = IDivExpr();
    while (AcceptKw("MOD")) {
        e = Binary(JetNode::Bin, std::move(e), IDivExpr(), QStringLiteral("Mod"));
    }
    return e;
}

JetNodeP JetParser::IDivExpr()
{
    JetNodeP e = MulExpr();
    while (IsOp("\\")) {
        ++m_i;
        e = Binary(JetNode::Bin, std::move(e), MulExpr(), QStringLiteral("\\"));
    }
    return e;
}

JetNodeP JetParser::MulExpr()
{
    JetNodeP e = UnaryExpr();
    while (IsOp("*") || IsOp("/")) {
        const QString op = Next().text;
        e = Binary(JetNode::Bin, std::move(e), UnaryExpr(), op);
    }
    return e;
}

JetNodeP JetParser::UnaryExpr()
{
    if (IsOp("-")) {
        ++m_i;
        JetNodeP operand = UnaryExpr();
        // A minus before a literal is folded into it, so -5 is one Num node whose number and text
        // agree. For - -5 the inner call yields "-5" and the outer one strips the sign to "5".
        if (operand->kind == JetNode::Num) {
            operand->number = -operand->number;
            operand->text = operand->text.startsWith(QLatin1Char('-')) ? operand->text.mid(1)
                                                                        : QLatin1Char('-') + operand->text;
            return operand;
        }
        auto n = std::make_unique<JetNode>();
        n->kind = JetNode::Neg;
        n->kids.push_back(std::move(operand));
        return n;
    }
    if (IsOp("+")) {
        ++m_i;
        return UnaryExpr();
    }
    // Powers are read below the sign, so -2 ^ 2 becomes Neg(2 ^ 2).
    return PowExpr();
}

JetNodeP JetParser::PowExpr()
{
    JetNodeP e = Primary();
    while (IsOp("^")) {
        ++m_i;
        JetNodeP rhs;
        // The exponent is a Primary, which takes no sign, so a minus is handled here for 2 ^ -1.
        // As the loop groups to the left, 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2.
        if (IsOp("-")) {
            ++m_i;
            auto n = std::make_unique<JetNode>();
            n->kind = JetNode::Neg;
            n->kids.push_back(Primary());
            rhs = std::move(n);
        } else {
            rhs = Primary();
        }
        e = Binary(JetNode::Bin, std::move(e), std::move(rhs), QStringLiteral("^"));
    }
    return e;
}

JetNodeP JetParser::Primary()
{
    const JetToken t = Next();
    auto n = std::make_unique<JetNode>();
    switch (t.kind) {
    case JetTokenKind::Number: {
        n->kind = JetNode::Num;
        n->text = t.text;
        n->number = t.text.toDouble();
        return n;
    }
    case JetTokenKind::String:
        n->kind = JetNode::Str;
        n->text = t.text;
        return n;
    case JetTokenKind::Date:
        n->kind = JetNode::Date;
        n->number = t.number;
        return n;
    case JetTokenKind::Param:
        n->kind = JetNode::Param;
        // Placeholders are numbered from 1 in reading order, counting on through nested queries.
        n->param = ++m_params;
        return n;
    case JetTokenKind::LParen: {
        if (IsKw("SELECT")) {
            n->kind = JetNode::Sub;
            n->sub = SubSelect();
            Expect(JetTokenKind::RParen);
            return n;
        }
        JetNodeP inner = Expr();
        Expect(JetTokenKind::RParen);
        return inner;
    }
    case JetTokenKind::Ident:
        // NULL, TRUE and FALSE are reserved, so they must be recognized before the reserved check
        // below would refuse them. True is the number -1, with matching text.
        if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            n->kind = JetNode::Null;
            return n;
        }
        if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            n->kind = JetNode::Num;
            n->number = t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? -1 : 0;
            n->text = n->number ? QStringLiteral("-1") : QStringLiteral("0");
            return n;
        }
        if (t.text.compare(QLatin1String("EXISTS"), Qt::CaseInsensitive) == 0 && Peek().kind == JetTokenKind::LParen) {
            ++m_i;
            n->kind = JetNode::Exists;
            n->sub = SubSelect();
            Expect(JetTokenKind::RParen);
            return n;
        }
        // A word before a parenthesis is a call even if reserved, which is why the reserved check
        // comes later: Left(n, 2) is a call, though LEFT is also a join word.
        if (Peek().kind == JetTokenKind::LParen) {
            ++m_i;
            n->kind = JetNode::Call;
            n->text = t.text;
            if (Accept(JetTokenKind::RParen)) {
                return n;
            }
            if (IsOp("*") && Peek(1).kind == JetTokenKind::RParen) {
                ++m_i;
                auto star = std::make_unique<JetNode>();
                star->kind = JetNode::Star;
                n->kids.push_back(std::move(star));
            } else {
                do {
                    n->kids.push_back(Expr());
                } while (Accept(JetTokenKind::Comma));
            }
            Expect(JetTokenKind::RParen);
            return n;
        }
        if (Reserved(t.text)) {
            --m_i;
            Error();
        }
        [[fallthrough]];
    case JetTokenKind::QIdent:
        n->kind = JetNode::Col;
        n->text = t.text;
        // After a dot a reserved word is accepted, so t.Order gives qual t and text Order.
        if (Peek().kind == JetTokenKind::Dot &&
            (Peek(1).kind == JetTokenKind::Ident || Peek(1).kind == JetTokenKind::QIdent)) {
            ++m_i;
            n->qual = n->text;
            n->text = Next().text;
        }
        return n;
    default:
        --m_i;
        Error();
    }
}

// ---- SELECT ------------------------------------------------------------------------------

std::shared_ptr<JetSelect> JetParser::SubSelect()
{
    // SelectBody sets m_code for its own clauses; the caller's number must be back before it
    // checks the closing parenthesis.
    const int saved = m_code;
    auto s = SelectBody();
    m_code = saved;
    return s;
}

// Reads the clauses in one fixed order, each but the select list optional, and stops at the first
// token that fits none; the caller must then check what follows, a closing parenthesis or the
// statement's end. m_code changes along the way, so a syntax fault in FROM gives 3131, in ORDER BY
// 3138 and elsewhere 3141, unless it lies inside an expression (3075).
std::shared_ptr<JetSelect> JetParser::SelectBody()
{
    m_code = 3141;
    ExpectKw("SELECT");
    auto s = std::make_shared<JetSelect>();
    if (AcceptKw("DISTINCT") || AcceptKw("DISTINCTROW")) {
        s->distinct = true;
    } else {
        AcceptKw("ALL");
    }
    if (AcceptKw("TOP")) {
        const JetToken n = Next();
        if (n.kind != JetTokenKind::Number) {
            Error();
        }
        s->top = n.text.toLongLong();
        if (IsKw("PERCENT")) {
            JetFail(3251);
        }
    }
    do {
        JetSelItem item;
        if (IsOp("*")) {
            ++m_i;
        } else if ((Peek().kind == JetTokenKind::Ident || Peek().kind == JetTokenKind::QIdent) &&
                   Peek(1).kind == JetTokenKind::Dot && IsOp("*", 2)) {
            // t.* is looked for before Expr is tried, which would read t as a column and stop at
            // the dot.
            item.starQual = Next().text;
            m_i += 2;
        } else {
            item.expr = Expr();
            if (AcceptKw("AS")) {
                item.alias = Name();
            }
        }
        s->items.push_back(std::move(item));
    } while (Accept(JetTokenKind::Comma));
    if (IsKw("INTO")) {
        JetFail(3251); // SELECT ... INTO makes tables; this system never does
    }
    if (AcceptKw("FROM")) {
        m_code = 3131;
        do {
            s->from.push_back(JoinSource());
        } while (Accept(JetTokenKind::Comma));
    }
    m_code = 3141;
    if (AcceptKw("WHERE")) {
        s->where = Expr();
    }
    if (IsKw("GROUP")) {
        ++m_i;
        ExpectKw("BY");
        do {
            s->groupBy.push_back(Expr());
        } while (Accept(JetTokenKind::Comma));
    }
    if (AcceptKw("HAVING")) {
        s->having = Expr();
    }
    if (IsKw("ORDER")) {
        ++m_i;
        m_code = 3138;
        ExpectKw("BY");
        do {
            JetOrderItem o;
            o.expr = Expr();
            if (AcceptKw("DESC")) {
                o.desc = true;
            } else {
                AcceptKw("ASC");
            }
            s->orderBy.push_back(std::move(o));
        } while (Accept(JetTokenKind::Comma));
    }
    return s;
}

// Joins chain to the left: a JOIN b ON x LEFT JOIN c ON y becomes a left join whose left side is
// the join of a and b. The right side is a PrimarySource, so a join there needs parentheses.
std::unique_ptr<JetSource> JetParser::JoinSource()
{
    std::unique_ptr<JetSource> left = PrimarySource();
    for (;;) {
        int join = -1;
        if (IsKw("INNER") && IsKw("JOIN", 1)) {
            join = 0;
            m_i += 2;
        } else if ((IsKw("LEFT") || IsKw("RIGHT")) && (IsKw("JOIN", 1) || (IsKw("OUTER", 1) && IsKw("JOIN", 2)))) {
            join = IsKw("LEFT") ? 1 : 2;
            m_i += IsKw("OUTER", 1) ? 3 : 2;
        } else if (IsKw("JOIN")) {
            join = 0;
            ++m_i;
        }
        if (join < 0) {
            return left;
        }
        auto j = std::make_unique<JetSource>();
        j->kind = JetSource::Join;
        j->join = join;
        j->left = std::move(left);
        j->right = PrimarySource();
        ExpectKw("ON");
        j->on = Expr();
        left = std::move(j);
    }
}

std::unique_ptr<JetSource> JetParser::PrimarySource()
{
    auto src = std::make_unique<JetSource>();
    if (Accept(JetTokenKind::LParen)) {
        if (IsKw("SELECT")) {
            src->kind = JetSource::Sub;
            src->sub = SubSelect();
            m_code = 3131;
            Expect(JetTokenKind::RParen);
            AcceptKw("AS");
            // A subquery in FROM must have an alias; only the word AS may be left out.
            src->alias = Name();
            return src;
        }
        std::unique_ptr<JetSource> inner = JoinSource();
        Expect(JetTokenKind::RParen);
        return inner;
    }
    src->table = Name();
    if (IsKw("IN") && Peek(1).kind == JetTokenKind::String) {
        JetFail(3251); // tables of other files are reached through a second database
    }
    if (AcceptKw("AS")) {
        src->alias = Name();
    } else if (Peek().kind == JetTokenKind::QIdent || (Peek().kind == JetTokenKind::Ident && !Reserved(Peek().text))) {
        src->alias = Next().text;
    }
    return src;
}

// Only one semicolon is taken, so "SELECT 1;;" fails with 3142, as any further word does.
void JetParser::EndOfStatement()
{
    Accept(JetTokenKind::Semi);
    if (!AtEnd()) {
        JetFail(3142);
    }
}
