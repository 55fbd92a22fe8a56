/*
 * Checks the rows of the three indicator ledgers as loaded from the database, before a window
 * formats them. A test stores rows with Put and then calls Ledger, which runs the load and has
 * Show turn each ledger row into one text, so a whole ledger is compared as a list of strings.
 * Each Ledger call reads the table again, so a change between two calls shows in the second. The
 * general ledger, kind 0, has seven amounts per row, kinds 1 and 2 have three.
 */
#include "tests/budget/IndicatorFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace indicatortest;

class IndicatorLedgerRows : public IndicatorYear {
protected:
    // One stored row: document number, kind, subject, department, unit, amount.
    void Put(const QString& dh, int kind, const QString& subject, const QString& department, const QString& unit,
             double amount, int number, const QString& source = QString(), const QString& from = QString())
    {
        IndicatorRow r = MakeRow(MakeHeader(dh, kind), subject, unit, amount);
        r.KNO1 = department;
        r.WNO = number;
        r.DM = source;
        // Without a source subject of its own, an amount counts as taken from the subject it is
        // booked on.
        r.DK = from.isEmpty() ? subject : from;
        // line keeps rising across the documents of one test and starts at 0 in the next, because
        // the framework builds a new fixture object for each test.
        r.Insert(false, line++, 0, 0, &db, dbFailOnError);
    }
    // "subject|number|unit|c0/c1/..." for each ledger row; the total as its label.
    QStringList Show(const IndicatorRowArray& rows)
    {
        QStringList out;
        for (const IndicatorRow& r : rows) {
            QStringList amounts;
            for (double a : r.ColumnAmounts) {
                // QString::number keeps six significant digits: 1300 stays 1300, but 1234567.5
                // would read 1.23457e+06, so amounts in these tests have to stay short.
                amounts << QString::number(a);
            }
            // The year total is recognised by the leading blanks of its Mry; other rows show KNO0,
            // which is empty on detail rows. The loaded WNZ already holds word and number
            // together, as in 财预1.
            out << (r.Mry.startsWith(QLatin1Char(' ')) ? r.Mry.trimmed() : r.KNO0) + QLatin1Char('|') + r.WNZ +
                       QLatin1Char('|') + r.KNO4 + QLatin1Char('|') + amounts.join(QLatin1Char('/'));
        }
        return out;
    }
    QStringList Ledger(int kind, const QString& subject, int flag = 0, int group = 3, const QString& department = QString())
    {
        IndicatorRow work;
        IndicatorRowArray rows;
        // The query takes group before kind and the flag last, unlike the parameters of this
        // method.
        const int count = work.LoadIndicatorLedgerRows(LedgerItems().Levels(), {group, kind, subject, department, flag != 0}, rows, &db);
        EXPECT_EQ(count, rows.size());
        return Show(rows);
    }
    int line = 0;
};

TEST_F(IndicatorLedgerRows, NoMatchingRowLeavesTheYearTotalAlone)
{
    Put(QStringLiteral("00001"), 11, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 1000, 1);
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        const QString zeros = kind == 0 ? QStringLiteral("0/0/0/0/0/0/0") : QStringLiteral("0/0/0");
        EXPECT_EQ(Ledger(kind, QStringLiteral("3999")), QStringList{QStringLiteral("本年合计|||") + zeros});
        EXPECT_EQ(Ledger(kind, QString(), 0, 7), QStringList{QStringLiteral("本年合计|||") + zeros});
        EXPECT_EQ(Ledger(kind, QString(), 1, 3, QStringLiteral("8'9")), QStringList{QStringLiteral("本年合计|||") + zeros});
    }
}

