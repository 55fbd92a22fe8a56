/*
 * Brings items and multi-dimensional balances from one year's database into the next.
 * CopyItemsToNewYear comes first, because CarryForwardBalances places a balance only where its
 * account and items exist in the target at the lowest level. Opening rows are written to PM and
 * then summed by account into P0. Balances that found no place are returned, and
 * UncarriedDimBalancesText turns them into a message.
 */
#include "multidim/DimYearCarry.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/ResultColumns.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"
#include "fiscal/RowText.h"
#include "platform/jet/CDaoRowReader.h"

#include <QLabel>

#include <cmath>

namespace {

// The text goes to a label directly and to any other widget as its window title; without a widget
// nothing happens. The repaint is immediate because the running copy does not return to the event
// loop.
void ShowStep(QWidget* progress, const QString& text)
{
    if (!progress) {
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(progress)) {
        label->setText(text);
    } else {
        progress->setWindowTitle(text);
    }
    progress->repaint();
}


// The account exists in the target and has no sub-account there.
bool IsLeafAccount(const QString& code, CDaoDatabase* db)
{
    const TableDeclaration& accounts = LedgerTable::Accounts();
    return accounts.Count(db, Condition::Equals(QStringLiteral("KNO"), code)) > 0
           && accounts.Count(db, Condition::CodesBelow(QStringLiteral("KNO"), code)) == 0;
}

// The prefix count includes the item itself, so 1 means nothing lies below it. With items 101 and
// 10101 the count for 101 is 2, and 101 is no leaf.
bool IsLeafItem(const QString& code, CDaoDatabase* db)
{
    const TableDeclaration& items = LedgerTable::Items();
    return items.Count(db, Condition::Equals(QStringLiteral("KNO"), code)) == 1
           && items.Count(db, Condition::BeginsWith(QStringLiteral("KNO"), code)) == 1;
}

} // namespace

void CopyItemsToNewYear(const ItemLedger& items, CDaoDatabase* source, CDaoDatabase* target, QWidget* progress,
                        const UserTalk& talk)
{
    // Once the target's item journal has rows, the items are added one by one over the groups 0 to
    // 9; with an empty journal the table is copied in one go.
    if (LedgerTable::ItemJournal().Count(target, Condition()) > 0) {
        for (int group = 0; group <= 9; ++group) {
            // A failed query is told as the copy goes on, as it arises.
            CCkKmArray loaded;
            UserMessage unread;
            CCkKm(items, QString::number(group)).LoadArray(source, loaded, CCkKm::kSubtree, &unread);
            talk.Tell(unread);
            for (CCkKm& item : loaded) {
                ShowStep(progress, item.KNO);
                // An item the target has already stays as it is.
                UserMessage refused;
                item.Add(target, &refused);
                // Add may refuse an item for other reasons, which pass silently; only a failed
                // query is told.
                if (CCkKm::IsQueryFailure(refused)) {
                    talk.Tell(refused);
                }
            }
        }
    } else {
        CopyTableRows(source, target, QStringLiteral("PRG"), nullptr, 1, {QStringLiteral("KNO")});
    }
}

