// Malformed formulas end in an error code, never in a crash or a hang.
#include "core/CCaculate.h"

#include <QHash>
#include <gtest/gtest.h>

#include <random>

namespace {

// Offers one variable of each kind a formula can meet: a negative number (#a), a text (#b), one
// defined by another formula (#c) and one that refers to itself (#d). The values are fixed in
// code, so a child calculator needs no context copied.
class FuzzCalc : public CCaculate
{
public:
    bool GetVariable(const QString& name, QString& result, int& type) override
    {
        if (name == QLatin1String("#a")) {
            result = QStringLiteral("-2.5");
            type = TypeNumber;
            return true;
        }
        if (name == QLatin1String("#b")) {
            result = QStringLiteral("text");
            type = TypeText;
            return true;
        }
        if (name == QLatin1String("#c")) {
            return EvaluateInChild(QStringLiteral("#a*2 // c"), result, &type, false, true);
        }
        // The definition of #d asks for #d again, so the recursion has to be cut off by the
        // calculator; DeepAndLongFormulas expects code -1 for it.
        if (name == QLatin1String("#d")) {
            return EvaluateInChild(QStringLiteral("#d+1"), result, &type, false, false);
        }
        return CCaculate::GetVariable(name, result, type);
    }

    // The child has to be a FuzzCalc too, or #a inside the definition of #c would be an unknown
    // name.
    std::unique_ptr<CCaculate> CreateChild() const override { return std::make_unique<FuzzCalc>(); }
};

struct Outcome
{
    bool ok = false;
    QString text;
    int type = 0;
    int code = 0;
    QString message;
};

// Evaluates in a new calculator and checks what holds for any formula: GetErrorText returns true
// exactly when Evaluate failed, and the position lies within 0 and the formula's length. The
// length itself is allowed, since the scan may stand after the last character.
Outcome Evaluate(const QString& formula, bool preprocess = false)
{
    FuzzCalc calc;
    calc.SetPreprocess(preprocess);
    Outcome o;
    o.ok = calc.Evaluate(o.text, o.type, formula);
    int position = 0;
    const bool error = calc.GetErrorText(o.code, o.message, position);
    EXPECT_EQ(error, !o.ok) << formula.toStdString();
    EXPECT_GE(position, 0);
    EXPECT_LE(position, formula.size());
    return o;
}

void ExpectSane(const QString& formula, const Outcome& o)
{
    if (o.ok) {
        // 4 is a number and 5 a text; 100 is what preprocessing gives for a formula with nothing
        // to calculate, such as a lone note.
        EXPECT_TRUE(o.type == 4 || o.type == 5 || o.type == 100) << formula.toStdString();
    } else {
        EXPECT_GE(o.code, -17) << formula.toStdString();
        EXPECT_LE(o.code, -1) << formula.toStdString();
        EXPECT_FALSE(o.message.isEmpty()) << formula.toStdString();
    }
}

} // namespace

TEST(CCaculateFuzz, RandomFormulasEndInAResultOrAnErrorCode)
{
    // Openings, closings, quotes and comment marks are separate pieces, so random joins give
    // unbalanced nesting and unclosed texts far more often than valid formulas.
    const char* const pieces[] = {
        "0", "1", "2.5", "1e3", "12ab", ".", "-0", "99999999999999999999", "#a", "#b", "#c", "#d", "#x", "#a%b",
        "abc", "总额", "\"", "\"s\"", "\"a,b\"", "\"//\"", "+", "-", "*", "/", "%", "^", "&&", "||", "&", "|", "!",
        "=", "!=", "<", ">", "<=", ">=", "(", ")", "[", "]", ",", " ", "\n", "\t", "//", "/*", "*/", "{", "}", "3:",
        ":", "abs(", "sqrt(", "int(", "iif(", "caseif(", "caseone(", "strrepl(", "formatcode(", "round(", "len(",
        "val(", "str(", "left(", "right(", "trim(", "triml(", "trimr(", "date(", "day(", "money(", "num(",
        "changeday(", "foo(", "a(", "b[",
    };
    const int count = int(sizeof(pieces) / sizeof(pieces[0]));
    // The fixed seed repeats the same formulas on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 gen(4242);
    std::uniform_int_distribution<int> pick(0, count - 1);
    std::uniform_int_distribution<int> length(1, 24);
    for (int i = 0; i < 20000; ++i) {
        QString formula;
        const int n = length(gen);
        for (int k = 0; k < n; ++k) {
            formula += QString::fromUtf8(pieces[pick(gen)]);
        }
        const bool preprocess = (i % 3) == 0;
        const Outcome first = Evaluate(formula, preprocess);
        ExpectSane(formula, first);
        // The compiled form is reused: a second evaluation answers alike.
        const Outcome again = Evaluate(formula, preprocess);
        // Each call of Evaluate builds its own FuzzCalc, so a difference here can only come from
        // state kept outside the object.
        EXPECT_EQ(first.ok, again.ok) << formula.toStdString();
        EXPECT_EQ(first.text, again.text) << formula.toStdString();
        EXPECT_EQ(first.message, again.message) << formula.toStdString();
    }
}

