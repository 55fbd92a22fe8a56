#pragma once
// What the accumulated-depreciation accounts of the fixed-asset cards were
// charged in the years before a year file's own. The carry into the next
// year writes it on the cards (AssetCard::nclj), with every charge counted,
// reviewed or not, so that what a card has been charged never depends on
// an earlier year's file staying where it was.
#include "ledger/AssetCard.h"

#include <QHash>
#include <QList>
#include <QString>

class CDaoDatabase;

struct EarlierCharge {
    double amount = 0;
    // The earlier year file the amount is only known from, and that is not
    // there to read: the amount is then unknown.
    QString missing;
};

// For the accumulated-depreciation account of each of the cards: what the
// years before db's (of the year given) charged to it beyond db's opening
// rows of it, 0 when they hold it all. What came before is the most a card
// of db charged to the account carries. The year before's file
// (FindPreviousYearFile, the carry's rule), while it is there, may only
// raise it: with its own charge through its end, which holds what it
// charged after its carry into db. Where db's cards of an account carry
// nothing (they came before cards carried it) and the account or their
// assets were carried into db ("上年结转"), that file alone says it, and
// when it cannot be read its path is in missing. cards: all of db's own.
QHash<QString, EarlierCharge> ChargedBeyondOpening(CDaoDatabase* db, int year, const QList<AssetCard>& cards);

// The charge through the end of db's year of the accounts of the cards (of
// a later year): their opening rows and what the years before charged
// beyond them, and every other row of the year, reviewed or not.
QHash<QString, EarlierCharge> ChargedThroughYear(CDaoDatabase* db, int year, const QList<AssetCard>& cards);

// The carry: every card of target takes what source's year charged its
// account through its end (none where that cannot be read), in the
// caller's transaction. Engine errors reach the caller.
void CarryChargedDepreciation(CDaoDatabase* source, CDaoDatabase* target);
