// Voucher numbers per month and category: the next one above the highest,
// the first free one, the end of a month's numbers, and what a stored
// header must look like.
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "tests/vouchers/VoucherFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace vouchertest;
using ::testing::ElementsAre;

using VoucherNumbering = VoucherYear;

TEST_F(VoucherNumbering, NextAndFirstFreeFollowTheCategoryAndTheGapsLeftByDeletes)
{
    AddCategories({QStringLiteral("1"), QStringLiteral("2")});
    for (const char* number : {"1001", "1002", "2001"}) {
        ASSERT_TRUE(Store(QStringLiteral("03"), QString::fromLatin1(number))) << number;
    }
    // Another month has its own run.
    ASSERT_TRUE(Store(QStringLiteral("04"), QStringLiteral("1007")));

    EXPECT_EQ(NextVoucherNumber(QStringLiteral("1"), QStringLiteral("03"), &db), QStringLiteral("1003"));
    EXPECT_EQ(FirstFreeVoucherNumber(QStringLiteral("1"), QStringLiteral("03"), &db), QStringLiteral("1003"));
    EXPECT_EQ(NextVoucherNumber(QStringLiteral("2"), QStringLiteral("03"), &db), QStringLiteral("2002"));
    // An unknown or empty category is the first one.
    EXPECT_EQ(NextVoucherNumber(QStringLiteral("9"), QStringLiteral("03"), &db), QStringLiteral("1003"));
    EXPECT_EQ(FirstFreeVoucherNumber(QString(), QStringLiteral("04"), &db), QStringLiteral("1001"));
    EXPECT_EQ(NextVoucherNumber(QString(), QStringLiteral("05"), &db), QStringLiteral("1001"));

    ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("1001"), &db, false, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    EXPECT_EQ(FirstFreeVoucherNumber(QStringLiteral("1"), QStringLiteral("03"), &db), QStringLiteral("1001"));
    EXPECT_EQ(NextVoucherNumber(QStringLiteral("1"), QStringLiteral("03"), &db), QStringLiteral("1003"));
}

TEST_F(VoucherNumbering, TheNextNumberIsOneAboveTheHighestSerial)
{
    ASSERT_TRUE(Store(QStringLiteral("02"), QStringLiteral("0005")));
    EXPECT_EQ(NextVoucherNumber(QString(), QStringLiteral("02"), &db), QStringLiteral("0006"));
    EXPECT_EQ(FirstFreeVoucherNumber(QString(), QStringLiteral("02"), &db), QStringLiteral("0001"));

    // The same serial under category 1, in a file that has categories now.
    AddCategories({QStringLiteral("1")});
    Exec(QStringLiteral("UPDATE CerDir SET CER='1005'"));
    EXPECT_EQ(NextVoucherNumber(QStringLiteral("1"), QStringLiteral("02"), &db), QStringLiteral("1006"));
}

TEST_F(VoucherNumbering, FirstFreeIsTheFirstGapOfTheRunFromOne)
{
    struct Case {
        QStringList stored;
        const char* firstFree;
    };
    const Case cases[] = {
        {{}, "0001"},
        {{"0001", "0002", "0004"}, "0003"},
        {{"0002", "0003"}, "0001"},
        {{"0001", "0002", "0003"}, "0004"},
    };
    int month = 1;
    for (const Case& c : cases) {
        const QString tt = QString::number(month++).rightJustified(2, QLatin1Char('0'));
        for (const QString& number : c.stored) {
            ASSERT_TRUE(Store(tt, number));
        }
        EXPECT_EQ(FirstFreeVoucherNumber(QString(), tt, &db), QString::fromLatin1(c.firstFree)) << c.stored.join(',').toStdString();
    }
}

