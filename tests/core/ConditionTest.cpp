// The condition builder: how each form reads, and that every form selects the
// same rows written with literals and bound, whatever the codes hold.
#include "core/Condition.h"

#include "core/TableColumns.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/SqlQuote.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Compares texts only, with no database. Literal forms double quotes and put the pattern
// characters *, ?, # and [ in brackets, so "1*" becomes '1[*]*' as a prefix, while _ and % stay
// bare because they mean nothing in this Like. MatchesPattern is the exception: its argument
// already is a pattern, so "5?1" keeps its wildcard.
TEST(Condition, EachFormReadsAsWrittenByHand)
{
    const QString k = QStringLiteral("KNO");
    struct Case {
        Condition condition;
        const char* sql;
        const char* bound;
        // In these cases this equals the number of question marks in the bound text. A form that
        // adds a range needs more values than its literal twin: a prefix such as "3" binds three,
        // two for the range and one for the Like.
        int params;
    };
    // Two kinds of nothing must be kept apart. An empty Condition sets no limit: And drops it, and
    // Or with it becomes empty as a whole, since one side already admits each row. An empty list
    // given to In, InNumbers or AnyOf can match no row and reads 1=0. Negating a prefix leaves out
    // its range and keeps only Not Like, whereas negating CodesBelow wraps the range in Not,
    // because there the range alone decides. WrittenOut moves the values into the bound text, so
    // their parameters go.
    const Case cases[] = {
        {Condition(), "", "", 0},
        {Condition::Equals(k, QStringLiteral("1'1")), "KNO='1''1'", "KNO=?", 1},
        {Condition::Equals(QStringLiteral("CLAS"), 2), "CLAS=2", "CLAS=?", 1},
        {Condition::NotEquals(k, QStringLiteral("9")), "KNO<>'9'", "KNO<>?", 1},
        {Condition::Less(QStringLiteral("TT"), QStringLiteral("03")), "TT<'03'", "TT<?", 1},
        {Condition::Greater(QStringLiteral("TT"), QStringLiteral("03")), "TT>'03'", "TT>?", 1},
        {Condition::Between(QStringLiteral("TT"), QStringLiteral("01"), QStringLiteral("03")), "TT>='01' And TT<='03'",
         "TT>=? And TT<=?", 2},
        {Condition::Between(QStringLiteral("TT"), QVariant(), QStringLiteral("03")), "TT<='03'", "TT<=?", 1},
        {Condition::In(k, {QStringLiteral("1"), QStringLiteral("2'")}), "KNO In ('1','2''')", "KNO In (?,?)", 2},
        {Condition::In(k, {}), "1=0", "1=0", 0},
        {Condition::InNumbers(QStringLiteral("nFlag"), {235, -1}), "nFlag In (235,-1)", "nFlag In (?,?)", 2},
        {Condition::InNumbers(QStringLiteral("nFlag"), {}), "1=0", "1=0", 0},
        {Condition::BeginsWith(k, QStringLiteral("1*'?#[_%")), "KNO Like '1[*]''[?][#][[]_%*'",
         "(KNO>=? And KNO<? And KNO Like ?)", 3},
        // A prefix beyond printable ASCII, or ending in a blank, has no range.
        {Condition::BeginsWith(k, QStringLiteral("中")), "KNO Like '中*'", "KNO Like ?", 1},
        {Condition::BeginsWith(k, QStringLiteral("1 ")), "KNO Like '1 *'", "KNO Like ?", 1},
        {Condition::Contains(QStringLiteral("NA"), QStringLiteral("a*")), "NA Like '*a[*]*'", "NA Like ?", 1},
        {Condition::CodeOrBelow(k, QStringLiteral("1*")), "(KNO='1*' Or KNO Like '1[*]-*')",
         "(KNO>=? And KNO<? And (KNO=? Or KNO>=?))", 4},
        {Condition::CodesBelow(k, QStringLiteral("101"), QStringLiteral(".")), "KNO Like '101.*'", "(KNO>=? And KNO<?)",
         2},
        {!Condition::CodesBelow(k, QStringLiteral("101")), "KNO Not Like '101-*'", "Not (KNO>=? And KNO<?)", 2},
        {!!Condition::CodesBelow(k, QStringLiteral("101")), "KNO Like '101-*'", "(KNO>=? And KNO<?)", 2},
        // A separator a letter follows has no range of its own.
        {Condition::CodesBelow(k, QStringLiteral("101"), QStringLiteral("@")), "KNO Like '101@*'", "KNO Like ?", 1},
        {Condition::CodeOrBelow(k, QStringLiteral("101"), QStringLiteral(" ")), "(KNO='101' Or KNO Like '101 *')",
         "(KNO=? Or KNO Like ?)", 2},
        {Condition::HoldsExactly(QStringLiteral("MRY"), QStringLiteral("a'*")), "Instr(1,MRY,'a''*',0)>0",
         "Instr(1,MRY,?,0)>0", 1},
        {Condition::MatchesPattern(k, QStringLiteral("5?1'*")), "KNO Like '5?1''*'", "KNO Like ?", 1},
        {!Condition::BeginsWith(k, QStringLiteral("9")), "KNO Not Like '9*'", "KNO Not Like ?", 1},
        {!Condition::Equals(k, QStringLiteral("9")), "Not (KNO='9')", "Not (KNO=?)", 1},
        {Condition::Fixed(QStringLiteral("Jc='0'")) && Condition::BeginsWith(k, QStringLiteral("3")) && Condition(),
         "Jc='0' And KNO Like '3*'", "Jc='0' And (KNO>=? And KNO<? And KNO Like ?)", 3},
        {Condition::Fixed(QStringLiteral("Jc='0'")) &&
             (Condition::BeginsWith(k, QStringLiteral("3")) || Condition::BeginsWith(k, QStringLiteral("4"))),
         "Jc='0' And (KNO Like '3*' Or KNO Like '4*')",
         "Jc='0' And ((KNO>=? And KNO<? And KNO Like ?) Or (KNO>=? And KNO<? And KNO Like ?))", 6},
        // A fixed part holding an Or keeps its grouping where an And joins it.
        {Condition::Fixed(QStringLiteral("LB='10' Or LB='20'")) && Condition::Equals(QStringLiteral("DH"), QStringLiteral("X")),
         "(LB='10' Or LB='20') And DH='X'", "(LB='10' Or LB='20') And DH=?", 1},
        {Condition::AnyOf({Condition::CodeOrBelow(k, QStringLiteral("1")), Condition::CodeOrBelow(k, QStringLiteral("2"))}),
         "(KNO='1' Or KNO Like '1-*' Or KNO='2' Or KNO Like '2-*')",
         "((KNO>=? And KNO<? And (KNO=? Or KNO>=?)) Or (KNO>=? And KNO<? And (KNO=? Or KNO>=?)))", 8},
        {Condition::AnyOf({}), "1=0", "1=0", 0},
        {Condition::IsNull(QStringLiteral("nNo")), "nNo Is Null", "nNo Is Null", 0},
        {Condition::IsNotNull(QStringLiteral("nNo")), "nNo Is Not Null", "nNo Is Not Null", 0},
        {Condition::Near(QStringLiteral("MY"), 5, 0.00001), "abs(MY-5.00)<0.00001", "abs(MY-?)<0.00001", 1},
        {Condition::NearRange(QStringLiteral("MY"), -10, 20.125, 0.000001),
         "MY--10.00>=-0.000001 And MY-20.125<=0.000001", "MY-?>=-0.000001 And MY-?<=0.000001", 2},
        // The program's own marks written out in the bound form too.
        {Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4")).WrittenOut() && Condition::Equals(k, QStringLiteral("1")),
         "Mk='4' And KNO='1'", "Mk='4' And KNO=?", 1},
        {!Condition::BeginsWith(k, QStringLiteral("9")).WrittenOut(), "KNO Not Like '9*'", "KNO Not Like '9*'", 0},
        {!(Condition::Equals(k, QStringLiteral("2")) || Condition::Equals(k, QStringLiteral("1"))).WrittenOut(),
         "Not (KNO='2' Or KNO='1')", "Not (KNO='2' Or KNO='1')", 0},
        {Condition::BeginsWith(k, QStringLiteral("1")) || Condition(), "", "", 0},
        {Condition::BeginsWith(k, QStringLiteral("1*"), Condition::LikeCase::Upper), "KNO LIKE '1[*]*'",
         "(KNO>=? And KNO<? And KNO LIKE ?)", 3},
        {!Condition::BeginsWith(k, QStringLiteral("1"), Condition::LikeCase::Upper), "KNO NOT LIKE '1*'",
         "KNO NOT LIKE ?", 1},
        {Condition::TextHolds(QStringLiteral("12'"), QStringLiteral("Left(KNO,1)")), "'12''' Like '*'+Left(KNO,1)+'*'",
         "? Like '*'+Left(KNO,1)+'*'", 1},
        {Condition::InQuery(QStringLiteral("DH"), QStringLiteral("Select DH From YsZb"),
                            Condition::Fixed(QStringLiteral("Jc='0'")) && Condition::BeginsWith(k, QStringLiteral("3"))),
         "DH In (Select DH From YsZb Where Jc='0' And KNO Like '3*')",
         "DH In (Select DH From YsZb Where Jc='0' And (KNO>=? And KNO<? And KNO Like ?))", 3},
        {Condition::InQuery(QStringLiteral("DH"), QStringLiteral("Select DH From YsZb"), Condition()),
         "DH In (Select DH From YsZb)", "DH In (Select DH From YsZb)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(c.condition.Sql(), QString::fromUtf8(c.sql));
        EXPECT_EQ(c.condition.BoundSql(), QString::fromUtf8(c.bound));
        EXPECT_EQ(c.condition.Params().size(), c.params);
        // An empty condition gives an empty string, without a dangling "Where", so callers can
        // append the result to a Select unconditionally.
        EXPECT_EQ(c.condition.Where(), c.condition.IsEmpty() ? QString() : QStringLiteral("Where ") + c.sql);
        EXPECT_EQ(c.condition.BoundWhere(), c.condition.IsEmpty() ? QString() : QStringLiteral("Where ") + c.bound);
    }
}

class ConditionRows : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so a test sees exactly the rows of kCodes. The
    // codes are inserted as parameters because some hold a quote.
    void SetUp() override
    {
        db.Create(lxtest::MakeTempDir(QStringLiteral("condition")) + QStringLiteral("/c.qkd"));
        TableDeclaration(QStringLiteral("C"), {CharColumn("KNO", 12)}).Create(&db);
        for (const char* code : kCodes) {
            db.Execute(QStringLiteral("Insert Into C(KNO) Values(?)"), dbFailOnError, {QString::fromUtf8(code)});
        }
    }
    // Takes the clause complete with its "Where", or an empty string for the whole table. Question
    // marks in the clause are filled from params in order.
    QStringList Codes(const QString& where, const JetParams& params = {})
    {
        QStringList out;
        CDaoRowReader reader(&db, QStringLiteral("Select KNO From C ") + where + QStringLiteral(" Order By KNO"),
                             params);
        while (reader.MoveNext()) {
            out << QString::fromUtf8(reader.GetUtf8(0).toByteArray()).trimmed();
        }
        // The rows arrive in the database's text order, which need not be QString's. Sorting here
        // and in the expected lists makes the comparison depend on which rows came, not on their
        // order.
        out.sort();
        return out;
    }
    // Each code with a character meaning something in a pattern, its
    // subtree, and codes such a pattern would also match.
    static constexpr const char* kCodes[] = {
        "1_1", "1_1-2", "1%1", "1%1-2", "1*1", "1*1-2", "1?1", "1?1-2", "1#1", "1#1-2", "1[1", "1[1-2",
        "1'1", "1'1-2", "111", "111-2", "1x1", "1x1-2", "1[1]1", "1_1x",
    };
    CDaoDatabase db;
};

