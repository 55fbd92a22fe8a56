/*
 * Checks how an indicator record is written, read, compared and combined. The same record type
 * serves two tables: the flag passed to Insert and to the fixture's Load selects the document
 * header in YsZbDir when true and the amount rows in YsZb when false. Most tests build a header
 * with MakeHeader, derive rows from it with MakeRow, store them and compare what is read back by
 * the record's own equality, so the equality test underpins the others. Further tests cover the
 * conditions that select documents and the splitting of older document numbers.
 */
#include "budget/BudgetTables.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/SortOrder.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/StatementHook.h"
#include "tests/budget/IndicatorFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace indicatortest;

class IndicatorRecord : public IndicatorYear {
protected:
    // Takes a bare table name, not a whole statement, and counts all its rows.
    int Count(const QString& table) { return SelectLong(&db, QStringLiteral("Select Count(*) From ") + table); }
};

TEST_F(IndicatorRecord, KindIsWrittenAsItsTwoDigits)
{
    // The kind is a number in the record but two characters in both tables, so kinds below ten
    // need their leading zero: 2 is stored as 02.
    const struct {
        int kind;
        const char* stored;
    } cases[] = {{0, "00"}, {2, "02"}, {10, "10"}, {11, "11"}, {20, "20"}, {22, "22"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The document number is made from the kind, for instance 00022 for kind 22, so the cases
        // can share one file and each query finds only its own document.
        const QString dh = QStringLiteral("%1").arg(c.kind, 5, 10, QLatin1Char('0'));
        IndicatorRow h = MakeHeader(dh, c.kind);
        h.Insert(true, 0, 0, 0, &db, dbFailOnError);
        IndicatorRow r = MakeRow(h, QStringLiteral("301"), QStringLiteral("901"), 10);
        r.Insert(false, 0, 0, 0, &db, dbFailOnError);
        EXPECT_EQ(SelectText(&db, QStringLiteral("Select Rtrim(LB) From YsZbDir Where DH='%1'").arg(dh)), QString::fromLatin1(c.stored));
        EXPECT_EQ(SelectText(&db, QStringLiteral("Select Rtrim(LB) From YsZb Where DH='%1'").arg(dh)), QString::fromLatin1(c.stored));
        const IndicatorRowArray back = Load(true, Condition::Equals(QStringLiteral("DH"), dh));
        ASSERT_EQ(back.size(), 1);
        // The stored text has to turn back into the same number, or a document would change its
        // kind by being loaded.
        EXPECT_EQ(back[0].LB, c.kind);
    }
}

TEST_F(IndicatorRecord, BadKindAmountOrTextIsRefusedAndWritesNothing)
{
    // Each case spoils one field of an otherwise valid record. The flag says which table the
    // record is meant for, since some fields are checked as part of a header and others as part of
    // a row.
    const struct {
        const char* what;
        bool header;
        std::function<void(IndicatorRow&)> spoil;
    } cases[] = {
        {"kind 5", true, [](IndicatorRow& r) { r.LB = 5; }},
        {"kind 1", false, [](IndicatorRow& r) { r.LB = 1; }},
        {"kind 100", true, [](IndicatorRow& r) { r.LB = 100; }},
        {"kind -11", false, [](IndicatorRow& r) { r.LB = -11; }},
        {"amount NaN", false, [](IndicatorRow& r) { r.MY = std::numeric_limits<double>::quiet_NaN(); }},
        {"amount infinite", false, [](IndicatorRow& r) { r.MY = std::numeric_limits<double>::infinity(); }},
        // 21 double-byte characters are 42 GBK bytes in a 40-byte column.
        {"word of 42 bytes", true, [](IndicatorRow& r) { r.WNZ = QString(21, QChar(0x8D22)); }},
        {"subject of 17 bytes", false, [](IndicatorRow& r) { r.KNO0 = QStringLiteral("30101010101010101"); }},
        {"title of 201 bytes", true, [](IndicatorRow& r) { r.TP = QString(100, QChar(0x6807)) + QLatin1Char('x'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
        IndicatorRow r = c.header ? h : MakeRow(h, QStringLiteral("301"), QStringLiteral("901"), 10);
        c.spoil(r);
        // Kept to show that a refused Insert does not shorten the caller's texts either. The
        // over-long title has no blanks at its ends, so trimming cannot alter it.
        const IndicatorRow before = r;
        EXPECT_THROW(r.Insert(c.header, 0, 0, 0, &db, dbFailOnError), CDaoException);
        // Both tables must stay empty after each case. This also lets every case reuse the number
        // 00001.
        EXPECT_EQ(Count(QStringLiteral("YsZbDir")), 0);
        EXPECT_EQ(Count(QStringLiteral("YsZb")), 0);
        // Nothing was cut to fit.
        EXPECT_EQ(r.WNZ, before.WNZ);
        EXPECT_EQ(r.TP, before.TP);
    }
}

TEST_F(IndicatorRecord, WidestTextsThatFitAreStoredWhole)
{
    // The counterpart of the refusals above: each text fills its column exactly. Widths count GBK
    // bytes, not characters, so a limit checked with QString::size() would let twice as much
    // Chinese text through.
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    h.WNZ = QString(20, QChar(0x8D22));    // 40 bytes
    h.TP = QString(100, QChar(0x6807));    // 200 bytes
    // One-byte and two-byte characters are mixed here: 41 characters, but 39 * 2 + 2 bytes.
    h.Mry = QString(39, QChar(0x6458)) + QStringLiteral("ab");  // 80 bytes
    h.Insert(true, 0, 0, 0, &db, dbFailOnError);
    const IndicatorRowArray back = Load(true);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], h);
}

TEST_F(IndicatorRecord, EqualityFollowsTheAmountToleranceAndEveryField)
{
    // The reference record gets three column amounts so that both a changed value and a changed
    // number of columns can be tried.
    IndicatorRow a = MakeRow(MakeHeader(QStringLiteral("00001"), 10), QStringLiteral("301"), QStringLiteral("901"), 100);
    a.ColumnAmounts = {1, 2, 3};
    // Two tolerances are at work. MY still counts as equal when off by 0.0005 but not by 0.001, in
    // either direction; the column amounts are held tighter, equal at 1e-7 and different at 1e-5.
    // Texts and whole numbers must match exactly, and a further column holding 0 already makes
    // records differ.
    const struct {
        const char* what;
        std::function<void(IndicatorRow&)> change;
        bool equal;
    } cases[] = {
        {"same", [](IndicatorRow&) {}, true},
        {"MY by 0.0005", [](IndicatorRow& r) { r.MY += 0.0005; }, true},
        {"MY by 0.001", [](IndicatorRow& r) { r.MY += 0.001; }, false},
        {"MY by -0.001", [](IndicatorRow& r) { r.MY -= 0.001; }, false},
        {"column by 1e-7", [](IndicatorRow& r) { r.ColumnAmounts[1] += 1e-7; }, true},
        {"column by 1e-5", [](IndicatorRow& r) { r.ColumnAmounts[1] += 1e-5; }, false},
        {"one column more", [](IndicatorRow& r) { r.ColumnAmounts << 0.0; }, false},
        {"no columns", [](IndicatorRow& r) { r.ColumnAmounts.clear(); }, false},
        {"unit", [](IndicatorRow& r) { r.KNO4 = QStringLiteral("902"); }, false},
        {"signer", [](IndicatorRow& r) { r.OPNO3 = QStringLiteral("103"); }, false},
        {"source subject", [](IndicatorRow& r) { r.DK = QStringLiteral("302"); }, false},
        {"body", [](IndicatorRow& r) { r.TXT = QStringLiteral("正文"); }, false},
        {"note", [](IndicatorRow& r) { r.NT = QStringLiteral(" "); }, false},
        {"number", [](IndicatorRow& r) { r.WNO = 13; }, false},
        {"kind", [](IndicatorRow& r) { r.LB = 20; }, false},
        {"operation", [](IndicatorRow& r) { r.OP = 9; }, false},
        {"summary case", [](IndicatorRow& r) { r.Mry = QStringLiteral("XIADA"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that no change carries over into the next one.
        IndicatorRow b(a);
        c.change(b);
        // Compared both ways round, because a tolerance test that forgets the absolute value would
        // pass in one direction only.
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
        EXPECT_EQ(a != b, !c.equal);
    }
}

TEST_F(IndicatorRecord, ClearEmptiesEverythingButKeepsTheNumberOfColumns)
{
    IndicatorRow r = MakeRow(MakeHeader(QStringLiteral("00001"), 10), QStringLiteral("301"), QStringLiteral("901"), 100);
    r.ColumnAmounts = {1.5, -2, 3};
    r.TXT = QStringLiteral("正文");
    r.OPNO2 = QStringLiteral("103");
    r.Clear();
    // A new record has no columns while a cleared one keeps its three, now zero. The zeros must be
    // added here or the comparison would fail on the list length.
    IndicatorRow empty;
    empty.ColumnAmounts = {0, 0, 0};
    EXPECT_EQ(r, empty);
    // Equality forgives small amounts, so the columns are also compared exactly to show that they
    // are really zero.
    EXPECT_EQ(r.ColumnAmounts, (QList<double>{0, 0, 0}));
    EXPECT_TRUE(r.T.isEmpty() && r.DH.isEmpty() && r.KNO4.isEmpty() && r.TXT.isEmpty() && r.OPNO2.isEmpty());
}

TEST_F(IndicatorRecord, ColumnAmountsAddInCentsOverTheElementsBothHold)
{
    IndicatorRow a;
    IndicatorRow b;
    a.ColumnAmounts = {0.1, 1, 5};
    // Each sum is rounded to cents: 0.1 + 0.2 gives exactly 0.3, which plain double addition does
    // not, and 1 + 2.005 becomes 3.01. The third element of a has no partner and stays 5.
    b.ColumnAmounts = {0.2, 2.005};
    a.AddColumnAmounts(b);  // the shorter other is never read past its end
    EXPECT_EQ(a.ColumnAmounts, (QList<double>{0.3, 3.01, 5}));
    b.AddColumnAmounts(a);  // a longer other adds to this record's elements only
    EXPECT_EQ(b.ColumnAmounts, (QList<double>{0.5, 5.02}));
    IndicatorRow c;
    // A record without columns gains none by adding; the list has to be sized before amounts are
    // summed into it.
    c.AddColumnAmounts(a);
    EXPECT_TRUE(c.ColumnAmounts.isEmpty());
}

TEST_F(IndicatorRecord, CopiesCarryEveryFieldAndTheColumnAmounts)
{
    IndicatorRow a = MakeHeader(QStringLiteral("00001"), 11);
    a.TXT = QStringLiteral("正文");
    a.NT = QStringLiteral("抄送");
    a.ColumnAmounts = {1, 2};
    IndicatorRow b;
    // The target starts with more columns than the source, so leftovers would show: after Assign
    // the list must have two elements, not four.
    b.ColumnAmounts = {9, 9, 9, 9};
    b.Assign(a);
    EXPECT_EQ(b, a);
    EXPECT_EQ(b.ColumnAmounts.size(), 2);
    IndicatorRowArray rows{a, b};
    // The array holds its own copies, so changing an element must leave the record it was made
    // from alone.
    rows[1].MY = 5;
    EXPECT_EQ(a.MY, 0.0);
}

TEST_F(IndicatorRecord, HeaderInsertListsItsColumnsAndStoresTheTitleTrimmed)
{
    QStringList statements;
    // The hook sees the text of each statement that is run, which shows both how many there are
    // and how they are worded.
    SetStatementHook([&](const QString& sql) { statements << sql; });
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    h.TP = QStringLiteral("  关于下达\r\n预算指标的通知  ");
    h.Insert(true, 0, 0, 0, &db, dbFailOnError);
    // Removed before the checks, since they run selects that would be collected too, and since the
    // hook refers to the local list.
    SetStatementHook({});
    ASSERT_EQ(statements.size(), 1);
    // InsertSql() knows nothing of this record, so an equal text means that the values travel as
    // parameters and are not written into the statement.
    EXPECT_EQ(statements[0], BudgetTables::YsZbDirRecords()->InsertSql());
    // Insert trims the title in the record itself as well as in the file, and keeps the line break
    // inside it. Without the first, the comparison of back[0] with h below would fail.
    EXPECT_EQ(h.TP, QStringLiteral("关于下达\r\n预算指标的通知"));
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select Rtrim(TP) From YsZbDir")), h.TP);
    const IndicatorRowArray back = Load(true);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], h);
}

TEST_F(IndicatorRecord, RowInsertWritesLineStateOriginAndCents)
{
    QStringList statements;
    SetStatementHook([&](const QString& sql) { statements << sql; });
    IndicatorRow h = MakeHeader(QStringLiteral("00007"), 10);
    IndicatorRow r = MakeRow(h, QStringLiteral("301"), QStringLiteral("901"), 1234.567);
    // The three numbers after the flag end up in RN, MK and JC, in this order, as the 3|4|1
    // expected below shows. The amount 1234.567 is rounded to cents on writing and stored as
    // 1234.57.
    r.Insert(false, 3, 4, 1, &db, dbFailOnError);
    SetStatementHook({});
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0], BudgetTables::YsZbRecords()->InsertSql());
    EXPECT_EQ(Texts(QStringLiteral("Select CStr(RN),Rtrim(MK),Rtrim(JC),CStr(MY) From YsZb"), 4), QStringList{QStringLiteral("3|4|1|1234.57")});
}

TEST_F(IndicatorRecord, TextsWithQuotesRoundTripUnchanged)
{
    IndicatorRow h = MakeHeader(QStringLiteral("0'1"), 11);
    h.WNZ = QStringLiteral("财'预");
    h.Mry = QStringLiteral("it's '下达'");
    // Pasted into a statement, this title would end its literal and go on as SQL. It has to be
    // stored and come back as plain text, as do the single and doubled quotes in the other fields.
    h.TP = QStringLiteral("'); Delete From YsZbDir; --");
    h.OPNO3 = QStringLiteral("'");
    h.Insert(true, 0, 0, 0, &db, dbFailOnError);
    IndicatorRow r = MakeRow(h, QStringLiteral("3'01"), QStringLiteral("9''1"), 50);
    r.DM = QStringLiteral("a'b");
    r.Insert(false, 0, 0, 0, &db, dbFailOnError);
    IndicatorRowArray headers = Load(true);
    IndicatorRowArray rows = Load(false);
    ASSERT_EQ(headers.size(), 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(headers[0], h);
    EXPECT_EQ(rows[0], r);
}

TEST_F(IndicatorRecord, HeaderUpdateRewritesTheDocumentFoundUnderItsOldNumber)
{
    IndicatorRow first = MakeHeader(QStringLiteral("00001"), 11);
    first.Insert(true, 0, 0, 0, &db, dbFailOnError);
    // A second document that the update must leave alone. It is compared in full at the end.
    IndicatorRow other = MakeHeader(QStringLiteral("00002"), 22);
    other.Insert(true, 0, 0, 0, &db, dbFailOnError);

    IndicatorRow changed = first;
    changed.DH = QStringLiteral("00005");
    changed.TP = QStringLiteral("  新'标题 ");
    changed.WNO = 99;
    changed.LB = 2;
    changed.OPNO1 = QStringLiteral("103");
    changed.KNO1 = QStringLiteral("802");
    QStringList statements;
    SetStatementHook([&](const QString& sql) { statements << sql; });
    // The first argument is the number the document is stored under now; the record already
    // carries the new one, 00005, which therefore cannot be used to find it.
    changed.UpdateHeader(QStringLiteral("00001"), &db, dbFailOnError);
    SetStatementHook({});
    ASSERT_EQ(statements.size(), 1);
    // TT is expected to hold the month of T, 03 for 20170315, and the changed kind 2 is again
    // written as two digits.
    EXPECT_EQ(Texts(QStringLiteral("Select CStr(WNO),Rtrim(T),Rtrim(TT),Rtrim(LB),Rtrim(OP) From YsZbDir Where DH='00005'"), 5),
              QStringList{QStringLiteral("99|20170315|03|02|1")});
    EXPECT_EQ(changed.TP, QStringLiteral("新'标题"));

    // Sorted by number, the untouched 00002 comes before the renumbered 00005. A size of two shows
    // that the update neither added a document nor left the old one behind.
    const IndicatorRowArray back = Load(true, {}, SortOrder::By(QStringLiteral("DH")));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0], other);
    EXPECT_EQ(back[1], changed);
}