TEST_F(VoucherNumbering, AFullMonthGivesNoNumberRatherThanWrappingToZero)
{
    // A two-character category leaves two digits: 01 to 99.
    AddCategories({QStringLiteral("AB")});
    Exec(QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES('20170310','03','AB99','102','',0,'0','0','0')"));
    EXPECT_EQ(NextVoucherNumber(QString(), QStringLiteral("03"), &db), QString());
    EXPECT_EQ(FirstFreeVoucherNumber(QString(), QStringLiteral("03"), &db), QStringLiteral("AB01"));
    for (int serial = 1; serial < 99; ++serial) {
        Exec(QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES('20170310','03','AB%1','102','',0,'0','0','0')")
                 .arg(serial, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(FirstFreeVoucherNumber(QString(), QStringLiteral("03"), &db), QString());
    EXPECT_EQ(NextVoucherNumber(QString(), QStringLiteral("04"), &db), QStringLiteral("AB01"));
    EXPECT_STRNE(kNoVoucherNumberLeftText, "");
}

TEST_F(VoucherNumbering, NumbersOfAnotherShapeStillCountByTheirSerial)
{
    // Older or imported files may hold numbers the store would not write;
    // their serials count as before, wherever they sort among the others.
    struct Case {
        QStringList stored;
        const char* next;
    };
    const Case cases[] = {
        {{"0005", "0007"}, "0008"},
        {{"0020", "3"}, "0021"},         // sorts above every four-digit number
        {{"0005", "12"}, "0013"},        // sorts above as well
        {{"0009", "010", "0002"}, "0011"}, // sorts below the lowest
        {{"0004", "-7"}, "0005"},
        {{"000A", "0003"}, "0004"},
    };
    int month = 1;
    for (const Case& c : cases) {
        const QString tt = QString::number(month++).rightJustified(2, QLatin1Char('0'));
        for (const QString& number : c.stored) {
            Exec(QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                                "VALUES('20170310','%1','%2','102','',0,'0','0','0')")
                     .arg(tt, number));
        }
        EXPECT_EQ(NextVoucherNumber(QString(), tt, &db), QString::fromLatin1(c.next))
            << c.stored.join(',').toStdString();
    }
}

TEST_F(VoucherNumbering, FourDigitsEndAt9999)
{
    ASSERT_TRUE(Store(QStringLiteral("06"), QStringLiteral("9998")));
    EXPECT_EQ(NextVoucherNumber(QString(), QStringLiteral("06"), &db), QStringLiteral("9999"));
    ASSERT_TRUE(Store(QStringLiteral("06"), QStringLiteral("9999")));
    EXPECT_EQ(NextVoucherNumber(QString(), QStringLiteral("06"), &db), QString());
}

TEST_F(VoucherNumbering, AHeaderIsStoredOnlyUnderAFreeWellFormedNumber)
{
    struct Case {
        const char* number;
        int stored;
    };
    // Without categories: four digits, not all zero.
    const Case plain[] = {{"0007", 1}, {"000A", 0}, {"07", 0}, {"0000", 0}, {"00007", 0}, {"0007", 0}, {"", 0}};
    for (const Case& c : plain) {
        EXPECT_EQ(InsertVoucherHeader(Header(QStringLiteral("03"), QString::fromLatin1(c.number)), &db), c.stored)
            << c.number;
    }
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0007")));

    // With categories the number must begin with one of them.
    AddCategories({QStringLiteral("1"), QStringLiteral("2")});
    const Case categorised[] = {{"1001", 1}, {"2001", 1}, {"3001", 0}, {"1000", 0}, {"10A1", 0}, {"1001", 0}};
    for (const Case& c : categorised) {
        EXPECT_EQ(InsertVoucherHeader(Header(QStringLiteral("04"), QString::fromLatin1(c.number)), &db), c.stored)
            << c.number;
    }
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0007"), QStringLiteral("04/1001"), QStringLiteral("04/2001")));
}

TEST_F(VoucherNumbering, ANewVoucherTakesItsPeriodTheOperatorAndTheFirstFreeNumber)
{
    AddCategories({QStringLiteral("1")});
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("1001")));
    VoucherRecord h;
    h.CER = QStringLiteral("junk");
    InitNewVoucher(h, &db, QStringLiteral("20170320"), lxtest::SessionOperatorNo());
    EXPECT_EQ(h.T, QStringLiteral("20170320"));
    EXPECT_EQ(h.TT, QStringLiteral("03"));
    EXPECT_EQ(h.CER, QStringLiteral("1002"));
    EXPECT_EQ(h.OPP, QStringLiteral("102"));
    EXPECT_EQ(h.OPN, QString());
    EXPECT_EQ(h.MK, QStringLiteral("0"));

    // Before period 1 and after the year end the date moves into the year.
    InitNewVoucher(h, &db, QStringLiteral("20161231"), lxtest::SessionOperatorNo());
    EXPECT_EQ(h.T, QStringLiteral("20170101"));
    EXPECT_EQ(h.TT, QStringLiteral("01"));
    InitNewVoucher(h, &db, QStringLiteral("20180102"), lxtest::SessionOperatorNo());
    EXPECT_EQ(h.T, QStringLiteral("20171231"));
    EXPECT_EQ(h.TT, QStringLiteral("12"));
    // No date: today, which lies after this year's end.
    InitNewVoucher(h, &db, QString(), lxtest::SessionOperatorNo());
    EXPECT_EQ(h.TT, QStringLiteral("12"));
}

// A closed month takes no voucher: a date in one moves to the first day of
// the first open month, and only a year closed to its end keeps the date
// (the save then says why it cannot store it).
TEST_F(VoucherNumbering, ANewVoucherStartsInTheFirstOpenMonth)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    struct Case {
        int closed;
        const char* date;
        const char* T;
        const char* TT;
        const char* CER;
    };
    const Case cases[] = {
        {2, "20170211", "20170301", "03", "0002"},
        {2, "20170115", "20170301", "03", "0002"},
        {2, "20170520", "20170520", "05", "0001"},
        {11, "20170211", "20171201", "12", "0001"},
        {12, "20170211", "20170211", "02", "0001"},
    };
    for (const Case& c : cases) {
        db.Execute(QStringLiteral("Update SYSTAB Set MM=%1").arg(c.closed));
        VoucherRecord h;
        InitNewVoucher(h, &db, QString::fromLatin1(c.date), lxtest::SessionOperatorNo());
        EXPECT_EQ(h.T, QString::fromLatin1(c.T)) << c.closed << " " << c.date;
        EXPECT_EQ(h.TT, QString::fromLatin1(c.TT)) << c.closed << " " << c.date;
        EXPECT_EQ(h.CER, QString::fromLatin1(c.CER)) << c.closed << " " << c.date;
    }
}

TEST_F(VoucherNumbering, WithoutADateAYearStartingAfterTodayStartsAtPeriodOne)
{
    // Period 1 of this file starts long after today.
    ParamRec periods(&db);
    QList<ParamRec> starts;
    periods.LoadList(ParamCode::BusinessPeriods, starts);
    for (const ParamRec& p : starts) {
        periods.SetValue(ParamCode::BusinessPeriods, p.CsN, QStringLiteral("2099") + p.CsVal.mid(4));
    }
    VoucherRecord h;
    InitNewVoucher(h, &db, QStringLiteral("2017031"), lxtest::SessionOperatorNo());
    EXPECT_EQ(h.T, QStringLiteral("20990101"));
    EXPECT_EQ(h.TT, QStringLiteral("01"));
    EXPECT_EQ(h.CER, QStringLiteral("0001"));
}

} // namespace
