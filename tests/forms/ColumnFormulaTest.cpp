// Calculated columns of the common shapes run on the row's numbers: which
// expressions take that way, and that every row, whatever its cells hold,
// gets the very texts the calculator gives it, before and after the number
// columns are formatted.
#include "core/CCaculate.h"
#include "core/NumberFormat.h"
#include "forms/ColumnFormula.h"
#include "shell/CCaculateChild.h"
#include "tests/forms/FormApp.h"

#include <cmath>
#include <cstring>
#include <random>

namespace formtest {
namespace {

// Shown columns 1-3 and 5-6 hold numbers, 4 a text.
const QList<bool> kNumberColumns = {true, true, true, false, true, true};

// Nothing is evaluated here: each expression is offered to ColumnFormula with the column kinds
// above, and the answer read is whether it was compiled. A false entry is no error, since such a
// formula still runs through the calculator.
TEST(ColumnFormulaShapes, CommonShapesAreCompiledAndTheRestLeftToTheCalculator)
{
    // Many refused entries sit next to an accepted one, so the table marks the border of the
    // grammar: "#c1 - -#c2" is taken but "--#c1" is not, and ".5*#c1" is taken but "1e3*#c1" is
    // not.
    const struct {
        const char* expression;
        bool compiled;
    } cases[] = {
        {"#c1*#c2", true},
        {"#c1-#c2", true},
        {"(#c1+#c2+#c3)", true},
        {"(#c1+#c2+#c3)*2", true},
        {"  #c1 /\t#c2 ", true},
        {"-#c1", true},
        {"+#c1", true},
        {"-(#c1-#c2)*#c3", true},
        {"#c1 - -#c2", true},
        {"2.50", true},
        {".5*#c1", true},
        {"#c6*2+#c5", true},
        {"((((#c1))))", true},
        {"#c4+1", false},          // a text column
        {"#c7", false},            // no such column
        {"#c01", false},
        {"#c1%#c2", false},
        {"#c1^2", false},
        {"#c1>#c2", false},
        {"#c1&&#c2", false},
        {"abs(#c1)", false},
        {"#c1 #c2", false},        // the calculator stops at the second
        {"#c1)", false},
        {"(#c1", false},
        {"#c1*", false},
        {"--#c1", false},
        {"1e3*#c1", false},
        {"1,5*#c1", false},
        {"#c1.5", false},
        {"#c1+\"x\"", false},
        {"#c1(2)", false},
        {"#z", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnFormula(QString::fromUtf8(c.expression), kNumberColumns).IsCompiled(), c.compiled)
            << c.expression;
    }
    QString deep = QStringLiteral("#c1");
    // Wraps #c1 in 101 pairs of parentheses. Four pairs are compiled in the table above, so it is
    // the depth and not the parentheses that must turn this one away.
    for (int i = 0; i < 101; ++i) {
        deep = QLatin1Char('(') + deep + QLatin1Char(')');
    }
    EXPECT_FALSE(ColumnFormula(deep, kNumberColumns).IsCompiled()) << "the calculator refuses the nesting";
}

// ReadNumber has to agree with CCaculate::ReadDouble even on cells that are no proper numbers,
// such as "-.", "12abc" or "0x10", because a row's text may be anything and both ways must start
// from the same value.
TEST(ColumnFormulaShapes, NumbersReadAsTheCalculatorReadsThem)
{
    const char* const texts[] = {"", "0", "-0", "007", "12.5", "-12.5", ".5", "-.5", "5.", ".", "-", "-.",
                                 "0.1", "2.675", "0.0000001", "99999999999999.99", "70368744177663.99",
                                 "123456789012345678901234567890", "1234567890123456789012345678901",
                                 "1e5", " 7", "12abc", "abc", "1,234", "0x10", "inf", "nan"};
    for (const char* text : texts) {
        const double expected = CCaculate::ReadDouble(QString::fromLatin1(text));
        const double got = ColumnFormula::ReadNumber(QString::fromLatin1(text));
        // The bytes are compared instead of the values: == would let 0 pass for -0, and would fail
        // two identical NaNs.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << text << ": " << expected << " read as " << got;
    }
    // A one with 400 zeros is 10^400, past the largest double of about 1.8e308, so this compares
    // what both readers do on overflow.
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    EXPECT_EQ(ColumnFormula::ReadNumber(huge), CCaculate::ReadDouble(huge));
}

// One column of the sample document. In these layouts kind 0 is a column holding its own cells and
// kind 2 one calculated from its formula.
struct Shape {
    QString type;
    int kind;
    QString formula;
};

// Builds the six-column document that kNumberColumns describes. The formula under test goes into
// column 5; the two lists must agree on which columns are numbers, or the reference calculation
// would quote the wrong cells.
void MakeDoc(SampleDoc& doc, const QString& formula, const QList<QStringList>& rows)
{
    // Column 6 reads column 5, so a wrong or late result in column 5 shows up twice. With 3 and 4
    // in the first cells and "#c1*#c2" as formula, column 5 gives 12 and column 6 gives 12*2+3 =
    // 27.
    const QList<Shape> columns = {{"NUMBER 13 2", 0, ""}, {"NUMBER 13 2", 0, ""}, {"NUMBER 13 4", 0, ""},
                                  {"STRING", 0, ""},      {"NUMBER 13 2", 2, formula},
                                  {"NUMBER 15 2", 2, "1:#c5*2+#c1"}};
    for (const Shape& c : columns) {
        doc.m_types.append(c.type);
        doc.m_kinds.append(c.kind);
        doc.m_formulas.append(c.formula);
        doc.m_scales.append(0);
        // The type's last character decides the decimals: "NUMBER 13 4" gets 4, all the other
        // columns 2. The text column gets 2 as well, but formatting passes it by.
        doc.m_mostDecimals.append(c.type.endsWith(QLatin1String("4")) ? 4 : 2);
        // The size is taken before the append, so the map becomes 0, 1, 2 and so on: every column
        // is shown, in its own place.
        doc.m_shownMap.append(int(doc.m_shownMap.size()));
    }
    // Gives the second column a scale of 2, so formatting has to multiply its cells by 100 while
    // the calculation before it still sees the unscaled number.
    doc.m_scales[1] = 2;
    doc.m_nShown = int(columns.size());
    doc.m_rows = rows;
}

// A number goes in as bare text without separators, so "1,234.56" becomes 1234.56, and a cell such
// as 2*3 stays an expression. A text is put in quotes to be taken as a string.
QString VariableText(bool number, const QString& cell)
{
    return number ? CLxDoc::StripSeparators(cell) : QLatin1Char('"') + cell + QLatin1Char('"');
}

// Every calculated column through the calculator, row by row: the column
// variables set from the row, each result written and handed on.
void CalculateWithTheCalculator(SampleDoc& doc)
{
    CCaculateChild calc;
    QList<int> columns;
    QStringList expressions;
    // When no columns are prepared the rows stay as they are.
    if (!doc.PrepareFormulaColumns(calc, columns, expressions)) {
        return;
    }
    const int shown = std::min<int>(int(doc.m_shownMap.size()), calc.m_varSet.GetSize());
    for (QStringList& row : doc.m_rows) {
        // All variables are set anew for each row before any formula runs; otherwise values of the
        // previous row would leak into this one.
        for (int i = 0; i < shown; ++i) {
            calc.m_varSet.SetExpression(i, VariableText(kNumberColumns.value(i), row.value(i)));
        }
        for (int k = 0; k < columns.size(); ++k) {
            // The prepared column numbers count from 1, as in #c1, while cells and variables count
            // from 0.
            const int i = columns[k] - 1;
            QString result;
            int type = 0;
            // A failed evaluation leaves an empty cell, and that empty text is also what later
            // formulas of the row read.
            if (!calc.Evaluate(result, type, expressions[k])) {
                result.clear();
            }
            row[i] = result;
            // Hands the result on at once. Without this, column 6 would be worked out from the
            // cell column 5 held before the calculation.
            calc.m_varSet.SetExpression(i, VariableText(kNumberColumns.value(i), result));
        }
    }
}

// The number columns scaled and formatted, read as the calculator reads.
void FormatAsTheCalculatorReads(SampleDoc& doc)
{
    for (int i = 0; i < doc.m_shownMap.size(); ++i) {
        const int c = doc.m_shownMap[i];
        if (!doc.m_types[c].startsWith(QLatin1String("NUMBER"))) {
            continue;
        }
        for (QStringList& row : doc.m_rows) {
            // The scale is a power of ten applied to the value read: 12.5 in the second column,
            // with scale 2, becomes 1250.
            const double value = CCaculate::ReadDouble(CLxDoc::StripSeparators(row[i])) * std::pow(10.0, doc.m_scales[c]);
            row[i] = CLxDoc::StripSeparators(FormatNumber(value, 0, 0, doc.m_mostDecimals[c], true));
        }
    }
}

// Cells of every kind: empty, plain, negative, with separators, large,
// beyond a double's cents, tiny, texts, expressions, quoted numbers.
const char* const kCells[] = {"", "0", "-0", "1", "12.5", "-12.5", "1,234.56", "-1,234,567.891", "0.1", "0.2",
                              "0.3333333", "0.0000001", "0.00000005", "2.675", "0.005", "007", ".5", "-.5", "5.",
                              "99999999999999.99", "-70368744177663.99", "123456789012345678", "999999999999999.9",
                              "1e5", "abc", "12abc", " 7", "2*3", "\"5\"", "1/0"};

// Crosses the 30 cells above with each other for the first two columns, which makes 900 rows, and
// adds 1500 rows of random amounts.
QList<QStringList> Rows()
{
    const QStringList texts = {QStringLiteral("现金"), QString(), QStringLiteral("12"), QStringLiteral("a\"b")};
    const qsizetype n = std::size(kCells);
    QList<QStringList> rows;
    for (qsizetype a = 0; a < n; ++a) {
        for (qsizetype b = 0; b < n; ++b) {
            // The other columns pick cells by index arithmetic: a = 1 and b = 2 give (7+6) % 30 =
            // 13, "2.675", in column 3. The starting cells of columns 5 and 6 matter too, because
            // "#c5+1" and "#c6*2" read them before they are replaced.
            rows.append({QString::fromUtf8(kCells[a]), QString::fromUtf8(kCells[b]),
                         QString::fromUtf8(kCells[(a * 7 + b * 3) % n]), texts[(a + b) % texts.size()],
                         QString::fromUtf8(kCells[(a + b * 5) % n]), QString::fromUtf8(kCells[(a * 11 + b) % n])});
        }
    }
    // Amounts as ledgers hold them: cents, signs, sizes up to the largest
    // amount, some cells empty.
    std::mt19937 random(20160101);
    // The bounds in cents are plus and minus 70368744177663.99, one cent short of 2 to the 46th.
    std::uniform_int_distribution<long long> cents(-7036874417766399LL, 7036874417766399LL);
    std::uniform_int_distribution<int> digits(0, 15);
    // Dividing by a random power of ten spreads the sizes, as a uniform draw would be nearly all
    // huge amounts. 123456789 cents cut by four digits is 12345, written "123.45". Multiples of 9,
    // zero included, give an empty cell.
    auto amount = [&] {
        const long long c = cents(random);
        const long long scaled = c / (long long)std::pow(10.0, digits(random));
        return scaled % 9 == 0 ? QString() : QString::number(double(scaled) / 100.0, 'f', 2);
    };
    for (int i = 0; i < 1500; ++i) {
        rows.append({amount(), amount(), amount(), QString(), amount(), amount()});
    }
    return rows;
}

TEST(ColumnFormulaShapes, EveryRowGetsTheCalculatorsTextsBeforeAndAfterFormatting)
{
    const QStringList formulas = {
        "#c1*#c2", "#c1+#c2", "#c1-#c2", "#c1/#c2", "#c1:3", "#c1:3*2 {合计}", "-#c1", "+#c1", "#c1", "(#c2)",
        "2.50", "#c1*0.17", "#c1 * #c2 / #c3", "(#c1 + #c2) * 1.5 - #c3 / 4", "-(#c1-#c2)*#c3", "#c1/3",
        "#c1*1000000000", "#c5+1", "#c6*2", ".5*#c1", "#c1 - -#c2", "#c1/0", "#c1/0.00000001", "1/#c2",
        "#c1*#c2*#c3*#c1", "#c1*#c2-#c2*#c1",
        // left to the calculator
        "#c1%#c2", "#c1^2", "abs(#c1)", "#c4+1", "#c1>#c2", "#c1 #c2", "#c9", "1e3*#c1", "#c1+\"x\"",
        "iif(#c1>0,#c1,0)", "--#c1", "#c1*(#c2"};
    const QList<QStringList> rows = Rows();
    for (const QString& formula : formulas) {
        SCOPED_TRACE(formula.toStdString());
        // Both documents start from the same rows; one is calculated by the document itself, the
        // other by the plain calculator loop above.
        SampleDoc direct;
        MakeDoc(direct, formula, rows);
        SampleDoc reference;
        MakeDoc(reference, formula, rows);
        direct.CalculateFormulaColumns();
        CalculateWithTheCalculator(reference);
        // Counts over both passes, so a formula reports at most five rows in all. If the raw texts
        // already use these up, the formatted ones are not compared.
        int differing = 0;
        for (qsizetype r = 0; r < rows.size() && differing < 5; ++r) {
            // Whole rows are compared, so a calculation that altered an input cell would fail as
            // well.
            if (direct.m_rows[r] != reference.m_rows[r]) {
                ++differing;
                ADD_FAILURE() << "row " << rows[r].join(QLatin1Char('|')).toStdString() << ": "
                              << direct.m_rows[r].join(QLatin1Char('|')).toStdString() << " against "
                              << reference.m_rows[r].join(QLatin1Char('|')).toStdString();
            }
        }
        // Formatting works on the texts just calculated, so it has to come after the first
        // comparison.
        direct.FormatNumberColumns();
        FormatAsTheCalculatorReads(reference);
        for (qsizetype r = 0; r < rows.size() && differing < 5; ++r) {
            if (direct.m_rows[r] != reference.m_rows[r]) {
                ++differing;
                ADD_FAILURE() << "formatted row " << rows[r].join(QLatin1Char('|')).toStdString() << ": "
                              << direct.m_rows[r].join(QLatin1Char('|')).toStdString() << " against "
                              << reference.m_rows[r].join(QLatin1Char('|')).toStdString();
            }
        }
    }
}

// An evaluation that may be stopped runs through the calculator, which
// honours the stop: the columns come out empty.
TEST(ColumnFormulaShapes, AStoppableEvaluationIsTheCalculatorsAndStops)
{
    SampleDoc doc;
    MakeDoc(doc, QStringLiteral("#c1*#c2"), {{"3", "4", "", "", "old", "old"}});
    CCaculateChild calc;
    QList<int> columns;
    QStringList expressions;
    ASSERT_TRUE(doc.PrepareFormulaColumns(calc, columns, expressions));
    doc.CalculateRowFormulas(calc, columns, expressions, doc.m_rows[0]);
    // Cells 5 and 6: 3*4 = 12, then 12*2+3 = 27. This first run shows that the same calculator
    // gives results as long as no stop is asked for.
    EXPECT_EQ(doc.m_rows[0].mid(4), (QStringList{"12", "27"}));
    calc.SetStopCheck([] { return true; });
    // The cells are set back to "old" so that empty texts afterwards prove the stopped run cleared
    // them and did not just leave them alone.
    doc.m_rows[0] = QStringList{"3", "4", "", "", "old", "old"};
    doc.CalculateRowFormulas(calc, columns, expressions, doc.m_rows[0]);
    EXPECT_EQ(doc.m_rows[0].mid(4), (QStringList{"", ""}));
}

} // namespace
} // namespace formtest
