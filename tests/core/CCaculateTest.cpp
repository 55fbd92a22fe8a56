/*
 * Pins down the formula calculator's observable behaviour: result texts, result types, error codes
 * and messages. Most tests feed tables of formulas through CheckCases, which uses a plain
 * calculator, while TableCalc adds variables and functions to show how a subclass is reached from
 * nested arguments. Nested pieces run in child calculators, so a subclass has to supply both the
 * child and its context. Result texts are compared exactly, because zero, trailing zeros and
 * six-decimal rounding are part of the behaviour. Tests that depend on the date or the time zone
 * fix these first.
 */
#include "core/CCaculate.h"

#include "core/NumberFormat.h"
#include "tests/common/FixedClock.h"
#include "tests/common/QtPrinters.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

struct Outcome
{
    bool ok = false;
    QString text;
    int type = 0;
    int code = 0;
    QString message;
    int position = 0;
};

// Keeps the caller's calculator, so settings such as preprocessing apply and its state can be
// inspected afterwards. GetErrorText runs after success too, which leaves code 0 in the outcome.
Outcome Calc(CCaculate& calc, const QString& formula)
{
    Outcome o;
    o.ok = calc.Evaluate(o.text, o.type, formula);
    calc.GetErrorText(o.code, o.message, o.position);
    return o;
}

// Uses a calculator of its own, so nothing carries over from an earlier formula.
Outcome Calc(const QString& formula)
{
    CCaculate calc;
    return Calc(calc, formula);
}

// A calculator with a table of variables and one function of its own.
class TableCalc : public CCaculate
{
public:
    // Maps a name to its text and type. Type 0 marks the text as a formula to evaluate on each
    // use; other types are handed out as they are, so {"#a*2", 0} is calculated while {"x", 5} is
    // just the text x.
    QHash<QString, QPair<QString, int>> vars;
    int userCalls = 0;

    bool GetVariable(const QString& name, QString& result, int& type) override
    {
        const auto it = vars.constFind(name);
        if (it == vars.constEnd()) {
            // Names missing from the table go to the base class, which reports them with code -6.
            return CCaculate::GetVariable(name, result, type);
        }
        if (it->second == 0) {
            // A variable defined by an expression, evaluated on demand.
            return EvaluateInChild(it->first, result, &type, false, true);
        }
        result = it->first;
        type = it->second;
        return true;
    }

    bool CallUserFunction(const QString& name, const QString& args, QString& result, int& type) override
    {
        ++userCalls;
        if (name == QStringLiteral("twice")) {
            // CheckArgCount records the error code itself, -11 for too few arguments and -12 for
            // too many, so returning false is enough.
            if (!CheckArgCount(args, 1)) {
                return false;
            }
            double x = 0;
            QString text;
            // Asking for a number makes a text argument fail with -14, which is why no type needs
            // to be fetched. The child knows the same variables: with #a = -3, twice(#a+1) reads
            // -2 and gives -4.
            if (!EvaluateInChild(args, text, nullptr, true, false)) {
                return false;
            }
            x = ReadDouble(text);
            result = FormatNumberPlain(2 * x);
            type = TypeNumber;
            return true;
        }
        // Exists to prove that built-in names are looked up first: if this were reached, abs(-1)
        // would give "never" instead of 1.000000.
        if (name == QStringLiteral("abs")) {
            result = QStringLiteral("never");
            type = TypeText;
            return true;
        }
        if (name == QStringLiteral("period")) {
            // Reads a default the user never wrote, as fetch functions read the month.
            return EvaluateInChild(QStringLiteral("#m"), result, &type, false, false);
        }
        if (name == QStringLiteral("broken")) {
            // A code of the subclass's own, outside the range the base class has texts for, so
            // GetErrorText below has to supply the message.
            SetErrorCode(-200);
            return false;
        }
        return CCaculate::CallUserFunction(name, args, result, type);
    }

    // Answers for the subclass's own code and leaves every other one to the base class. The
    // message has the same form as the built-in ones, the token followed by a full-width colon and
    // the text.
    bool GetErrorText(int& code, QString& message, int& position) const override
    {
        if (GetErrorCode() == -200) {
            code = -200;
            message = GetErrorToken() + QStringLiteral("：") + QStringLiteral("自定义错误！");
            position = GetErrorPosition();
            return true;
        }
        return CCaculate::GetErrorText(code, message, position);
    }

    // The cast relies on CreateChild returning a TableCalc; the two overrides must change
    // together. Without the copy, a variable inside a function argument or another variable's
    // definition would be unknown.
    void CopyContextToChild(CCaculate& child) const override { static_cast<TableCalc&>(child).vars = vars; }

    std::unique_ptr<CCaculate> CreateChild() const override { return std::make_unique<TableCalc>(); }
};

struct Case
{
    const char* formula;
    bool ok;
    const char* text; // result text on success
    int type;         // type on success, error code on failure
};

// Each row gets a new calculator, so one row's failure or caption can't influence the next. For a
// failing row the type column holds the expected error code and the text column is not looked at.
void CheckCases(const std::vector<Case>& cases, bool preprocess = false)
{
    for (const Case& c : cases) {
        CCaculate calc;
        calc.SetPreprocess(preprocess);
        const QString formula = QString::fromUtf8(c.formula);
        const Outcome o = Calc(calc, formula);
        EXPECT_EQ(o.ok, c.ok) << c.formula << " -> " << o.text.toStdString() << " / " << o.message.toStdString();
        if (c.ok) {
            EXPECT_EQ(o.text, QString::fromUtf8(c.text)) << c.formula;
            EXPECT_EQ(o.type, c.type) << c.formula;
        } else {
            EXPECT_EQ(o.code, c.type) << c.formula << " / " << o.message.toStdString();
        }
    }
}

} // namespace

