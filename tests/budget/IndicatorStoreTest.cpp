/*
 * Exercises the storage of budget indicator documents against a database: numbering, saving,
 * loading, merging, deleting, reviewing, correcting old kind codes and filtering the list. A
 * document is a header in YsZbDir, rows in YsZb and text pieces in YsZbFile0 to YsZbFile3. Tests
 * fill these tables through the fixture's Save and Superior or through plain SQL, then compare
 * string snapshots of them with literals. The store functions hand questions to an asker and
 * notices to a UserMessage; the fixture shows the notices, and a UiScript states which boxes a
 * test expects and how they are answered. The closed month and the current operator are shared
 * fixture state, so the order of steps inside a test matters.
 */
#include "budget/IndicatorNotice.h"
#include "budget/IndicatorStore.h"
#include "budget/IndicatorText.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/SortOrder.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "tests/budget/IndicatorFixture.h"
#include "tests/common/UiScript.h"
#include "ui/UserMessageBox.h"

#include <gtest/gtest.h>

namespace {

using namespace indicatortest;

// Fixture that turns the tables into lists of strings, so that a refused or failed operation can
// be checked by comparing State before and after. Its Save, Delete and Review wrap the store
// functions with the current operator and the message box, the way the screens use them.
class IndicatorStore : public IndicatorYear {
protected:
    // Headers by processing number, rows by number and line, texts by number.
    QStringList Headers() { return Texts(QStringLiteral("Select Rtrim(DH),Rtrim(LB),Rtrim(OPNO1),Rtrim(OPNO2) From YsZbDir Order By DH"), 4); }
    // A record becomes one string with its fields joined by "|", such as
    // "00001|0|11|1|301|91|5|4". Rtrim drops the padding of stored text and CStr turns the line
    // number and the amount into text, so expectations can be written as plain literals.
    QStringList Rows()
    {
        return Texts(QStringLiteral("Select Rtrim(DH),CStr(RN),Rtrim(LB),Rtrim(OP),Rtrim(KNO0),Rtrim(KNO4),CStr(MY),Rtrim(MK) "
                                    "From YsZb Order By DH,RN"),
                     8);
    }
    // Adds up the four text tables, because a body and a note are spread over them. A single
    // leftover piece in one table is enough to change State.
    int TextRows()
    {
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            n += Count(QStringLiteral("Select Count(*) From YsZbFile%1").arg(i));
        }
        return n;
    }
    // An empty store yields the single entry "0", the count of text rows. The text count says
    // nothing of content, so a test that cares about a body has to load the document as well.
    QStringList State() { return Headers() + Rows() + QStringList{QString::number(TextRows())}; }

    // Saves a document with rows under the header's number, answering what
    // the script says; as the document's save does, what the store has to
    // say is shown.
    bool Save(IndicatorRow& header, const IndicatorRowArray& rows, int docClass, bool update = false,
              const QString& old = QString())
    {
        UserMessage told;
        // With no old number given, the header's own number names the stored document, which suits
        // a first save and a resave in place. A renumbering passes the former number in old.
        const bool saved =
            header.SaveIndicatorDocument(&db, Config().Policies().roles, docClass, update, old.isEmpty() ? header.DH : old, rows, AskUser, &told);
        // Reached for successful saves too, since a cut text is reported although the document is
        // stored. When the save throws, this line is skipped and no notice appears.
        ShowUserMessage(told);
        return saved;
    }
    // Deletes and reviews as the document list does: the question asked,
    // a refusal shown.
    bool Delete(bool skipMakerCheck, const QString& number)
    {
        UserMessage told;
        // AskUser puts the question during the call, while the notice in told is shown after the
        // call has returned.
        const bool deleted = DeleteIndicatorDocument(skipMakerCheck, number, app.GetOperEnv().GetOperatorNo(), &db, AskUser, &told);
        ShowUserMessage(told);
        return deleted;
    }
    bool Review(const QString& number)
    {
        UserMessage told;
        const bool reviewed = ReviewIndicatorDocument(LedgerItems().Levels(), number, app.GetOperEnv().GetOperatorNo(), &db, &told);
        ShowUserMessage(told);
        return reviewed;
    }
    // Stores a one-row superior document at unit 91 and returns its header. The checks use EXPECT
    // because ASSERT cannot be used in a function that returns a value; a failed save is recorded
    // and the test goes on.
    IndicatorRow Superior(const QString& dh, double amount, const QString& subject = QStringLiteral("301"))
    {
        IndicatorRow h = MakeHeader(dh, IndicatorKind::Superior);
        // Gives the helper's documents distinct document numbers: "00001" becomes 12 and "00002"
        // becomes 13. Without this, storing two of them would raise the question about a document
        // number already in use. The 12 turns up again in the delete question as “财预12”.
        h.WNO = 11 + dh.toInt();
        IndicatorRowArray rows{MakeRow(h, subject, QStringLiteral("91"), amount)};
        EXPECT_TRUE(Save(h, rows, IndicatorClass::Superior));
        return h;
    }
};

