// The totals per account and month that the books read are kept with the
// journal by every path that writes it: a year of random vouchers taken
// through saving, replacing, renumbering, reviewing and its undo, deleting,
// pasting, opening balances, account recoding and folding, interest posting,
// month closing, carrying into the next year and copying the file; after
// each step the totals of the months and of the year equal a grouped sum
// of the journal.
#include "books/PostInterestRows.h"
#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "ledger/MonthClosing.h"
#include "ledger/NewYearCarry.h"
#include "ledger/OpeningBalance.h"
#include "ledger/VoucherCategory.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "shell/CLxApp.h"
#include "tests/common/UiScript.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/VoucherPaste.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/VoucherStore.h"
#include "tests/ledger/ChartRecord.h"

#include <functional>
#include <random>

using namespace vouchertest;

namespace {

// Codes without sub-accounts in the chart that SetUp makes, so the parents 1002, 1122 and 5001 are
// left out. RandomLines picks with rng() % 9, so the divisor has to change together with this
// list.
const char* const kLeaves[] = {"1001", "1002-01", "1002-02", "1122-01", "1122-02", "2202", "5001-01", "5001-02", "6001"};

// The journal grouped as the totals keep it, and the totals, as comparable
// texts: account, month, kind, state, flag, count, debit count, first and
// last date, and the four sums to four decimals.
const char* const kGrouped =
    "Select RTrim(KNO)&'|'&TT&'|'&iif(CER Is Null,'~',iif(CER='','','*'))&'|'&MK&'|'&bz&'|'&CStr(Count(*))&'|'&"
    "CStr(Sum(iif(F>0,1,0)))&'|'&Min(T)&'|'&Max(T)&'|'&Format(Sum(iif(F>0,MY,0)),'0.0000')&'|'&"
    "Format(Sum(iif(F<0,MY,0)),'0.0000')&'|'&Format(Sum(iif(F>0,NU,0)),'0.0000')&'|'&"
    "Format(Sum(iif(F<0,NU,0)),'0.0000') From P0 Group By KNO,TT,iif(CER Is Null,'~',iif(CER='','','*')),MK,bz "
    "Order By 1";
// Reads the stored totals as text in the same field order as kGrouped. CER is printed as it
// stands, because the totals already hold the reduced form (null, empty or '*') that the grouped
// query works out from the journal's numbers. Both queries sort by the finished text, so the two
// lists can be compared position by position.
const char* const kKept =
    "Select RTrim(KNO)&'|'&TT&'|'&iif(CER Is Null,'~',CER)&'|'&MK&'|'&bz&'|'&CStr(N)&'|'&CStr(JN)&'|'&T1&'|'&T2&'|'&"
    "Format(MJ,'0.0000')&'|'&Format(MD,'0.0000')&'|'&Format(NJ,'0.0000')&'|'&Format(ND,'0.0000') From P0T Order By 1";

// The same over the year.
const char* const kGroupedYear =
    "Select RTrim(KNO)&'|'&iif(CER Is Null,'~',iif(CER='','','*'))&'|'&MK&'|'&bz&'|'&CStr(Count(*))&'|'&"
    "CStr(Sum(iif(F>0,1,0)))&'|'&Min(T)&'|'&Max(T)&'|'&Format(Sum(iif(F>0,MY,0)),'0.0000')&'|'&"
    "Format(Sum(iif(F<0,MY,0)),'0.0000')&'|'&Format(Sum(iif(F>0,NU,0)),'0.0000')&'|'&"
    "Format(Sum(iif(F<0,NU,0)),'0.0000') From P0 Group By KNO,iif(CER Is Null,'~',iif(CER='','','*')),MK,bz "
    "Order By 1";
// P0Y has no month column, so its text has one field less than that of P0T and can be compared
// with the year queries alone.
const char* const kKeptYear =
    "Select RTrim(KNO)&'|'&iif(CER Is Null,'~',CER)&'|'&MK&'|'&bz&'|'&CStr(N)&'|'&CStr(JN)&'|'&T1&'|'&T2&'|'&"
    "Format(MJ,'0.0000')&'|'&Format(MD,'0.0000')&'|'&Format(NJ,'0.0000')&'|'&Format(ND,'0.0000') From P0Y Order By 1";

// The same where a group with an entry without date keeps no dates.
const char* const kGroupedUndated =
    "Select RTrim(KNO)&'|'&TT&'|'&iif(CER Is Null,'~',iif(CER='','','*'))&'|'&MK&'|'&bz&'|'&CStr(Count(*))&'|'&"
    "CStr(Sum(iif(F>0,1,0)))&'|'&iif(Count(T)<Count(*),'',Min(T))&'|'&iif(Count(T)<Count(*),'',Max(T))&'|'&"
    "Format(Sum(iif(F>0,MY,0)),'0.0000')&'|'&Format(Sum(iif(F<0,MY,0)),'0.0000')&'|'&"
    "Format(Sum(iif(F>0,NU,0)),'0.0000')&'|'&Format(Sum(iif(F<0,NU,0)),'0.0000') From P0 "
    "Group By KNO,TT,iif(CER Is Null,'~',iif(CER='','','*')),MK,bz Order By 1";
// Min and Max pass over nulls, so the plain query would still give dates for a group with one
// undated line. Here Count(T) < Count(*) shows that such a line exists and blanks both dates:
// three lines of which two are dated give 2 < 3 and so no dates.
const char* const kGroupedYearUndated =
    "Select RTrim(KNO)&'|'&iif(CER Is Null,'~',iif(CER='','','*'))&'|'&MK&'|'&bz&'|'&CStr(Count(*))&'|'&"
    "CStr(Sum(iif(F>0,1,0)))&'|'&iif(Count(T)<Count(*),'',Min(T))&'|'&iif(Count(T)<Count(*),'',Max(T))&'|'&"
    "Format(Sum(iif(F>0,MY,0)),'0.0000')&'|'&Format(Sum(iif(F<0,MY,0)),'0.0000')&'|'&"
    "Format(Sum(iif(F>0,NU,0)),'0.0000')&'|'&Format(Sum(iif(F<0,NU,0)),'0.0000') From P0 "
    "Group By KNO,iif(CER Is Null,'~',iif(CER='','','*')),MK,bz Order By 1";

// Gives each test a fresh year file with a two-level chart, makers of random vouchers that
// balance, and ExpectKept, which compares the stored totals with sums taken from the journal at
// that moment. A test changes the journal through some write path and then calls ExpectKept with
// the name of the step. The path tests further down derive from this class and add their own data.
class JournalTotalsScenario : public VoucherYear {
protected:
    void SetUp() override
    {
        VoucherYear::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before the database is used.
        if (HasFatalFailure()) {
            return;
        }
        AddCategories({QStringLiteral("1"), QStringLiteral("2")});
        for (const char* code : {"1001", "1002", "1002-01", "1002-02", "1122", "1122-01", "1122-02", "2202", "5001",
                                 "5001-01", "5001-02", "6001"}) {
            // The level is the number of dashes plus one: 1002 gets 1 and 1002-01 gets 2.
            Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('%1','科目%1',%2,'0','0','','0',1,0)")
                     .arg(QLatin1String(code))
                     .arg(QString::fromLatin1(code).count(QLatin1Char('-')) + 1));
        }
    }

