// Rows turned into lines, the voucher date, and storing or replacing a
// voucher whole: a stored voucher survives every refused or failed save.
#include "tests/vouchers/VoucherFixture.h"

#include "core/NumberFormat.h"
#include "platform/jet/CDaoException.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "vouchers/VoucherSave.h"

#include <gmock/gmock.h>

#include <cmath>

namespace vouchertest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks that a save either stores a voucher whole or leaves the year file as it was. SetUp adds
// four accounts, and most tests store vouchers and slips, take a Snapshot of what a month and
// number own, call StoreVoucher and compare the result code and the snapshot afterwards. Because a
// snapshot holds the header, the lines and the slips together, one comparison shows a lost line as
// well as a moved reference. The row, date and line-value checks are also called directly.
class SaveTest : public VoucherYear {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, as Exec needs the year file it prepares.
        VoucherYear::SetUp();
        // Only the first element names std::pair; the other braces convert to the type deduced
        // from it. The FZ values matter to the row rules: 501 and 502 differ from the plain
        // accounts 101 and 102 in how a negative amount with a quantity is taken.
        for (const auto& [code, fz] : {std::pair{"101", "0"}, {"102", "0"}, {"501", "1"}, {"502", "2"}}) {
            Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('%1','科目%1',1,'0','%2')")
                     .arg(QString::fromLatin1(code), QString::fromLatin1(fz)));
        }
    }
    // Everything stored for the month and number, and the slips pointing at it.
    QStringList Snapshot(const QString& month, const QString& number)
    {
        // The header and line tables share these two column names, so one condition serves both.
        const QString key = QStringLiteral("TT='%1' And CER='%2'").arg(month, number);
        // Each row is joined into one text with bars, so an empty field still shows, as in
        // "20170315|102||0|0". The order is fixed: header, lines by RN, then slips by NO; the
        // ElementsAre checks depend on it.
        QStringList all = Texts(QStringLiteral("Select T+'|'+OPP+'|'+OPN+'|'+CStr(PN)+'|'+MK From CerDir Where ") + key, 1);
        all << Texts(QStringLiteral("Select CStr(RN)+'|'+MRY+'|'+KNO+'|'+CStr(F)+'|'+CStr(MY)+'|'+CStr(NU) From P0 Where ")
                         + key + QStringLiteral(" Order By RN"),
                     1);
        // Slips keep the month in KTT instead of TT, so the shared condition cannot be used here.
        all << Texts(QStringLiteral("Select CStr(NO)+'|'+T+'|'+OPP From Slip Where KTT='%1' And CER='%2' Order By NO")
                         .arg(month, number),
                     1);
        return all;
    }
    // The slip starts with a fixed date and operator, so a test can tell whether moving the
    // reference rewrote them.
    void Slip(int no, const QString& month, const QString& number)
    {
        Exec(QStringLiteral("INSERT INTO Slip(NO,KTT,CER,T,OPP) VALUES(%1,'%2','%3','20170315','102')")
                 .arg(no)
                 .arg(month, number));
    }
    // A balanced pair: one debit on 101 and one credit on 102 of the same amount. Passing another
    // amount, such as 70, tells a replacement from a voucher stored with 50.
    static VoucherEntryArray Lines(double amount = 50)
    {
        return {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, amount),
                Line(QStringLiteral("提现"), QStringLiteral("102"), -1, amount)};
    }
};