TEST_F(IndicatorRecord, LoadingKeepsWhatTheSelectListDoesNotCarry)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    h.Insert(true, 0, 0, 0, &db, dbFailOnError);
    // The working record is given values in fields that a header select does not fetch. Loading
    // overwrites only the fetched fields, so a caller who reuses a record must expect the rest to
    // stay.
    IndicatorRow work;
    work.MY = 7;
    work.TXT = QStringLiteral("正文");
    work.KNO4 = QStringLiteral("901");
    work.ColumnAmounts = {1, 2};
    IndicatorRowArray headers;
    ASSERT_EQ(work.LoadIndicatorHeaders(Condition(), SortOrder(), headers, &db), 1);
    // The same holds for the array: its elements are filled from the working record and take its
    // leftover values along.
    for (const IndicatorRow& loaded : {work, headers[0]}) {
        EXPECT_EQ(loaded.DH, h.DH);
        EXPECT_EQ(loaded.TP, h.TP);
        EXPECT_EQ(loaded.MY, 7.0);
        EXPECT_EQ(loaded.TXT, QStringLiteral("正文"));
        EXPECT_EQ(loaded.KNO4, QStringLiteral("901"));
        EXPECT_EQ(loaded.ColumnAmounts.size(), 2);
    }
}

// Loading reads each row as a bound recordset does (a NULL number is the
// pseudo-null, texts lose their trailing white space) and holds a text that
// repeats down the rows once: a ledger of 200,000 rows must not carry its
// dates, words and summaries 200,000 times.
TEST_F(IndicatorRecord, LoadedRowsShareTheTextsTheyRepeat)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    // The rows agree in date, word and summary and differ in subject and amount, which gives both
    // texts to share and texts to keep apart.
    for (int rn = 0; rn < 3; ++rn) {
        IndicatorRow r = h;
        r.KNO0 = QStringLiteral("32010%1").arg(rn);
        r.MY = 10 + rn;
        r.Insert(false, rn, 0, 0, &db, dbFailOnError);
    }
    // Row 2 gets a NULL number and a summary ending in a tab, to exercise the pseudo-null and the
    // trimming of white space other than blanks.
    db.Execute(QStringLiteral("Update YsZb Set WNO=Null,Mry='摘要\t' Where RN=2"));
    IndicatorRow work;
    IndicatorRowArray rows;
    ASSERT_EQ(work.LoadIndicatorRows(Condition::Equals(QStringLiteral("DH"), QStringLiteral("00001")),
                                     SortOrder::By(QStringLiteral("RN")), rows, &db),
              3);
    EXPECT_EQ(rows[0].T, h.T);
    EXPECT_EQ(rows[1].KNO0, QStringLiteral("320101"));
    EXPECT_EQ(rows[2].MY, 12.0);
    EXPECT_EQ(rows[2].WNO, AFX_RFX_LONG_PSEUDO_NULL);
    EXPECT_EQ(rows[2].Mry, QStringLiteral("摘要"));
    // Comparing addresses, not contents: equal pointers mean that the QStrings share one buffer.
    // Equal texts in separate buffers would pass an ordinary comparison and still cost the memory.
    EXPECT_EQ(rows[0].T.constData(), rows[1].T.constData());
    EXPECT_EQ(rows[0].WNZ.constData(), rows[2].WNZ.constData());
    EXPECT_EQ(rows[0].Mry.constData(), rows[1].Mry.constData());
    EXPECT_NE(rows[0].KNO0.constData(), rows[1].KNO0.constData());
}

