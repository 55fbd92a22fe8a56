// The rows of the unit ledgers, the three-column ledger and the payment
// ledger, read from indicator rows, journal rows and payment slips.
#include "budget/IndicatorRow.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "fiscal/PmRow.h"
#include "fiscal/TreasuryEdition.h"
#include "multidim/CCkType.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BusinessPeriods.h"
#include "tests/budget/BudgetModuleYear.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Three ledger loaders are tested against rows written by Put, Voucher and Slip, together with
// reconciliation, the payment ledger and the two array helpers. Loaded rows are flattened to short
// strings, so one expectation covers row order, labels and column amounts together. The tests
// share the year database opened by SetUp and the counter line, which hands out the row numbers.
class UnitLedgerRows : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        // A fatal assertion inside Open() leaves only the function it stands in, so SetUp has to
        // look for the failure itself before it touches db.
        Open();
        if (HasFatalFailure()) {
            return;
        }
        // Slip writes to YsMoney by plain SQL, so the table has to exist before a test body runs;
        // it is created only where the opened year has none.
        if (!TableExists(&db, QStringLiteral("YsMoney"))) {
            app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
        }
    }
    // One indicator row: number, kind, subject, unit, amount, date, document
    // number and category.
    void Put(const char* dh, int kind, const char* subject, const char* unit, double amount,
             const char* date = "20160315", int number = 1, const char* category = "601", CDaoDatabase* to = nullptr)
    {
        IndicatorRow r;
        r.T = QString::fromLatin1(date);
        // The month is cut from the date text: "20160315" gives "03". The month lines of the
        // three-column ledger go by this field and not by the date, as the update of TT in a later
        // test shows.
        r.TT = r.T.mid(4, 2);
        r.DH = QString::fromLatin1(dh);
        r.WNZ = QStringLiteral("财预");
        r.WNO = number;
        r.Mry = QStringLiteral("指标");
        r.LB = kind;
        r.OP = 1;
        r.KNO0 = QString::fromLatin1(subject);
        r.DK = r.KNO0;
        r.KNO1 = QStringLiteral("801");
        r.KNO2 = QString::fromLatin1(category);
        r.KNO4 = QString::fromLatin1(unit);
        r.MY = amount;
        // The counter moves on even when the row goes to another database, so the row numbers stay
        // distinct across both sides of a reconciliation.
        r.Insert(false, line++, 0, 0, to ? to : &db, dbFailOnError);
    }
    // Month and date are passed separately, and nothing here checks that they agree. A slip refers
    // to a voucher by this month and number, so those two must match the slip's last two arguments
    // exactly.
    void Voucher(const char* month, const char* number, const char* subject, const char* unit, int direction,
                 double amount, const char* date)
    {
        PmRow p;
        p.T = QString::fromLatin1(date);
        p.TT = QString::fromLatin1(month);
        p.Cer = QString::fromLatin1(number);
        p.Mry = QStringLiteral("支出");
        p.KNO = QStringLiteral("501");
        p.KNO0 = QString::fromLatin1(subject);
        p.KNO1 = QStringLiteral("801");
        p.KNO4 = QString::fromLatin1(unit);
        p.Opno = QStringLiteral("102");
        p.bz = QStringLiteral("0");
        p.F = direction;
        p.MY = amount;
        // A failed insert ends Voucher alone; the calling test runs on with the failure recorded.
        ASSERT_TRUE(p.Insert(0, line++, &db));
    }
    void Slip(int kind, const char* dh, const char* subject, const char* unit, double amount, const char* date,
              const char* voucherMonth = "", const char* voucher = "")
    {
        // The values become part of the SQL text, and the chained arg() calls scan it again for
        // place markers. Codes given here must therefore hold neither an apostrophe nor a percent
        // sign followed by a digit; the test that uses such units binds its values instead.
        Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO4,My,OPNO0,KTT,Cer) "
                            "VALUES('%1','%2','%3','%4',0,'拨款','501','%5','801','%6',%7,'102','%8','%9')")
                 .arg(kind)
                 .arg(QString::fromLatin1(dh), QString::fromLatin1(date), QString::fromLatin1(date).mid(4, 2),
                      QString::fromLatin1(subject), QString::fromLatin1(unit))
                 .arg(amount)
                 .arg(QString::fromLatin1(voucherMonth), QString::fromLatin1(voucher)));
    }
    void Exec(const QString& sql) { db.Execute(sql); }
    // "subject|date|number|summary|c0/c1/..." per row.
    static QStringList Show(const IndicatorRowArray& rows)
    {
        // QString::number keeps six significant digits, so 200.25 appears in full while a
        // seven-digit amount would turn into exponent form. Test amounts should stay within that.
        QStringList out;
        for (const IndicatorRow& r : rows) {
            QStringList amounts;
            for (double a : r.ColumnAmounts) {
                amounts << QString::number(a);
            }
            out << QStringList{r.KNO0, r.T, r.DH, r.Mry.trimmed(), amounts.join(QLatin1Char('/'))}.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList ThreeColumn(int a, int b, int c, const QString& unit = QString(), int group = 3)
    {
        IndicatorRow work;
        IndicatorRowArray rows;
        // The returned count has to equal the array size, which every caller of this helper
        // thereby checks as well. The flags arrive as int to keep the calls short and become bool
        // here.
        const int count = work.LoadThreeColumnRows({group, QString(), unit, a != 0, b != 0, c != 0}, rows, &db);
        EXPECT_EQ(count, rows.size());
        return Show(rows);
    }
    QStringList Expenditure(int slips, int vouchers, const QString& unit = QStringLiteral("9201"))
    {
        IndicatorRow work;
        IndicatorRowArray rows;
        // The two flags choose the sources: slips first, then vouchers. The indicator rows are
        // read in either case, as the vouchers-only expectation shows.
        const int count = work.LoadUnitExpenditureRows(LedgerItems().Levels(), {unit, slips != 0, vouchers != 0}, rows, Config().Policies().roles, &db);
        EXPECT_EQ(count, rows.size());
        return Show(rows);
    }
    // The processing numbers of the document rows, in ledger order.
    static QStringList Documents(const IndicatorRowArray& rows)
    {
        QStringList found;
        for (const IndicatorRow& r : rows) {
            // Subject headings and total lines carry no processing number, so an empty DH
            // separates them from the documents.
            if (!r.DH.isEmpty()) {
                found << r.DH;
            }
        }
        return found;
    }
    // Shared by Put, Voucher and the directly inserted PmRow entries; each insert takes the
    // current value and moves it on.
    int line = 0;
};

TEST_F(UnitLedgerRows, TheThreeColumnKindsFollowTheFlags)
{
    int n = 1;
    for (int kind : {0, 10, 11, 20, 22}) {
        // The amount is kind + 1, giving 1, 11, 12, 21 and 23, so an amount in the result names
        // its kind, and kind 0 still has a visible value.
        Put(QStringLiteral("0000%1").arg(n).toLatin1().constData(), kind, "3200102", "91", kind + 1, "20160310", n);
        ++n;
    }
    // Keeps the amounts of the document rows. Section 2 of a shown row is the processing number,
    // empty on month and year lines, and section 4 holds the columns. The last column is a running
    // balance: 1, then 1 + 11 = 12, then 12 + 21 = 33.
    const auto kinds = [](const QStringList& rows) {
        QStringList amounts;
        for (const QString& r : rows) {
            if (!r.section(QLatin1Char('|'), 2, 2).isEmpty()) {
                amounts << r.section(QLatin1Char('|'), 4, 4);
            }
        }
        return amounts;
    };
    // Allocations only: 00, 10 and 20, the superior allocation in 上级指标.
    EXPECT_THAT(kinds(ThreeColumn(1, 0, 0)), ElementsAre("1/0/1", "0/11/12", "21/0/33"));
    // All three: 22, 11 and 00 only.
    EXPECT_THAT(kinds(ThreeColumn(1, 1, 1)), ElementsAre("1/0/1", "0/12/13", "23/0/36"));
    // With no flag set the ledger still has rows; it does not mean an empty selection.
    EXPECT_EQ(ThreeColumn(0, 0, 0).size(), 6);
}

TEST_F(UnitLedgerRows, ThreeColumnMonthsAndYearToDateLines)
{
    // The running balance and the year-to-date sums cover every selected row, so the table is
    // emptied to let them start from the rows below.
    Exec(QStringLiteral("Delete From YsZb"));
    // March: one document of two rows (merged); April: two documents; May: one.
    Put("00001", 22, "3200102", "91", 100, "20160305", 1);
    // Same document number under another subject: the ledger shows one line with the first subject
    // and 100 + 50 = 150.
    Put("00001", 22, "3200103", "91", 50, "20160305", 1);
    Put("00002", 11, "3200102", "91", 30, "20160410", 2);
    Put("00003", 22, "3200102", "91", 20.25, "20160420", 3);
    Put("00004", 11, "3200102", "91", 7, "20160502", 4);
    // These flags take kinds 11 and 22. Kind 22 goes to the first column, kind 11 to the second,
    // and the third runs on: 150, 180, 200.25, 207.25. April has two documents and gets a month
    // line, 20.25/30, and a year line, 150 + 20.25 = 170.25. March, the first month with a single
    // document, gets neither; May, with one document, gets the year line alone.
    const QStringList rows = ThreeColumn(0, 1, 1);
    // Total lines are dated with the text of their business period, not with the date of the last
    // document, so the expected dates are asked from the same database.
    const QString mar = GetPeriodDateText(&db, 3, true);
    const QString apr = GetPeriodDateText(&db, 4, true);
    const QString may = GetPeriodDateText(&db, 5, true);
    EXPECT_THAT(rows, ElementsAre("3200102|20160305|00001|指标|150/0/150",
                                  "3200102|20160410|00002|指标|0/30/180",
                                  "3200102|20160420|00003|指标|20.25/0/200.25",
                                  QStringLiteral("|%1||本月合计|20.25/30/200.25").arg(apr),
                                  QStringLiteral("|%1||本年累计|170.25/30/200.25").arg(apr),
                                  "3200102|20160502|00004|指标|0/7/207.25",
                                  QStringLiteral("|%1||本年累计|170.25/37/207.25").arg(may)));
    EXPECT_FALSE(mar.isEmpty());
    // A month outside 01 to 12 has no business period: its lines carry the
    // end of the year's last period.
    Put("00005", 22, "3200102", "91", 1, "20160601", 5);
    Put("00006", 22, "3200102", "91", 2, "20160602", 6);
    Exec(QStringLiteral("Update YsZb Set TT='13' Where DH='00005' Or DH='00006'"));
    const QStringList odd = ThreeColumn(0, 1, 1);
    // Guards the index odd.size() - 2 below, which would be out of range on a shorter list.
    ASSERT_GE(odd.size(), 2);
    const QString end = GetPeriodDateText(&db, 12, true);
    EXPECT_EQ(odd[odd.size() - 2], QStringLiteral("|%1||本月合计|3/0/210.25").arg(end));
    EXPECT_EQ(odd.last(), QStringLiteral("|%1||本年累计|173.25/37/210.25").arg(end));
    // No row: nothing at all.
    EXPECT_TRUE(ThreeColumn(1, 1, 1, QStringLiteral("9999")).isEmpty());
}

TEST_F(UnitLedgerRows, CategoryColumnsGatherTheirPrefixesAndOneDocumentOfASubjectIsOneLine)
{
    // The prefixes are compared after the first digit of the category: 60101 is matched as 0101,
    // so its 100 falls under both "01;03" and "0101". 60301 reaches the first of these columns
    // only, and 602 the column "02".
    Put("00001", 10, "3200102", "9201", 100, "20160305", 1, "60101");
    Put("00001", 10, "3200102", "9201", 10, "20160305", 1, "60301");
    Put("00002", 10, "3200102", "9201", 5, "20160306", 2, "602");
    // Unit 920101 lies below 9201 and is counted; 9202 on the next line is a sibling, and its 1000
    // must not appear in any sum.
    Put("00003", 10, "3200103", "920101", 7, "20160307", 3, "60105");
    Put("00004", 10, "3200103", "9202", 1000, "20160307", 4, "60105");
    IndicatorRow work;
    IndicatorRowArray rows;
    // Column 0 is the total of the unit, and the category columns follow in the order given.
    // Because prefixes may overlap, the columns need not add up to it: 122 stands beside 117, 100
    // and 5.
    work.LoadUnitLedgerRows(LedgerItems().Levels(), QStringLiteral("9201"), {QStringLiteral("01;03"), QStringLiteral("0101"), QStringLiteral("02")},
                            rows, &db);
    QStringList shown;
    for (const IndicatorRow& r : rows) {
        QStringList amounts;
        for (double a : r.ColumnAmounts) {
            amounts << QString::number(a);
        }
        // In the loaded rows WNZ already holds the word and the number joined, as 财预1, and is
        // empty on headings and on the year total.
        shown << r.KNO0 + QLatin1Char('|') + r.WNZ + QLatin1Char('|') + amounts.join(QLatin1Char('/'));
    }
    // Headings come before their documents, from the shortest subject code to the longest, and
    // each sums what lies below it: 3200102 has 110 + 5 = 115, and with the 7 of 3200103 its
    // parents reach 122. The two rows of document 00001 form one line of 110.
    EXPECT_THAT(shown, ElementsAre("320||122/117/100/5", "32001||122/117/100/5", "3200102||115/110/100/5",
                                   "|财预1|110/110/100/0", "|财预2|5/0/0/5", "3200103||7/7/0/0", "|财预3|7/7/0/0",
                                   "||122/117/100/5"));
}

TEST_F(UnitLedgerRows, AUnitWithoutRowsHasTheYearTotalOnlyAndTheOtherLedgersNothing)
{
    Put("00001", 10, "3200102", "9202", 100);
    IndicatorRow work;
    IndicatorRowArray rows;
    work.LoadUnitLedgerRows(LedgerItems().Levels(), QStringLiteral("9201"), {QStringLiteral("01")}, rows, &db);
    // Two amounts for one requested category: the total column comes in addition to those asked
    // for.
    EXPECT_THAT(Show(rows), ElementsAre("|||本年合计|0/0"));
    EXPECT_TRUE(Expenditure(1, 1).isEmpty());
    EXPECT_TRUE(ThreeColumn(1, 1, 1, QStringLiteral("9201")).isEmpty());
    // A unit holding an apostrophe is a literal in the three-column query.
    Put("00002", 10, "3200102", "9'2", 7);
    EXPECT_TRUE(ThreeColumn(1, 1, 1, QStringLiteral("9'3")).isEmpty());
    // Kind 10 lands in the second column. A single document in the first month brings neither a
    // month nor a year line, so this is the whole ledger.
    EXPECT_THAT(ThreeColumn(1, 0, 0, QStringLiteral("9'2")), ElementsAre("3200102|20160315|00002|指标|0/7/7"));
}

// The unit ledger and the three-column ledger read a unit and the units
// below it: a unit holding a character with a meaning in a pattern reads
// its own rows, never those of units the pattern would match.
TEST_F(UnitLedgerRows, AUnitCodeSelectsOnlyItsOwnRowsWhateverItHolds)
{
    Exec(QStringLiteral("Delete From YsZb"));
    // The first seven hold characters that act as wildcards, open a character list or end a
    // literal in a query. 911 and 9x1 are codes that such patterns would also match: 9_1 or 9?1
    // would catch both, 9#1 the digit in 911.
    const char* const units[] = {"9_1", "9%1", "9*1", "9?1", "9#1", "9[1", "9'1", "911", "9x1", "9[1]1"};
    int n = 1;
    for (const char* unit : units) {
        // The document number follows from the position in units, so the expected numbers can be
        // worked out again below. The temporary byte array lives until the call ends, which keeps
        // the pointer valid.
        Put(QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')).toLatin1().constData(), 10, "3200102", unit, n,
            "20160310", n);
        ++n;
    }
    for (const char* unit : units) {
        const QString code = QString::fromLatin1(unit);
        if (code == QStringLiteral("911")) {
            break; // the rest are only there to be missed
        }
        SCOPED_TRACE(unit);
        // Its own document and those of the units below it ("9[1]1" is below "9[1").
        QStringList own;
        // Restarts the numbering used for the inserts; this walk must keep the same order over
        // units, or the numbers name the wrong documents. For "9[1", the sixth code, the result is
        // 00006 and 00010.
        n = 1;
        for (const char* other : units) {
            if (QString::fromLatin1(other).startsWith(code)) {
                own << QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
            }
            ++n;
        }
        IndicatorRow work;
        IndicatorRowArray rows;
        work.LoadUnitLedgerRows(LedgerItems().Levels(), code, {QStringLiteral("01")}, rows, &db);
        EXPECT_EQ(Documents(rows), own);
        IndicatorRowArray three; // the allocations, kind 10 among them
        // The first flag alone is needed here: with all three set, kind 10 is left out of the
        // ledger and the lists would be empty.
        IndicatorRow().LoadThreeColumnRows({3, QString(), code, true, false, false}, three, &db);
        EXPECT_EQ(Documents(three), own);
    }
}

// The ledgers of exactly one unit (the expenditure ledger with its vouchers
// and slips, the reconciliation) read that unit's rows alone, whatever its
// code holds.
TEST_F(UnitLedgerRows, TheLedgersOfOneUnitReadItsRowsAloneWhateverItsCodeHolds)
{
    Exec(QStringLiteral("Delete From YsZb"));
    const char* const units[] = {"9_1", "9%1", "9*1", "9?1", "9#1", "9[1", "9'1", "911", "9x1", "9[1]1"};
    int n = 1;
    for (const char* unit : units) {
        // One four-digit number yields three document numbers, such as 00001, V001 and S0001, so
        // the first character tells whether a row came from the indicators, the vouchers or the
        // slips.
        const QString number = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        Put(("0" + number).toLatin1().constData(), 10, "3200102", unit, n, "20160310", n);
        Voucher("03", ("V" + number.right(3)).toLatin1().constData(), "3200102", unit, 1, n, "20160311");
        // The unit and the number are bound as parameters, since codes such as 9'1 and 9%1 would
        // not survive being built into the statement text.
        db.Execute(QStringLiteral("INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO4,My,OPNO0,KTT,Cer) "
                                  "VALUES('0',?,'20160312','03',0,'拨款','501','3200102','801',?,?,'102','','')"),
                   dbFailOnError, {QStringLiteral("S") + number, QString::fromLatin1(unit), double(n)});
        ++n;
    }
    n = 1;
    // Here the last three codes are queried as well. The match is exact, so "9[1" must not bring
    // the rows of "9[1]1", although that code begins with it.
    for (const char* unit : units) {
        const QString number = QStringLiteral("%1").arg(n++, 4, 10, QLatin1Char('0'));
        const QString code = QString::fromLatin1(unit);
        SCOPED_TRACE(unit);
        IndicatorRowArray rows;
        IndicatorRow().LoadUnitExpenditureRows(LedgerItems().Levels(), {code, true, true}, rows, Config().Policies().roles, &db);
        QStringList found = Documents(rows);
        // The ledger runs by date, with the voucher of the 11th before the slip of the 12th, while
        // the expected list is in text order: digits, then S, then V.
        found.sort();
        EXPECT_EQ(found, (QStringList{QStringLiteral("0") + number, QStringLiteral("S") + number,
                                      QStringLiteral("V") + number.right(3)}));
        IndicatorRowArray reconciled;
        // Without a unit database there is nothing to compare with, and the statement lists the
        // sent documents alone; hide is 0, so none is suppressed as matched.
        IndicatorRow().LoadReconciliationRows(LedgerItems().Levels(), 0, code, reconciled, &db, nullptr);
        EXPECT_EQ(Documents(reconciled), QStringList{QStringLiteral("0") + number});
    }
}

TEST_F(UnitLedgerRows, ExpenditureFromVouchersAndSlips)
{
    Put("00001", 10, "3200102", "9201", 1000, "20160305", 1);
    Voucher("04", "0007", "3200102", "9201", 1, 300, "20160410");
    // Another unit's voucher with a striking amount: any leak into the ledger of 9201 would show
    // in the sums at once.
    Voucher("04", "0008", "3200102", "9202", 1, 999, "20160410");
    // A quota slip whose voucher is listed, a quota slip without one, a payment.
    Slip(8, "00011", "3200102", "9201", 50, "20160410", "04", "0007");
    // Kind 9 counts twice on its row, 20 as expenditure and 20 as used quota, while the payment of
    // kind 0 below counts as expenditure only. Together with the voucher that makes 300 + 20 + 5 =
    // 325, leaving 1000 - 325 = 675 of the indicator and 50 - 20 = 30 of the quota. Both
    // remainders appear on headings and the year total and stay 0 on document rows.
    Slip(9, "00012", "3200102", "9201", 20, "20160412");
    Slip(0, "00013", "3200102", "9201", 5, "20160301");

    // Vouchers only: the slips are not read, the quota columns stay 0.
    EXPECT_THAT(Expenditure(0, 1), ElementsAre("320||||1000/300/700/0/0/0", "32001||||1000/300/700/0/0/0",
                                               "3200102||||1000/300/700/0/0/0",
                                               "|20160305|00001|财预1:指标|1000/0/0/0/0/0",
                                               "|20160410|0007|支出|0/300/0/0/0/0",
                                               "|||本年合计|1000/300/700/0/0/0"));
    // Both: the quota of slip 00011 joins its voucher's row; the used quota
    // of 00012 counts as expenditure (no unpaid-quota account).
    EXPECT_THAT(Expenditure(1, 1), ElementsAre("320||||1000/325/675/50/20/30", "32001||||1000/325/675/50/20/30",
                                               "3200102||||1000/325/675/50/20/30",
                                               "|20160301|00013|拨款|0/5/0/0/0/0",
                                               "|20160305|00001|财预1:指标|1000/0/0/0/0/0",
                                               "|20160410|0007|支出|0/300/0/50/0/0",
                                               "|20160412|00012|拨款|0/20/0/0/20/0",
                                               "|||本年合计|1000/325/675/50/20/30"));
}

TEST_F(UnitLedgerRows, ReconciliationPairsDocumentsAndHidesTheMatched)
{
    const QString unitFile = root + QStringLiteral("/unit.qkd");
    CDaoDatabase unit;
    ASSERT_TRUE(CreateDatabase(&unit, unitFile));
    CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), &unit);
    CZbDataType::CreateYsZbDirTable(CZbDataType::kWordWidth, QStringLiteral("YsZbDir"), &unit);
    for (const char* dh : {"00001", "00002", "00003", "00004"}) {
        // The directory entries carry kind 11, the same kind as the rows put into the unit's
        // database below.
        unit.Execute(QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('%1','11')").arg(QString::fromLatin1(dh)));
    }
    // Sent: two documents; the unit recorded the first (in two rows) exactly,
    // the second short by 1, and a third the summary does not have.
    Put("00001", 10, "3200102", "9201", 100, "20160305", 1);
    Put("00002", 10, "3200102", "9201", 40, "20160306", 2);
    // The two rows add up to 100.00005 against 100 sent. The expected difference is 0 and hiding
    // drops the document, so a deviation this small counts as matched.
    Put("00001", 11, "3200102", "91", 60, "20160305", 1, "601", &unit);
    Put("00001", 11, "3200102", "91", 40.00005, "20160305", 1, "601", &unit);
    Put("00002", 11, "3200102", "91", 39, "20160306", 2, "601", &unit);
    Put("00003", 11, "3200101", "91", 8, "20160307", 3, "601", &unit);
    // And one after the sent ones of its subject.
    Put("00004", 11, "3200102", "91", 3, "20160308", 5, "601", &unit);
    // Shows sent, recorded and their difference, sent minus recorded: 40 - 39 = 1, and 0 - 3 = -3
    // for a document that only the unit has. The three indexes rely on every returned row having
    // at least three column amounts.
    const auto statement = [&](int hide) {
        IndicatorRow work;
        IndicatorRowArray rows;
        work.LoadReconciliationRows(LedgerItems().Levels(), hide, QStringLiteral("9201"), rows, &db, &unit);
        QStringList shown;
        for (const IndicatorRow& r : rows) {
            shown << QStringLiteral("%1|%2|%3/%4/%5")
                         .arg(r.KNO0, r.WNZ)
                         .arg(r.ColumnAmounts[0])
                         .arg(r.ColumnAmounts[1])
                         .arg(r.ColumnAmounts[2]);
        }
        return shown;
    };
    EXPECT_THAT(statement(0), ElementsAre("320||140/150/-10", "32001||140/150/-10", "3200101||0/8/-8", "|财预3|0/8/-8",
                                          "3200102||140/142/-2", "|财预1|100/100/0", "|财预2|40/39/1",
                                          "|财预5|0/3/-3"));
    // Hiding also takes the matched document out of the headings: 140 - 100 = 40 sent and 150 -
    // 100 = 50 recorded. The difference of -10 stays as it was.
    EXPECT_THAT(statement(1), ElementsAre("320||40/50/-10", "32001||40/50/-10", "3200101||0/8/-8", "|财预3|0/8/-8",
                                          "3200102||40/42/-2", "|财预2|40/39/1", "|财预5|0/3/-3"));
    unit.Close();
}

