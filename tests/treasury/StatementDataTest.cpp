// The data set of the revenue and expenditure statement: grouped sums of
// the journal, the indicator rows and the slips of this year's and the
// previous year's files, and the fetch names its formulas read them with.
#include "core/DatabaseAccess.h"
#include "platform/fw/ModalSeam.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/StatementData.h"
#include "ui/UserMessageBox.h"

#include <QCryptographicHash>
#include <QFile>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Fixture whose Month fills one fixed set of journal rows, indicators and slips. The expected
// figures of the tests below are all sums over that set, so changing a row there changes many of
// them.
class StatementYear : public SlipYear {
protected:
    // A reviewed journal row of class bz (f 1 debit, -1 credit); no voucher
    // number makes it an opening row.
    void Post(CDaoDatabase& on, const QString& month, const QString& voucher, const QString& account,
              const QString& item, const QString& unit, int f, double amount, const QString& bz = QStringLiteral("0"),
              const QString& jc = QStringLiteral("0"))
    {
        // The arg calls fill the markers from the lowest up: five texts for %1 to %5, then
        // direction and amount, then month, jc and bz for %8 to %10. The last two are passed in
        // the opposite order to the parameters.
        on.Execute(QStringLiteral("INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC,MK,bz) "
                                  "VALUES(%1,%2,0,%3,%4,%5,%6,%7,0,%8,%9,'4',%10)")
                       .arg(SqlQuote(QStringLiteral("2017") + month + QStringLiteral("05")), SqlQuote(voucher),
                            SqlQuote(account), SqlQuote(item), SqlQuote(unit))
                       .arg(f)
                       .arg(amount)
                       .arg(SqlQuote(month), SqlQuote(jc), SqlQuote(bz)));
    }
    void IndicatorRow(const QString& month, const QString& lb, const QString& op, const QString& item,
                      const QString& unit, double amount, const QString& jc = QStringLiteral("0"))
    {
        // MK is '4' as in Post. The pair of lb and op decides the class under which the row is
        // counted later.
        Exec(QStringLiteral("INSERT INTO YsZb(TT,DH,MK,LB,OP,KNO0,KNO4,JC,RN,MY) VALUES(%1,'00001','4',%2,%3,%4,%5,%6,0,%7)")
                 .arg(SqlQuote(month), SqlQuote(lb), SqlQuote(op), SqlQuote(item), SqlQuote(unit), SqlQuote(jc))
                 .arg(amount));
    }
    void Month()
    {
        // The empty voucher number makes this the opening balance: it counts in balances but not
        // in the movements of a month or year.
        Post(db, QStringLiteral("01"), QString(), QStringLiteral("301-1"), QString(), QStringLiteral("9101"), -1, 400);
        Post(db, QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("401-1"), QStringLiteral("0101"),
             QStringLiteral("9101"), -1, 1000);
        // Together with the 1000 of February this gives 1250 credit for the year to date and 250
        // for March alone.
        Post(db, QStringLiteral("03"), QStringLiteral("0002"), QStringLiteral("401-1"), QStringLiteral("0101"),
             QStringLiteral("9101"), -1, 250);
        Post(db, QStringLiteral("03"), QStringLiteral("0003"), QStringLiteral("501"), QStringLiteral("3201"),
             QStringLiteral("9101"), 1, 300);
        // The last two arguments are bz "0" and jc "1": a lower unit's row, told apart from the
        // 300 above by its origin as well as by its unit.
        Post(db, QStringLiteral("03"), QStringLiteral("0004"), QStringLiteral("501"), QStringLiteral("3201"),
             QStringLiteral("9102"), 1, 70, QStringLiteral("0"), QStringLiteral("1"));
        // Lies after the queried month of March. The amount is large so that it would stand out in
        // any sum it slipped into.
        Post(db, QStringLiteral("04"), QStringLiteral("0005"), QStringLiteral("501"), QStringLiteral("3201"),
             QStringLiteral("9101"), 1, 9999);
        // Comes out as class 4, the allocations. The next two rows come out as class 1 (lb 11) and
        // class 7 (lb 00 with op 1).
        IndicatorRow(QStringLiteral("01"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("3201"),
                     QStringLiteral("9101"), 5000);
        IndicatorRow(QStringLiteral("03"), QStringLiteral("11"), QStringLiteral("0"), QStringLiteral("3201"),
                     QStringLiteral("9201"), 800);
        IndicatorRow(QStringLiteral("03"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("3201"),
                     QStringLiteral("9101"), 60);
        PaymentSlipRow line = Line(0, QStringLiteral("501"), QStringLiteral("3201"), QStringLiteral("9101"), 120);
        ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001"), QStringLiteral("20170310")), {line},
                               QStringLiteral("102"), &db));
        ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("102"), &db);
        // Kind 8 may use number 00001 again although a slip of kind 0 has it. Dated in February,
        // it counts for the year to date but not for March, and it is reported under source 03
        // instead of 02.
        line = Line(8, QStringLiteral("501"), QStringLiteral("3201"), QStringLiteral("9101"), 900);
        ASSERT_TRUE(InsertSlip(Header(8, QStringLiteral("00001"), QStringLiteral("20170210")), {line},
                               QStringLiteral("102"), &db));
        ReviewSlip(8, QStringLiteral("00001"), QStringLiteral("102"), &db);
        // Not reviewed: left out unless asked for.
        line = Line(1, QStringLiteral("501"), QStringLiteral("3201"), QStringLiteral("9101"), 33);
        ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00002"), QStringLiteral("20170311")), {line},
                               QStringLiteral("102"), &db));
    }
    static StatementQuery March(bool qkd = false)
    {
        StatementQuery q;
        q.month = QStringLiteral("03");
        // Own rows are those with JC '0' and lower units' rows those with JC '1'. With both boxes
        // on, neither is filtered out.
        q.ownData = true;
        q.lowerData = true;
        q.qkdEdition = qkd;
        // Makes the first item part of the grouping, so the results carry its code, such as 3201.
        q.dimensions[0].indexed = true;
        return q;
    }
    static double Fetch(const StatementData& data, const char* name, const char* argument, bool year,
                        const QStringList& row = {})
    {
        // Starts as false, so a name that Fetch does not recognise is reported here instead of
        // passing as a figure of 0.
        bool handled = false;
        const double v = data.Fetch(QString::fromUtf8(name), QString::fromUtf8(argument), year, row, 1.0, &handled);
        EXPECT_TRUE(handled) << name;
        return v;
    }
};

