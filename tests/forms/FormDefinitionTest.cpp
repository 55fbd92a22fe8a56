/*
 * Tests a form definition as a plain value in memory; no database is opened. SampleDefinition
 * supplies a fresh layout wherever a test needs one, and the expected numbers follow from its
 * columns, blocks and fields. The tests cover the mark hidden in the title, the count of field
 * rows, copying and comparing, and the limits that header blocks must keep.
 */
#include "forms/FormDefinition.h"

#include "platform/jet/CDaoDatabase.h"
#include "tests/common/JetFixture.h"
#include "tests/forms/FormPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A voucher-like layout: two header rows, four shown columns and a hidden
// one, a merged caption over the two amounts, head and tail fields.
FormDefinition SampleDefinition(CDaoDatabase* db = nullptr)
{
    FormDefinition d(db, 101, 2);
    d.SetTitle(QStringLiteral("记账凭证"));
    d.nOpen = 1;
    d.nTopNum = 2;
    d.m_columns = {
        FormColumn(101, 2020, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
        FormColumn(102, 1525, 0, 0, QStringLiteral("科目/STRING/LEFT/00/0/")),
        FormColumn(3, 1000, 0, 0, QStringLiteral("辅助/STRING/LEFT/00/0/")),
        FormColumn(104, 1213, 2, 2, QStringLiteral("借方/NUMBER/RIGHT/10/0/")),
        FormColumn(105, 1213, 2, 2, QStringLiteral("贷方/NUMBER/RIGHT/10/0/")),
    };
    // Block columns count the shown columns from 1. 辅助 has type 3 and is hidden, so 借方 is column 3
    // here although it is fourth in the list.
    d.m_headerBlocks = {
        FormHeaderBlock(1, 1, 1, 2, QStringLiteral("摘要")),
        FormHeaderBlock(2, 1, 2, 2, QStringLiteral("科目")),
        FormHeaderBlock(3, 1, 4, 1, QStringLiteral("金额")),
        FormHeaderBlock(3, 2, 3, 2, QStringLiteral("借方")),
        FormHeaderBlock(4, 2, 4, 2, QStringLiteral("贷方")),
    };
    d.m_notes = {
        FormNote(0, 0, 1005, 1, 1, QStringLiteral("日期"), QString()),
        FormNote(0, 1, 860, 0, 1, QStringLiteral("附件"), QString()),
        FormNote(1, 0, 5, 1, 0, QStringLiteral("会计主管"), QStringLiteral("会计主管：")),
        FormNote(1, 2, 1050, 0, 1, QStringLiteral("制单"), QString()),
    };
    return d;
}

TEST(FormDefinitionTest, TitleCarriesThePerPageSumMarkAsALeadingTab)
{
    FormDefinition d;
    d.SetTitle(QStringLiteral("\t现金日记账"));
    EXPECT_EQ(d.sFna, QStringLiteral("现金日记账"));
    EXPECT_EQ(d.m_nPageSum, 1);
    EXPECT_EQ(d.GetTitle(), QStringLiteral("\t现金日记账"));

    // A tab at the end is part of the name. It stays in sFna and sets no mark.
    d.SetTitle(QStringLiteral("银行日记账\t"));
    EXPECT_EQ(d.sFna, QStringLiteral("银行日记账\t"));
    EXPECT_EQ(d.m_nPageSum, 0);
    EXPECT_EQ(d.GetTitle(), QStringLiteral("银行日记账\t"));

    // Only one tab is the mark.
    d.SetTitle(QStringLiteral("\t\t总账"));
    EXPECT_EQ(d.sFna, QStringLiteral("\t总账"));
    EXPECT_EQ(d.GetTitle(), QStringLiteral("\t\t总账"));
}

TEST(FormDefinitionTest, NoteRowCountCountsOneSideAndTheOverlayFieldsUnlessAll)
{
    const FormDefinition d = SampleDefinition();
    struct Case {
        int side, all, rows;
    };
    // The count is the highest row number plus one, so gaps count too: the tail has fields in rows
    // 0 and 2 and gives 3. Without the second argument, fields whose bIsUse is 0 are passed over,
    // which leaves row 0 on either side.
    const Case cases[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 1}, {1, 1, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(d.GetNoteRowCount(c.side, c.all), c.rows) << c.side << "," << c.all;
    }
    EXPECT_EQ(FormDefinition().GetNoteRowCount(0, 1), 0);
}

TEST(FormDefinitionTest, CopiesAreIndependentValuesAndEqualityIgnoresTheDatabase)
{
    // Never opened; only its address matters here.
    CDaoDatabase db;
    const FormDefinition original = SampleDefinition(&db);
    FormDefinition copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.m_pDatabase, &db);

    // Qt lists share their data until one of them is written to. These writes go through the copy
    // and must not reach the original.
    copy.m_columns[0].sFormula = QStringLiteral("摘要二/MDBSTRING/LEFT/00/0/");
    copy.m_headerBlocks.removeLast();
    copy.m_notes[0].sWords = QStringLiteral("2016-01-01");
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.m_columns[0].sFormula, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/"));
    EXPECT_EQ(original.m_headerBlocks.size(), 5);
    EXPECT_TRUE(original.m_notes[0].sWords.isEmpty());

    FormDefinition other;
    other.Copy(original);
    // The two definitions now differ in their database pointer alone and still have to be equal.
    other.m_pDatabase = nullptr;
    EXPECT_EQ(other, original);

    // Every compared field tells.
    const std::function<void(FormDefinition&)> changes[] = {
        [](FormDefinition& d) { d.nFlag = 102; },
        [](FormDefinition& d) { d.nForm = 3; },
        [](FormDefinition& d) { d.sFna += QLatin1Char(' '); },
        [](FormDefinition& d) { d.nOpen = 0; },
        [](FormDefinition& d) { d.nTopNum = 1; },
        [](FormDefinition& d) { d.m_nPageSum = 1; },
        [](FormDefinition& d) { d.m_columns[4].nMore = 4; },
        [](FormDefinition& d) { d.m_headerBlocks[2].nCol2 = 5; },
        [](FormDefinition& d) { d.m_notes[3].bIsUse = 1; },
        [](FormDefinition& d) { std::swap(d.m_notes[0], d.m_notes[1]); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        FormDefinition changed = original;
        changes[i](changed);
        EXPECT_NE(changed, original) << i;
    }
}

TEST(FormDefinitionTest, BlocksInsideLieWithinTheShownColumnsAndHeaderRows)
{
    FormDefinition d = SampleDefinition(); // four shown columns, two header rows
    EXPECT_EQ(d.GetShownCount(), 4);
    struct Case {
        int col1, row1, col2, row2;
        bool inside;
    };
    // Both ends are included and counting starts at 1. Column 5 is outside although the definition
    // has five columns, because one is hidden. A block whose end lies before its start is never
    // inside.
    const Case cases[] = {
        {1, 1, 4, 2, true},  {4, 2, 4, 2, true},  {0, 1, 1, 1, false}, {1, 0, 1, 1, false},
        {4, 1, 5, 1, false}, {1, 1, 1, 3, false}, {3, 1, 2, 1, false}, {1, 2, 1, 1, false},
        {-2, -1, -1, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.IsBlockInside(FormHeaderBlock(c.col1, c.row1, c.col2, c.row2, QString())), c.inside)
            << c.col1 << "," << c.row1 << "," << c.col2 << "," << c.row2;
    }

    // One stray block goes to each end of the list, one past the fourth shown column and one past
    // the second header row. Both have to go while the blocks between them keep their order.
    d.m_headerBlocks.append(FormHeaderBlock(5, 1, 5, 2, QStringLiteral("多余")));
    d.m_headerBlocks.prepend(FormHeaderBlock(1, 3, 1, 3, QStringLiteral("第三行")));
    EXPECT_EQ(d.RemoveStrayHeaderBlocks(), 2);
    EXPECT_EQ(d.m_headerBlocks, SampleDefinition().m_headerBlocks);
}

} // namespace
