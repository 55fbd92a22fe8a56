#pragma once
// What a slip line's budget unit may still spend on its account (额度): the
// figures from the slips (YsMoney), the indicator rows (YsZb) and the
// sub-account journal (PM), the status message of one line and the
// over-limit check of a whole slip, by the quota rule the caller hands in
// (the slip document's configuration's): the treasury edition's measure of
// indicators and quotas, or the extra-budgetary (qkd) edition's measure of
// the unit's income and balance. The edited slip, named by kind and number
// ("" for a slip not stored yet), is left out of every slip sum.
#include "core/UserMessage.h"
#include "fiscal/PaymentSlipRow.h"
#include "fiscal/TreasuryEdition.h"
#include "treasury/PaymentSlipStore.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

class CDaoDatabase;

using QuotaFigures = std::array<double, 7>;
using BalanceQuotaFigures = std::array<double, 11>;

// Expenditure subject: F0 indicators of the unit and budget subject, F1
// quotas given, F2 direct payments, F3 other spending, F4 = F0-F1-F2-F3
// indicator not given out, F5 quotas cleared, F6 = F1-F5 not yet drawn.
void ComputeSubjectQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject, const QString& budgetSubject,
                         const QString& unit, QuotaFigures& figures, CDaoDatabase* db);
// Transfer or unpaid-quota account: F0 quotas given, F1 cleared, F2 = F0-F1,
// F3 the account's credit balance, F4 direct payments without voucher, F5
// quotas given without voucher (with the quota rule's unpaid-quota role
// bound; else F0 less quotas cleared with voucher), F6 = F3-F4-F5.
void ComputeUnitQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject,
                      const QString& unit, QuotaFigures& figures, CDaoDatabase* db);
// Extra-budgetary edition: F0 to F10 from the income and balance roles and
// the unit's pooling ratio; all 0 when one of them is missing.
void ComputeUnitBalanceQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject, const QString& unit,
                             BalanceQuotaFigures& figures, CDaoDatabase* db);

// The figures of one line as the message the slip form shows (roles 2, 3,
// 6, 7 and user roles; measured against the balance, roles 2 and user
// roles, the budget subject not asked); empty when the line's account is
// not checked. A chart that cannot be read goes to *why when given, to be
// shown first.
UserMessage SlipQuotaStatus(const SlipQuotaPolicy& quota, int kind, const QString& number, const QString& subject,
                            const QString& budgetSubject, const QString& unit, CDaoDatabase* db,
                            UserMessage* why = nullptr);

// The slip's lines over their limits: per unit and account (and budget
// subject) the sum of its lines against the limit, listed as the question
// names them ("unit - code\n"), with the limits they were found over.
struct QuotaOverruns {
    QString list;
    QList<double> limits;
    bool SameAs(const QuotaOverruns& other) const;
};
QuotaOverruns FindSlipQuotaOverruns(const SlipQuotaPolicy& quota, int kind, const QString& number,
                                    const QList<PaymentSlipRow>& lines, CDaoDatabase* db);

// Before a slip is stored: the sum of its lines of one unit and account (and
// budget subject) against the limit; those over it are listed in a question
// to ask, and only Yes goes on (without an asker: No). TRUE to store.
bool CheckSlipQuota(const SlipQuotaPolicy& quota, int kind, const QString& number, const QList<PaymentSlipRow>& lines,
                    CDaoDatabase* db, const UserQuestion& ask = {});

// Stores a slip with its quota checked inside the store's transaction:
// store(check) runs InsertSlip or ReplaceSlip with that check. Overruns are
// asked about outside the transaction (the question of CheckSlipQuota); Yes
// stores the slip when the overruns are still those the operator was shown,
// else he is asked anew. FALSE when he stops or the store refuses (its
// message is the caller's to show).
bool StoreSlipWithinQuota(const SlipQuotaPolicy& quota, int kind, const QString& number,
                          const QList<PaymentSlipRow>& lines, CDaoDatabase* db, const UserQuestion& ask,
                          const std::function<bool(const SlipWriteCheck&)>& store);
