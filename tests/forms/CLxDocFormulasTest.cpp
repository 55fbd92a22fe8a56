// Calculated and number columns: column ranges in formulas, the evaluation
// of calculated columns row by row in their order, and the scaling and
// formatting of number columns.
#include "shell/CCaculateChild.h"
#include "tests/forms/FormApp.h"

namespace formtest {
namespace {

using Formulas = FormApp;

TEST(ColumnRanges, ARangeBecomesTheSumOfItsColumnsInParentheses)
{
    const QList<QPair<QString, QString>> cases = {
        {"#c2:4+1", "(#c2+#c3+#c4)+1"},
        {"#c5:3", "(#c3)"},
        {"#c3:3", "(#c3)"},
        {"#c10:12/2", "(#c10+#c11+#c12)/2"},
        {"#c1:2*#c3:4", "(#c1+#c2)*(#c3+#c4)"},
        {"abs(#c1:2)", "abs((#c1+#c2))"},
        {"#c1+#c2", "#c1+#c2"},
        {"\"12:30\"+#c1:2", "\"12:30\"+#c1:2"},   // the first ":" is not a range: nothing more is read
        {"#c2:", "#c2:"},
        {"c:2", "c:2"},
        {"#c2:x", "(#c)x"},
    };
    for (const auto& [expression, expanded] : cases) {
        EXPECT_EQ(CLxDoc::ExpandColumnRanges(expression), expanded) << expression.toStdString();
    }
}

// One row per case in a document of one column of each kind of type.
TEST(NumberColumns, AreScaledFormattedAndWrittenWithoutSeparators)
{
    struct Case {
        QString cell;
        int scale;
        int decimals;
        QString shown;
    };
    const QList<Case> cases = {
        {"1,234.5", -3, 4, "1.2345"},
        {"", 0, 2, "0"},
        {"abc", 0, 2, "0"},
        {"12abc", 0, 2, "12"},
        {"-1,000", 2, 0, "-100000"},
        {"0.005", 0, 2, "0.01"},
        {"-0.005", 0, 2, "-0.01"},
        {"1234567.891", 0, 2, "1234567.89"},
        {"1234567.891", 0, 0, "1234568"},
        {"2.50", 0, 4, "2.5"},
        {" 7", 1, 0, "70"},
    };
    for (const Case& c : cases) {
        SampleDoc doc;
        doc.m_types = {QStringLiteral("STRING"), QStringLiteral("NUMBER 13 2"), QStringLiteral("NUMBERS")};
        doc.m_scales = {0, c.scale, 0};
        doc.m_mostDecimals = {2, c.decimals, 3};
        doc.m_shownMap = {1, 0, 2};
        doc.m_nShown = 3;
        doc.m_rows = {{c.cell, c.cell, QStringLiteral("9")}};
        doc.FormatNumberColumns();
        EXPECT_EQ(doc.m_rows[0][0], c.shown) << c.cell.toStdString();
        EXPECT_EQ(doc.m_rows[0][1], c.cell);
        // Any type that begins with NUMBER is a number type.
        EXPECT_EQ(doc.m_rows[0][2], QStringLiteral("9"));
    }
}

// A document whose shown columns are the given ones, in display order.
struct ColumnSpec {
    QString type;
    int kind;
    QString formula;
};

void Shape(SampleDoc& doc, const QList<ColumnSpec>& columns, const QList<QStringList>& rows)
{
    doc.m_shownMap.clear();
    for (int i = 0; i < columns.size(); ++i) {
        doc.m_types.append(columns[i].type);
        doc.m_kinds.append(columns[i].kind);
        doc.m_formulas.append(columns[i].formula);
        doc.m_scales.append(0);
        doc.m_mostDecimals.append(2);
        doc.m_shownMap.append(i);
    }
    doc.m_nShown = int(columns.size());
    doc.m_rows = rows;
}

TEST(FormulaColumns, EachRowIsCalculatedFromItsOwnCellsWithSeparatorsIgnored)
{
    SampleDoc doc;
    Shape(doc,
          {{"STRING", 0, ""}, {"NUMBER 13 2", 0, ""}, {"NUMBER 13 2", 0, ""},
           {"NUMBER 13 2", 2, "#c2-#c3 // what is left"}, {"NUMBER 13 2", 2, "#c2:3 {合计} /* both */"},
           {"NUMBER 13 2", 1, "#c2*100"}},
          {{"1", "1,000", "250.5", "x", "", "7"}, {"2", "", "3", "", "", ""}});
    doc.CalculateFormulaColumns();
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][3]), 749.5);
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][4]), 1250.5);
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[1][3]), -3);
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[1][4]), 3);
    // Only calculated columns (kind 2) are evaluated.
    EXPECT_EQ(doc.m_rows[0][5], QStringLiteral("7"));
    EXPECT_EQ(doc.m_rows[0][0], QStringLiteral("1"));
}

// 4 is numbered 1 and feeds 3, numbered 2; 5 has no number and goes first.
TEST(FormulaColumns, LowerOrderNumbersAreEvaluatedFirstAndUnnumberedOnesBeforeAll)
{
    SampleDoc doc;
    Shape(doc,
          {{"NUMBER", 0, ""}, {"NUMBER", 0, ""}, {"NUMBER", 2, " 2:#c4+1"}, {"NUMBER", 2, "1:#c5+1"},
           {"NUMBER", 2, "#c1*10"}},
          {{"1", "", "0", "0", "0"}});
    doc.CalculateFormulaColumns();
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][4]), 10);
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][3]), 11);
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][2]), 12);
}