TEST_F(IndicatorLedgerRows, GeneralLedgerSpreadsKindsAndSumsHeaders)
{
    Put(QStringLiteral("00001"), 11, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 1000, 1);
    Put(QStringLiteral("00002"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 600, 2,
        QStringLiteral("00001"));
    Put(QStringLiteral("00002"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 100, 2,
        QStringLiteral("00001"));
    Put(QStringLiteral("00002"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9202"), 50, 2,
        QStringLiteral("00001"));
    Put(QStringLiteral("00003"), 22, QStringLiteral("3200201"), QStringLiteral("802"), QStringLiteral("91"), 300, 3);
    Put(QStringLiteral("00004"), 20, QStringLiteral("3200201"), QStringLiteral("802"), QStringLiteral("9203"), 120, 4);
    // For 320, kind 20 gives 120 and kind 10 gives 600 + 100 + 50 = 750, together 870. Still to
    // allocate are 300 - 120 = 180 and 1000 - 750 = 250, together 430, and 870 + 430 = 1300. An
    // allocation's detail row carries its amount twice, once as allocated and once negative as
    // pending. Document and unit texts that repeat the row before are left empty.
    EXPECT_EQ(Ledger(0, QString()),
              (QStringList{"320|||120/750/870/180/250/430/1300",  // 已分本级 … 指标合计 over both subjects
                           "32001|||0/750/750/0/250/250/1000",
                           "3200102|||0/750/750/0/250/250/1000",
                           "|财预1|91|0/0/0/0/1000/0/0",
                           "|财预2|9201|0/600/0/0/-600/0/0",
                           "|||0/100/0/0/-100/0/0",
                           "||9202|0/50/0/0/-50/0/0",
                           "32002|||120/0/120/180/0/180/300",
                           "3200201|||120/0/120/180/0/180/300",
                           "|财预3|91|0/0/0/300/0/0/0",
                           "|财预4|9203|120/0/0/-120/0/0/0",
                           "本年合计|||120/750/870/180/250/430/1300"}));
}

TEST_F(IndicatorLedgerRows, TheFilterCodeGetsAHeaderOnlyForItsOwnRows)
{
    Put(QStringLiteral("00001"), 11, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 10, 1);
    Put(QStringLiteral("00002"), 11, QStringLiteral("32001"), QStringLiteral("801"), QStringLiteral("91"), 5, 2);
    // The header for 32001 sums only the row booked on that very code, 5, and not the 10 below it.
    // The total has both, 15.
    EXPECT_EQ(Ledger(1, QStringLiteral("32001")), (QStringList{"32001|||5/0/5", "|财预2|91|5/0/0", "3200102|||10/0/10",
                                                               "|财预1|91|10/0/0", "本年合计|||15/0/15"}));
    Exec({QStringLiteral("Delete From YsZb Where DH='00002'")});
    EXPECT_EQ(Ledger(1, QStringLiteral("32001")), (QStringList{"3200102|||10/0/10", "|财预1|91|10/0/0", "本年合计|||10/0/10"}));
    // A wildcard in the filter stays one; an apostrophe is a literal.
    EXPECT_EQ(Ledger(1, QStringLiteral("3200?02")).size(), 3);
    EXPECT_EQ(Ledger(1, QStringLiteral("32'")).size(), 1);
}

TEST_F(IndicatorLedgerRows, ARowWithoutDepartmentHeadsTheRowsAfterItAndCountsInTheTotal)
{
    Put(QStringLiteral("00001"), 11, QStringLiteral("3200102"), QString(), QStringLiteral("91"), 7, 1);
    Put(QStringLiteral("00002"), 11, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 10, 2);
    // The 7 without a department and the 10 of 801 must both reach the top header and the total,
    // 17 each.
    const QStringList rows = Ledger(1, QString());
    EXPECT_EQ(rows.last(), QStringLiteral("本年合计|||17/0/17"));
    EXPECT_EQ(rows.first(), QStringLiteral("320|||17/0/17"));
}

TEST_F(IndicatorLedgerRows, PendingAndSuperiorLedgersListTheAllocations)
{
    Put(QStringLiteral("00001"), 11, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 1000, 1);
    // Booked on 3200103 but taken from 3200102: the superior ledger lists the 600 under the source
    // subject, so no header for 3200103 appears.
    Put(QStringLiteral("00002"), 10, QStringLiteral("3200103"), QStringLiteral("801"), QStringLiteral("9201"), 600, 2,
        QStringLiteral("00001"), QStringLiteral("3200102"));
    Put(QStringLiteral("00003"), 22, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 80, 3);
    Put(QStringLiteral("00004"), 20, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9202"), 30, 4);
    // A transfer row (OP 9) stays out.
    Exec({QStringLiteral("INSERT INTO YsZb(DH,LB,OP,KNO0,KNO1,JC,MY,WNZ,WNO) VALUES('00002','11','9','3200103','801','0',600,'',0)")});
    // With the flag off the 600 allocated are left out and 1000 stays pending; with it on, below,
    // 1000 - 600 = 400. Were the OP 9 row counted, 1600 would be received.
    EXPECT_EQ(Ledger(1, QString()), (QStringList{"320|||1000/0/1000", "32001|||1000/0/1000", "3200102|||1000/0/1000",
                                                 "|财预1|91|1000/0/0", "本年合计|||1000/0/1000"}));
    EXPECT_EQ(Ledger(1, QString(), 1), (QStringList{"320|||1000/600/400", "32001|||1000/600/400", "3200102|||1000/600/400",
                                                    "|财预1|91|1000/0/0", "|财预2|9201|0/600/0",
                                                    "本年合计|||1000/600/400"}));
    EXPECT_EQ(Ledger(2, QString(), 1), (QStringList{"320|||80/30/50", "32001|||80/30/50", "3200102|||80/30/50",
                                                    "|财预3|91|80/0/0", "|财预4|9202|0/30/0", "本年合计|||80/30/50"}));
}

} // namespace