// A list longer than one statement may bind (999 values) selects its rows bound as written out.
TEST_F(ConditionRows, ALongListSelectsItsRowsBound)
{
    // Only these two codes exist in the table; the "x0" to "x1199" added below match nothing. With
    // 1202 entries the list passes the limit, while its first 400 stay under it, and both must
    // find the same two rows, the quoted one included.
    QStringList codes{QStringLiteral("1'1"), QStringLiteral("111")};
    QList<qint64> numbers;
    for (int i = 0; i < 1200; ++i) {
        codes << QStringLiteral("x%1").arg(i);
        numbers << i;
    }
    const QString k = QStringLiteral("KNO");
    for (const Condition& c : {Condition::In(k, codes), Condition::In(k, codes.mid(0, 400))}) {
        EXPECT_EQ(Codes(c.BoundWhere(), c.Params()), (QStringList{QStringLiteral("1'1"), QStringLiteral("111")}));
    }
    // Below the limit each entry stays a parameter of its own.
    EXPECT_EQ(Condition::In(k, codes.mid(0, 400)).Params().size(), 400);
    // The column may be an expression. The stored codes are 3 to 5 characters long, so the numbers
    // 0 to 1199 cover their lengths and the whole table must come back.
    const Condition lengths = Condition::InNumbers(QStringLiteral("Len(KNO)"), numbers);
    EXPECT_EQ(Codes(lengths.BoundWhere(), lengths.Params()).size(), int(std::size(kCodes)));
}