// A calculated zero has an empty text, so 2-2 gives "" where the lone literal 0 keeps its "0". A
// literal also keeps its decimals: 1.50 stays 1.50, but +1.50 is an operation and gives 1.5.
TEST(CCaculate, OperatorsAndPrecedence)
{
    // Powers group from the right, 2^(3^2) = 512, and a leading minus binds tighter than a power,
    // (-2)^2 = 4. Every step is rounded to six decimals, so 1/3*3 is 0.333333*3 = 0.999999.
    // Comparisons chain from the left: 1<2<3 is 1<3, but 3>2>1 is 1>1, hence the empty zero.
    // Numbers 0.00000001 apart count as equal, and a divisor that small as zero.
    CheckCases({
        {"", true, "", 4},
        {"  ", true, "", 4},
        {"0", true, "0", 4},
        {"1.50", true, "1.50", 4},
        {"0+0", true, "", 4},
        {"2-2", true, "", 4},
        {"1+2*3", true, "7", 4},
        {"(1+2)*3", true, "9", 4},
        {"[1+2)*3", true, "9", 4},
        {"2^3^2", true, "512", 4},
        {"-2^2", true, "4", 4},
        {"--2", false, "", -8},
        {"7%3", true, "1", 4},
        {"-7%3", true, "-1", 4},
        {"7%1.5", true, "", 4},
        {"7%1", false, "", -2},
        {"7%-1", false, "", -2},
        {"1/3", true, "0.333333", 4},
        {"7/2", true, "3.5", 4},
        {"1234567*1", true, "1234567", 4},
        {"1/3*3", true, "0.999999", 4},
        {"1/0.00000001", false, "", -2},
        {"0^0", false, "", -10},
        {"0^2", true, "", 4},
        {"1=1.00000001", true, "1", 4},
        {"1>=1.00000001", true, "", 4},
        {"1>1.00000001", true, "", 4},
        {"1<2<3", true, "1", 4},
        {"3>2>1", true, "", 4},
        {"1!=2", true, "1", 4},
        {"1||0", true, "1", 4},
        {"0&&1", true, "", 4},
        {"!0", true, "1", 4},
        {"!5", true, "", 4},
        {"+1.50", true, "1.5", 4},
        {"1+", true, "1", 4},
        {"1/", false, "", -2},
        {"1 2", true, "1", 4},
        {"(1+2", false, "", -1},
        {"1+2)", false, "", -1},
        {"1 ]", false, "", -1},
        {"(1 and 1)", false, "", -1},
        {"()", false, "", -8},
        {"1+*2", false, "", -8},
        {"1==2", false, "", -8},
        {"1<>2", false, "", -8},
        {"1&2", false, "", -9},
        {"1|2", false, "", -9},
        {"1 \"abc", false, "", -13},
    });
}

// A plus or minus with a text on either side joins the operands, so 1-"a" is the text 1-a.
// Comparing texts goes by characters, which makes 10>"9" false, and its false is "0", not the
// empty zero of numeric comparisons. A zero divisor is reported before the type mismatch: "a"/0
// gives -2, "a"/2 gives -14.
TEST(CCaculate, TextsAndMixedTypes)
{
    CheckCases({
        {"abc", true, "abc", 5},
        {"a,b%c", true, "a,b%c", 5},
        {"12ab", true, "12ab", 5},
        {"1.2.3", true, "1.2.3", 5},
        {"\"ab\"+\"c\"", true, "abc", 5},
        {"1+\"2\"", true, "12", 5},
        {"1.50+\"x\"", true, "1.50x", 5},
        {"1-\"a\"", true, "1-a", 5},
        {"\"a\"*2", false, "", -14},
        {"\"a\"&&1", false, "", -14},
        {"-\"a\"", false, "", -14},
        {"\"b\">\"a\"", true, "1", 4},
        {"\"a\">\"b\"", true, "0", 4},
        {"\"ab\">\"a\"", true, "1", 4},
        {"10>\"9\"", true, "0", 4},
        {"\"总额\">\"z\"", true, "1", 4},
        {"\"a\"/0", false, "", -2},
        {"\"a\"/2", false, "", -14},
        {"\"a\"^\"b\"", false, "", -10},
    });
}

