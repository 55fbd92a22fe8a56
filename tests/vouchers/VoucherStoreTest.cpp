// Storing, loading, renumbering and deleting vouchers: whole or not at all,
// with the rows other modules keep for them.
#include "core/Condition.h"
#include "platform/jet/CDaoException.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherSave.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

using namespace vouchertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using VoucherStore = VoucherYear;

// Tests the storing functions beneath the save: InsertVoucher, the loaders, ChangeVoucherNumber
// and DeleteVoucher, each against a fresh year file. Results are read back with plain SQL as
// joined texts, so a test compares whole rows, and failures are provoked by bad data, by a broken
// slip holder or by passing no holders. This query gives each numbered journal line with its
// header fields, sorted by month, number and RN to make the order of the expected rows certain.
const QString kLineColumns = QStringLiteral(
    "Select T+'|'+TT+'|'+CER+'|'+MK+'|'+CStr(RN)+'|'+DZ+'|'+MRY+'|'+KNO+'|'+OPNO+'|'+LY+'|'+bz+'|'+CStr(F)+'|'+"
    "CStr(MY)+'|'+CStr(NU) From P0 Where CER<>'' Order By TT,CER,RN");

TEST_F(VoucherStore, LinesCarryTheHeaderAndAreNumberedWithoutGaps)
{
    VoucherRecord h = Header(QStringLiteral("03"), QStringLiteral("0001"));
    // Values unlike those of a plain header, so the "2|7" in each expected row can only have come
    // from this one.
    h.LY = QStringLiteral("2");
    h.bz = QStringLiteral("7");
    // Amounts are stored to two decimals and quantities to four: 12.346 becomes 12.35 and 2.00004
    // becomes 2.
    VoucherEntry first = Line(QStringLiteral("购书"), QStringLiteral("501"), 1, 12.346, 2.00004);
    first.operatorNo = QStringLiteral("999");  // the maker of the header counts
    const VoucherEntryArray lines = {
        first,
        Line(QStringLiteral("空行"), QStringLiteral("502"), 1, 0, 0.0000005),  // nothing to store
        Line(QStringLiteral("数量"), QStringLiteral("503"), 1, 0, 3),
        Line(QStringLiteral("付款"), QStringLiteral("101"), -1, 12.35),
    };
    ASSERT_EQ(InsertVoucher(h, lines, &db), 1);
    // Four lines went in and three are stored. The dropped one uses up no number, so RN runs 1, 2,
    // 3 and the payment gets 3 instead of 4.
    EXPECT_THAT(Texts(kLineColumns, 1),
                ElementsAre(QStringLiteral("20170315|03|0001|0|1||购书|501|102|2|7|1|12.35|2"),
                            QStringLiteral("20170315|03|0001|0|2||数量|503|102|2|7|1|0|3"),
                            QStringLiteral("20170315|03|0001|0|3||付款|101|102|2|7|-1|12.35|0")));

    VoucherEntryArray read;
    // A line already in the array shows that reading appends: the call returns 3, the lines it
    // read, while the array then holds 4.
    read << Line(QStringLiteral("已有"), QStringLiteral("1"), 1, 1);
    ASSERT_EQ(ReadVoucherLines(QStringLiteral("03"), QStringLiteral("0001"), read, &db), 3);
    ASSERT_EQ(read.size(), 4);
    // The expected line carries the rounded figures and the header's maker 102, not the 999 that
    // was passed in.
    VoucherEntry expected = Line(QStringLiteral("购书"), QStringLiteral("501"), 1, 12.35, 2.0);
    expected.operatorNo = QStringLiteral("102");
    EXPECT_TRUE(read[1] == expected);
    EXPECT_EQ(read[3].direction, -1);
    // The same number in another month is another voucher, so nothing is found.
    EXPECT_EQ(ReadVoucherLines(QStringLiteral("04"), QStringLiteral("0001"), read, &db), 0);
}