TEST_F(ConditionRows, ACodeSelectsItsOwnRowsLiteralOrBound)
{
    const QString k = QStringLiteral("KNO");
    for (const char* c : {"1_1", "1%1", "1*1", "1?1", "1#1", "1[1", "1'1", "111"}) {
        const QString code = QString::fromUtf8(c);
        SCOPED_TRACE(c);
        // The expected subtree relies on "-" being the default separator. For "1_1" it holds "1_1"
        // and "1_1-2" but not "1_1x", which merely begins with the same characters.
        const QStringList subtree{code, code + QStringLiteral("-2")};
        QStringList begins;
        QStringList holding;
        // Works out the expected rows by plain string comparison, where no character is a
        // wildcard. For "1?1" that gives "1?1" and "1?1-2"; an unescaped pattern would also bring
        // in "111" and "1x1".
        for (const char* other : kCodes) {
            if (QString::fromUtf8(other).startsWith(code)) {
                begins << QString::fromUtf8(other);
            }
            if (QString::fromUtf8(other).contains(code)) {
                holding << QString::fromUtf8(other);
            }
        }
        begins.sort();
        holding.sort();
        struct Form {
            Condition condition;
            QStringList rows;
        };
        // The last form takes the subtree and removes what lies below, leaving the code alone, so
        // it checks And, Not and the order of their bound values together. The "none" in the In
        // list is stored nowhere and must add no row.
        const Form forms[] = {
            {Condition::Equals(k, code), {code}},
            {Condition::In(k, {code, QStringLiteral("none")}), {code}},
            {Condition::BeginsWith(k, code), begins},
            {Condition::CodeOrBelow(k, code), subtree},
            {Condition::CodesBelow(k, code), {code + QStringLiteral("-2")}},
            {Condition::HoldsExactly(k, code), holding},
            {Condition::BeginsWith(k, code, Condition::LikeCase::Upper), begins},
            {Condition::InQuery(k, QStringLiteral("Select KNO From C"), Condition::Equals(k, code)), {code}},
            {Condition::Fixed(QStringLiteral("KNO<>''")) && Condition::CodeOrBelow(k, code) &&
                 !Condition::CodesBelow(k, code),
             {code}},
        };
        for (const Form& f : forms) {
            SCOPED_TRACE(f.condition.Sql().toStdString());
            EXPECT_EQ(Codes(f.condition.Where()), f.rows);
            // BoundSql gives the bare condition, so the keyword is added here. Its text and Params
            // must come from the same Condition, as values are matched to question marks by
            // position.
            EXPECT_EQ(Codes(QStringLiteral("Where ") + f.condition.BoundSql(), f.condition.Params()), f.rows);
        }
    }
}

} // namespace

