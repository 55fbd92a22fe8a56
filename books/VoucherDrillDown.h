#pragma once
// Opening the voucher of a book row: the voucher form (template 100, form 0)
// of the accounting module, named by the row's period and voucher number.
#include <QString>

class CDaoDatabase;
class CFormDataType;

// The business period of the date as two digits, "_", the voucher number
// ("03_0012"); "" without a voucher number.
QString VoucherOpenKey(const QString& date, const QString& voucher, CDaoDatabase* db);

// Opens the voucher form of the accounting module (the ledger module the
// book's document belongs to) with the key; false when there is no module,
// its form is missing or the form did not open.
bool OpenVoucherForm(CFormDataType* ledger, const QString& key);
