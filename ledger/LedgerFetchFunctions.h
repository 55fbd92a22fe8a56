#pragma once
// The ledger's formula functions: the account name, the voucher context that
// entry-template generation gives the calculator, and the fetches that sum
// reviewed journal rows (MK '4') of P0, or PM when item masks are given, over
// a period, an account mask and optionally a fetch flag.
#include <QString>

class CCaculateChild;
class CDaoDatabase;
class Condition;
struct FetchPeriod;

class LedgerFetchFunctions {
public:
    // yearDb: the session's open year file (nullptr: none), which account
    // names come from and which the fetches read by default; dataFileExt:
    // the extension of the configuration's year files, the only other files
    // a fetch may read.
    LedgerFetchFunctions(CCaculateChild& calc, CDaoDatabase* yearDb, const QString& dataFileExt)
        : m_calc(calc), m_yearDb(yearDb), m_dataFileExt(dataFileExt)
    {
    }

    // 1 evaluated (result and type set), 0 the name is not the ledger's, -1
    // failed with the calculator's error code set.
    int Call(const QString& name, const QString& args, QString& result, int& type);

private:
    // The arguments of a fetch as written: the account (with item masks),
    // the period and the data file; blank ones take their defaults.
    struct FetchArgs {
        QString account;
        QString other;   // the second account of the tl and k functions
        QString period;
        QString file;
    };

    int CallContext(const QString& name, const QString& args, QString& result, int& type);
    int CallK(const QString& name, const QString& args, QString& result, int& type);
    // kind: the normal form ("fj", "ydm", ...); flags: the fetch flag's
    // digits, each a value of bz that counts ("" for every row).
    bool FetchMovement(const QString& kind, bool quantity, const FetchArgs& a, const QString& flags, double& value);
    // A fetch of a single account code in a month of digits, on the kept
    // statement of its shape; month in the journal's form.
    bool FetchPlain(const QString& kind, bool quantity, const FetchArgs& a, const QString& month, const QString& flags,
                    double& value);
    bool FetchTotals(const QString& kind, bool quantity, const FetchArgs& a, const QString& flags, double& value);
    bool FetchBetween(const QString& name, const FetchArgs& a, const QString& flags, double& value);

    // The account argument as a condition on KNO and the item columns;
    // items tells whether item fields were given.
    bool AccountCondition(const QString& account, Condition& condition, bool& items);
    // The account mask as a condition on KNO: the code with its subtree.
    bool AccountMaskCondition(const QString& mask, Condition& condition);
    // The period argument's months ("#y" when blank).
    bool ReadPeriod(const QString& period, int mode, FetchPeriod& months);
    // The data file the argument names, opened for reading; only the open
    // year file or another year file of its account set, else -206.
    CDaoDatabase* DataFile(const QString& file);

    CCaculateChild& m_calc;
    CDaoDatabase* m_yearDb;
    QString m_dataFileExt;
};
