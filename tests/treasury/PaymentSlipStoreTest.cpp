// The payment-slip store: numbering classes, whole slips stored, replaced
// and deleted with their refusals, review and the voucher link.
#include "core/Condition.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"
#include "ui/UserMessageBox.h"
#include "fiscal/TreasuryEdition.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// As the slip commands do: what the store refused with is shown.
template <class Result>
Result Shown(Result result, const UserMessage& why)
{
    // The caller passes the store call itself as the first argument and the message it fills as
    // the second. Since why is bound by reference, it is read here, after that call has finished.
    // Taken by value, it could be copied before the store wrote the refusal into it, because C++
    // doesn't fix the order in which arguments are evaluated.
    ShowUserMessage(why);
    return result;
}

// Fixture of all the tests below. The database, the operator environment and the helpers that
// build rows or query the table come from SlipYear; this class adds only a short way to store a
// slip.
class SlipStore : public SlipYear {
protected:
    // GoogleTest runs this before each test body on a new fixture object. The tests rely on
    // YsMoney starting empty: they expect first numbers of 00001 and row counts that include only
    // their own slips.
    void SetUp() override { OpenWithTables(QStringLiteral("tvd")); }

    // Stores a slip with one line per amount, all lines having the same accounts and the same kind
    // as the header. The maker is whoever is the current operator, so a test that needs another
    // maker must call Operator() first. A refusal goes through Shown, so the test must have
    // scripted its message.
    bool Store(int kind, const QString& number, const QList<double>& amounts)
    {
        QList<PaymentSlipRow> lines;
        for (double amount : amounts) {
            lines << Line(kind, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), amount);
        }
        UserMessage why;
        return Shown(InsertSlip(Header(kind, number), lines, app.GetOperEnv().GetOperatorNo(), &db, &why), why);
    }
};

// Kinds 0 to 3 draw from one number sequence, while 8 and 9 each have their own. The filter is the
// same for every kind tested within a class, which is why a slip can be addressed by a kind other
// than its stored one.
TEST_F(SlipStore, KindsShareNumbersByClass)
{
    EXPECT_EQ(SlipKindFilter(0).Sql(), QStringLiteral("Fs<='3'"));
    EXPECT_EQ(SlipKindFilter(3).Sql(), QStringLiteral("Fs<='3'"));
    EXPECT_EQ(SlipKindFilter(8).Sql(), QStringLiteral("Fs='8'"));
    EXPECT_EQ(SlipKindFilter(9).Sql(), QStringLiteral("Fs='9'"));

    // With no slip stored, each class begins at 1, padded to five digits.
    for (int kind : {0, 2, 8, 9}) {
        EXPECT_EQ(NextSlipNumber(kind, &db), QStringLiteral("00001")) << kind;
    }
    ASSERT_TRUE(Store(1, QStringLiteral("00003"), {5}));
    ASSERT_TRUE(Store(3, QStringLiteral("00007"), {5}));
    ASSERT_TRUE(Store(8, QStringLiteral("00002"), {5}));
    // The slip was stored as kind 1 and is deleted as kind 2. Its number stays a gap: the next
    // number follows the highest one left, 00007, so it is 00008 and not 00003.
    ASSERT_TRUE(DeleteSlip(2, QStringLiteral("00003"), QStringLiteral("102"), &db));
    for (int kind : {0, 1, 2, 3}) {
        EXPECT_EQ(NextSlipNumber(kind, &db), QStringLiteral("00008")) << kind;
    }
    // Kind 8 holds only 00002, so it continues at 00003, untouched by the 00007 of the other
    // class.
    EXPECT_EQ(NextSlipNumber(8, &db), QStringLiteral("00003"));
    EXPECT_EQ(NextSlipNumber(9, &db), QStringLiteral("00001"));
    // A number of another shape (an older file) is counted by its value.
    Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,RN,My,PR) VALUES('2','0012',0,1,0)"));
    EXPECT_EQ(NextSlipNumber(0, &db), QStringLiteral("00013"));
    // The single digit 7 outranks the stored 00002 by value, and the answer is padded again to
    // 00008.
    Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,RN,My,PR) VALUES('8','7',0,1,0)"));
    EXPECT_EQ(NextSlipNumber(8, &db), QStringLiteral("00008"));
}

