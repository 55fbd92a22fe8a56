/*
 * Reads, lists, compares and writes fixed-asset cards, which are keyed by the account code in KNO,
 * and looks up the accounts behind such codes. Load() fetches the row and on request adds account
 * names and amounts summed from P0; IsEqual() compares these derived values too. Save() refuses to
 * overwrite another card, then replaces the row by deleting and inserting. Messages from account
 * lookups come back through the optional why pointer.
 */
#include "assets/AssetCardRecord.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "ledger/CZwSubt.h"
#include "ledger/LedgerSchema.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"

#include <QHash>

#include <cmath>

namespace {

// Absorbs floating-point rounding: 0.1 + 0.2 equals 0.3 here, while 100.00 and 100.01 differ.
constexpr double kCardRealTolerance = 1e-6;

bool RealsEqual(double a, double b)
{
    return std::fabs(a - b) < kCardRealTolerance;
}

} // namespace

bool AssetCardRecord::IsEqual(const AssetCardRecord& o) const
{
    // Both arrays must list the same fields in the same order, and the loop bound of 9 must change
    // with their length.
    const double mine[] = {uy, nu, mmy, Amy, zy, zt, my, assetCost, accumulatedDepreciation};
    const double theirs[] = {o.uy, o.nu, o.mmy, o.Amy, o.zy, o.zt, o.my, o.assetCost, o.accumulatedDepreciation};
    for (int i = 0; i < 9; ++i) {
        if (!RealsEqual(mine[i], theirs[i])) {
            return false;
        }
    }
    return method == o.method && KNO == o.KNO && ggtz == o.ggtz && cfdd == o.cfdd && sybm == o.sybm && dw == o.dw &&
           MO == o.MO && ZO == o.ZO && BT == o.BT && gb == o.gb && bz == o.bz && assetName == o.assetName &&
           depreciationAccountName == o.depreciationAccountName && expenseAccountName == o.expenseAccountName;
}

bool AssetCardRecord::Load(bool withNames, const QString& cardCode, CDaoDatabase* db, UserMessage* why)
{
    // The code may be this record's own, which the clearing empties.
    const QString code = cardCode;
    Clear();
    // The record is already cleared at this point, so a failed load does not keep the former card.
    if (!AssetCardTable().SelectFirst(db, Condition::Equals(QStringLiteral("KNO"), code), *this)) {
        return false;
    }
    if (withNames) {
        if (!KNO.isEmpty()) {
            assetName = AccountFullName(KNO, db, why);
            // The iif yields 0 for an account without matching rows, where the sum alone would be
            // Null. Rows with f=1, my=500 and f=-1, my=200 give 300.
            assetCost = SelectDouble(
                db, QStringLiteral("Select iif(Count(*)>0,sum(f*my),0) From P0 Where KNO=? And Mk='4'"), {KNO});
        }
        if (!MO.isEmpty()) {
            depreciationAccountName = AccountFullName(MO, db, why);
            // The same sum with its sign turned: a total of -800 on this account becomes 800.
            accumulatedDepreciation = SelectDouble(
                db, QStringLiteral("Select iif(Count(*)>0,-sum(f*my),0) From P0 Where KNO=? And Mk='4'"), {MO});
        }
        if (!ZO.isEmpty()) {
            expenseAccountName = AccountFullName(ZO, db, why);
        }
    }
    return true;
}

