#pragma once
// The income rows the income data form keeps in the item journal PM: this
// level's upward-remitted income (JC '0', group 2, under the income carrier
// unit) and each lower unit's income (JC '1', groups 0 to 2, under a unit
// "92..."). Rows entered in the form carry CER "0 00"; lower-unit rows with
// any other CER were reported by the lower units themselves.
#include "core/UserMessage.h"
#include "fiscal/PmRow.h"

#include <QString>

class CDaoDatabase;

namespace IncomeDataStore {

// The month's rows of the table (lower: the lower unit's) and unit in line
// order; their number.
int LoadRows(bool lower, const QString& month, const QString& unit, PmRowArray& rows, CDaoDatabase* db);
// Replaces the month's rows of the table and unit by rows, as one unit.
// Refused (nothing written; why in told) for a closed month or a row the
// engine refuses, and when ask (without one: No) does not confirm removing
// the lower units' reported rows or emptying the unit's stored month.
bool SaveRows(bool lower, const QString& month, const QString& unit, const PmRowArray& rows, CDaoDatabase* db,
              const UserQuestion& ask = {}, UserMessage* told = nullptr);
// Lower-unit income rows exist: entered in the form (entered) or reported.
bool HasLowerUnitRows(bool entered, CDaoDatabase* db);

// The lower units' income rows of the month in groups 0 and 1 (JC '1',
// unit "92..."), in line order; their number.
int LoadLowerUnitIncome(const QString& month, PmRowArray& rows, CDaoDatabase* db);
// The voucher ("month_number") a load of the month's income made under the
// summary (JC '0', groups 0 and 1, not entered in the form); "" when none.
QString LoadedIncomeVoucher(const QString& month, const QString& summary, CDaoDatabase* db);
// The month holds upward-remitted rows (group 2 without a unit) under the summary.
bool HasUpwardIncome(const QString& month, const QString& summary, CDaoDatabase* db);
// Replaces the month's upward-remitted rows by the loaded ones: the stored
// ones go, rows are written (line numbers from 1) and the month's upward
// rows are marked reviewed (MK '4'), as one unit.
void StoreLoadedIncome(const QString& month, const PmRowArray& rows, CDaoDatabase* db);

} // namespace IncomeDataStore
