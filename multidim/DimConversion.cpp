// Moving bookkeeping between the sub-accounts of an account (Subt, P0) and
// the items of one of its dimensions (PRG, PM). Every check comes before the
// first write and the writes are one unit: a refusal or an engine error
// leaves the chart, the items and both journals as they were.
#include "fiscal/PmRow.h"

#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/SortOrder.h"
#include "core/TableCopy.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWholeUnit.h"

#include <algorithm>
#include <array>

namespace {

// How many rows of the table the condition selects, its values written out.
int CountRows(CDaoDatabase* db, const TableDeclaration& table, const Condition& where)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From ") + table.Name() + QLatin1Char(' ') + where.Where());
}


constexpr int kMaxSubAccountCode = 25;
constexpr int kMaxItemLevels = 6;
// The width of the item columns of PRG and PM.
constexpr int kMaxItemCode = 16;

// FALSE, with the refusal in told (when given).
bool RefuseConversion(UserMessage* told, const QString& message)
{
    if (told) {
        *told = {message, fw::MB_ICONERROR};
    }
    return false;
}

// FALSE, with the failed query's error box in told: nothing is converted on
// what could not be read.
bool QueryFailed(UserMessage* told, const UserMessage& failure)
{
    if (told) {
        *told = failure;
    }
    return false;
}

bool ConversionDone(UserMessage* told)
{
    if (told) {
        *told = {QStringLiteral("数据转换完毕！"), fw::MB_ICONINFORMATION};
    }
    return true;
}

// The item code of a sub-account of the account in the group: the group
// digit, then each level segment as a number padded to the level's length.
// 0, or the level (from 1) whose segment does not fit.
int ItemCodeOf(const DimLevels& levels, const QString& account, const QString& sub, int group, QString& item)
{
    const QStringList segments = sub.mid(account.size() + 1).split(QLatin1Char('-'));
    item = QString::number(group);
    for (int level = 0; level < segments.size(); ++level) {
        const int width = level < kMaxItemLevels ? levels.Length(group, level) : 0;
        bool ok = false;
        const qlonglong number = segments[level].toLongLong(&ok);
        const QString digits = QString::number(ok ? number : 0);
        if (!ok || number < 0 || digits.size() > width) {
            return level + 1;
        }
        item += digits.rightJustified(width, QLatin1Char('0'));
    }
    return 0;
}

// The sub-account code of an item under the account: "-" and the number of
// each level's digits.
QString SubAccountCodeOf(const DimLevels& levels, const QString& account, const QString& item)
{
    const int group = item.left(1).toInt();
    QString code = account;
    qsizetype at = 1;
    for (int level = 0; level < kMaxItemLevels && at < item.size(); ++level) {
        const int width = levels.Length(group, level);
        if (width <= 0) {
            break;
        }
        code += QLatin1Char('-') + QString::number(item.mid(at, width).toLongLong());
        at += width;
    }
    return code;
}

// The account's ledger rows made again as the totals of its own journal rows
// per month, voucher and direction.
void RebuildLedgerTotals(const QString& ledgerCode, const Condition& rows, CDaoDatabase* db)
{
    // The columns grouped by come as they are; every other one is summed,
    // taken at its largest or given.
    const QString totals = InsertSelectSql(LedgerTable::Journal(), LedgerTable::ItemJournal(),
                                           {{"RN", "0"}, {"MY", "Sum(MY)"}, {"NU", "Sum(NU)"}, {"T", "Max(T)"},
                                            {"DZ", "''"}, {"MRY", "Max(Mry)"}, {"KNO", "?"}, {"MK", "Max(Mk)"},
                                            {"OPNO", "Max(Opno)"}, {"LY", "Max(LY)"}, {"bz", "Max(bz)"}});
    db->Execute(totals + QStringLiteral(" Where JC='0' And ") + rows.BoundSql() + QStringLiteral(" Group By TT,Cer,F"),
                dbFailOnError, JetParams{ledgerCode} + rows.Params());
}