TEST_F(SaveTest, RowsBecomeLinesByTheDebitCreditAndQuantityRules)
{
    struct Case {
        const char* name;
        VoucherRowCells cells;
        const char* line;  // "F|MY|NU", "" skipped, "bad"
    };
    // The summary is filled in for each row, so the blank-row case also shows that a summary and
    // an account without figures do not make a line.
    const auto row = [](const char* account, const char* quantity, const char* debit, const char* credit) {
        return VoucherRowCells{QStringLiteral("摘要"), QString::fromLatin1(account), QString::fromLatin1(quantity),
                               QString::fromLatin1(debit), QString::fromLatin1(credit)};
    };
    // Two outcomes give no line and must be kept apart: a skipped row is not counted, a bad row
    // is. An amount without an account is skipped, but one on the unknown account 109 is bad. A
    // debit of -100 with quantity 2 is bad on 501 and 502, yet stays 1|-100|2 on 101.
    const QList<Case> cases = {
        {"tiny debit gives way to the credit", row("101", "", "0.0005", "12"), "-1|12|0"},
        {"quantity alone is a debit of nothing", row("501", "3", "", ""), "1|0|3"},
        {"negative amount against quantity on a quantity account", row("501", "2", "-100", ""), "bad"},
        {"the same on a currency account", row("502", "2", "-100", ""), "bad"},
        {"the same on a plain account", row("101", "2", "-100", ""), "1|-100|2"},
        {"amount without quantity on a quantity account", row("501", "", "80", ""), "1|80|0"},
        {"quantity rounded to four decimals", row("501", "1.234567", "10", ""), "1|10|1.2346"},
        {"blank row", row("101", "", "", ""), ""},
        {"amount without account", row("", "", "10", ""), ""},
        {"unknown account", row("109", "", "10", ""), "bad"},
        {"debit with thousands separators is no number", row("101", "", "1,000", ""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoucherEntryArray lines;
        QList<int> badRows;
        // One row is passed at a time, so a bad one must give the count 1 and the zero-based
        // position 0.
        const int bad = CheckVoucherRows({c.cells}, lines, &db, &badRows);
        const QString expected = QString::fromLatin1(c.line);
        if (expected == QLatin1String("bad")) {
            EXPECT_EQ(bad, 1);
            EXPECT_THAT(badRows, ElementsAre(0));
            EXPECT_THAT(lines, IsEmpty());
        } else if (expected.isEmpty()) {
            EXPECT_EQ(bad, 0);
            EXPECT_THAT(lines, IsEmpty());
        } else {
            EXPECT_EQ(bad, 0);
            // This must be an ASSERT, since the next checks index the first line.
            ASSERT_EQ(lines.size(), 1);
            // The default number format of arg prints six significant digits, so an unrounded
            // quantity of 1.234567 would read 1.23457 and miss the expected 1.2346.
            EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(lines[0].direction).arg(lines[0].amount).arg(lines[0].quantity),
                      expected);
            EXPECT_EQ(lines[0].account, c.cells.account);
        }
    }
}

TEST_F(SaveTest, DateMessagesAndTheMonthTheDateGives)
{
    // This closes the year up to February: 20170215 is refused and 20170301 is accepted.
    Exec(QStringLiteral("Update SYSTAB Set MM=2"));
    // The month is filled in once the date is a real day of the year 2017, even if that month is
    // closed: 20170215 gives both a message and "02". Dates that fail earlier, such as 20170230 or
    // 20180101, leave it empty.
    const struct {
        const char* date;
        const char* message;
        const char* month;
    } cases[] = {
        {"2017031", "时间位数不足", ""},   {"18990101", "年份太小", ""},
        {"20171301", "月份超界", ""},      {"20170230", "日期超界", ""},
        {"20180101", "时间不在本年度内", ""}, {"20170215", "本月已作月结，不能再作凭证！", "02"},
        {"20170301", "", "03"},            {"20171231", "", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        // A fresh header for each date keeps the month found by one case from passing for the
        // result of the next.
        VoucherRecord header;
        header.T = QString::fromLatin1(c.date);
        EXPECT_EQ(CheckVoucherDate(header, &db), QString::fromUtf8(c.message));
        EXPECT_EQ(header.TT, QString::fromLatin1(c.month));
    }
}

TEST_F(SaveTest, ANewVoucherIsStoredWithItsLines)
{
    VoucherRecord h = Header(QStringLiteral("03"), QStringLiteral("0005"));
    // A null original means a new voucher, so the number must still be free.
    ASSERT_EQ(StoreVoucher(h, nullptr, lxtest::SessionOperatorNo(), Lines(), {}, &db, {}, app.ledger->Modules()), VoucherStoreResult::Stored);
    EXPECT_THAT(Snapshot(QStringLiteral("03"), QStringLiteral("0005")),
                ElementsAre(QStringLiteral("20170315|102||0|0"), QStringLiteral("1|提现|101|1|50|0"),
                            QStringLiteral("2|提现|102|-1|50|0")));
    // The same call again finds its own number in use. The line count of 2 below shows that the
    // refused save added no lines.
    EXPECT_EQ(StoreVoucher(h, nullptr, lxtest::SessionOperatorNo(), Lines(), {}, &db, {}, app.ledger->Modules()), VoucherStoreResult::NumberTaken);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), 2);
}

