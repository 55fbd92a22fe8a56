/*
 * Checks how typed periods, code masks and entry kinds become normalized values or SQL conditions
 * for fetching data. The builders evaluate formulas and variables through the fixture's
 * calculator, which also carries the error code of a failed call. Most tests compare the
 * condition's SQL text. The MaskRows tests go further and run the conditions on a small Jet table,
 * to see which rows a mask really selects.
 */
#include "core/TableColumns.h"
#include "core/Condition.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/CCaculateChild.h"
#include "shell/FetchConditions.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// With a condition given, the call must succeed and error isn't looked at; with nullptr, error is
// the code the calculator must hold afterwards.
struct PeriodCase {
    const char* period;
    // 0 selects the period itself, 1 what lies before it and 2 everything up to and including it.
    int mode;
    // Name of a column that splits a month by whether it is empty. Mode 0 takes the filled rows,
    // mode 1 adds the month's own rows where it is empty, and mode 2 ignores it. An empty name
    // leaves the test out.
    const char* marker;
    const char* condition; // nullptr: fails
    int error;
};

// The test framework builds a new fixture for each test, so variables added in one don't reach
// another.
class FetchConditionsTest : public ::testing::Test {
protected:
    // The expression is a formula too, so a variable holding text needs quotation marks inside the
    // C++ string.
    void AddVariable(const char* name, const char* expression, int type)
    {
        calc.m_varSet.Add(VarItem(QString::fromUtf8(name), QString::fromUtf8(expression), type, QString()));
    }
    CCaculateChild calc;
};

// The period may be a formula, and the text it yields is read as a period again: #y gives 4:6 and
// so the months 04 to 06. Months are written with two digits, since they are compared as text, and
// a reversed range is put in order. An empty text means month 00. Modes 1 and 2 need a single
// month: a range gives -208 and a list -209, while a malformed period gives -207.
TEST_F(FetchConditionsTest, PeriodConditions)
{
    AddVariable("#y", "\"4:6\"", 5);
    const PeriodCase cases[] = {
        {"5", 0, "CER", "TT='05' And CER<>''", 0},
        {"1:3;6", 0, "CER", "(TT>='01' And TT<='03' Or TT='06') And CER<>''", 0},
        {"5", 1, "CER", "(TT<'05' Or TT='05' And CER='')", 0},
        {"5", 2, "CER", "TT<='05'", 0},
        {"5:3", 0, "", "TT>='03' And TT<='05'", 0},
        {"\" 5:3 \"", 0, "", "TT>='03' And TT<='05'", 0},
        {"#y", 0, "", "TT>='04' And TT<='06'", 0},
        {"2+3", 2, "", "TT<='05'", 0},
        {"\"\"", 0, "", "TT='00'", 0},
        {"13", 0, "", "TT='13'", 0},
        {":5", 0, "", nullptr, -207},
        {"5:", 0, "", nullptr, -207},
        {"1:2:3", 0, "", nullptr, -207},
        {"\":5\"", 0, "", nullptr, -207},
        {"\"5:\"", 0, "", nullptr, -207},
        {"\"1:2:3\"", 0, "", nullptr, -207},
        {"\"x\"", 0, "", nullptr, -207},
        {"\"1:3\"", 1, "CER", nullptr, -208},
        {"\"1:3\"", 2, "CER", nullptr, -208},
        {"1:3", 1, "CER", nullptr, -208},
        {"3;4", 1, "CER", nullptr, -209},
        {"3;4", 2, "CER", nullptr, -209},
        {"#nosuch", 0, "", nullptr, -6},
    };
    for (const PeriodCase& c : cases) {
        // The calculator serves all rows, so the code of an earlier failure must not pass for this
        // row's result.
        calc.SetErrorCode(0);
        const QString text = QString::fromUtf8(c.period);
        // A recognizable value, which shows whether a failed call wrote to its output.
        Condition condition = Condition::Fixed(QStringLiteral("before"));
        const bool ok = BuildPeriodCondition(calc, text, c.mode, QStringLiteral("TT"), QString::fromUtf8(c.marker), condition);
        SCOPED_TRACE(c.period);
        if (c.condition) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(condition.Sql(), QString::fromUtf8(c.condition));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(calc.GetErrorCode(), c.error);
            EXPECT_EQ(condition.Sql(), QStringLiteral("before")); // the output is written only on success
        }
    }
}

