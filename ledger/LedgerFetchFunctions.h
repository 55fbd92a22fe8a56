#pragma once
// The ledger's formula functions: the account name, the voucher context that
// entry-template generation gives the calculator, and the fetches that sum
// reviewed journal rows (MK '4') of P0, or PM when item masks are given, over
// a period, an account mask and optionally a fetch flag.
#include "platform/jet/DaoTypes.h"

#include <QString>

class CCaculateChild;
class CDaoDatabase;

class LedgerFetchFunctions {
public:
    explicit LedgerFetchFunctions(CCaculateChild& calc) : m_calc(calc) {}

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
    // kind: the normal form ("fj", "ydm", ...); flag: the fetch-flag condition.
    // The conditions of an f, n or y fetch on P0 (items false), or its whole
    // statement on PM (items true).
    bool MovementStatement(const QString& kind, bool quantity, const QString& account, const QString& period,
                           const QString& flag, QString& conditions, bool& items);
    static QString MovementSql(const QString& kind, bool quantity, const QString& conditions, bool items, bool totals);
    bool FetchMovement(const QString& kind, bool quantity, const FetchArgs& a, const QString& flag, double& value);
    // A fetch of a single account code in a month of digits, on the kept
    // statement of its shape; month in the journal's form.
    bool FetchPlain(const QString& kind, bool quantity, const FetchArgs& a, const QString& month, const QString& flag,
                    double& value);
    bool FetchTotals(const QString& kind, bool quantity, const FetchArgs& a, const QString& flag, double& value);
    bool FetchBetween(const QString& name, const FetchArgs& a, const QString& flag, double& value);

    // The account argument as conditions on KNO and the item columns, each
    // followed by " And "; items tells whether item fields were given.
    bool AccountCondition(const QString& account, QString& condition, bool& items);
    // The account mask as a condition on KNO: the code with its subtree.
    bool AccountMaskCondition(QString& mask);
    bool PeriodCondition(const QString& period, int mode, QString& condition);
    // The data file the argument names, opened for reading; only the open
    // year file or another year file of its account set, else -206.
    CDaoDatabase* DataFile(const QString& file);
    bool SumQuery(CDaoDatabase* db, const QString& sql, double& value);
    // sql with its texts bound already (params).
    bool BoundSumQuery(CDaoDatabase* db, const QString& sql, const JetParams& params, double& value);

    CCaculateChild& m_calc;
};
