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
