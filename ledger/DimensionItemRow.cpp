/*
 * Describes the table of dimension items for generic record code, which the interface export uses
 * to select one group's items. The description is built on the first call and shared by reference
 * afterwards.
 */
#include "ledger/DimensionItemRow.h"

const RecordTable<DimensionItemRow>& DimensionItemTable()
{
    using T = RecordTable<DimensionItemRow>;
    static const T table(QStringLiteral("PRG"),
                         {T::Char(QStringLiteral("KNO"), 16, &DimensionItemRow::KNO),
                          T::Char(QStringLiteral("Na"), 60, &DimensionItemRow::NA),
                          T::Char(QStringLiteral("UN"), 10, &DimensionItemRow::UN),
                          T::Char(QStringLiteral("Path"), 255, &DimensionItemRow::Path)},
                         {{QStringLiteral("PRG"), {QStringLiteral("KNO")}}}, {QStringLiteral("KNO")});
    return table;
}