TEST_F(IndicatorStore, ProcessingNumbersFollowTheDigitOrTheLetterRegime)
{
    EXPECT_EQ(NextProcessingNumber(&db, IndicatorClass::Superior), QStringLiteral("00001"));
    Exec({QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('00012','11')"),
          QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('00003','22')")});
    // While numbers start with a digit, the classes share one sequence. The reserve document holds
    // 00003, but the highest number is 00012 under the other kind, so the next one is 00013.
    EXPECT_EQ(NextProcessingNumber(&db, IndicatorClass::Reserve), QStringLiteral("00013"));
    Exec({QStringLiteral("Delete From YsZbDir"), QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('A0003','11')"),
          QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('A0001','11')")});
    // With letters the highest number of the class is continued and its letter kept, so A0003
    // leads to A0004, whatever the order of insertion.
    EXPECT_EQ(NextProcessingNumber(&db, IndicatorClass::Superior), QStringLiteral("A0004"));
    // No reserve document is stored, so there is no letter to carry on. The result is the bare
    // four digits, which leaves room for a letter in front.
    EXPECT_EQ(NextProcessingNumber(&db, IndicatorClass::Reserve), QStringLiteral("0001"));
    // Expenditure allocations count by their own rows' subjects.
    Exec({QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('C0007','10')"),
          QStringLiteral("INSERT INTO YsZb(DH,LB,KNO0,JC,MY) VALUES('C0007','10','301','0',5)")});
    EXPECT_EQ(NextProcessingNumber(&db, IndicatorClass::Expenditure), QStringLiteral("C0008"));
    // The stored row has subject 301 and counts for expenditure, so the income class still finds
    // nothing to continue.
    EXPECT_EQ(NextProcessingNumber(&db, IndicatorClass::Income), QStringLiteral("0001"));
}

TEST_F(IndicatorStore, ProcessingNumberPrefixIsCheckedAgainstTheRegimeAndTheClass)
{
    // The first case has an empty store, where a letter is accepted at once. After that the stored
    // numbers fix whether a digit or a letter is due. For letters the class decides as well: with
    // B0003:11 and C0001:22 stored, C0004 is refused for class 1, whose letter is B, and accepted
    // for class 2.
    const struct {
        const char* stored;  // "DH:LB ..." already in the file
        const char* number;
        int docClass;
        const char* message;  // "" accepted
    } cases[] = {
        {"", "A0001", 1, ""},
        {"00001:11", "A0001", 1, "处理号的第一位应为一个数字！"},
        {"00001:11", "00002", 1, ""},
        {"A0001:11", "00002", 1, "处理号的第一位应为一个大写字母！"},
        {"B0003:11 C0001:11", "B0004", 1, "目前此类指标文书中的处理号有多个首字母！"},
        {"B0003:11 C0001:22", "C0004", 1, "处理号的首字母不正确，应为：B！"},
        {"B0003:11 C0001:22", "C0004", 2, ""},
        {"B0003:11", "D0001", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Clears the headers left by the previous case, since the regime is read from whatever is
        // stored.
        Exec({QStringLiteral("Delete From YsZbDir")});
        // Skipping empty parts makes the empty string of the first case insert nothing. An entry
        // such as "B0003:11" is split at the colon into number and kind.
        for (const QString& entry : QString::fromLatin1(c.stored).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            Exec({QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('%1','%2')").arg(entry.section(':', 0, 0), entry.section(':', 1))});
        }
        // The header's kind stays 11 in all the cases; it is the class argument that decides which
        // stored numbers are compared.
        IndicatorRow h = MakeHeader(QString::fromLatin1(c.number), 11);
        QString message;
        // An empty expected message stands for acceptance, and the message must then have stayed
        // empty.
        EXPECT_EQ(h.CheckProcessingNumberPrefix(&db, c.docClass, message), QByteArray(c.message).isEmpty());
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

TEST_F(IndicatorStore, DocumentNumbersCountPerWord)
{
    EXPECT_EQ(NextDocumentNumber(QStringLiteral("财预"), &db), 1);
    // The doubled quote is SQL's way of writing one quote, so the third word is stored as 财'预 and
    // counts as a word of its own.
    Exec({QStringLiteral("INSERT INTO YsZbDir(DH,WNZ,WNO) VALUES('00001','财预',11)"),
          QStringLiteral("INSERT INTO YsZbDir(DH,WNZ,WNO) VALUES('00002','财预',4)"),
          QStringLiteral("INSERT INTO YsZbDir(DH,WNZ,WNO) VALUES('00003','财''预',40)")});
    // The highest number under the word counts, not the latest record: 11 and 4 give 12, and the
    // 40 of the other word plays no part.
    EXPECT_EQ(NextDocumentNumber(QStringLiteral("财预"), &db), 12);
    // A quote inside the word has to reach the query as data; otherwise the statement would break
    // or miss the stored 40.
    EXPECT_EQ(NextDocumentNumber(QStringLiteral("财'预"), &db), 41);
}

TEST_F(IndicatorStore, SaveRefusalsSayWhyAndWriteNothing)
{
    IndicatorRow first = Superior(QStringLiteral("00001"), 100);
    // This snapshot is compared after each refusal below, so a header, row or text piece left
    // behind by a refused save would show up.
    const QStringList before = State();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该处理号已被使用！"), fw::IDOK);
        IndicatorRow again = MakeHeader(QStringLiteral("00001"), 11);
        // A different word keeps the document number from clashing too, which leaves the
        // processing number as the sole reason for refusal.
        again.WNZ = QStringLiteral("其他");
        EXPECT_FALSE(Save(again, {MakeRow(again, QStringLiteral("302"), QStringLiteral("91"), 5)}, 1));
    }
    EXPECT_EQ(State(), before);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("插入记录失败！"), fw::IDOK);
        // An update looks for the document under its old number. Nothing is stored as 00008, so
        // the save is refused and 00009 is not created in its place.
        IndicatorRow missing = MakeHeader(QStringLiteral("00009"), 11);
        EXPECT_FALSE(Save(missing, {MakeRow(missing, QStringLiteral("302"), QStringLiteral("91"), 5)}, 1, true,
                          QStringLiteral("00008")));
    }
    EXPECT_EQ(State(), before);
    // Both No and Cancel give up the save; the Yes at the end of the test lets it through.
    for (int answer : {fw::IDNO, fw::IDCANCEL}) {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该文号已被使用，继续吗？"), answer);
        // This header is left as the fixture makes it and is expected to clash with the document
        // number stored by Superior, although its processing number is free.
        IndicatorRow same = MakeHeader(QStringLiteral("00002"), 11);
        EXPECT_FALSE(Save(same, {MakeRow(same, QStringLiteral("302"), QStringLiteral("91"), 5)}, 1));
    }
    EXPECT_EQ(State(), before);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("处理号的第一位应为一个数字！"), fw::IDOK);
        IndicatorRow letter = MakeHeader(QStringLiteral("A0001"), 11);
        // An empty word takes the document number out of play, so the refusal comes from the
        // letter A meeting a store whose numbers start with a digit.
        letter.WNZ.clear();
        EXPECT_FALSE(Save(letter, {MakeRow(letter, QStringLiteral("302"), QStringLiteral("91"), 5)}, 1));
    }
    EXPECT_EQ(State(), before);
    // The fixture's documents fall in a month that is closed with 3 and still open with 2, which
    // is why the last save of this test sets it back.
    SetClosedMonth(3);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该会计月已结账！"), fw::IDOK);
        IndicatorRow closed = MakeHeader(QStringLiteral("00002"), 11);
        closed.WNZ.clear();
        EXPECT_FALSE(Save(closed, {MakeRow(closed, QStringLiteral("302"), QStringLiteral("91"), 5)}, 1));
    }
    EXPECT_EQ(State(), before);
    // An over-long number is the engine's error, and nothing is written.
    IndicatorRow wide = MakeHeader(QStringLiteral("000002"), 11);
    // Month 3 is still closed here, so the exception has to arise before the closed month would
    // turn the save down. Six characters are one more than the numbers used elsewhere.
    EXPECT_THROW(Save(wide, {}, 1), CDaoException);
    EXPECT_EQ(State(), before);
    // Confirmed, the same document number is accepted.
    SetClosedMonth(2);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("该文号已被使用，继续吗？"), fw::IDYES);
    IndicatorRow same = MakeHeader(QStringLiteral("00002"), 11);
    EXPECT_TRUE(Save(same, {MakeRow(same, QStringLiteral("302"), QStringLiteral("91"), 5)}, 1));
    EXPECT_EQ(Headers(), (QStringList{"00001|11||", "00002|11||"}));
}

TEST_F(IndicatorStore, RowsBelowTheAmountThresholdAreSkippedAndTheLinesCountOn)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    InsertIndicatorRows(4, 1,
                        {MakeRow(h, QStringLiteral("301"), QStringLiteral("91"), 5),
                         MakeRow(h, QStringLiteral("302"), QStringLiteral("91"), 0.00005),
                         MakeRow(h, QStringLiteral("303"), QStringLiteral("91"), 7)},
                        &db);
    EXPECT_EQ(Rows(), (QStringList{"00001|0|11|1|301|91|5|4", "00001|1|11|1|303|91|7|4"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where JC='1'")), 2);
}

TEST_F(IndicatorStore, AnAllocationFromAnotherSubjectMovesTheIndicatorAtTheCarrierUnit)
{
    // The carrier unit is where subject transfers are booked; the transfer rows below therefore
    // carry 91 and not the receiving units 9201 and 9202.
    MakeCarrierUnit(QStringLiteral("91"));
    Superior(QStringLiteral("00001"), 1000);
    IndicatorRow h = MakeHeader(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation);
    h.DM = QStringLiteral("00001");
    IndicatorRow r = MakeRow(h, QStringLiteral("302"), QStringLiteral("9201"), 100);
    // The row allocates to subject 302 but draws on 301. That difference is what produces the pair
    // of transfer rows: -100 on 301 and +100 on 302. The second row names no other source subject
    // and produces none.
    r.DK = QStringLiteral("301");
    r.KNO2 = QStringLiteral("601");
    IndicatorRow same = MakeRow(h, QStringLiteral("301"), QStringLiteral("9202"), 50);
    // A word other than the superior document's avoids the question about a document number in
    // use, for which no answer is scripted.
    h.WNZ = QStringLiteral("财拨");
    ASSERT_TRUE(Save(h, {r, same}, IndicatorClass::Expenditure));
    // The transfer rows are numbered apart from the document's own rows.
    EXPECT_EQ(Rows(), (QStringList{"00001|0|11|1|301|91|1000|0", "00002|0|10|1|302|9201|100|0", "00002|0|11|9|301|91|-100|0",
                                   "00002|1|10|1|301|9202|50|0", "00002|1|11|9|302|91|100|0"}));
    // The transfer rows start with these fields empty, although their source row has a source
    // subject and a KNO2 of its own.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(DM),Rtrim(DK),Rtrim(KNO2) From YsZb Where OP='9'"), 3),
              (QStringList{"||", "||"}));
}

TEST_F(IndicatorStore, TransferRowsMergeBySubjectAndTakeTheReceivingKindOfTheirSource)
{
    MakeCarrierUnit(QStringLiteral("9101"));
    IndicatorRow h = MakeHeader(QStringLiteral("00003"), IndicatorKind::ReserveAllocation);
    IndicatorRowArray rows{MakeRow(h, QStringLiteral("302"), QStringLiteral("9201"), 30),
                           MakeRow(h, QStringLiteral("302"), QStringLiteral("9202"), 20),
                           MakeRow(h, QStringLiteral("303"), QStringLiteral("9202"), 0.00001)};
    // The three rows all draw on 301. The first two go to 302 and merge into -50 and +50, despite
    // their different units; the third is under the threshold and leaves no row for 303.
    for (IndicatorRow& row : rows) {
        row.DK = QStringLiteral("301");
    }
    // Called directly and not through a save, so the table holds nothing but transfer rows. They
    // take kind 22 from a source of kind 20, where the test above has 11 from 10.
    InsertSubjectTransferRows(0, 0, rows, Config().Policies().roles, &db);
    EXPECT_EQ(Rows(), (QStringList{"00003|0|22|9|301|9101|-50|0", "00003|1|22|9|302|9101|50|0"}));
}

TEST_F(IndicatorStore, RowsAreMergedIntoTheFirstOfEachCode)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    IndicatorRowArray rows{MakeRow(h, QStringLiteral("301"), QStringLiteral("9201"), 1),
                           MakeRow(h, QStringLiteral("302"), QStringLiteral("9201"), 2),
                           MakeRow(h, QStringLiteral("301"), QStringLiteral("9202"), 4)};
    // The second argument picks the code to merge by, 0 for KNO0 and 4 for KNO4, and the result is
    // the number of rows left. Both 301 rows join as 1 + 4 = 5, and the merged row keeps unit 9201
    // of the first.
    EXPECT_EQ(MergeRowsByDimension(rows, 0), 2);
    EXPECT_EQ(rows[0].KNO4, QStringLiteral("9201"));
    EXPECT_EQ(rows[0].MY, 5.0);
    EXPECT_EQ(rows[1].KNO0, QStringLiteral("302"));
    // Works on the array already merged: both remaining rows carry unit 9201, so 5 + 2 = 7 ends up
    // in one row.
    EXPECT_EQ(MergeRowsByDimension(rows, 4), 1);
    EXPECT_EQ(rows[0].MY, 7.0);
}

TEST_F(IndicatorStore, TextsKeepWhatTheUserWrote)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    // Covers what the formatting changes and what it keeps: outer blanks and the tab disappear,
    // the paragraphs after the first get an indent of four blanks whatever they had, and the
    // quotes survive the SQL.
    h.TXT = QStringLiteral("  各单位：\r\n根据'财预'文件，\t现下达指标。\r\n   此款请专款专用。  ");
    h.NT = QStringLiteral("抄送：\r\n某某县财政局");
    ASSERT_TRUE(Save(h, {MakeRow(h, QStringLiteral("301"), QStringLiteral("91"), 5)}, 1));
    IndicatorRow back;
    ASSERT_TRUE(back.LoadIndicatorDocument(QStringLiteral("00001"), &db));
    EXPECT_EQ(back.TXT, QStringLiteral("各单位：\r\n    根据'财预'文件，现下达指标。\r\n    此款请专款专用。"));
    // The note is not laid out like the body; its second line comes back without an indent.
    EXPECT_EQ(back.NT, h.NT);
    EXPECT_EQ(back.TP, h.TP);
    EXPECT_FALSE(back.LoadIndicatorDocument(QStringLiteral("00002"), &db));

    // A note without a body is kept.
    IndicatorRow noted = MakeHeader(QStringLiteral("00002"), 11);
    noted.WNZ.clear();
    noted.NT = QStringLiteral("印发");
    ASSERT_TRUE(Save(noted, {MakeRow(noted, QStringLiteral("301"), QStringLiteral("91"), 5)}, 1));
    ASSERT_TRUE(back.LoadIndicatorDocument(QStringLiteral("00002"), &db));
    // The record still held the first document's body, so a load has to reset the text even when
    // the stored document has none.
    EXPECT_EQ(back.TXT, QString());
    EXPECT_EQ(back.NT, QStringLiteral("印发"));
}

TEST_F(IndicatorStore, BlanksAtPieceBoundariesAndCharactersAcrossThemSurviveTheRead)
{
    // The texts are stored in pieces of 250 bytes. A blank at the end of a piece could be lost to
    // trimming on the read, and a two-byte character could be torn in half by a cut at a fixed
    // byte.
    const struct {
        const char* what;
        QString body;
    } cases[] = {
        // 249 letters then blanks: the blanks fall on the end of the first piece.
        {"blanks at the end of a piece", QString(249, QLatin1Char('a')) + QStringLiteral("   b") + QString(300, QLatin1Char('c'))},
        // A double-byte character across each 250-byte boundary.
        {"characters across boundaries", QStringLiteral("x") + QString(1300, QChar(0x6307))},
        {"a full-width blank at a boundary", QString(248, QLatin1Char('a')) + QChar(0x3000) + QStringLiteral("b")},
    };
    int n = 1;
    for (const auto& c : cases) {
        // Names the failing case in the test output, since the bodies themselves are long and hard
        // to tell apart.
        SCOPED_TRACE(c.what);
        IndicatorRow h = MakeHeader(QStringLiteral("0000%1").arg(n++), 11);
        // The documents of earlier cases stay in the store, so the word is cleared to keep their
        // shared document number from raising a question.
        h.WNZ.clear();
        h.TXT = c.body;
        ASSERT_TRUE(Save(h, {}, 1));
        IndicatorRow back;
        ASSERT_TRUE(back.LoadIndicatorDocument(h.DH, &db));
        EXPECT_EQ(back.TXT, c.body);
    }
}

TEST_F(IndicatorStore, AnOverLongBodyIsStoredCutAndTheOperatorIsTold)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    QString body;
    // The running number makes the lines differ, so the prefix check below would notice a piece
    // that was lost, repeated or out of order.
    for (int i = 0; GbkLength(body) < 6000; ++i) {
        body += QStringLiteral("第%1行指标。").arg(i);
    }
    h.TXT = body;  // 6,000 bytes and more
    // 300 characters of two bytes make 600 bytes against a limit of 500, so 250 characters are
    // expected back.
    h.NT = QString(300, QChar(0x6284));
    ASSERT_GT(GbkLength(body), 5200);
    lxtest::UiScript ui;
    // One box carries both notices on separate lines. The save still succeeds, which is why the
    // result is asserted as true.
    ui.ExpectMessage(QStringLiteral("正文超过5000字节，超出的部分没有保存！\n附注超过500字节，超出的部分没有保存！"), fw::IDOK);
    ASSERT_TRUE(Save(h, {}, 1));
    IndicatorRow back;
    ASSERT_TRUE(back.LoadIndicatorDocument(QStringLiteral("00001"), &db));
    // Pieces end on whole characters, so a little less than the limit may be kept.
    EXPECT_LE(GbkLength(back.TXT), 5000);
    // 5000 bytes are 20 pieces of 250. A piece can give up one byte to avoid splitting a two-byte
    // character, so at least 5000 - 20 = 4980 bytes remain.
    EXPECT_GE(GbkLength(back.TXT), 4980);
    EXPECT_TRUE(body.startsWith(back.TXT));
    EXPECT_EQ(back.NT, QString(250, QChar(0x6284)));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbFile3")), 1);
}

