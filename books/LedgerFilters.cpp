#include "books/LedgerFilters.h"

#include "platform/jet/SqlQuote.h"

QString EntryStateFilter(const QString& journal, int includeUnreviewed, int secondState)
{
    QString pieces;
    if (journal == QLatin1String("PX")) {
        if (secondState) {
            pieces += QStringLiteral(" And (Cer='0' Or Cer='2' Or Cer='' Or Cer=NULL)");
        }
        if (includeUnreviewed) {
            pieces += QStringLiteral(" And (Cer='2' Or Cer='1')");
        }
    } else if (!includeUnreviewed) {
        pieces += QStringLiteral(" And Mk='4'");
    }
    return pieces.mid(5);
}

QString AccountPatternFilter(const QString& codes)
{
    const QString field = codes.contains(QLatin1Char('?')) || codes.contains(QLatin1Char('*'))
                              ? QStringLiteral("RTrim(KNO)")
                              : QStringLiteral("KNO");
    const QString literal = SqlEscape(codes);
    QString self = literal;
    self.replace(QLatin1Char(';'), QStringLiteral("' Or ") + field + QStringLiteral(" Like '"));
    QString below = literal;
    below.replace(QLatin1Char(';'), QStringLiteral("-*' Or KNO Like '"));
    return QStringLiteral("(") + field + QStringLiteral(" Like '") + self + QStringLiteral("' Or KNO Like '") + below +
           QStringLiteral("-*')");
}

QString AndCondition(const QString& condition)
{
    return condition.isEmpty() ? QString() : QStringLiteral(" And ") + condition;
}

QString JournalVoucherColumn(const QString& journal)
{
    return journal == QLatin1String("P0") ? QStringLiteral("CER") : QStringLiteral("DZ");
}

QString JournalEntryOrder(const QString& journal)
{
    return journal.compare(QLatin1String("P0"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" Order By T,CER,Rn")
                                                                          : QStringLiteral(" Order By T,Rn");
}
