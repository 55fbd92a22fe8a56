#pragma once
// The voucher heads CERDIR and the entry templates AUTDIR and AUTCER as
// records. Each field takes its column, type and width from the ledger's
// declaration of the table (ledger/LedgerSchema.h), so the layout is written
// once; only which field a column maps to is said here.
#include "core/RecordTable.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"
#include "vouchers/VoucherRecord.h"

// One row of AUTCER: a template line under its template's number.
struct TemplateLineRow {
    int number = 0; // N
    int line = 0;   // RN
    TemplateEntryRecord entry;
};

const RecordTable<VoucherRecord>& VoucherHeaderTable();
// AUTDIR: the number N as a number, the flag bz as its digit.
const RecordTable<TemplateDirRecord>& TemplateCatalogueTable();
const RecordTable<TemplateLineRow>& TemplateLineTable();

// The rows of one voucher in CERDIR, P0 or PM: its month and number.
Condition VoucherRowsOf(const QString& month, const QString& number);
