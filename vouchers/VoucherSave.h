#pragma once
// The write side of voucher entry without the window: the grid rows turned
// into voucher lines, the voucher date checked against the year and the
// closed months, and a voucher stored or replaced as one unit, so that a
// stored voucher is never lost to a refused or failed save.
#include "ledger/VoucherEntry.h"
#include "vouchers/VoucherRecord.h"

#include <QList>
#include <QString>

#include <functional>

class CDaoDatabase;
class ModuleHost;

// The cells of one grid row that make a line; the quantity is "" when the
// form does not show it.
struct VoucherRowCells {
    QString summary;
    QString account;
    QString quantity;
    QString debit;
    QString credit;
};

// The direction and amount of a row: a debit above 0.001, else a credit
// above 0.001, else a quantity alone as a debit of the (negligible) credit
// typed. FALSE for a blank row.
bool TakeRowAmount(double debit, double credit, VoucherEntry& line);

// Appends a line per valid row and returns the number of bad rows: an
// account that does not exist, or an amount against a quantity of the other
// sign on a quantity or currency account. Blank rows and rows without an
// account are skipped without counting. A bad row's index goes to badRows.
int CheckVoucherRows(const QList<VoucherRowCells>& rows, VoucherEntryArray& lines, CDaoDatabase* db,
                     QList<int>* badRows = nullptr);

// "" when the header's date lies in the year and in an open month, its
// month then set from the date; otherwise why not.
QString CheckVoucherDate(VoucherRecord& header, CDaoDatabase* db);

// The period, two digits, of a date typed in its three parts: that of the
// whole date when it is one of the year, else the month typed (01 to 12);
// "" when neither tells.
QString PeriodOfTypedDate(QString year, QString month, QString day, CDaoDatabase* db);

enum class VoucherStoreResult {
    Stored,
    NumberTaken,     // the header was refused (number taken, no category, bad serial)
    OriginalLocked,  // the voucher replaced is reviewed, another's or in a closed month
    ExtraRowsFailed, // the caller's own rows or its step after the lines were refused
    NoLines,         // a stored voucher would be replaced by nothing, or no line had a value to keep
    BadLines,        // a line holds a value the journal cannot keep (CheckVoucherLineValues)
    DateRefused,     // the date is refused (CheckVoucherDate says why), as for a month closed meanwhile
};

// The caller's own rows of a voucher, or its own step once the voucher is
// written; FALSE undoes the save.
using VoucherExtraRows = std::function<bool(const VoucherRecord&, const VoucherEntryArray&, CDaoDatabase*)>;

// The one way every voucher is stored, typed or generated. Stores the
// voucher, or with replaced the stored voucher of that month and number is
// replaced by it and the rows other modules keep for it follow the new
// number; the operator replacing it must be its maker (DeleteVoucher).
// The date and the closed months are checked in the same transaction,
// where no closing by another program can overtake them.
// extraRows runs after the header and before the lines, afterLines once
// the lines are written. One transaction: anything but Stored, and any
// engine error, leaves every table as it was. A new voucher without lines
// stores nothing and empties every reference to its number; lines none of
// which has a value to keep store nothing either (NoLines). holders: the
// modules that keep rows of a voucher, as its opener hands them; a replaced
// voucher, and a new one without lines, need them (ChangeVoucherNumber).
VoucherStoreResult StoreVoucher(const VoucherRecord& header, const VoucherRecord* replaced, const QString& operatorNo,
                                const VoucherEntryArray& lines, const VoucherExtraRows& extraRows, CDaoDatabase* db,
                                const VoucherExtraRows& afterLines = {}, ModuleHost* holders = nullptr);
