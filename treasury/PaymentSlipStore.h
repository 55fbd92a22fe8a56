#pragma once
// The payment-slip store over YsMoney: queries, numbering, insert, replace
// and delete with their refusals, the voucher link and review. A slip is
// addressed by its kind and number; kinds 0 to 3 are one numbering class.
// Refusals write nothing and leave their message (error icon) in why, when
// given, for the caller to show; engine errors roll the slip's writes back
// and reach the caller.
#include "core/Condition.h"
#include "core/UserMessage.h"
#include "fiscal/PaymentSlipRow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;
struct RoleTablePolicy;

// The Fs condition of the kind's numbering class: "Fs<='3'" up to 3.
Condition SlipKindFilter(int kind);

// The number a new slip of the kind's class is offered: one above the
// highest stored, five digits. "" (why says so) when the class has
// reached "99999".
QString NextSlipNumber(int kind, CDaoDatabase* db, UserMessage* why = nullptr);

// The lines of one slip in line order; returns their count.
int LoadSlipLines(int kind, const QString& number, QList<PaymentSlipRow>& lines, CDaoDatabase* db);
// The lines of one direct-payment slip for one unit item; returns their count.
int LoadSlipLinesOfUnit(const QString& number, const QString& unit, QList<PaymentSlipRow>& lines,
                        CDaoDatabase* db);
// Appends each unit of the direct-payment slip that units lacks; returns its size.
int LoadSlipUnits(const QString& number, QStringList& units, CDaoDatabase* db);
// Line 0 of the direct-payment slip into record, My the slip's total; the
// lines' account class (ClassifySlipAccounts) into accountClass when given.
// Returns the number of lines; 0 leaves the record as it was.
int LoadSlipSummary(PaymentSlipRow& record, const QString& number, int* accountClass, const RoleTablePolicy& edition,
                    CDaoDatabase* db);
// -1 for no lines, 1 when every line is on a transfer or unpaid-quota
// account (roles 6, 7, above 9), 0 when none is, 2 for both sorts.
int ClassifySlipAccounts(const QList<PaymentSlipRow>& lines, const RoleTablePolicy& edition, CDaoDatabase* db);
// One header per slip number of the clause (one numbering class): record's
// shared fields are filled, RN, My, KNO, KNO0, KNO2, KNO3 kept, and a copy
// appended. Returns the array's size.
int LoadSlipList(PaymentSlipRow& record, const Condition& where, QList<PaymentSlipRow>& headers,
                 CDaoDatabase* db);
// The same for the slips of the kind's numbering class, of the month when
// one is given ("" every month).
int LoadClassSlipList(PaymentSlipRow& record, int kind, const QString& month, QList<PaymentSlipRow>& headers,
                      CDaoDatabase* db);
// The same for the month's slips of the kind (Fs; "" every kind up to 3),
// never printed only when asked, of the unit when one is given (its code
// without the group digit; "" every unit).
int LoadMonthSlipList(PaymentSlipRow& record, const QString& month, const QString& kind, bool unprintedOnly,
                      const QString& unit, QList<PaymentSlipRow>& headers, CDaoDatabase* db);
// The slip's header into record; TRUE when the slip exists.
bool LoadSlipHeader(PaymentSlipRow& record, int kind, const QString& number, CDaoDatabase* db);
// Lines of a date range (T from first to last), kind -1 for every
// direct-payment kind, with the filters that are not empty; by date,
// number and line.
int LoadSlipLinesForPeriod(int kind, const QString& payeeBank, const QString& unitPrefix, const QString& payer,
                           const QString& payee, const QString& department, const QString& first,
                           const QString& last, QList<PaymentSlipRow>& lines, CDaoDatabase* db);

// A check a caller's write depends on (the slip's quota), run inside the
// store's transaction before anything is written, so that it sees every
// slip another program has stored; FALSE refuses the write (the check keeps
// its own reason) and leaves why as it was.
using SlipWriteCheck = std::function<bool()>;

// Writes the slip under the header's DH, T and TT with the operator as
// maker, not reviewed, no voucher, never printed; lines below 0.0001 are
// dropped and the rest numbered 0, 1, 2 ... One transaction, which runs the
// check first when one is given. FALSE (nothing written) for a number
// already taken in the class ("该单号已被使用！"), a slip without an amount,
// or a refused check.
bool InsertSlip(const PaymentSlipRow& header, const QList<PaymentSlipRow>& lines, const QString& operatorNo,
                CDaoDatabase* db, UserMessage* why = nullptr, const SlipWriteCheck& check = {});
// Replaces the stored slip of oldHeader by the lines under header: the
// check, the number and deletion checks, the deletion and the insert in
// one transaction, so a refusal or failure leaves the old slip as it was.
bool ReplaceSlip(const PaymentSlipRow& header, const PaymentSlipRow& oldHeader, const QList<PaymentSlipRow>& lines,
                 const QString& operatorNo, CDaoDatabase* db, UserMessage* why = nullptr,
                 const SlipWriteCheck& check = {});
// Deletes the slip unless it is missing, has a voucher, is reviewed, is
// not the operator's or lies in a closed month (each said by its message).
bool DeleteSlip(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db,
                UserMessage* why = nullptr);
// The deletion checks alone, for asking the user only about a slip that
// can go: FALSE with DeleteSlip's refusal. DeleteSlip checks again in its
// own transaction.
bool MayDeleteSlip(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db,
                   UserMessage* why = nullptr);
// The voucher made from the slip on every line.
void SetSlipVoucher(int kind, const QString& number, const QString& month, const QString& voucher,
                    CDaoDatabase* db);
// The same for several slips of the kind's class, a few statements for all.
void SetSlipVouchers(int kind, const QStringList& numbers, const QString& month, const QString& voucher,
                     CDaoDatabase* db);
// Every line of the slips of the kind's class, by number, each slip in line
// order; slips without lines are left out.
QHash<QString, QList<PaymentSlipRow>> LoadSlipsLines(int kind, const QStringList& numbers, CDaoDatabase* db);
// Marks the slip reviewed by the operator: 0 when it already was,
// else 1 (also for a missing slip, which is left alone).
int ReviewSlip(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db);
// Clears the review: 0 (nothing written) unless the operator is the
// reviewer, no voucher exists and the month is open; else 1 (also for a
// missing slip).
int CancelSlipReview(int kind, const QString& number, const QString& operatorNo, CDaoDatabase* db);
