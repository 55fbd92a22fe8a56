#include "ledger/AssetCard.h"

#include "core/FileToolText.h"

const RecordTable<AssetCard>& AssetCardTable()
{
    using T = RecordTable<AssetCard>;
    static const T table(
        QStringLiteral("AST"),
        {T::Char(QStringLiteral("KNO"), 25, &AssetCard::KNO), T::Char(QStringLiteral("ggtz"), 60, &AssetCard::ggtz),
         T::Char(QStringLiteral("cfdd"), 60, &AssetCard::cfdd), T::Char(QStringLiteral("sybm"), 30, &AssetCard::sybm),
         T::Double(QStringLiteral("uy"), &AssetCard::uy), T::Double(QStringLiteral("nu"), &AssetCard::nu),
         T::Char(QStringLiteral("dw"), 10, &AssetCard::dw), T::Double(QStringLiteral("mmy"), &AssetCard::mmy),
         T::Double(QStringLiteral("Amy"), &AssetCard::Amy), T::Double(QStringLiteral("zy"), &AssetCard::zy),
         T::Char(QStringLiteral("MO"), 25, &AssetCard::MO), T::Char(QStringLiteral("ZO"), 25, &AssetCard::ZO),
         T::Char(QStringLiteral("BT"), 6, &AssetCard::BT),
         // The method is one digit kept as a text.
         T::Mapped<QString>({QStringLiteral("K"), ColumnType::Char, 1},
                            [](const AssetCard& c) { return QString::number(c.method); },
                            [](AssetCard& c, const QString& k) { c.method = TextToInt(k, 0); }),
         T::Char(QStringLiteral("gb"), 10, &AssetCard::gb), T::Char(QStringLiteral("bz"), 250, &AssetCard::bz),
         T::Double(QStringLiteral("zt"), &AssetCard::zt), T::Double(QStringLiteral("my"), &AssetCard::my)},
        {{QStringLiteral("AST"), {QStringLiteral("KNO")}}}, {QStringLiteral("KNO")});
    return table;
}