TEST_F(SaveTest, ReplacingUnderANewNumberMovesTheReferencesAndLeavesNothingUnderTheOld)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0005")));
    Slip(1, QStringLiteral("03"), QStringLiteral("0005"));
    const VoucherRecord old = Header(QStringLiteral("03"), QStringLiteral("0005"));
    VoucherRecord edited = Header(QStringLiteral("04"), QStringLiteral("0002"));
    // The changed date is expected in the moved slip as well as in the header, so the slip row
    // reads 1|20170420|102.
    edited.T = QStringLiteral("20170420");
    ASSERT_EQ(StoreVoucher(edited, &old, lxtest::SessionOperatorNo(), Lines(70), {}, &db, {}, app.ledger->Modules()), VoucherStoreResult::Stored);
    // An empty snapshot covers the header, the lines and the slips under the old number at once.
    EXPECT_THAT(Snapshot(QStringLiteral("03"), QStringLiteral("0005")), IsEmpty());
    EXPECT_THAT(Snapshot(QStringLiteral("04"), QStringLiteral("0002")),
                ElementsAre(QStringLiteral("20170420|102||0|0"), QStringLiteral("1|提现|101|1|70|0"),
                            QStringLiteral("2|提现|102|-1|70|0"), QStringLiteral("1|20170420|102")));
}

// Every way a replacement can fail leaves the stored voucher exactly as it was.
TEST_F(SaveTest, AFailedReplacementKeepsTheStoredVoucher)
{
    // With categories 1 and 2 in place, a number must begin with one of them: 1005 fits, 3001 does
    // not and gets the same result as a number in use.
    AddCategories({QStringLiteral("1"), QStringLiteral("2")});
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("1005")));
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("1006")));
    Slip(1, QStringLiteral("03"), QStringLiteral("1005"));
    const VoucherRecord old = Header(QStringLiteral("03"), QStringLiteral("1005"));
    const QStringList before = Snapshot(QStringLiteral("03"), QStringLiteral("1005"));
    // One header, two lines and one slip. Without this check an empty snapshot could compare equal
    // to another empty one and prove nothing.
    ASSERT_EQ(before.size(), 4);

    // The update names a column the table lacks, so Execute throws and the return is not reached.
    // This differs from a callback that returns false, which ends in ExtraRowsFailed without an
    // exception.
    const auto failing = [](const VoucherRecord&, const VoucherEntryArray&, CDaoDatabase* d) {
        d->Execute(QStringLiteral("Update P0 Set NoSuchColumn=1"));
        return true;
    };
    struct Case {
        const char* name;
        QString number;
        VoucherEntryArray lines;
        VoucherExtraRows extra;
        VoucherStoreResult result;
    };
    // The last case keeps the voucher's own number, so the missing lines are the reason for the
    // refusal. A replacement without lines gives NoLines, while a new voucher without lines counts
    // as Stored.
    const QList<Case> cases = {
        {"number of another voucher", QStringLiteral("1006"), Lines(), {}, VoucherStoreResult::NumberTaken},
        {"no category prefixes it", QStringLiteral("3001"), Lines(), {}, VoucherStoreResult::NumberTaken},
        {"own rows refused", QStringLiteral("1007"), Lines(),
         [](const VoucherRecord&, const VoucherEntryArray&, CDaoDatabase*) { return false; },
         VoucherStoreResult::ExtraRowsFailed},
        {"no valid line", QStringLiteral("1005"), {}, {}, VoucherStoreResult::NoLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoreVoucher(Header(QStringLiteral("03"), c.number), &old, lxtest::SessionOperatorNo(), c.lines,
                               c.extra, &db, {}, app.ledger->Modules()), c.result);
        EXPECT_EQ(Snapshot(QStringLiteral("03"), QStringLiteral("1005")), before);
    }
    // An engine error after the old voucher was deleted.
    EXPECT_THROW(StoreVoucher(Header(QStringLiteral("03"), QStringLiteral("1007")), &old, lxtest::SessionOperatorNo(),
                              Lines(), failing, &db, {}, app.ledger->Modules()),
                 CDaoException);
    EXPECT_EQ(Snapshot(QStringLiteral("03"), QStringLiteral("1005")), before);
    // The new number was free and the save had begun, so nothing of the new voucher may remain
    // either.
    EXPECT_THAT(Snapshot(QStringLiteral("03"), QStringLiteral("1007")), IsEmpty());
}

