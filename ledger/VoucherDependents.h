#pragma once
// The rows other modules keep for a voucher, keyed by its month and number.
// Every registered module names them, per voucher event, through its
// GetReferenceColumns operation: a table, its columns (month, number, then
// what the event sets besides: the date and the maker for a new number, the
// state for a review) and a condition that is empty or the module's own,
// joined to the key test.
#include "core/Condition.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class ModuleHost;

inline constexpr const char* kVoucherDeleteEvent = "CERDIR_DELETE";
inline constexpr const char* kVoucherNumberEvent = "CERDIR_UPDATE_CER";
inline constexpr const char* kVoucherStateEvent = "CERDIR_UPDATE_MK";
inline constexpr const char* kVoucherOperatorEvent = "CERDIR_UPDATE_OPNO";

struct VoucherDependentRule {
    QString table;
    QStringList columns;  // at least the month and the number column
    // The module's own condition on the table's rows; empty for every row.
    Condition condition;

    // The rows of one voucher: its month and number, bound, and the module's condition.
    Condition VoucherRows(const QString& month, const QString& number) const;
};

// The rules of every module of the holders (the program's module list, as
// the voucher's opener hands it) in list order for the event. Rules naming
// fewer than two columns are left out, and so are tables the file does not
// have: they hold no row of any voucher. Without holders nothing can tell
// which rows follow the voucher: an internal error is thrown
// (std::runtime_error), so that the write it guards falls whole.
QList<VoucherDependentRule> VoucherDependentRules(ModuleHost* holders, const QString& event, CDaoDatabase* db);
// The internal error's text.
QString MissingVoucherHoldersText();
