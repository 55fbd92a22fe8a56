#pragma once
// A place where a module's table keeps keys of a kind (an account or item
// code, an operator number) or rows that belong to a voucher: the table,
// its columns and the module's own condition on the table's rows. Callers
// join the key test to the condition with the builder; no one hands SQL text.
#include "core/Condition.h"

#include <QList>
#include <QString>
#include <QStringList>

struct KeyHolder {
    QString table;
    // For a key kind, the one column holding the key. For a voucher event,
    // the month and number columns, then what the event sets (the date and
    // the maker for a new number, the state for a review).
    QStringList columns;
    // Which of the table's rows hold keys; empty for every row.
    Condition condition;

    QString Column() const { return columns.value(0); }
    // The rows whose key meets the test, among the rows the module names.
    Condition Rows(const Condition& keyTest) const { return keyTest && condition; }
};

using KeyHolders = QList<KeyHolder>;
