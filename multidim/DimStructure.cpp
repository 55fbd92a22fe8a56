/*
 * Reads an account's five dimension groups as text, checks a renumbering of their positions, and
 * saves or clears a structure together with its counterpart row. In a positions list the index is
 * the old row (0 to 4) and the value the new position (1 to 5). ReorderDimGroups changes the
 * account in memory and writes nothing, whereas saving and clearing go through RunInTransactionIf.
 */
#include "multidim/DimStructure.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/CZwSubt.h"
#include "fiscal/PmRow.h"
#include "platform/jet/CDaoDatabase.h"

#include <QStringList>

namespace {

constexpr int kCounterpartMapCode = ParamCode::DimCounterparts;

// Matches on the account under CsN 0, the same key that DimCounterpart reads and the save inserts.
void DeleteCounterpart(const QString& account, CDaoDatabase* db)
{
    ParamRec(db).DeleteWhere(kCounterpartMapCode,
                             Condition::Equals(QStringLiteral("CsN"), 0) && Condition::Equals(QStringLiteral("CsNa"), account));
}

} // namespace

QString DimStructureText(const CZwSubt& account, const std::array<QString, 10>& labels)
{
    QStringList parts;
    for (int d = 0; d < 5; ++d) {
        const QString digit = account.DimGroup(d).trimmed();
        bool ok = false;
        const int group = digit.toInt(&ok);
        parts << (ok && group >= 0 && group <= 9 ? labels[size_t(group)] : digit);
    }
    // Empty groups in the middle keep their separator: groups 1, blank, 3, blank, blank give three
    // fields with an empty second one. The first field stays even when it is empty.
    while (parts.size() > 1 && parts.last().isEmpty()) {
        parts.removeLast();
    }
    return parts.join(QLatin1Char('\\'));
}

int CheckDimPositions(const QList<int>& positions, QString& message)
{
    // Positions 2,1,3,4,5 pass; 1,1,3,4,5 stop at row 0 as a duplicate. A list that is too short
    // reads as 0 in its missing rows and so is out of range. Within a row a later finding replaces
    // an earlier one.
    for (int r = 0; r < 5; ++r) {
        const int p = positions.value(r);
        QString finding;
        if ((r == 4) != (p == 5)) {
            finding = QStringLiteral("5被固定用作单位");
        }
        if (p < 1 || p > 5) {
            finding = QStringLiteral("超界");
        }
        for (int later = r + 1; later < 5; ++later) {
            if (positions.value(later) == p) {
                finding = QStringLiteral("重复");
            }
        }
        if (!finding.isEmpty()) {
            message = QStringLiteral("子目位置序数") + finding + QStringLiteral("，请返回修改！");
            return r;
        }
    }
    return -1;
}

QString DimCounterpart(const QString& account, CDaoDatabase* db)
{
    return ParamRec(db).GetValueByName(kCounterpartMapCode, 0, account).trimmed();
}

bool SaveDimAccountStructure(CZwSubt& account, const CZwSubt* old, const QList<int>& positions,
                             const QString& counterpart, CDaoDatabase* db, UserMessage* why)
{
    return RunInTransactionIf(db, [&] {
        if (old == nullptr) {
            // A refusal leaves here before the counterpart or the journal is touched.
            if (!account.SaveDimStructure(db, why)) {
                return false;
            }
        } else {
            account.UpdateDimStructure(*old, db);
        }
        // An account has one counterpart: assigning afresh replaces an earlier row.
        DeleteCounterpart(old ? old->Code() : account.Code(), db);
        // The old row is gone by now, so a blank counterpart leaves the account without one.
        if (!counterpart.trimmed().isEmpty()) {
            ParamRec row;
            row.Set(kCounterpartMapCode, 0, account.Code(), counterpart.trimmed());
            ParamRec(db).Insert(row);
        }
        if (!positions.isEmpty()) {
            RemapDimensionColumns(account.Code(), positions, db);
        }
        return true;
    });
}

bool ClearDimAccountStructure(CZwSubt& account, CDaoDatabase* db, UserMessage* why)
{
    return RunInTransactionIf(db, [&] {
        if (!account.ClearDimStructure(db, why)) {
            return false;
        }
        DeleteCounterpart(account.Code(), db);
        return true;
    });
}

// Positions must lie in 1 to 5, as CheckDimPositions demands, because each is used as an index
// after subtracting 1. The copy is needed since the loop overwrites groups it has yet to read:
// with 2,1,3,4,5 and groups A,B, position 1 gets B and position 2 gets A.
void ReorderDimGroups(CZwSubt& account, const QList<int>& positions)
{
    const CZwSubt old(account);
    for (int r = 0; r < 5 && r < positions.size(); ++r) {
        account.DimGroup(positions[r] - 1) = old.DimGroup(r);
    }
}