TEST_F(UnitLedgerRows, MergeAndOrderedInsert)
{
    // Rows 0 and 2 agree in subject, word and number but are not neighbours; row 1 differs in
    // subject and row 3 in number.
    IndicatorRowArray rows(4);
    const char* keys[][3] = {{"301", "财预", "1"}, {"302", "财预", "1"}, {"301", "财预", "1"}, {"301", "财预", "2"}};
    for (int i = 0; i < 4; ++i) {
        rows[i].KNO0 = QString::fromLatin1(keys[i][0]);
        // The word is outside Latin-1 and has to be read as UTF-8; subject and number are plain
        // digits.
        rows[i].WNZ = QString::fromUtf8(keys[i][1]);
        rows[i].WNO = QString::fromLatin1(keys[i][2]).toInt();
        rows[i].MY = i + 1;
    }
    // The return value is the number of rows left, and the array shrinks with it. The amount of
    // row 2 is added to the first row of the same key: 1 + 3 = 4.
    EXPECT_EQ(IndicatorRow::MergeSameDocumentRows(rows), 3);
    EXPECT_EQ(rows[0].MY, 4.0);
    IndicatorRow work;
    work.KNO0 = QStringLiteral("301");
    work.T = QStringLiteral("20160101");
    // After the merge the subjects run 301, 302, 301. The new 301 row goes to index 1, ahead of
    // 302, and the trailing 301 row does not draw it further down.
    work.InsertBySubjectAndDate(rows);
    EXPECT_EQ(rows.size(), 4);
    // Before the first later subject (the rows need not be in order).
    EXPECT_EQ(rows[1].T, QStringLiteral("20160101"));
    EXPECT_EQ(rows[2].KNO0, QStringLiteral("302"));
}

