#pragma once
// The one place that reads and writes the general ledger's vouchers in a
// year file: the header (CERDIR) and its lines (P0, numbered by RN from 1),
// with the numbering, the rows other modules keep for a voucher, deletion
// and loading. Every function takes the open year database and shows no
// message: refusals are results, engine errors (CDaoException) reach the
// caller. Whatever writes more than one statement is one transaction that
// an engine error undoes whole; inside a caller's transaction it nests.
#include "ledger/VoucherEntry.h"
#include "vouchers/VoucherRecord.h"

#include <QString>

class CDaoDatabase;
class ModuleHost;
class Condition;

// For the caller to show when a month has no number of the category left.
inline constexpr const char* kNoVoucherNumberLeftText = "本月该类凭证号已用完，不能再作凭证！";

// Appends the voucher's P0 lines in line order; returns how many.
int ReadVoucherLines(const QString& month, const QString& number, VoucherEntryArray& lines, CDaoDatabase* db);
// How many P0 lines the voucher has.
int CountVoucherLines(const QString& month, const QString& number, CDaoDatabase* db);
// How many P0 lines of the month carry exactly that summary.
int CountMonthLinesWithSummary(const QString& month, const QString& summary, CDaoDatabase* db);
// The same from P0 or, with the flag, from the sub-account journal PM,
// whose lines carry the account and its five item codes joined by "\".
int ReadVoucherJournalLines(bool subAccountJournal, const QString& month, const QString& number,
                            VoucherEntryArray& lines, CDaoDatabase* db);

// A cleared header dated the given eight-digit date (else today) moved into
// the year's business periods and out of the closed months (to the first
// day of the first open one, while one is), with its month, the operator as maker and
// the first free number of the first category ("" when none is left).
void InitNewVoucher(VoucherRecord& header, CDaoDatabase* db, const QString& date, const QString& operatorNo);

// The category (the code when it exists, else the first one, else none)
// followed by the serial one above the highest of the category in the
// month; "" when the highest serial is the last one the width allows.
QString NextVoucherNumber(const QString& category, const QString& month, CDaoDatabase* db);
// The same with the lowest serial from 1 up that the category does not use
// in the month; "" when every one is used.
QString FirstFreeVoucherNumber(const QString& category, const QString& month, CDaoDatabase* db);

// 1 stored; 0 refused with nothing stored: the number is taken in the month,
// no category prefixes it, it is not four characters, or its serial is not
// all digits or is 0. Safe with other programs numbering the same file:
// the row is written first and counted while no one else can write.
int InsertVoucherHeader(VoucherRecord header, CDaoDatabase* db);
// "" when the journal keeps every line as given; otherwise why not, for the
// caller to show: an amount or a quantity that is no finite number, is
// negative zero or is too small for any typed value (subnormal), an amount
// beyond kLargestAmount, or a summary or account that is no valid text (a
// lone surrogate), none of which the entry view lets through.
QString CheckVoucherLineValues(const VoucherEntryArray& lines);
// Writes the lines with an amount or a quantity (|MY| + |NU| >= 1e-6) in
// order, numbered from 1 without gaps, carrying the header's date, month,
// number, state, origin and fetch flag and its maker as operator; amounts
// with two decimals, quantities with four. All or none: 1 written; 0 when
// CheckVoucherLineValues refuses them, and nothing is written.
int InsertVoucherLines(const VoucherRecord& header, const VoucherEntryArray& lines, CDaoDatabase* db);
// A new voucher whole: the header, then its lines. 1 stored; 0 when the
// header or the lines are refused, and nothing is stored.
int InsertVoucher(const VoucherRecord& header, const VoucherEntryArray& lines, CDaoDatabase* db);

// Moves the rows other modules keep for the voucher of the old month and
// number to the header's month, number and, where a module keeps them, its
// date and maker. CERDIR and P0 are not changed here. holders: the modules
// that keep such rows, as the voucher's opener hands them; none is an
// internal error (VoucherDependentRules), and nothing is written.
void ChangeVoucherNumber(const VoucherRecord& header, const QString& oldMonth, const QString& oldNumber,
                         CDaoDatabase* db, ModuleHost* holders);
// 1 deleted with its lines and the rows other modules keep for it (and,
// with unlink, every reference to it emptied); 0 refused, nothing changed:
// the month is closed, the voucher is reviewed or an operator other than
// the one deleting made it. Lines whose header is missing are refused when
// one of them is reviewed. holders as above; without them it is refused.
int DeleteVoucher(const QString& month, const QString& number, CDaoDatabase* db, bool unlink,
                  const QString& operatorNo, ModuleHost* holders);

// The last closed month of the year file (MM of SYSTAB, 0 while none is):
// a month is closed when it is not above it. Read afresh, since another
// program may close a month meanwhile.
int LastClosedMonth(CDaoDatabase* db);
// The same as two digits, "00" while none is closed.
QString LastClosedMonthText(CDaoDatabase* db);

// 1 found and filled; 0 not found and the header cleared.
int LoadVoucherHeader(const QString& month, const QString& number, VoucherRecord& header, CDaoDatabase* db);
// Appends the headers the condition selects (an empty one: every voucher)
// in month and number order, its values bound. Returns how many.
int LoadVoucherHeaders(const Condition& condition, VoucherRecordArray& headers, CDaoDatabase* db);

// What the voucher list is asked to show; every part left empty or false
// admits every voucher.
struct VoucherListFilter {
    QString month{};          // TT
    QString category{};       // the start of the number CER
    QString maker{};          // OPP
    QString reviewer{};       // OPN
    bool reviewable = false;  // made by someone other than the operator, not reviewed
    bool cancellable = false; // reviewed by the operator in a month still open
    bool unreviewed = false;
    bool reviewed = false;
};
// The condition of the filter for LoadVoucherHeaders against the operator
// (and, for the vouchers whose review may be cancelled, the last closed
// month): the category's wildcards taken literally; empty for every
// voucher. A reviewer never written reads as NULL.
Condition VoucherListCondition(const VoucherListFilter& filter, const QString& operatorName, CDaoDatabase* db);
