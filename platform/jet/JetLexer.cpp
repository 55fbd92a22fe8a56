/*
 * Turns SQL text into a flat token list in one left-to-right pass. The first character of each
 * token picks the branch, which moves the index past the token and fills in its kind and its text
 * or number. The only look back is at the last token pushed, to tell a qualifying dot from a
 * decimal point. Keywords are not singled out here: they come out as plain Ident tokens. Malformed
 * input goes to JetFail.
 */
#include "platform/jet/JetLexer.h"

#include "platform/jet/JetSql.h"
#include "platform/jet/JetValue.h"

#include <QStringList>

namespace {

// Everything from 0x80 up counts as a name character, so Chinese names need no brackets and both
// halves of a surrogate pair stay in the same name.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || c.isDigit();
}

// A '.' after a name or a ')' qualifies what follows; elsewhere ".5" is a number.
bool FollowsOperand(const std::vector<JetToken>& out)
{
    if (out.empty()) {
        return false;
    }
    const JetTokenKind last = out.back().kind;
    return last == JetTokenKind::Ident || last == JetTokenKind::QIdent || last == JetTokenKind::RParen;
}

} // namespace

std::vector<JetToken> JetLexer::Tokens(const QString& s)
{
    std::vector<JetToken> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Reports the input from the given position to its end. The branches below carry on as if the
    // check had passed, so they depend on JetFail not returning.
    auto syntax = [&](qsizetype at) { JetFail(3075, {s.mid(at).trimmed()}); };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\f') || c == QLatin1Char('\v')) {
            ++i;
            continue;
        }
        JetToken t;
        t.pos = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            QString text;
            ++i;
            for (;;) {
                if (i >= n) {
                    syntax(t.pos);
                }
                // A doubled quote stands for one quote character: 'it''s' yields it's. The other
                // kind of quote is ordinary text.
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
            t.kind = JetTokenKind::String;
            t.text = text;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const qsizetype end = s.indexOf(close, i + 1);
            // The first closing mark ends the name, as there is no escape for it; an empty [] is
            // rejected.
            if (end < 0 || end == i + 1) {
                syntax(t.pos);
            }
            t.kind = JetTokenKind::QIdent;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0) {
                syntax(t.pos);
            }
            // Held in a named variable because the string_view passed below points into its
            // buffer.
            const QByteArray text = s.mid(i + 1, end - i - 1).toUtf8();
            double ole = 0;
            if (!ParseDateText(std::string_view(text.constData(), size_t(text.size())), ole)) {
                syntax(t.pos);
            }
            t.kind = JetTokenKind::Date;
            t.number = ole;
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit() && !FollowsOperand(out))) {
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
                // The exponent is taken only if a digit follows. 1E+3 is one Number, while 1E+
                // gives Number 1, Ident E and Op +, because j stays before the E.
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit()) {
                        ++k;
                    }
                    j = k;
                }
            }
            t.kind = JetTokenKind::Number;
            // The digits are kept as written, not converted.
            t.text = s.mid(i, j - i);
            i = j;
        } else if (IsNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(s[j])) {
                ++j;
            }
            t.kind = JetTokenKind::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            t.kind = JetTokenKind::Param;
            ++i;
        } else if (c == QLatin1Char('(')) {
            t.kind = JetTokenKind::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = JetTokenKind::RParen;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.kind = JetTokenKind::Comma;
            ++i;
        } else if (c == QLatin1Char('.')) {
            t.kind = JetTokenKind::Dot;
            ++i;
        } else if (c == QLatin1Char(';')) {
            t.kind = JetTokenKind::Semi;
            ++i;
        } else {
            t.kind = JetTokenKind::Op;
            // Two-character operators are tried first, otherwise <= would split into < and =. A
            // lone ! matches neither list and fails.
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
    // A closing token positioned at the end of the input is added even when the input is empty, so
    // the result is never an empty list.
    JetToken end;
    end.pos = n;
    out.push_back(end);
    return out;
}