// The division is carried out after the next token has been read, so 1/0+1 names the plus sign,
// while 1/0 alone has no token left to name. For abs(1/0) the argument yields no token either, and
// the function call itself is named.
TEST(CCaculate, ErrorMessagesNameTheTokenReadLast)
{
    struct Msg { const char* formula; int code; const char* message; };
    const Msg cases[] = {
        {"1/0+1", -2, "+：除数为零！"},
        {"1/0", -2, "除数为零！"},
        {"foo(1)", -7, "foo(1)：函数名出错！"},
        {"#x", -6, "#x：变量名出错！"},
        {"#a%b", -4, "#a%b：函数名或变量名中有非法字符！"},
        {"1+*2", -8, "*：符号出错！"},
        {"abs(1/0)", -2, "abs(1/0)：除数为零！"},
        {"abs(1/0+1)", -2, "+：除数为零！"},
        {"f(1", -5, "函数无右括号！"},
        {"f-g(1)", -7, "g(1)：函数名出错！"},
        {"a.b(1)", -4, "a.b(1)：函数名或变量名中有非法字符！"},
    };
    for (const Msg& c : cases) {
        const Outcome o = Calc(QString::fromUtf8(c.formula));
        EXPECT_FALSE(o.ok) << c.formula;
        EXPECT_EQ(o.code, c.code) << c.formula;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.formula;
    }
    // Positions are character indices of the scan position.
    EXPECT_EQ(Calc(QStringLiteral("1+*2")).position, 3);
    // The plus sign is at index 3 and the scan has already passed it, hence 4.
    EXPECT_EQ(Calc(QStringLiteral("1/0+1")).position, 4);

    // Code 0: the message is the token alone and no error is reported.
    CCaculate calc;
    QString text;
    int type = 0;
    ASSERT_TRUE(calc.Evaluate(text, type, QStringLiteral("a b")));
    // Code and position start at 1 so that the zeros expected below show they were really written.
    int code = 1;
    QString message;
    int position = 1;
    EXPECT_FALSE(calc.GetErrorText(code, message, position));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, QStringLiteral("b"));
    EXPECT_EQ(position, 0);

    // Codes -1 to -19 have a text and -20 is the first without one, so a new code needs its text
    // and this range extended.
    for (int c = -1; c >= -19; --c) {
        EXPECT_FALSE(CCaculate::ErrorCodeText(c).isEmpty()) << c;
    }
    EXPECT_EQ(CCaculate::ErrorCodeText(-16), QStringLiteral("取月末日函数据的年参数出错！"));
    EXPECT_EQ(CCaculate::ErrorCodeText(CCaculate::kTooLong), QStringLiteral("文本太长！"));
    EXPECT_EQ(CCaculate::ErrorCodeText(CCaculate::kStopped), QStringLiteral("计算被中止！"));
    EXPECT_TRUE(CCaculate::ErrorCodeText(-20).isEmpty());
}

// Even an empty formula counts as an evaluation and clears the error left by the one before.
TEST(CCaculate, AFailureIsForgottenByTheNextEvaluation)
{
    CCaculate calc;
    QString text;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(text, type, QStringLiteral("1/0")));
    EXPECT_TRUE(calc.Evaluate(text, type, QString()));
    EXPECT_EQ(calc.GetErrorCode(), 0);
}

// A line break ends a token but not the formula: in the third row abc stops at the break and the
// next line's +1 is joined to it. The last check needs preprocessing, as the note would otherwise
// be read as operators.
TEST(CCaculate, NewlinesSeparateTokensLikeBlanks)
{
    CheckCases({
        {"1+2\n", true, "3", 4},
        {"1\r\n+2", true, "3", 4},
        {"abc\n+1", true, "abc1", 5},
    });
    CheckCases({{"1+2\n// total", true, "3", 4}}, true);
}

// Type 100 tells that only a note or a line number was there, unlike the empty formula, which
// gives type 4. A line number has one or two digits, so 12:5 gives 5 but 123:5 is a text. Quoted
// texts keep their comment marks, and an unclosed quote fails with -13. An unclosed block comment
// runs to the end, leaving 1+ and so the result 1.
TEST(CCaculate, Preprocessing)
{
    CheckCases(
        {
            {"// only a note", true, "", 100},
            {"  // only a note", true, "", 100},
            {"3:", true, "", 100},
            {"3: 1+1 // note", true, "2", 4},
            {"\"a//b\"", true, "a//b", 5},
            {"\"a//b\" // c", true, "a//b", 5},
            {"\"a//b", false, "", -13},
            {"\"a/*b", false, "", -13},
            {"\"a{b", false, "", -13},
            {"/* c */ 1+2", true, "3", 4},
            {"1+/* unterminated", true, "1", 4},
            {"1+2/**/*3", true, "7", 4},
            {"{总额}1+1", true, "2", 4},
            {"\"{x}\"", true, "{x}", 5},
            {"12:5", true, "5", 4},
            {"123:5", true, "123:5", 5},
            {" \n 4: 2*3", true, "6", 4},
        },
        true);

    CCaculate calc;
    calc.SetPreprocess(true);
    Outcome o = Calc(calc, QStringLiteral("3: 1+1 // note"));
    EXPECT_EQ(calc.GetPassFound(), 3);
    calc.SetPassFilter(true);
    // With the filter on, a formula of another pass succeeds with an empty text and type 4 instead
    // of failing. GetPassFound still reports the number the formula carries, here 3.
    calc.SetWantedPass(2);
    o = Calc(calc, QStringLiteral("3: 1+1 // note"));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.text, QString());
    EXPECT_EQ(o.type, 4);
    EXPECT_EQ(calc.GetPassFound(), 3);
    calc.SetWantedPass(3);
    EXPECT_EQ(Calc(calc, QStringLiteral("3: 1+1")).text, QStringLiteral("2"));
    EXPECT_EQ(Calc(calc, QStringLiteral("1+1")).text, QString()); // pass 0 is not pass 3

    calc.SetPassFilter(false);
    // The caption is the content of the last pair of braces, and the next evaluation without
    // braces clears it.
    o = Calc(calc, QString::fromUtf8("{总额}{合计}1+1"));
    EXPECT_EQ(o.text, QStringLiteral("2"));
    EXPECT_EQ(calc.GetCaption(), QString::fromUtf8("合计"));
    Calc(calc, QStringLiteral("1"));
    EXPECT_EQ(calc.GetCaption(), QString());

    // Without the flag, comments are part of the formula.
    CCaculate plain;
    // Here the second slash is an operator where an operand is due, which gives -8. In the next
    // formula 3: is read as a text and the 1 after the blank is not used.
    EXPECT_EQ(Calc(plain, QStringLiteral("1 // x")).code, -8);
    EXPECT_EQ(Calc(plain, QStringLiteral("3: 1")).text, QStringLiteral("3:"));
}

