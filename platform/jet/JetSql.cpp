#include "platform/jet/JetSql.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetValue.h"
#include "platform/jet/SqlQuote.h"

#include <QHash>

#include <memory>
#include <vector>

const JetColumn* JetTable::FindColumn(const QString& column) const
{
    for (const JetColumn& c : columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
            return &c;
        }
    }
    return nullptr;
}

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
    if (counter) {
        return QStringLiteral("JET_COUNTER_INT");
    }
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
    default:
        return QStringLiteral("JET_LONGBINARY_BLOB");
    }
}

void ParseDeclaredType(const QString& declIn, short& type, int& size, bool& counter)
{
    const QString decl = declIn.trimmed().toUpper();
    counter = false;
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
        const int n = sizeIn(0);
        type = n > 0 && n <= 255 ? dbText : dbMemo;
        size = type == dbText ? n : 0;
    } else if (decl.isEmpty() || decl.contains(QLatin1String("BLOB"))) {
        type = dbLongBinary;
        size = 0;
    } else {
        type = dbDouble;
        size = 8;
    }
}

namespace {

// ---- lexer ------------------------------------------------------------------------

enum class T { End, Ident, QIdent, Number, String, Date, Param, Op, LParen, RParen, Comma, Dot, Semi };

struct Token {
    T kind = T::End;
    QString text;
    qsizetype pos = 0;
    double number = 0;
};

[[noreturn]] void Fail(int code, const QStringList& args = {})
{
    throw CDaoException(code, args);
}

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || c.isDigit();
}

std::vector<Token> Lex(const QString& s)
{
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto syntax = [&](qsizetype at) { Fail(3075, {s.mid(at).trimmed()}); };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\f') || c == QLatin1Char('\v')) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            QString text;
            ++i;
            for (;;) {
                if (i >= n) {
                    syntax(t.pos);
                }
                if (s[i] == q) {
                    if (i + 1 < n && s[i + 1] == q) {
                        text += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            t.kind = T::String;
            t.text = text;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const qsizetype end = s.indexOf(close, i + 1);
            if (end < 0 || end == i + 1) {
                syntax(t.pos);
            }
            t.kind = T::QIdent;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0) {
                syntax(t.pos);
            }
            const QByteArray text = s.mid(i + 1, end - i - 1).toUtf8();
            double ole = 0;
            if (!ParseDateText(std::string_view(text.constData(), size_t(text.size())), ole)) {
                syntax(t.pos);
            }
            t.kind = T::Date;
            t.number = ole;
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit() &&
                                   (out.empty() || (out.back().kind != T::Ident && out.back().kind != T::QIdent &&
                                                    out.back().kind != T::RParen)))) {
            qsizetype j = i;
            while (j < n && s[j].isDigit()) {
                ++j;
            }
            if (j < n && s[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && s[j].isDigit()) {
                    ++j;
                }
            }
            if (j < n && (s[j] == QLatin1Char('E') || s[j] == QLatin1Char('e'))) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) {
                    ++k;
                }
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit()) {
                        ++k;
                    }
                    j = k;
                }
            }
            t.kind = T::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (IsNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(s[j])) {
                ++j;
            }
            t.kind = T::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            t.kind = T::Param;
            ++i;
        } else if (c == QLatin1Char('(')) {
            t.kind = T::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = T::RParen;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.kind = T::Comma;
            ++i;
        } else if (c == QLatin1Char('.')) {
            t.kind = T::Dot;
            ++i;
        } else if (c == QLatin1Char(';')) {
            t.kind = T::Semi;
            ++i;
        } else {
            t.kind = T::Op;
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>") ||
                two == QLatin1String("!=")) {
                t.text = two;
                i += 2;
            } else if (QStringLiteral("=<>+-*/\\&^").contains(c)) {
                t.text = c;
                ++i;
            } else {
                syntax(t.pos);
            }
        }
        out.push_back(t);
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// ---- syntax tree ----------------------------------------------------------------

struct Select;

struct Node {
    enum Kind { Num, Str, Null, Date, Param, Col, Star, Call, Neg, Bin, Cmp, Like, InList, InSelect, Between,
                IsNull, Not, And, Or, Xor, Eqv, Imp, Sub, Exists };
    Kind kind = Null;
    QString text; // number text, string value, column or function name, operator
    QString qual; // column qualifier
    double number = 0;
    int param = 0;
    bool negate = false;
    std::vector<std::unique_ptr<Node>> kids;
    std::shared_ptr<Select> sub;

    bool IsBool() const
    {
        switch (kind) {
        case Cmp: case Like: case InList: case InSelect: case Between: case IsNull: case Not: case And: case Or:
        case Xor: case Eqv: case Imp: case Exists:
            return true;
        default:
            return false;
        }
    }
};
using NodeP = std::unique_ptr<Node>;

struct SelItem {
    NodeP expr;       // null for * and t.*
    QString starQual; // t of t.*
    QString alias;
};

struct Source {
    enum Kind { Table, Sub, Join } kind = Table;
    QString table;
    QString alias;
    std::shared_ptr<Select> sub;
    std::unique_ptr<Source> left, right;
    int join = 0; // 0 inner, 1 left, 2 right
    NodeP on;
};

struct OrderItem {
    NodeP expr;
    bool desc = false;
};

struct Select {
    bool distinct = false;
    qint64 top = -1;
    std::vector<SelItem> items;
    std::vector<std::unique_ptr<Source>> from;
    NodeP where;
    std::vector<NodeP> groupBy;
    NodeP having;
    std::vector<OrderItem> orderBy;
};

// ---- parser -------------------------------------------------------------------------

const char* const kReserved[] = {
    "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "AND", "OR", "NOT", "XOR", "EQV", "IMP", "MOD", "LIKE", "IN", "IS",
    "BETWEEN", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "UNION", "INTO", "VALUES", "SET", "SELECT",
    "BY", "ASC", "DESC", "NULL", "TRUE", "FALSE", "DISTINCT", "DISTINCTROW", "TOP", "EXISTS", "WITH", "ALL",
};

class Parser {
public:
    Parser(const QString& src, std::vector<Token> tokens) : m_src(src), m_t(std::move(tokens)) {}

    const Token& Peek(size_t k = 0) const { return m_t[std::min(m_i + k, m_t.size() - 1)]; }
    Token Next() { return m_t[std::min(m_i++, m_t.size() - 1)]; }
    bool AtEnd() const { return Peek().kind == T::End; }

