#pragma once
// One record found by the ledger-record search, and the reading of a search
// statement's rows with their account names and the total row.
#include "core/Condition.h"

#include <QList>
#include <QString>

class CDaoDatabase;

struct SearchRow {
    QString year;      // 4 characters of the date
    QString month;     // 2
    QString day;       // 2
    QString voucher;   // CER, or DZ for the item journals
    QString summary;
    QString code;
    QString name;      // "" when the account table has no such code
    int direction = 0; // 1 debit, -1 credit; 0 only on a level total row
    double amount = 0.0;

    void Clear() { *this = SearchRow(); }
};

using SearchRowArray = QList<SearchRow>;

// The summary text of the total row.
inline constexpr const char* kSearchTotalText = "  合      计";


// The trimmed name of the code in the account table; "" when there is none.
QString LookupAccountName(const QString& accountTable, const QString& code, CDaoDatabase* db);

// The sides a search asks for, as the query text keeps them.
enum SearchSide { kSearchDebit = 1, kSearchCredit = 2, kSearchAnySide = 3 };

// The amount limit of a search from its two amount texts: a range when both
// are given and differ, else the one of them that is not zero, else none.
// The amounts as the statement and the caption write them, two decimals.
struct SearchAmountLimit {
    bool range = false;
    bool exact = false;
    QString low{};  // the exact amount, or the range's first
    QString high{}; // the range's second
};
SearchAmountLimit SearchAmountLimitOf(const QString& firstText, const QString& secondText);

// A search condition over the journal ("P0" with accounts, else "PX") and
// the order of its rows. Months are business months; reviewed rows only; the
// summary (a part of it, letter case counting) and the account (with
// everything below it) match whatever they hold; an amount, or a range when
// both are given and differ, limits the amount.
struct LedgerSearchQuery {
    bool accounts = true;
    int startMonth = 1;
    int endMonth = 12;
    int side = kSearchAnySide;
    QString summary{};
    QString account{};
    QString firstAmount{};
    QString secondAmount{};
    // By account, then date, else by date.
    bool byAccount = false;

    // The journal's rows the search selects.
    Condition Rows() const;
};

// "Select Count(*) From <journal> Where …" of the search's rows.
QString SearchCountStatement(const LedgerSearchQuery& query);
// The search statement in the query's order, the one ReadSearchRows runs.
QString SearchStatement(const LedgerSearchQuery& query);
// Whether any row meets the condition: the rows are read until the first
// one, not counted over the whole year.
bool SearchHasRows(CDaoDatabase* db, const LedgerSearchQuery& query);

// Appends the search's rows (F, MY, then date, voucher, code and summary
// texts), and a total row when more than one row was read. Database errors
// pass to the caller.
void ReadSearchRows(const LedgerSearchQuery& query, SearchRowArray& rows, CDaoDatabase* db,
                    const QString& accountTable);
