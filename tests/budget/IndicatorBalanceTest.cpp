/*
 * Checks how much of an indicator document is still free to allocate, and what an amended document
 * may change. The first fixture stores reserve and superior documents and the allocations drawn
 * from them, then compares balances, remainders and shortage questions with sums worked out by
 * hand. The second keeps one stored allocation and tries edited rows against it, first through the
 * check alone and then through the save that runs the checks itself. A shortage is a question the
 * operator may answer with yes, while a broken total is a plain refusal; both reach the caller
 * through a callback or a message object.
 */
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorStore.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/SortOrder.h"
#include "fiscal/TreasuryEdition.h"
#include "tests/budget/IndicatorFixture.h"
#include "tests/common/UiScript.h"
#include "ui/UserMessageBox.h"

#include <gtest/gtest.h>

namespace {

using namespace indicatortest;

// Documents are stored here without any balance check, so a test can also build states that the
// checks would question.
class IndicatorBalances : public IndicatorYear {
protected:
    // The source goes into DM, which ties a superior allocation to the document it draws on; it
    // stays empty for the other kinds.
    IndicatorRow Document(const QString& dh, int kind, int number, const QString& source = QString())
    {
        IndicatorRow h = MakeHeader(dh, kind);
        h.WNO = number;
        h.DM = source;
        return h;
    }
    // DK names the subject the amount is taken from. It defaults to the row's own subject, and a
    // different one lets a row for 303 draw on 302.
    IndicatorRow Row(const IndicatorRow& h, const QString& subject, const QString& unit, double amount,
                     const QString& from = QString())
    {
        IndicatorRow r = MakeRow(h, subject, unit, amount);
        r.DK = from.isEmpty() ? subject : from;
        return r;
    }
    // The header is taken by value, so whatever the save changes in it does not reach the caller.
    // A failed save ends this helper but not the test.
    void Store(IndicatorRow h, const IndicatorRowArray& rows, int docClass)
    {
        ASSERT_TRUE(h.SaveIndicatorDocument(&db, Config().Policies().roles, docClass, false, QString(), rows));
    }
    // "DH=remainder" of the headers of a kind that still hold something.
    QStringList Remainders(const QString& condition)
    {
        // Sorted by DH, so the expected lists have a fixed order.
        IndicatorRowArray headers;
        LoadHeadersWithRemainder(Condition::Fixed(condition), SortOrder::By(QStringLiteral("DH")), headers, &db);
        QStringList out;
        for (const IndicatorRow& h : headers) {
            // QString::number keeps six significant digits, so 100 - 99.99 reads 0.01 without its
            // floating-point tail.
            out << h.DH + QLatin1Char('=') + QString::number(h.MY);
        }
        return out;
    }
};

TEST_F(IndicatorBalances, ReserveAllocationsAreCheckedWithTheirTolerance)
{
    Store(Document(QStringLiteral("00001"), IndicatorKind::Reserve, 1), {Row(Document(QStringLiteral("00001"), 22, 1), QStringLiteral("301"), QStringLiteral("91"), 100)},
          IndicatorClass::Reserve);
    IndicatorRow earlier = Document(QStringLiteral("00002"), IndicatorKind::ReserveAllocation, 2);
    Store(earlier, {Row(earlier, QStringLiteral("301"), QStringLiteral("9201"), 60)}, IndicatorClass::Expenditure);
    // 100 held less the 60 allocated. Naming document 00002 in the next call leaves its own 60 out
    // of the sum, which gives the full 100 again.
    EXPECT_DOUBLE_EQ(IndicatorBalance(2, QString(), QString(), QStringLiteral("301"), &db), 40);
    EXPECT_DOUBLE_EQ(IndicatorBalance(2, QString(), QStringLiteral("00002"), QStringLiteral("301"), &db), 100);

    IndicatorRow next = Document(QStringLiteral("00003"), IndicatorKind::ReserveAllocation, 3);
    // Exactly the 40 left passes, and so does an excess of 0.00000005, which covers rounding. An
    // excess of 0.01 is already a shortage.
    EXPECT_TRUE(CheckReserveAllocation(QString(), {Row(next, QStringLiteral("301"), QStringLiteral("9202"), 40)}, &db));
    EXPECT_TRUE(CheckReserveAllocation(QString(), {Row(next, QStringLiteral("301"), QStringLiteral("9202"), 40.00000005)}, &db));
    // Two rows of one subject are one request.
    const struct {
        // With 40 left, either row of 30 would pass alone, but together they ask for 60. In the
        // last case both subjects fall short, and the lines follow the order of the rows. Messages
        // show a subject without its first digit, so 301 reads 01.
        const char* what;
        IndicatorRowArray rows;
        const char* message;
    } refused[] = {
        {"40.01", {Row(next, QStringLiteral("301"), QStringLiteral("9202"), 40.01)}, "科目：01的指标余额不足！\n继续吗？"},
        {"two of 30", {Row(next, QStringLiteral("301"), QStringLiteral("9202"), 30), Row(next, QStringLiteral("301"), QStringLiteral("9203"), 30)},
         "科目：01的指标余额不足！\n继续吗？"},
        // The reserve's sources are the requested subjects: one it never held has nothing.
        {"unknown subject",
         {Row(next, QStringLiteral("309"), QStringLiteral("9202"), 1), Row(next, QStringLiteral("301"), QStringLiteral("9202"), 41)},
         "科目：09的指标余额不足！\n科目：01的指标余额不足！\n继续吗？"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // No and Cancel both stop the allocation; Yes alone lets a shortage through.
        for (int answer : {fw::IDNO, fw::IDCANCEL, fw::IDYES}) {
            lxtest::UiScript ui;
            ui.ExpectMessage(QString::fromUtf8(c.message), answer);
            EXPECT_EQ(CheckReserveAllocation(QString(), c.rows, &db, AskUser), answer == fw::IDYES);
        }
    }
    // The edited document's own allocation is given back.
    EXPECT_TRUE(CheckReserveAllocation(QStringLiteral("00002"), {Row(earlier, QStringLiteral("301"), QStringLiteral("9201"), 100)}, &db));
}

TEST_F(IndicatorBalances, SuperiorAllocationsDrawOnTheirSourceDocumentPerSubject)
{
    IndicatorRow source = Document(QStringLiteral("00001"), IndicatorKind::Superior, 1);
    Store(source, {Row(source, QStringLiteral("301"), QStringLiteral("91"), 100), Row(source, QStringLiteral("302"), QStringLiteral("91"), 50)},
          IndicatorClass::Superior);
    // A second superior document with 500 of the same subject, which must not help the allocations
    // drawn on 00001.
    IndicatorRow other = Document(QStringLiteral("00005"), IndicatorKind::Superior, 5);
    Store(other, {Row(other, QStringLiteral("301"), QStringLiteral("91"), 500)}, IndicatorClass::Superior);
    IndicatorRow alloc = Document(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation, 2, QStringLiteral("00001"));
    Store(alloc, {Row(alloc, QStringLiteral("301"), QStringLiteral("9201"), 60)}, IndicatorClass::Expenditure);
    // 100 - 60, counted within document 00001 alone; the 500 of document 00005 would make it 540.
    EXPECT_DOUBLE_EQ(IndicatorBalance(1, QStringLiteral("00001"), QString(), QStringLiteral("301"), &db), 40);

    IndicatorRowArray remainder;
    QString message;
    EXPECT_TRUE(SuperiorDocumentRemainder(QStringLiteral("00001"), remainder, &db, message));
    // One row comes back for each subject of the source: 301 with 40 left and 302 with its
    // untouched 50.
    ASSERT_EQ(remainder.size(), 2);
    EXPECT_DOUBLE_EQ(remainder[0].MY, 40);
    EXPECT_EQ(remainder[0].DK, QStringLiteral("301"));
    EXPECT_DOUBLE_EQ(remainder[1].MY, 50);

    // Re-saving the allocation of 60 passes: its own stored 60 is given back.
    EXPECT_TRUE(CheckSuperiorAllocation(QStringLiteral("00002"), QStringLiteral("00001"),
                                        {Row(alloc, QStringLiteral("301"), QStringLiteral("9201"), 60)}, &db));
    // Taking from subject 302 for subject 303 counts against 302.
    IndicatorRow next = Document(QStringLiteral("00003"), IndicatorKind::SuperiorAllocation, 3, QStringLiteral("00001"));
    // The row is for 303 but takes its 50 from 302, which still holds exactly that much.
    EXPECT_TRUE(CheckSuperiorAllocation(QString(), QStringLiteral("00001"),
                                        {Row(next, QStringLiteral("303"), QStringLiteral("9202"), 50, QStringLiteral("302"))}, &db));
    lxtest::UiScript ui;
    // 41 exceeds the 40 left of 301. The row for 303 names no other source subject, and document
    // 00001 never held 303, so it gets the wording for no balance at all.
    ui.ExpectMessage(QStringLiteral("科目：01的指标余额不足！\n科目：03无指标余额！\n继续吗？"), fw::IDNO);
    EXPECT_FALSE(CheckSuperiorAllocation(QString(), QStringLiteral("00001"),
                                         {Row(next, QStringLiteral("301"), QStringLiteral("9202"), 41),
                                          Row(next, QStringLiteral("303"), QStringLiteral("9202"), 1)},
                                         &db, AskUser));
}

TEST_F(IndicatorBalances, AllocationsBeyondTheSourceAreReportedByTheRemainder)
{
    IndicatorRow source = Document(QStringLiteral("00001"), IndicatorKind::Superior, 1);
    Store(source, {Row(source, QStringLiteral("301"), QStringLiteral("91"), 100)}, IndicatorClass::Superior);
    IndicatorRow alloc = Document(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation, 2, QStringLiteral("00001"));
    // Store does not check balances, so 120 can be drawn from a source of 100, leaving -20.
    Store(alloc, {Row(alloc, QStringLiteral("301"), QStringLiteral("9201"), 120)}, IndicatorClass::Expenditure);
    IndicatorRowArray remainder;
    QString message;
    // The remainder reports the overdrawn subject as text ending in a line break; the allocation
    // check adds the question to that text.
    EXPECT_FALSE(SuperiorDocumentRemainder(QStringLiteral("00001"), remainder, &db, message));
    EXPECT_EQ(message, QStringLiteral("科目：01的指标余额不足！\n"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("科目：01的指标余额不足！\n继续吗？"), fw::IDNO);
    // Even with no rows requested the question comes up, because the source is already overdrawn.
    EXPECT_FALSE(CheckSuperiorAllocation(QString(), QStringLiteral("00001"), {}, &db, AskUser));
}

TEST_F(IndicatorBalances, HeadersHoldingNothingAreLeftOut)
{
    IndicatorRow source = Document(QStringLiteral("00001"), IndicatorKind::Superior, 1);
    Store(source, {Row(source, QStringLiteral("301"), QStringLiteral("91"), 100)}, IndicatorClass::Superior);
    IndicatorRow alloc = Document(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation, 2, QStringLiteral("00001"));
    Store(alloc, {Row(alloc, QStringLiteral("301"), QStringLiteral("9201"), 99.99)}, IndicatorClass::Expenditure);
    // A remainder as small as 0.01 still keeps the header in the list.
    EXPECT_EQ(Remainders(QStringLiteral("LB='11'")), QStringList{QStringLiteral("00001=0.01")});
    // Deleting the allocation gives its 99.99 back, so the next one can take the whole 100.
    ASSERT_TRUE(DeleteIndicatorDocument(true, QStringLiteral("00002"), app.GetOperEnv().GetOperatorNo(), &db));
    // The number is changed before the rows are built, since Row makes them from this header.
    alloc.DH = QStringLiteral("00003");
    Store(alloc, {Row(alloc, QStringLiteral("301"), QStringLiteral("9201"), 100)}, IndicatorClass::Expenditure);
    EXPECT_EQ(Remainders(QStringLiteral("LB='11'")), QStringList());
    // The allocation is listed with its full 100, as nothing has been drawn from it, while its
    // emptied source has dropped out.
    EXPECT_EQ(Remainders(QStringLiteral("LB='10'")), QStringList{QStringLiteral("00003=100")});
}

TEST_F(IndicatorBalances, RemaindersFollowAllocationReviewAndDeletion)
{
    Exec({QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('9201','甲')"), QStringLiteral("INSERT INTO PRG(KNO,Na) VALUES('9202','乙')")});
    IndicatorRow grant = Document(QStringLiteral("00001"), IndicatorKind::Superior, 1);
    Store(grant, {Row(grant, QStringLiteral("301"), QStringLiteral("91"), 1000)}, IndicatorClass::Superior);
    const QString superior = QStringLiteral("LB='11'");
    // An empty Opno2 marks an allocation that has not been reviewed, so these two conditions split
    // the allocations between them.
    const QString unreviewed = QStringLiteral("LB='10' And Opno2=''");
    const QString reviewed = QStringLiteral("LB='10' And Opno2<>''");
    EXPECT_EQ(Remainders(superior), QStringList{"00001=1000"});

    IndicatorRow first = Document(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation, 2, QStringLiteral("00001"));
    // Checked before it is stored, as an allocation would be: 600 fits into 1000, and later 300
    // fits into the 400 left.
    ASSERT_TRUE(CheckSuperiorAllocation(QString(), QStringLiteral("00001"), {Row(first, QStringLiteral("301"), QStringLiteral("9201"), 600)}, &db));
    Store(first, {Row(first, QStringLiteral("301"), QStringLiteral("9201"), 600)}, IndicatorClass::Expenditure);
    IndicatorRow second = Document(QStringLiteral("00003"), IndicatorKind::SuperiorAllocation, 3, QStringLiteral("00001"));
    ASSERT_TRUE(CheckSuperiorAllocation(QString(), QStringLiteral("00001"), {Row(second, QStringLiteral("301"), QStringLiteral("9202"), 300)}, &db));
    Store(second, {Row(second, QStringLiteral("301"), QStringLiteral("9202"), 300)}, IndicatorClass::Expenditure);
    // 1000 - 600 - 300. Each allocation in turn holds its own amount.
    EXPECT_EQ(Remainders(superior), QStringList{"00001=100"});
    EXPECT_EQ(Remainders(unreviewed), (QStringList{"00002=600", "00003=300"}));
    EXPECT_EQ(Remainders(reviewed), QStringList());

    // The review, the refused deletion and the withdrawn review all run as operator 103; the test
    // changes back to 102 before the deletion that succeeds.
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("复核"));
    ASSERT_TRUE(ReviewIndicatorDocument(LedgerItems().Levels(), QStringLiteral("00003"), app.GetOperEnv().GetOperatorNo(), &db));
    // The review moves document 00003 from one list to the other without changing its amount.
    EXPECT_EQ(Remainders(unreviewed), QStringList{"00002=600"});
    EXPECT_EQ(Remainders(reviewed), QStringList{"00003=300"});
    {
        // The block limits this script to the one message expected here.
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("该单已被复核，不能删除！"), fw::IDOK);
        // As the document list does: the refusal shown.
        UserMessage told;
        // The refusal is handed back in told and not shown by the function, so the caller has to
        // display it.
        EXPECT_FALSE(DeleteIndicatorDocument(false, QStringLiteral("00003"), app.GetOperEnv().GetOperatorNo(), &db, AskUser, &told));
        ShowUserMessage(told);
    }
    // The refused deletion gave nothing back, so 100 is still left.
    EXPECT_EQ(Remainders(superior), QStringList{"00001=100"});
    // Withdrawing the review empties Opno2 again, and the document can then be deleted.
    ASSERT_TRUE(UnreviewIndicatorDocument(QStringLiteral("00003"), app.GetOperEnv().GetOperatorNo(), &db));
    EXPECT_EQ(Remainders(reviewed), QStringList());
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    ASSERT_TRUE(DeleteIndicatorDocument(false, QStringLiteral("00003"), app.GetOperEnv().GetOperatorNo(), &db));
    // The 100 left plus the 300 of the deleted allocation; the 600 of document 00002 stays drawn.
    EXPECT_EQ(Remainders(superior), QStringList{"00001=400"});
    EXPECT_EQ(Remainders(unreviewed), QStringList{"00002=600"});
}

} // namespace

namespace {

using namespace indicatortest;

// Works on one header, 00005. A test stores its original rows first and then offers changed rows
// under the same number.
class AmendedDocument : public IndicatorYear {
protected:
    IndicatorRow Row(const QString& unit, double amount, const QString& subject = QStringLiteral("3200102"))
    {
        return MakeRow(header, subject, unit, amount);
    }
    // As the document's save does: the first difference shown.
    bool Check(const IndicatorRow& edited, const IndicatorRowArray& rows)
    {
        UserMessage told;
        const bool kept = CheckAmendedDocument(LedgerItems().Levels(), edited, rows, &db, &told);
        ShowUserMessage(told);
        return kept;
    }
    IndicatorRow header = MakeHeader(QStringLiteral("00005"), IndicatorKind::ReserveAllocation);
};

TEST_F(AmendedDocument, AmountsMayMoveOnlyBelowTheSameSecondLevelUnit)
{
    // The original gives 92001 a total of 100 + 50 = 150 and 92002 a total of 30. Those totals
    // must stay, while the split among the units below them may change: 90 + 60 passes.
    ASSERT_TRUE(header.SaveIndicatorDocument(&db, Config().Policies().roles, IndicatorClass::AmendedExpenditure, false, QString(),
                                             {Row(QStringLiteral("9200101"), 100), Row(QStringLiteral("9200102"), 50),
                                              Row(QStringLiteral("9200201"), 30)}));
    // Within 92001 the rows may be shared out anew.
    EXPECT_TRUE(CheckAmendedDocument(LedgerItems().Levels(), header,
                                     {Row(QStringLiteral("9200101"), 90), Row(QStringLiteral("9200102"), 60),
                                      Row(QStringLiteral("9200201"), 30)},
                                     &db));
    // In the first case 92001 also falls to 140, yet the unknown unit is what gets reported. In
    // the second 92001 has 140 instead of 150 and 92002 has 40 instead of 30, and the message
    // names the first of the two. Codes appear without their first digit, so 9200301 reads 200301.
    const struct {
        const char* what;
        IndicatorRowArray rows;
        const char* message;
    } refused[] = {
        {"a unit the document did not have",
         {Row(QStringLiteral("9200101"), 90), Row(QStringLiteral("9200301"), 10), Row(QStringLiteral("9200102"), 50),
          Row(QStringLiteral("9200201"), 30)},
         "(单位,科目,类别)=(200301,200102,01)与原指标文书不相容！"},
        {"a second-level unit given more",
         {Row(QStringLiteral("9200101"), 90), Row(QStringLiteral("9200102"), 50), Row(QStringLiteral("9200201"), 40)},
         "原指标文书(单位,科目,类别)=(200101,200102,01)与新的不相符！"},
        {"another subject", {Row(QStringLiteral("9200101"), 100, QStringLiteral("3200103"))},
         "(单位,科目,类别)=(200101,200103,01)与原指标文书不相容！"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        lxtest::UiScript ui;
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        EXPECT_FALSE(Check(header, c.rows));
    }
    // Same header under a number that was never stored, so there is no original to compare with.
    IndicatorRow missing = header;
    missing.DH = QStringLiteral("00009");
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("原指标文书已不存在！"), fw::IDOK);
    EXPECT_FALSE(Check(missing, {Row(QStringLiteral("9200101"), 1)}));
}

} // namespace

namespace {

using namespace indicatortest;

TEST_F(AmendedDocument, TheChecksHandTheirQuestionAndRefusalToTheCaller)
{
    ASSERT_TRUE(header.SaveIndicatorDocument(&db, Config().Policies().roles, IndicatorClass::AmendedExpenditure, false, QString(),
                                             {Row(QStringLiteral("9200101"), 100)}));
    IndicatorRow reserve = MakeHeader(QStringLiteral("00001"), IndicatorKind::Reserve);
    reserve.WNO = 13;
    ASSERT_TRUE(reserve.SaveIndicatorDocument(&db, Config().Policies().roles, IndicatorClass::Reserve, false, QString(),
                                              {MakeRow(reserve, QStringLiteral("301"), QStringLiteral("91"), 10)}));
    IndicatorRow wanted = MakeRow(header, QStringLiteral("301"), QStringLiteral("9200101"), 11);
    // MakeRow is used directly here, so the source subject is set by hand to the row's own
    // subject, as the Row helper of the balance tests does.
    wanted.DK = wanted.KNO0;
    // No answer is queued: the script is here to show at the end that the checks raised no message
    // box themselves.
    lxtest::UiScript ui;
    // Without an asker a shortage is not saved anyway.
    EXPECT_FALSE(CheckReserveAllocation(QString(), {wanted}, &db));
    QStringList asked;
    // Stands in for the operator: it records the question, checks its buttons and icon, and
    // agrees.
    const UserQuestion yes = [&](const UserMessage& question) {
        asked << question.text;
        EXPECT_EQ(question.style, unsigned(fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION));
        return true;
    };
    // The same request of 11 against a reserve of 10 now passes, because the asker said yes.
    EXPECT_TRUE(CheckReserveAllocation(QString(), {wanted}, &db, yes));
    EXPECT_EQ(asked, QStringList{QStringLiteral("科目：01的指标余额不足！\n继续吗？")});
    UserMessage told;
    // 90 instead of the stored 100 breaks the total; the refusal arrives in told with the error
    // icon as its style.
    EXPECT_FALSE(CheckAmendedDocument(LedgerItems().Levels(), header, {Row(QStringLiteral("9200101"), 90)}, &db, &told));
    EXPECT_EQ(told.text, QStringLiteral("原指标文书(单位,科目,类别)=(200101,200102,01)与新的不相符！"));
    EXPECT_EQ(told.style, unsigned(fw::MB_ICONERROR));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace

namespace {

using namespace indicatortest;

// The document's own save checks in the store: what the checks refuse is
// not written, a shortage is stored only when the operator says so.
TEST_F(AmendedDocument, TheCheckedSaveWritesOnlyWhatItsChecksAllow)
{
    // A reserve of 200 from which the document stored next takes 100.
    IndicatorRow reserve = MakeHeader(QStringLiteral("00001"), IndicatorKind::Reserve);
    reserve.WNO = 13;
    ASSERT_TRUE(reserve.SaveIndicatorDocument(&db, Config().Policies().roles, IndicatorClass::Reserve, false, QString(),
                                              {MakeRow(reserve, QStringLiteral("3200102"), QStringLiteral("91"), 200)}));
    ASSERT_TRUE(header.SaveIndicatorDocument(&db, Config().Policies().roles, IndicatorClass::AmendedExpenditure, false, QString(),
                                             {Row(QStringLiteral("9200101"), 100)}));
    // Reads the document back from the store as "unit=amount" in row order, so a refused save can
    // be seen to have left the old rows.
    const auto stored = [&](const QString& dh) {
        QStringList out;
        for (const IndicatorRow& r : Load(false, Condition::Equals(QStringLiteral("DH"), dh), SortOrder::By(QStringLiteral("RN")))) {
            out << r.KNO4 + QLatin1Char('=') + QString::number(r.MY);
        }
        return out;
    };
    QStringList asked;
    bool answer = false;
    // Captures answer by reference, so the loop can set a different reply for each case.
    const UserQuestion ask = [&](const UserMessage& question) {
        asked << question.text;
        return answer;
    };
    // Besides the result, a case states which questions were asked, which refusal was told and
    // which rows are stored afterwards.
    struct Case {
        const char* what;
        IndicatorRowArray rows;
        bool answer;
        bool saved;
        QStringList asked;
        QString told;
        QStringList after;
    };
    const QString shortage = QStringLiteral("科目：200102的指标余额不足！\n继续吗？");
    // An edit has 200 at its disposal, the 100 left plus its own 100. So 90 raises no question and
    // fails on the total, while 250 is asked about first and, even when confirmed, is still
    // refused because the total was 100. Declining leaves no refusal text. The case that succeeds
    // comes last, because it replaces the stored rows the others expect.
    const Case cases[] = {
        {"totals not kept", {Row(QStringLiteral("9200101"), 90)}, false, false, {},
         QStringLiteral("原指标文书(单位,科目,类别)=(200101,200102,01)与新的不相符！"), {QStringLiteral("9200101=100")}},
        {"beyond the reserve, not confirmed", {Row(QStringLiteral("9200101"), 250)}, false, false, {shortage}, QString(),
         {QStringLiteral("9200101=100")}},
        {"beyond the reserve, confirmed, totals not kept", {Row(QStringLiteral("9200101"), 250)}, true, false,
         {shortage}, QStringLiteral("原指标文书(单位,科目,类别)=(200101,200102,01)与新的不相符！"),
         {QStringLiteral("9200101=100")}},
        {"shared out anew below 92001",
         {Row(QStringLiteral("9200101"), 60), Row(QStringLiteral("9200102"), 40)}, false, true, {}, QString(),
         {QStringLiteral("9200101=60"), QStringLiteral("9200102=40")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        answer = c.answer;
        // A fresh copy for each case, so nothing a save changes in the header carries over to the
        // next.
        IndicatorRow edited = header;
        UserMessage told;
        // True and the header's own number mark this as an edit of the stored document, which is
        // why its 100 counts as available again.
        EXPECT_EQ(edited.SaveCheckedIndicatorDocument(&db, Config().Policies().roles, LedgerItems().Levels(), IndicatorClass::AmendedExpenditure, true, header.DH, c.rows,
                                                      ask, &told),
                  c.saved);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(told.text, c.told);
        EXPECT_EQ(stored(header.DH), c.after);
    }
    // A new allocation beyond what is left (200 - 100) is stored once confirmed.
    IndicatorRow next = MakeHeader(QStringLiteral("00006"), IndicatorKind::ReserveAllocation);
    next.WNO = 6;
    asked.clear();
    answer = true;
    // False and an empty number mark a new document, so no allocation of its own is given back:
    // 150 against 100 left raises the question, and the yes lets it be stored.
    EXPECT_TRUE(next.SaveCheckedIndicatorDocument(&db, Config().Policies().roles, LedgerItems().Levels(), IndicatorClass::Expenditure, false, QString(),
                                                  {MakeRow(next, QStringLiteral("3200102"), QStringLiteral("9200201"), 150)},
                                                  ask));
    EXPECT_EQ(asked, QStringList{shortage});
    EXPECT_EQ(stored(QStringLiteral("00006")), QStringList{QStringLiteral("9200201=150")});
}

} // namespace