TEST_F(StatementYear, TheEngineAnswersTheGroupedSumsOfEachSourceWithTheirKeysAndClasses)
{
    OpenWithTables(QStringLiteral("tvd"));
    Month();
    StatementData data;
    // The empty path means that there is no previous year to read.
    data.Query(March(), &db, QString());
    QStringList rows;
    for (int e = 0; e < data.Size(); ++e) {
        QStringList cells;
        // Texts and sums are kept by column, and index e picks the same group from each column. A
        // row here is the key, five item codes, origin and class, followed by the five sums.
        for (const QStringList& t : data.texts) {
            cells << t[e];
        }
        for (const QList<double>& s : data.sums) {
            cells << QString::number(s[e]);
        }
        rows << cells.join(u'|');
    }
    // Sorted so that the comparison does not depend on the order in which the groups were read.
    rows.sort();
    // For the journal the sums are the balance, March debit and credit, then the year's debit and
    // credit. Account 401-1 gives -1250, 0, 250, 0, 1250, while the opening row of 301-1 has only
    // its balance of -400. An empty item shows as "--". Slips and indicators have the same amount
    // on both sides. The 9999 of April and the unreviewed 33 are in no row.
    EXPECT_THAT(rows, ElementsAre("00-301-1|--||||9101|0|0|-400|0|0|0|0", "00-401-1|0101||||9101|0|0|-1250|0|250|0|1250",
                                  "00-501|3201||||9101|0|0|300|300|0|300|0", "00-501|3201||||9102|1|0|70|70|0|70|0",
                                  "01|3201||||9101|0|4|5000|0|0|5000|5000", "01|3201||||9101|0|7|60|60|60|60|60",
                                  "01|3201||||9201|0|1|800|800|800|800|800", "02-501|3201||||9101|0|0|120|120|120|120|120",
                                  "03-501|3201||||9101|0|0|900|0|0|900|900"));
}

