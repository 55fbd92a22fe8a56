// The accounts of the balance table listed lean (code, name, auxiliary
// accounting) against the chart's full records: the same accounts in the
// same order with the same names, the same sums and drops, and a listing
// kept for the connection only while the chart stays as it was.
#include "books/ComputeBalanceTable.h"
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/UserMessage.h"
#include "ledger/CZwSubt.h"
#include "tests/books/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using bookstest::Line;

// Sets up a chart and a few postings, then reads the accounts two ways: as full CZwSubt records
// through FullListing and as CodeListEntry rows from ListBalanceAccounts. Both Lines overloads
// write code, name and auxiliary flag in the same form, and Figures adds the computed columns, so
// the two ways can be compared as plain text.
class BalanceListing : public bookstest::BooksYear {
protected:
    void SetUp() override
    {
        BooksYear::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it must be asked
        // for here before the database is used.
        if (HasFatalFailure()) {
            return;
        }
        // Codes whose segments order otherwise as numbers than as texts,
        // a NULL name, blanks stored at a name's start and end, a NULL
        // auxiliary flag, Chinese names and five levels.
        Account("101", "现金");
        Account("101-1", "人民币");
        // As text 101-10 comes before 101-2, as numbers after it. 101-02 below equals 101-2 as a
        // number but is a separate account, so the order between them must not depend on the
        // segments' values alone.
        Account("101-10", "第十");
        Account("101-2", "备用金");
        Account("101-2-1", "零用");
        Account("101-2-1-1", "甲");
        Account("101-2-1-1-1", "甲一");
        Account("101-02", "零二");
        Account("121", "材料");
        Account("121-1", "钢材");
        Account("121-2", "美元");
        Account("2", "负债");
        Account("2-1", "应付");
        Exec({"UPDATE Subt SET FZ='1' WHERE KNO='121-1'", "UPDATE Subt SET FZ='2' WHERE KNO='121-2'",
              "UPDATE Subt SET NA=NULL WHERE KNO='101-10'", "UPDATE Subt SET NA='  两端空格  ' WHERE KNO='101-02'",
              "UPDATE Subt SET FZ=NULL WHERE KNO='2-1'"});
        // The lines of January 1 have no voucher and precede the March period queried below; the
        // others fall inside it. One is posted on the fifth level, so the accounts above it get
        // their figures only by summing. 101-02 and 101-10 get no postings at all, which gives the
        // drops something to act on.
        const Line lines[] = {
            {.date = "20170101", .account = "101-1", .amount = 500},
            {.date = "20170305", .voucher = "0001", .account = "101-1", .amount = 100, .quantity = 3},
            {.date = "20170310", .voucher = "0002", .account = "101-2-1-1-1", .side = -1, .amount = 30},
            {.date = "20170101", .account = "121-1", .amount = 1000, .quantity = 10},
            {.date = "20170315", .voucher = "0004", .account = "121-1", .amount = 500, .quantity = 5},
            {.date = "20170101", .account = "121-2", .amount = 650, .quantity = 100},
            {.date = "20170320", .voucher = "0003", .account = "2-1", .side = -1, .amount = 200},
        };
        for (const Line& l : lines) {
            Post(l);
        }
    }