TEST_F(SaveTest, AReviewedOrForeignOriginalIsNotReplacedAndItsReferencesStay)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0005")));
    // Stored under operator 103, so to the session's operator this one is foreign, while 0005 is
    // made a reviewed one below.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0006"), QStringLiteral("103")));
    Exec(QStringLiteral("Update CerDir Set OPN='104',MK='4' Where CER='0005'"));
    Slip(1, QStringLiteral("03"), QStringLiteral("0005"));
    Slip(2, QStringLiteral("03"), QStringLiteral("0006"));
    for (const char* number : {"0005", "0006"}) {
        SCOPED_TRACE(number);
        const VoucherRecord old = Header(QStringLiteral("03"), QString::fromLatin1(number));
        const QStringList before = Snapshot(QStringLiteral("03"), old.CER);
        // The target 0009 is free and the lines are valid, which leaves the state of the original
        // as the reason for the refusal.
        EXPECT_EQ(StoreVoucher(Header(QStringLiteral("03"), QStringLiteral("0009")), &old, lxtest::SessionOperatorNo(),
                               Lines(), {}, &db, {}, app.ledger->Modules()),
                  VoucherStoreResult::OriginalLocked);
        // The snapshot includes the slip, so this also proves that the references were not moved
        // before the refusal.
        EXPECT_EQ(Snapshot(QStringLiteral("03"), old.CER), before);
        EXPECT_THAT(Snapshot(QStringLiteral("03"), QStringLiteral("0009")), IsEmpty());
    }
}

TEST_F(SaveTest, ValuesNoOneCanTypeAreRefusedWholeAndSaySo)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0005")));
    const VoucherRecord old = Header(QStringLiteral("03"), QStringLiteral("0005"));
    const QStringList before = Snapshot(QStringLiteral("03"), old.CER);
    // A high surrogate without the low one that must follow it is not valid Unicode text. The
    // account case below uses the opposite half, 0xDC00, alone.
    const QString loneSurrogate = QStringLiteral("报销") + QChar(0xD800);
    struct Case {
        const char* name;
        VoucherEntry line;
        QString message;
    };
    // The limit lies just under 2^46, which is 70,368,744,177,664. Below it neighbouring doubles
    // are 0.0078125 apart, so each cent keeps its own value; from there on the step is 0.015625
    // and cents run together. Negative zero and the smallest subnormal are refused as invalid
    // numbers, not as out of range.
    const QList<Case> cases = {
        {"no number", Line(QStringLiteral("摘要"), QStringLiteral("101"), 1, std::nan("")),
         QStringLiteral("第 2 行分录的金额不是有效的数值！")},
        {"infinite", Line(QStringLiteral("摘要"), QStringLiteral("101"), -1, -HUGE_VAL),
         QStringLiteral("第 2 行分录的金额不是有效的数值！")},
        {"negative zero with a quantity", Line(QStringLiteral("摘要"), QStringLiteral("501"), 1, -0.0, 2),
         QStringLiteral("第 2 行分录的金额不是有效的数值！")},
        {"subnormal", Line(QStringLiteral("摘要"), QStringLiteral("101"), 1, 5e-324),
         QStringLiteral("第 2 行分录的金额不是有效的数值！")},
        {"beyond what keeps cents", Line(QStringLiteral("摘要"), QStringLiteral("101"), 1, 99999999999999.99),
         QStringLiteral("第 2 行分录的金额超出范围，其绝对值不能大于 70,368,744,177,663.99！")},
        {"quantity no number", Line(QStringLiteral("摘要"), QStringLiteral("501"), 1, 5, std::nan("")),
         QStringLiteral("第 2 行分录的数量不是有效的数值！")},
        {"summary with a lone surrogate", Line(loneSurrogate, QStringLiteral("101"), 1, 5),
         QStringLiteral("第 2 行分录的摘要含有无效的字符！")},
        {"account with a lone surrogate", Line(QStringLiteral("摘要"), QStringLiteral("10") + QChar(0xDC00), 1, 5),
         QStringLiteral("第 2 行分录的科目含有无效的字符！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VoucherEntryArray lines = {Line(QStringLiteral("提现"), QStringLiteral("102"), -1, 5), c.line};
        EXPECT_EQ(CheckVoucherLineValues(lines), c.message);
        // A new voucher, a replacement and the bare insert all store nothing.
        EXPECT_EQ(StoreVoucher(Header(QStringLiteral("03"), QStringLiteral("0007")), nullptr,
                               lxtest::SessionOperatorNo(), lines, {}, &db, {}, app.ledger->Modules()),
                  VoucherStoreResult::BadLines);
        EXPECT_EQ(StoreVoucher(old, &old, lxtest::SessionOperatorNo(), lines, {}, &db, {}, app.ledger->Modules()), VoucherStoreResult::BadLines);
        // The bare insert has no result code for bad lines; it reports them by returning 0.
        EXPECT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0008")), lines, &db), 0);
        EXPECT_EQ(Snapshot(QStringLiteral("03"), old.CER), before);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where CER In ('0007','0008')")), 0);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER In ('0007','0008')")), 0);
    }
    // The largest amount that keeps its cents, and a line of zero, still go in.
    const VoucherEntryArray sound = {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, 70368744177663.99),
                                     Line(QStringLiteral("提现"), QStringLiteral("102"), -1, 70368744177663.99),
                                     Line(QStringLiteral("空"), QStringLiteral("102"), -1, 0)};
    // An empty message means that the lines are accepted.
    EXPECT_EQ(CheckVoucherLineValues(sound), QString());
    ASSERT_EQ(StoreVoucher(old, &old, lxtest::SessionOperatorNo(), sound, {}, &db, {}, app.ledger->Modules()), VoucherStoreResult::Stored);
    VoucherEntryArray read;
    // Three lines went in and two come back: a line of zero is accepted but not stored.
    ASSERT_EQ(ReadVoucherLines(QStringLiteral("03"), QStringLiteral("0005"), read, &db), 2);
    for (const VoucherEntry& line : read) {
        // The amounts are compared as formatted text, because what matters is that the cents still
        // show after the round trip through the file.
        EXPECT_EQ(FormatNumber(line.amount, 0, 2, 2), QStringLiteral("70,368,744,177,663.99"));
    }
}