TEST_F(StatementYear, TheFetchNamesReadMovementsBalancesIndicatorsAndSlips)
{
    OpenWithTables(QStringLiteral("tvd"));
    Month();
    StatementData data;
    data.Query(March(), &db, QString());
    // In a key the first digit is the year read, the second the source, and an account may follow
    // the dash. Backslashes lead on to the item codes: after C++ escaping five remain, so "92" is
    // the sixth field, the unit, and matches 9201 by its start. A semicolon joins keys, as in
    // "00;02", where 370 - 1250 gives -880. For classes 0125678 the indicators add up to 800 + 60
    // = 860.
    const struct {
        const char* name;
        const char* argument;
        bool year;
        double value;
    } cases[] = {
        {"n0", "00-501", true, 370},           // debits less credits of class 0, year to date
        {"n", "00-501", false, 370},
        {"nd0", "00-401", true, 1250},         // a sub-account counts under its parent
        {"nd0", "00-401-1", false, 250},       // the month only
        {"nd1", "00-401", true, 0},            // no row of class 1
        {"y", "00-301", true, -400},
        {"yd", "00-301-1", true, 400},
        {"ycd", "00-301-1", true, 400},        // the opening balance, credit side positive
        {"ycd", "00-401-1", false, 1000},      // the balance before the month
        {"y0125678", "01", true, 860},     // classes 0 to 2 and 5 to 8: not the allocations (4)
        {"y1", "01\\\\\\\\\\92", true, 800},   // lower units' superior indicators
        {"f", "02-501", false, 120},
        {"f", "03-501", true, 900},
        {"f", "03-501", false, 0},
        {"n0", "00;02", true, 370 - 1250},  // slips move nothing: their two sums are equal
        {"n0", "00-5*", true, 370},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Fetch(data, c.name, c.argument, c.year), c.value) << c.name << "(" << c.argument << ")";
    }
    // The row's own codes narrow every fetch.
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "00-501", true, {QString(), QString(), QString(), QString(), QStringLiteral("9102")}), 70);
    // A row code matches by its beginning: "32" takes in item 3201 for both units, 300 + 70 = 370.
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "00-501", true, {QStringLiteral("32")}), 370);
    // Amounts in ten thousands.
    bool handled = false;
    // The amount is divided by the given unit: 900 / 10000 = 0.09.
    EXPECT_DOUBLE_EQ(data.Fetch(QStringLiteral("f"), QStringLiteral("03-501"), true, {}, 10000, &handled), 0.09);
}

TEST_F(StatementYear, NamesAreCompletedOrLeftToTheCalculator)
{
    // A missing letter is filled in, so "n" becomes "nj" and "y" becomes "yjm", and upper case is
    // accepted. The short form "ycd" is reordered to "ydc". An empty result marks a name that is
    // not a fetch.
    const struct {
        const char* written;
        const char* completed;
    } cases[] = {{"n", "nj"},   {"N", "nj"},   {"nd", "nd"},   {"nj", "nj"},  {"f", "fj"},   {"fd", "fd"},
                 {"nx", ""},    {"y", "yjm"},  {"yd", "ydm"},  {"yc", "yjc"}, {"ycd", "ydc"}, {"ydc", "ydc"},
                 {"yjm", "yjm"}, {"yx", ""},   {"yxz", ""},    {"ydx", "ydm"}, {"sum", ""},  {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(StatementData::CompleteName(QString::fromUtf8(c.written)), QString::fromUtf8(c.completed)) << c.written;
    }
    StatementData data;
    // Starts as true so that the false expected below must have been written by Fetch.
    bool handled = true;
    EXPECT_EQ(data.Fetch(QStringLiteral("sum"), QStringLiteral("00"), false, {}, 1, &handled), 0.0);
    EXPECT_FALSE(handled);
}

TEST_F(StatementYear, TheExtraBudgetaryEditionReadsNoIndicatorRowsAndTheDataBoxesChooseTheOrigin)
{
    OpenWithTables(QStringLiteral("qkd"));
    Month();
    StatementData data;
    data.Query(March(true), &db, QString());
    // The keys of indicator rows begin with "01". Month has inserted such rows in this edition
    // too, so it is the query that leaves them out.
    for (const QString& key : data.texts[0]) {
        EXPECT_FALSE(key.startsWith(QLatin1String("01"))) << key.toStdString();
    }
    // Without this the loop above would also pass on an empty result.
    EXPECT_GT(data.Size(), 0);

    StatementQuery lower = March();
    lower.ownData = false;
    // The three statements are those for the journal, the indicators and the slips, in this order.
    // The slips are not filtered by origin, so the data boxes do not affect them.
    const QStringList statements = StatementData::Statements(lower);
    ASSERT_EQ(statements.size(), 3);
    EXPECT_TRUE(statements[0].contains(QStringLiteral(" And MK='4' And JC='1' Group By"))) << statements[0].toStdString();
    EXPECT_TRUE(statements[1].contains(QStringLiteral(" And MK='4' And JC='1' Group By"))) << statements[1].toStdString();
    EXPECT_FALSE(statements[2].contains(QStringLiteral("JC="))) << statements[2].toStdString();
    data.Query(lower, &db, QString());
    // Only the row with jc "1" is left, 70 of the 370.
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "00-501", true), 70);

    StatementQuery own = March();
    own.lowerData = false;
    // The same object is queried again and must replace its earlier rows: the 300 expected next
    // has nothing of the 70 in it.
    data.Query(own, &db, QString());
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "00-501", true), 300);

    StatementQuery unreviewed = March();
    unreviewed.includeUnreviewed = true;
    data.Query(unreviewed, &db, QString());
    // 120 reviewed plus 33 unreviewed gives 153; the 900 of kind 8 belongs to source 03.
    EXPECT_DOUBLE_EQ(Fetch(data, "f", "02-501", true), 153);
}