    // The full records as the table listed them before: the tree of
    // figures, or the next level.
    CLxDataArray FullListing(const QString& code, bool subtree)
    {
        CZwSubt start(CZwSubt::kAccounts);
        start.Code() = code;
        CLxDataArray accounts;
        if (subtree) {
            start.LoadFigureTree(&db, accounts, true);
        } else {
            start.SelectAll(&db, accounts, CLxData::kChildren);
        }
        return accounts;
    }
    static QStringList Lines(const CLxDataArray& accounts)
    {
        QStringList out;
        for (int i = 0; i < accounts.GetSize(); ++i) {
            CZwSubt a(CZwSubt::kAccounts);
            // The array holds general records, so each one is assigned to a CZwSubt before its
            // fields can be read by name.
            a.Assign(accounts[i]);
            out << a.Code() + QLatin1Char('|') + a.Name() + QLatin1Char('|') + a.Auxiliary();
        }
        return out;
    }
    static QStringList Lines(const QList<CodeListEntry>& accounts)
    {
        QStringList out;
        for (const CodeListEntry& a : accounts) {
            out << a.code + QLatin1Char('|') + a.name + QLatin1Char('|') + a.flag;
        }
        return out;
    }
    // The values are indexed by column first and account second, so the lines must come from the
    // same list, after the computation, or rows and figures no longer match. The kind goes first
    // in the output, so a difference in it fails the comparison too.
    static QStringList Figures(const QStringList& lines, const BalanceArrays& v, int kind)
    {
        QStringList out{QString::number(kind)};
        for (int i = 0; i < lines.size(); ++i) {
            QStringList cells{lines[i]};
            for (int j = 0; j < 6; ++j) {
                cells << QString::number(v[j][i], 'f', 4);
            }
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
};

TEST_F(BalanceListing, TheLeanListingAndItsFiguresEqualTheFullRecords)
{
    // The empty code starts from the whole chart, and 9 is no account, so both ways must also
    // agree where there is nothing to list.
    const char* const codes[] = {"", "101", "101-2", "121", "2", "9"};
    for (const char* code : codes) {
        for (const bool subtree : {true, false}) {
            // The two low bits are the two drop options of the computation, so 0 to 3 covers every
            // combination of them.
            for (const int drops : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::string(code) + (subtree ? " subtree" : " next level") + " drops " +
                             std::to_string(drops));
                const QString c = QString::fromUtf8(code);
                // Both listings are read again in each round, because the computation takes the
                // list itself and its drops can shorten it.
                CLxDataArray full = FullListing(c, subtree);
                UserMessage message;
                QList<CodeListEntry> lean = ListBalanceAccounts(&db, CZwSubt::kAccounts, c, subtree, message);
                EXPECT_TRUE(message.IsEmpty()) << message.text.toStdString();
                // Stops the test on a difference, since the figures below belong to accounts by
                // position and would mean nothing for unequal lists.
                ASSERT_EQ(Lines(lean), Lines(full));

                const LedgerQuery query{.accounts = c, .startDate = "20170301", .endDate = "20170331"};
                BalanceArrays fullValues, leanValues;
                int fullKind = -1, leanKind = -1;
                const int fullCount =
                    ComputeBalanceTable(query, drops & 1, drops & 2, &db, fullKind, full, fullValues);
                const int leanCount =
                    ComputeBalanceTable(query, drops & 1, drops & 2, &db, leanKind, lean, leanValues);
                EXPECT_EQ(leanCount, fullCount);
                // The lines are taken anew from the lists after the computation, so this compares
                // which accounts remain as well as their figures.
                EXPECT_EQ(Figures(Lines(lean), leanValues, leanKind), Figures(Lines(full), fullValues, fullKind));
            }
        }
    }
}

TEST_F(BalanceListing, AKeptListingGoesWhenTheChartChanges)
{
    UserMessage message;
    const QList<CodeListEntry> before = ListBalanceAccounts(&db, CZwSubt::kAccounts, QString(), true, message);
    // Unchanged: the same listing again.
    EXPECT_EQ(Lines(ListBalanceAccounts(&db, CZwSubt::kAccounts, QString(), true, message)), Lines(before));
    struct Change {
        const char* sql;
        const char* expected;  // a line the listing holds after it
    };
    // The changes build on each other. Only the first alters the number of accounts; a rename or a
    // new flag leaves it the same, so a kept listing checked by count alone would go stale. Names
    // below the first level are expected with leading blanks, two on the second level.
    const Change changes[] = {
        {"INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
         "VALUES('101-3','暂付',2,'0','1','','0',1,0,'','','','','')",
         "101-3|  暂付|1"},
        {"UPDATE Subt SET NA='现金二' WHERE KNO='101'", "101|现金二|0"},
        {"UPDATE Subt SET FZ='2' WHERE KNO='2-1'", "2-1|  应付|2"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.sql);
        db.Execute(QString::fromUtf8(change.sql));
        const QList<CodeListEntry> after = ListBalanceAccounts(&db, CZwSubt::kAccounts, QString(), true, message);
        EXPECT_TRUE(Lines(after).contains(QString::fromUtf8(change.expected))) << Lines(after).join('\n').toStdString();
        // The line above proves that the change arrived; this one proves that the rest of the
        // listing still equals a fresh read of the chart.
        EXPECT_EQ(Lines(after), Lines(FullListing(QString(), true)));
    }
}

} // namespace
