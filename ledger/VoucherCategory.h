#pragma once
// Voucher categories (table CERCLS: CNO code, NA name) and the voucher
// number they prefix. A voucher number is four characters: the code of a
// category followed by the serial number, zero-padded to fill the rest.
// All category codes have the length of the first one.
#include "core/RecordTable.h"
#include "ledger/CodeNamePair.h"

#include <QString>

class CDaoDatabase;
class ModuleHost;

// CERCLS as the files hold it, each row a code and its name.
const RecordTable<CodeNamePair>& VoucherCategoryTable();

// TRUE when the category exists; the pair takes the code, and its name when found.
bool LoadVoucherCategory(const QString& code, CodeNamePair& pair, CDaoDatabase* db);
// Appends every category in code order; returns how many.
int LoadVoucherCategories(CodeNamePairArray& categories, CDaoDatabase* db);
// The code when that category exists, else the first code in code order,
// else "" (no categories at all).
QString VoucherCategoryOrFirst(const QString& code, CDaoDatabase* db);
// The first category (in code order) whose code begins the number; "" when none.
QString CategoryOfVoucherNumber(const QString& number, CDaoDatabase* db);
// Brings a typed number into its stored form: the category prefix, then the
// serial zero-padded to the rest of the four characters (a serial that is no
// number, or not above 0, becomes 1; a longer one keeps its last digits).
// Returns "" when accepted, otherwise the message to show, and the number
// becomes "".
QString NormalizeVoucherNumber(QString& number, CDaoDatabase* db);
// 1 added; 0 refused (the code exists, or vouchers exist already): CERCLS
// is left as it was.
int InsertVoucherCategory(const CodeNamePair& category, CDaoDatabase* db);
// 1 changed; 0 refused (the new code is taken). A new code renumbers the
// old category's vouchers with the new prefix, with their lines, their
// sub-account lines and the rows other modules keep for them: all of it or,
// on an engine error (which reaches the caller), none. holders: the modules
// that keep rows of vouchers, as the opener hands them; without them the
// renumbering is an internal error (VoucherDependentRules).
int UpdateVoucherCategory(const QString& oldCode, const CodeNamePair& category, CDaoDatabase* db, ModuleHost* holders);
// Deletes the category when no voucher uses it; false (CERCLS as it was)
// when vouchers of it exist.
bool DeleteUnusedVoucherCategory(const QString& code, CDaoDatabase* db);
// How many categories there are.
int CountVoucherCategories(CDaoDatabase* db);
// The length of the longest category code (0 for none).
int LongestVoucherCategoryCode(CDaoDatabase* db);
// Whether the year file holds vouchers already (no category may then be
// set up).
bool HasVouchers(CDaoDatabase* db);
// The name of the category; "" when there is none.
QString VoucherCategoryName(const QString& code, CDaoDatabase* db);
// The index of the first pair with the code; 0 when none has it, so that a
// list selects its first entry.
int FindCodeIndex(const QString& code, const CodeNamePairArray& categories);