// Blanks, tabs and line ends around the range are ignored, and 12:2 comes back as 2 to 12. An
// empty text succeeds with 0 and 0, which matches the TT='00' of the period test. A sign is
// refused.
TEST_F(FetchConditionsTest, MonthRangesAreOrderedAndBlanksTrimmed)
{
    int first = -1;
    int last = -1;
    EXPECT_TRUE(ParseMonthRange(calc, QStringLiteral("\t 12:2 \r\n"), first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 12);
    EXPECT_TRUE(ParseMonthRange(calc, QString(), first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(ParseMonthRange(calc, QStringLiteral("-1"), first, last));
    EXPECT_EQ(calc.GetErrorCode(), -207);
}

// Each entry between semicolons adds its own alternatives. With a separator, a plain code selects
// itself and the codes below it: 101 gives ='101' or Like '101-*'. An entry with a wildcard uses
// Like for both, with Rtrim so that blanks padding the column don't prevent a match. Without a
// separator the entry is just a prefix.
TEST_F(FetchConditionsTest, CodeMaskConditions)
{
    AddVariable("#y", "\"101;5?1\"", 5);
    AddVariable("#q", "\"1' Or 'a'='a\"", 5);
    // The text of #m is itself the name of a variable, so the mask has to be evaluated once more
    // to arrive at the text of #q.
    AddVariable("#m", "\"#q\"", 5);
    struct Case {
        const char* mask;
        const char* separator;
        const char* condition;
    } cases[] = {
        {"101;5?1", "-", "(KNO='101' Or KNO Like '101-*' Or Rtrim(KNO) Like '5?1' Or KNO Like '5?1-*')"},
        {"#y", "-", "(KNO='101' Or KNO Like '101-*' Or Rtrim(KNO) Like '5?1' Or KNO Like '5?1-*')"},
        {"5?1", "", "(KNO Like '5?1*')"},
        {"101", "", "(KNO Like '101*')"},
        {"\"10\"+\"2\"", "-", "(KNO='102' Or KNO Like '102-*')"},
        {"101;\"201\"", "-", "(KNO='101' Or KNO Like '101-*' Or KNO='201' Or KNO Like '201-*')"},
        // A formula result holding an apostrophe stays one literal.
        {"#m", "-", "(KNO='1'' Or ''a''=''a' Or KNO Like '1'' Or ''a''=''a-*')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Condition condition;
        EXPECT_TRUE(BuildCodeMaskCondition(calc, QString::fromUtf8(c.mask), QStringLiteral("KNO"),
                                           QString::fromUtf8(c.separator), condition));
        EXPECT_EQ(condition.Sql(), QString::fromUtf8(c.condition));
    }
    // An unknown function fails with -7, and the condition passed in keeps its former value.
    Condition untouched = Condition::Fixed(QStringLiteral("before"));
    EXPECT_FALSE(BuildCodeMaskCondition(calc, QStringLiteral("nosuch(1)"), QStringLiteral("KNO"), QStringLiteral("-"),
                                        untouched));
    EXPECT_EQ(calc.GetErrorCode(), -7);
    EXPECT_EQ(untouched.Sql(), QStringLiteral("before"));
}

// The kind is rewritten in place: lower case, letters in a fixed order, absent ones filled in, so
// that ycj becomes yjc and y becomes yjm. The answer is 1 for a known kind in small letters, 0 for
// one in capitals and -1 for an unknown one, which these rows expect back unchanged.
TEST_F(FetchConditionsTest, EntryKinds)
{
    struct Case {
        const char* token;
        int answer;
        const char* normal;
    } cases[] = {
        {"FJ", 0, "fj"},  {"fj", 1, "fj"},   {"jf", 1, "fj"},   {"f", 1, "fj"},   {"N", 0, "nj"},
        {"nd", 1, "nd"},  {"fx", -1, "fx"},  {"x", -1, "x"},    {"", -1, ""},     {"yjc", 1, "yjc"},
        {"ycj", 1, "yjc"}, {"y", 1, "yjm"},  {"T", 0, "tjm"},   {"yd", 1, "ydm"}, {"yc", 1, "yjc"},
        {"y c", -1, "y c"}, {"ydx", -1, "ydx"}, {"yx", -1, "yx"}, {"tdc", 1, "tdc"},
    };
    for (const Case& c : cases) {
        QString token = QString::fromUtf8(c.token);
        SCOPED_TRACE(c.token);
        EXPECT_EQ(NormalizeEntryKind(calc, token), c.answer);
        EXPECT_EQ(token, QString::fromUtf8(c.normal));
    }
}

// The name is cut at its first digit even when the result is false: "fj1a" still splits into fj
// and 1a, but fails because the tail isn't all digits.
TEST_F(FetchConditionsTest, NamesSplitAtTheirFirstDigit)
{
    struct Case {
        const char* name;
        bool ok;
        const char* rest;
        const char* number;
    } cases[] = {
        {"fj12", true, "fj", "12"},
        {"fj1a", false, "fj", "1a"},
        {"fj", true, "fj", ""},
        {"12", true, "", "12"},
    };
    for (const Case& c : cases) {
        QString name = QString::fromUtf8(c.name);
        // Filled beforehand, so that the row without digits shows the number being cleared.
        QString number = QStringLiteral("old");
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitNameAndNumber(name, number), c.ok);
        EXPECT_EQ(name, QString::fromUtf8(c.rest));
        EXPECT_EQ(number, QString::fromUtf8(c.number));
    }
}

// Masks run against codes holding characters that mean something in a
// pattern, with their subtrees and the codes such a pattern would also match.
class MaskRows : public FetchConditionsTest {
protected:
    void SetUp() override
    {
        db.Create(lxtest::MakeTempDir(QStringLiteral("maskrows")) + QStringLiteral("/m.qkd"));
        TableDeclaration(QStringLiteral("C"), {CharColumn("KNO", 12)}).Create(&db);
        for (const char* code : kCodes) {
            // The code is bound as a parameter, so an apostrophe or bracket in it reaches the
            // table unchanged.
            db.Execute(QStringLiteral("Insert Into C(KNO) Values(?)"), dbFailOnError, {QString::fromUtf8(code)});
        }
        // A formula names a code through a variable: the mask "#c" reads #c,
        // whose text is the code.
        for (const char* code : kCodes) {
            // Quotation marks in a code are doubled to keep it one literal of the formula. The
            // temporary byte arrays behind constData() live until the call has returned.
            AddVariable(("#" + Name(code)).toUtf8().constData(),
                        ("\"" + QString::fromUtf8(code).replace(QLatin1String("\""), QLatin1String("\"\"")) + "\"")
                            .toUtf8()
                            .constData(),
                        5);
        }
    }
    // A variable name for a code: its characters' numbers.
    static QString Name(const char* code)
    {
        // Codes hold characters such as * and [, so the name is built from letters and digits
        // alone: 1_1 becomes k499549.
        QString name = QStringLiteral("k");
        for (const QChar c : QString::fromUtf8(code)) {
            name += QString::number(c.unicode());
        }
        return name;
    }
    // Returns the selected codes in sorted order. A mask that can't be built or a query that is
    // refused comes back as a single text entry, so it shows up in the comparison instead of
    // looking like an empty result.
    QStringList Codes(const QString& mask, const QString& separator)
    {
        Condition where;
        calc.SetErrorCode(0);
        if (!BuildCodeMaskCondition(calc, mask, QStringLiteral("KNO"), separator, where)) {
            return {QStringLiteral("error %1").arg(calc.GetErrorCode())};
        }
        // Written out and bound, the condition selects the same rows.
        QStringList forms[2];
        for (int bound = 0; bound < 2; ++bound) {
            try {
                CDaoRowReader reader(&db, QStringLiteral("Select KNO From C ") + (bound ? where.BoundWhere() : where.Where()),
                                     bound ? where.Params() : JetParams());
                while (reader.MoveNext()) {
                    // The column has a fixed width, so the blanks that pad a code are trimmed
                    // before comparing.
                    forms[bound] << QString::fromUtf8(reader.GetUtf8(0).toByteArray()).trimmed();
                }
            } catch (const CDaoException&) {
                // Replaces any rows read before the exception.
                forms[bound] = QStringList{QStringLiteral("refused")};
            }
            // The query has no Order By, so the order of rows isn't something to compare.
            forms[bound].sort();
        }
        EXPECT_EQ(forms[1], forms[0]) << where.Sql().toStdString();
        return forms[0];
    }
    // Most codes come with a "-2" code below them. 111 and 1x1 are there to be caught if a special
    // character were taken as a wildcard; 1[1]1 and 1_1x begin like other codes without belonging
    // to their subtrees.
    static constexpr const char* kCodes[] = {"1_1", "1_1-2", "1%1", "1%1-2", "1*1", "1*1-2", "1?1", "1?1-2",
                                             "1#1", "1#1-2", "1[1", "1[1-2", "1'1", "1'1-2", "111", "111-2",
                                             "1x1", "1x1-2", "1[1]1", "1_1x"};
    CDaoDatabase db;
};

// For 1_1 with the separator just 1_1 and 1_1-2 may come back. Without it 1_1x joins them as a
// code with the same beginning, but 111 and 1x1 still must not.
TEST_F(MaskRows, ACodeAFormulaNamesSelectsOnlyItsOwnRows)
{
    // Codes with * or ? are left out, because those two stay wildcards even in a variable's text,
    // as #y shows in CodeMaskConditions.
    for (const char* code : {"1_1", "1%1", "1#1", "1[1", "1'1", "111"}) {
        SCOPED_TRACE(code);
        const QString c = QString::fromUtf8(code);
        // The quotation marks make the mask a formula whose result is the variable's name, not yet
        // its text.
        const QString mask = QStringLiteral("\"#") + Name(code) + QLatin1Char('"');
        QStringList subtree{c, c + QStringLiteral("-2")};
        subtree.sort();
        EXPECT_EQ(Codes(mask, QStringLiteral("-")), subtree);
        // Without levels: every code that begins with it.
        QStringList begins;
        for (const char* other : kCodes) {
            if (QString::fromUtf8(other).startsWith(c)) {
                begins << QString::fromUtf8(other);
            }
        }
        begins.sort();
        EXPECT_EQ(Codes(mask, QString()), begins);
    }
}

// A question mark stands for exactly one character, so 1?1 misses 1[1]1, which the star in 1*1
// does reach. 1_1x ends in another character and fits neither. "1?1-*" without a separator selects
// only the codes one level down. In the last row 111-2 fits both entries but is expected once.
TEST_F(MaskRows, TheMasksWildcardsAreMeant)
{
    struct Case {
        const char* mask;
        const char* separator;
        QStringList codes;
    } cases[] = {
        // Any one character in the middle, and the subtrees.
        {"1?1", "-", {"1%1", "1%1-2", "1#1", "1#1-2", "1'1", "1'1-2", "1*1", "1*1-2", "1?1", "1?1-2", "111", "111-2",
                      "1[1", "1[1-2", "1_1", "1_1-2", "1x1", "1x1-2"}},
        {"1*1", "-", {"1%1", "1%1-2", "1#1", "1#1-2", "1'1", "1'1-2", "1*1", "1*1-2", "1?1", "1?1-2", "111", "111-2",
                      "1[1", "1[1-2", "1[1]1", "1_1", "1_1-2", "1x1", "1x1-2"}},
        {"1?1-*", "", {"1%1-2", "1#1-2", "1'1-2", "1*1-2", "1?1-2", "111-2", "1[1-2", "1_1-2", "1x1-2"}},
        {"111;1?1-2", "-", {"1%1-2", "1#1-2", "1'1-2", "1*1-2", "1?1-2", "111", "111-2", "1[1-2", "1_1-2", "1x1-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        QStringList expected = c.codes;
        expected.sort();
        EXPECT_EQ(Codes(QString::fromUtf8(c.mask), QString::fromUtf8(c.separator)), expected);
    }
}

} // namespace
