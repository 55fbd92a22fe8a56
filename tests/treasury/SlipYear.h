/*
 * Builds the year file on which the payment-slip tests run and makes the slip headers and lines
 * they hand to the store. OpenWithTables comes first, because the other database helpers write
 * through the open db. Accounts, roles, indicators and journal rows are inserted directly with
 * SQL, so they skip the checks of the program, while Header and Line only fill structures in
 * memory. Stored reads the slips back as texts that a test can compare.
 */
#pragma once
// A year file with accounts, key-subject roles, indicator rows and journal
// rows for tests of the payment-slip store and its quota checks.
#include "core/DatabaseAccess.h"
#include "fiscal/PaymentSlipRow.h"
#include "tests/budget/BudgetTables.h"
#include "tests/treasury/TreasuryYear.h"

#include <QList>

namespace treasurytest {

class SlipYear : public TreasuryYear {
protected:
    void OpenWithTables(const QString& edition)
    {
        Open(edition);
        // The indicator table is created only if the opened file lacks it, since creating an
        // existing table would fail.
        if (!TableExists(&db, QStringLiteral("YsZb"))) {
            budgettest::CreateIndicatorDocumentTables(db);
        }
    }
    void Account(const QString& code, const QString& name, const QString& k4 = QStringLiteral("9"))
    {
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                            "VALUES(%1,%2,1,'a','0',1,'','','','',%3)")
                 .arg(SqlQuote(code), SqlQuote(name), SqlQuote(k4)));
    }
    void Bind(int role, const QString& code)
    {
        // Writes only the parameter. The account must be added separately, and a second role for
        // an existing account needs Bind alone, because Role inserts the account each time.
        lxtest::PutParam(&db, 9136, role, QStringLiteral("r"), code);
    }
    // An account bound to a role.
    void Role(int role, const QString& code)
    {
        Account(code, QStringLiteral("科目") + code);
        Bind(role, code);
    }
    void Indicator(const QString& budgetSubject, const QString& unit, double amount, const QString& jc = QStringLiteral("0"),
                   const QString& lb = QStringLiteral("20"))
    {
        // Document number and RN are the same for each row, so rows differ only by the arguments.
        // The four texts fill %1 to %4 and the amount then takes %5, the lowest marker left.
        Exec(QStringLiteral("INSERT INTO YsZb(DH,LB,KNO0,KNO4,JC,RN,MY) VALUES('00001',%1,%2,%3,%4,0,%5)")
                 .arg(SqlQuote(lb), SqlQuote(budgetSubject), SqlQuote(unit), SqlQuote(jc))
                 .arg(amount));
    }
    // A journal row of the sub-account ledger (f 1 debit, -1 credit).
    void Journal(const QString& subject, const QString& unit, int f, double amount, const QString& month = QStringLiteral("03"),
                 const QString& voucher = QStringLiteral("0001"), const QString& budgetSubject = QString())
    {
        // The month goes into TT only; T stays at 20170301 whatever month is passed.
        Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC) VALUES('20170301',%1,0,%2,%3,%4,%5,%6,0,%7,'0')")
                 .arg(SqlQuote(voucher), SqlQuote(subject), SqlQuote(budgetSubject), SqlQuote(unit))
                 .arg(f)
                 .arg(amount)
                 .arg(SqlQuote(month)));
    }
    static PaymentSlipRow Header(int kind, const QString& number, const QString& date = QStringLiteral("20170310"))
    {
        PaymentSlipRow h;
        h.Fs = kind;
        h.DH = number;
        h.T = date;
        // Characters 4 and 5 of the yyyymmdd date are the month: "20170310" gives "03".
        h.TT = date.mid(4, 2);
        return h;
    }
    static PaymentSlipRow Line(int kind, const QString& subject, const QString& budgetSubject, const QString& unit,
                               double amount, const QString& summary = QStringLiteral("拨款"))
    {
        PaymentSlipRow l;
        l.Fs = kind;
        l.KNO = subject;
        l.KNO0 = budgetSubject;
        l.KNO4 = unit;
        l.My = amount;
        l.Mry = summary;
        // Default bank accounts. A test that needs them to exist has to insert rows 0001 and 0002
        // itself.
        l.MNO0 = QStringLiteral("0001");
        l.MNO1 = QStringLiteral("0002");
        return l;
    }
    // "DH|RN|My" of the stored rows of a class.
    QStringList Stored(const QString& where = QStringLiteral("Fs<='3'"))
    {
        // The condition is put into the SQL as it stands, so it must be valid SQL. Fs is a text
        // column, hence the quoted '3' in the default, which covers kinds 0 to 3.
        return Texts(QStringLiteral("Select Rtrim(DH)+'|'+CStr(RN)+'|'+Format(My,'0.00') From YsMoney Where %1 "
                                    "Order By DH,RN")
                         .arg(where));
    }
    void Operator(const QString& number) { app.GetOperEnv().SetOperator(number, QStringLiteral("员") + number); }
    // Closing month 3 catches slips made with Header's default date, as their TT is "03".
    void CloseMonth(int month) { Exec(QStringLiteral("Update SYSTAB Set MM=%1").arg(month)); }
};

} // namespace treasurytest
