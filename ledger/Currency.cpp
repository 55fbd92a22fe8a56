/*
 * Describes the two currency tables field by field, so that generic record code can read them into
 * plain structs. Each description is a local static: it is built on the first call, once even if
 * threads meet there, and later calls share it by reference.
 */
#include "ledger/Currency.h"

const RecordTable<Currency>& CurrencyTable()
{
    using T = RecordTable<Currency>;
    static const T table(QStringLiteral("WBT"), {T::Char(QStringLiteral("WNO"), 4, &Currency::code),
                                                 T::Char(QStringLiteral("NA"), 10, &Currency::name),
                                                 T::Char(QStringLiteral("HO"), 25, &Currency::account)});
    return table;
}

const RecordTable<CurrencyRate>& CurrencyRateTable()
{
    using T = RecordTable<CurrencyRate>;
    // Code and date together form the index, since a currency has rates for several dates.
    static const T table(QStringLiteral("WBR"),
                         {T::Char(QStringLiteral("WNO"), 4, &CurrencyRate::code),
                          T::Char(QStringLiteral("T"), 8, &CurrencyRate::date),
                          T::Double(QStringLiteral("MY1"), &CurrencyRate::my1),
                          T::Double(QStringLiteral("MY2"), &CurrencyRate::my2)},
                         {{QStringLiteral("WBR"), {QStringLiteral("WNO"), QStringLiteral("T")}}},
                         {QStringLiteral("WNO"), QStringLiteral("T")});
    return table;
}