// The store itself refuses a date the checks refuse, above all a month that
// was closed after the window checked the date: nothing is written.
TEST_F(SaveTest, AVoucherOfAClosedMonthIsRefusedByTheStoreItself)
{
    ASSERT_TRUE(Store(QStringLiteral("04"), QStringLiteral("0007")));
    // The voucher is stored first and the months up to March are closed afterwards, so April stays
    // open and its voucher remains a valid original.
    Exec(QStringLiteral("Update SYSTAB Set MM=3"));
    // The case table keeps a pointer to this record, so it must outlive the table.
    const VoucherRecord open = Header(QStringLiteral("04"), QStringLiteral("0007"));
    struct Case {
        const char* name;
        QString month;
        QString date;
        const VoucherRecord* replaced;
    };
    // The second case replaces an open voucher, so the refusal must come from the new date alone.
    // In the third the month is open and only the date lies outside the year.
    const QList<Case> cases = {
        {"new voucher in the closed month", QStringLiteral("03"), QStringLiteral("20170320"), nullptr},
        {"open voucher moved into the closed month", QStringLiteral("02"), QStringLiteral("20170210"), &open},
        {"date outside the year", QStringLiteral("04"), QStringLiteral("20180401"), nullptr},
    };
    const QStringList kept = Snapshot(QStringLiteral("04"), QStringLiteral("0007"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoucherRecord h = Header(c.month, QStringLiteral("0009"));
        h.T = c.date;
        EXPECT_EQ(StoreVoucher(h, c.replaced, lxtest::SessionOperatorNo(), Lines(), {}, &db, {}, app.ledger->Modules()),
                  VoucherStoreResult::DateRefused);
        EXPECT_THAT(Snapshot(c.month, QStringLiteral("0009")), IsEmpty());
        EXPECT_EQ(Snapshot(QStringLiteral("04"), QStringLiteral("0007")), kept);
    }
    // The count over the whole table would also catch a header stored under a month or number the
    // snapshots do not ask for.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 1);
}

TEST_F(SaveTest, ANewVoucherWithoutLinesStoresNothingAndFreesItsNumber)
{
    // The slip points at the number before any voucher has it, so the save has a reference to
    // release.
    Slip(1, QStringLiteral("03"), QStringLiteral("0005"));
    ASSERT_EQ(StoreVoucher(Header(QStringLiteral("03"), QStringLiteral("0005")), nullptr, lxtest::SessionOperatorNo(),
                           {}, {}, &db, {}, app.ledger->Modules()),
              VoucherStoreResult::Stored);
    EXPECT_THAT(Snapshot(QStringLiteral("03"), QStringLiteral("0005")), IsEmpty());
    // The slip row itself stays; its month and number are emptied, which frees 03/0005 for another
    // voucher.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Slip Where KTT='' And CER=''")), 1);
}

} // namespace
} // namespace vouchertest