    static QStringList Grouped(CDaoDatabase* on) { return Rows(on, kGrouped); }
    static QStringList Kept(CDaoDatabase* on) { return Rows(on, kKept); }
    static QStringList Chart(CDaoDatabase* on) { return Rows(on, "Select RTrim(KNO) From Subt Order By KNO"); }
    // Runs a query of one unnamed text column and returns its rows in query order. The column is
    // bound as Expr1000, the name Jet gives to an expression without an alias, so a query passed
    // here must not name its column.
    static QStringList Rows(CDaoDatabase* on, const char* sql)
    {
        LX_Dbset set(0, 0, 1, on);
        set.m_textNames[0] = QStringLiteral("Expr1000");
        set.Open(dbOpenSnapshot, QString::fromLatin1(sql));
        QStringList rows;
        for (; !set.IsEOF(); set.MoveNext()) {
            rows << set.m_texts[0];
        }
        return rows;
    }
    // The totals of the file equal the grouped journal, row for row.
    void ExpectKept(const char* step, CDaoDatabase* on = nullptr, const char* grouped = kGrouped,
                    const char* groupedYear = kGroupedYear)
    {
        // Without a database given, the test's own year file is checked; the new year's file and
        // the copy are passed in explicitly.
        on = on ? on : &db;
        ASSERT_TRUE(JournalTotalsKept(on)) << step;
        const QStringList rows = Rows(on, grouped);
        // Two empty lists would compare equal, so a journal that lost its lines, or never got any,
        // must fail here.
        EXPECT_FALSE(rows.isEmpty()) << step;
        EXPECT_EQ(Kept(on), rows) << step;
        EXPECT_EQ(Rows(on, kKeptYear), Rows(on, groupedYear)) << step;
        // The program's own comparison has to reach the same verdict as the queries of this test.
        EXPECT_FALSE(JournalTotalsDiffer(on)) << step;
    }