// Equal numbers go in display order: the second sees the first's result.
TEST(FormulaColumns, EqualOrderNumbersKeepTheirDisplayOrder)
{
    SampleDoc doc;
    Shape(doc, {{"NUMBER", 2, "3:#c4+1"}, {"NUMBER", 2, "3:#c1+1"}, {"NUMBER", 2, "2:#c1"}, {"NUMBER", 0, ""}},
          {{"0", "0", "0", "5"}});
    doc.CalculateFormulaColumns();
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][0]), 6);
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][1]), 7);
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][2]), 0);
}

TEST(FormulaColumns, TextColumnsAreQuotedAndACellTheCalculatorRejectsLeavesItsResultEmpty)
{
    SampleDoc doc;
    Shape(doc, {{"STRING", 0, ""}, {"MDBSTRING", 2, "#c1"}, {"NUMBER", 0, ""}, {"NUMBER", 2, "#c3*2"}},
          {{"现金", "old", "4", "old"}, {"a\"+", "old", "abc", "old"}, {"", "old", "", "old"}});
    doc.CalculateFormulaColumns();
    EXPECT_EQ(doc.m_rows[0][1], QStringLiteral("现金"));
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[0][3]), 8);
    EXPECT_EQ(doc.m_rows[1][1], QString());
    EXPECT_EQ(doc.m_rows[1][3], QString());
    EXPECT_EQ(doc.m_rows[2][1], QString());
    EXPECT_EQ(CCaculate::ReadDouble(doc.m_rows[2][3]), 0);
}

TEST(FormulaColumns, AFaultyExpressionIsShownOnceAndNoColumnIsCalculated)
{
    const QList<QPair<QString, QString>> faults = {
        // A comment opener inside a text that is never closed.
        {"#c1+\"a//b", "栏公式：“#c1+\"a//b”出错！"},
        {"#c1+\"a/*b", "栏公式：“#c1+\"a/*b”出错！"},
        {"\"{x\"+\"{y", "栏公式：“\"{x\"+\"{y”出错！"},
    };
    for (const auto& [formula, message] : faults) {
        SampleDoc doc;
        Shape(doc, {{"NUMBER", 0, ""}, {"NUMBER", 2, "#c1+1"}, {"NUMBER", 2, formula}}, {{"1", "a", "b"}});
        lxtest::UiScript ui;
        ui.ExpectMessage(message, fw::IDOK);
        doc.CalculateFormulaColumns();
        EXPECT_EQ(doc.m_rows[0], (QStringList{"1", "a", "b"})) << formula.toStdString();
    }
}

TEST(FormulaColumns, NothingIsPreparedWithoutACalculatedColumnOrWithoutRows)
{
    SampleDoc plain;
    Shape(plain, {{"NUMBER", 0, ""}, {"NUMBER", 1, "#c1+1"}}, {{"1", "x"}});
    CCaculateChild calc;
    QList<int> columns;
    QStringList expressions;
    EXPECT_FALSE(plain.PrepareFormulaColumns(calc, columns, expressions));
    plain.CalculateFormulaColumns();
    EXPECT_EQ(plain.m_rows[0], (QStringList{"1", "x"}));

    SampleDoc empty;
    Shape(empty, {{"NUMBER", 2, "/* broken"}}, {});
    // No rows: not even a faulty expression is looked at.
    EXPECT_FALSE(empty.PrepareFormulaColumns(calc, columns, expressions));
}

TEST(FormulaColumns, PreparingGivesDisplayPositionsRewrittenExpressionsAndOneVariablePerShownColumn)
{
    SampleDoc doc;
    Shape(doc, {{"NUMBER", 0, ""}, {"STRING", 0, ""}, {"NUMBER", 2, "1:#c1:2 /*x*/"}, {"NUMBER", 2, "#c1"}},
          {{"1", "2", "", ""}});
    // Shown in another order than defined: display 1 is column 3.
    doc.m_shownMap = {3, 0, 1, 2};
    CCaculateChild calc;
    QList<int> columns;
    QStringList expressions;
    ASSERT_TRUE(doc.PrepareFormulaColumns(calc, columns, expressions));
    EXPECT_EQ(columns, (QList<int>{1, 4}));
    EXPECT_EQ(expressions, (QStringList{"#c1", "(#c1+#c2) "}));
    ASSERT_GE(calc.m_varSet.GetSize(), 4);
    const QList<QPair<QString, int>> variables = {{"#c1", 4}, {"#c2", 4}, {"#c3", 5}, {"#c4", 4}};
    for (int i = 0; i < variables.size(); ++i) {
        EXPECT_EQ(calc.m_varSet.GetAt(i).m_name, variables[i].first);
        EXPECT_EQ(calc.m_varSet.GetAt(i).m_type, variables[i].second);
    }
}

// The ledger's 余额 is 借方 - 贷方 of each loaded row, then formatted.
TEST_F(Formulas, AFormOpenedWithRowsCalculatesAndFormatsItsColumns)
{
    Script().rows = {{"20160105", "收款", "1,000", "250.5"}, {"20160106", "付款", "", "30"}};
    SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->m_rows[0], (QStringList{"20160105", "收款", "1000", "250.5", "749.5"}));
    EXPECT_EQ(doc->m_rows[1], (QStringList{"20160106", "付款", "0", "30", "-30"}));

    // A new form calculates nothing.
    SampleDoc* fresh = Open(ledger(), 1, 0);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->m_rows[0], QStringList(5));
}

} // namespace
} // namespace formtest
