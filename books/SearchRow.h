#pragma once
// One record found by the ledger-record search, and the reading of a search
// statement's rows with their account names and the total row.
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

// Appends the rows of the statement (F, MY, then date, voucher, code and
// summary texts), and a total row when more than one row was read.
// Database errors pass to the caller.
void ReadSearchRows(const QString& statement, SearchRowArray& rows, CDaoDatabase* db, const QString& accountTable);

// The trimmed name of the code in the account table; "" when there is none.
QString LookupAccountName(const QString& accountTable, const QString& code, CDaoDatabase* db);
