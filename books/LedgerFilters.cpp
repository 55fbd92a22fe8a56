#include "books/LedgerFilters.h"

#include "core/Condition.h"

// The states are the program's own values, written as literals in the
// bound form too: the statements keep the text and plan they always had.
Condition EntryStateFilter(const QString& journal, int includeUnreviewed, int secondState)
{
    Condition states;
    if (journal == QLatin1String("PX")) {
        if (secondState) {
            states = states && Condition::Fixed(QStringLiteral("(Cer='0' Or Cer='2' Or Cer='' Or Cer=NULL)"));
        }
        if (includeUnreviewed) {
            states = states && Condition::Fixed(QStringLiteral("(Cer='2' Or Cer='1')"));
        }
    } else if (!includeUnreviewed) {
        states = Condition::Fixed(QStringLiteral("Mk='4'"));
    }
    return states;
}

Condition AccountPatternFilter(const QString& codes)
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
    return Condition::AnyOf(any);
}

QString AndCondition(const Condition& condition)
{
    return condition.AndSql();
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