namespace {

// Letters folded as the text order and Like fold them (ASCII only), trailing blanks dropped.
QString Folded(QString text)
{
    // Blanks go first, so "101 " and "101" become equal. A blank inside a text, as in "101 -1",
    // stays.
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    for (QChar& c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            // Upper and lower case lie 32 apart in ASCII, so 'A' (65) becomes 'a' (97). "É" is
            // outside the tested range and stays different from "é".
            c = QChar(c.unicode() + 32);
        }
    }
    return text;
}

// The subtree of a code bound as a range of the text order selects exactly
// what its Like selects: codes a prefix of another ("101" beside "1011"),
// codes holding wildcards, letters of either case, characters sorting next
// to the separator ("101," "101." "101/"), blanks inside and after a code,
// texts beyond ASCII, and each separator the program uses.
class CodeSubtreeRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Create(lxtest::MakeTempDir(QStringLiteral("subtree")) + QStringLiteral("/s.qkd"));
        TableDeclaration(QStringLiteral("S"), {CharColumn("KNO", 25)}).Create(&db);
        for (const char* code : kStored) {
            db.Execute(QStringLiteral("Insert Into S(KNO) Values(?)"), dbFailOnError, {QString::fromUtf8(code)});
        }
    }
    // Expects the bare condition and adds "Where" itself, unlike the helper of the same name in
    // ConditionRows. The texts are not trimmed either, so a blank in a stored code would show in a
    // mismatch.
    QStringList Codes(const QString& where, const JetParams& params = {})
    {
        QStringList out;
        CDaoRowReader reader(&db, QStringLiteral("Select KNO From S Where ") + where, params);
        while (reader.MoveNext()) {
            out << QString::fromUtf8(reader.GetUtf8(0).toByteArray());
        }
        out.sort();
        return out;
    }
    // Many codes sit at the edge of a range. In ASCII, ',' and '.' stand on either side of '-',
    // and '[' and ']' on either side of the backslash, so a bound off by one character would pick
    // up "101.1" or "1\2]3". "101-\x01" has a very low character right after the separator. The
    // characters [ _ ` lie between 'Z' and 'a', where folding case in the wrong direction would
    // change the order.
    static constexpr const char* kStored[] = {
        "101", "1011", "1011-01", "101-", "101-01", "101-01-1", "101+1", "101,1", "101.1", "101/1",
        "101 -1", "101-\x01", "10", "10-1", "1", "1-0", "ABC", "abc-1", "Abc-X", "aBc.2", "abd-1",
        "1*", "1*-1", "1x-1", "1?", "1?-2", "1#", "1#-3", "1[2", "1[2-1", "1]2", "1[2]", "1'", "1'-1", "-1", "-",
        "中", "中-一", "中文-1", "中.2", "é-1", "É-1", "1\\2", "1\\2\\3", "1\\2]3", "1\\2[3", "1\\", "Z", "z-1",
        "[-1", "_-1", "`-1", "~", "~-1",
    };
    CDaoDatabase db;
};