QList<UncarriedDimBalance> CarryForwardBalances(CDaoDatabase* source, CDaoDatabase* target, QWidget* progress, int year,
                                                const QString& operatorNo)
{
    QList<UncarriedDimBalance> uncarried;
    // The opening date comes from the target's parameter, then the source's, and failing both is 1
    // January of the year: 2024 gives 20240101.
    QString start = ParamRec(target).GetValue(4, 1);
    if (start.isEmpty()) {
        start = ParamRec(source).GetValue(4, 1);
    }
    if (start.isEmpty()) {
        start = FormatString("%d0101", year);
    }
    start = RemoveChars(start, u" \t\r\n");

    // F is multiplied into both sums, so they are net figures with their sign and the rows
    // inserted below can carry F = 1. There is one result row per account, item combination and
    // JC.
    CDaoRowReader rows(source, QStringLiteral("Select Sum(f*My) As MY,Sum(f*nu) As NU,Rtrim(KNO) As KNO,Rtrim(KNO0) As KNO0,"
                                              "Rtrim(KNO1) As KNO1,Rtrim(KNO2) As KNO2,Rtrim(KNO3) As KNO3,Rtrim(KNO4) As KNO4,"
                                              "Rtrim(JC) As JC From PM Where mk='4' And Jc='0' Group By "
                                              "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO3),Rtrim(KNO4),"
                                              "Rtrim(JC)"));
    const int my = ColumnOf(rows, "MY");
    const int nu = ColumnOf(rows, "NU");
    const int kno = ColumnOf(rows, "KNO");
    const int itemColumns[5] = {ColumnOf(rows, "KNO0"), ColumnOf(rows, "KNO1"), ColumnOf(rows, "KNO2"),
                                ColumnOf(rows, "KNO3"), ColumnOf(rows, "KNO4")};
    const int jc = ColumnOf(rows, "JC");
    while (rows.MoveNext()) {
        const double amount = rows.GetReal(my);
        const double quantity = rows.GetReal(nu);
        const QString account = RowText(rows, kno);
        QStringList items;
        for (const int column : itemColumns) {
            items << RowText(rows, column);
        }
        const QString origin = RowText(rows, jc);
        ShowStep(progress, QStringLiteral("结转多维子目账余额：") + account + QLatin1Char('\\') + items.join(QLatin1Char('\\')));
        // Absolute values are added so that an amount of 5 and a quantity of -5 do not cancel out.
        const bool nonZero = std::fabs(amount) + std::fabs(quantity) > 0.000001;
        bool carried = IsLeafAccount(account, target);
        // Blank items are unused dimensions and do not stand in the way; one item that is missing
        // or has items below it holds back the whole balance.
        for (const QString& item : items) {
            carried = carried && (item.isEmpty() || IsLeafItem(item, target));
        }
        // The target's rows for this key stay untouched, and a zero balance is not worth
        // reporting.
        if (!carried) {
            if (nonZero) {
                uncarried << UncarriedDimBalance{account, items, amount, quantity};
            }
            continue;
        }
        // Account, five items and JC, in the order of the placeholders; both the delete and the
        // insert rely on it.
        JetParams key = {account};
        for (const QString& item : items) {
            key << item;
        }
        key << origin;
        // Removing the earlier opening row first lets the carry be repeated without doubling the
        // balance. It also runs for a zero balance, so an opening row from an earlier run does not
        // linger.
        target->Execute(QStringLiteral("Delete From PM Where Cer='' And KNO=? And KNO0=? And KNO1=? And KNO2=? And "
                                       "KNO3=? And KNO4=? And JC=?"),
                        dbFailOnError, key);
        if (nonZero) {
            // Eleven values for eleven placeholders: the date, the seven of the key, the operator,
            // the amount and the quantity.
            JetParams values = {start};
            values << key;
            values << operatorNo << RoundTo(amount, 2) << RoundTo(quantity, 4);
            target->Execute(QStringLiteral("Insert Into PM(TT,T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,OPNO,F,MY,"
                                           "NU,MK,LY,bz) Values('01',?,'',0,'上年结转',?,?,?,?,?,?,?,?,1,?,?,'4','0','0')"),
                            dbFailOnError, values);
        }
    }
    // P0 is rebuilt after the loop because its sums are read from the PM rows just written. The
    // old opening rows of the accounts with OP 'a' go first, so that a repeated run does not add a
    // second set.
    target->Execute(QStringLiteral("Delete From P0 Where Cer='' And KNO In (Select KNO From Subt Where OP='a')"),
                    dbFailOnError);
    target->Execute(QStringLiteral("Insert Into P0(RN,F,MY,NU,T,TT,Cer,DZ,Mry,KNO,Mk,Opno,LY,bz) Select 0,1,"
                                   "sum(f*MY),0,?,'01','','','上年结转',KNO,Max(Mk),'','0','0' From PM Where JC='0' "
                                   "Group By KNO"),
                    dbFailOnError, {start});
    return uncarried;
}

QString UncarriedDimBalancesText(const QList<UncarriedDimBalance>& balances)
{
    QString text = QStringLiteral("下列多维子目余额未能结转（目标账套无此科目或子目，或已有下级）：");
    for (const UncarriedDimBalance& b : balances) {
        // Blank items are left out of the path, so it does not show which position a code had:
        // account 1001 with a blank first item and A1 second reads 1001\A1. The amount is shown,
        // the quantity is not.
        QStringList codes{b.account};
        for (const QString& item : b.items) {
            if (!item.isEmpty()) {
                codes << item;
            }
        }
        text += QStringLiteral("\n    ") + codes.join(QLatin1Char('\\')) + QStringLiteral("  ") +
                FormatNumber(b.amount, 0, 2, 2, true).trimmed();
    }
    return text;
}