TEST_F(IndicatorStore, TextPiecesAndParagraphsFollowTheirRules)
{
    // A carriage return is stored as \x15 and a line feed as \x14; false reverses this. The
    // literals are split before b because b is a hexadecimal digit and would otherwise be read as
    // part of the escape.
    EXPECT_EQ(EncodeLineBreaks(QStringLiteral("a\r\nb\n"), true), QStringLiteral("a\x15\x14" "b\x14"));
    EXPECT_EQ(EncodeLineBreaks(QStringLiteral("a\x15\x14" "b\x14"), false), QStringLiteral("a\r\nb\n"));
    // Leading blanks and tabs go from the paragraphs, and the end of the whole text is trimmed,
    // but the blanks after "one" stay because they stand inside the text. With false the same
    // stripping is done without the indent.
    EXPECT_EQ(FormatParagraphs(QStringLiteral(" \tone  \r\n  two\r\nthree "), true), QStringLiteral("one  \r\n    two\r\n    three"));
    EXPECT_EQ(FormatParagraphs(QStringLiteral(" one\r\n  two "), false), QStringLiteral("one\r\ntwo"));
    // With a limit of 4 bytes the letter and one character make 3; a second character would need
    // bytes 4 and 5, so it opens the next piece. The two after that are full, and the list is
    // filled up with empty entries.
    const QStringList pieces = SplitTextPieces(QStringLiteral("a") + QString(5, QChar(0x6307)), 4);
    EXPECT_EQ(pieces, (QStringList{QStringLiteral("a指"), QStringLiteral("指指"), QStringLiteral("指指"), QString(), QString()}));
}

