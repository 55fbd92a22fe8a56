#include "books/LedgerFilters.h"

#include "core/Condition.h"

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
    // Typed patterns: their wildcards are meant.
    const QStringList list = codes.split(QLatin1Char(';'));
    QList<Condition> any;
    for (const QString& code : list) {
        any << Condition::MatchesPattern(field, code);
    }
    for (const QString& code : list) {
        any << Condition::MatchesPattern(QStringLiteral("KNO"), code + QStringLiteral("-*"));
    }
    return Condition::AnyOf(any).Sql();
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