TEST_F(VoucherStore, SubAccountLinesJoinTheAccountAndItsItems)
{
    // The row with RN 2 is inserted before the one with RN 1, so the checks below show that lines
    // are returned by RN and not in the order of insertion.
    Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                        "VALUES('20170305','0001',2,'下拨','103','9001','2001','','','',-1,80,0,'0','03','102','0','0','0')"));
    Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                        "VALUES('20170305','0001',1,'付款','103','9001','','','','',1,80,0,'0','03','102','0','0','0')"));
    VoucherEntryArray lines;
    ASSERT_EQ(ReadVoucherJournalLines(true, QStringLiteral("03"), QStringLiteral("0001"), lines, &db), 2);
    // The account is followed by five item fields, each with a backslash before it. Empty items
    // keep their separator, so both texts hold five backslashes and an item's place tells which
    // column it came from.
    EXPECT_EQ(lines[0].account, QStringLiteral("103\\9001\\\\\\\\"));
    EXPECT_EQ(lines[1].account, QStringLiteral("103\\9001\\2001\\\\\\"));
    EXPECT_EQ(lines[1].summary, QStringLiteral("下拨"));
    EXPECT_EQ(lines[1].amount, 80);
    // The flag picks the journal to read; with false the same month and number find nothing, as no
    // ordinary lines were stored.
    EXPECT_EQ(ReadVoucherJournalLines(false, QStringLiteral("03"), QStringLiteral("0001"), lines, &db), 0);
}

TEST_F(VoucherStore, AVoucherFailingAtItsLastLineLeavesNoHeaderAndNoLine)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    // The account column holds 25 characters: the engine refuses the last line.
    const VoucherEntryArray lines = {Line(QStringLiteral("付款"), QStringLiteral("101"), 1, 10),
                                     Line(QStringLiteral("付款"), QStringLiteral("102"), -1, 5),
                                     Line(QStringLiteral("付款"), QString(26, QLatin1Char('1')), -1, 5)};
    // The header and two valid lines come before the refused one, so the exception is raised when
    // part of the voucher has been written.
    EXPECT_THROW(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0002")), lines, &db), CDaoException);
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0001")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER='0002'")), 0);

    // Nothing was left open: the next voucher is stored and stays.
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002")));
    // A second connection sees only what is committed. Had the failed insert left its transaction
    // open, the two new lines would be missing here.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    EXPECT_EQ(SelectLong(&other, QStringLiteral("Select Count(*) From P0 Where CER='0002'")), 2);
}

TEST_F(VoucherStore, ARefusedHeaderStoresNoLines)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    // Month and number are already in use, so the header is refused and 0 is returned before any
    // line is written.
    EXPECT_EQ(InsertVoucher(Header(QStringLiteral("03"), QStringLiteral("0001")),
                            {Line(QStringLiteral("重复"), QStringLiteral("101"), 1, 9)}, &db),
              0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 1);
    // The lines are looked for by their summary, because the stored voucher has the same number
    // and its own lines would be counted too.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where MRY='重复'")), 0);
}

TEST_F(VoucherStore, AVoucherInsideTheCallersTransactionGoesWithIt)
{
    // The voucher is stored inside a transaction the test opened, so the insert must leave the
    // final commit to its caller.
    db.BeginTrans();
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
    // A refused duplicate returns 0 without undoing the caller's work; the count of 1 after it
    // shows the first voucher still there.
    EXPECT_EQ(InsertVoucherHeader(Header(QStringLiteral("03"), QStringLiteral("0001")), &db), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 1);
    db.Rollback();
    // Header and lines are both gone, so the store committed nothing on its own.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where CER<>''")), 0);
}

TEST_F(VoucherStore, TextsFromOutsideAreStoredAsTyped)
{
    // The apostrophe would end a quoted SQL text, and what follows it reads as further SQL. The
    // summary must come back character for character.
    const QString summary = QStringLiteral("It's x'); Delete From P0;--");
    VoucherRecord h = Header(QStringLiteral("03"), QStringLiteral("0001"));
    h.OPP = QStringLiteral("1'2");
    ASSERT_EQ(InsertVoucher(h, {Line(summary, QStringLiteral("1'"), 1, 3)}, &db), 1);
    VoucherEntryArray lines;
    ASSERT_EQ(ReadVoucherLines(QStringLiteral("03"), QStringLiteral("0001"), lines, &db), 1);
    EXPECT_EQ(lines[0].summary, summary);
    EXPECT_EQ(lines[0].account, QStringLiteral("1'"));
    // The lines take their operator from the header's OPP, so the apostrophe passes through that
    // column as well.
    EXPECT_EQ(lines[0].operatorNo, QStringLiteral("1'2"));
    VoucherRecord loaded;
    ASSERT_EQ(LoadVoucherHeader(QStringLiteral("03"), QStringLiteral("0001"), loaded, &db), 1);
    EXPECT_EQ(loaded.OPP, QStringLiteral("1'2"));
    // Taken as a value, this month matches no voucher. Joined into the statement as it stands, its
    // Or would match the stored one.
    EXPECT_EQ(LoadVoucherHeader(QStringLiteral("03' Or '1'='1"), QStringLiteral("0001"), loaded, &db), 0);
}

