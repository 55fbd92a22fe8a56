// "This account and everything below it": every book that reads one account's
// subtree selects the same rows, whatever the code holds. Codes with the
// wildcards of either dialect (_ % * ? # [) or an apostrophe stand beside
// codes those wildcards would match.
#include "books/AmountLedger.h"
#include "books/ComputeBalanceTable.h"
#include "books/MultiColumnLedger.h"
#include "books/QuantityLedger.h"
#include "books/ReadAccountMovements.h"
#include "books/PostInterestRows.h"
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "ledger/AccountMaintenance.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/jet/CDaoRowReader.h"
#include "tests/books/BooksFixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using bookstest::BooksYear;

class AccountScope : public BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Bound, so that the codes' own characters stay as they are.
        int voucher = 1;
        for (const char* code : kCodes) {
            const QString c = QString::fromUtf8(code);
            db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                      "VALUES(?,'科目',?,'0','0','','0',1,0,'','','','','')"),
                       dbFailOnError, {c, int(c.count(QLatin1Char('-'))) + 1});
            for (const auto& [date, no, amount] : {std::tuple{"20170101", QString(), 1.0},
                                                   std::tuple{"20170310", QString::number(voucher++).rightJustified(4, QLatin1Char('0')), 2.0}}) {
                db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                          "VALUES(?,?,1,?,'摘要',?,1,?,0,'4',?,'102','0','0')"),
                           dbFailOnError, {QString::fromUtf8(date), no, no, c, amount, QString::fromUtf8(date).mid(4, 2)});
            }
        }
    }

    // The distinct codes of one column of a statement's rows, sorted.
    QStringList Codes(const QString& sql, int column = 0, const JetParams& params = {})
    {
        QSet<QString> found;
        CDaoRowReader reader(&db, sql, params);
        while (reader.MoveNext()) {
            found.insert(QString::fromUtf8(reader.GetUtf8(column).toByteArray()).trimmed());
        }
        QStringList out(found.cbegin(), found.cend());
        out.sort();
        return out;
    }
    QStringList Codes(const BoundStatement& statement, int column = 0)
    {
        return Codes(statement.sql, column, statement.params);
    }
    // The chart's codes a condition selects, written out and bound.
    QStringList Chart(const Condition& where)
    {
        const QStringList written = Codes(QStringLiteral("Select KNO From Subt ") + where.Where());
        EXPECT_EQ(Codes(QStringLiteral("Select KNO From Subt ") + where.BoundWhere(), 0, where.Params()), written);
        return written;
    }

    // The balance table's closing balances of the listed codes, in their order.
    QList<double> Closing(const QString& scope, const QStringList& codes)
    {
        QList<CodeListEntry> accounts;
        for (const QString& c : codes) {
            accounts.append(CodeListEntry{c, c, QStringLiteral("0")});
        }
        BalanceArrays values;
        int kind = 0;
        ComputeBalanceTable(LedgerQuery{.accounts = scope, .startDate = "20170101", .endDate = "20171231"}, false,
                            false, &db, kind, accounts, values);
        return values[kClosingBalance];
    }

    static constexpr const char* kCodes[] = {
        "1_1", "1_1-01", "101", "101-01",        // _ is one character in SQL's Like
        "1%1", "1%1-01", "1221", "1221-01",      // % any run
        "1*", "1*-01", "12", "12-01", "1x-01",   // * any run in Jet's Like
        "1[2", "1[2-01", "1[2x", "1[2x-01",      // [ opens a class
        "1?", "1?-01", "1#", "1#-01",            // ? one character, # one digit (12 above)
        "1'", "1'-01",                           // an apostrophe ends a quoted text
    };
    // The codes whose subtrees the tests read.
    static constexpr const char* kScopes[] = {"1_1", "1%1", "1*", "1[2", "1?", "1#", "1'", "101", "12"};
};

TEST_F(AccountScope, EveryBookSelectsTheCodeAndItsSubtreeOnly)
{
    const QString kno = QStringLiteral("KNO");
    for (const char* scope : kScopes) {
        const QString code = QString::fromUtf8(scope);
        SCOPED_TRACE(code.toStdString());
        const QStringList subtree = QStringList{code, code + QStringLiteral("-01")};
        const QStringList below{code + QStringLiteral("-01")};

        EXPECT_EQ(Chart(Condition::CodeOrBelow(kno, code)), subtree);
        EXPECT_EQ(Chart(Condition::CodesBelow(kno, code)), below);

        // The balance table from the journal.
        EXPECT_EQ(Codes(BalanceTableSql(0, 0, code, "20170101", "20171231", "P0"), 6), subtree);
        // The interest table's movements, balances before the start and openings.
        EXPECT_EQ(
            Codes(InterestMovementSql(LedgerQuery{.accounts = code, .startDate = "20170101", .endDate = "20171231"})),
            subtree);
        EXPECT_EQ(Codes(InterestBalanceBeforeSql(LedgerQuery{.accounts = code, .startDate = "20170401"})), subtree);
        EXPECT_EQ(Codes(InterestOpeningSql(LedgerQuery{.accounts = code})), subtree);

        // The chart: a leaf is an account without codes below it; its count of the subtree.
        AccountMaintenance chart(CZwSubt::kAccounts, &db, ChartAccess{});
        EXPECT_FALSE(chart.IsLeaf(code));
        EXPECT_TRUE(chart.IsLeaf(code + QStringLiteral("-01")));
        EXPECT_TRUE(chart.CanEnter(code));
        EXPECT_EQ(CountChartAccounts(&db, CZwSubt::kAccounts, code), 2);
        CZwSubt account(CZwSubt::kAccounts);
        account.Code() = code;
        CLxDataArray rows;
        account.SelectAll(&db, rows, CLxData::kSubtree);
        QStringList listed;
        for (int i = 0; i < rows.GetSize(); ++i) {
            CZwSubt row(CZwSubt::kAccounts);
            row.Assign(rows[i]);
            listed << row.Code();
        }
        listed.sort();
        EXPECT_EQ(listed, subtree);
    }
}