TEST_F(IndicatorStore, ASaveThatFailsAtItsLastRowLeavesNothingAndAResaveLeavesTheStoredDocumentWhole)
{
    MakeCarrierUnit(QStringLiteral("91"));
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), IndicatorKind::SuperiorAllocation);
    h.TXT = QStringLiteral("正文");
    IndicatorRow r = MakeRow(h, QStringLiteral("302"), QStringLiteral("9201"), 100);
    r.DK = QStringLiteral("301");
    // Fails the last of the rows a save writes: the document's own, then the
    // two transfer rows.
    int rowsWritten = 0;
    int failAt = 3;
    // Captures the counters by reference, so a test step can reset them without building a new
    // hook. For the same reason the hook has to be removed before these locals go out of scope.
    const auto failLast = [&](const QString& sql) {
        // The opening parenthesis keeps inserts into YsZbDir and the YsZbFile tables out of the
        // count. The counter moves on only for matching statements, because && stops at the first
        // false part.
        if (sql.startsWith(QLatin1String("Insert Into YsZb("), Qt::CaseInsensitive) && ++rowsWritten == failAt) {
            throw CDaoException(3043);
        }
    };
    SetStatementHook(failLast);
    EXPECT_THROW(Save(h, {r}, IndicatorClass::Expenditure), CDaoException);
    SetStatementHook({});
    // By the third row the header, the text and two rows had been written, and all of that must be
    // undone.
    EXPECT_EQ(State(), (QStringList{QStringLiteral("0")}));

    ASSERT_TRUE(Save(h, {r}, IndicatorClass::Expenditure));
    const QStringList stored = State();
    IndicatorRow changed = h;
    changed.TXT = QStringLiteral("新正文");
    rowsWritten = 0;
    // The resave writes two rows of its own and two transfer rows, so the fourth insert is the
    // last. By then the old version has been replaced and has to come back whole.
    failAt = 4;
    SetStatementHook(failLast);
    EXPECT_THROW(Save(changed, {r, MakeRow(h, QStringLiteral("303"), QStringLiteral("9202"), 5)}, IndicatorClass::Expenditure,
                      true),
                 CDaoException);
    SetStatementHook({});
    EXPECT_EQ(State(), stored);
    IndicatorRow back;
    ASSERT_TRUE(back.LoadIndicatorDocument(QStringLiteral("00001"), &db));
    // State counts text pieces without reading them, so the old body is checked by loading it.
    EXPECT_EQ(back.TXT, QStringLiteral("正文"));
}