TEST_F(UnitLedgerRows, PaymentLedgerOfAnExpenditureAccount)
{
    for (const char* account : {"301", "401", "501", "502"}) {
        // The accounts must exist for the role bindings below. 502 is created but gets no role,
        // for the check near the end.
        Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                            "VALUES('%1','科目',1,'a','0',1,'','','','','9')")
                 .arg(QString::fromLatin1(account)));
    }
    // Role 0 is bound to the income account, 4 to the balance account and 2 to the expenditure
    // account whose ledger is built.
    for (const auto& [role, account] : {std::pair{0, "401"}, std::pair{4, "301"}, std::pair{2, "501"}}) {
        lxtest::PutParam(&db, ParamCode::KeySubjectBindings, role, QString(), QString::fromLatin1(account));
    }
    // An opening on the income account, a voucher without a slip, one a
    // slip made (left out), and three slips.
    PmRow opening;
    opening.KNO = QStringLiteral("401");
    opening.KNO4 = QStringLiteral("9201");
    opening.bz = QStringLiteral("0");
    // Direction -1 on the income account counts as money available: the ledger opens with +500.
    // The row has no date, month or voucher number.
    opening.F = -1;
    opening.MY = 500;
    ASSERT_TRUE(opening.Insert(0, line++, &db));
    // Voucher 0002 is the one named by slip 00012, so its 77 must turn up nowhere; the slip's own
    // 100 stands in the ledger instead. Voucher 0001 has no slip and enters as -200.
    for (const auto& [number, amount] : {std::pair{"0001", 200.0}, std::pair{"0002", 77.0}}) {
        PmRow v;
        v.T = QStringLiteral("20160310");
        v.TT = QStringLiteral("03");
        v.Cer = QString::fromLatin1(number);
        v.Mry = QStringLiteral("付款");
        v.KNO = QStringLiteral("501");
        v.KNO4 = QStringLiteral("9201");
        v.bz = QStringLiteral("0");
        v.F = 1;
        v.MY = amount;
        ASSERT_TRUE(v.Insert(0, line++, &db));
    }
    Slip(0, "00011", "3200102", "9201", 300, "20160301");
    Slip(8, "00012", "3200102", "9201", 100, "20160315", "03", "0002");
    Slip(9, "00013", "3200102", "9201", 40, "20160320");
    const auto ledger = [&](const char* account) {
        IndicatorRow work;
        IndicatorRowArray rows;
        const int count = work.BuildPaymentLedgerRows(QString::fromLatin1(account), QStringLiteral("9201"), rows, Config().Policies().roles, &db);
        EXPECT_EQ(count, rows.size());
        return Show(rows);
    };
    // The slip kinds choose the column: 0 the second, 8 the third, 9 the fourth. The first column
    // totals 500 - 200 = 300. The closing lines follow from the totals: 300 - 300 - 100 = -100 and
    // 100 - 40 = 60.
    EXPECT_THAT(ledger("501"), ElementsAre("|||上年结余|500/0/0/0", "|20160301|00011|拨款|0/300/0/0",
                                           "|20160310|0001|付款|-200/0/0/0", "|20160315|00012|拨款|0/0/100/0",
                                           "|20160320|00013|拨款|0/0/0/40", "|||本年合计|300/300/100/40",
                                           "|||未下额度|-100/0/0/0", "|||未支额度|0/0/60/0"));
    // An account without a role has no payment ledger.
    EXPECT_TRUE(ledger("502").isEmpty());
    // Without the balance account's role the expenditure account has none either.
    ParamRec(&db).Delete(ParamCode::KeySubjectBindings, 4);
    // This check has to come last, because deleting the binding of role 4 changes what the same
    // call returned above.
    EXPECT_TRUE(ledger("501").isEmpty());
}

} // namespace
} // namespace budgettest
