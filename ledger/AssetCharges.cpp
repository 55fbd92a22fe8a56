#include "ledger/AssetCharges.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/RecordRows.h"
#include "ledger/JournalRow.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/YearFiles.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// An opening row: no voucher number.
Condition Opening()
{
    return Condition::Equals(QStringLiteral("CER"), QString()) || Condition::IsNull(QStringLiteral("CER"));
}

double OpeningCharged(CDaoDatabase* db, const QString& account)
{
    return SelectDouble(
        db, QStringLiteral("Select iif(Count(*)>0,Sum(-1*F*MY),0) From P0 Where KNO=? And (CER='' Or CER Is Null)"),
        {account});
}

double EnteredCharged(CDaoDatabase* db, const QString& account)
{
    return SelectDouble(
        db,
        QStringLiteral("Select iif(Count(*)>0,Sum(-1*F*MY),0) From P0 Where KNO=? And Not (CER='' Or CER Is Null)"),
        {account});
}

// db's own cards with what each carries; a file of a build before cards
// carried it has them carry nothing.
QList<AssetCard> CardsOf(CDaoDatabase* db)
{
    if (!TableExists(db, AssetCardTable()->Name())) {
        return {};
    }
    if (FieldExists(db, AssetCardTable()->Name(), QStringLiteral("nclj"))) {
        return AssetCardTable().Select(db);
    }
    QList<AssetCard> cards;
    RecordRows<AssetCard> rows(AssetCardTable(), db, QStringLiteral("Select KNO,MO From AST"), {});
    for (AssetCard card; rows.Next(card);) {
        card.nclj.reset();
        cards << card;
    }
    return cards;
}

// Whether the carry brought any of the codes into db's year.
bool CarriedIn(CDaoDatabase* db, const QStringList& codes)
{
    return JournalTable()->Count(db, Opening() && Condition::Equals(QStringLiteral("MRY"), QStringLiteral("上年结转")) &&
                                         Condition::In(QStringLiteral("KNO"), codes)) > 0;
}

// What the years before db's charged to each account of the cards by their
// end; own: db's own cards.
QHash<QString, EarlierCharge> ChargedBefore(CDaoDatabase* db, int year, const QList<AssetCard>& cards,
                                            const QList<AssetCard>& own)
{
    QHash<QString, QStringList> assetsOf;
    for (const AssetCard& card : cards) {
        if (!card.MO.isEmpty()) {
            assetsOf[card.MO] << card.KNO;
        }
    }
    QHash<QString, double> carried;
    for (const AssetCard& card : own) {
        if (card.nclj && assetsOf.contains(card.MO)) {
            carried[card.MO] = carried.contains(card.MO) ? std::max(carried[card.MO], *card.nclj) : *card.nclj;
        }
    }
    QHash<QString, EarlierCharge> before;
    QList<AssetCard> unknown;
    for (auto it = assetsOf.cbegin(); it != assetsOf.cend(); ++it) {
        if (carried.contains(it.key())) {
            before[it.key()].amount = carried.value(it.key());
        } else if (CarriedIn(db, it.value() + QStringList{it.key()})) {
            for (const AssetCard& card : cards) {
                if (card.MO == it.key()) {
                    unknown << card;
                }
            }
        } else {
            // A first year, or openings typed: they hold what came before.
            before[it.key()].amount = 0;
        }
    }
    if (unknown.isEmpty()) {
        return before;
    }
    // Carried in by an earlier build: the year before's own file says it.
    const QFileInfo file(db->GetName());
    const QString folder = file.absolutePath();
    const QString extension = file.suffix();
    const QString earlier = FindPreviousYearFile(folder, year, extension, kCarrySourceReach,
                                                 [&extension](const QString& path) {
                                                     return AcceptsYearFile(path, extension);
                                                 });
    QHash<QString, EarlierCharge> through;
    QString missing;
    CDaoDatabase old;
    if (earlier.isEmpty()) {
        missing = YearFilePath(folder, QString::number(year - 1), extension);
    } else if (!OpenDatabaseReadOnly(&old, earlier)) {
        missing = earlier;
    } else {
        through = ChargedThroughYear(&old, QFileInfo(earlier).completeBaseName().toInt(), unknown);
    }
    for (const AssetCard& card : unknown) {
        before[card.MO] = missing.isEmpty() ? through.value(card.MO) : EarlierCharge{0, missing};
    }
    return before;
}

} // namespace

QHash<QString, EarlierCharge> ChargedBeyondOpening(CDaoDatabase* db, int year, const QList<AssetCard>& cards)
{
    QHash<QString, EarlierCharge> beyond = ChargedBefore(db, year, cards, cards);
    for (auto it = beyond.begin(); it != beyond.end(); ++it) {
        if (it->missing.isEmpty()) {
            // Only what the opening rows lack: nothing when they hold more.
            it->amount = it->amount >= 0.005 ? std::max(0.0, it->amount - OpeningCharged(db, it.key())) : 0;
        }
    }
    return beyond;
}

QHash<QString, EarlierCharge> ChargedThroughYear(CDaoDatabase* db, int year, const QList<AssetCard>& cards)
{
    QHash<QString, EarlierCharge> through = ChargedBefore(db, year, cards, CardsOf(db));
    for (auto it = through.begin(); it != through.end(); ++it) {
        if (it->missing.isEmpty()) {
            it->amount = std::max(OpeningCharged(db, it.key()), it->amount) + EnteredCharged(db, it.key());
        }
    }
    return through;
}

void CarryChargedDepreciation(CDaoDatabase* source, CDaoDatabase* target)
{
    const QList<AssetCard> cards = AssetCardTable().Select(target);
    if (cards.isEmpty()) {
        return;
    }
    const int year = SelectLong(source, QStringLiteral("Select iif(Count(*)>0,Max(PY),0) From SysTab"));
    const QHash<QString, EarlierCharge> through = ChargedThroughYear(source, year, cards);
    for (const AssetCard& card : cards) {
        const EarlierCharge charged = through.value(card.MO);
        const QVariant value = charged.missing.isEmpty() ? QVariant(RoundTo(charged.amount, 2)) : QVariant();
        AssetCardTable().Set(target, {{QStringLiteral("nclj"), value}},
                             Condition::Equals(QStringLiteral("KNO"), card.KNO));
    }
}