    // Balanced lines on random accounts, some with quantities.
    VoucherEntryArray RandomLines()
    {
        // Makes one to three debit lines and a single credit line for their sum, so that the
        // voucher balances: debits of 10.00 and 2.50 are met by a credit of 12.50. Accounts are
        // drawn independently, so the same one can occur on both sides of a voucher.
        VoucherEntryArray lines;
        const int debits = int(rng() % 3) + 1;
        double total = 0;
        for (int i = 0; i < debits; ++i) {
            // Amounts run from 0.01 to 10000.00; the + 1 keeps a zero amount out.
            const double amount = double(rng() % 1000000 + 1) / 100.0;
            total += amount;
            // About one debit line in four gets a quantity, from 0 to 99.999, so that the quantity
            // sums are exercised as well; the credit line is given none.
            const double quantity = rng() % 4 == 0 ? double(rng() % 100000) / 1000.0 : 0;
            lines << Line(QStringLiteral("摘要"), QString::fromLatin1(kLeaves[rng() % 9]), 1, amount, quantity);
        }
        lines << Line(QStringLiteral("摘要"), QString::fromLatin1(kLeaves[rng() % 9]), -1, total);
        return lines;
    }
    // Month 3 and serial 7 give the month text "03" and the number "1007", whose leading 1 is the
    // category code added in SetUp. Later steps rebuild the same texts to find a voucher again.
    VoucherRecord RandomHeader(int month, int serial)
    {
        VoucherRecord h = Header(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("1%1").arg(serial, 3, 10, QLatin1Char('0')));
        // Days stop at 28, so that the date exists in every month, February included.
        h.T = QStringLiteral("2017%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(int(rng() % 28) + 1, 2, 10,
                                                                                   QLatin1Char('0'));
        // Both values of bz have to occur, since the totals keep a separate row for each.
        h.bz = rng() % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        return h;
    }

    // The fixed seed makes a failure repeatable, and each test starts it anew with its own
    // fixture. Values are cut down with % because mt19937 gives the same numbers everywhere, while
    // the results of the standard distributions depend on the library.
    std::mt19937 rng{20170101};
};

