#include "treasury/BankAccountCombos.h"

#include "platform/jet/SqlQuote.h"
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
    BankAccountRow::SelectList(QStringLiteral("Where jb>='3' Or (jb<='1' And DNO='%1')").arg(SqlEscape(unit)),
                               QStringLiteral("Order By KNO"), rows, db);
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
    BankAccountRow::SelectList(QStringLiteral("Where jb='2'"), QStringLiteral("Order By KNO"), rows, db);
    for (const BankAccountRow& row : rows) {
        combo->addItem(QStringLiteral("%1 %2").arg(row.KNO, row.NA));
    }
    return int(rows.size());
}
