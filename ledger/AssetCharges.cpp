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

QHash<QString, EarlierCharge> ThroughYear(CDaoDatabase* db, int year, const QList<AssetCard>& cards, bool freshen);

// What the years before db's charged to each account of the cards by their
// end; own: db's own cards. freshen: the year before's file, where it is
// there, counts as well with what its own cards carry.
QHash<QString, EarlierCharge> ChargedBefore(CDaoDatabase* db, int year, const QList<AssetCard>& cards,
                                            const QList<AssetCard>& own, bool freshen)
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
    QStringList unknown;
    for (auto it = assetsOf.cbegin(); it != assetsOf.cend(); ++it) {
        if (carried.contains(it.key())) {
            before[it.key()].amount = carried.value(it.key());
        } else if (CarriedIn(db, it.value() + QStringList{it.key()})) {
            // Carried in by an earlier build: only the year before's file says it.
            unknown << it.key();
        } else {
            // A first year, or openings typed: they hold what came before.
            before[it.key()].amount = 0;
        }
    }
    if (unknown.isEmpty() && !freshen) {
        return before;
    }
    const QFileInfo file(db->GetName());
    const QString folder = file.absolutePath();
    const QString extension = file.suffix();
    const QString earlier = FindPreviousYearFile(folder, year, extension, kCarrySourceReach,
                                                 [&extension](const QString& path) {
                                                     return AcceptsYearFile(path, extension);
                                                 });
    CDaoDatabase old;
    if (earlier.isEmpty() || !OpenDatabaseReadOnly(&old, earlier)) {
        const QString missing = earlier.isEmpty() ? YearFilePath(folder, QString::number(year - 1), extension) : earlier;
        for (const QString& account : unknown) {
            before[account] = {0, missing};
        }
        return before;
    }
    // Charges the year before made after its carry into db (a later run
    // there) count as well while its file is there.
    QList<AssetCard> asked;
    for (const AssetCard& card : cards) {
        if (assetsOf.contains(card.MO) && (freshen || unknown.contains(card.MO))) {
            asked << card;
        }
    }
    const QHash<QString, EarlierCharge> through =
        ThroughYear(&old, QFileInfo(earlier).completeBaseName().toInt(), asked, false);
    for (auto it = through.cbegin(); it != through.cend(); ++it) {
        if (unknown.contains(it.key())) {
            before[it.key()] = it.value();
        } else if (it->missing.isEmpty()) {
            before[it.key()].amount = std::max(before[it.key()].amount, it->amount);
        }
    }
    return before;
}

QHash<QString, EarlierCharge> ThroughYear(CDaoDatabase* db, int year, const QList<AssetCard>& cards, bool freshen)
{
    QHash<QString, EarlierCharge> through = ChargedBefore(db, year, cards, CardsOf(db), freshen);
    for (auto it = through.begin(); it != through.end(); ++it) {
        if (it->missing.isEmpty()) {
            it->amount = std::max(OpeningCharged(db, it.key()), it->amount) + EnteredCharged(db, it.key());
        }
    }
    return through;
}

} // namespace

QHash<QString, EarlierCharge> ChargedBeyondOpening(CDaoDatabase* db, int year, const QList<AssetCard>& cards)
{
    QHash<QString, EarlierCharge> beyond = ChargedBefore(db, year, cards, cards, true);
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
    return ThroughYear(db, year, cards, true);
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