TEST_F(CodeSubtreeRows, BoundAsARangeItSelectsWhatItsLikeSelects)
{
    const QString k = QStringLiteral("KNO");
    const char* const codes[] = {"101", "1011", "10", "1", "abc", "ABC", "1*", "1?", "1#", "1[2", "1'", "中", "é",
                                 "É", "101 ", "", "1\\2", "z", "Z", "[", "_", "`", "~", "none", "101-01"};
    // Six separators against 25 codes give 150 combinations. "@" comes right before 'A', and a
    // trailing blank is dropped in comparisons, so these two exercise the forms that fall back to
    // Like.
    for (const char* separator : {"-", ".", "\\", "/", "@", " "}) {
        const QString sep = QString::fromUtf8(separator);
        for (const char* c : codes) {
            const QString code = QString::fromUtf8(c);
            SCOPED_TRACE(QStringLiteral("code [%1] separator [%2]").arg(code, sep).toStdString());
            QStringList own, below;
            for (const char* stored : kStored) {
                const QString v = QString::fromUtf8(stored);
                // The 'x' shields a blank separator from Folded, which would strip it from the
                // end; chopped(1) then takes the 'x' off again. For code "101" and separator " "
                // the prefix stays "101 ". Without the 'x' it would shrink to "101", and "1011"
                // would wrongly count as below.
                const bool isBelow = Folded(v).startsWith(Folded(code + sep + QLatin1Char('x')).chopped(1));
                // Equality is tested after folding, so "abc" owns the stored "ABC", and "101 "
                // owns "101". A row below the code belongs to own as well.
                if (Folded(v) == Folded(code) || isBelow) {
                    own << v;
                }
                if (isBelow) {
                    below << v;
                }
            }
            own.sort();
            below.sort();
            QStringList notBelow;
            for (const char* stored : kStored) {
                if (!below.contains(QString::fromUtf8(stored))) {
                    notBelow << QString::fromUtf8(stored);
                }
            }
            notBelow.sort();
            struct Form {
                Condition condition;
                QStringList rows;
            };
            // The Like alone, which no range narrows, decides what a prefix selects.
            const Condition prefixLike = Condition::MatchesPattern(k, LikeLiteral(code + sep) + QLatin1Char('*'));
            // These rows come from the database, not from Folded: prefix forms are held against
            // the same Like without a range. MatchesPattern takes its argument as a pattern, so
            // the code has to pass through LikeLiteral first or its own wildcards would act.
            const QStringList prefixRows = Codes(prefixLike.BoundSql(), prefixLike.Params());
            const QStringList notPrefixRows = Codes((!prefixLike).BoundSql(), (!prefixLike).Params());
            const Condition codeLike = Condition::MatchesPattern(k, LikeLiteral(code) + QLatin1Char('*'));
            // Two sources of truth meet here: the BeginsWith forms are compared with what a plain
            // Like selects, the subtree forms with the lists worked out above. A subtree joined by
            // Or with its own negation must give back the whole table, which shows that no row
            // falls outside both.
            const Form forms[] = {
                {Condition::BeginsWith(k, code), Codes(codeLike.BoundSql(), codeLike.Params())},
                {Condition::BeginsWith(k, code + sep), prefixRows},
                {Condition::BeginsWith(k, code + sep, Condition::LikeCase::Upper), prefixRows},
                {!Condition::BeginsWith(k, code + sep), notPrefixRows},
                {Condition::CodeOrBelow(k, code, sep), own},
                {Condition::CodesBelow(k, code, sep), below},
                {!Condition::CodesBelow(k, code, sep), notBelow},
                {!Condition::CodeOrBelow(k, code, sep) || Condition::CodeOrBelow(k, code, sep), Codes(QStringLiteral("1=1"))},
                {Condition::AnyOf({Condition::CodeOrBelow(k, code, sep), Condition::Equals(k, QStringLiteral("~"))}),
                 [&] {
                     QStringList rows = own;
                     // When the code itself is "~", own already holds it. A row meeting both sides
                     // of the Or is returned once, so it must not be added twice.
                     if (!rows.contains(QStringLiteral("~"))) {
                         rows << QStringLiteral("~");
                     }
                     rows.sort();
                     return rows;
                 }()},
            };
            for (const Form& f : forms) {
                SCOPED_TRACE(f.condition.BoundSql().toStdString());
                // The same expected list serves the bound and the literal text, so a difference
                // between the two shows as a failure of one of these lines.
                EXPECT_EQ(Codes(f.condition.BoundSql(), f.condition.Params()), f.rows);
                EXPECT_EQ(Codes(f.condition.Sql()), f.rows);
            }
        }
    }
}

} // namespace