TEST_F(VoucherStore, HeadersLoadWithEveryField)
{
    // The fields set here differ from those of a plain header, so a column that is not stored or
    // not loaded makes the comparison fail.
    VoucherRecord h = Header(QStringLiteral("05"), QStringLiteral("0002"));
    h.OPN = QStringLiteral("103");
    h.PN = 3;
    h.LY = QStringLiteral("1");
    h.MK = QStringLiteral("4");
    h.bz = QStringLiteral("9");
    ASSERT_EQ(InsertVoucherHeader(h, &db), 1);
    ASSERT_EQ(InsertVoucherHeader(Header(QStringLiteral("05"), QStringLiteral("0001")), &db), 1);
    ASSERT_EQ(InsertVoucherHeader(Header(QStringLiteral("02"), QStringLiteral("0003")), &db), 1);

    // The record starts with another voucher's values, so anything the load fails to overwrite
    // would show.
    VoucherRecord loaded = Header(QStringLiteral("01"), QStringLiteral("0009"));
    ASSERT_EQ(LoadVoucherHeader(QStringLiteral("05"), QStringLiteral("0002"), loaded, &db), 1);
    EXPECT_TRUE(loaded == h);
    // Changing one field proves that the comparison above can fail.
    loaded.PN = 4;
    EXPECT_FALSE(loaded == h);
    EXPECT_EQ(LoadVoucherHeader(QStringLiteral("05"), QStringLiteral("0009"), loaded, &db), 0);
    // A miss clears the record to its defaults, so a caller cannot go on with the voucher loaded
    // before. The default MK is "0", not an empty text.
    EXPECT_TRUE(loaded == VoucherRecord());
    EXPECT_EQ(loaded.MK, QStringLiteral("0"));

    VoucherRecordArray all;
    // The headers were inserted out of order and come back by month and then number: 02/0003,
    // 05/0001, 05/0002.
    ASSERT_EQ(LoadVoucherHeaders(Condition(), all, &db), 3);
    EXPECT_EQ(all[0].TT + all[0].CER, QStringLiteral("020003"));
    EXPECT_EQ(all[2].CER, QStringLiteral("0002"));
    VoucherRecordArray some;
    EXPECT_EQ(LoadVoucherHeaders(Condition::Equals(QStringLiteral("TT"), QStringLiteral("05")), some, &db), 2);
    // Loading appends and returns only what it added: 2 and then 1, which leaves 3 in the array.
    EXPECT_EQ(LoadVoucherHeaders(Condition::Fixed(QStringLiteral("MK='4'")), some, &db), 1);
    EXPECT_EQ(some.size(), 3);
}

TEST_F(VoucherStore, ListFilterTakesValuesLiterallyAndCancelsOnlyInOpenMonths)
{
    // Only headers are stored, since the filter is tested on headers. An ASSERT inside a lambda
    // ends just the lambda, not the test.
    const auto add = [this](const QString& month, const QString& number, const QString& maker,
                            const QString& reviewer) {
        VoucherRecord h = Header(month, number, maker);
        h.OPN = reviewer;
        ASSERT_EQ(InsertVoucherHeader(h, &db), 1);
    };
    // The store refuses such a number; a file from elsewhere may hold one.
    Exec(QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,MK) VALUES('20170315','03','1*01','1''2','','0')"));
    add(QStringLiteral("03"), QStringLiteral("1001"), QStringLiteral("102"), QStringLiteral("105"));
    add(QStringLiteral("05"), QStringLiteral("0001"), QStringLiteral("105"), QStringLiteral("102"));
    add(QStringLiteral("02"), QStringLiteral("0003"), QStringLiteral("105"), QStringLiteral("102"));
    // Months up to March are closed. Operator 102 reviewed both 02/0003 and 05/0001, but only the
    // May voucher can still be cancelled.
    Exec(QStringLiteral("Update SYSTAB Set MM=3"));
    // A category of "1*" read as a pattern would also find 03/1001, and the maker's apostrophe
    // must not end the SQL text. Reviewable finds 03/1*01 although March is closed: the closed
    // month limits cancelling, not this filter.
    const struct {
        const char* what;
        VoucherListFilter filter;
        const char* vouchers;
    } cases[] = {
        {"every voucher", {}, "02/0003 03/1*01 03/1001 05/0001"},
        {"month", {.month = QStringLiteral("05")}, "05/0001"},
        {"a wildcard in a category is a character", {.category = QStringLiteral("1*")}, "03/1*01"},
        {"maker with a quote", {.maker = QStringLiteral("1'2")}, "03/1*01"},
        {"reviewer", {.reviewer = QStringLiteral("102")}, "02/0003 05/0001"},
        {"reviewable by the operator", {.reviewable = true}, "03/1*01"},
        {"cancellable in open months", {.cancellable = true}, "05/0001"},
        {"unreviewed", {.unreviewed = true}, "03/1*01"},
        {"reviewed", {.reviewed = true}, "02/0003 03/1001 05/0001"},
    };
    for (const auto& c : cases) {
        VoucherRecordArray headers;
        // Operator 102 is whom the reviewable and cancellable filters refer to; the other filters
        // name their own values.
        LoadVoucherHeaders(VoucherListCondition(c.filter, QStringLiteral("102"), &db), headers, &db);
        QStringList vouchers;
        for (const VoucherRecord& h : headers) {
            vouchers << h.TT + QLatin1Char('/') + h.CER;
        }
        EXPECT_EQ(vouchers.join(QLatin1Char(' ')), QString::fromUtf8(c.vouchers)) << c.what;
    }
}