TEST_F(IndicatorStore, AResaveUnderANewNumberReplacesTheBodyAndTheRows)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    h.TXT = QStringLiteral("旧");
    ASSERT_TRUE(Save(h, {MakeRow(h, QStringLiteral("301"), QStringLiteral("91"), 5)}, 1));
    IndicatorRow moved = h;
    moved.DH = QStringLiteral("00004");
    moved.TXT = QStringLiteral("新");
    // The rows are made from the old header but are expected under 00004: the saved header's
    // number decides, not the one the rows were built with.
    ASSERT_TRUE(Save(moved, {MakeRow(h, QStringLiteral("302"), QStringLiteral("91"), 8)}, 1, true, QStringLiteral("00001")));
    EXPECT_EQ(Headers(), QStringList{"00004|11||"});
    EXPECT_EQ(Rows(), QStringList{"00004|0|11|1|302|91|8|0"});
    // Text pieces are tied to the document by its number, so those under the former one have to go
    // as well.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbFile0 Where DH='00001'")), 0);
}

TEST_F(IndicatorStore, DeleteRefusalsSayWhy)
{
    IndicatorRow source = Superior(QStringLiteral("00001"), 1000);
    IndicatorRow h = MakeHeader(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation);
    // Names the superior document this allocation draws on, which is what makes deleting 00001 a
    // matter for a question.
    h.DM = QStringLiteral("00001");
    h.WNZ = QStringLiteral("财拨");
    ASSERT_TRUE(Save(h, {MakeRow(h, QStringLiteral("301"), QStringLiteral("9201"), 100)}, IndicatorClass::Expenditure));
    const QStringList before = State();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("“财预12”的指标已被分配，删除吗？"), fw::IDNO);
        EXPECT_FALSE(Delete(false, QStringLiteral("00001")));
    }
    // The documents were made by operator 102, so with 103 signed in the maker check applies.
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("出纳"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该单非你所作，不能删除！"), fw::IDOK);
        EXPECT_FALSE(Delete(false, QStringLiteral("00002")));
    }
    EXPECT_TRUE(Review(QStringLiteral("00002")));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该单已被复核，不能删除！"), fw::IDOK);
        // Passing true skips the maker check, which would otherwise refuse first and hide the
        // refusal for a reviewed document.
        EXPECT_FALSE(Delete(true, QStringLiteral("00002")));
    }
    // Has to happen before the operator changes, because a review can be taken back only by the
    // operator who made it.
    EXPECT_TRUE(UnreviewIndicatorDocument(QStringLiteral("00002"), app.GetOperEnv().GetOperatorNo(), &db));
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    SetClosedMonth(3);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该单所在会计月已结账！"), fw::IDOK);
        EXPECT_FALSE(Delete(false, QStringLiteral("00002")));
    }
    // The snapshot includes the operator columns, so this also shows that the review left no trace
    // once it was taken back.
    EXPECT_EQ(State(), before);
    SetClosedMonth(2);
    EXPECT_TRUE(Delete(false, QStringLiteral("00002")));
    // Deleting a number that is no longer stored counts as done.
    EXPECT_TRUE(Delete(false, QStringLiteral("00002")));
    // No box is scripted: with the allocation gone nothing draws on 00001, and the earlier
    // question is no longer due.
    lxtest::UiScript ui;
    EXPECT_TRUE(Delete(false, QStringLiteral("00001")));
    EXPECT_EQ(State(), QStringList{QStringLiteral("0")});
}

