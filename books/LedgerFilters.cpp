/*
 * Builds the pieces of SQL from which statements on a journal are put together. The state and
 * account filters return Condition values that can be combined further, and AndCondition turns
 * such a value into text to append to a statement. The remaining functions choose a column or an
 * order clause by the journal's name.
 */
#include "books/LedgerFilters.h"

#include "core/Condition.h"

// The states are the program's own values, written as literals in the
// bound form too: the statements keep the text and plan they always had.
Condition EntryStateFilter(const QString& journal, int includeUnreviewed, int secondState)
{
    // Starting from an empty condition means that with neither flag set nothing is added and the
    // item journal is read unrestricted.
    Condition states;
    if (journal == QLatin1String("PX")) {
        if (secondState) {
            states = states && Condition::AnyOf({Condition::Equals(QStringLiteral("Cer"), QStringLiteral("0")),
                                                 Condition::Equals(QStringLiteral("Cer"), QStringLiteral("2")),
                                                 Condition::Equals(QStringLiteral("Cer"), QString()),
                                                 Condition::Fixed(QStringLiteral("Cer=NULL"))})
                                   .WrittenOut();
        }
        if (includeUnreviewed) {
            states = states && (Condition::Equals(QStringLiteral("Cer"), QStringLiteral("2")) ||
                                Condition::Equals(QStringLiteral("Cer"), QStringLiteral("1")))
                                   .WrittenOut();
        }
    } else if (!includeUnreviewed) {
        states = Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4")).WrittenOut();
    }
    return states;
}

Condition AccountPatternFilter(const QString& codes)
{
    // One wildcard anywhere switches the whole list to the trimmed field. Without trimming,
    // trailing blanks in KNO would keep a pattern such as "10?" from matching.
    const QString field = codes.contains(QLatin1Char('?')) || codes.contains(QLatin1Char('*'))
                              ? QStringLiteral("RTrim(KNO)")
                              : QStringLiteral("KNO");
    // Typed patterns: their wildcards are meant.
    const QStringList list = codes.split(QLatin1Char(';'));
    QList<Condition> any;
    for (const QString& code : list) {
        any << Condition::MatchesPattern(field, code);
    }
    // The hyphen keeps neighbours out: "101-*" takes 101-01 but not 1012. The list "101;102" thus
    // yields four alternatives, two exact and two for what lies below.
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