// Slip 1 and 2 belong to voucher 03/0001, slip 3 to 03/0002; notes 1 (kind
// 1) and 2 (kind 2) to 03/0001, note 3 to 03/0002.
class VoucherDependents : public VoucherYear {
protected:
    void SetUp() override
    {
        // The base SetUp must come first, because Store and Exec work on the year file it opens.
        VoucherYear::SetUp();
        ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001")));
        ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0002")));
        Exec(QStringLiteral("INSERT INTO Slip(NO,KTT,CER,T,OPP) VALUES(1,'03','0001','20170315','102')"));
        Exec(QStringLiteral("INSERT INTO Slip(NO,KTT,CER,T,OPP) VALUES(2,'03','0001','20170315','102')"));
        Exec(QStringLiteral("INSERT INTO Slip(NO,KTT,CER,T,OPP) VALUES(3,'03','0002','20170315','102')"));
        Exec(QStringLiteral("INSERT INTO Note(NO,TT,CER,KIND) VALUES(1,'03','0001',1)"));
        Exec(QStringLiteral("INSERT INTO Note(NO,TT,CER,KIND) VALUES(2,'03','0001',2)"));
        Exec(QStringLiteral("INSERT INTO Note(NO,TT,CER,KIND) VALUES(3,'03','0002',1)"));
    }
    // A slip without its date and maker reads as "n:/" (trailing blanks are dropped).
    QStringList Slips() { return Texts(QStringLiteral("Select CStr(NO)+':'+KTT+'/'+CER+' '+T+' '+OPP From Slip Order By NO"), 1); }
    QStringList Notes() { return Texts(QStringLiteral("Select CStr(NO)+':'+TT+'/'+CER From Note Order By NO"), 1); }
    // Looks in month 03 only, so a voucher moved to another month is not counted.
    int Lines(const QString& number)
    {
        return Count(QStringLiteral("Select Count(*) From P0 Where TT='03' And CER='%1'").arg(number));
    }
};

TEST_F(VoucherDependents, ANewNumberMovesTheRowsThatReferToTheVoucher)
{
    // Month, number, date and maker all differ from the stored voucher, since the slips are
    // expected to take over all four.
    VoucherRecord moved = Header(QStringLiteral("04"), QStringLiteral("0007"), QStringLiteral("105"));
    moved.T = QStringLiteral("20170402");
    ChangeVoucherNumber(moved, QStringLiteral("03"), QStringLiteral("0001"), &db, app.ledger->Modules());
    EXPECT_THAT(Slips(), ElementsAre(QStringLiteral("1:04/0007 20170402 105"), QStringLiteral("2:04/0007 20170402 105"),
                                     QStringLiteral("3:03/0002 20170315 102")));
    // The voucher itself stays where it is.
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0001"), QStringLiteral("03/0002")));
    // Both lines keep the old number; moving them is left to the caller, which deletes the old
    // voucher and inserts the new one.
    EXPECT_EQ(Lines(QStringLiteral("0001")), 2);
}

