/*
 * Checks the wording built from indicator records: document numbers, Chinese numerals, the copy-to
 * note and the full notice body. The small formatters are tested first on records in memory; the
 * later tests fill the PRG item table and run the composers, which look up unit and subject names
 * there by code. ComposeIndicatorNotice brings these pieces together, so a change to one formatter
 * also shows in the bodies expected further down. Expected texts are compared exactly, including
 * the \r\n line ends and the four-blank indent.
 */
#include "budget/IndicatorNotice.h"
#include "budget/CYsZbDoc.h"
#include "core/NumberFormat.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/fw/ModalSeam.h"
#include "tests/budget/IndicatorFixture.h"
#include "tests/common/UiScript.h"

#include <gtest/gtest.h>

namespace {

using namespace indicatortest;

class IndicatorNotice : public IndicatorYear {};

TEST_F(IndicatorNotice, DocumentNumbersTakeTheYearOfTheOpenFileInTheChosenBrackets)
{
    // The session year is 2016 while the document is dated 2017. The expected 2016 therefore
    // proves that the number takes its year from the open file and not from h.T.
    app.GetOperEnv().SetYear(2016);
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    h.T = QStringLiteral("20170105");
    // The style picks the brackets around the year. Two values have none: 12 writes the year bare,
    // as in 财预201612号, and -1 leaves out the year and also the closing 号.
    const struct {
        int style;
        const char* text;
    } cases[] = {
        {4, "财预〔2016〕12号"}, {12, "财预201612号"},   {-1, "财预12"},          {0, "财预(2016)12号"},
        {1, "财预（2016）12号"}, {6, "财预〖2016〗12号"}, {10, "财预[2016]12号"}, {11, "财预“2016”12号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(FormatDocumentNumber(h, c.style, CYsZbDoc::SessionYear()), QString::fromUtf8(c.text));
    }
    // Without a word there is no document number at all: the result is empty even though the
    // record's numeric part was not touched.
    h.WNZ.clear();
    EXPECT_EQ(FormatDocumentNumber(h, 4, CYsZbDoc::SessionYear()), QString());
    EXPECT_EQ(FormatDocumentNumber(h), QString());
    // The two bracketless styles must give an empty string for either bracket, so that a caller
    // can concatenate them without a special case.
    EXPECT_EQ(OpeningBracket(12), QString());
    EXPECT_EQ(ClosingBracket(-1), QString());
}

TEST(IndicatorNoticeNumbers, DaysMonthsAndYearsInChineseNumerals)
{
    // The cases sit where the wording changes: 10 to 19 start with 十 and no leading 一, 20 and 30
    // end in 十 with no unit digit, and 31 is the longest form a day needs.
    const struct {
        int n;
        const char* text;
    } cases[] = {{1, "一"},   {9, "九"},     {10, "十"},     {11, "十一"}, {15, "十五"},
                 {20, "二十"}, {23, "二十三"}, {30, "三十"}, {31, "三十一"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ChineseDayNumber(c.n), QString::fromUtf8(c.text));
    }
    // Years are spelled digit by digit with ○ for zero, unlike days, which use 十.
    EXPECT_EQ(ChineseNumerals(2016), QStringLiteral("二○一六"));
}

TEST(IndicatorNoticeCodes, CommonCodeIsTheFirstRowsOrTellsNoneOrSeveral)
{
    IndicatorRow a;
    IndicatorRow b;
    IndicatorRow c;
    b.KNO0 = QStringLiteral("301");
    c.KNO0 = QStringLiteral("301");
    // The result is a row index or a marker: -1 when no row has a code, -2 when two rows carry
    // different ones. The first argument chooses the field, 0 for KNO0 and 4 for KNO4.
    EXPECT_EQ(CommonCodeIndex(0, {}), -1);
    EXPECT_EQ(CommonCodeIndex(0, {a, a}), -1);
    // Row a has no code and is skipped rather than counted as a difference, so the answer is the
    // index of b, the first row that has one.
    EXPECT_EQ(CommonCodeIndex(0, {a, b, c}), 1);
    c.KNO0 = QStringLiteral("302");
    EXPECT_EQ(CommonCodeIndex(0, {a, b, c}), -2);
    // Only c has a KNO4, so field 4 gives index 2 although the KNO0 codes of the same rows still
    // disagree. The fields are judged independently.
    c.KNO4 = QStringLiteral("91");
    EXPECT_EQ(CommonCodeIndex(4, {a, b, c}), 2);
}

TEST_F(IndicatorNotice, CopyToNoteNamesTheUnitAndTheIssueDate)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    // The leading zeros of month and day must go: 20160907 is expected as 2016年9月7日.
    h.T = QStringLiteral("20160907");
    EXPECT_EQ(ComposeCopyToText(h, CYsZbDoc::Issuer().unitName),
              QStringLiteral("抄送：\r\n某某县财政局") + QString(20, QLatin1Char(' ')) + QStringLiteral("2016年9月7日印发"));
}

} // namespace