// Five digits are the limit. After 99999 the store gives an empty string and a reason instead of
// starting again at a number that may be taken.
TEST_F(SlipStore, NumbersNeverWrap)
{
    ASSERT_TRUE(Store(9, QStringLiteral("99998"), {1}));
    EXPECT_EQ(NextSlipNumber(9, &db), QStringLiteral("99999"));
    // 99999 itself is still usable; only the request for a number after it fails.
    ASSERT_TRUE(Store(9, QStringLiteral("99999"), {1}));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("单号已到99999，不能再编新单号！"), fw::IDOK);
    UserMessage why;
    EXPECT_EQ(Shown(NextSlipNumber(9, &db, &why), why), QString());
    // The exhausted sequence belongs to kind 9 alone, so the class of kinds 0 to 3 still starts at
    // its first number.
    EXPECT_EQ(NextSlipNumber(0, &db), QStringLiteral("00001"));
}

// The maker comes from the operator argument, not from the rows. Reviewer, voucher number and PR
// start empty or zero whatever the caller filled in, so a new slip can't arrive already reviewed
// or linked to a voucher.
TEST_F(SlipStore, InsertWritesTheMakerAndNumbersTheLinesWithoutGaps)
{
    Operator(QStringLiteral("103"));
    // These four header values must all be missing from the stored rows: the query below expects
    // 103 as maker, two empty texts and a 0 in their place.
    PaymentSlipRow header = Header(1, QStringLiteral("00004"));
    header.OPNO0 = QStringLiteral("999");
    header.OPNO1 = QStringLiteral("998");
    header.Cer = QStringLiteral("0009");
    header.PR = 4;
    // Of the four lines, 0.00009 and 0 count as no amount and are dropped, while -7.5 is kept
    // because a negative amount is valid. The apostrophes would end an unescaped SQL literal, and
    // the %1 would be replaced if the text passed through a later QString::arg.
    QList<PaymentSlipRow> lines = {
        Line(1, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 0.00009),
        Line(1, QStringLiteral("5'01"), QStringLiteral("3101"), QStringLiteral("9101"), 12.345, QStringLiteral("it's 100%1")),
        Line(1, QStringLiteral("501"), QStringLiteral("3102"), QStringLiteral("9102"), 0),
        Line(1, QStringLiteral("501"), QStringLiteral("3103"), QStringLiteral("9101"), -7.5),
    };
    // A reviewer set on a line is ignored just like the one on the header.
    lines[3].OPNO1 = QStringLiteral("997");
    ASSERT_TRUE(InsertSlip(header, lines, QStringLiteral("103"), &db));
    // The second and fourth input lines come back as RN 0 and 1: numbering counts only the lines
    // written, not their positions in the input. The 12.35 is the query's own formatting of
    // 12.345.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(RN)+'|'+Format(My,'0.00')+'|'+Rtrim(KNO)+'|'+Rtrim(Mry)+'|'+OPNO0+'|'"
                                     "+OPNO1+'|'+KTT+'|'+Cer+'|'+CStr(PR)+'|'+Fs From YsMoney Order By RN")),
                ElementsAre(QStringLiteral("0|12.35|5'01|it's 100%1|103||||0|1"),
                            QStringLiteral("1|-7.50|501|拨款|103||||0|1")));

    QList<PaymentSlipRow> read;
    // Stored as kind 1 and loaded as kind 3, since both belong to the same class. The return value
    // is the number of lines read.
    EXPECT_EQ(LoadSlipLines(3, QStringLiteral("00004"), read, &db), 2);
    EXPECT_EQ(read[0].KNO, QStringLiteral("5'01"));
    EXPECT_EQ(read[1].KNO0, QStringLiteral("3103"));
    // Equality leaves out RN and allows a small difference in the amount. A shift of 0.0009 still
    // counts as equal; the further 0.001 makes 0.0019 in total, which differs.
    PaymentSlipRow copy = read[0];
    EXPECT_TRUE(copy.Equals(read[0]));
    copy.RN = 9;
    copy.My += 0.0009;
    EXPECT_TRUE(copy.Equals(read[0]));
    copy.My += 0.001;
    EXPECT_TRUE(copy.Differs(read[0]));
    copy.Clear();
    EXPECT_TRUE(copy.Equals(PaymentSlipRow()));
}