TEST_F(VoucherDependents, AnEngineErrorHalfWayMovesNothing)
{
    // Makes the slip holder fail with an engine error while the references are being moved.
    app.slips->broken = true;
    EXPECT_THROW(ChangeVoucherNumber(Header(QStringLiteral("04"), QStringLiteral("0007")), QStringLiteral("03"),
                                     QStringLiteral("0001"), &db, app.ledger->Modules()),
                 CDaoException);
    // Both slips of 0001 keep their number, date and maker, so no partly moved reference is left
    // behind.
    EXPECT_THAT(Slips(), ElementsAre(QStringLiteral("1:03/0001 20170315 102"), QStringLiteral("2:03/0001 20170315 102"),
                                     QStringLiteral("3:03/0002 20170315 102")));
}

TEST_F(VoucherDependents, ADeleteTakesTheLinesAndTheRowsThatGoWithTheVoucher)
{
    // With false, references are left alone; the holders still remove the rows that belong to the
    // voucher.
    ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, false, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0002")));
    EXPECT_EQ(Lines(QStringLiteral("0001")), 0);
    EXPECT_EQ(Lines(QStringLiteral("0002")), 2);
    // Only notes of kind 1 go; slips keep pointing at the number.
    EXPECT_THAT(Notes(), ElementsAre(QStringLiteral("2:03/0001"), QStringLiteral("3:03/0002")));
    EXPECT_EQ(Slips().size(), 3);
}

TEST_F(VoucherDependents, ADeleteThatUnlinksEmptiesEveryReference)
{
    ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, true, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    // Number, date and maker are all emptied, while slip 3 of the other voucher keeps its values.
    EXPECT_THAT(Slips(), ElementsAre(QStringLiteral("1:/"), QStringLiteral("2:/"),
                                     QStringLiteral("3:03/0002 20170315 102")));
}

// A voucher whose opener handed no holders cannot tell which rows follow
// it: its delete, review, renumbering and replacement are refused, and
// nothing changes.
TEST_F(VoucherDependents, WithoutHoldersNoWriteLeavesItsRowsBehind)
{
    const QStringList slips = Slips();
    const QStringList notes = Notes();
    // Delete and review report the refusal by returning 0; renumbering and replacing throw
    // instead, so a caller has to handle both forms.
    EXPECT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, true, lxtest::SessionOperatorNo(), nullptr), 0);
    QString message;
    EXPECT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("0001"), &db, QStringLiteral("103"), nullptr), 0);
    // The review's message names the voucher by month and number, followed by the shared text on
    // missing holders.
    EXPECT_EQ(message, QStringLiteral("凭证：03_0001\n\t") + MissingVoucherHoldersText());
    EXPECT_THROW(ChangeVoucherNumber(Header(QStringLiteral("04"), QStringLiteral("0007")), QStringLiteral("03"),
                                     QStringLiteral("0001"), &db, nullptr),
                 std::runtime_error);
    VoucherRecord stored;
    // The original is read from the file, so it matches the stored voucher and the missing holders
    // remain the reason for the refusal.
    ASSERT_EQ(LoadVoucherHeader(QStringLiteral("03"), QStringLiteral("0001"), stored, &db), 1);
    VoucherRecord moved = stored;
    moved.CER = QStringLiteral("0009");
    // The last two arguments are left out, and the exception shows that their defaults supply no
    // holders.
    EXPECT_THROW(StoreVoucher(moved, &stored, lxtest::SessionOperatorNo(),
                              {Line(QStringLiteral("换"), QStringLiteral("101"), 1, 5), Line(QStringLiteral("换"), QStringLiteral("102"), -1, 5)},
                              {}, &db),
                 std::runtime_error);
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0001"), QStringLiteral("03/0002")));
    EXPECT_EQ(Lines(QStringLiteral("0001")), 2);
    // An empty OPN on both headers shows that the refused review wrote no reviewer.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where OPN<>''")), 0);
    EXPECT_EQ(Slips(), slips);
    EXPECT_EQ(Notes(), notes);
}