TEST(CCaculate, PreprocessingHelpers)
{
    CCaculate calc;
    // The first two slashes are inside quotes and stay. The cut at the real note goes to the end
    // of the whole text, so the second line is lost with it, and the blank before the note
    // remains.
    QString t = QStringLiteral("a+\"//\"+b // c\n d");
    EXPECT_TRUE(calc.StripLineComments(t));
    EXPECT_EQ(t, QStringLiteral("a+\"//\"+b "));

    t = QStringLiteral("a/*x*/b/*y");
    EXPECT_TRUE(calc.StripBlockComments(t, 0));
    EXPECT_EQ(t, QStringLiteral("ab"));

    t = QStringLiteral("{one}a{two}b{three");
    EXPECT_TRUE(calc.StripBlockComments(t, 1));
    EXPECT_EQ(t, QStringLiteral("ab"));
    EXPECT_EQ(calc.GetCaption(), QStringLiteral("three"));

    t = QStringLiteral("\"a//");
    EXPECT_FALSE(calc.StripLineComments(t));
    EXPECT_EQ(calc.GetErrorCode(), -13);

    struct Line { const char* in; int pass; const char* out; };
    // Only leading blanks, one or two digits and a colon are taken as a line number and cut from
    // the text in place. Anything else returns 0 and leaves the text untouched, as with 123:x and
    // 1a:x. Blanks after the colon are kept.
    const Line lines[] = {{"3: a+b", 3, " a+b"}, {"  12:x", 12, "x"}, {"123:x", 0, "123:x"}, {"a:1", 0, "a:1"},
                          {"1a:x", 0, "1a:x"}, {"\t7:", 7, ""}, {"", 0, ""}};
    for (const Line& l : lines) {
        QString s = QString::fromUtf8(l.in);
        EXPECT_EQ(CCaculate::ParseLineNumber(s), l.pass) << l.in;
        EXPECT_EQ(s, QString::fromUtf8(l.out)) << l.in;
    }
}

TEST(CCaculate, ArgumentHelpers)
{
    // Commas inside quotes, parentheses and square brackets do not split, so this list has four
    // arguments. Indices count from 0 and the blank after a comma belongs to the argument.
    const QString args = QStringLiteral("1, \"a,b\", f(2,3), [4,5]");
    EXPECT_EQ(CCaculate::CountArgs(args), 4);
    EXPECT_EQ(CCaculate::CountArgs(QStringLiteral("  ")), 0);
    EXPECT_EQ(CCaculate::CountArgs(QStringLiteral(",")), 2);
    EXPECT_EQ(CCaculate::GetArgText(args, 1), QStringLiteral(" \"a,b\""));
    EXPECT_EQ(CCaculate::GetArgText(args, 2), QStringLiteral(" f(2,3)"));
    int start = 0;
    int end = 0;
    EXPECT_EQ(CCaculate::GetArgText(args, 3, start, end), QStringLiteral(" [4,5]"));
    // The third comma is at index 16, so the argument starts at 17 with its blank; the end is one
    // past its last character.
    EXPECT_EQ(start, 17);
    EXPECT_EQ(end, args.size());
    EXPECT_EQ(CCaculate::GetArgText(args, 4, start, end), QString());
    // An index past the last argument gives an empty text like an empty argument would; the start
    // of -1 tells that there is none.
    EXPECT_EQ(start, -1);

    CCaculate calc;
    EXPECT_TRUE(calc.CheckArgCount(args, 4));
    EXPECT_FALSE(calc.CheckArgCount(args, 5));
    EXPECT_EQ(calc.GetErrorCode(), -11);
    EXPECT_FALSE(calc.CheckArgRange(args, 1, 3));
    EXPECT_EQ(calc.GetErrorCode(), -12);

    QString value;
    EXPECT_TRUE(calc.EvaluateArg(QStringLiteral("1+1, 2*3"), 1, value));
    EXPECT_EQ(value, QStringLiteral("6"));
    int type = 0;
    // Asking for a number rewrites the result as one, 1.5, while the next call keeps the text as
    // written, 1.50.
    EXPECT_TRUE(calc.EvaluateInChild(QStringLiteral("1.50"), value, &type, true, false));
    EXPECT_EQ(value, QStringLiteral("1.5"));
    EXPECT_TRUE(calc.EvaluateInChild(QStringLiteral("1.50"), value, &type, false, false));
    EXPECT_EQ(value, QStringLiteral("1.50"));
    EXPECT_EQ(type, 4);
    EXPECT_FALSE(calc.EvaluateInChild(QStringLiteral("\"x\""), value, nullptr, true, false));
    EXPECT_EQ(calc.GetErrorCode(), -14);

    EXPECT_TRUE(CCaculate::IsValidName(QString()));
    EXPECT_TRUE(CCaculate::IsValidName(QStringLiteral("a_Z9")));
    EXPECT_FALSE(CCaculate::IsValidName(QString::fromUtf8("总额")));
    EXPECT_FALSE(CCaculate::IsNonBlank(QStringLiteral(" \t\r\n")));
    EXPECT_TRUE(CCaculate::IsNonBlank(QStringLiteral(" x ")));

    // Reading a number skips leading blanks, stops at the first character that doesn't fit and
    // gives 0 when nothing fits. ReadInt cuts decimals toward zero, so -2.7 is -2, and holds
    // values beyond 32 bits at the limit.
    EXPECT_EQ(CCaculate::ReadDouble(QStringLiteral(" 12.5ab")), 12.5);
    EXPECT_EQ(CCaculate::ReadDouble(QStringLiteral("ab")), 0.0);
    EXPECT_EQ(CCaculate::ReadDouble(QString()), 0.0);
    EXPECT_EQ(CCaculate::ReadInt(QStringLiteral("-2.7")), -2);
    EXPECT_EQ(CCaculate::ReadInt(QStringLiteral("99999999999")), 2147483647);
}

TEST(CCaculate, EvaluateNumber)
{
    CCaculate calc;
    // Starts at 7 because 2-2 has an empty result text; the check shows that a real 0 is stored
    // instead of leaving the old value.
    double d = 7;
    EXPECT_TRUE(calc.EvaluateNumber(QStringLiteral("2-2"), d));
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(calc.EvaluateNumber(QStringLiteral("1/4"), d));
    EXPECT_EQ(d, 0.25);
    EXPECT_FALSE(calc.EvaluateNumber(QStringLiteral("abc"), d));
    EXPECT_EQ(calc.GetErrorCode(), -14);
    calc.SetPreprocess(true);
    // Evaluate accepts a formula that is only a note, with type 100, but there is no number to
    // return here, so it counts as a type mismatch.
    EXPECT_FALSE(calc.EvaluateNumber(QStringLiteral("// nothing"), d));
    EXPECT_EQ(calc.GetErrorCode(), -14);
}

// A formula that is one literal gives, without a parse, what evaluating it
// gives with or without preprocessing; anything else is left to Evaluate.
TEST(CCaculate, EvaluateLiteralAgreesWithEvaluate)
{
    // Includes quoted texts holding comment marks, braces and a colon, which preprocessing must
    // leave alone, and numbers whose text changes, such as a negative number with more than six
    // decimals.
    const QStringList literals = {
        "",         "0",        "12",      "1234.50",  ".5",       "7.",        ".",       "-3",
        "-0",       "-0.0000001", "-1234.567891", "-.25", "00012",  "123456789012345678", "\"\"",
        "\"现金\"", "\"a//b\"", "\"{注}\"", "\"/*x*/\"", "\"12:30\"", "\"  \"", "-12.3400",
    };
    for (const QString& text : literals) {
        QString literal;
        int literalType = 0;
        ASSERT_TRUE(CCaculate::EvaluateLiteral(text, literal, literalType)) << text.toStdString();
        for (bool preprocess : {false, true}) {
            CCaculate calc;
            calc.SetPreprocess(preprocess);
            QString result;
            int type = 0;
            ASSERT_TRUE(calc.Evaluate(result, type, text)) << text.toStdString();
            EXPECT_EQ(literal, result) << text.toStdString();
            EXPECT_EQ(literalType, type) << text.toStdString();
        }
    }
    // Near misses that need the real parser. 3:12 shows why: it gives 12 with preprocessing and a
    // text without, so no single literal answer could agree with both.
    const QStringList others = {
        "1+2", " 12", "12 ", "1,234", "1.2.3", "12abc", "--5", "-", "-\"a\"", "\"a\"b\"", "\"a",
        "\"a\" ", "#c1", "abs(-1)", "1e5", "3:12", "(5)", "+5",
    };
    for (const QString& text : others) {
        QString result = QStringLiteral("unchanged");
        int type = 0;
        EXPECT_FALSE(CCaculate::EvaluateLiteral(text, result, type)) << text.toStdString();
    }
}

// Intermediate results behave exactly as their six-decimal texts.
TEST(CCaculate, OperationResultsReadBackAsTheirTexts)
{
    std::mt19937 gen(20240611);
    // The exponents run from below the sixth decimal to twelve digits, covering operands that
    // vanish in rounding as well as large ones.
    std::uniform_real_distribution<double> mag(-7, 12);
    std::uniform_int_distribution<int> sign(0, 1);
    const char* ops[] = {"+", "-", "*", "/"};
    TableCalc calc;
    for (int i = 0; i < 3000; ++i) {
        const double a = (sign(gen) ? -1 : 1) * std::pow(10.0, mag(gen));
        const double b = (sign(gen) ? -1 : 1) * std::pow(10.0, mag(gen));
        const double c = std::pow(10.0, mag(gen));
        const QString A = FormatNumberPlain(a);
        const QString B = FormatNumberPlain(b);
        const QString C = FormatNumberPlain(c);
        // An empty text is a value that rounded to zero; as the right operand it would make every
        // fourth round a division by zero.
        if (B.isEmpty()) {
            continue;
        }
        const QString op = QString::fromLatin1(ops[i % 4]);
        const QString first = QStringLiteral("#a") + op + QStringLiteral("#b");
        calc.vars[QStringLiteral("#a")] = {A, 4};
        calc.vars[QStringLiteral("#b")] = {B, 4};
        calc.vars[QStringLiteral("#c")] = {C, 4};
        QString step;
        int type = 0;
        ASSERT_TRUE(calc.Evaluate(step, type, first));
        double d = 0;
        ASSERT_TRUE(calc.EvaluateNumber(first, d));
        // The number handed out directly has to equal the one read from the result text, so no
        // digits beyond the sixth decimal survive in it.
        EXPECT_EQ(d, TextToDouble(step)) << first.toStdString() << " " << A.toStdString() << " " << B.toStdString();

        // Stores the first result as a variable, then compares (a op b)*c in one formula with the
        // same work done in two. A hidden extra digit in the intermediate value would show in the
        // product.
        calc.vars[QStringLiteral("#t")] = {step, 4};
        QString direct;
        QString twoSteps;
        ASSERT_TRUE(calc.Evaluate(direct, type, QStringLiteral("(") + first + QStringLiteral(")*#c")));
        ASSERT_TRUE(calc.Evaluate(twoSteps, type, QStringLiteral("#t*#c")));
        EXPECT_EQ(direct, twoSteps) << A.toStdString() << op.toStdString() << B.toStdString() << "*" << C.toStdString();
    }
}

// Functions return texts with six fixed decimals, and arithmetic afterwards brings back the short
// form: abs(iif(1,-3,4)) is 3.000000, but adding 1 gives 4. The rounding carries on, so arctg(1)*4
// is 0.785398*4 = 3.141592. absz turns negatives into 0 where absf drops the sign, and names are
// case-sensitive.
TEST(CCaculate, MathematicalFunctions)
{
    CheckCases({
        {"abs(-2)", true, "2.000000", 4},
        {"abs(0)", true, "0.000000", 4},
        {"int(-2.7)", true, "-2.000000", 4},
        {"absz(-3)", true, "0.000000", 4},
        {"absz(3)", true, "3.000000", 4},
        {"absf(-3)", true, "3.000000", 4},
        {"sign(-3)", true, "-1.000000", 4},
        {"sign(0.00000001)", true, "0.000000", 4},
        {"sqrt(4)", true, "2.000000", 4},
        {"sqrt(-1)", false, "", -15},
        {"ln(-1)", false, "", -15},
        {"log(100)", true, "2.000000", 4},
        {"exp(0)", true, "1.000000", 4},
        {"arctg(1)", true, "0.785398", 4},
        {"arctg(1)*4", true, "3.141592", 4},
        {"abs()", false, "", -11},
        {"abs(1,2)", false, "", -12},
        {"abs(\"a\")", false, "", -14},
        {"abs(iif(1,-3,4))+1", true, "4", 4},
        {"ABS(1)", false, "", -7},
    });
    CCaculate calc;
    EXPECT_TRUE(CCaculate::IsMathFunction(QStringLiteral("ctg")));
    EXPECT_FALSE(CCaculate::IsMathFunction(QStringLiteral("iif")));
    QString text;
    int type = 0;
    EXPECT_TRUE(calc.CallMathFunction(QStringLiteral("abs"), QStringLiteral("-1.5"), text, type));
    EXPECT_EQ(text, QStringLiteral("1.500000"));
}

// iif evaluates just the branch it takes, so the unknown foo(1) does no harm when the condition is
// false. A closing bracket inside quotes does not end the call, which the str("a]b", 1) row
// checks.
TEST(CCaculate, ConditionsAndBracketTables)
{
    // caseif adds up slices, each at its own rate: 10000 is 1000*0.03 + 4000*0.1 + 5000*0.2 =
    // 1430. caseone returns just the rate of the slice the value falls in. A value equal to a
    // bound belongs to the slice below it, so 1000 gives 0.03, and values under the first bound
    // use the first rate: -100*0.03 = -3.
    CheckCases({
        {"iif(1>2, 10, 20)", true, "20", 4},
        {"iif(1<2, \"yes\", 20)", true, "yes", 5},
        {"iif(1>2, foo(1), 20)", true, "20", 4},
        {"iif(, 1, 2)", false, "", -11},
        {"iif(1, , 2)", false, "", -11},
        {"iif(0, 1, )", false, "", -11},
        {"iif(\"a\", 1, 2)", false, "", -14},
        {"iif(1, 2)", false, "", -11},
        {"iif(1, 2, 3, 4)", false, "", -12},
        {"caseif(1000,0,1000,5000,0.03,0.1,0.2)", true, "30.000000", 4},
        {"caseif(5000,0,1000,5000,0.03,0.1,0.2)", true, "430.000000", 4},
        {"caseif(10000,0,1000,5000,0.03,0.1,0.2)", true, "1430.000000", 4},
        {"caseif(-100,0,1000,5000,0.03,0.1,0.2)", true, "-3.000000", 4},
        {"caseone(1000,0,1000,5000,0.03,0.1,0.2)", true, "0.030000", 4},
        {"caseone(5000,0,1000,5000,0.03,0.1,0.2)", true, "0.100000", 4},
        {"caseone(10000,0,1000,5000,0.03,0.1,0.2)", true, "0.200000", 4},
        {"iif(1, [1+2]*3, 0)", true, "9", 4},
        {"iif(0, 1, str(\"a]b\", 1))", true, "]b", 5},
        {"caseif(1,2)", false, "", -11},
        {"caseif()", true, "0", 4},
        {"caseif(7.50)", true, "7.50", 4},
        {"caseif(1,\"a\",2)", false, "", -14},
    });
}

// Lengths and offsets count a Chinese character as two. A cut through the middle of one drops it
// whole: left("总额", 3) keeps 总 alone, and str("a总额", 2) starts inside 总 and so gives 额.
TEST(CCaculate, TextFunctions)
{
    // formatcode pads on the left and fails with -3 when the value is longer than the width or the
    // filler is more than one character. strrepl replaces from the left without overlap, so aaa
    // becomes ba. A search that evaluates to an empty text, such as 2-2, changes nothing, but a
    // blank argument is an error. A start below 0 counts as 0.
    CheckCases({
        {"formatcode(7,3)", true, "007", 5},
        {"formatcode(7,3,\"*\")", true, "**7", 5},
        {"formatcode(1234,3)", false, "", -3},
        {"formatcode(7,3,\"ab\")", false, "", -3},
        {"formatcode(7,)", false, "", -11},
        {"formatcode(7,\"a\")", false, "", -14},
        {"formatcode(7)", false, "", -11},
        {"formatcode(7,99999999999)", false, "", -3},
        {"len(1.50)", true, "3", 4},
        {"len(\"总额\")", true, "4", 4},
        {"len(0)", true, "0", 4},
        {"val(\"12ab\")", true, "12", 4},
        {"val(\"ab\")", true, "", 4},
        {"val(1.50)", true, "1.5", 4},
        {"str(12345, 1, 2)", true, "23", 5},
        {"str(\"abc\", 5)", true, "", 5},
        {"str(\"abc\", 1, 99)", true, "bc", 5},
        {"str(\"abc\", -1)", true, "abc", 5},
        {"str(\"abc\", \"1\")", false, "", -14},
        {"str(1.50)", true, "1.5", 5},
        {"left(\"abcdef\", 2)", true, "ab", 5},
        {"right(\"abcdef\", 2)", true, "ef", 5},
        {"left(\"总额\", 1)", true, "", 5},
        {"left(\"总额\", 3)", true, "总", 5},
        {"right(\"总额\", 3)", true, "额", 5},
        {"str(\"a总额\", 2)", true, "额", 5},
        {"left(\"abc\")", true, "abc", 5},
        {"strrepl(\"aaa\",\"aa\",\"b\")", true, "ba", 5},
        {"strrepl(\"a-b-c\",\"-\",\"\")", true, "abc", 5},
        {"strrepl(\"abc\",2-2,\"x\")", true, "abc", 5},
        {"strrepl(\"abc\", ,\"x\")", false, "", -11},
        {"strrepl(\"abc\",\"b\")", false, "", -11},
        {"trim(\" \t a b \r\n\")", true, "a b", 5},
        {"triml(\"  a  \")", true, "a  ", 5},
        {"trimr(\"  a  \")", true, "  a", 5},
        {"trim(1.50)", true, "1.50", 5},
        {"trim(\"a\",\"b\")", false, "", -12},
        {"left(\"abc\",1,2)", false, "", -12},
    });
}

// With three arguments round takes the least and the most decimals: 1.23456 with 1 and 3 gives
// 1.235, and 1.5 with 2 and 3 gives 1.50. February follows the Gregorian rule, so 1900 has 28 days
// and 2000 has 29. The length of 102 expected further down is "1." followed by 100 decimals.
TEST(CCaculate, NumberAndDateFunctions)
{
    CheckCases({
        {"round(2.345,2)", true, "2.35", 4},
        {"round(2.5)", true, "3", 4},
        {"round(0.001,2)", true, "", 4},
        {"round(1.23456,1,3)", true, "1.235", 4},
        {"round(1.5,2,3)", true, "1.50", 4},
        {"round(1234567.5)", true, "1234568", 4},
        {"round()", false, "", -11},
        {"round(1,2,3,4)", false, "", -12},
        {"round(1,-5)", true, "1", 4},
        {"money(1005)", true, "壹仟零伍元整", 5},
        {"money(\"1,005\")", true, "零元整", 5},
        {"num(2016)", true, "二○一六", 5},
        {"num(2016.9)", true, "二○一六", 5},
        {"date(1,2)", false, "", -12},
        {"day(2016,2)", true, "29", 4},
        {"day(1900,2)", true, "28", 4},
        {"day(2000,2)", true, "29", 4},
        {"day(2015,12)", true, "31", 4},
        {"day(2016,13)", false, "", -17},
        {"day(2016,0)", false, "", -17},
        {"day(-1,2)", false, "", -16},
        {"day(2016,\"2\")", false, "", -14},
        {"day(2016)", false, "", -11},
        {"changeday(\"20161210\")", true, "2016年12月10日", 5},
        {"changeday(201612)", true, "2016年12月", 5},
        {"changeday(\"\")", true, "", 5},
    });
    // Absurd decimal counts are bounded rather than building huge texts.
    EXPECT_EQ(Calc(QStringLiteral("round(1,999999999)")).text.size(), 102);

    // Without the fixed date the expected texts would hold on one day only. date() returns a text
    // of eight digits, while its parts are numbers and so have no leading zero: March is 3.
    lxtest::FixedClock clock(QDate(2017, 3, 5));
    Outcome o = Calc(QStringLiteral("date()"));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.type, 5);
    EXPECT_EQ(o.text, QStringLiteral("20170305"));
    o = Calc(QStringLiteral("date(0)"));
    EXPECT_EQ(o.text, QStringLiteral("2017"));
    EXPECT_EQ(o.type, 4);
    EXPECT_EQ(Calc(QStringLiteral("date(1)")).text, QStringLiteral("3"));
    EXPECT_EQ(Calc(QStringLiteral("date(2)")).text, QStringLiteral("5"));
}

// date() follows the local calendar, not Greenwich's: in a zone 14 hours
// ahead of it and in one 12 hours behind it.
TEST(CCaculate, DateIsTheLocalDate)
{
    // POSIX zone strings have their sign reversed, so UTC-14 is 14 hours ahead: 20:00 on the 10th
    // is 10:00 on the 11th there, and 9:59 is 23:59 on the 10th. UTC+12 is 12 hours behind, so
    // 11:00 is still the 9th and 12:00 is midnight at the start of the 10th.
    const struct {
        const char* zone;
        QTime utc;
        const char* date;
    } cases[] = {
        {"UTC-14", QTime(20, 0), "20161211"},
        {"UTC-14", QTime(9, 59), "20161210"},
        {"UTC+12", QTime(11, 0), "20161209"},
        {"UTC+12", QTime(12, 0), "20161210"},
    };
    const QByteArray saved = qgetenv("TZ");
    for (const auto& c : cases) {
        qputenv("TZ", c.zone);
        // The C library has to be told to read TZ again after it changes.
        tzset();
        lxtest::FixedClock clock(QDateTime(QDate(2016, 12, 10), c.utc, Qt::UTC));
        EXPECT_EQ(Calc(QStringLiteral("date()")).text, QString::fromLatin1(c.date))
            << c.zone << " " << c.utc.toString().toStdString();
    }
    // A null value means TZ was not set at all, which differs from set but empty. Both are
    // restored as found, since the variable belongs to the whole process and later tests would
    // otherwise run in the last zone.
    if (saved.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", saved);
    }
    tzset();
}

