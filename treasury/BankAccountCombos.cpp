/*
 * Fills combo boxes from the account kinds, the receipt methods and the stored accounts, emptying
 * each box first so that a refill adds no duplicates. Callers work with positions: a kind's index
 * is its code, or one more after a blank entry.
 */
#include "treasury/BankAccountCombos.h"

#include "treasury/BankAccountRow.h"

#include <QComboBox>

int FillBankAccountKindCombo(QComboBox* combo, bool withBlank)
{
    combo->clear();
    if (withBlank) {
        combo->addItem(QString());
    }
    for (int kind = 0; kind < BankAccountKindCount(); ++kind) {
        combo->addItem(BankAccountKindName(kind));
    }
    // The blank entry is not counted.
    return BankAccountKindCount();
}

int FillReceiptMethodCombo(QComboBox* combo)
{
    combo->clear();
    QStringList methods;
    const int count = ListReceiptMethods(methods);
    combo->addItems(methods);
    return count;
}

int FillPayeeAccountCombo(QComboBox* combo, const QString& unit, CDaoDatabase* db)
{
    combo->clear();
    QList<BankAccountRow> rows;
    BankAccountRow::SelectPayeeAccounts(unit, rows, db);
    // Stays 0 when no row has jb 1, and also when there are no rows, so 0 does not prove that a
    // basic account exists. If several rows have it, the last one wins.
    int basic = 0;
    for (int i = 0; i < rows.size(); ++i) {
        combo->addItem(QStringLiteral("%1 %2").arg(rows[i].KNO, rows[i].NA));
        if (rows[i].jb == 1) {
            basic = i;
        }
    }
    return basic;
}

int FillFiscalAccountCombo(QComboBox* combo, CDaoDatabase* db)
{
    combo->clear();
    QList<BankAccountRow> rows;
    BankAccountRow::SelectFiscalAccounts(rows, db);
    for (const BankAccountRow& row : rows) {
        combo->addItem(QStringLiteral("%1 %2").arg(row.KNO, row.NA));
    }
    return int(rows.size());
}