// The balance table of one account's subtree sums the entries of the code
// and its sub-accounts only, from the kept totals and from the journal alike:
// each account holds 1 opening and 2 in March.
TEST_F(AccountScope, TheBalanceTableSumsOnlyTheChosenSubtree)
{
    ASSERT_TRUE(JournalTotalsKept(&db));
    for (bool kept : {true, false}) {
        if (!kept) {
            SuspendJournalTotals(&db);
            ASSERT_FALSE(JournalTotalsKept(&db));
        }
        for (const char* scope : kScopes) {
            const QString code = QString::fromUtf8(scope);
            SCOPED_TRACE(code.toStdString() + (kept ? " kept totals" : " journal"));
            EXPECT_EQ(Closing(code, {code, code + QStringLiteral("-01")}), (QList<double>{6.0, 3.0}));
        }
    }
}

// Interest is posted to accounts without sub-accounts: a code whose
// wildcards would match another account's sub-accounts is still a leaf.
TEST_F(AccountScope, InterestIsPostedToEveryLeafWhateverItsCodeHolds)
{
    const QStringList leaves{"2?", "2#", "2*", "2_", "2%", "2'", "2[1"};
    for (const QString& c : leaves + QStringList{"21", "21-01"}) {
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                  "VALUES(?,'科目',?,'0','0','','0',1,0,'','','','','')"),
                   dbFailOnError, {c, int(c.count(QLatin1Char('-'))) + 1});
    }
    const QStringList codes = leaves + QStringList{"21", "1*", "1[2"};
    QStringList amounts;
    for (int i = 0; i < codes.size(); ++i) {
        amounts << QString::number(i + 1);
    }
    int posted = 0;
    ASSERT_EQ(PostInterestRows(&db, QStringLiteral("20171221"), QStringLiteral("利息"), codes, amounts,
                               QStringLiteral("P0"), 1, QStringLiteral("102"), &posted, {}),
              InterestPosting::Posted);
    EXPECT_EQ(posted, leaves.size());
    EXPECT_EQ(Codes(QStringLiteral("Select KNO From P0 Where MRY=?"), 0, {QStringLiteral("利息")}),
              [&] {
                  QStringList sorted = leaves;
                  sorted.sort();
                  return sorted;
              }());
}

// The multi-column ledger reads the entries below the account: its detail
// rows are the vouchers of the sub-accounts, never those of codes its
// wildcards would match.
TEST_F(AccountScope, TheMultiColumnLedgerReadsOnlyTheAccountsBelow)
{
    for (const QString code : {"1_1", "1%1", "1*", "1[2"}) {
        SCOPED_TRACE(code.toStdString());
        QStringList codes;
        QStringList names;
        QList<int> widths;
        const int debit = ListMultiColumnAccounts(1, code, codes, names, widths, &db);
        EXPECT_EQ(codes, QStringList{code + QStringLiteral("-01")});
        QList<MultiColumnLedgerRow> rows;
        BuildMultiColumnLedger(LedgerQuery{.accounts = code, .startMonth = "03", .endMonth = "03"}, codes, debit, false,
                               rows, &db);
        QStringList vouchers;
        for (const MultiColumnLedgerRow& row : rows) {
            if (!row.voucherNo.isEmpty()) {
                vouchers << row.voucherNo;
            }
        }
        EXPECT_EQ(vouchers.size(), 1) << vouchers.join(QLatin1Char(',')).toStdString();
    }
}

// The amount ledgers take lists and patterns with '?' and '*'; any other
// character of a code, the other dialect's wildcards and '[' among them,
// stands for itself. The quantity ledger reads its one code.
TEST_F(AccountScope, TheAmountAndQuantityLedgersReadTheCodeAndItsSubtreeOnly)
{
    for (const QString code : {"1_1", "1%1", "1[2", "101", "12"}) {
        SCOPED_TRACE(code.toStdString());
        const LedgerQuery query{.accounts = code, .startMonth = "03", .endMonth = "03"};
        QList<LedgerRow> entries;
        BuildAmountLedger(query, entries, &db);
        QStringList vouchers;
        for (const LedgerRow& row : entries) {
            if (!row.voucherNo.isEmpty()) {
                vouchers << row.voucherNo;
            }
        }
        EXPECT_EQ(vouchers.size(), 2) << vouchers.join(QLatin1Char(',')).toStdString();

        QList<LedgerRow> months;
        BuildMonthlyLedger(query, months, &db);
        ASSERT_FALSE(months.isEmpty());
        EXPECT_DOUBLE_EQ(months.last().debit, 4.0);

        QList<QuantityLedgerRow> quantities;
        BuildQuantityLedger(query, quantities, &db);
        ASSERT_FALSE(quantities.isEmpty());
        EXPECT_DOUBLE_EQ(quantities.last().balanceAmount, 3.0);
    }
}

} // namespace
