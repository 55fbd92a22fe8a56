#pragma once
// The treasury settings, SysCsTab rows of code 9140: row 1 "本级收入承载单位"
// the unit item (group digit 9 included) that carries this level's income,
// row 2 "地方财政收入科目" the code prefix of local fiscal income.
#include "core/UserMessage.h"
#include "fiscal/TreasuryEdition.h"

#include <QString>

class CDaoDatabase;

namespace TreasurySettings {
constexpr int kCode = 9140;
constexpr int kIncomeCarrierUnit = 1;
constexpr int kLocalFiscalIncome = 2;
} // namespace TreasurySettings

// The income carrier unit while key-subject role 0 or 1 has an account kept
// by unit (a dimension at position 4) in the edition's role table;
// otherwise, or without the row, "". A chart that cannot be read goes to
// *why when given.
QString GetIncomeCarrierUnit(const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why = nullptr);

// Whether income vouchers or ledger rows of income accounts exist (the
// carrier unit may then no longer change).
bool HasIncomeRecords(CDaoDatabase* db);
// Replaces the setting's row (1 or 2) by the name and value, as one change.
void StoreTreasurySetting(CDaoDatabase* db, int row, const QString& name, const QString& value);
