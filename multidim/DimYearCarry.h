#pragma once
// The sub-account parts of copying a year file's groups into a new one:
// the dimension items with the accounts, and the item balances of the
// sub-account journal as the new year's openings with the balances.
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class ItemLedger;
class QWidget;

// A combination whose balance could not be carried: the new year lacks its
// account or one of its items, or has split one of them.
struct UncarriedDimBalance {
    QString account;
    QStringList items;   // the five item codes
    double amount = 0;
    double quantity = 0;
};

// Copies the items of PRG into the target: whole when the target's journal
// is empty, else one by one (existing codes stay, a former leaf's postings
// move to its first new child, in the ledger module's holders too). The
// caller puts the target's level table in force in the ledger module first
// (the items are cut by it) and copies only between files of the same table. Engine errors reach the caller; an item query that fails is
// told through the talk as the copy goes on.
void CopyItemsToNewYear(const ItemLedger& items, CDaoDatabase* source, CDaoDatabase* target, QWidget* progress,
                        const UserTalk& talk);

// The reviewed own balances of the source year per account and combination
// become the target's opening rows ("上年结转"); the P0 openings of every
// multi-dimensional account are rebuilt from them. Returns the combinations
// with a balance that were left out. year: the target's accounting year
// (the rows' date when the files name no start); operatorNo: the rows'
// author. Engine errors reach the caller.
QList<UncarriedDimBalance> CarryForwardBalances(CDaoDatabase* source, CDaoDatabase* target, QWidget* progress, int year,
                                                const QString& operatorNo);

// The list the operator reads before deciding about the uncarried balances.
QString UncarriedDimBalancesText(const QList<UncarriedDimBalance>& balances);