// A taken number in the class refuses and leaves nothing written; kinds 0
// to 3 address the same slip.
TEST_F(SlipStore, ATakenNumberOfTheClassRefusesAndWritesNothing)
{
    // The slip has two lines and the refused one below has three with other amounts, so any row
    // written before the refusal would show up in the comparison.
    ASSERT_TRUE(Store(3, QStringLiteral("00005"), {10, 20}));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该单号已被使用！"), fw::IDOK);
        EXPECT_FALSE(Store(0, QStringLiteral("00005"), {30, 40, 50}));
    }
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("00005|0|10.00"), QStringLiteral("00005|1|20.00")));
    // The same number is free in the class of kind 8. The deletion that follows, made with kind 1,
    // removes the slip stored as kind 3 and must leave this one alone.
    ASSERT_TRUE(Store(8, QStringLiteral("00005"), {7}));
    EXPECT_TRUE(DeleteSlip(1, QStringLiteral("00005"), QStringLiteral("102"), &db));
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_THAT(Stored(QStringLiteral("Fs='8'")), ElementsAre(QStringLiteral("00005|0|7.00")));
}

// A slip that would store no line is refused, also as a replacement; the
// stored slip stays.
TEST_F(SlipStore, ASlipWithoutAmountIsRefusedAndNeverReplacesAStoredOne)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("单据(00001)没有金额不为零的行，不能保存！"), fw::IDOK);
    // Each line is judged by its own amount, and both are too close to zero to be stored. No row
    // may remain from the attempt.
    EXPECT_FALSE(Store(0, QStringLiteral("00001"), {0.00009, -0.00009}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);

    ASSERT_TRUE(Store(0, QStringLiteral("00002"), {15}));
    ui.ExpectMessage(QStringLiteral("单据(00002)没有金额不为零的行，不能保存！"), fw::IDOK);
    UserMessage why;
    // A replacement has to take the old rows out and put new ones in. With no line to put in, the
    // refusal must leave the old rows in place, otherwise saving an emptied slip would erase it.
    EXPECT_FALSE(Shown(ReplaceSlip(Header(0, QStringLiteral("00002")), Header(0, QStringLiteral("00002")), {},
                                   QStringLiteral("102"), &db, &why), why));
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("00002|0|15.00")));
}

// Refusals are returned as false with a message, but an error raised by the database engine leaves
// the store as an exception. In both cases the table must be as it was before the call.
TEST_F(SlipStore, AnEngineErrorRollsTheWholeSlipBackAndReachesTheCaller)
{
    // Thirty characters are more than the account column accepts. Only the second line carries
    // this value, so the failure comes after a valid first line, which must be undone as well.
    const QString tooLong(30, QLatin1Char('5'));
    QList<PaymentSlipRow> lines = {Line(0, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 1),
                                   Line(0, tooLong, QStringLiteral("3101"), QStringLiteral("9101"), 2)};
    EXPECT_THROW(InsertSlip(Header(0, QStringLiteral("00001")), lines, QStringLiteral("102"), &db), CDaoException);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);

    ASSERT_TRUE(Store(0, QStringLiteral("00001"), {3, 4}));
    // Here the stored slip is at stake too: its two rows must survive the failed replacement,
    // although the new rows were meant to take their place.
    EXPECT_THROW(ReplaceSlip(Header(1, QStringLiteral("00001")), Header(0, QStringLiteral("00001")), lines,
                             QStringLiteral("102"), &db),
                 CDaoException);
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("00001|0|3.00"), QStringLiteral("00001|1|4.00")));
    // Stored() shows number, line and amount but not the kind. This count adds that both rows kept
    // kind 0 and did not take kind 1 from the failed header.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where Fs='0'")), 2);
}

