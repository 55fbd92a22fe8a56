/*
 * Turns outside text into pieces of a statement: SqlQuote wraps what SqlEscape doubles, and
 * SqlLikeEscape applies LikeLiteral first. LikePrefixRange gives index bounds for a prefix, and
 * SqlName rejects brackets instead of escaping them.
 */
#include "platform/jet/SqlQuote.h"

#include "platform/jet/CDaoException.h"

QString SqlEscape(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString SqlQuote(const QString& text)
{
    return QLatin1Char('\'') + SqlEscape(text) + QLatin1Char('\'');
}

QString LikeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // A closing bracket alone needs no class: "5*]" becomes "5[*]]".
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('[')) {
            out += QLatin1Char('[');
            out += c;
            out += QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

bool LikePrefixRange(const QString& prefix, QString& low, QString& high)
{
    if (prefix.isEmpty() || prefix.endsWith(QLatin1Char(' '))) {
        return false;
    }
    for (const QChar c : prefix) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
            return false;
        }
    }
    // The text order folds capitals to small letters: the last character's
    // successor is taken after folding.
    char16_t last = prefix.back().unicode();
    // "KZ" gives the range "KZ" to "K{". Unfolded, the successor of Z would be "[", which sorts
    // before the folded "z" and leaves the range empty.
    if (last >= u'A' && last <= u'Z') {
        last += 32;
    }
    if (last >= 0x7E) {
        return false;
    }
    low = prefix;
    high = prefix.left(prefix.size() - 1) + QChar(last + 1);
    return true;
}

QString SqlLikeEscape(const QString& text)
{
    return SqlEscape(LikeLiteral(text));
}

QString SqlName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))) {
        throw CDaoException(3125, {name});
    }
    return QLatin1Char('[') + name + QLatin1Char(']');
}
