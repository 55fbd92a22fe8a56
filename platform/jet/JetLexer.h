#pragma once
// The words of a statement in the engine's SQL dialect: names, bracketed
// names, numbers, strings, #date# literals, parameters and operators.
// Internal to the database layer.
#include <QString>

#include <vector>

enum class JetTokenKind { End, Ident, QIdent, Number, String, Date, Param, Op, LParen, RParen, Comma, Dot, Semi };

struct JetToken {
    JetTokenKind kind = JetTokenKind::End;
    QString text;       // a name, the number's digits, the string's value or the operator
    qsizetype pos = 0;  // where it starts in the statement
    double number = 0;  // a date literal's value
};

class JetLexer {
public:
    // The statement's tokens, closed by one End token at the statement's end.
    // Throws 3075 with the text from the first word it cannot read on.
    static std::vector<JetToken> Tokens(const QString& statement);
};
