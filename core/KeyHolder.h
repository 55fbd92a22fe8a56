#pragma once
// A place where a module's table keeps keys of a kind (an account or item
// code, an operator number) or rows that belong to a voucher: the table,
// its columns and the module's own condition on the table's rows. Callers
// join the key test to the condition with the builder; no one hands SQL text.
#include "core/Condition.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;

// How a user knows the rows of a holder: what they are ("银行账户") and the
// columns that tell one row from another, each written by its piece
// ("第%1号"). A piece "甲|乙" reads 乙 where its column is empty.
struct HolderName {
    QString kind;
    QStringList columns;
    QStringList pieces;
};

struct KeyHolder {
    QString table;
    // For a key kind, the one column holding the key. For a voucher event,
    // the month and number columns, then what the event sets (the date and
    // the maker for a new number, the state for a review).
    QStringList columns;
    // Which of the table's rows hold keys; empty for every row.
    Condition condition;
    // How refusals name a row that holds the key; no kind for the events.
    HolderName name{};

    QString Column() const { return columns.value(0); }
    // The rows whose key meets the test, among the rows the module names.
    Condition Rows(const Condition& keyTest) const { return keyTest && condition; }
};

using KeyHolders = QList<KeyHolder>;

// The first of the table's rows that the condition selects, in the order of
// their names, as the user knows it: the kind and the row's pieces
// ("记账凭证“01月第0003号”"); the kind alone for a holder without columns.
// "" when no row is selected, or the holder has no name.
QString NameHoldingRow(CDaoDatabase* db, const QString& table, const Condition& rows, const HolderName& name);

// Rows of a holder's table that hold one key, and how a user knows them.
struct HoldingRows {
    QString table;
    Condition rows;
    HolderName name{};
};

// What a refusal tells of the holders whose rows exist: the rows of the
// named holders (each name once, in the holders' order, a holder's rows in
// the order of their names), "、" between them; past five, "等N项" with the
// number of them all, a row that holders of one table naming it alike share
// counted once. A holder alone in naming its table's rows is read in one
// walk of its names in order, only the first made texts, the rest counted
// as they pass. "" when none of the named holders has a row.
QString NameHolders(CDaoDatabase* db, const QList<HoldingRows>& held);
