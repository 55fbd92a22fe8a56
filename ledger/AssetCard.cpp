/*
 * Maps rows of AST to AssetCard objects and back, pairing each column with a field. Most fields
 * pass straight through; two are converted on the way: K between an int and a one-character text,
 * and nclj between an optional and NULL. A new card field is neither read nor stored until it is
 * listed here.
 */
#include "ledger/AssetCard.h"

#include "core/FileToolText.h"
#include "platform/jet/DaoTypes.h"

const RecordTable<AssetCard>& AssetCardTable()
{
    using T = RecordTable<AssetCard>;
    // Built on the first call and shared by later ones, so callers may hold on to the reference.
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
         T::Double(QStringLiteral("zt"), &AssetCard::zt), T::Double(QStringLiteral("my"), &AssetCard::my),
         // Empty (NULL) where nothing was carried: a file of an earlier build.
         T::Mapped<QVariant>(
             {QStringLiteral("nclj"), ColumnType::Double, 0},
             [](const AssetCard& c) { return c.nclj ? QVariant(*c.nclj) : QVariant(); },
             [](AssetCard& c, const QVariant& v) {
                 // A NULL converts to 0.0, the same as a card charged nothing, so the number alone
                 // cannot decide; isNull and the engine's pseudo-null value tell the two apart.
                 const double value = v.toDouble();
                 c.nclj = v.isNull() || value == AFX_RFX_DOUBLE_PSEUDO_NULL ? std::nullopt : std::optional(value);
             })},
        {{QStringLiteral("AST"), {QStringLiteral("KNO")}}}, {QStringLiteral("KNO")});
    return table;
}