// ReplaceSlip takes the new header first and the header of the stored slip second. The number may
// change, and so may the kind, even to another class, as long as the target isn't held by a
// different slip.
TEST_F(SlipStore, ReplaceMovesTheSlipOrRefusesATakenNumber)
{
    ASSERT_TRUE(Store(0, QStringLiteral("00001"), {3, 4}));
    ASSERT_TRUE(Store(0, QStringLiteral("00002"), {9}));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该单号已被使用！"), fw::IDOK);
        UserMessage why;
        // Moving 00001 onto 00002 would merge two slips, because kinds 2 and 0 share their
        // numbers. The number is therefore taken although the kinds differ.
        EXPECT_FALSE(Shown(ReplaceSlip(Header(2, QStringLiteral("00002")), Header(0, QStringLiteral("00001")),
                                       {Line(2, QStringLiteral("501"), QString(), QStringLiteral("9101"), 5)},
                                       QStringLiteral("102"), &db, &why),
                           why));
    }
    // Same class and number: the stored slip is its own.
    EXPECT_TRUE(ReplaceSlip(Header(2, QStringLiteral("00001")), Header(0, QStringLiteral("00001")),
                            {Line(2, QStringLiteral("501"), QString(), QStringLiteral("9101"), 5)},
                            QStringLiteral("102"), &db));
    // From kind 2 to kind 8 the slip changes class while keeping its number. It must vanish from
    // the first class and appear in the second, so 00002 is the only slip left in the first.
    EXPECT_TRUE(ReplaceSlip(Header(8, QStringLiteral("00001")), Header(2, QStringLiteral("00001")),
                            {Line(8, QStringLiteral("501"), QString(), QStringLiteral("9101"), 6)},
                            QStringLiteral("102"), &db));
    EXPECT_THAT(Stored(), ElementsAre(QStringLiteral("00002|0|9.00")));
    EXPECT_THAT(Stored(QStringLiteral("Fs='8'")), ElementsAre(QStringLiteral("00001|0|6.00")));
}

// Each refusal of a deletion, in the order of the checks; nothing is deleted.
TEST_F(SlipStore, DeletionRefusalsComeInTheirOrder)
{
    ASSERT_TRUE(Store(0, QStringLiteral("00001"), {1}));
    ASSERT_TRUE(Store(0, QStringLiteral("00002"), {1}));
    ASSERT_TRUE(Store(0, QStringLiteral("00003"), {1}));
    ASSERT_TRUE(Store(0, QStringLiteral("00004"), {1}));
    // This slip gives three grounds for refusal: it has a voucher, it is reviewed, and its maker
    // is not operator 103. The expected message names the voucher, so that check has to come
    // first.
    EXPECT_EQ(ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("102"), &db), 1);
    SetSlipVoucher(0, QStringLiteral("00001"), QStringLiteral("03"), QStringLiteral("0007"), &db);
    // Reviewed and made by someone else, but without a voucher: the review is reported before the
    // maker.
    EXPECT_EQ(ReviewSlip(0, QStringLiteral("00002"), QStringLiteral("102"), &db), 1);
    // From here the current operator is 103. The earlier slips belong to 102, and 00005 becomes
    // the only one that 103 may delete.
    Operator(QStringLiteral("103"));
    ASSERT_TRUE(Store(0, QStringLiteral("00005"), {1}));
    struct Case {
        const char* number;
        const char* text;
    } cases[] = {
        {"00009", "单据(00009)已不存在！"},
        {"00001", "单据(00001)已生成记账凭证！\n\t若真的要删除，请先删除其记账凭证（03月份第0007号）。"},
        {"00002", "单据(00002)已经复核！\n\t若真的要删除，请先由复核员102取消复核。"},
        {"00003", "单据(00003)制作员不是当前操作员！\n\t只有制作员102能删除此单据。"},
    };
    // A script per case ties each message to its own deletion, so a wrong order of checks can't be
    // hidden by a message expected for another slip.
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        ui.ExpectMessage(QString::fromUtf8(c.text), fw::IDOK);
        UserMessage why;
        EXPECT_FALSE(Shown(DeleteSlip(0, QString::fromLatin1(c.number),
                                      QStringLiteral("103"), &db, &why), why)) << c.number;
    }
    // The month is closed only now, so the cases above are decided without it. Slip 00005 passes
    // the other checks, which leaves the closed month as the only ground.
    CloseMonth(3);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("单据(00005)所在会计月已结账！\n\t已结账月份的单据不能再删除。"), fw::IDOK);
        UserMessage why;
        EXPECT_FALSE(Shown(DeleteSlip(0, QStringLiteral("00005"), QStringLiteral("103"), &db, &why), why));
    }
    // Five refusals, five single-line slips: every row is still there.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 5);
    // Moving the closing back to month 2 reopens March, and the same deletion then succeeds. This
    // shows that nothing else was holding the slip.
    CloseMonth(2);
    EXPECT_TRUE(DeleteSlip(0, QStringLiteral("00005"), QStringLiteral("103"), &db));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 4);
}