namespace {

using namespace indicatortest;

// Adds named items to the year's file. The subjects form a chain in which each code extends its
// parent (320, 32001, 3200102), with 3200103 as a sibling of the last; the units 9201 and 9202
// stand under 92. Codes such as 9299 and 9288 are left out on purpose and serve as unknown units.
class IndicatorNoticeText : public IndicatorYear {
protected:
    void SetUp() override
    {
        IndicatorYear::SetUp();
        Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('320','一般公共服务')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('32001','人大事务')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('3200102','行政运行')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('3200103','一般行政管理事务')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('92','下级单位')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('9201','第一小学')"),
              QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('9202','第二小学')")});
    }
    IndicatorRow Allocation(const QString& mry = QString())
    {
        IndicatorRow h = MakeHeader(QStringLiteral("00002"), IndicatorKind::ReserveAllocation);
        h.T = QStringLiteral("20161210");
        h.Mry = mry;
        return h;
    }
    // Every line of a notice body after the addressee line is indented by four blanks; the
    // expected texts use this helper for them.
    static QString Line(const QString& text) { return QStringLiteral("    ") + text; }
};

TEST_F(IndicatorNoticeText, SubjectLevelsCarryTheirSegmentWordAndName)
{
    // Each level shows only the digits it adds to its parent: 3200102 is read as 320, 32001 and
    // 3200102, giving 20类, 01款 and 02项. The leading 3 is not printed.
    EXPECT_EQ(SubjectLevelsText(LedgerItems().Levels(), QStringLiteral("3200102"), &db),
              QStringLiteral("（20类）一般公共服务、（01款）人大事务、（02项）行政运行"));
    EXPECT_EQ(SubjectLevelsText(LedgerItems().Levels(), QStringLiteral("320"), &db), QStringLiteral("（20类）一般公共服务"));
    EXPECT_EQ(SubjectLevelsText(LedgerItems().Levels(), QString(), &db), QString());
    // 3201 stops between the three-digit and five-digit codes, so it names no level and yields an
    // empty text instead of the part that would match.
    EXPECT_EQ(SubjectLevelsText(LedgerItems().Levels(), QStringLiteral("3201"), &db), QString());
}

TEST_F(IndicatorNoticeText, AddresseesAreTheFirstUnitAndOthers)
{
    IndicatorRow h = Allocation();
    EXPECT_EQ(IndicatorUnitsText(LedgerItems().Levels(), {}, &db), QString());
    EXPECT_EQ(IndicatorUnitsText(LedgerItems().Levels(), {MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9201"), 1)}, &db), QStringLiteral("第一小学"));
    // Two different units give the first one's name followed by 等单位; the second is not named here.
    EXPECT_EQ(IndicatorUnitsText(LedgerItems().Levels(), {MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9201"), 1),
                                  MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9202"), 1)},
                                 &db),
              QStringLiteral("第一小学等单位"));
    // A unit that is not in the item table gives an empty text, not its bare code.
    EXPECT_EQ(IndicatorUnitsText(LedgerItems().Levels(), {MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9299"), 1)}, &db), QString());
}

TEST_F(IndicatorNoticeText, OneUnitAndOneSubjectGiveAFiveLineBody)
{
    // With one unit and one subject everything fits into a single sentence and no 其中 list follows.
    // The amount is shown in units of ten thousand with a thousands separator: 12000000 becomes
    // 1,200万元.
    IndicatorRow h = Allocation();
    const QString body = ComposeIndicatorNotice(LedgerItems().Levels(), 
        h, {MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9201"), 12000000)}, CYsZbDoc::Issuer(), &db);
    EXPECT_EQ(body, QStringLiteral("第一小学：\r\n") +
                        Line(QStringLiteral("现下达指标1,200万元，此款列入：（20类）一般公共服务、（01款）人大事务、（02项）行政运行。\r\n")) +
                        Line(QStringLiteral("此款请专款专用，特此通知\r\n")) + Line(QStringLiteral("某某县财政局\r\n")) +
                        Line(QStringLiteral("二○一六年十二月十日")));
}

TEST_F(IndicatorNoticeText, AnAllocationNamesItsSourceAndListsUnitsOrSubjects)
{
    IndicatorRow source = MakeHeader(QStringLiteral("00001"), IndicatorKind::Superior);
    source.WNZ = QStringLiteral("财预");
    source.WNO = 12;
    // The source has to be stored before composing: the allocation holds only its number in DM,
    // and the notice reads the word and number to cite from the file.
    ASSERT_TRUE(source.SaveIndicatorDocument(&db, Config().Policies().roles, 1, false, QString(), {MakeRow(source, QStringLiteral("3200102"), QStringLiteral("91"), 5)}));
    app.GetOperEnv().SetYear(2016);
    IndicatorRow h = Allocation(QStringLiteral("分配经费"));
    h.LB = IndicatorKind::SuperiorAllocation;
    h.DM = QStringLiteral("00001");
    // The total 1234567.8 + 10000 is 124.45678 ten-thousands, rounded to four decimals as
    // 124.4568. The third row has an unknown unit and a practically zero amount, and no line is
    // expected for it. As the subject is shared, it is named once and the list goes by unit.
    const QString twoUnits = ComposeIndicatorNotice(LedgerItems().Levels(), h,
                                                    {MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9201"), 1234567.8),
                                                     MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9202"), 10000),
                                                     MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9299"), 0.0000005)},
                                                    CYsZbDoc::Issuer(), &db);
    EXPECT_EQ(twoUnits,
              QStringLiteral("第一小学等单位：\r\n") +
                  Line(QStringLiteral("根据财预〔2016〕12号文件，现分配经费124.4568万元，此款列入：（20类）一般公共服务、（01款）人大事务、（02项）行政运行。其中：\r\n")) +
                  Line(QStringLiteral("第一小学123.4568万元。\r\n")) + Line(QStringLiteral("第二小学1万元。\r\n")) +
                  Line(QStringLiteral("此款请专款专用，特此通知\r\n")) + Line(QStringLiteral("某某县财政局\r\n")) +
                  Line(QStringLiteral("二○一六年十二月十日")));

    IndicatorRow r = Allocation(QStringLiteral("安排"));
    // The amounts cancel to zero, so the opening sentence states no total. The unit is shared and
    // the subjects differ, so the list goes by subject, and the negative row keeps its sign.
    const QString twoSubjects = ComposeIndicatorNotice(LedgerItems().Levels(), r,
                                                       {MakeRow(r, QStringLiteral("3200102"), QStringLiteral("9201"), 30000),
                                                        MakeRow(r, QStringLiteral("3200103"), QStringLiteral("9201"), -30000)},
                                                       CYsZbDoc::Issuer(), &db);
    EXPECT_EQ(twoSubjects,
              QStringLiteral("第一小学：\r\n") + Line(QStringLiteral("现下达安排。其中：\r\n")) +
                  Line(QStringLiteral("列入（20类）一般公共服务、（01款）人大事务、（02项）行政运行，3万元。\r\n")) +
                  Line(QStringLiteral("列入（20类）一般公共服务、（01款）人大事务、（03项）一般行政管理事务，-3万元。\r\n")) +
                  Line(QStringLiteral("此款请专款专用，特此通知\r\n")) + Line(QStringLiteral("某某县财政局\r\n")) +
                  Line(QStringLiteral("二○一六年十二月十日")));

    // When both unit and subject differ, each line carries both. 9288 is not in the item table and
    // appears as 不明单位, so its 20000 is still accounted for in the text.
    const QString unknownUnit = ComposeIndicatorNotice(LedgerItems().Levels(), r,
                                                       {MakeRow(r, QStringLiteral("3200102"), QStringLiteral("9201"), 10000),
                                                        MakeRow(r, QStringLiteral("3200103"), QStringLiteral("9288"), 20000)},
                                                       CYsZbDoc::Issuer(), &db);
    EXPECT_TRUE(unknownUnit.contains(QStringLiteral("不明单位2万元，列入（20类）一般公共服务、（01款）人大事务、（03项）一般行政管理事务。\r\n")))
        << unknownUnit.toStdString();
}

// Over a file whose item table cannot be read the body is still composed;
// each failed item query comes back in order for the view to show, none is
// shown from here.
TEST_F(IndicatorNoticeText, FailedItemQueriesAreHandedBackInOrder)
{
    Exec({QStringLiteral("DROP TABLE PRG")});
    // Set up before composing, so that the check at the end can tell whether a message box was
    // raised meanwhile.
    lxtest::UiScript ui;
    IndicatorRow h = Allocation();
    QList<UserMessage> told;
    const QString body =
        ComposeIndicatorNotice(LedgerItems().Levels(), h, {MakeRow(h, QStringLiteral("3200102"), QStringLiteral("9201"), 10000)},
                               CYsZbDoc::Issuer(), &db, &told);
    // With no unit name to be read, the addressee line shrinks to its colon, and composing goes on
    // from there.
    EXPECT_TRUE(body.startsWith(QStringLiteral("：\r\n"))) << body.toStdString();
    // One message for each lookup: first the unit by its exact code, then the subject by its
    // prefix.
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0].text,
              QStringLiteral("执行SQL查询语句出错:\nSelect KNO,NA,UN,Path From PRG Where KNO='9201' Order By KNO"));
    EXPECT_EQ(told[1].text,
              QStringLiteral("执行SQL查询语句出错:\nSelect KNO,NA,UN,Path From PRG Where KNO LIKE '3200102*' Order By KNO"));
    EXPECT_EQ(told[1].style, unsigned(fw::MB_ICONERROR));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace
