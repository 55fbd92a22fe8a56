/*
 * Pins down how a form column is encoded: the slash-separated spec text in sFormula and the packed
 * numbers beside it. ParseSpec turns the text into a FormColumnSpec and fills gaps with defaults,
 * while FormatSpec writes a spec back in one normal form and may also change the column's nType.
 * The two directions are tested with tables of cases, then together as a round trip. The last test
 * covers the id, the shown state and the widths read from the number codes, and comparison and
 * copying of columns.
 */
#include "forms/FormColumn.h"

#include "platform/jet/CDaoDatabase.h"
#include "tests/common/JetFixture.h"
#include "tests/forms/FormPrinters.h"

#include <gtest/gtest.h>

namespace {

// The spec text as "caption|type|alignment|sum mode|kind|scale|formula".
QString Fields(const FormColumnSpec& s)
{
    // Joined with bars because a formula may itself contain slashes; one string also lets a
    // failure show all seven fields together.
    return QStringList{s.caption, s.type, s.alignment, QString::number(s.sumMode), QString::number(s.kind),
                       QString::number(s.scale), s.formula}
        .join(QLatin1Char('|'));
}

TEST(FormColumnSpecTest, ParsesEachFieldOrItsDefault)
{
    struct Case {
        const char* spec;
        const char* fields;
    };
    // In a fourth field of two or more characters the first is the sum mode and the last the kind:
    // 20 gives 2 and 0, and 112 gives 1 and 2 with the middle digit ignored. Whatever follows the
    // fifth slash is the formula, so a/b/c/ stays whole.
    const Case cases[] = {
        {"金额/NUMBER/RIGHT/11/-4/", "金额|NUMBER|RIGHT|1|1|-4|"},
        {"摘要", "摘要|MDBSTRING|LEFT|0|0|0|"},
        // One digit is the kind; the sum mode stays 1, for NUMBER types only.
        {"数量/NUMBER 1 13/RIGHT/2", "数量|NUMBER 1 13|RIGHT|1|2|0|"},
        {"说明/STRING/MID/2", "说明|STRING|MID|0|2|0|"},
        {"合计/NUMBER/RIGHT/22/0/[3]+[4]/2", "合计|NUMBER|RIGHT|2|2|0|[3]+[4]/2"},
        {"余额/NUMBER/RIGHT/20/2/a/b/c/", "余额|NUMBER|RIGHT|2|0|2|a/b/c/"},
        // Missing and empty fields keep their defaults.
        {"", "|MDBSTRING|LEFT|0|0|0|"},
        {"////", "|MDBSTRING|LEFT|0|0|0|"},
        {"/NUMBER", "|NUMBER|LEFT|1|0|0|"},
        {"日期//RIGHT", "日期|MDBSTRING|RIGHT|0|0|0|"},
        {"借方/NUMBER/RIGHT/11/-2", "借方|NUMBER|RIGHT|1|1|-2|"},
        {"借方/NUMBER/RIGHT//3/", "借方|NUMBER|RIGHT|1|0|3|"},
        // Texts that are not numbers read as 0; fractions are cut.
        {"a/NUMBER/LEFT/1x/abc/f", "a|NUMBER|LEFT|1|0|0|f"},
        {"a/NUMBER/LEFT/x1/2.9/", "a|NUMBER|LEFT|0|1|2|"},
        {"a/NUMBER/LEFT/ 2/-1/", "a|NUMBER|LEFT|0|2|-1|"},
        {"a/NUMBER/LEFT/112/0/", "a|NUMBER|LEFT|1|2|0|"},
    };
    for (const Case& c : cases) {
        FormColumn column;
        column.sFormula = QString::fromUtf8(c.spec);
        EXPECT_EQ(Fields(column.ParseSpec()), QString::fromUtf8(c.fields)) << c.spec;
    }
}

TEST(FormColumnSpecTest, FormatsTheSixFieldsAndDropsTheIdOfFormulaColumns)
{
    struct Case {
        int type;
        FormColumnSpec spec;
        const char* text;
        int typeAfter;
    };
    // The arguments do not follow the order of the text: kind comes first and sum mode last, while
    // the text puts the sum mode before the kind. Kind 2, scale 0 and sum mode 1 are thus written
    // as 12/0/.
    const auto spec = [](const char* caption, const char* type, const char* alignment, int kind,
                         const char* formula, int scale, int sumMode) {
        FormColumnSpec s;
        s.caption = QString::fromUtf8(caption);
        s.type = QString::fromUtf8(type);
        s.alignment = QString::fromUtf8(alignment);
        s.kind = kind;
        s.formula = QString::fromUtf8(formula);
        s.scale = scale;
        s.sumMode = sumMode;
        return s;
    };
    // Kinds 1 and 2 lose the column id but keep the hundred that marks a shown column: 107 becomes
    // 100 and 7 becomes 0. Kinds outside that range, here 7 and -1, are written as 0 and the id
    // stays. A type that is not a NUMBER gets sum mode 0 whatever was asked, and an empty
    // alignment becomes LEFT.
    const Case cases[] = {
        {107, spec("金额", "NUMBER", "RIGHT", 1, "", -4, 1), "金额/NUMBER/RIGHT/11/-4/", 100},
        {107, spec("金额", "NUMBER", "RIGHT", 2, "[1]*2", 0, 2), "金额/NUMBER/RIGHT/22/0/[1]*2", 100},
        {7, spec("金额", "NUMBER", "RIGHT", 2, "", 0, 1), "金额/NUMBER/RIGHT/12/0/", 0},
        {107, spec("摘要", "", "", 0, "", 0, 1), "摘要/STRING/LEFT/00/0/", 107},
        {112, spec("名称", "MDBSTRING", "MID", 7, "", 0, 0), "名称/MDBSTRING/MID/00/0/", 112},
        {112, spec("名称", "STRING", "LEFT", -1, "", 0, 2), "名称/STRING/LEFT/00/0/", 112},
        {3, spec("", "NUMBER 1 13", "RIGHT", 0, "", 2, 0), "/NUMBER 1 13/RIGHT/00/2/", 3},
    };
    for (const Case& c : cases) {
        FormColumn column(c.type, 1210, 2, 2, QString());
        column.FormatSpec(c.spec);
        EXPECT_EQ(column.sFormula, QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(column.nType, c.typeAfter) << c.text;
        // Writing a spec touches the text and the type only; the width code must come through
        // unchanged.
        EXPECT_EQ(column.nFact, 1210);
    }
}

TEST(FormColumnSpecTest, WrittenSpecsReadBackTheSame)
{
    // Formulas keep their slashes; captions keep characters that look like
    // placeholders.
    const char* const specs[] = {
        "金额/NUMBER/RIGHT/11/-4/",
        "比率/NUMBER/RIGHT/22/-2/[3]/[4]*100",
        "路径/STRING/LEFT/01/0/a/b//c/",
        "%1 的%2/STRING/MID/00/0/%3",
        "张三's/MDBSTRING/LEFT/02/5/iif([1]>0,'/','')",
    };
    for (const char* text : specs) {
        FormColumn column(105, 800, 0, 2, QString::fromUtf8(text));
        const FormColumnSpec parsed = column.ParseSpec();
        // Starts with an empty text, so what is compared can only come from the parsed spec. The
        // samples are already in normal form; a short one such as 数量/NUMBER/RIGHT/2 would come
        // back as 数量/NUMBER/RIGHT/12/0/ and fail the text comparison.
        FormColumn written(105, 800, 0, 2, QString());
        written.FormatSpec(parsed);
        EXPECT_EQ(written.sFormula, column.sFormula) << text;
        EXPECT_EQ(written.ParseSpec(), parsed) << text;
    }

    // An empty type is written as STRING and reads back so.
    FormColumn column;
    FormColumnSpec noType;
    // This case does not survive the round trip: an empty type comes back as STRING, whereas a
    // type missing from the text is read as MDBSTRING.
    noType.type.clear();
    column.FormatSpec(noType);
    EXPECT_EQ(column.ParseSpec().type, QStringLiteral("STRING"));
}

TEST(FormColumnTest, IdShownAndWidthsComeFromTheCodes)
{
    // The type 112 is 100 for shown plus the id 12, and 1508 is a display width of 15 followed by
    // an edit width of 8. The hidden column below has the same id without the hundred.
    const FormColumn shown(112, 1508, 0, 2, QStringLiteral("a"));
    EXPECT_EQ(shown.ColumnId(), 12);
    EXPECT_TRUE(shown.IsShown());
    EXPECT_EQ(shown.DisplayWidth(), 15);
    EXPECT_EQ(shown.EditWidth(), 8);
    const FormColumn hidden(12, 1508, 0, 2, QStringLiteral("a"));
    EXPECT_EQ(hidden.ColumnId(), 12);
    EXPECT_FALSE(hidden.IsShown());

    // Equal in all five fields, and copies stand alone.
    FormColumn copy = shown;
    EXPECT_EQ(copy, shown);
    copy.sFormula += QLatin1Char('/');
    EXPECT_NE(copy, shown);
    EXPECT_EQ(shown.sFormula, QStringLiteral("a"));
    // Raises one number at a time in a fresh copy, so a comparison that skipped a field would fail
    // with that field's index. The fifth field, the text, was covered just above.
    for (int field = 0; field < 4; ++field) {
        FormColumn other = shown;
        int* values[] = {&other.nType, &other.nFact, &other.nLess, &other.nMore};
        ++*values[field];
        EXPECT_NE(other, shown) << field;
    }
}

} // namespace
