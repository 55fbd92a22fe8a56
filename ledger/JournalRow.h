#pragma once
// One row of the journal P0 (or of PX, of the same shape) as a record: a voucher line (or an opening
// balance) with its voucher's date, month, number and state, mapped field by
// field to the journal's columns, so the journal's layout is written once.
#include "core/RecordTable.h"

#include <QString>

struct JournalRow {
    QString T;    // date, eight digits
    QString CER;  // voucher number; "" for an opening balance
    int RN = 0;   // line number within the voucher, from 1
    QString DZ;   // voucher-type word
    QString MRY;  // summary
    QString KNO;  // account
    int F = 0;    // 1 debit, -1 credit
    double MY = 0;
    double NU = 0;
    QString MK;   // state: "0" made, "4" reviewed
    QString TT;   // business month "01".."12"
    QString OPNO; // operator
    QString LY;   // origin
    QString bz;   // fetch flag
};

// P0 with its four indexes; P03 holds every column the grouped sums per
// account read, so that a balance table over the whole year never visits the
// journal's rows.
const RecordTable<JournalRow>& JournalTable();
// PX, the journal of the item chart XM: P0's columns, and its three indexes
// named after it (no covering index: no kept totals read it).
const RecordTable<JournalRow>& ItemChartJournalTable();
// P0 for the accounts, else PX.
const RecordTable<JournalRow>& ChartJournalTable(bool accounts);