// The steps run one after another on a single file, and later ones build on earlier ones: the
// category step turns 1xxx numbers into 3xxx, which review, deletion and pasting then use. A step
// put in between must keep those numbers and the current operator as the next step expects them.
TEST_F(JournalTotalsScenario, EveryWritePathKeepsTheTotalsEqualToTheJournal)
{
    lxtest::UiScript ui;
    // A year of 2,400 vouchers, 200 a month.
    RunInTransaction(&db, [&] {
        for (int month = 1; month <= 12; ++month) {
            for (int serial = 1; serial <= 200; ++serial) {
                ASSERT_EQ(InsertVoucher(RandomHeader(month, serial), RandomLines(), &db), 1);
            }
        }
    });
    ExpectKept("save");

    // Replacing: new lines, and for some a new number (a renumbering).
    for (int i = 0; i < 40; ++i) {
        const int month = int(rng() % 12) + 1;
        const int serial = int(rng() % 200) + 1;
        VoucherRecord old;
        ASSERT_EQ(LoadVoucherHeader(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("1%1").arg(serial, 3, 10, QLatin1Char('0')), old, &db),
                  1);
        VoucherRecord changed = old;
        if (i % 4 == 0) {
            // The new numbers run from 1500 to 1536, for example 1504 for i = 4. They lie above
            // the saved range of 1001 to 1200 and differ for each i, so a renumbering cannot meet
            // a number in use.
            changed.CER = QStringLiteral("1%1").arg(500 + i, 3, 10, QLatin1Char('0'));
        }
        // The old header goes along with the changed one, so that the stored voucher can be found
        // under its former number when the number changes.
        ASSERT_EQ(StoreVoucher(changed, &old, lxtest::SessionOperatorNo(), RandomLines(), {}, &db, {}, app.ledger->Modules()),
                  VoucherStoreResult::Stored);
    }
    ExpectKept("replace and renumber");

    // A category's new code renumbers its vouchers and their lines.
    ASSERT_EQ(UpdateVoucherCategory(QStringLiteral("1"), {QStringLiteral("3"), QStringLiteral("类3")}, &db, app.ledger->Modules()), 1);
    ExpectKept("category renumbering");

    // Review by another operator, and the undo of some.
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("复核"));
    int reviewed = 0;
    // The month follows from the serial, which spreads the vouchers over the year: serial 1 is
    // 02/3001 and serial 12 is 01/3012.
    for (int serial = 1; serial <= 120; ++serial) {
        QString message;
        const QString month = QStringLiteral("%1").arg(serial % 12 + 1, 2, 10, QLatin1Char('0'));
        reviewed += ReviewVoucher(message, month, QStringLiteral("3%1").arg(serial, 3, 10, QLatin1Char('0')), &db,
                                  lxtest::SessionOperatorNo(), app.ledger->Modules());
    }
    // Fewer than 120 may succeed, since the replacing step gave up to ten vouchers another number
    // and those are no longer found under the old one. The lower bound makes sure that the step
    // did real work.
    EXPECT_GT(reviewed, 100);
    // Serials 31 to 120 are left out of the undo, so that reviewed and unreviewed lines stand side
    // by side when the totals are compared.
    for (int serial = 1; serial <= 30; ++serial) {
        QString message;
        const QString month = QStringLiteral("%1").arg(serial % 12 + 1, 2, 10, QLatin1Char('0'));
        CancelVoucherReview(message, month, QStringLiteral("3%1").arg(serial, 3, 10, QLatin1Char('0')), &db,
                            lxtest::SessionOperatorNo(), app.ledger->Modules());
    }
    ExpectKept("review and its undo");

    // Deleting vouchers of the maker.
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    int deleted = 0;
    // These serials lie above the 120 that were offered for review, so the deletion meets vouchers
    // which the step before did not touch. Serial 150 is 07/3150.
    for (int serial = 150; serial <= 200; ++serial) {
        deleted += DeleteVoucher(QStringLiteral("%1").arg(serial % 12 + 1, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("3%1").arg(serial, 3, 10,
                                                           QLatin1Char('0')), &db, true, lxtest::SessionOperatorNo(), app.ledger->Modules());
    }
    EXPECT_GT(deleted, 40);
    ExpectKept("delete");

    // Pasting vouchers of this file.
    for (const char* key : {"03_3160", "07_3170", "11_3180"}) {
        QString k = QString::fromLatin1(key);
        EXPECT_EQ(CopyVoucherFromFile(&db, true, QString(), k, &db, lxtest::SessionOperatorNo(), nullptr),
                  VoucherCopyResult::Copied) << key;
    }
    ExpectKept("paste");

    // Opening balances, written again and removed.
    const OpeningBalance opening(1);
    const OpeningEntryAuthor author{QStringLiteral("102")};
    for (const char* code : {"1001", "1002-01", "1122-02", "2202"}) {
        ASSERT_EQ(opening.WriteOpeningBalance(QString::fromLatin1(code), 1, 2.5, 1234.56, author, &db), 1);
    }
    // The balance of 1001 is written a second time with the opposite sign, so the first 1234.56
    // has to leave one sum while 99.99 enters the other.
    ASSERT_EQ(opening.WriteOpeningBalance(QStringLiteral("1001"), -1, 0, 99.99, author, &db), 1);
    // Zero quantity and zero amount take the balance of 2202 away again.
    ASSERT_EQ(opening.WriteOpeningBalance(QStringLiteral("2202"), 1, 0, 0, author, &db), 1);
    ExpectKept("opening balances");

    // Recoding an account moves its lines; deleting a leaf folds them into its parent.
    {
        CZwSubt old = ledgertest::ChartRecord(*app.ledger);
        old.Code() = QStringLiteral("5001-02");
        ASSERT_GT(old.SelectFirst(&db, CLxData::kSelf, false), 0);
        // ChangeCode needs both states, the record as stored and the one wanted, so the loaded
        // record is copied before its code is changed. The new code is also shorter than the old
        // one, so the change is more than a swap of digits.
        CZwSubt recoded = old;
        recoded.Code() = QStringLiteral("5001-3");
        ASSERT_TRUE(recoded.ChangeCode(&db, old)) << recoded.LastMessage().toStdString();
    }
    ExpectKept("account recoding");
    {
        CZwSubt leaf = ledgertest::ChartRecord(*app.ledger);
        leaf.Code() = QStringLiteral("1122-02");
        ASSERT_GT(leaf.SelectFirst(&db, CLxData::kSelf, false), 0);
        leaf.Delete(&db);
    }
    ExpectKept("account folding");

    // Interest posted into the journal.
    ASSERT_EQ(PostInterestRows(&db, QStringLiteral("20171221"), QStringLiteral("利息"),
                               {QStringLiteral("1002-01"), QStringLiteral("1002-02")},
                               {QStringLiteral("12.34"), QStringLiteral("0.56")}, QStringLiteral("P0"), 1,
                               QStringLiteral("102")),
              InterestPosting::Posted);
    ExpectKept("interest posting");

    // Closing a month changes no line.
    const QStringList beforeClosing = Kept(&db);
    CloseMonth(&db, QStringLiteral("01"));
    EXPECT_EQ(Kept(&db), beforeClosing);
    ExpectKept("month closing");

    // Carrying the balances into the next year's file.
    const NewYearFileResult next = CreateYearFile(app, root + QStringLiteral("/单位账套/"), QStringLiteral("2018"),
                                                  QStringLiteral("qkd"), {});
    ASSERT_EQ(next.status, NewYearFileResult::Created);
    CDaoDatabase target;
    ASSERT_TRUE(OpenDatabase(&target, next.path));
    // The accounts must stand in the new file before balances are carried to them. The codes are
    // read from the current chart and not from the list in SetUp, because the recoding step has
    // changed it.
    for (const QString& code : Chart(&db)) {
        target.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) "
                                      "VALUES('%1','科目%1',%2,'0','0','','0',1,0)")
                           .arg(code)
                           .arg(code.count(QLatin1Char('-')) + 1));
    }
    CarryBalancesToNewYear(true, &db, &target, nullptr, 2018);
    // The new file's totals are held against its own journal, and the check for rows in ExpectKept
    // also shows that something was carried over.
    ExpectKept("carry forward", &target);
    target.Close();

    // A copy of the file (as compaction makes it) makes the totals from the copied lines.
    const QString copyPath = root + QStringLiteral("/copy.qkd");
    {
        CDaoDatabase copy;
        ASSERT_TRUE(CreateDatabase(&copy, copyPath));
        // The tables are made first, so that the rows have somewhere to go.
        app.CreateSystemTables(&copy);
        EXPECT_EQ(CopyDatabaseRows(&db, &copy), QString());
        ExpectKept("copy", &copy);
        // Matching its own journal would not reveal lines lost on the way, so the copy is compared
        // with the source too.
        EXPECT_EQ(Kept(&copy), Kept(&db));
    }
}

