#pragma once
// The syntax tree of a statement in the engine's SQL dialect and the
// recursive-descent parser that builds it. The parser also serves the
// statement plans, which read their clauses through it. Internal to the
// database layer.
#include "platform/jet/JetLexer.h"

#include <QString>

#include <memory>
#include <vector>

struct JetSelect;

struct JetNode {
    enum Kind { Num, Str, Null, Date, Param, Col, Star, Call, Neg, Bin, Cmp, Like, InList, InSelect, Between,
                IsNull, Not, And, Or, Xor, Eqv, Imp, Sub, Exists };
    Kind kind = Null;
    QString text; // number text, string value, column or function name, operator
    QString qual; // column qualifier
    double number = 0;
    int param = 0;
    bool negate = false;
    std::vector<std::unique_ptr<JetNode>> kids;
    std::shared_ptr<JetSelect> sub;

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
using JetNodeP = std::unique_ptr<JetNode>;

struct JetSelItem {
    JetNodeP expr;    // null for * and t.*
    QString starQual; // t of t.*
    QString alias;
};

struct JetSource {
    enum Kind { Table, Sub, Join } kind = Table;
    QString table;
    QString alias;
    std::shared_ptr<JetSelect> sub;
    std::unique_ptr<JetSource> left, right;
    int join = 0; // 0 inner, 1 left, 2 right
    JetNodeP on;
};

struct JetOrderItem {
    JetNodeP expr;
    bool desc = false;
};

struct JetSelect {
    bool distinct = false;
    qint64 top = -1;
    std::vector<JetSelItem> items;
    std::vector<std::unique_ptr<JetSource>> from;
    JetNodeP where;
    std::vector<JetNodeP> groupBy;
    JetNodeP having;
    std::vector<JetOrderItem> orderBy;
};

class JetParser {
public:
    // Reads the statement's tokens; the statement must outlive the parser.
    explicit JetParser(const QString& statement) : m_src(statement), m_t(JetLexer::Tokens(statement)) {}

    const JetToken& Peek(size_t k = 0) const { return m_t[std::min(m_i + k, m_t.size() - 1)]; }
    JetToken Next() { return m_t[std::min(m_i++, m_t.size() - 1)]; }
    bool AtEnd() const { return Peek().kind == JetTokenKind::End; }

    bool IsKw(const char* kw, size_t k = 0) const;
    bool AcceptKw(const char* kw);
    void ExpectKw(const char* kw);
    bool IsOp(const char* op, size_t k = 0) const
    {
        return Peek(k).kind == JetTokenKind::Op && Peek(k).text == QLatin1String(op);
    }
    bool Accept(JetTokenKind kind);
    void Expect(JetTokenKind kind);

    static bool Reserved(const QString& word);

    // The current clause's error, raised with the statement text from the clause on.
    [[noreturn]] void Error() const;
    // The engine's error number for a fault in the clauses that follow.
    void SetClause(int code) { m_code = code; }

    // A table, column or alias name: a bracketed one or a word that is not reserved.
    QString Name();
    // The number of ? placeholders read so far.
    int Params() const { return m_params; }

    JetNodeP Expr();
    // SELECT ... up to the end of its ORDER BY.
    std::shared_ptr<JetSelect> SelectBody();
    // An optional ';' and nothing after it.
    void EndOfStatement();

private:
    JetNodeP Binary(JetNode::Kind kind, JetNodeP a, JetNodeP b, const QString& op = {});
    JetNodeP ImpExpr();
    JetNodeP EqvExpr();
    JetNodeP XorExpr();
    JetNodeP OrExpr();
    JetNodeP AndExpr();
    JetNodeP NotExpr();
    JetNodeP CmpExpr();
    JetNodeP ConcatExpr();
    JetNodeP AddExpr();
    JetNodeP ModExpr();
    JetNodeP IDivExpr();
    JetNodeP MulExpr();
    JetNodeP UnaryExpr();
    JetNodeP PowExpr();
    JetNodeP Primary();
    std::shared_ptr<JetSelect> SubSelect();
    std::unique_ptr<JetSource> JoinSource();
    std::unique_ptr<JetSource> PrimarySource();

    const QString& m_src;
    std::vector<JetToken> m_t;
    size_t m_i = 0;
    int m_code = 3141;
    qsizetype m_exprStart = 0;
    int m_params = 0;
};
