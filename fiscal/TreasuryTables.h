#pragma once
// The treasury module's slip lines (YsMoney) and bank accounts (YsBank) as
// the year files hold them: the one statement of their columns, widths and
// indexes. Creation, the upgrade of an older file and the slip lines' rows
// come from here; the bank accounts' record maps its fields onto
// BankAccountTable's columns where it lives.
#include "core/TableDeclaration.h"

#include <QString>

template <class Record>
class RecordTable;
struct PaymentSlipRow;

// YsMoney, indexed by kind and number (YsMoney) and by unit, account and
// budget subject (YsMoneyUnit, the quota sums), each column on its field.
const RecordTable<PaymentSlipRow>& PaymentSlipTable();
// YsBank, indexed by code.
const TableDeclaration& BankAccountTable();
// The same columns under another name and without indexes: the scratch
// copies a conversion moves rows through (YsMoney1, YsBank1). The table's
// own name (in any case) gives the table itself with its indexes.
TableDeclaration PaymentSlipTableNamed(const QString& name);
TableDeclaration BankAccountTableNamed(const QString& name);