TEST(CCaculateFuzz, RandomBytesEndInAResultOrAnErrorCode)
{
    std::mt19937 gen(777);
    // Starts at 1, so no null character is produced, but control characters are. The length may be
    // 0, which covers the empty formula.
    std::uniform_int_distribution<int> ch(1, 0x7f);
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 20000; ++i) {
        QString formula;
        const int n = length(gen);
        for (int k = 0; k < n; ++k) {
            formula += QChar(char16_t(ch(gen)));
        }
        ExpectSane(formula, Evaluate(formula, (i % 2) == 0));
    }
}

TEST(CCaculateFuzz, DeepAndLongFormulas)
{
    struct Case { QString formula; bool ok; int code; };
    const int deep = 100000;
    // Nesting 100000 deep must end in -1, while equally long flat chains must succeed. The two
    // caseif rows differ by one argument: 20001 are accepted, 20002 give -11, as an even count
    // does in caseif(1,2). The last row has operands just past the 32-bit range, where an integer
    // remainder of -2147483648 by -1 would overflow.
    const std::vector<Case> cases = {
        {QString(deep, u'(') + QStringLiteral("1") + QString(deep, u')'), false, -1},
        {QString(deep, u'[') + QStringLiteral("1"), false, -1},
        {QStringLiteral("abs(").repeated(5000) + QStringLiteral("1") + QString(5000, u')'), false, -1},
        {QStringLiteral("iif(1,").repeated(3000), false, -5},
        {QStringLiteral("-(").repeated(deep) + QStringLiteral("1"), false, -1},
        {QStringLiteral("1+").repeated(deep) + QStringLiteral("1"), true, 0},
        {QStringLiteral("2^").repeated(deep) + QStringLiteral("1"), true, 0},
        {QString(deep, u'-') + QStringLiteral("1"), false, -8},
        {QString(deep, u')'), false, -1},
        {QStringLiteral("\"") + QString(1000000, u'x') + QStringLiteral("\""), true, 0},
        {QStringLiteral("\"") + QString(1000000, u'x'), false, -13},
        {QStringLiteral("caseif(1") + QStringLiteral(",1").repeated(20000) + QStringLiteral(")"), true, 0},
        {QStringLiteral("caseif(1") + QStringLiteral(",1").repeated(20001) + QStringLiteral(")"), false, -11},
        {QStringLiteral("#d"), false, -1},
        {QStringLiteral("formatcode(1,2000000000)"), false, -3},
        {QStringLiteral("str(\"abc\",2000000000,2000000000)"), true, 0},
        {QStringLiteral("2147483647.9%1.5+(-2147483649%-1.5)"), true, 0},
    };
    for (const Case& c : cases) {
        // Formulas run to a million characters, so the failure messages quote just the first 40.
        const Outcome o = Evaluate(c.formula);
        EXPECT_EQ(o.ok, c.ok) << c.formula.left(40).toStdString() << " " << o.message.left(80).toStdString();
        if (!c.ok) {
            EXPECT_EQ(o.code, c.code) << c.formula.left(40).toStdString();
        }
    }
    // The same formulas through the preprocessing path.
    for (const Case& c : cases) {
        // Only sanity is asked here, as the expected codes above belong to the path without
        // preprocessing. The whole formula is evaluated; the shortened one serves for messages.
        ExpectSane(c.formula.left(40), Evaluate(c.formula, true));
    }
}
