// The words the translator reads a statement as.
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetLexer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Checks how JetLexer::Tokens cuts a statement into tokens: their kinds and texts, where they
// start, and the error raised for text that cannot be read. KindName and Words flatten the tokens
// into strings, so that one list comparison covers a whole statement and a mismatch prints
// readably. Statements go through QString::fromUtf8 or QStringLiteral first, so positions count
// QChars and not bytes.
QString KindName(JetTokenKind kind)
{
    switch (kind) {
    case JetTokenKind::End: return QStringLiteral("End");
    case JetTokenKind::Ident: return QStringLiteral("Ident");
    case JetTokenKind::QIdent: return QStringLiteral("QIdent");
    case JetTokenKind::Number: return QStringLiteral("Number");
    case JetTokenKind::String: return QStringLiteral("String");
    case JetTokenKind::Date: return QStringLiteral("Date");
    case JetTokenKind::Param: return QStringLiteral("Param");
    case JetTokenKind::Op: return QStringLiteral("Op");
    case JetTokenKind::LParen: return QStringLiteral("(");
    case JetTokenKind::RParen: return QStringLiteral(")");
    case JetTokenKind::Comma: return QStringLiteral(",");
    case JetTokenKind::Dot: return QStringLiteral(".");
    case JetTokenKind::Semi: return QStringLiteral(";");
    }
    // The switch has no default, so a compiler that checks enum switches can point out a new kind
    // without a label; such a value would show up here as "?".
    return QStringLiteral("?");
}

// Each token as "Kind:text" ("Date:<value>" for date literals, the bare kind
// for punctuation and the end).
QStringList Words(const QString& statement)
{
    QStringList words;
    for (const JetToken& t : JetLexer::Tokens(statement)) {
        QString word = KindName(t.kind);
        if (t.kind == JetTokenKind::Date) {
            // A date is compared by its day number. Fifteen digits keep the time of day: noon on
            // 2016-03-10 gives 42439.5.
            word += QLatin1Char(':') + QString::number(t.number, 'g', 15);
        } else if (!t.text.isEmpty()) {
            // The text comes without its quotes or brackets, so [a b] gives "QIdent:a b". A token
            // with empty text keeps the bare kind, as "Param" does.
            word += QLatin1Char(':') + t.text;
        }
        words << word;
    }
    return words;
}

TEST(JetLexer, ReadsEveryKindOfWord)
{
    struct Case {
        const char* statement;
        QStringList words;
    };
    const Case cases[] = {
        {"Select [a b],`c` From t", {"Ident:Select", "QIdent:a b", ",", "QIdent:c", "Ident:From", "Ident:t", "End"}},
        {"'it''s'&\"x\"\"y\"", {"String:it's", "Op:&", "String:x\"y", "End"}},
        {"a<=b<>c!=d>=e=f", {"Ident:a", "Op:<=", "Ident:b", "Op:<>", "Ident:c", "Op:!=", "Ident:d", "Op:>=", "Ident:e",
                             "Op:=", "Ident:f", "End"}},
        {"1+2-3*4/5\\6^7", {"Number:1", "Op:+", "Number:2", "Op:-", "Number:3", "Op:*", "Number:4", "Op:/", "Number:5",
                            "Op:\\", "Number:6", "Op:^", "Number:7", "End"}},
        // Exponents take a sign; an 'e' without digits is a name of its own.
        {"1.5E+3 3e-2 2e", {"Number:1.5E+3", "Number:3e-2", "Number:2", "Ident:e", "End"}},
        // A '.' after a name or ')' qualifies; elsewhere it starts a fraction.
        {".5+t.KNO", {"Number:.5", "Op:+", "Ident:t", ".", "Ident:KNO", "End"}},
        {"(x).5", {"(", "Ident:x", ")", ".", "Number:5", "End"}},
        {"[t].[KNO]", {"QIdent:t", ".", "QIdent:KNO", "End"}},
        {"#2016-03-10# #3/10/2016 12:00#", {"Date:42439", "Date:42439.5", "End"}},
        {"KNO=? And 单位_1=?;", {"Ident:KNO", "Op:=", "Param", "Ident:And", "Ident:单位_1", "Op:=", "Param", ";", "End"}},
        {" \t\r\n ", {"End"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Words(QString::fromUtf8(c.statement)), c.words) << c.statement;
    }
}

TEST(JetLexer, TokensKnowWhereTheyStart)
{
    const QString statement = QStringLiteral("Select  [a] ,'x' From t");
    const std::vector<JetToken> tokens = JetLexer::Tokens(statement);
    std::vector<qsizetype> starts;
    for (const JetToken& t : tokens) {
        starts.push_back(t.pos);
    }
    // A quoted token starts at its opening mark: the bracket at 8, the quote at 13. The last entry
    // is the End token, which sits at the length of the statement, 23.
    EXPECT_EQ(starts, (std::vector<qsizetype>{0, 8, 12, 13, 17, 22, statement.size()}));
}

TEST(JetLexer, UnreadableTextFailsWithTheRestOfTheStatement)
{
    struct Case {
        const char* statement;
        const char* rest; // the text the engine's message quotes
    };
    // The rest begins at the opening mark of the bad token, not where reading stopped. A doubled
    // quote stands for a quote, so "ab"" never closes; #2016-02-30# closes but is no day of the
    // calendar.
    const Case cases[] = {
        {"Select 'abc", "'abc"},
        {"Select \"ab\"\"", "\"ab\"\""},
        {"Select [a From t", "[a From t"},
        {"Select [] From t", "[] From t"},
        {"Select `a From t", "`a From t"},
        {"Select #2016-02-30# From t", "#2016-02-30# From t"},
        {"Select #2016-01-01 From t", "#2016-01-01 From t"},
        {"Select a @ b", "@ b"},
        {"Select a | b", "| b"},
    };
    for (const Case& c : cases) {
        try {
            JetLexer::Tokens(QString::fromUtf8(c.statement));
            ADD_FAILURE() << c.statement << " was read";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3075) << c.statement;
            // The expected description is built by the same DescriptionOf, so this pins the quoted
            // rest and not the wording of the message.
            EXPECT_EQ(e.Description(), CDaoException::DescriptionOf(3075, {QString::fromUtf8(c.rest)})) << c.statement;
        }
    }
}

} // namespace
