// The totals per account and month that the books read are kept with the
// journal by every path that writes it: a year of random vouchers taken
// through saving, replacing, renumbering, reviewing and its undo, deleting,
// pasting, opening balances, account recoding and folding, interest posting,
// month closing, carrying into the next year and copying the file; after
// each step the totals of the months and of the year equal a grouped sum
// of the journal.
#include "books/PostInterestRows.h"
#include "core/DbTransaction.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "ledger/MonthClosing.h"
#include "ledger/NewYearCarry.h"
#include "ledger/OpeningBalance.h"
#include "ledger/VoucherCategory.h"
#include "tests/common/UiScript.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/VoucherPaste.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/VoucherStore.h"

#include <random>

using namespace vouchertest;

namespace {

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
const char* const kKeptYear =
    "Select RTrim(KNO)&'|'&iif(CER Is Null,'~',CER)&'|'&MK&'|'&bz&'|'&CStr(N)&'|'&CStr(JN)&'|'&T1&'|'&T2&'|'&"
    "Format(MJ,'0.0000')&'|'&Format(MD,'0.0000')&'|'&Format(NJ,'0.0000')&'|'&Format(ND,'0.0000') From P0Y Order By 1";

class JournalTotalsScenario : public VoucherYear {
protected:
    void SetUp() override
    {
        VoucherYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        AddCategories({QStringLiteral("1"), QStringLiteral("2")});
        for (const char* code : {"1001", "1002", "1002-01", "1002-02", "1122", "1122-01", "1122-02", "2202", "5001",
                                 "5001-01", "5001-02", "6001"}) {
            Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('%1','科目%1',%2,'0','0','','0',1,0)")
                     .arg(QLatin1String(code))
                     .arg(QString::fromLatin1(code).count(QLatin1Char('-')) + 1));
        }
    }

    static QStringList Grouped(CDaoDatabase* on) { return Rows(on, kGrouped); }
    static QStringList Kept(CDaoDatabase* on) { return Rows(on, kKept); }
    static QStringList Chart(CDaoDatabase* on) { return Rows(on, "Select RTrim(KNO) From Subt Order By KNO"); }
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
    void ExpectKept(const char* step, CDaoDatabase* on = nullptr)
    {
        on = on ? on : &db;
        ASSERT_TRUE(JournalTotalsKept(on)) << step;
        const QStringList grouped = Grouped(on);
        EXPECT_FALSE(grouped.isEmpty()) << step;
        EXPECT_EQ(Kept(on), grouped) << step;
        EXPECT_EQ(Rows(on, kKeptYear), Rows(on, kGroupedYear)) << step;
        EXPECT_FALSE(JournalTotalsDiffer(on)) << step;
    }

    // Balanced lines on random accounts, some with quantities.
    VoucherEntryArray RandomLines()
    {
        VoucherEntryArray lines;
        const int debits = int(rng() % 3) + 1;
        double total = 0;
        for (int i = 0; i < debits; ++i) {
            const double amount = double(rng() % 1000000 + 1) / 100.0;
            total += amount;
            const double quantity = rng() % 4 == 0 ? double(rng() % 100000) / 1000.0 : 0;
            lines << Line(QStringLiteral("摘要"), QString::fromLatin1(kLeaves[rng() % 9]), 1, amount, quantity);
        }
        lines << Line(QStringLiteral("摘要"), QString::fromLatin1(kLeaves[rng() % 9]), -1, total);
        return lines;
    }
    VoucherRecord RandomHeader(int month, int serial)
    {
        VoucherRecord h = Header(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("1%1").arg(serial, 3, 10, QLatin1Char('0')));
        h.T = QStringLiteral("2017%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(int(rng() % 28) + 1, 2, 10,
                                                                                   QLatin1Char('0'));
        h.bz = rng() % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        return h;
    }