// Every part an And joins stands whole, whatever the program's own text in it
// holds: an Or inside a fixed part keeps its grouping beside an equality,
// inside a Not, inside an Or and nested, written out and bound alike.
TEST_F(IndicatorRecord, ConditionsJoinedByAndSelectTheRowsEachPartSelects)
{
    const struct {
        const char* dh;
        int kind;
        const char* summary;
    } documents[] = {{"00001", 10, "下达"}, {"00002", 20, "下达"}, {"00003", 11, "下达"},
                     {"00004", 10, "追加"}, {"00005", 22, "追加"}};
    for (const auto& d : documents) {
        IndicatorRow h = MakeHeader(QString::fromLatin1(d.dh), d.kind);
        h.Mry = QString::fromUtf8(d.summary);
        h.Insert(true, 0, 0, 0, &db, dbFailOnError);
    }
    using C = Condition;
    const QString dh = QStringLiteral("DH");
    const QString mry = QStringLiteral("Mry");
    // The Or is deliberately left without parentheses. And binds tighter in SQL, so joining
    // DH='00003' to it as plain text would select 00001 and 00004, where the right answer is no
    // row.
    const C allocations = C::Fixed(QStringLiteral("LB='10' Or LB='20'"));
    const C added = C::Equals(mry, QStringLiteral("追加"));
    // The expected rows are the set operation on each part. In the nested case the kinds give
    // 00001, 00004 and 00005, the numbers 00001, 00002 and 00005, and the summary 00004 and 00005,
    // which leaves 00005. The case with quotes has an Or that is only text inside a literal and
    // must not be mistaken for an operator.
    const struct {
        const char* what;
        C condition;
        QStringList rows;
    } cases[] = {
        {"fixed Or, then equality", allocations && C::Equals(dh, QStringLiteral("00003")), {}},
        {"fixed Or, then equality that holds", allocations && C::Equals(dh, QStringLiteral("00002")), {"00002"}},
        {"equality, then fixed Or", added && allocations, {"00004"}},
        {"two fixed Ors", allocations && C::Fixed(QStringLiteral("Mry='追加' Or LB='22'")), {"00004"}},
        {"lower-case or, nested in an And of an Or",
         C::Fixed(QStringLiteral("LB='10' or LB='22'")) &&
             (C::Equals(dh, QStringLiteral("00001")) || C::Equals(dh, QStringLiteral("00002")) ||
              C::Equals(dh, QStringLiteral("00005"))) &&
             C::NotEquals(mry, QStringLiteral("下达")),
         {"00005"}},
        {"an Or joining an And", (allocations && C::Equals(mry, QStringLiteral("下达"))) || C::Equals(dh, QStringLiteral("00005")),
         {"00001", "00002", "00005"}},
        {"Not of a fixed Or, then equality", !allocations && C::Equals(mry, QStringLiteral("下达")), {"00003"}},
        {"Not of an And holding a fixed Or", !(allocations && added), {"00001", "00002", "00003", "00005"}},
        {"an Or inside parentheses or quotes", C::Fixed(QStringLiteral("(LB='10' Or LB='20')")) &&
                                                  C::Fixed(QStringLiteral("Mry In ('追加','x Or y')")) && added,
         {"00004"}},
        {"inside a select", C::InQuery(dh, QStringLiteral("Select DH From YsZbDir"), allocations && added), {"00004"}},
    };
    // Runs a finished Where clause and returns the numbers in order, so that the lists can be
    // compared directly. Used with empty params for a clause that has its values written in.
    auto read = [this](const QString& where, const JetParams& params) {
        QStringList numbers;
        CDaoRowReader rows(&db, QStringLiteral("Select DH From YsZbDir ") + where + QStringLiteral(" Order By DH"), params);
        while (rows.MoveNext()) {
            numbers << QString::fromUtf8(rows.GetUtf8(0).toByteArray()).trimmed();
        }
        return numbers;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.condition.Sql().toStdString());
        // Each condition is tried in three ways that must agree: with its values written out, with
        // them bound as parameters, and through the record's own loading.
        EXPECT_EQ(read(c.condition.Where(), {}), c.rows);
        EXPECT_EQ(read(c.condition.BoundWhere(), c.condition.Params()), c.rows);
        IndicatorRow work;
        IndicatorRowArray headers;
        work.LoadIndicatorHeaders(c.condition, SortOrder::By(dh), headers, &db);
        QStringList loaded;
        for (const IndicatorRow& h : headers) {
            loaded << h.DH;
        }
        EXPECT_EQ(loaded, c.rows);
    }
    // Joined to a statement's own condition.
    EXPECT_EQ(read(QStringLiteral("Where Mry='追加'") + allocations.AndSql(), {}), QStringList{QStringLiteral("00004")});
}

