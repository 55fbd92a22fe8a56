#pragma once
// One fixed-asset card: its row of AST (ledger/AssetCard.h), with
// the names of its three accounts and the cost and accumulated depreciation
// read from the reviewed journal (neither is stored on the card).
#include "core/UserMessage.h"
#include "ledger/AssetCard.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;

class AssetCardRecord : public AssetCard {
public:
    AssetCardRecord() = default;

    void Clear() { *this = AssetCardRecord(); }
    void Assign(const AssetCardRecord& other) { *this = other; }
    // Reals within 1e-6, texts byte for byte.
    bool IsEqual(const AssetCardRecord& other) const;
    bool Differs(const AssetCardRecord& other) const { return !IsEqual(other); }

    // FALSE when AST has no row of the code (the record is then cleared).
    // withNames adds the account names, the cost and the accumulated
    // depreciation. Engine errors reach the caller; a chart that cannot be
    // read leaves the names empty and its error in *why when given.
    bool Load(bool withNames, const QString& code, CDaoDatabase* db, UserMessage* why = nullptr);
    // The card codes in code order, below the prefix account when one is
    // given (the prefix itself is not listed), with their account names.
    static int ListCodes(const QString& prefix, QStringList& codes, QStringList& names, CDaoDatabase* db);
    static void Delete(const QString& code, CDaoDatabase* db);
    // Every text is bound, never spliced into the statement.
    void Insert(CDaoDatabase* db) const;
    // The card stored under its code in one transaction. editedCode is the
    // code the card was loaded under ("" for a new card): only that card is
    // ever replaced. A card of another code holding this code refuses the
    // save (FALSE, what to tell in *why); a refused insert leaves the stored
    // card as it was.
    bool Save(CDaoDatabase* db, const QString& editedCode, UserMessage* why = nullptr) const;

    // Shown beside the stored card, never stored.
    QString assetName;
    QString depreciationAccountName;
    QString expenseAccountName;
    double assetCost = 0.0;
    double accumulatedDepreciation = 0.0;
};

// The full name of an account ("parent/child"); "" when it does not exist.
// A chart that cannot be read gives "" (FALSE) and, unless *why already holds
// an earlier one, its error in *why when given.
QString AccountFullName(const QString& code, CDaoDatabase* db, UserMessage* why = nullptr);
// TRUE when the code names exactly one lowest-level account.
bool IsLowestLevelAccount(const QString& code, CDaoDatabase* db, UserMessage* why = nullptr);
