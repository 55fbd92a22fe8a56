#pragma once
// Review (复核) posts a voucher: a second operator checks it and marks it
// reviewed, after which the books count its lines. Both operations show
// nothing: 1 done; 0 refused with the reason in the message, which starts
// "凭证：" + month + "_" + number + "\n\t". The voucher's header, its lines
// and the rows other modules keep for its state change in one transaction.
#include <QString>

class CDaoDatabase;
class ModuleHost;

// operatorNo: who reviews, never the voucher's maker. holders: the modules
// that keep rows of the voucher, which take its state with it, as the
// voucher's opener hands them; without them it is refused as an internal
// error.
int ReviewVoucher(QString& message, const QString& month, const QString& number, CDaoDatabase* db,
                  const QString& operatorNo, ModuleHost* holders);
// Only the reviewer may cancel, and only while the month is open.
int CancelVoucherReview(QString& message, const QString& month, const QString& number, CDaoDatabase* db,
                        const QString& operatorNo, ModuleHost* holders);