TEST(CCaculateSubclass, VariablesAndFunctionsReachArguments)
{
    TableCalc calc;
    calc.vars[QStringLiteral("#a")] = {QStringLiteral("-3"), 4};
    calc.vars[QStringLiteral("#b")] = {QStringLiteral("x"), 5};
    // Defined by a formula over #a, so twice(abs(#c)) has to carry the variables through two
    // levels of arguments: #c is -6, abs gives 6 and twice gives 12.
    calc.vars[QStringLiteral("#c")] = {QStringLiteral("#a*2"), 0};
    struct C { const char* formula; const char* text; int type; };
    const C cases[] = {
        {"#a*2+1", "-5", 4},
        {"#b+#a", "x-3", 5},
        {"abs(#a)", "3.000000", 4},
        {"twice(#a+1)", "-4", 4},
        {"twice(abs(#c))", "12", 4},
        {"iif(#a<0, #b, 1)", "x", 5},
        {"abs(-1)", "1.000000", 4}, // a built-in name cannot be taken over
    };
    for (const C& c : cases) {
        const Outcome o = Calc(calc, QString::fromUtf8(c.formula));
        EXPECT_TRUE(o.ok) << c.formula << " " << o.message.toStdString();
        EXPECT_EQ(o.text, QString::fromUtf8(c.text)) << c.formula;
        EXPECT_EQ(o.type, c.type) << c.formula;
    }

    Outcome o = Calc(calc, QStringLiteral("1+broken(1)"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, -200);
    EXPECT_EQ(o.message, QString::fromUtf8("broken(1)：自定义错误！"));
    // The failure happens in the child that evaluates the argument, and the message names the
    // variable from there, not the abs around it.
    o = Calc(calc, QStringLiteral("abs(#zz)"));
    EXPECT_EQ(o.code, -6);
    EXPECT_EQ(o.message, QString::fromUtf8("#zz：变量名出错！"));
    o = Calc(calc, QStringLiteral("nothing(1)"));
    EXPECT_EQ(o.code, -7);
}

// What fails inside a variable's definition or a function's own defaults is
// told by the name the user wrote, with its arguments.
TEST(CCaculateSubclass, ErrorsNameTheUsersOwnFunctionOrVariable)
{
    TableCalc calc;
    // month is a function nobody defines, so using #m fails with -7. The expected messages name #m
    // or period(...) instead, because the user never typed month(0).
    calc.vars[QStringLiteral("#m")] = {QStringLiteral("month(0)"), 0};
    calc.vars[QStringLiteral("#bad")] = {QStringLiteral("#a*2"), 0};
    calc.vars[QStringLiteral("#a")] = {QStringLiteral("x"), 5};
    const struct {
        const char* formula;
        int code;
        const char* message;
    } cases[] = {
        {"period(\"1001\")+1", -7, "period(\"1001\")：函数名出错！"},
        {"#m*2", -7, "#m：函数名出错！"},
        {"twice(period(1))", -7, "period(1)：函数名出错！"},
        {"twice(#bad)", -14, "#bad：数据类型不匹配！"},
        // The user's own text keeps its own token.
        {"twice(nothing(2))", -7, "nothing(2)：函数名出错！"},
        {"twice(#zz)", -6, "#zz：变量名出错！"},
        {"twice(1/0)", -2, "twice(1/0)：除数为零！"},
    };
    for (const auto& c : cases) {
        const Outcome o = Calc(calc, QString::fromUtf8(c.formula));
        EXPECT_FALSE(o.ok) << c.formula;
        EXPECT_EQ(o.code, c.code) << c.formula;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.formula;
    }
}

// Each step into the other variable is a new evaluation, so the loop has to be stopped by a limit
// that holds across them. It ends in -1, the code that nesting too deep gives as well.
TEST(CCaculateSubclass, SelfReferringVariablesEndInAnError)
{
    TableCalc calc;
    calc.vars[QStringLiteral("#a")] = {QStringLiteral("#b+1"), 0};
    calc.vars[QStringLiteral("#b")] = {QStringLiteral("#a+1"), 0};
    const Outcome o = Calc(calc, QStringLiteral("#a"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, -1);
}

TEST(CCaculateSubclass, PrepareAndErrorTransfer)
{
    CCaculate parent;
    EXPECT_TRUE(parent.Prepare());
    CCaculate child;
    child.SetErrorCode(-2);
    parent.SetErrorToken(QStringLiteral("f(x)"));
    // The child has a code but no token, so the parent takes the code and keeps its own f(x). Once
    // the child has a token, the second transfer replaces the parent's; this is how the innermost
    // name reaches the message.
    parent.TakeErrorFromChild(child);
    EXPECT_EQ(parent.GetErrorCode(), -2);
    EXPECT_EQ(parent.GetErrorToken(), QStringLiteral("f(x)"));
    child.SetErrorToken(QStringLiteral("+"));
    parent.TakeErrorFromChild(child);
    EXPECT_EQ(parent.GetErrorToken(), QStringLiteral("+"));
}
