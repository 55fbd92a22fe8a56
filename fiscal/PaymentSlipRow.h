#pragma once
// One line of a payment or appropriation slip (table YsMoney). A slip is
// every line with one number DH in one numbering class: kinds 0 to 3 (direct
// payment, the digit being the payee account's receipt method), 8 (quota
// slip) and 9 (quota clearing slip). The same record serves as a slip's
// header: the fields every line shares, the summary of line 0 and, where a
// caller asks for it, the slip's total in My.
#include "core/UserMessage.h"

#include <QList>
#include <QString>

class CDaoDatabase;
class Condition;
class SortOrder;

struct PaymentSlipRow {
    int RN = 0;       // line within the slip
    int Fs = 0;       // slip kind
    QString DH;       // slip number, five digits
    QString T;        // slip date YYYYMMDD
    QString TT;       // accounting month
    QString Mry;      // summary
    QString KNO;      // account
    double My = 0.0;  // amount
    QString KNO0;     // budget subject item
    QString KNO1;     // business department item
    QString KNO2;     // expenditure category item
    QString KNO3;
    QString KNO4;     // budget unit item
    QString MNO0;     // payer account (YsBank)
    QString MNO1;     // payee account
    QString OPNO0;    // maker
    QString OPNO1;    // reviewer
    QString KTT;      // month of the voucher made from the slip
    QString Cer;      // its number
    int PR = 0;       // times overlay-printed

    // Every text empty, the numbers 0.
    void Clear() { *this = PaymentSlipRow(); }
    // Every field but RN alike: texts exactly, amounts within 0.001.
    bool Equals(const PaymentSlipRow& other) const;
    bool Differs(const PaymentSlipRow& other) const { return !Equals(other); }
};
// Texts and numbers only, so a row moves as its bytes: a growing list of a
// month's slips is enlarged in place rather than moved row by row.
Q_DECLARE_TYPEINFO(PaymentSlipRow, Q_RELOCATABLE_TYPE);

// Appends the YsMoney rows the condition selects (its values bound) in the
// order ("Order By …", the program's own text) and returns the array's
// size. Texts are read trimmed. Engine errors reach the caller.
int LoadPaymentSlipRows(const Condition& where, const SortOrder& order, QList<PaymentSlipRow>& rows,
                        CDaoDatabase* db);

// Whether the start of an accounting period may move from oldStart to
// newStart (YYYYMMDD): FALSE when a slip is dated between the two, why
// (when given) then holding "在修改的范围内已有拨款单，修改失败!" for the
// caller to show; the year's end (period 13) moving later leaves every slip
// in its year. TRUE for a file without slips.
bool SlipsAllowPeriodChange(int period, const QString& newStart, const QString& oldStart, CDaoDatabase* db,
                            UserMessage* why = nullptr);