struct ConvertedSubAccount {
    CZwSubt account{CZwSubt::kAccounts};
    CCkKm item;
    bool inUse = false;
    bool lowest = false;
    bool itemExists = false;
};

bool AccountHasGroups(const CZwSubt& account)
{
    for (int d = 0; d < 5; ++d) {
        if (!account.DimGroup(d).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

bool PmRow::ConvertSubItemsToDimension(const DimLevels& levels, const QString& account, int position, int group,
                                       CDaoDatabase* db, UserMessage* told)
{
    if (position < 0 || position > 4 || group < 0 || group > 9) {
        return RefuseConversion(told, QStringLiteral("未指定科目组！"));
    }
    // Subtree conditions stay literal: the engine serves a written-out
    // pattern's prefix from the code's index, a bound one by reading every row.
    const Condition below = Condition::CodesBelow(QStringLiteral("KNO"), account);
    const QString kindColumn = QStringLiteral("OP");
    if (CountRows(db, LedgerTable::Accounts(), below && Condition::NotEquals(kindColumn, QStringLiteral("0"))
                                                   && Condition::NotEquals(kindColumn, QStringLiteral("a")))
        > 0) {
        return RefuseConversion(told, QStringLiteral("该会计科目有的子目已作它用！"));
    }
    CZwSubt reader(CZwSubt::kAccounts);
    CLxDataArray rows;
    reader.SelectAll(db, rows, CLxData::kSelf, below, SortOrder::By(QStringLiteral("KNO")));
    if (!reader.Message().IsEmpty()) {
        if (told) {
            *told = reader.Message();
        }
        return false;
    }
    if (rows.GetSize() == 0) {
        return RefuseConversion(told, QStringLiteral("该会计科目无子目！"));
    }

    QList<ConvertedSubAccount> subs;
    std::array<QString, 5> structure;
    for (int i = 0; i < rows.GetSize(); ++i) {
        ConvertedSubAccount sub{.item = CCkKm(levels)};
        sub.account.BindFields();
        sub.account.m_texts = rows[i].m_texts;
        sub.account.m_longs = rows[i].m_longs;
        const QString code = sub.account.Code().trimmed();
        sub.account.Code() = code;
        const int level = ItemCodeOf(levels, account, code, group, sub.item.KNO);
        if (level > 0) {
            return RefuseConversion(told, FormatString("根据会计科目%s的要求，第%d个子的第%d级的级长过小，请增加级长后再转换！", code, group, level));
        }
        if (sub.item.KNO.size() > kMaxItemCode) {
            // The item columns could not hold it: the rows would point at no item.
            return RefuseConversion(told, FormatString("转换后的子目%s代码过长！", sub.item.KNO.mid(1)));
        }
        sub.item.NA = sub.account.Name().trimmed();
        const QString kind = sub.account.AccountKind().trimmed();
        const Condition subtree = Condition::CodeOrBelow(QStringLiteral("KNO"), code);
        sub.inUse = kind == QLatin1String("a") || CountRows(db, LedgerTable::Journal(), subtree) > 0;
        sub.lowest = CountRows(db, LedgerTable::Accounts(), subtree) == 1;
        if (sub.lowest) {
            if (kind != QLatin1String("0") && kind != QLatin1String("a") && kind != QLatin1String("A")) {
                return RefuseConversion(told, FormatString("会计科目%s已被作它用！", code));
            }
            if (!sub.account.DimGroup(position).trimmed().isEmpty()) {
                return RefuseConversion(told, FormatString("会计科目%s不能再按第%d子目核算！", code, position + 1));
            }
            // Several structured sub-accounts: the last in code order gives the account its structure.
            for (int d = 0; d < 5; ++d) {
                structure[size_t(d)] = sub.account.DimGroup(d).trimmed();
                if (structure[size_t(d)] == QString::number(group)) {
                    return RefuseConversion(told, QStringLiteral("重复选用一组科目！"));
                }
            }
        }
        subs.append(sub);
    }

    for (ConvertedSubAccount& sub : subs) {
        CCkKm probe(levels, sub.item.KNO);
        UserMessage failure;
        const int found = probe.Select(db, CCkKm::kSubtree, &failure);
        if (!failure.IsEmpty()) {
            return QueryFailed(told, failure);
        }
        sub.itemExists = found > 0;
        const bool itemLowest = found == 1;
        QList<Condition> anyPosition;
        for (int d = 0; d < 5; ++d) {
            anyPosition << Condition::BeginsWith(FormatString("KNO%d", d), sub.item.KNO);
        }
        const Condition used = Condition::AnyOf(anyPosition);
        const bool itemInUse =
            sub.itemExists &&
            LedgerTable::ItemJournal().Count(db, used) > 0;
        const QString shortCode = sub.item.KNO.mid(1);
        if (sub.lowest && sub.inUse && sub.itemExists && !itemLowest) {
            return RefuseConversion(told, FormatString("会计科目%s已按多维子目核算或是在使用最低级明细科目，\n但转换后的子目%s非最低级明细科目！",
                                                       sub.account.Code(), shortCode));
        }
        if (!sub.lowest && itemLowest && itemInUse) {
            return RefuseConversion(told, FormatString("会计科目%s不是最低级明细科目，\n但转换后的子目%s是在使用的最低级明细科目！",
                                                       sub.account.Code(), shortCode));
        }
    }

    const bool plainSubs = std::all_of(structure.begin(), structure.end(), [](const QString& g) { return g.isEmpty(); });
    QStringList rewritten{account};
    for (const ConvertedSubAccount& sub : subs) {
        rewritten.append(sub.account.Code());
    }
    CDaoCacheLimit cache(db, kRewriteCacheKiB);
    // The count that follows an insert is not needed here; should it fail,
    // its error box is what the operator is told instead of the done notice.
    UserMessage uncounted;
    RunInTransaction(db, [&] {
        const CDaoWholeUnit whole(db);
        RewriteJournalAccounts(db, rewritten, [&] {
            for (const ConvertedSubAccount& sub : subs) {
                if (!sub.itemExists) {
                    sub.item.Insert(dbFailOnError, db, &uncounted);
                }
            }
            db->Execute(QStringLiteral("Delete From Subt ") + below.Where(), dbFailOnError);
            if (plainSubs) {
                // The quantities go with the amounts.
                db->Execute(InsertSelectSql(LedgerTable::ItemJournal(), LedgerTable::Journal(),
                                            {{"KNO0", "''"}, {"KNO1", "''"}, {"KNO2", "''"}, {"KNO3", "''"},
                                             {"KNO4", "''"}, {"JC", "'0'"}}) +
                                QLatin1Char(' ') + below.Where(),
                            dbFailOnError);
            }
            JetParams groups;
            for (int d = 0; d < 5; ++d) {
                groups << (d == position ? QString::number(group) : structure[size_t(d)]);
            }
            db->Execute(QStringLiteral("Update Subt Set OP='a',K0=?,K1=?,K2=?,K3=?,K4=? Where KNO=?"), dbFailOnError,
                        groups << account);
            for (const ConvertedSubAccount& sub : subs) {
                if (sub.lowest) {
                    db->Execute(FormatString("Update PM Set KNO=?,KNO%d=? Where KNO=?", position), dbFailOnError,
                                {account, sub.item.KNO, sub.account.Code()});
                }
            }
            db->Execute(QStringLiteral("Delete From P0 ") + below.Where(), dbFailOnError);
            RebuildLedgerTotals(account, Condition::Equals(QStringLiteral("KNO"), account), db);
        });
    });
    if (!uncounted.IsEmpty()) {
        if (told) {
            *told = uncounted;
        }
        return true;
    }
    return ConversionDone(told);
}

bool PmRow::CancelMultiDimAccounting(const DimLevels& levels, const QString& account, int position, CDaoDatabase* db,
                                     UserMessage* told)
{
    CZwSubt dimAccount(CZwSubt::kAccounts);
    if (!dimAccount.LoadDimAccount(account, db)) {
        if (!dimAccount.Message().IsEmpty()) {
            if (told) {
                *told = dimAccount.Message();
            }
            return false;
        }
        return RefuseConversion(told, QStringLiteral("该科目并没有多维子目核算！"));
    }
    if (position < 0 || position > 4 || dimAccount.DimGroup(position).trimmed().isEmpty()) {
        return RefuseConversion(told, FormatString("该科目并没有按第%d子目核算！", position + 1));
    }
    const QString group = dimAccount.DimGroup(position).trimmed();
    CCkKmArray items;
    UserMessage failure;
    CCkKm(levels, group).LoadArray(db, items, CCkKm::kSubtree, &failure);
    if (!failure.IsEmpty()) {
        return QueryFailed(told, failure);
    }

    // Every new sub-account is made and checked before anything is written.
    QList<CZwSubt> subs;
    for (const CCkKm& item : items) {
        const QString itemCode = item.KNO.trimmed();
        const QString code = SubAccountCodeOf(levels, account, itemCode);
        if (code.size() > kMaxSubAccountCode) {
            return RefuseConversion(told, FormatString("取消多维子目核算后产生的会计科目%s代码过长！", code));
        }
        CZwSubt sub(dimAccount);
        sub.Code() = code;
        sub.Name() = item.NA.trimmed();
        sub.Level() = CLxData::LevelOf(code);
        sub.DimGroup(position).clear();
        if (LedgerTable::Items().Count(db, Condition::BeginsWith(QStringLiteral("KNO"), itemCode)) > 1) {
            for (int d = 0; d < 5; ++d) {
                sub.DimGroup(d).clear();
            }
        }
        sub.AccountKind() = AccountHasGroups(sub) ? QStringLiteral("a") : QStringLiteral("0");
        subs.append(sub);
    }
    dimAccount.DimGroup(position).clear();

    QStringList rewritten{account};
    for (const CZwSubt& sub : subs) {
        rewritten.append(sub.Code());
    }
    CDaoCacheLimit cache(db, kRewriteCacheKiB);
    RunInTransaction(db, [&] {
        const CDaoWholeUnit whole(db);
        RewriteJournalAccounts(db, rewritten, [&] {
            for (CZwSubt& sub : subs) {
                sub.InsertRow(dbFailOnError, db);
            }
            db->Execute(QStringLiteral("Update Subt Set OP='0',K0='',K1='',K2='',K3='',K4='' Where KNO=?"), dbFailOnError,
                        {account});
            db->Execute(QStringLiteral("Delete From P0 Where KNO=?"), dbFailOnError, {account});
            const QString positionColumn = FormatString("KNO%d", position);
            for (qsizetype i = 0; i < items.size(); ++i) {
                const QString itemCode = items[i].KNO.trimmed();
                const QString code = subs[i].Code();
                const Condition rows =
                    Condition::Equals(QStringLiteral("KNO"), account) && Condition::Equals(positionColumn, itemCode);
                if (subs[i].AccountKind() == QLatin1String("0")) {
                    // The quantities come back with the amounts.
                    db->Execute(InsertSelectSql(LedgerTable::Journal(), LedgerTable::ItemJournal(),
                                                {{"DZ", "''"}, {"KNO", "?"}}) +
                                    QStringLiteral(" Where JC='0' And ") + rows.BoundSql(),
                                dbFailOnError, JetParams{code} + rows.Params());
                } else {
                    RebuildLedgerTotals(code, rows, db);
                    db->Execute(FormatString("Update PM Set KNO=?,KNO%d='' ", position) + rows.BoundWhere(), dbFailOnError,
                                JetParams{code} + rows.Params());
                }
            }
            if (!AccountHasGroups(dimAccount)) {
                db->Execute(QStringLiteral("Delete From PM Where KNO=?"), dbFailOnError, {account});
            }
        });
    });
    return ConversionDone(told);
}
