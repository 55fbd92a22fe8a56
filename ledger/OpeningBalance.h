#pragma once
// The opening balance of an account: not a column of the chart but the one
// journal row of the account without a voucher number (CER empty), in P0
// for accounts or PX for items. A balance of zero has no row; balances are
// held by lowest-level accounts, so writing one removes the row of the
// account's direct parent.
#include <QList>
#include <QString>

class CDaoDatabase;
class CZwSubt;

// Who enters an opening row: the operator, and whether the year was carried
// over from an earlier year's file (the row then reads "上 年 结 转").
struct OpeningEntryAuthor {
    QString operatorNo;
    bool carriedOver = false;
};

class OpeningBalance {
public:
    // 1 selects P0, 0 selects PX.
    explicit OpeningBalance(int tableFlag = 1);
    OpeningBalance(const OpeningBalance&) = default;
    OpeningBalance& operator=(const OpeningBalance&) = default;

    // Quantity and amount 0; the table flag stays.
    void Clear();
    // "P0" or "PX".
    QString JournalTable() const;

    // Puts the account's opening row into this record, quantity and amount
    // as stored (without sign), and returns its direction; 0 and zero values
    // when the account has no opening row.
    int ReadOpeningBalance(const QString& code, CDaoDatabase* db);
    // One element per account of the list, in its order: the signed sums of
    // the opening rows of the account and its whole subtree. Accounts
    // without auxiliary accounting (FZ "0") show no quantity. The parent
    // limits the rows read to its subtree; empty reads every opening row.
    void LoadChildOpeningBalances(const QString& parentCode, const QList<CZwSubt>& accounts,
                                  QList<OpeningBalance>& result, CDaoDatabase* db) const;
    // Replaces the account's opening row (none for a zero balance) and
    // removes its parent's, all in one transaction. 0 and nothing changed
    // when business period 1 has no start date; 1 when done. The amount is
    // written with 2 decimals, the quantity with 4; the row is the author's.
    int WriteOpeningBalance(const QString& code, int direction, double quantity, double amount,
                            const OpeningEntryAuthor& author, CDaoDatabase* db) const;

    int m_tableFlag = 1;
    double m_quantity = 0;
    double m_amount = 0;
};