TEST(IndicatorNumberSplit, OlderWholeNumbersSplitIntoWordAndNumber)
{
    // A year in brackets with a number after it splits: the word is what stands before the
    // bracket, the number what follows. Without a bracket the text stays whole and the number is
    // still taken from its digits, as with 综合12号. If nothing follows the bracket, nothing is cut
    // off and the year itself becomes the number, 2005. Text with no digits gives 0.
    const struct {
        const char* whole;
        const char* word;
        int number;
    } cases[] = {
        {"财预〖2005〗12号", "财预", 12},
        {"财预[2005]12号", "财预", 12},
        {"综合12号", "综合12号", 12},
        {"12", "12", 12},
        {"财预（2005）7", "财预", 7},
        {"财预【2005】108号", "财预", 108},
        {"财预<2005>3号", "财预", 3},
        {"财预〔2005〕", "财预〔2005〕", 2005},
        {"通知", "通知", 0},
        {"A12", "A12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole);
        IndicatorRow r;
        r.WNZ = QString::fromUtf8(c.whole);
        // Starts at a value that no case expects, so that 0 for 通知 is known to have been set.
        r.WNO = -1;
        r.SplitLegacyDocumentNumber();
        EXPECT_EQ(r.WNZ, QString::fromUtf8(c.word));
        EXPECT_EQ(r.WNO, c.number);
    }
    // With no text to split, the number already in the record must survive.
    IndicatorRow empty;
    empty.WNO = 4;
    empty.SplitLegacyDocumentNumber();
    EXPECT_EQ(empty.WNO, 4);
}

TEST_F(IndicatorRecord, DocumentWithRowsReadsBackEqualAfterTheFileIsReopened)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 10);
    h.DM = QStringLiteral("00000");
    h.TP = QStringLiteral(" 关于下达'二○一七'年指标的通知 ");
    // Insert trims the blanks around the title in h, which is why h can be compared directly with
    // what is read back.
    h.Insert(true, 0, 0, 0, &db, dbFailOnError);
    IndicatorRowArray rows{MakeRow(h, QStringLiteral("30101"), QStringLiteral("901"), 600),
                           MakeRow(h, QStringLiteral("30102"), QStringLiteral("902"), 300.25)};
    rows[1].DK = QStringLiteral("30101");
    // The index is stored as RN, and loading sorts by it. Without that the rows would have no
    // defined order to compare with.
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].Insert(false, i, 0, 0, &db, dbFailOnError);
    }
    // Closing and reopening makes the check depend on what reached the file rather than on
    // anything the open connection still holds.
    db.Close();
    ASSERT_TRUE(OpenDatabase(&db, path));
    const IndicatorRowArray headers = Load(true);
    const IndicatorRowArray back = Load(false, {}, SortOrder::By(QStringLiteral("RN")));
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0], h);
    EXPECT_EQ(back, rows);
}

} // namespace
