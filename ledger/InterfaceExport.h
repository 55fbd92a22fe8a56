#pragma once
// The ledger's part of the standard accounting-interface export: the book
// file DZZB.txt, the accounts KJKM.txt, one XM<d>.txt per item group in use,
// the voucher lines JZPZ.txt and the monthly balances KMYE.txt, all UTF-16
// little-endian with the mark FF FE and CR LF line ends, tab-separated, texts
// in double quotes. The voucher and balance files walk the journals row by
// row, so a large year never sits in memory.
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;

// What the book file says about the unit and the program.
struct InterfaceBookInfo {
    QString unitName;
    QString fullVersion;
    int year = 0;
};

// The account code in the interface form: each "-" segment's value (its
// leading digits, without leading zeros, however many) zero-padded to its
// level's width, joined without separator; a segment of value 0 is written
// as nothing, unless every segment is, when each is written as zeros.
QString InterfaceAccountCode(const QString& code, const QList<int>& levelWidths);

// A stored text made safe inside a quoted field: a double quote is doubled,
// tabs and line breaks become blanks, so every line keeps its fields.
QString InterfaceText(const QString& text);

// The description section of the ledger for GSSM.TXT.
QString LedgerInterfaceDescription(CDaoDatabase* db);

// Each writes its file into the folder; false when the file could not be
// created or written.
bool WriteBookInfoFile(const QString& folder, const InterfaceBookInfo& info, CDaoDatabase* db);
bool WriteAccountsFile(const QString& folder, CDaoDatabase* db);
bool WriteItemFile(const QString& folder, int group, CDaoDatabase* db);
bool ExportVoucherText(const QString& folder, CDaoDatabase* db);
bool ExportBalanceText(const QString& folder, CDaoDatabase* db);
// The item files of every group a multi-dimensional account uses; a file that
// failed adds an error message for the caller to show and the next one is
// written. The names of those written join written when given.
QList<UserMessage> WriteItemFiles(const QString& folder, CDaoDatabase* db, QStringList* written = nullptr);

// Every file in order; one that fails adds an error message (in file order)
// for the caller to show and the export goes on with the next. The names of
// the files written join written when given.
QList<UserMessage> ExportLedgerInterface(const QString& folder, const InterfaceBookInfo& info, CDaoDatabase* db,
                                         QStringList* written = nullptr);