TEST_F(IndicatorStore, ReviewMarksHeaderAndRowsAndOnlyItsReviewerTakesItBack)
{
    Superior(QStringLiteral("00001"), 1000);
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("复核"));
    EXPECT_TRUE(Review(QStringLiteral("00001")));
    // A document that is already reviewed cannot be reviewed again.
    EXPECT_FALSE(Review(QStringLiteral("00001")));
    // The review makes both operator columns appear, maker 102 and reviewer 103; before it and
    // after its withdrawal they read empty.
    EXPECT_EQ(Headers(), QStringList{"00001|11|102|103"});
    // The review state is kept twice, in the header and as MK in the rows, 4 when reviewed and 0
    // when not. Both have to change together.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where MK='4'")), 1);
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    EXPECT_FALSE(UnreviewIndicatorDocument(QStringLiteral("00001"), app.GetOperEnv().GetOperatorNo(), &db));
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("复核"));
    EXPECT_TRUE(UnreviewIndicatorDocument(QStringLiteral("00001"), app.GetOperEnv().GetOperatorNo(), &db));
    EXPECT_EQ(Headers(), QStringList{"00001|11||"});
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where MK='0'")), 1);
    // For a number without a document, both the review and its withdrawal report success.
    EXPECT_TRUE(Review(QStringLiteral("00009")));
    EXPECT_TRUE(UnreviewIndicatorDocument(QStringLiteral("00009"), app.GetOperEnv().GetOperatorNo(), &db));
}