// One way of changing stored rows, taken on its own from the same year.
struct TotalsPath {
    // Used as the step name in failure messages and, through PrintTo, as the printed form of the
    // parameter.
    const char* name;
    // Returns nothing, as the ASSERT macros demand of the function they stand in. Such a failure
    // ends the path alone; the test asks for it afterwards with HasFatalFailure.
    std::function<void(CDaoDatabase*, const CZwDataType&)> run;
};

// GoogleTest finds this overload through the type's namespace and shows the name; without it a
// failing parameter would be printed as raw bytes.
void PrintTo(const TotalsPath& path, std::ostream* out)
{
    *out << path.name;
}

// The journal's lines of an account as (month, number, line), earliest first.
QStringList LinesByDate(CDaoDatabase* db, const char* account, bool latestFirst)
{
    // Keys look like 03|1007|2 and are read in full before the caller deletes anything. Only the
    // date is turned round by latestFirst; number and line stay ascending within a day. Undated
    // lines are left out, since they hold neither a first nor a last date.
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames[0] = QStringLiteral("Expr1000");
    set.Open(dbOpenSnapshot, QStringLiteral("Select TT&'|'&CER&'|'&CStr(RN) From P0 Where KNO='%1' And T Is Not Null "
                                            "Order By T %2,CER,RN")
                                 .arg(QLatin1String(account), QLatin1String(latestFirst ? "Desc" : "")));
    QStringList keys;
    for (; !set.IsEOF(); set.MoveNext()) {
        keys << set.m_texts[0];
    }
    return keys;
}