TEST_F(StatementYear, ItemCodesAndDepartmentsMatchOnlyThemselves)
{
    OpenWithTables(QStringLiteral("tvd"));
    Month();
    StatementQuery q = March();
    q.dimensions[0].group = 3;
    // The quote is part of the code being looked for. Both this code and the department have to be
    // escaped in the SQL, or the statement would break off at the quote.
    q.dimensions[0].code = QStringLiteral("2'0");
    q.department = QStringLiteral("0'1");
    StatementData data;
    data.Query(q, &db, QString());   // a stray quote would show the engine's error
    EXPECT_EQ(data.Size(), 0);
    q.department.clear();
    // A "?" in an item code is the code's own character, not a wildcard.
    q.dimensions[0].code = QStringLiteral("2?1");
    // Taken as a wildcard, "2?1" would match 201 and bring back the rows found by the next query.
    data.Query(q, &db, QString());
    EXPECT_EQ(data.Size(), 0);
    // Group 3 and code 201 together select item 3201, so the rows of subject 501 are back with 300
    // + 70.
    q.dimensions[0].code = QStringLiteral("201");
    data.Query(q, &db, QString());
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "00-501", true), 370);
}

TEST_F(StatementYear, ThePreviousYearIsReadReadOnlyAndAMissingOneIsNamedOnceAndReadsZero)
{
    OpenWithTables(QStringLiteral("tvd"));
    Month();
    // Last year's file: a copy of this one, closed.
    const QString previous = folder + QStringLiteral("2016.tvd");
    // Closed before the copy, so that the file on disk is complete and not held by this program.
    // The queries below use db and need it open again.
    db.Close();
    ASSERT_TRUE(QFile::copy(path, previous));
    ASSERT_TRUE(OpenDatabase(&db, path));
    const auto hash = [](const QString& file) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    // The hash covers the whole file, so even a write that leaves the figures alone would be
    // noticed after the query.
    const QByteArray before = hash(previous);
    StatementData data;
    data.Query(March(), &db, previous);
    EXPECT_FALSE(data.previousMissing);
    // The leading 1 of the key selects the previous year. As its file is a copy, both years must
    // give 370.
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "10-501", true), 370);
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "00-501", true), 370);
    EXPECT_EQ(hash(previous), before);

    // A file that is no year file: said once, and last year reads 0.
    QFile broken(previous);
    // Truncating keeps the file in place but leaves nothing a database engine could open, so the
    // path exists and opening it still fails.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a database");
    broken.close();
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    // As the statement document does: the message is shown.
    UserMessage told;
    data.Query(March(), &db, previous, &told);
    ShowUserMessage(told);
    // One message for the whole query, although several sources of the previous year would have
    // been read from that file.
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().first().contains(previous)) << ui.Messages().first().toStdString();
    EXPECT_TRUE(data.previousMissing);
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "10-501", true), 0);
    // A previous year that cannot be read must not cost this year its figures.
    EXPECT_DOUBLE_EQ(Fetch(data, "n0", "00-501", true), 370);
}

