#pragma once
// Vouchers copied from a year file (another one, or this one) into the
// open year file, as the voucher list pastes them.
#include <QString>

class CDaoDatabase;
class CZwDataType;

enum class VoucherCopyResult {
    Copied,
    Missing,      // the source voucher does not exist
    MonthClosed,  // its month here is closed
    Refused,      // the header was refused
};

// Copies the voucher named by the selection key ("03_1005") from the
// source: into its own month when the source is this file, else into the
// month filter or the latest month holding vouchers; dated at that month's
// end when it moves or is later; renumbered when its number is taken; made
// by the operator and unreviewed. The header, its lines and the own rows
// of the ledger module the caller hands in (none: the voucher alone) are
// one unit. The key becomes the copy's.
VoucherCopyResult CopyVoucherFromFile(CDaoDatabase* source, bool sameFile, const QString& monthFilter, QString& key,
                                      CDaoDatabase* db, const QString& operatorNo, CZwDataType* ledger);