int AssetCardRecord::ListCodes(const QString& prefix, QStringList& codes, QStringList& names, CDaoDatabase* db)
{
    codes.clear();
    names.clear();
    // The codes below the category as written: its characters are never wildcards.
    const Condition below = prefix.isEmpty() ? Condition() : Condition::CodesBelow(QStringLiteral("KNO"), prefix);
    const SortOrder byCode = SortOrder::By(QStringLiteral("KNO"));
    // Only the columns the list shows, read by name from the tables' declarations.
    const auto only = [](const TableDeclaration& table, const QStringList& names) {
        QList<ColumnDeclaration> columns;
        for (const QString& name : names) {
            columns << table.Columns().at(table.ColumnIndex(name));
        }
        return TableDeclaration(table.Name(), columns);
    };
    const QString kno = QStringLiteral("KNO");
    const QString na = QStringLiteral("NA");
    const TableDeclaration cards = only(LedgerTable::Assets(), {kno});
    // The column index is taken from the narrowed declaration, since the rows carry just its
    // columns and not those of the full table.
    cards.Read(db, below, byCode, [&, code = cards.ColumnIndex(kno)](const QVariantList& row) {
        codes << row[code].toString();
        return true;
    });
    QHash<QString, QString> accountNames;
    // The chart is read once under the same condition and matched in memory, which spares a query
    // for each card.
    const TableDeclaration chart = only(LedgerTable::Chart(QStringLiteral("SUBT")), {kno, na});
    chart.Read(db, below, byCode,
               [&, code = chart.ColumnIndex(kno), name = chart.ColumnIndex(na)](const QVariantList& row) {
                   accountNames.insert(row[code].toString(), row[name].toString());
                   return true;
               });
    // A code without an account gets an empty name, so both lists stay equally long and an index
    // pairs code and name.
    for (const QString& code : codes) {
        names << accountNames.value(code);
    }
    return int(codes.size());
}

void AssetCardRecord::Delete(const QString& code, CDaoDatabase* db)
{
    AssetCardTable().Delete(db, Condition::Equals(QStringLiteral("KNO"), code));
}

void AssetCardRecord::Insert(CDaoDatabase* db) const
{
    AssetCardTable().Insert(db, *this);
}

bool AssetCardRecord::Save(CDaoDatabase* db, const QString& editedCode, UserMessage* why) const
{
    const Condition mine = Condition::Equals(QStringLiteral("KNO"), KNO);
    return RunInTransactionIf(db, [&] {
        // Rows of the code that are not the edited card, codes compared as
        // the file compares them.
        int others = AssetCardTable()->Count(db, mine);
        // Editing card 1501 under its own code counts 1 and subtracts 1, so the save goes on.
        // Changing its code to 1502 where a card 1502 exists leaves 1, as that row does not match
        // 1501, and is refused. With an empty editedCode nothing is subtracted, so an existing row
        // blocks the save.
        if (others > 0 && !editedCode.isEmpty()) {
            others -= AssetCardTable()->Count(db, mine && Condition::Equals(QStringLiteral("KNO"), editedCode));
        }
        if (others > 0) {
            if (why) {
                *why = {QStringLiteral("固定资产卡片“%1”已存在，不能覆盖！要修改它，请在卡片列表中选择它。").arg(KNO),
                        fw::MB_ICONERROR};
            }
            return false;
        }
        // Deletes under the present KNO only; when the code was changed, the row under editedCode
        // is left to the caller.
        Delete(KNO, db);
        Insert(db);
        return true;
    });
}

namespace {

void KeepReadError(const CZwSubt& account, UserMessage* why)
{
    // A message already there is kept, so when Load() looks up several accounts the first problem
    // is the one reported.
    if (why != nullptr && why->IsEmpty()) {
        *why = account.Message();
    }
}

} // namespace

QString AccountFullName(const QString& code, CDaoDatabase* db, UserMessage* why)
{
    if (code.isEmpty()) {
        return {};
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    // LoadFullName takes its key from the record, so the code must be set before the call.
    account.Code() = code;
    QString fullName;
    QStringList codes;
    QStringList names;
    const int rows = account.LoadFullName(db, fullName, codes, names);
    KeepReadError(account, why);
    if (rows == 0) {
        return {};
    }
    return fullName;
}

bool IsLowestLevelAccount(const QString& code, CDaoDatabase* db, UserMessage* why)
{
    if (code.isEmpty()) {
        return false;
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    account.Code() = code;
    const int rows = account.SelectFirst(db, CZwSubt::kSubtree, false);
    KeepReadError(account, why);
    // One row bearing the code itself means that no account lies below it. The code is compared as
    // well because a single row could belong to a lower account whose parent is absent.
    return rows == 1 && account.Code() == code;
}