// What a formula fetches decides which files, tables and accounts are read;
// what is read gives every fetched figure as reading everything does.
TEST_F(StatementYear, AQueryKeptToTheFormulasFetchesReadsOnlyWhatTheyMatchAndGivesTheSameFigures)
{
    // Keys 02 and 03 share the slip table, so their fetches need one read. Indicator keys hold no
    // account and 7 is no source, so "01-501" and "7-501" read nothing. With a wildcard in the
    // first part of the key, every source of both years is read for all accounts, even though 501
    // is written after the dash.
    const struct {
        const char* formula;
        bool told;
        // "pass/table:accounts" of each table read, "*" every account.
        QStringList reads;
    } cases[] = {
        {"nd0(00-401-1,1)+nd0(00-401-2,1)", true, {"0/0:401-1,401-2"}},
        {"n0(10-501,1)", true, {"1/0:501"}},
        {"f(02-501,1)-f(03-501)", true, {"0/2:501"}},
        {"y0125678(01,1)-y1(01\\\\\\\\\\92,1)", true, {"0/1:*"}},
        {"100*(n0(00,1))/(n0(10,1))", true, {"0/0:*", "1/0:*"}},
        {"n0(00-501;10-501)", true, {"0/0:501", "1/0:501"}},
        {"abs(ycd(00-301-1,1))", true, {"0/0:301-1"}},
        {"n0(0?-501)", true, {"0/0:*", "0/1:*", "0/2:*", "1/0:*", "1/1:*", "1/2:*"}},
        {"n0(01-501)+n0(7-501)", true, {}},   // no key can match
        {"n0(\"00\")", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        QStringList keys;
        // A false result means that the keys cannot be told from the formula, as with the quoted
        // argument in the last case. Nothing may be narrowed then, so the rest of the round is
        // skipped.
        ASSERT_EQ(StatementData::FetchKeyFields(QString::fromUtf8(c.formula), keys), c.told);
        if (!c.told) {
            continue;
        }
        StatementQuery q = March();
        q.KeepToKeys(keys);
        QStringList reads;
        for (int pass = 0; pass < 2; ++pass) {
            for (int table = 0; table < 3; ++table) {
                // Pass 0 is this year and 1 the previous one; tables 0, 1 and 2 are journal,
                // indicators and slips. An empty account list on a table that is read stands for
                // all accounts, shown as "*".
                if (q.sources[pass][table].read) {
                    const QStringList& accounts = q.sources[pass][table].accounts;
                    reads << QStringLiteral("%1/%2:%3").arg(pass).arg(table).arg(
                        accounts.isEmpty() ? QStringLiteral("*") : accounts.join(u','));
                }
            }
        }
        EXPECT_EQ(reads, c.reads);
    }

    OpenWithTables(QStringLiteral("tvd"));
    Month();
    StatementData all;
    all.Query(March(), &db, QString());
    StatementQuery kept = March();
    // The parent 401 is given although the rows are on 401-1, so the narrowed query has to keep
    // sub-accounts as well.
    kept.KeepToKeys({QStringLiteral("00-401"), QStringLiteral("02-501")});
    StatementData some;
    some.Query(kept, &db, QString());
    // Shows that the narrowing took effect; otherwise the equal figures below would prove nothing.
    EXPECT_LT(some.Size(), all.Size());
    for (const auto& [name, argument] : {std::pair{"nd0", "00-401"}, std::pair{"nd0", "00-401-1"}, std::pair{"f", "02-501"}}) {
        for (const bool year : {false, true}) {
            EXPECT_DOUBLE_EQ(Fetch(some, name, argument, year), Fetch(all, name, argument, year)) << name << argument;
        }
    }
    // A fixed figure in addition to the comparison, because two queries that both gave 0 would
    // also agree.
    EXPECT_DOUBLE_EQ(Fetch(some, "nd0", "00-401", true), 1250);
}

} // namespace
} // namespace treasurytest
