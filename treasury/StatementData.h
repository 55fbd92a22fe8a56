#pragma once
// The data set of the revenue and expenditure statement: grouped sums of the
// journal (PM), the indicator rows (YsZb) and the payment slips (YsMoney) of
// this year's file and of the previous year's, each sum row tagged with a
// key and its dimension codes; and the fetch names the statement's formulas
// use to read it ("n0(00-401,1)", "y0125678(01,1)", "ycd(00-301-1,1)" ...).
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CDaoDatabase;

// What the statement asks for.
struct StatementQuery {
    QString month;                 // "01" … "12"
    int itemKind = 0;              // 0 blank, 1 收入, 2 支出, 3 支出(含其他项目), 4 to 9 item group kind − 4
    // What the statement asks of one dimension.
    struct Dimension {
        int group = -1;            // the items' group digit, -1 none
        QString code;              // the code (without group digit) the items begin with
        bool indexed = false;      // the rows are listed by it ("--" for rows without a code)
    };
    Dimension dimensions[5];       // KNO0 … KNO4
    QString department;            // without its group digit, "" none
    bool ownData = true;           // JC '0'
    bool lowerData = false;        // JC '1'
    bool includeUnreviewed = false;
    bool qkdEdition = false;       // the extra-budgetary edition reads no indicator rows
    // What is read of one table of one file.
    struct Source {
        bool read = true;
        QStringList accounts;      // kept to these with their sub-accounts; empty: every account
    };
    // Per file (0 this year, 1 last year) and table (0 PM, 1 YsZb, 2 YsMoney).
    Source sources[2][3];

    // Reads only what fetches of these key fields (field 0 of their
    // arguments, one alternative each, "" for a fetch without one) can
    // match.
    void KeepToKeys(const QStringList& keyFields);
};

class StatementData {
public:
    // The sources of the key's second digit.
    enum Source { Journal = 0, Indicators = 1, DirectSlips = 2, QuotaSlips = 3, ClearingSlips = 4 };

    // Reads this year's file, then the previous year's (previousPath "" when
    // there is none). A previous file that does not open is named in one
    // information message (in told, for the caller to show) and its figures
    // read 0; it is opened read-only.
    void Query(const StatementQuery& query, CDaoDatabase* year, const QString& previousPath,
               UserMessage* told = nullptr);
    // The statements Query runs on a file (pass 0 this year's, 1 last
    // year's), in order (for the tests and the benchmark's reference).
    static QStringList Statements(const StatementQuery& query, int pass = 0);
    // The key fields of the statement fetches a formula makes; FALSE when
    // they cannot be told from its text (then it may read anything).
    static bool FetchKeyFields(const QString& formula, QStringList& keyFields);

    // The class digit of an indicator row's LB + OP; "" for none.
    static QString IndicatorClass(const QString& lbOp);

    // The value of a fetch: name as written ("nd0", "ycd", "f"), its first
    // argument, whether ",1" (the year to date) was given, the row's codes
    // of dimensions KNO0 … KNO4 ("" any) and the amount unit's divisor.
    // handled is FALSE for a name that is no fetch of the statement data.
    double Fetch(const QString& name, const QString& argument, bool yearToDate, const QStringList& rowCodes,
                 double divisor, bool* handled) const;
    // The completed name ("nj", "nd", "fj", "yjm", "ydc" ...), "" when the
    // name cannot be completed.
    static QString CompleteName(const QString& letters);

    int Size() const { return int(texts[0].size()); }
    void Clear();

    // texts[0] key, [1..5] KNO0, KNO1, KNO2, "", KNO4, [6] JC, [7] class.
    QStringList texts[8];
    QList<double> sums[5];
    // The previous year's file was asked for but did not open.
    bool previousMissing = false;

private:
    void ReadFile(const StatementQuery& query, int pass, CDaoDatabase* db);
    // The statement of one table for a pass, "" when it is not read.
    static QString Statement(const StatementQuery& query, int pass, int table);
    // The entries in the order of text column 0 to 5 (key, KNO0 … KNO4),
    // built on first use, and those whose text there begins with prefix.
    const QList<int>& EntriesInOrder(int column) const;
    QList<int> EntriesBeginningWith(int column, const QString& prefix) const;

    // A fetch reads the entries of its narrowest prefix, not all of them.
    mutable std::array<QList<int>, 6> m_order;
};