// Each line goes in a statement of its own, in the order of the keys, so the totals have to be
// right after every single removal for the next one to start from them.
void DeleteLines(CDaoDatabase* db, const QStringList& keys)
{
    for (const QString& key : keys) {
        const QStringList k = key.split(QLatin1Char('|'));
        db->Execute(QStringLiteral("Delete From P0 Where TT=? And CER=? And RN=?"), dbFailOnError,
                    {k[0], k[1], k[2].toInt()});
    }
}

QString Month(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString Number(int serial)
{
    return QStringLiteral("1%1").arg(serial, 3, 10, QLatin1Char('0'));
}

// False means either that the account is not in the chart or that the change of code was refused.
bool Recode(CDaoDatabase* db, const CZwDataType& ledger, const char* from, const char* to)
{
    CZwSubt old = ledgertest::ChartRecord(ledger);
    old.Code() = QString::fromLatin1(from);
    if (old.SelectFirst(db, CLxData::kSelf, false) == 0) {
        return false;
    }
    CZwSubt recoded = old;
    recoded.Code() = QString::fromLatin1(to);
    return recoded.ChangeCode(db, old);
}

// Each entry runs on a file of its own made by SetUp, so the entries do not depend on one another.
// An entry has to change at least one grouped row, or the test reports it as without effect.
const TotalsPath kPaths[] = {
    // Entries taken away one by one, each holding its group's first date,
    // then each holding the last.
    {"first dates removed one by one",
     [](CDaoDatabase* db, const CZwDataType&) { DeleteLines(db, LinesByDate(db, "1001", false)); }},
    {"last dates removed one by one",
     [](CDaoDatabase* db, const CZwDataType&) { DeleteLines(db, LinesByDate(db, "1002-01", true)); }},
    {"dates moved within their months",
     [](CDaoDatabase* db, const CZwDataType&) {
         // Left(T,6) keeps year and month, so 20170208 becomes 20170228, later than any day SetUp
         // uses, and the last date has to move forward.
         db->Execute(QStringLiteral("Update P0 Set T=Left(T,6)+'28' Where TT='02' And CER<'1015'"), dbFailOnError);
         // Moves lines onto the first of the month. The undated lines of month 03 match as well
         // but stay undated, because text added to a null gives null.
         db->Execute(QStringLiteral("Update P0 Set T=Left(T,6)+'01' Where TT='03' And CER>'1015'"), dbFailOnError);
     }},
    {"undated entries removed",
     [](CDaoDatabase* db, const CZwDataType&) {
         // A group with an undated line keeps no dates, so once that line is gone its first and
         // last date have to come back from the lines that remain.
         db->Execute(QStringLiteral("Delete From P0 Where T Is Null"), dbFailOnError);
     }},
    {"undated entries dated one by one",
     [](CDaoDatabase* db, const CZwDataType&) {
         // Dates the two undated lines of 1001, which share a group, so that group regains its
         // dates only with the second of them. The line of 1002-01 waits for the next statement.
         db->Execute(QStringLiteral("Update P0 Set T='20170310' Where T Is Null And RN=1"), dbFailOnError);
         db->Execute(QStringLiteral("Update P0 Set T='20170311' Where T Is Null"), dbFailOnError);
     }},
    {"review and its undo",
     [](CDaoDatabase* db, const CZwDataType& ledger) {
         GetApp()->GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("复核"));
         for (int serial = 1; serial <= 30; ++serial) {
             QString message;
             ASSERT_EQ(ReviewVoucher(message, Month(3), Number(serial), db, lxtest::SessionOperatorNo(), ledger.Modules()),
                       1) << message.toStdString();
         }
         // Takes back the even serials from 30 down to 2 and leaves the 15 odd ones reviewed.
         // Undoing all of them would bring back the starting totals, and the test would report a
         // path without effect.
         for (int serial = 30; serial >= 1; serial -= 2) {
             QString message;
             ASSERT_EQ(CancelVoucherReview(message, Month(3), Number(serial), db, lxtest::SessionOperatorNo(), ledger.Modules()),
                       1) << message.toStdString();
         }
         // The operator belongs to the application and not to the path, so the maker is put back.
         GetApp()->GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
     }},
    {"vouchers replaced",
     [](CDaoDatabase* db, const CZwDataType& ledger) {
         for (int serial = 1; serial <= 30; serial += 3) {
             VoucherRecord old;
             ASSERT_EQ(LoadVoucherHeader(Month(5), Number(serial), old, db), 1);
             VoucherRecord changed = old;
             // The serials 1, 4 and so on up to 28 leave a remainder of 1, so the date becomes
             // 20170518, a day that SetUp does not use.
             changed.T = QStringLiteral("201705%1").arg(serial % 3 == 1 ? 1 : 2) + QStringLiteral("8");
             ASSERT_EQ(StoreVoucher(changed, &old, lxtest::SessionOperatorNo(),
                                    {Line(QStringLiteral("换"), QStringLiteral("6001"), 1, 10.5, 1.25),
                                     Line(QStringLiteral("换"), QStringLiteral("1001"), -1, 10.5)},
                                    {}, db, {}, ledger.Modules()),
                       VoucherStoreResult::Stored);
         }
     }},
    {"vouchers deleted",
     [](CDaoDatabase* db, const CZwDataType& ledger) {
         // Removes all the vouchers of month 04. The grouped query returns no row for a group
         // without lines, so the month's totals must vanish and not stay behind with a count of
         // zero.
         for (int serial = 1; serial <= 30; ++serial) {
             ASSERT_EQ(DeleteVoucher(Month(4), Number(serial), db, true, lxtest::SessionOperatorNo(), ledger.Modules()), 1);
         }
     }},
    {"account subtree recoded",
     [](CDaoDatabase* db, const CZwDataType& ledger) { ASSERT_TRUE(Recode(db, ledger, "1002", "1012")); }},
    {"account moved below another",
     [](CDaoDatabase* db, const CZwDataType& ledger) { ASSERT_TRUE(Recode(db, ledger, "5001-02", "2202-1")); }},
    {"first sub-account takes its parent's entries",
     [](CDaoDatabase* db, const CZwDataType& ledger) {
         // Account 6001 has lines of its own and no sub-account yet, so adding the first one has
         // to move those lines down; the count below checks that none stays on the parent.
         CZwSubt child = ledgertest::ChartRecord(ledger);
         child.Code() = QStringLiteral("6001-1");
         child.Name() = QStringLiteral("明细");
         child.Level() = 2;
         child.AccountKind() = QStringLiteral("0");
         ASSERT_TRUE(child.Insert(db)) << child.LastMessage().toStdString();
         ASSERT_EQ(SelectLong(db, QStringLiteral("Select Count(*) From P0 Where KNO='6001'")), 0);
     }},
    // An account moved below one with entries of its own, then deleted as
    // the only sub-account: its entries join those of the parent.
    {"account merged into its parent",
     [](CDaoDatabase* db, const CZwDataType& ledger) {
         ASSERT_TRUE(Recode(db, ledger, "5001-02", "6001-1"));
         CZwSubt leaf = ledgertest::ChartRecord(ledger);
         leaf.Code() = QStringLiteral("6001-1");
         ASSERT_GT(leaf.SelectFirst(db, CLxData::kSelf, false), 0);
         ASSERT_TRUE(leaf.Delete(db)) << leaf.LastMessage().toStdString();
         // No line may keep a code below 6001. Where parent and child had totals for the same
         // month, their sums and counts have to end up in one row.
         ASSERT_EQ(LedgerTable::Journal().Count(db, Condition::CodesBelow(QStringLiteral("KNO"), QStringLiteral("6001"))),
                   0);
     }},
};