TEST_F(SlipStore, ReviewAndItsCancellation)
{
    // A number with no rows is no obstacle: review and cancellation both return 1, and neither
    // creates a row.
    EXPECT_EQ(ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("102"), &db), 1);
    EXPECT_EQ(CancelSlipReview(0, QStringLiteral("00001"), QStringLiteral("102"), &db), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);
    ASSERT_TRUE(Store(1, QStringLiteral("00001"), {1, 2}));
    ASSERT_TRUE(Store(1, QStringLiteral("00002"), {1}));
    Operator(QStringLiteral("104"));
    // Review marks the whole slip, here two lines, and finds it by class: stored as kind 1,
    // reviewed as kind 2. A second review returns 0 even for the same reviewer.
    EXPECT_EQ(ReviewSlip(2, QStringLiteral("00001"), QStringLiteral("104"), &db), 1);
    EXPECT_EQ(ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("104"), &db), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where OPNO1='104'")), 2);
    Operator(QStringLiteral("102"));
    // Operator 102 made the slip, but only the reviewer, 104, can take the review back.
    EXPECT_EQ(CancelSlipReview(0, QStringLiteral("00001"), QStringLiteral("102"), &db), 0);
    Operator(QStringLiteral("104"));
    CloseMonth(3);
    // The right reviewer is refused as well while the month is closed.
    EXPECT_EQ(CancelSlipReview(0, QStringLiteral("00001"), QStringLiteral("104"), &db), 0);
    CloseMonth(0);
    EXPECT_EQ(ReviewSlip(0, QStringLiteral("00002"), QStringLiteral("104"), &db), 1);
    // Once a voucher is linked, the review can't be cancelled. The count below is 3: two lines of
    // 00001 and one of 00002, all still reviewed by 104 after three refused cancellations.
    SetSlipVoucher(0, QStringLiteral("00002"), QStringLiteral("03"), QStringLiteral("0001"), &db);
    EXPECT_EQ(CancelSlipReview(0, QStringLiteral("00002"), QStringLiteral("104"), &db), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where OPNO1='104'")), 3);
    // With the month open, no voucher and the right reviewer, the cancellation goes through and
    // clears both lines of 00001. The line of 00002 keeps its reviewer.
    EXPECT_EQ(CancelSlipReview(0, QStringLiteral("00001"), QStringLiteral("104"), &db), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney Where OPNO1=''")), 2);
}

TEST_F(SlipStore, ListsHeadersSummariesUnitsAndPeriods)
{
    // The bank name holds an apostrophe, doubled here for SQL, so that the period search below has
    // to escape it to find anything.
    Exec(QStringLiteral("INSERT INTO YsBank(KNO,BkNa) VALUES('0002','农行''东')"));
    QList<PaymentSlipRow> lines = {
        Line(1, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 10, QStringLiteral("首行")),
        Line(1, QStringLiteral("501"), QStringLiteral("3102"), QStringLiteral("9102"), 20, QStringLiteral("次行")),
        Line(1, QStringLiteral("501"), QStringLiteral("3103"), QStringLiteral("9101"), 30),
    };
    ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00001"), QStringLiteral("20170305")), lines,
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002"), QStringLiteral("20170320")),
                           {Line(0, QStringLiteral("501"), QString(), QStringLiteral("9201"), 5)},
                           QStringLiteral("102"), &db));

    PaymentSlipRow record;
    // The record passed in serves as a template: its KNO reappears in every listed header instead
    // of the 501 of the stored lines, while number, text and date come from the slip.
    record.KNO = QStringLiteral("kept");
    QList<PaymentSlipRow> headers;
    EXPECT_EQ(LoadSlipList(record, SlipKindFilter(0), headers, &db), 2);
    EXPECT_EQ(headers[0].DH + headers[0].Mry + headers[0].KNO + headers[0].T, QStringLiteral("00001首行kept20170305"));
    EXPECT_EQ(headers[1].Fs, 0);
    // The lookup goes by class, but the record receives the stored kind, 1, and not the 3 asked
    // for. Under kind 8 the same number isn't found.
    EXPECT_TRUE(LoadSlipHeader(record, 3, QStringLiteral("00001"), &db));
    EXPECT_EQ(record.Fs, 1);
    EXPECT_FALSE(LoadSlipHeader(record, 8, QStringLiteral("00001"), &db));

    PaymentSlipRow summary;
    // Starts at a value the call must overwrite, so the 0 expected below can't be a leftover.
    int accountClass = 5;
    EXPECT_EQ(LoadSlipSummary(summary, QStringLiteral("00001"), &accountClass, Config().Policies().roles, &db), 3);
    EXPECT_EQ(summary.Mry, QStringLiteral("首行"));
    // 10 + 20 + 30 over the three lines, with the text taken from the first one.
    EXPECT_DOUBLE_EQ(summary.My, 60);
    EXPECT_EQ(accountClass, 0);
    // An unknown number returns 0 and leaves the summary as it was, still 60. The class pointer
    // may be null when the caller doesn't want it.
    EXPECT_EQ(LoadSlipSummary(summary, QStringLiteral("00009"), nullptr, Config().Policies().roles, &db), 0);
    EXPECT_DOUBLE_EQ(summary.My, 60);

    // The list already holds 9102. The call keeps that entry in its place and appends only the
    // missing 9101, although two lines of the slip use it.
    QStringList units = {QStringLiteral("9102")};
    EXPECT_EQ(LoadSlipUnits(QStringLiteral("00001"), units, &db), 2);
    EXPECT_EQ(units, QStringList({QStringLiteral("9102"), QStringLiteral("9101")}));
    QList<PaymentSlipRow> ofUnit;
    EXPECT_EQ(LoadSlipLinesOfUnit(QStringLiteral("00001"), QStringLiteral("9101"), ofUnit, &db), 2);

    QList<PaymentSlipRow> period;
    // Kind -1 and empty texts set no limit, so only the dates count: three lines of 00001 and one
    // of 00002.
    EXPECT_EQ(LoadSlipLinesForPeriod(-1, QString(), QString(), QString(), QString(), QString(), QStringLiteral("20170301"),
                                     QStringLiteral("20170331"), period, &db),
              4);
    period.clear();
    // The period ends on the 10th, which leaves out 00002 of the 20th. The 91 matches both 9101
    // and 9102, so it works as a beginning of the unit code.
    EXPECT_EQ(LoadSlipLinesForPeriod(1, QStringLiteral("农行'东"), QStringLiteral("91"), QStringLiteral("0001"),
                                     QStringLiteral("0002"), QString(), QStringLiteral("20170301"),
                                     QStringLiteral("20170310"), period, &db),
              3);
    period.clear();
    // Quotes and wildcards are literals.
    EXPECT_EQ(LoadSlipLinesForPeriod(-1, QStringLiteral("x' Or '1'='1"), QString(), QString(), QString(), QString(),
                                     QStringLiteral("20170301"), QStringLiteral("20170331"), period, &db),
              0);
    // As a Jet wildcard the asterisk would match all four lines; taken literally it matches no
    // unit.
    EXPECT_EQ(LoadSlipLinesForPeriod(-1, QString(), QStringLiteral("*"), QString(), QString(), QString(),
                                     QStringLiteral("20170301"), QStringLiteral("20170331"), period, &db),
              0);
}