    std::mt19937 rng{20170101};
};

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
            changed.CER = QStringLiteral("1%1").arg(500 + i, 3, 10, QLatin1Char('0'));
        }
        ASSERT_EQ(StoreVoucher(changed, &old, RandomLines(), {}, &db), VoucherStoreResult::Stored);
    }
    ExpectKept("replace and renumber");

    // A category's new code renumbers its vouchers and their lines.
    ASSERT_EQ(UpdateVoucherCategory(QStringLiteral("1"), {QStringLiteral("3"), QStringLiteral("类3")}, &db), 1);
    ExpectKept("category renumbering");

    // Review by another operator, and the undo of some.
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("复核"));
    int reviewed = 0;
    for (int serial = 1; serial <= 120; ++serial) {
        QString message;
        const QString month = QStringLiteral("%1").arg(serial % 12 + 1, 2, 10, QLatin1Char('0'));
        reviewed += ReviewVoucher(message, month, QStringLiteral("3%1").arg(serial, 3, 10, QLatin1Char('0')), &db);
    }
    EXPECT_GT(reviewed, 100);
    for (int serial = 1; serial <= 30; ++serial) {
        QString message;
        const QString month = QStringLiteral("%1").arg(serial % 12 + 1, 2, 10, QLatin1Char('0'));
        CancelVoucherReview(message, month, QStringLiteral("3%1").arg(serial, 3, 10, QLatin1Char('0')), &db);
    }
    ExpectKept("review and its undo");

    // Deleting vouchers of the maker.
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    int deleted = 0;
    for (int serial = 150; serial <= 200; ++serial) {
        deleted += DeleteVoucher(QStringLiteral("%1").arg(serial % 12 + 1, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("3%1").arg(serial, 3, 10, QLatin1Char('0')), &db, true);
    }
    EXPECT_GT(deleted, 40);
    ExpectKept("delete");

    // Pasting vouchers of this file.
    for (const char* key : {"03_3160", "07_3170", "11_3180"}) {
        QString k = QString::fromLatin1(key);
        EXPECT_EQ(CopyVoucherFromFile(&db, true, QString(), k, &db), VoucherCopyResult::Copied) << key;
    }
    ExpectKept("paste");

    // Opening balances, written again and removed.
    const OpeningBalance opening(1);
    for (const char* code : {"1001", "1002-01", "1122-02", "2202"}) {
        ASSERT_EQ(opening.WriteOpeningBalance(QString::fromLatin1(code), 1, 2.5, 1234.56, &db), 1);
    }
    ASSERT_EQ(opening.WriteOpeningBalance(QStringLiteral("1001"), -1, 0, 99.99, &db), 1);
    ASSERT_EQ(opening.WriteOpeningBalance(QStringLiteral("2202"), 1, 0, 0, &db), 1);
    ExpectKept("opening balances");

    // Recoding an account moves its lines; deleting a leaf folds them into its parent.
    {
        CZwSubt old(CZwSubt::kAccounts);
        old.Code() = QStringLiteral("5001-02");
        ASSERT_GT(old.SelectFirst(&db, CLxData::kSelf, false), 0);
        CZwSubt recoded = old;
        recoded.Code() = QStringLiteral("5001-3");
        ASSERT_TRUE(recoded.ChangeCode(&db, old)) << recoded.LastMessage().toStdString();
    }
    ExpectKept("account recoding");
    {
        CZwSubt leaf(CZwSubt::kAccounts);
        leaf.Code() = QStringLiteral("1122-02");
        ASSERT_GT(leaf.SelectFirst(&db, CLxData::kSelf, false), 0);
        leaf.Delete(&db);
    }
    ExpectKept("account folding");

    // Interest posted into the journal.
    ASSERT_EQ(PostInterestRows(&db, QStringLiteral("20171221"), QStringLiteral("利息"),
                               {QStringLiteral("1002-01"), QStringLiteral("1002-02")},
                               {QStringLiteral("12.34"), QStringLiteral("0.56")}, QStringLiteral("P0"), 1),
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
    for (const QString& code : Chart(&db)) {
        target.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) "
                                      "VALUES('%1','科目%1',%2,'0','0','','0',1,0)")
                           .arg(code)
                           .arg(code.count(QLatin1Char('-')) + 1));
    }
    CarryBalancesToNewYear(true, &db, &target, nullptr, 2018);
    ExpectKept("carry forward", &target);
    target.Close();

    // A copy of the file (as compaction makes it) makes the totals from the copied lines.
    const QString copyPath = root + QStringLiteral("/copy.qkd");
    {
        CDaoDatabase copy;
        ASSERT_TRUE(CreateDatabase(&copy, copyPath));
        app.CreateSystemTables(&copy);
        EXPECT_EQ(CopyDatabaseRows(&db, &copy), QString());
        ExpectKept("copy", &copy);
        EXPECT_EQ(Kept(&copy), Kept(&db));
    }
}

} // namespace