class JournalTotalsPaths : public JournalTotalsScenario, public ::testing::WithParamInterface<TotalsPath> {
protected:
    void SetUp() override
    {
        JournalTotalsScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Six months of 30 vouchers on few accounts, so that dates repeat
        // and every group has several entries on its first and last date;
        // and entries without a date in some groups.
        RunInTransaction(&db, [&] {
            for (int month = 1; month <= 6; ++month) {
                for (int serial = 1; serial <= 30; ++serial) {
                    VoucherRecord h = Header(Month(month), Number(serial));
                    // Serials cycle through the days 8, 15, 22 and 1, so each date is shared by
                    // seven or eight vouchers of the month.
                    h.T = QStringLiteral("2017") + Month(month) + QStringLiteral("%1").arg(serial % 4 * 7 + 1, 2, 10, QLatin1Char('0'));
                    ASSERT_EQ(InsertVoucher(h, RandomLines(), &db), 1);
                }
            }
        });
        for (const char* row : {"Null,'1901',1,'1001'", "Null,'1901',2,'1002-01'", "Null,'1902',1,'1001'",
                                "'20170312','1902',2,'1001'"}) {
            // Written straight into the journal without the voucher functions, so the totals have
            // to follow plain SQL as well. The group of 1001 gets undated and dated lines
            // together.
            Exec(QStringLiteral("INSERT INTO P0(T,CER,RN,KNO,F,MY,NU,MK,TT,bz) VALUES(%1,1,3.5,0,'0','03','0')")
                     .arg(QLatin1String(row)));
        }
        // Checks the starting state, so that a later mismatch can be put down to the path.
        ExpectKept("year made", &db, kGroupedUndated, kGroupedYearUndated);
    }
};

