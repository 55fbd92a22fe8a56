#pragma once
// The depreciation of fixed assets: one asset's charge for one accrual by
// its method, and the voucher lines that charge every card of AST for a
// business period.
#include "ledger/VoucherEntry.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;
struct VoucherRecord;

// The charge of one asset for one accrual, into amount (0 when nothing is
// due). method: 0 straight line, 1 units of work, 2 sum of the years'
// digits, 3 double declining balance (4 with a life under 3 years: straight
// line). Depreciation runs from (startYear, startMonth); periods is the
// number of months one accrual covers, or this period's workload.
void ComputeMonthlyDepreciation(double cost, double residual, double life, int method, double& amount, int startYear,
                                int startMonth, int year, int month, double periods);

// The summary of a depreciation voucher of the period ("05").
QString DepreciationSummary(const QString& period);

// Appends to lines, for every card in table order, a debit of its expense
// account and a credit of its accumulated-depreciation account charging the
// period (two digits) of the accounting year. The cost is the reviewed
// balance of the asset account up to the period; what was charged is the
// whole credit balance of the accumulated-depreciation account, in every
// period, reviewed or not, and what earlier years charged to it beyond its
// opening rows (ChargedBeyondOpening, as the cards carry it): a charge never
// takes it past cost less residual value, however often and in whatever
// order the months and the years' carries are run, and wherever the earlier
// years' files are. Where an earlier year's file alone could say what a card
// was charged and it cannot be read, no line is made and the refusal naming
// the file and the cards comes back; else "". leftOut:
// a voucher not counted as charged (the one just written, when the lines
// are made again to check it). When that cap cut the charge of a card whose
// accumulated-depreciation account other cards share, sharedCapped gets one
// entry per such account:
// "account: card, card, ...". A card without a cost (its account has no
// reviewed balance up to the period) is charged nothing: withoutCost gets
// "code name：" and why, that its purchase is booked on vouchers not yet
// reviewed or that nothing is booked on its account. A card with a cost
// that is charged nothing this period goes into uncharged the same way, with
// why: its depreciation starts later, it is fully depreciated, or its
// method charges nothing now; so does a card whose life is not above 0,
// which is charged nothing whatever its cost.
QString MakeDepreciationLines(CDaoDatabase* db, const QString& period, int year, VoucherEntryArray& lines,
                              QStringList* sharedCapped = nullptr, QStringList* withoutCost = nullptr,
                              QStringList* uncharged = nullptr, const VoucherRecord* leftOut = nullptr);
