#pragma once
// One line of a payment or appropriation slip (table YsMoney). A slip is
// every line with one number DH in one numbering class: kinds 0 to 3 (direct
// payment, the digit being the payee account's receipt method), 8 (quota
// slip) and 9 (quota clearing slip).
#include <QList>
#include <QString>

#include <array>

class CDaoDatabase;

struct PaymentSlipRow {
    QString Fs;       // slip kind
    QString DH;       // slip number, five digits
    QString T;        // slip date YYYYMMDD
    QString TT;       // accounting month
    int RN = 0;       // line within the slip
    QString Mry;      // summary
    QString KNO;      // account
    std::array<QString, 5> KNOs;   // dimension items KNO0 ... KNO4
    double My = 0.0;  // amount
    QString MNO0;     // payer account (YsBank)
    QString MNO1;     // payee account
    QString OPNO0;    // maker
    QString OPNO1;    // reviewer
    QString KTT;      // month of the voucher made from the slip
    QString Cer;      // its number
    int PR = 0;       // times overlay-printed
};

// Appends the YsMoney rows the clauses select (built by the program, values
// quoted with SqlQuote) and returns how many were appended. A failing query
// is reported with its statement; the rows read before it stay.
int LoadPaymentSlipRows(const QString& whereClause, const QString& orderClause, QList<PaymentSlipRow>& rows,
                        CDaoDatabase* db);
