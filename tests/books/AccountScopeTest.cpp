// "This account and everything below it": every book that reads one account's
// subtree selects the same rows, whatever the code holds. Codes with the
// wildcards of either dialect (_ % * [) stand beside codes those wildcards
// would match.
#include "books/AmountLedger.h"
#include "books/ComputeBalanceTable.h"
#include "books/MultiColumnLedger.h"
#include "books/QuantityLedger.h"
#include "books/ReadAccountMovements.h"
#include "core/AccountScope.h"
#include "core/DatabaseAccess.h"
#include "ledger/AccountMaintenance.h"
#include "ledger/CZwSubt.h"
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
    QStringList Codes(const QString& sql, int column = 0)
    {
        QSet<QString> found;
        CDaoRowReader reader(&db, sql);
        while (reader.MoveNext()) {
            found.insert(QString::fromUtf8(reader.GetUtf8(column).toByteArray()).trimmed());
        }
        QStringList out(found.cbegin(), found.cend());
        out.sort();
        return out;
    }

    static constexpr const char* kCodes[] = {
        "1_1", "1_1-01", "101", "101-01",        // _ is one character in SQL's Like
        "1%1", "1%1-01", "1221", "1221-01",      // % any run
        "1*", "1*-01", "12", "12-01", "1x-01",   // * any run in Jet's Like
        "1[2", "1[2-01", "1[2x", "1[2x-01",      // [ opens a class
    };
};

TEST_F(AccountScope, EveryBookSelectsTheCodeAndItsSubtreeOnly)
{
    const QString kno = QStringLiteral("KNO");
    for (const QString code : {"1_1", "1%1", "1*", "1[2", "101", "12"}) {
        SCOPED_TRACE(code.toStdString());
        const QStringList subtree = QStringList{code, code + QStringLiteral("-01")};
        const QStringList below{code + QStringLiteral("-01")};

        EXPECT_EQ(Codes(QStringLiteral("Select KNO From Subt Where ") + CodeOrBelow(kno, code)), subtree);
        EXPECT_EQ(Codes(QStringLiteral("Select KNO From Subt Where ") + CodesBelow(kno, code)), below);
        const BoundCondition bound = CodeOrBelowBound(kno, code);
        EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Subt Where ") + bound.sql, bound.params), 2);

        // The balance table.
        EXPECT_EQ(Codes(BalanceTableSql(0, 0, code, "20170101", "20171231", "P0"), 6), subtree);
        // The interest table's movements, balances before the start and openings.
        EXPECT_EQ(
            Codes(InterestMovementSql(LedgerQuery{.accounts = code, .startDate = "20170101", .endDate = "20171231"})),
            subtree);
        EXPECT_EQ(Codes(InterestBalanceBeforeSql(LedgerQuery{.accounts = code, .startDate = "20170401"})), subtree);
        EXPECT_EQ(Codes(InterestOpeningSql(LedgerQuery{.accounts = code})), subtree);

        // The chart: a leaf is an account without codes below it.
        AccountMaintenance chart(CZwSubt::kAccounts, &db);
        EXPECT_FALSE(chart.IsLeaf(code));
        EXPECT_TRUE(chart.IsLeaf(code + QStringLiteral("-01")));
    }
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