TEST_F(SlipStore, TheListsFilterByClassMonthUnitAndPrintCountTakingValuesLiterally)
{
    ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00001"), QStringLiteral("20170305")),
                           {Line(1, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 10)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002"), QStringLiteral("20170320")),
                           {Line(0, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9201"), 5)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(8, QStringLiteral("00001"), QStringLiteral("20170321")),
                           {Line(8, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 7)},
                           QStringLiteral("102"), &db));
    ASSERT_TRUE(InsertSlip(Header(2, QStringLiteral("00003"), QStringLiteral("20170405")),
                           {Line(2, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 9)},
                           QStringLiteral("102"), &db));
    // InsertSlip stores 0 in PR whatever the header says, so the value is set directly. The case
    // with unprintedOnly then has to drop 00002 and keep 00001.
    Exec(QStringLiteral("UPDATE YsMoney SET PR=2 WHERE DH='00002'"));
    // Gives the kind along with the number, since 00001 exists twice, as 1/00001 and 8/00001.
    const auto numbers = [](const QList<PaymentSlipRow>& headers) {
        QStringList out;
        for (const PaymentSlipRow& h : headers) {
            out << QStringLiteral("%1/%2").arg(h.Fs).arg(h.DH);
        }
        return out.join(QLatin1Char(' '));
    };

    // An empty kind means the class of 0 to 3, not all kinds, so 8/00001 is absent from the first
    // case. The unit text may match inside the code: 101 finds 9101 but not 9201. A value with
    // quotes added must find nothing rather than widen the condition.
    const struct {
        const char* month;
        const char* kind;
        bool unprintedOnly;
        const char* unit;
        const char* expected;
    } monthCases[] = {
        {"03", "", false, "", "1/00001 0/00002"},
        {"03", "", true, "", "1/00001"},
        {"03", "8", false, "", "8/00001"},
        {"03", "", false, "101", "1/00001"},
        {"04", "", false, "", "2/00003"},
        {"03' Or '1'='1", "", false, "", ""},
        {"03", "", false, "101' Or '1'='1", ""},
    };
    for (const auto& c : monthCases) {
        PaymentSlipRow record;
        QList<PaymentSlipRow> headers;
        LoadMonthSlipList(record, QString::fromUtf8(c.month), QString::fromUtf8(c.kind), c.unprintedOnly,
                          QString::fromUtf8(c.unit), headers, &db);
        EXPECT_EQ(numbers(headers), QString::fromUtf8(c.expected)) << c.month << " " << c.kind << " " << c.unit;
    }

    // An empty month lists the class over all months, here March and April. The kind again stands
    // for its class, as kind 2 alone would not bring 1/00001.
    const struct {
        int kind;
        const char* month;
        const char* expected;
    } classCases[] = {
        {0, "", "1/00001 0/00002 2/00003"},
        {8, "", "8/00001"},
        {2, "04", "2/00003"},
        {1, "03' Or '1'='1", ""},
    };
    for (const auto& c : classCases) {
        PaymentSlipRow record;
        QList<PaymentSlipRow> headers;
        LoadClassSlipList(record, c.kind, QString::fromUtf8(c.month), headers, &db);
        EXPECT_EQ(numbers(headers), QString::fromUtf8(c.expected)) << c.kind << " " << c.month;
    }
}

// The class depends on which lines have a subject with role 6 or 100: 1 if all do, 0 if none does,
// 2 if they are mixed, and -1 for no lines.
TEST_F(SlipStore, AccountClassOfSlipLines)
{
    Role(2, QStringLiteral("501"));
    Role(6, QStringLiteral("2011"));
    Role(100, QStringLiteral("2099"));
    const auto line = [](const char* subject) {
        return Line(0, QString::fromLatin1(subject), QString(), QStringLiteral("9101"), 1);
    };
    // Subject 999 has no role and 501 has role 2, yet both count the same way. So 501 with 999
    // gives 0, and either one beside 2011 gives 2, in whatever order the lines come.
    struct Case {
        QList<PaymentSlipRow> lines;
        int expected;
    } cases[] = {
        {{}, -1},
        {{line("2011"), line("2099")}, 1},
        {{line("2011"), line("501"), line("2011")}, 2},
        {{line("501"), line("999")}, 0},
        {{line("999"), line("2011")}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifySlipAccounts(c.lines, Config().Policies().roles, &db), c.expected) << c.lines.size();
    }
}

} // namespace
} // namespace treasurytest