TEST_F(VoucherDependents, RefusedDeletesChangeNothing)
{
    struct Case {
        const char* what;
        const char* setup;
    };
    const Case cases[] = {
        {"another operator's voucher", "UPDATE CerDir SET OPP='103' WHERE CER='0001'"},
        {"a reviewed voucher", "UPDATE CerDir SET OPN='103',MK='4' WHERE CER='0001'"},
        {"a closed month", "UPDATE SYSTAB SET MM=3"},
        {"reviewed lines without their header", "UPDATE P0 SET MK='4' WHERE CER='0001'"},
    };
    for (const Case& c : cases) {
        // Each case changes the file inside its own transaction, which is rolled back at the end,
        // so the next case starts from the same two vouchers.
        db.BeginTrans();
        // The extra step is chosen by the start of the case's description. Rewording that text
        // would silently skip the step and test a voucher that still has its header.
        if (QByteArray(c.what).startsWith("reviewed lines")) {
            Exec(QStringLiteral("DELETE FROM CerDir WHERE CER='0001'"));
        }
        Exec(QString::fromLatin1(c.setup));
        // Taken after the setup, because one case has already removed a header.
        const QStringList numbers = Numbers();
        EXPECT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, true, lxtest::SessionOperatorNo(), app.ledger->Modules()),
                  0) << c.what;
        EXPECT_EQ(Numbers(), numbers) << c.what;
        EXPECT_EQ(Lines(QStringLiteral("0001")), 2) << c.what;
        EXPECT_EQ(Notes().size(), 3) << c.what;
        // Unlinking was asked for, so an unchanged slip shows that the refusal came before the
        // references were touched.
        EXPECT_EQ(Slips().first(), QStringLiteral("1:03/0001 20170315 102")) << c.what;
        db.Rollback();
    }
}

TEST_F(VoucherDependents, LinesWithoutTheirHeaderAreDeletedWithTheirRows)
{
    Exec(QStringLiteral("DELETE FROM CerDir WHERE CER='0001'"));
    // A month after the last closed one is open.
    Exec(QStringLiteral("UPDATE SYSTAB SET MM=2"));
    // A missing header does not stop the delete: the lines alone count as the voucher, and the
    // call returns 1 as usual.
    ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, false, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    EXPECT_EQ(Lines(QStringLiteral("0001")), 0);
    // Note 1 goes with the voucher just as it does when a header exists.
    EXPECT_THAT(Notes(), ElementsAre(QStringLiteral("2:03/0001"), QStringLiteral("3:03/0002")));
}

TEST_F(VoucherDependents, AnEngineErrorHalfWayThroughADeleteKeepsTheVoucherWhole)
{
    app.slips->broken = true;
    // Unlinking is asked for, so the delete reaches the broken slip holder.
    EXPECT_THROW(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, true, lxtest::SessionOperatorNo(), app.ledger->Modules()),
                 CDaoException);
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0001"), QStringLiteral("03/0002")));
    EXPECT_EQ(Lines(QStringLiteral("0001")), 2);
    // Note 1 would go with a completed delete, so three notes show that the holders' work was
    // undone together with the header and lines.
    EXPECT_EQ(Notes().size(), 3);
    // The file takes the next delete as usual.
    app.slips->broken = false;
    // This also shows that the failed delete left no transaction open or lock behind that would
    // stop the next one.
    EXPECT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, true, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
}

TEST_F(VoucherDependents, ReplacingAVoucherUnderANewNumberInOneTransaction)
{
    // What the voucher document does on saving a loaded voucher under a new
    // number: the references move, the old voucher goes, the new one is stored.
    VoucherRecord edited = Header(QStringLiteral("03"), QStringLiteral("0005"));
    // One outer transaction joins three calls that are each whole in themselves; without it a
    // failure between them could leave the old voucher deleted and the new one not stored.
    db.BeginTrans();
    // The references move first, while they still point at 0001. The delete can then be told not
    // to unlink, because no slip names the old number any more.
    ChangeVoucherNumber(edited, QStringLiteral("03"), QStringLiteral("0001"), &db, app.ledger->Modules());
    ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, false, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    ASSERT_EQ(InsertVoucher(edited, {Line(QStringLiteral("改"), QStringLiteral("101"), 1, 8)}, &db), 1);
    db.CommitTrans();
    EXPECT_THAT(Numbers(), ElementsAre(QStringLiteral("03/0002"), QStringLiteral("03/0005")));
    EXPECT_EQ(Lines(QStringLiteral("0001")), 0);
    EXPECT_EQ(Lines(QStringLiteral("0005")), 1);
    // The slip follows the voucher to 0005, though the header with that number was inserted only
    // after the move.
    EXPECT_EQ(Slips().first(), QStringLiteral("1:03/0005 20170315 102"));
}

} // namespace