    bool IsKw(const char* kw, size_t k = 0) const
    {
        const Token& t = Peek(k);
        return t.kind == T::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool AcceptKw(const char* kw)
    {
        if (IsKw(kw)) {
            ++m_i;
            return true;
        }
        return false;
    }
    void ExpectKw(const char* kw)
    {
        if (!AcceptKw(kw)) {
            Error();
        }
    }
    bool IsOp(const char* op, size_t k = 0) const { return Peek(k).kind == T::Op && Peek(k).text == QLatin1String(op); }
    bool Accept(T kind)
    {
        if (Peek().kind == kind) {
            ++m_i;
            return true;
        }
        return false;
    }
    void Expect(T kind)
    {
        if (!Accept(kind)) {
            Error();
        }
    }

    static bool Reserved(const QString& word)
    {
        for (const char* r : kReserved) {
            if (word.compare(QLatin1String(r), Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    }

    // The current clause's error, raised with the statement text from the clause on.
    [[noreturn]] void Error() const
    {
        if (m_code == 3075) {
            Fail(3075, {m_src.mid(m_exprStart, Peek().pos - m_exprStart + 1).trimmed()});
        }
        Fail(m_code);
    }

    void SetClause(int code) { m_code = code; }

    QString Name()
    {
        const Token t = Next();
        if (t.kind == T::QIdent || (t.kind == T::Ident && !Reserved(t.text))) {
            return t.text;
        }
        --m_i;
        Error();
    }

    int Params() const { return m_params; }

    // expressions ---------------------------------------------------------------
    NodeP Expr()
    {
        const int saved = m_code;
        const qsizetype savedStart = m_exprStart;
        if (m_code != 3075) {
            m_exprStart = Peek().pos;
        }
        m_code = 3075;
        NodeP e = ImpExpr();
        m_code = saved;
        m_exprStart = savedStart;
        return e;
    }

    NodeP Binary(Node::Kind kind, NodeP a, NodeP b, const QString& op = {})
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->text = op;
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    NodeP ImpExpr()
    {
        NodeP e = EqvExpr();
        while (AcceptKw("IMP")) {
            e = Binary(Node::Imp, std::move(e), EqvExpr());
        }
        return e;
    }
    NodeP EqvExpr()
    {
        NodeP e = XorExpr();
        while (AcceptKw("EQV")) {
            e = Binary(Node::Eqv, std::move(e), XorExpr());
        }
        return e;
    }
    NodeP XorExpr()
    {
        NodeP e = OrExpr();
        while (AcceptKw("XOR")) {
            e = Binary(Node::Xor, std::move(e), OrExpr());
        }
        return e;
    }
    NodeP OrExpr()
    {
        NodeP e = AndExpr();
        while (AcceptKw("OR")) {
            e = Binary(Node::Or, std::move(e), AndExpr());
        }
        return e;
    }
    NodeP AndExpr()
    {
        NodeP e = NotExpr();
        while (AcceptKw("AND")) {
            e = Binary(Node::And, std::move(e), NotExpr());
        }
        return e;
    }
    NodeP NotExpr()
    {
        if (AcceptKw("NOT")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->kids.push_back(NotExpr());
            return n;
        }
        return CmpExpr();
    }
    NodeP CmpExpr()
    {
        NodeP e = ConcatExpr();
        for (;;) {
            const Token& t = Peek();
            if (t.kind == T::Op && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") ||
                                    t.text == QLatin1String("!=") || t.text == QLatin1String("<") ||
                                    t.text == QLatin1String(">") || t.text == QLatin1String("<=") ||
                                    t.text == QLatin1String(">="))) {
                QString op = Next().text;
                if (op == QLatin1String("!=")) {
                    op = QStringLiteral("<>");
                }
                e = Binary(Node::Cmp, std::move(e), ConcatExpr(), op);
                continue;
            }
            const bool negate = IsKw("NOT") && (IsKw("LIKE", 1) || IsKw("IN", 1) || IsKw("BETWEEN", 1));
            if (negate) {
                ++m_i;
            }
            if (AcceptKw("LIKE")) {
                e = Binary(Node::Like, std::move(e), ConcatExpr());
                e->negate = negate;
                continue;
            }
            if (AcceptKw("BETWEEN")) {
                NodeP lo = ConcatExpr();
                ExpectKw("AND");
                NodeP hi = ConcatExpr();
                auto n = std::make_unique<Node>();
                n->kind = Node::Between;
                n->negate = negate;
                n->kids.push_back(std::move(e));
                n->kids.push_back(std::move(lo));
                n->kids.push_back(std::move(hi));
                e = std::move(n);
                continue;
            }
            if (AcceptKw("IN")) {
                Expect(T::LParen);
                auto n = std::make_unique<Node>();
                n->negate = negate;
                n->kids.push_back(std::move(e));
                if (IsKw("SELECT")) {
                    n->kind = Node::InSelect;
                    n->sub = SubSelect();
                } else {
                    n->kind = Node::InList;
                    do {
                        n->kids.push_back(Expr());
                    } while (Accept(T::Comma));
                }
                Expect(T::RParen);
                e = std::move(n);
                continue;
            }
            if (negate) {
                Error();
            }
            if (AcceptKw("IS")) {
                auto n = std::make_unique<Node>();
                n->kind = Node::IsNull;
                n->negate = AcceptKw("NOT");
                ExpectKw("NULL");
                n->kids.push_back(std::move(e));
                e = std::move(n);
                continue;
            }
            return e;
        }
    }
    NodeP ConcatExpr()
    {
        NodeP e = AddExpr();
        while (IsOp("&")) {
            ++m_i;
            e = Binary(Node::Bin, std::move(e), AddExpr(), QStringLiteral("&"));
        }
        return e;
    }
    NodeP AddExpr()
    {
        NodeP e = ModExpr();
        while (IsOp("+") || IsOp("-")) {
            const QString op = Next().text;
            e = Binary(Node::Bin, std::move(e), ModExpr(), op);
        }
        return e;
    }
    NodeP ModExpr()
    {
        NodeP e = IDivExpr();
        while (AcceptKw("MOD")) {
            e = Binary(Node::Bin, std::move(e), IDivExpr(), QStringLiteral("Mod"));
        }
        return e;
    }
    NodeP IDivExpr()
    {
        NodeP e = MulExpr();
        while (IsOp("\\")) {
            ++m_i;
            e = Binary(Node::Bin, std::move(e), MulExpr(), QStringLiteral("\\"));
        }
        return e;
    }
    NodeP MulExpr()
    {
        NodeP e = UnaryExpr();
        while (IsOp("*") || IsOp("/")) {
            const QString op = Next().text;
            e = Binary(Node::Bin, std::move(e), UnaryExpr(), op);
        }
        return e;
    }
    NodeP UnaryExpr()
    {
        if (IsOp("-")) {
            ++m_i;
            NodeP operand = UnaryExpr();
            if (operand->kind == Node::Num) {
                operand->number = -operand->number;
                operand->text = operand->text.startsWith(QLatin1Char('-')) ? operand->text.mid(1)
                                                                            : QLatin1Char('-') + operand->text;
                return operand;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Neg;
            n->kids.push_back(std::move(operand));
            return n;
        }
        if (IsOp("+")) {
            ++m_i;
            return UnaryExpr();
        }
        return PowExpr();
    }
    NodeP PowExpr()
    {
        NodeP e = Primary();
        while (IsOp("^")) {
            ++m_i;
            NodeP rhs;
            if (IsOp("-")) {
                ++m_i;
                auto n = std::make_unique<Node>();
                n->kind = Node::Neg;
                n->kids.push_back(Primary());
                rhs = std::move(n);
            } else {
                rhs = Primary();
            }
            e = Binary(Node::Bin, std::move(e), std::move(rhs), QStringLiteral("^"));
        }
        return e;
    }

    NodeP Primary()
    {
        const Token t = Next();
        auto n = std::make_unique<Node>();
        switch (t.kind) {
        case T::Number: {
            n->kind = Node::Num;
            n->text = t.text;
            n->number = t.text.toDouble();
            return n;
        }
        case T::String:
            n->kind = Node::Str;
            n->text = t.text;
            return n;
        case T::Date:
            n->kind = Node::Date;
            n->number = t.number;
            return n;
        case T::Param:
            n->kind = Node::Param;
            n->param = ++m_params;
            return n;
        case T::LParen: {
            if (IsKw("SELECT")) {
                n->kind = Node::Sub;
                n->sub = SubSelect();
                Expect(T::RParen);
                return n;
            }
            NodeP inner = Expr();
            Expect(T::RParen);
            return inner;
        }
        case T::Ident:
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                n->kind = Node::Null;
                return n;
            }
            if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                n->kind = Node::Num;
                n->number = t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? -1 : 0;
                n->text = n->number ? QStringLiteral("-1") : QStringLiteral("0");
                return n;
            }
            if (t.text.compare(QLatin1String("EXISTS"), Qt::CaseInsensitive) == 0 && Peek().kind == T::LParen) {
                ++m_i;
                n->kind = Node::Exists;
                n->sub = SubSelect();
                Expect(T::RParen);
                return n;
            }
            if (Peek().kind == T::LParen) {
                ++m_i;
                n->kind = Node::Call;
                n->text = t.text;
                if (Accept(T::RParen)) {
                    return n;
                }
                if (IsOp("*") && Peek(1).kind == T::RParen) {
                    ++m_i;
                    auto star = std::make_unique<Node>();
                    star->kind = Node::Star;
                    n->kids.push_back(std::move(star));
                } else {
                    do {
                        n->kids.push_back(Expr());
                    } while (Accept(T::Comma));
                }
                Expect(T::RParen);
                return n;
            }
            if (Reserved(t.text)) {
                --m_i;
                Error();
            }
            [[fallthrough]];
        case T::QIdent:
            n->kind = Node::Col;
            n->text = t.text;
            if (Peek().kind == T::Dot && (Peek(1).kind == T::Ident || Peek(1).kind == T::QIdent)) {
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

    // SELECT --------------------------------------------------------------------------
    std::shared_ptr<Select> SubSelect()
    {
        const int saved = m_code;
        auto s = SelectBody();
        m_code = saved;
        return s;
    }

    std::shared_ptr<Select> SelectBody()
    {
        m_code = 3141;
        ExpectKw("SELECT");
        auto s = std::make_shared<Select>();
        if (AcceptKw("DISTINCT") || AcceptKw("DISTINCTROW")) {
            s->distinct = true;
        } else {
            AcceptKw("ALL");
        }
        if (AcceptKw("TOP")) {
            const Token n = Next();
            if (n.kind != T::Number) {
                Error();
            }
            s->top = n.text.toLongLong();
            if (IsKw("PERCENT")) {
                Fail(3251);
            }
        }
        do {
            SelItem item;
            if (IsOp("*")) {
                ++m_i;
            } else if ((Peek().kind == T::Ident || Peek().kind == T::QIdent) && Peek(1).kind == T::Dot && IsOp("*", 2)) {
                item.starQual = Next().text;
                m_i += 2;
            } else {
                item.expr = Expr();
                if (AcceptKw("AS")) {
                    item.alias = Name();
                }
            }
            s->items.push_back(std::move(item));
        } while (Accept(T::Comma));
        if (IsKw("INTO")) {
            Fail(3251); // SELECT ... INTO makes tables; this system never does
        }
        if (AcceptKw("FROM")) {
            m_code = 3131;
            do {
                s->from.push_back(JoinSource());
            } while (Accept(T::Comma));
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
            } while (Accept(T::Comma));
        }
        if (AcceptKw("HAVING")) {
            s->having = Expr();
        }
        if (IsKw("ORDER")) {
            ++m_i;
            m_code = 3138;
            ExpectKw("BY");
            do {
                OrderItem o;
                o.expr = Expr();
                if (AcceptKw("DESC")) {
                    o.desc = true;
                } else {
                    AcceptKw("ASC");
                }
                s->orderBy.push_back(std::move(o));
            } while (Accept(T::Comma));
        }
        return s;
    }

    std::unique_ptr<Source> JoinSource()
    {
        std::unique_ptr<Source> left = PrimarySource();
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
            auto j = std::make_unique<Source>();
            j->kind = Source::Join;
            j->join = join;
            j->left = std::move(left);
            j->right = PrimarySource();
            ExpectKw("ON");
            j->on = Expr();
            left = std::move(j);
        }
    }

    std::unique_ptr<Source> PrimarySource()
    {
        auto src = std::make_unique<Source>();
        if (Accept(T::LParen)) {
            if (IsKw("SELECT")) {
                src->kind = Source::Sub;
                src->sub = SubSelect();
                m_code = 3131;
                Expect(T::RParen);
                AcceptKw("AS");
                src->alias = Name();
                return src;
            }
            std::unique_ptr<Source> inner = JoinSource();
            Expect(T::RParen);
            return inner;
        }
        src->table = Name();
        if (IsKw("IN") && Peek(1).kind == T::String) {
            Fail(3251); // tables of other files are reached through a second database
        }
        if (AcceptKw("AS")) {
            src->alias = Name();
        } else if (Peek().kind == T::QIdent || (Peek().kind == T::Ident && !Reserved(Peek().text))) {
            src->alias = Next().text;
        }
        return src;
    }

    void EndOfStatement()
    {
        Accept(T::Semi);
        if (!AtEnd()) {
            Fail(3142);
        }
    }

private:
    const QString& m_src;
    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_code = 3141;
    qsizetype m_exprStart = 0;
    int m_params = 0;
};

// ---- emitter --------------------------------------------------------------------------

QString Ident(const QString& name)
{
    if (name.contains(QLatin1Char(']'))) {
        Fail(3125, {name});
    }
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString RealText(double v)
{
    QString s = QString::number(v, 'g', 17);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf")) &&
        !s.contains(QLatin1String("nan"))) {
        s += QStringLiteral(".0");
    }
    return v < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
}

QString IntText(qint64 v)
{
    return v < 0 ? QLatin1Char('(') + QString::number(v) + QLatin1Char(')') : QString::number(v);
}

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
        return QStringLiteral("X'") + QString::fromLatin1(v.bytes.toHex()) + QLatin1Char('\'');
    }
    return QStringLiteral("NULL");
}

struct FunctionInfo {
    const char* sqlName;
    int minArgs;
    int maxArgs;
};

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

bool IsLiteral(const Node& n)
{
    return n.kind == Node::Num || n.kind == Node::Str || n.kind == Node::Null || n.kind == Node::Date;
}

JetValue LiteralValue(const Node& n)
{
    switch (n.kind) {
    case Node::Str:
        return JetValue::MakeText(n.text.toUtf8());
    case Node::Date:
        return JetValue::MakeReal(n.number);
    case Node::Num: {
        bool ok = false;
        const qint64 i = n.text.toLongLong(&ok);
        return ok ? JetValue::MakeInt(i) : JetValue::MakeReal(n.number);
    }
    default:
        return {};
    }
}

struct Scope {
    struct Entry {
        QString name; // alias or table name
        const JetTable* table = nullptr;
    };
    std::vector<Entry> tables;
};

class Emitter {
public:
    explicit Emitter(JetCatalog& catalog) : m_catalog(catalog) {}

    bool usedCatalog = false;

    const JetTable* Table(const QString& name) { return m_catalog.FindTable(name); }

    QString Cond(const Node& n, const Scope& scope)
    {
        if (!n.IsBool()) {
            return Value(n, scope);
        }
        switch (n.kind) {
        case Node::Cmp: {
            const Node& a = *n.kids[0];
            const Node& b = *n.kids[1];
            return QLatin1Char('(') + Collated(a, b, scope) + n.text + Value(b, scope) + QLatin1Char(')');
        }
        case Node::Like:
            return LikeSql(n, scope);
        case Node::InList: {
            QString out = QLatin1Char('(') + Collated(*n.kids[0], *n.kids[0], scope) +
                          (n.negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
            for (size_t i = 1; i < n.kids.size(); ++i) {
                out += (i > 1 ? QStringLiteral(",") : QString()) + Value(*n.kids[i], scope);
            }
            return out + QStringLiteral("))");
        }
        case Node::InSelect:
            return QLatin1Char('(') + Collated(*n.kids[0], *n.kids[0], scope) +
                   (n.negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + SelectSql(*n.sub, false) +
                   QStringLiteral("))");
        case Node::Between:
            return QLatin1Char('(') + Collated(*n.kids[0], *n.kids[1], scope) +
                   (n.negate ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
                   Value(*n.kids[1], scope) + QStringLiteral(" AND ") + Value(*n.kids[2], scope) + QLatin1Char(')');
        case Node::IsNull:
            return QLatin1Char('(') + Value(*n.kids[0], scope) +
                   (n.negate ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        case Node::Not:
            return QStringLiteral("(NOT ") + Cond(*n.kids[0], scope) + QLatin1Char(')');
        case Node::And:
            return QLatin1Char('(') + Cond(*n.kids[0], scope) + QStringLiteral(" AND ") + Cond(*n.kids[1], scope) +
                   QLatin1Char(')');
        case Node::Or:
            return QLatin1Char('(') + Cond(*n.kids[0], scope) + QStringLiteral(" OR ") + Cond(*n.kids[1], scope) +
                   QLatin1Char(')');
        case Node::Xor:
        case Node::Eqv:
            return QStringLiteral("((CASE WHEN ") + Cond(*n.kids[0], scope) +
                   QStringLiteral(" THEN 1 ELSE 0 END)") + (n.kind == Node::Xor ? QStringLiteral("<>") : QStringLiteral("=")) +
                   QStringLiteral("(CASE WHEN ") + Cond(*n.kids[1], scope) + QStringLiteral(" THEN 1 ELSE 0 END))");
        case Node::Imp:
            return QStringLiteral("((NOT ") + Cond(*n.kids[0], scope) + QStringLiteral(") OR ") +
                   Cond(*n.kids[1], scope) + QLatin1Char(')');
        case Node::Exists:
            return QStringLiteral("(EXISTS (") + SelectSql(*n.sub, false) + QStringLiteral("))");
        default:
            return Value(n, scope);
        }
    }

    QString Value(const Node& n, const Scope& scope)
    {
        if (n.IsBool()) {
            return QStringLiteral("(-") + Cond(n, scope) + QLatin1Char(')');
        }
        switch (n.kind) {
        case Node::Num:
            if (n.text.contains(QLatin1Char('.')) || n.text.contains(QLatin1Char('e')) ||
                n.text.contains(QLatin1Char('E'))) {
                return RealText(n.number);
            } else {
                bool ok = false;
                const qint64 i = n.text.toLongLong(&ok);
                return ok ? IntText(i) : RealText(n.number);
            }
        case Node::Str:
            return SqlQuote(n.text);
        case Node::Null:
            return QStringLiteral("NULL");
        case Node::Date:
            return RealText(n.number);
        case Node::Param:
            return QLatin1Char('?') + QString::number(n.param);
        case Node::Col:
            return n.qual.isEmpty() ? Ident(n.text) : Ident(n.qual) + QLatin1Char('.') + Ident(n.text);
        case Node::Star:
            return QStringLiteral("*");
        case Node::Neg:
            return QStringLiteral("(-") + Value(*n.kids[0], scope) + QLatin1Char(')');
        case Node::Bin: {
            const QString a = Value(*n.kids[0], scope);
            const QString b = Value(*n.kids[1], scope);
            if (n.text == QLatin1String("+")) {
                return QStringLiteral("jet_add(") + a + QLatin1Char(',') + b + QLatin1Char(')');
            }
            if (n.text == QLatin1String("-") || n.text == QLatin1String("*")) {
                return QLatin1Char('(') + a + n.text + b + QLatin1Char(')');
            }
            const char* fn = n.text == QLatin1String("/")    ? "jet_div("
                             : n.text == QLatin1String("\\") ? "jet_idiv("
                             : n.text == QLatin1String("^")  ? "jet_pow("
                             : n.text == QLatin1String("&")  ? "jet_concat("
                                                             : "jet_mod(";
            return QLatin1String(fn) + a + QLatin1Char(',') + b + QLatin1Char(')');
        }
        case Node::Call:
            return CallSql(n, scope);
        case Node::Sub:
            return QLatin1Char('(') + SelectSql(*n.sub, false) + QLatin1Char(')');
        default:
            return Cond(n, scope);
        }
    }

    // The left operand of a comparison, with the text collation written out when
    // neither side is a column (a column brings its own).
    QString Collated(const Node& left, const Node& right, const Scope& scope)
    {
        QString v = Value(left, scope);
        if (left.kind != Node::Col && right.kind != Node::Col) {
            v += QStringLiteral(" COLLATE JETTEXT");
        }
        return v;
    }

    QString CallSql(const Node& n, const Scope& scope)
    {
        const QString name = n.text.toLower();
        const int argc = int(n.kids.size());
        auto wrongArgs = [&]() { Fail(3075, {n.text}); };
        if (name == QLatin1String("iif")) {
            if (argc != 3) {
                wrongArgs();
            }
            return QStringLiteral("(CASE WHEN ") + Cond(*n.kids[0], scope) + QStringLiteral(" THEN ") +
                   Value(*n.kids[1], scope) + QStringLiteral(" ELSE ") + Value(*n.kids[2], scope) +
                   QStringLiteral(" END)");
        }
        if (name == QLatin1String("count")) {
            if (argc != 1) {
                wrongArgs();
            }
            return QStringLiteral("count(") + Value(*n.kids[0], scope) + QLatin1Char(')');
        }
        if (name == QLatin1String("max") || name == QLatin1String("min")) {
            if (argc != 1) {
                wrongArgs();
            }
            QString arg = Value(*n.kids[0], scope);
            if (n.kids[0]->kind != Node::Col) {
                arg += QStringLiteral(" COLLATE JETTEXT");
            }
            return name + QLatin1Char('(') + arg + QLatin1Char(')');
        }
        const auto it = Functions().constFind(name);
        if (it == Functions().constEnd()) {
            Fail(3085, {n.text});
        }
        if (argc < it->minArgs || argc > it->maxArgs) {
            wrongArgs();
        }
        QString out = QLatin1String(it->sqlName) + QLatin1Char('(');
        for (int i = 0; i < argc; ++i) {
            if (n.kids[size_t(i)]->kind == Node::Star) {
                wrongArgs();
            }
            out += (i ? QStringLiteral(",") : QString()) + Value(*n.kids[size_t(i)], scope);
        }
        return out + QLatin1Char(')');
    }

    // The column a name refers to in the current FROM list, or null when it is
    // not certain.
    const JetColumn* ResolveColumn(const Node& col, const Scope& scope)
    {
        const JetColumn* found = nullptr;
        for (const Scope::Entry& e : scope.tables) {
            if (!e.table || (!col.qual.isEmpty() && e.name.compare(col.qual, Qt::CaseInsensitive) != 0)) {
                continue;
            }
            if (const JetColumn* c = e.table->FindColumn(col.text)) {
                if (found) {
                    return nullptr;
                }
                found = c;
            }
        }
        return found;
    }

    QString LikeSql(const Node& n, const Scope& scope)
    {
        const Node& v = *n.kids[0];
        const Node& p = *n.kids[1];
        const QString call = QStringLiteral("jet_like(") + Value(v, scope) + QLatin1Char(',') + Value(p, scope) +
                             QLatin1Char(')');
        if (n.negate) {
            return QStringLiteral("(NOT ") + call + QLatin1Char(')');
        }
        // A fixed prefix of plain characters becomes a range the column's index can serve.
        if (v.kind == Node::Col && p.kind == Node::Str) {
            const JetColumn* column = ResolveColumn(v, scope);
            if (column) {
                usedCatalog = true; // the plan depends on the column's type
            }
            if (column && (column->type == dbText || column->type == dbMemo)) {
                qsizetype k = 0;
                while (k < p.text.size() && !QStringLiteral("*?#[").contains(p.text[k])) {
                    ++k;
                }
                const QString prefix = p.text.left(k);
                bool plain = !prefix.isEmpty() && !prefix.endsWith(QLatin1Char(' '));
                for (QChar c : prefix) {
                    if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
                        plain = false;
                    }
                }
                if (plain) {
                    ushort last = prefix.back().unicode();
                    if (last >= 'A' && last <= 'Z') {
                        last += 32;
                    }
                    if (last < 0x7E) {
                        const QString high = prefix.left(prefix.size() - 1) + QChar(last + 1);
                        const QString col = Value(v, scope) + QStringLiteral(" COLLATE JETTEXT");
                        return QLatin1Char('(') + col + QStringLiteral(">=") + SqlQuote(prefix) + QStringLiteral(" AND ") +
                               col + QLatin1Char('<') + SqlQuote(high) + QStringLiteral(" AND ") + call + QLatin1Char(')');
                    }
                }
            }
        }
        return call;
    }

    void AddSources(const Source& s, Scope& scope)
    {
        if (s.kind == Source::Table) {
            scope.tables.push_back({s.alias.isEmpty() ? s.table : s.alias, Table(s.table)});
        } else if (s.kind == Source::Join) {
            AddSources(*s.left, scope);
            AddSources(*s.right, scope);
        } else {
            scope.tables.push_back({s.alias, nullptr});
        }
    }

    QString SourceSql(const Source& s, const Scope& scope)
    {
        switch (s.kind) {
        case Source::Table:
            return Ident(s.table) + (s.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + Ident(s.alias));
        case Source::Sub:
            return QLatin1Char('(') + SelectSql(*s.sub, false) + QStringLiteral(") AS ") + Ident(s.alias);
        case Source::Join: {
            const Source* left = s.left.get();
            const Source* right = s.right.get();
            if (s.join == 2) {
                if (left->kind == Source::Join) {
                    Fail(3131);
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
    QString SelectSql(const Select& s, bool topLevel, const std::vector<const JetColumn*>* wrap = nullptr)
    {
        Scope scope;
        for (const auto& src : s.from) {
            AddSources(*src, scope);
        }
        QString out = QStringLiteral("SELECT ");
        if (s.distinct) {
            out += QStringLiteral("DISTINCT ");
        }
        size_t target = 0;
        for (size_t i = 0; i < s.items.size(); ++i) {
            const SelItem& item = s.items[i];
            if (i) {
                out += QLatin1Char(',');
            }
            if (!item.expr) {
                if (wrap) {
                    out += ExpandedStar(item.starQual, scope, *wrap, target, s.distinct);
                    continue;
                }
                out += item.starQual.isEmpty() ? QStringLiteral("*") : Ident(item.starQual) + QStringLiteral(".*");
                continue;
            }
            const bool bare = item.expr->kind == Node::Col;
            QString v = Value(*item.expr, scope);
            if (wrap) {
                if (target >= wrap->size()) {
                    Fail(3346);
                }
                v = Assigned(v, *(*wrap)[target++]);
                out += v + (s.distinct ? QStringLiteral(" COLLATE JETTEXT") : QString());
                continue;
            }
            if (!bare && s.distinct) {
                v += QStringLiteral(" COLLATE JETTEXT");
            }
            out += v;
            if (!item.alias.isEmpty()) {
                out += QStringLiteral(" AS ") + Ident(item.alias);
            } else if (!bare && topLevel) {
                out += QStringLiteral(" AS [Expr") + QString::number(1000 + i) + QLatin1Char(']');
            }
        }
        if (wrap && target != wrap->size()) {
            Fail(3346);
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
                if (s.groupBy[i]->kind != Node::Col) {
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
                const OrderItem& o = s.orderBy[i];
                out += (i ? QStringLiteral(",") : QString()) + Value(*o.expr, scope);
                if (o.expr->kind != Node::Col) {
                    out += QStringLiteral(" COLLATE JETTEXT");
                }
                if (o.desc) {
                    out += QStringLiteral(" DESC");
                }
            }
        }
        if (s.top >= 0) {
            out += QStringLiteral(" LIMIT ") + QString::number(s.top);
        }
        return out;
    }

    QString ExpandedStar(const QString& qual, const Scope& scope, const std::vector<const JetColumn*>& wrap,
                         size_t& target, bool distinct)
    {
        usedCatalog = true;
        QString out;
        bool any = false;
        for (const Scope::Entry& e : scope.tables) {
            if (!qual.isEmpty() && e.name.compare(qual, Qt::CaseInsensitive) != 0) {
                continue;
            }
            if (!e.table) {
                Fail(3251);
            }
            any = true;
            for (const JetColumn& c : e.table->columns) {
                if (target >= wrap.size()) {
                    Fail(3346);
                }
                if (!out.isEmpty()) {
                    out += QLatin1Char(',');
                }
                out += Assigned(Ident(e.name) + QLatin1Char('.') + Ident(c.name), *wrap[target++]);
                if (distinct) {
                    out += QStringLiteral(" COLLATE JETTEXT");
                }
            }
        }
        if (!any) {
            Fail(3078, {qual});
        }
        return out;
    }

    static bool NeedsStore(const JetColumn& c)
    {
        return c.type != dbBinary && c.type != dbLongBinary && c.type != dbGUID;
    }

    static QString Assigned(const QString& valueSql, const JetColumn& c)
    {
        if (!NeedsStore(c)) {
            return valueSql;
        }
        return QStringLiteral("jet_store(") + valueSql + QLatin1Char(',') + QString::number(c.type) +
               QLatin1Char(',') + QString::number(c.size) + QLatin1Char(')');
    }

    QString AssignedNode(const Node& n, const JetColumn& c, const Scope& scope)
    {
        if (IsLiteral(n) && NeedsStore(c)) {
            return LiteralSql(CoerceToColumn(LiteralValue(n), c.type, c.size));
        }
        return Assigned(Value(n, scope), c);
    }

private:
    JetCatalog& m_catalog;
};

// ---- statements --------------------------------------------------------------------------

const JetTable& RequireTable(Emitter& em, const QString& name, int code)
{
    const JetTable* t = em.Table(name);
    if (!t) {
        if (code == 3078 || code == 3376) {
            Fail(code, {name});
        }
        Fail(code);
    }
    return *t;
}

JetPlan SelectPlan(Parser& p, Emitter& em)
{
    auto s = p.SelectBody();
    p.EndOfStatement();
    JetPlan plan;
    plan.kind = JetPlan::Select;
    plan.sql.push_back(em.SelectSql(*s, true).toUtf8());
    return plan;
}

JetPlan InsertPlan(Parser& p, Emitter& em)
{
    p.SetClause(3134);
    p.ExpectKw("INTO");
    const QString table = p.Name();
    if (p.IsKw("IN")) {
        Fail(3251);
    }
    const JetTable& t = RequireTable(em, table, 3078);
    std::vector<const JetColumn*> targets;
    if (p.Accept(T::LParen)) {
        do {
            QString name = p.Name();
            if (p.Accept(T::Dot)) {
                name = p.Name();
            }
            const JetColumn* c = t.FindColumn(name);
            if (!c) {
                Fail(3127, {name});
            }
            targets.push_back(c);
        } while (p.Accept(T::Comma));
        p.Expect(T::RParen);
    } else {
        for (const JetColumn& c : t.columns) {
            targets.push_back(&c);
        }
    }
    QString cols;
    for (const JetColumn* c : targets) {
        cols += (cols.isEmpty() ? QString() : QStringLiteral(",")) + Ident(c->name);
    }
    QString sql = QStringLiteral("INSERT INTO ") + Ident(t.name) + QLatin1Char('(') + cols + QStringLiteral(") ");
    if (p.AcceptKw("VALUES")) {
        p.Expect(T::LParen);
        std::vector<NodeP> values;
        do {
            values.push_back(p.Expr());
        } while (p.Accept(T::Comma));
        p.Expect(T::RParen);
        p.EndOfStatement();
        if (values.size() != targets.size()) {
            Fail(3346);
        }
        Scope none;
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
    em.usedCatalog = true;
    return plan;
}

JetPlan UpdatePlan(Parser& p, Emitter& em)
{
    p.SetClause(3144);
    const QString table = p.Name();
    if (!p.IsKw("SET")) {
        Fail(3073); // updates through joins are not supported
    }
    p.ExpectKw("SET");
    const JetTable& t = RequireTable(em, table, 3078);
    Scope scope;
    scope.tables.push_back({t.name, &t});
    QString sets;
    do {
        QString name = p.Name();
        if (p.Accept(T::Dot)) {
            name = p.Name();
        }
        if (!p.IsOp("=")) {
            p.Error();
        }
        p.Next();
        NodeP value = p.Expr();
        const JetColumn* c = t.FindColumn(name);
        if (!c) {
            Fail(3061, {QStringLiteral("1")});
        }
        sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + Ident(c->name) + QLatin1Char('=') +
                em.AssignedNode(*value, *c, scope);
    } while (p.Accept(T::Comma));
    QString sql = QStringLiteral("UPDATE ") + Ident(t.name) + QStringLiteral(" SET ") + sets;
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

JetPlan DeletePlan(Parser& p, Emitter& em)
{
    p.SetClause(3075);
    // DELETE [*|t.*] FROM t
    if (p.IsOp("*")) {
        p.Next();
    } else if (!p.IsKw("FROM")) {
        p.Name();
        p.Expect(T::Dot);
        if (!p.IsOp("*")) {
            p.Error();
        }
        p.Next();
    }
    p.ExpectKw("FROM");
    const QString table = p.Name();
    if (p.Peek().kind == T::Comma || p.IsKw("INNER") || p.IsKw("LEFT") || p.IsKw("RIGHT") || p.IsKw("JOIN")) {
        Fail(3086);
    }
    Scope scope;
    const JetTable* t = em.Table(table);
    if (!t) {
        Fail(3078, {table});
    }
    scope.tables.push_back({t->name, t});
    QString sql = QStringLiteral("DELETE FROM ") + Ident(t->name);
    if (p.AcceptKw("WHERE")) {
        sql += QStringLiteral(" WHERE ") + em.Cond(*p.Expr(), scope);
    }
    p.EndOfStatement();
    JetPlan plan;
    plan.kind = JetPlan::Action;
    plan.sql.push_back(sql.toUtf8());
    return plan;
}

// ---- definitions ----------------------------------------------------------------------------

struct TypeWord {
    const char* word;
    short type;
    int defaultSize;
    bool counter;
};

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

struct ColumnDef {
    JetColumn column;
    bool unique = false;
    bool primary = false;
    QString constraintName;
};

// name type[(n[,m])] [NOT NULL] [[CONSTRAINT c] PRIMARY KEY|UNIQUE]
ColumnDef ParseColumnDef(Parser& p)
{
    ColumnDef def;
    def.column.name = p.Name();
    const Token word = p.Next();
    if (word.kind != T::Ident) {
        Fail(3292);
    }
    const TypeWord* tw = nullptr;
    for (const TypeWord& k : kTypeWords) {
        if (word.text.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0) {
            tw = &k;
        }
    }
    if (!tw) {
        Fail(3292);
    }
    def.column.type = tw->type;
    def.column.size = tw->defaultSize;
    def.column.counter = tw->counter;
    if (p.Accept(T::LParen)) {
        const Token n = p.Next();
        if (n.kind != T::Number) {
            Fail(3292);
        }
        if (p.Accept(T::Comma)) {
            p.Next();
        }
        if (!p.Accept(T::RParen)) {
            Fail(3292);
        }
        if (tw->type == dbText || tw->type == dbBinary) {
            const int size = n.text.toInt();
            if (size < 1 || size > 255) {
                Fail(3292);
            }
            def.column.size = size;
        }
    }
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
    return Ident(c.name) + QLatin1Char(' ') + (c.decl.isEmpty() ? DeclaredType(c.type, c.size, c.counter) : c.decl) +
           (c.notNull ? QStringLiteral(" NOT NULL") : QString()) + QStringLiteral(" COLLATE JETTEXT");
}

QString CounterTriggerSql(const QString& table, const QString& column)
{
    return QStringLiteral("CREATE TRIGGER ") + Ident(table + QLatin1Char('~') + column + QStringLiteral("~counter")) +
           QStringLiteral(" AFTER INSERT ON ") + Ident(table) + QStringLiteral(" FOR EACH ROW WHEN NEW.") +
           Ident(column) + QStringLiteral(" IS NULL BEGIN UPDATE ") + Ident(table) + QStringLiteral(" SET ") +
           Ident(column) + QStringLiteral("=(SELECT ifnull(max(") + Ident(column) + QStringLiteral("),0)+1 FROM ") +
           Ident(table) + QStringLiteral(") WHERE rowid=NEW.rowid; END");
}

QString IndexSql(const QString& table, const QString& index, const QStringList& columns, bool unique)
{
    QString cols;
    for (const QString& c : columns) {
        cols += (cols.isEmpty() ? QString() : QStringLiteral(",")) + c;
    }
    return QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
           Ident(table + QLatin1Char('~') + index) + QStringLiteral(" ON ") + Ident(table) + QLatin1Char('(') + cols +
           QLatin1Char(')');
}

// ( col [ASC|DESC], ... ) as storage-engine column terms.
QStringList IndexColumns(Parser& p)
{
    QStringList cols;
    p.Expect(T::LParen);
    do {
        QString c = Ident(p.Name());
        if (p.AcceptKw("DESC")) {
            c += QStringLiteral(" DESC");
        } else {
            p.AcceptKw("ASC");
        }
        cols << c;
    } while (p.Accept(T::Comma));
    p.Expect(T::RParen);
    return cols;
}

// CONSTRAINT name PRIMARY KEY|UNIQUE (cols)
QString TableConstraintSql(Parser& p, const QString& table, const JetTable* existing)
{
    const QString name = p.Name();
    bool primary = false;
    if (p.IsKw("PRIMARY") && p.IsKw("KEY", 1)) {
        p.Next();
        p.Next();
        primary = true;
    } else if (!p.AcceptKw("UNIQUE")) {
        Fail(3290);
    }
    if (existing && existing->FindIndex(name)) {
        Fail(3375, {table, name});
    }
    Q_UNUSED(primary);
    return IndexSql(table, name, IndexColumns(p), true);
}

JetPlan CreatePlan(Parser& p, Emitter& em)
{
    JetPlan plan;
    plan.kind = JetPlan::Schema;
    if (p.AcceptKw("TABLE")) {
        p.SetClause(3290);
        const QString table = p.Name();
        if (em.Table(table)) {
            Fail(3010, {table});
        }
        p.Expect(T::LParen);
        QStringList defs;
        QList<QByteArray> after;
        QStringList names;
        int unnamed = 0;
        do {
            if (p.IsKw("CONSTRAINT") && (p.Peek(2).kind == T::Ident) &&
                (p.IsKw("PRIMARY", 2) || p.IsKw("UNIQUE", 2) || p.IsKw("FOREIGN", 2))) {
                p.Next();
                if (p.IsKw("FOREIGN", 1)) {
                    Fail(3290);
                }
                after << TableConstraintSql(p, table, nullptr).toUtf8();
                continue;
            }
            ColumnDef def = ParseColumnDef(p);
            for (const QString& n : names) {
                if (n.compare(def.column.name, Qt::CaseInsensitive) == 0) {
                    Fail(3380, {def.column.name, table});
                }
            }
            names << def.column.name;
            defs << ColumnSql(def.column);
            if (def.unique) {
                const QString index = !def.constraintName.isEmpty() ? def.constraintName
                                      : def.primary                ? QStringLiteral("PrimaryKey")
                                                                   : QStringLiteral("Index%1").arg(++unnamed);
                after << IndexSql(table, index, {Ident(def.column.name)}, true).toUtf8();
            }
            if (def.column.counter) {
                after << CounterTriggerSql(table, def.column.name).toUtf8();
            }
        } while (p.Accept(T::Comma));
        p.Expect(T::RParen);
        p.EndOfStatement();
        plan.sql << (QStringLiteral("CREATE TABLE ") + Ident(table) + QLatin1Char('(') + defs.join(QLatin1Char(',')) +
                     QLatin1Char(')')).toUtf8();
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
        Fail(3371);
    }
    if (t->FindIndex(index)) {
        Fail(3375, {t->name, index});
    }
    const QStringList cols = IndexColumns(p);
    bool primary = false;
    if (p.AcceptKw("WITH")) {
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

JetPlan DropPlan(Parser& p, Emitter& em)
{
    p.SetClause(3294);
    JetPlan plan;
    plan.kind = JetPlan::Schema;
    if (p.AcceptKw("TABLE")) {
        const QString table = p.Name();
        p.EndOfStatement();
        const JetTable& t = RequireTable(em, table, 3376);
        plan.sql << (QStringLiteral("DROP TABLE ") + Ident(t.name)).toUtf8();
        return plan;
    }
    p.ExpectKw("INDEX");
    const QString index = p.Name();
    p.ExpectKw("ON");
    const QString table = p.Name();
    p.EndOfStatement();
    const JetTable* t = em.Table(table);
    const JetIndex* x = t ? t->FindIndex(index) : nullptr;
    if (!x) {
        Fail(3371);
    }
    plan.sql << (QStringLiteral("DROP INDEX ") + Ident(x->sqlName)).toUtf8();
    return plan;
}

// The table made anew with the given columns, rows, indexes and counters kept.
QList<QByteArray> Rebuild(const JetTable& t, const QList<JetColumn>& columns, const QStringList& values)
{
    const QString tmp = t.name + QStringLiteral("~rebuild");
    QStringList defs;
    QStringList names;
    for (const JetColumn& c : columns) {
        defs << ColumnSql(c);
        names << Ident(c.name);
    }
    QList<QByteArray> sql;
    sql << (QStringLiteral("CREATE TABLE ") + Ident(tmp) + QLatin1Char('(') + defs.join(QLatin1Char(',')) +
            QLatin1Char(')')).toUtf8();
    sql << (QStringLiteral("INSERT INTO ") + Ident(tmp) + QStringLiteral("(rowid,") + names.join(QLatin1Char(',')) +
            QStringLiteral(") SELECT rowid,") + values.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + Ident(t.name))
               .toUtf8();
    sql << (QStringLiteral("DROP TABLE ") + Ident(t.name)).toUtf8();
    sql << (QStringLiteral("ALTER TABLE ") + Ident(tmp) + QStringLiteral(" RENAME TO ") + Ident(t.name)).toUtf8();
    for (const JetIndex& x : t.indexes) {
        if (!x.sql.isEmpty()) {
            sql << x.sql.toUtf8();
        }
    }
    for (const JetColumn& c : columns) {
        if (c.counter) {
            sql << CounterTriggerSql(t.name, c.name).toUtf8();
        }
    }
    return sql;
}

JetPlan AlterPlan(Parser& p, Emitter& em)
{
    p.SetClause(3293);
    p.ExpectKw("TABLE");
    const QString table = p.Name();
    const JetTable& t = RequireTable(em, table, 3078);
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
            Fail(3380, {def.column.name, t.name});
        }
        plan.sql << (QStringLiteral("ALTER TABLE ") + Ident(t.name) + QStringLiteral(" ADD COLUMN ") +
                     ColumnSql(def.column)).toUtf8();
        if (def.unique) {
            const QString index = !def.constraintName.isEmpty() ? def.constraintName
                                  : def.primary                ? QStringLiteral("PrimaryKey")
                                                               : def.column.name;
            if (t.FindIndex(index)) {
                Fail(3375, {t.name, index});
            }
            plan.sql << IndexSql(t.name, index, {Ident(def.column.name)}, true).toUtf8();
        }
        if (def.column.counter) {
            plan.sql << (QStringLiteral("UPDATE ") + Ident(t.name) + QStringLiteral(" SET ") + Ident(def.column.name) +
                         QStringLiteral("=rowid")).toUtf8();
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
                Fail(3371);
            }
            plan.sql << (QStringLiteral("DROP INDEX ") + Ident(x->sqlName)).toUtf8();
            return plan;
        }
        p.AcceptKw("COLUMN");
        const QString column = p.Name();
        p.EndOfStatement();
        const JetColumn* c = t.FindColumn(column);
        if (!c) {
            Fail(3265);
        }
        for (const JetIndex& x : t.indexes) {
            for (const QString& used : x.columns) {
                if (used.compare(c->name, Qt::CaseInsensitive) == 0) {
                    Fail(3280);
                }
            }
        }
        if (t.columns.size() == 1) {
            Fail(3280);
        }
        QList<JetColumn> kept;
        QStringList values;
        for (const JetColumn& k : t.columns) {
            if (&k != c) {
                kept << k;
                values << Ident(k.name);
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
            Fail(3265);
        }
        QList<JetColumn> columns;
        QStringList values;
        for (const JetColumn& k : t.columns) {
            if (&k == c) {
                JetColumn changed = def.column;
                changed.name = k.name;
                columns << changed;
                values << Emitter::Assigned(Ident(k.name), changed);
            } else {
                columns << k;
                values << Ident(k.name);
            }
        }
        plan.sql = Rebuild(t, columns, values);
        return plan;
    }
    p.Error();
}

} // namespace

JetPlan TranslateJet(const QString& statement, JetCatalog& catalog)
{
    Parser p(statement, Lex(statement));
    Emitter em(catalog);
    JetPlan plan;
    if (p.IsKw("SELECT")) {
        plan = SelectPlan(p, em);
    } else if (p.AcceptKw("INSERT")) {
        plan = InsertPlan(p, em);
    } else if (p.AcceptKw("UPDATE")) {
        plan = UpdatePlan(p, em);
    } else if (p.AcceptKw("DELETE")) {
        plan = DeletePlan(p, em);
    } else if (p.AcceptKw("CREATE")) {
        plan = CreatePlan(p, em);
    } else if (p.AcceptKw("DROP")) {
        plan = DropPlan(p, em);
    } else if (p.AcceptKw("ALTER")) {
        plan = AlterPlan(p, em);
    } else {
        Fail(3129);
    }
    plan.params = p.Params();
    plan.usesCatalog = em.usedCatalog;
    return plan;
}