TEST_P(JournalTotalsPaths, TotalsEqualAFreshSumOfTheJournalAfterThePath)
{
    lxtest::UiScript ui;
    const QStringList before = Rows(&db, kGroupedUndated);
    GetParam().run(&db, *app.ledger);
    if (HasFatalFailure()) {
        return;
    }
    // A path that matched no lines would pass the comparison below without testing anything.
    EXPECT_NE(Rows(&db, kGroupedUndated), before) << "the path changed no total";
    ExpectKept(GetParam().name, &db, kGroupedUndated, kGroupedYearUndated);
}

// Tests are numbered by position in kPaths, so an entry put in the middle shifts the numbers of
// those after it.
INSTANTIATE_TEST_SUITE_P(EveryPath, JournalTotalsPaths, ::testing::ValuesIn(kPaths));

// Triggers of an older build are made anew when the file is upgraded; the
// totals stay, and the new ones keep them.
TEST_F(JournalTotalsScenario, OlderTriggersAreRenewedAndKeepTheTotals)
{
    for (int serial = 1; serial <= 20; ++serial) {
        VoucherRecord h = Header(QStringLiteral("02"), QStringLiteral("1%1").arg(serial, 3, 10, QLatin1Char('0')));
        ASSERT_EQ(InsertVoucher(h, RandomLines(), &db), 1);
    }
    // False means that nothing had to be renewed, as the triggers of a new file are current.
    EXPECT_FALSE(RenewJournalTotalsTriggers(&db));
    const QByteArray current = db.Connection()->StoredSql(QStringLiteral("P0~totals~remove"));
    ASSERT_FALSE(current.isEmpty());
    // The removal as an older build wrote it: the month read again in full.
    db.Connection()->ExecRaw("DROP TRIGGER \"P0~totals~remove\"");
    // The altered trigger differs by a plus sign before the column, which leaves its value
    // unchanged. It can be created only after the drop above has freed the name.
    db.Connection()->ExecRaw(QByteArray(current).replace("+\"P0\".TT", "\"P0\".TT").constData());
    // If the trigger's wording changes and the replacement finds nothing, the text stays the same
    // and the renewal below would prove nothing, so the test stops here.
    ASSERT_NE(db.Connection()->StoredSql(QStringLiteral("P0~totals~remove")), current);
    EXPECT_TRUE(RenewJournalTotalsTriggers(&db));
    EXPECT_EQ(db.Connection()->StoredSql(QStringLiteral("P0~totals~remove")), current);
    // A second call finds the triggers current again, so renewing can be repeated without effect.
    EXPECT_FALSE(RenewJournalTotalsTriggers(&db));
    // Deletes up to five of the earliest lines of 1001, so that the renewed removal trigger runs
    // and has to find new first dates.
    DeleteLines(&db, LinesByDate(&db, "1001", false).mid(0, 5));
    ExpectKept("after the renewal", &db, kGroupedUndated, kGroupedYearUndated);
}

} // namespace
