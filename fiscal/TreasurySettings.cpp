/*
 * Reads and replaces treasury parameters and checks the journal for income rows, working on the
 * caller's database and keeping no state between calls.
 */
#include "fiscal/TreasurySettings.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/Condition.h"
#include "core/ParamRec.h"
#include "fiscal/KeySubjectRole.h"
#include "ledger/LedgerSchema.h"

QString GetIncomeCarrierUnit(const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why)
{
    // The carrier counts only while the income account is kept by unit.
    auto keptByUnit = [&edition, db, why](int number) {
        KeySubjectRole role;
        return role.LoadByRole(number, QString(), edition, db, why) && !role.m_subject.DimGroup(4).isEmpty();
    };
    // Role 1 is loaded only when role 0 fails to load or its subject has an empty group 4.
    if (!keptByUnit(0) && !keptByUnit(1)) {
        return QString();
    }
    return ParamRec(db).GetValue(TreasurySettings::kCode, TreasurySettings::kIncomeCarrierUnit);
}

bool HasIncomeRecords(CDaoDatabase* db)
{
    const QString firstItem = QStringLiteral("KNO0");
    // The parentheses apply the Jc test to both prefixes, since && binds tighter than ||.
    return LedgerTable::ItemJournal().Count(db, (Condition::BeginsWith(firstItem, QStringLiteral("0"))
                                                 || Condition::BeginsWith(firstItem, QStringLiteral("1")))
                                                    && Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0")))
           != 0;
}

void StoreTreasurySetting(CDaoDatabase* db, int row, const QString& name, const QString& value)
{
    RunInTransaction(db, [&] {
        ParamRec params(db);
        // Deletes by code and row, not by name, so a different name stored at the same row
        // replaces the earlier record.
        params.Delete(TreasurySettings::kCode, row);
        ParamRec record;
        record.Set(TreasurySettings::kCode, row, name, value);
        params.Insert(record);
    });
}