TEST_F(IndicatorStore, AReviewOfAnAllocationToAUnitWithSubUnitsSaysWhy)
{
    // The codes nest by prefix: 9200101 and 9200102 lie below 92001, so an allocation to 92001
    // does not go to a lowest unit.
    Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('92001','下级')"), QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('9200101','甲')"),
          QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('9200102','乙')")});
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), IndicatorKind::ReserveAllocation);
    ASSERT_TRUE(Save(h, {MakeRow(h, QStringLiteral("301"), QStringLiteral("92001"), 10)}, IndicatorClass::Expenditure));
    {
        lxtest::UiScript ui;
        // The message shows the unit without its leading 9, so 92001 reads as 2001.
        ui.ExpectMessage(QStringLiteral("单位“2001”还有下级单位，不能复核！请将指标分配到它的下级单位。"), fw::IDOK);
        EXPECT_FALSE(Review(QStringLiteral("00001")));
    }
    EXPECT_EQ(Headers(), QStringList{"00001|20||"});
    // Saving the allocation is allowed for either unit; the check belongs to the review. Moved to
    // 9200101, the same document passes.
    ASSERT_TRUE(Save(h, {MakeRow(h, QStringLiteral("301"), QStringLiteral("9200101"), 10)}, IndicatorClass::Expenditure, true));
    EXPECT_TRUE(Review(QStringLiteral("00001")));
    // The maker may also be the reviewer: both columns show 102.
    EXPECT_EQ(Headers(), QStringList{"00001|20|102|102"});
}

TEST_F(IndicatorStore, TheOlderReserveKindIsCorrectedOnce)
{
    Exec({QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('00001','02')"), QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('00002','02')"),
          QStringLiteral("INSERT INTO YsZb(DH,LB,MY) VALUES('00001','02',3)")});
    {
        lxtest::UiScript ui;
        // The count is that of the headers: two headers and one row are corrected, and the message
        // says 2.
        ui.ExpectMessage(QStringLiteral("系统已成功纠错2处！"), fw::IDOK);
        ShowUserMessage(FixLegacyKindCode(&db));
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where LB='22'")), 2);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where LB='22'")), 1);
    // A second run finds nothing to correct, so no box is scripted for it.
    lxtest::UiScript quiet;
    ShowUserMessage(FixLegacyKindCode(&db));
}

TEST_F(IndicatorStore, DeleteReviewAndCorrectionHandWhatTheyFoundToTheCaller)
{
    Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('92001','下级')"),
          QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('9200101','甲')")});
    Superior(QStringLiteral("00001"), 1000);
    IndicatorRow h = MakeHeader(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation);
    h.DM = QStringLiteral("00001");
    h.WNZ = QStringLiteral("财拨");
    ASSERT_TRUE(Save(h, {MakeRow(h, QStringLiteral("301"), QStringLiteral("92001"), 100)}, IndicatorClass::Expenditure));
    Exec({QStringLiteral("INSERT INTO YsZbDir(DH,LB) VALUES('00003','02')")});
    const QStringList before = State();
    // Stays without expected boxes for the whole test, as the functions are called directly here
    // and must leave the showing to their caller.
    lxtest::UiScript ui;
    UserMessage told;
    // Without an asker a superior document others draw on is kept.
    EXPECT_FALSE(DeleteIndicatorDocument(false, QStringLiteral("00001"), app.GetOperEnv().GetOperatorNo(), &db, {}, &told));
    // Being unable to ask is not reported as a refusal; the caller gets false and an empty
    // message.
    EXPECT_TRUE(told.IsEmpty());
    QStringList asked;
    // The asker receives the finished text and style and answers with a bool; false keeps the
    // document. The notice argument is left out here.
    EXPECT_FALSE(DeleteIndicatorDocument(false, QStringLiteral("00001"), app.GetOperEnv().GetOperatorNo(), &db, [&](const UserMessage& question) {
        asked << question.text;
        EXPECT_EQ(question.style, unsigned(fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION));
        return false;
    }));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(ReviewIndicatorDocument(LedgerItems().Levels(), QStringLiteral("00002"), app.GetOperEnv().GetOperatorNo(), &db, &told));
    EXPECT_EQ(told.text, QStringLiteral("单位“2001”还有下级单位，不能复核！请将指标分配到它的下级单位。"));
    EXPECT_EQ(told.style, unsigned(fw::MB_ICONERROR));
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("出纳"));
    // No asker is needed for this refusal, since the maker check gives a notice and not a
    // question.
    EXPECT_FALSE(DeleteIndicatorDocument(false, QStringLiteral("00002"), app.GetOperEnv().GetOperatorNo(), &db, {}, &told));
    EXPECT_EQ(told.text, QStringLiteral("该单非你所作，不能删除！"));
    EXPECT_EQ(told.style, unsigned(fw::MB_ICONERROR));
    EXPECT_EQ(State(), before);
    const UserMessage notice = FixLegacyKindCode(&db);
    EXPECT_EQ(notice.text, QStringLiteral("系统已成功纠错1处！"));
    EXPECT_EQ(notice.style, unsigned(fw::MB_OK));
    EXPECT_TRUE(FixLegacyKindCode(&db).IsEmpty());
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(IndicatorStore, LoadsAppendAndKeepTheWorkRecordsColumns)
{
    Superior(QStringLiteral("00001"), 10);
    Superior(QStringLiteral("00002"), 20, QStringLiteral("302"));
    IndicatorRow work;
    // The loaded records take the number of column amounts from the record that does the loading,
    // so it is set to three before the call.
    work.ColumnAmounts = {0, 0, 0};
    // The array starts with one blank record. The load appends the two stored rows and returns the
    // new size, 3, which puts the row of 00002 at index 2.
    IndicatorRowArray rows{IndicatorRow()};
    EXPECT_EQ(work.LoadIndicatorRows(Condition::Equals(QStringLiteral("LB"), QStringLiteral("11")),
                                     SortOrder::By(QStringLiteral("DH")), rows, &db),
              3);
    EXPECT_EQ(rows[2].KNO0, QStringLiteral("302"));
    EXPECT_EQ(rows[2].ColumnAmounts.size(), 3);
    IndicatorRowArray headers;
    EXPECT_EQ(work.LoadIndicatorHeaders(Condition::Equals(QStringLiteral("DH"), QStringLiteral("00002")), SortOrder(),
                                        headers, &db),
              1);
    IndicatorRowArray doc;
    EXPECT_EQ(LoadDocumentRows(QStringLiteral("00001"), 11, doc, &db), 1);
    // No row of 00001 has kind 22, so nothing is appended; the 1 is the row already in the array.
    EXPECT_EQ(LoadDocumentRows(QStringLiteral("00001"), 22, doc, &db), 1);
}

} // namespace