namespace treasurytest {
namespace {

TEST_F(SlipStore, RefusalsGoToTheCallerNotToTheScreen)
{
    // No message is expected in this script. The store is called directly and not through Shown,
    // so anything recorded here would have been displayed by the store itself.
    lxtest::UiScript quiet;
    UserMessage why;
    EXPECT_FALSE(InsertSlip(Header(0, QStringLiteral("00001")), {}, QStringLiteral("102"), &db, &why));
    EXPECT_EQ(why.text, QStringLiteral("单据(00001)没有金额不为零的行，不能保存！"));
    EXPECT_EQ(why.style, unsigned(fw::MB_ICONERROR));
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, QStringLiteral("501"), QStringLiteral("3101"), QStringLiteral("9101"), 1)},
                           QStringLiteral("102"), &db));
    // Emptied so that the text checked next can only come from the deletion and not from the
    // refused insert.
    why = {};
    EXPECT_FALSE(DeleteSlip(0, QStringLiteral("00009"), QStringLiteral("102"), &db, &why));
    EXPECT_EQ(why.text, QStringLiteral("单据(00009)已不存在！"));
    // Without a place for it the refusal is only the answer.
    EXPECT_FALSE(DeleteSlip(0, QStringLiteral("00009"), QStringLiteral("102"), &db));
    EXPECT_TRUE(quiet.Messages().isEmpty());
}

} // namespace
} // namespace treasurytest