TEST_F(IndicatorStore, DocumentListFiltersTakeValuesLiterallyAndKindPatternsAsPatterns)
{
    // The values are chosen so that a filter can be told from its neighbours: departments 2a'b and
    // 2ab differ by the quote alone, as do the two words, and 00004 with subject 101 is the one
    // income document.
    Exec({QStringLiteral("INSERT INTO YsZbDir(DH,LB,WNZ,TT,OPNO2) VALUES('00001','11','财''预','03','')"),
          QStringLiteral("INSERT INTO YsZbDir(DH,LB,WNZ,TT,OPNO2) VALUES('00002','10','财预','03','102')"),
          QStringLiteral("INSERT INTO YsZbDir(DH,LB,WNZ,TT,OPNO2) VALUES('00003','20','财''预','04','')"),
          QStringLiteral("INSERT INTO YsZbDir(DH,LB,WNZ,TT,OPNO2) VALUES('00004','00','财预','01','')"),
          QStringLiteral("INSERT INTO YsZb(DH,LB,KNO0,KNO1,JC,MY) VALUES('00001','11','301','2a''b','0',1)"),
          QStringLiteral("INSERT INTO YsZb(DH,LB,KNO0,KNO1,JC,MY) VALUES('00002','10','401','2ab','0',1)"),
          QStringLiteral("INSERT INTO YsZb(DH,LB,KNO0,KNO1,JC,MY) VALUES('00003','20','501','2a''b','0',1)"),
          QStringLiteral("INSERT INTO YsZb(DH,LB,KNO0,KNO1,JC,MY) VALUES('00004','00','101','','0',1)")});
    // Starting point for the expenditure filters; the variants below copy it and change one field,
    // so a wrong result points at that field.
    const auto expenditure = [](const QString& kinds) {
        IndicatorDocFilter filter;
        filter.expenditure = true;
        filter.kindPattern = kinds;
        return filter;
    };
    struct Case {
        const char* what;
        IndicatorDocFilter filter;
        const char* numbers;
    };
    IndicatorDocFilter any = expenditure(QString());
    // The question mark stands for one character, so ?0 takes kinds 10 and 20 and leaves out 11.
    // Document 00004 has kind 00 but belongs to income.
    IndicatorDocFilter allocations = expenditure(QStringLiteral("?0"));
    IndicatorDocFilter superiorClass3 = expenditure(QStringLiteral("1"));
    // The index counts differently on the two sides: 1 means subjects starting with 3 for
    // expenditure and with 0 for income, where 2 means those starting with 1. Here it leaves 00001
    // with subject 301 and drops 00002 with 401.
    superiorClass3.classIndex = 1;
    IndicatorDocFilter department = any;
    department.department = QStringLiteral("2a'b");
    IndicatorDocFilter departmentPattern = any;
    // Taken as a pattern this would find the three expenditure documents; as a literal value it
    // finds none.
    departmentPattern.department = QStringLiteral("2a*");
    IndicatorDocFilter word = any;
    word.numberWord = QStringLiteral("财'预");
    IndicatorDocFilter month = any;
    month.month = QStringLiteral("04");
    IndicatorDocFilter unreviewed = any;
    unreviewed.unreviewed = true;
    IndicatorDocFilter reviewed = any;
    reviewed.reviewed = true;
    IndicatorDocFilter income;
    IndicatorDocFilter incomeClass1;
    incomeClass1.classIndex = 2;
    IndicatorDocFilter incomeClass0;
    incomeClass0.classIndex = 1;
    const Case cases[] = {
        {"every expenditure document", any, "00001 00002 00003"},
        {"kinds by pattern", allocations, "00002 00003"},
        {"kind and class", superiorClass3, "00001"},
        {"department with a quote", department, "00001 00003"},
        {"a wildcard in a department is a character", departmentPattern, ""},
        {"word with a quote", word, "00001 00003"},
        {"month", month, "00003"},
        {"unreviewed", unreviewed, "00001 00003"},
        {"reviewed", reviewed, "00002"},
        {"income", income, "00004"},
        {"income class 1", incomeClass1, "00004"},
        {"income class 0", incomeClass0, ""},
    };
    for (const Case& c : cases) {
        IndicatorRow reader;
        // Declared inside the loop because loads append; a shared array would carry the headers of
        // earlier cases along.
        IndicatorRowArray headers;
        reader.LoadIndicatorHeaders(IndicatorDocCondition(c.filter), SortOrder::By(QStringLiteral("DH")), headers, &db);
        QStringList numbers;
        for (const IndicatorRow& h : headers) {
            // Trimmed so that padding of the stored number does not upset the comparison.
            numbers << h.DH.trimmed();
        }
        EXPECT_EQ(numbers.join(QLatin1Char(' ')), QString::fromUtf8(c.numbers)) << c.what;
    }
}
