/*
 * Exercises the CellText functions that take apart, edit and format the text of a report cell. A
 * cell's text is one string: up to four parts divided by kPartSeparator, with format codes that
 * start at kEsc and, where they carry an argument, end at kFs. Caret and range positions count
 * visible text in GBK bytes, so a Chinese character takes two, while string indexes count QChars.
 * Tests that need a grid build one with MakeGrid, run a function on it and compare the stored cell
 * texts afterwards.
 */
#include "report/CellText.h"

#include "core/CFileTool.h"
#include "platform/GbkText.h"
#include "report/CLxbbData.h"
#include "tests/report/ReportGridFixtures.h"

#include <gtest/gtest.h>

using namespace CellText;
using reporttest::Cell;
using reporttest::MakeGrid;

namespace {

// Cell texts written readably: "{" stands for ESC, "}" for FS and "|" for
// the part separator 0x01.
QString T(const char* readable)
{
    // Every brace and bar is turned into its control character, so a test text can't hold one of
    // these three as plain text.
    QString text = QString::fromUtf8(readable);
    text.replace(QLatin1Char('{'), QChar(kEsc));
    text.replace(QLatin1Char('}'), QChar(kFs));
    text.replace(QLatin1Char('|'), QChar(kPartSeparator));
    return text;
}

// The expectations below rest on this font: going back to it writes {P14}{O宋体}, and
// CompactFormatCodes drops just those codes at the start of a text.
LOGFONT DefaultFont()
{
    LOGFONT font;
    CFileTool::DefaultFont(font);
    return font;
}

// Parts count from 0, the shown text. An empty or absent part yields part 0 instead: part 1 of
// "{G收入||a>0" and part 7 of "{G收入" both give 收入. With keepCodes the codes that lead the shown text
// are put before the part asked for, so part 1 of the full example is "{Gbb(1)".
TEST(CellParts, ExtractFallsBackToTheShownTextForAnEmptyLayer)
{
    struct Case {
        const char* text;
        int n;
        bool keepCodes;
        const char* expected;
    };
    const Case cases[] = {
        {"word", 1, false, "word"},
        {"word", 1, true, "word"},
        {"{G收入|bb(1)|a>0|5", 0, true, "{G收入"},
        {"{G收入|bb(1)|a>0|5", 0, false, "收入"},
        {"{G收入|bb(1)|a>0|5", 1, true, "{Gbb(1)"},
        {"{G收入|bb(1)|a>0|5", 2, false, "a>0"},
        {"{G收入|bb(1)|a>0|5", 3, false, "5"},
        {"{G收入||a>0", 1, true, "{G收入"},
        {"{G收入||a>0", 1, false, "收入"},
        {"{G收入", 7, false, "收入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The trace holds just the text, which several rows share, so n and keepCodes are added to
        // tell a failing row.
        EXPECT_EQ(ExtractCellPart(T(c.text), c.n, c.keepCodes), T(c.expected)) << c.n << c.keepCodes;
    }
}

// Unlike ExtractCellPart, GetCellPart doesn't fall back to the shown text. It puts the cell's
// leading codes before whatever the part holds, so an absent audit formula leaves the bare codes
// "{P20}{G", and a cell without codes gives an empty string.
TEST(CellParts, GetCellPartShowsFormulasInTheCellsFont)
{
    const CLxbbData g = MakeGrid(2, 1, {T("{P20}{G合计|sum(a)"), T("plain")});
    EXPECT_EQ(GetCellPart(g, 0, 0, 0), T("{P20}{G合计"));
    EXPECT_EQ(GetCellPart(g, 0, 0, 1), T("{P20}{Gsum(a)"));
    EXPECT_EQ(GetCellPart(g, 0, 0, 2), T("{P20}{G"));
    EXPECT_EQ(GetCellPart(g, 1, 0, 1), QString());
    // A column and row outside the grid give an empty string.
    EXPECT_EQ(GetCellPart(g, 5, 5, 0), QString());
    // The arguments stand in another order here: part first, then column and row. Part 1 of this
    // cell is absent, so the shown text comes back, as in ExtractCellPart.
    EXPECT_EQ(GetCellDisplayText(g, 1, 1, 0, false, false), QStringLiteral("plain"));
}

// Separators are added up to the part being written, so part 2 of "word" becomes "word||a>0". Only
// part 0 keeps format codes. Part 3, the sub-table value, is filled just when the shown text has
// nothing visible but commas; under a label the separators are written and the value is left out.
// Replacing a shown text that isn't empty also drops part 3, so "5|f|a|9" turns into "{G6|f|a".
TEST(CellParts, ReplaceCellPartBuildsTheMissingPartsAndKeepsTheRest)
{
    struct Case {
        const char* name;
        const char* text;
        const char* newPart;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"audit formula of a one-word text", "word", "a>0", 2, "word||a>0"},
        {"fetch formula keeps the later parts", "x|old|a>0|7", "new", 1, "x|new|a>0|7"},
        {"formulas keep no codes", "x", "{Gbb(1){H", 1, "x|bb(1)"},
        {"sub-table value of a labelled cell stays empty", "收入", "12", 3, "收入|||"},
        {"sub-table value of an empty cell", "{G", "{G12", 3, "{G|||12"},
        {"sub-table value of a cell of commas", ",,|f", "12", 3, ",,|f||12"},
        {"a new shown text drops the sub-table value", "5|f|a|9", "{G6", 0, "{G6|f|a"},
        {"a new shown text of an empty cell keeps it", "|f|a|9", "6", 0, "6|f|a|9"},
        {"shown text of a plain text", "old", "new", 0, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceCellPart(T(c.text), T(c.newPart), c.n), T(c.expected));
    }
}

// The lists run row by row, so in this grid of two columns entry 1 is column 1 of row 0.
// Collecting strips the codes and leaves an empty entry for an absent part, with no fallback to
// the shown text. Storing puts the new text behind the codes the cell already has and leaves its
// other parts alone: "{G收入|bb(1)" with 100 becomes "{G100|bb(1)".
TEST(CellParts, CollectAndStoreKeepTheShownTextsCodes)
{
    CLxbbData g = MakeGrid(2, 2, {T("{G收入|bb(1)"), T("5"), T(""), T("{Q255}x||a")});
    QStringList shown;
    CollectCellParts(g, shown, 0);
    EXPECT_EQ(shown, (QStringList{"收入", "5", "", "x"}));
    QStringList audits;
    CollectCellParts(g, audits, 2);
    EXPECT_EQ(audits, (QStringList{"", "", "", "a"}));

    StoreCellParts(g, {"100", "6", "7", "8"}, 0);
    EXPECT_EQ(g.arrCellText, (QStringList{T("{G100|bb(1)"), "6", "7", T("{Q255}8||a")}));
    StoreCellParts(g, {"9"}, 0); // not one entry per cell: nothing changes
    EXPECT_EQ(Cell(g, 0, 0), T("{G100|bb(1)"));
    // Part 1 is written this time, so the 6 stored above stays in front as the shown text.
    StoreCellParts(g, {"", "f", "", ""}, 1);
    EXPECT_EQ(Cell(g, 1, 0), T("6|f"));
}

// A number is formatted behind its codes, while texts that only look like part of a number, "-"
// and ".", come back as they are. The fifth argument decides whether the codes are kept.
TEST(CellParts, DisplayTextFormatsNumbersInTheCellsFormat)
{
    CLxbbData g = MakeGrid(6, 1, {T("{G1234.5"), T("-"), T("1234.5"), T("收入"), T("0"), T(".")});
    // This entry's pair leaves 1234.5 unformatted, whereas entry 0 keeps the pair the fixture gave
    // it and shows 1,234.50.
    g.arrNumFormat[2] = IntPair{-1, 2};
    g.arrNumFormat[4] = IntPair{0, 2};
    EXPECT_EQ(GetCellDisplayText(g, 0, 0, 0, true, true), T("{G1,234.50"));
    EXPECT_EQ(GetCellDisplayText(g, 0, 0, 0, false, true), T("1,234.50"));
    EXPECT_EQ(GetCellDisplayText(g, 0, 1, 0, true, true), T("-"));
    EXPECT_EQ(GetCellDisplayText(g, 0, 2, 0, true, true), T("1234.5"));
    EXPECT_EQ(GetCellDisplayText(g, 0, 3, 0, true, true), T("收入"));
    EXPECT_EQ(GetCellDisplayText(g, 0, 4, 0, true, true), T("0"));
    EXPECT_EQ(GetCellDisplayText(g, 0, 5, 0, true, true), T("."));
}

// The function returns the QChar index and writes the position it really reached back into pos.
// Position 2 in "a中b" lies inside 中, so it moves on to 3, at index 2. Codes before the first
// character are passed even at position 0, but codes behind the character reached are not:
// position 2 in "{GAB{HC" stops at index 4, before {H. Positions below zero or past the end are
// clamped.
TEST(CaretPositions, VisiblePositionsSkipCodesAndNeverSplitACharacter)
{
    struct Case {
        const char* text;
        int pos;
        int raw;
        int reached;
    };
    const Case cases[] = {
        {"{GAB{HC", 0, 2, 0},
        {"{GAB{HC", 1, 3, 1},
        {"{GAB{HC", 2, 4, 2},
        {"{GAB{HC", 3, 7, 3},
        {"{GAB{HC", 9, 7, 3},
        {"{GAB{HC", -4, 2, 0},
        {"a中b", 1, 1, 1},
        {"a中b", 2, 2, 3},
        {"a中b", 3, 2, 3},
        {"a中b", 4, 3, 4},
        {"{O黑体}中{Q255}文", 2, 6, 2},
        {"{O黑体}中{Q255}文", 4, 13, 4},
        {"{Oopen", 1, 2, 1},
        {"", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The call changes its argument, so each row works on a copy.
        int pos = c.pos;
        EXPECT_EQ(VisibleToRawIndex(T(c.text), pos), c.raw) << c.pos;
        EXPECT_EQ(pos, c.reached) << c.pos;
    }
}

// Inserting and then deleting the same text must restore the string exactly, codes included, from
// every position, also one inside a character or next to a code.
TEST(CaretEditing, InsertThenDeleteRoundTripsAtEveryCaretPosition)
{
    const char* const texts[] = {
        "", "abc", "中文", "a中b", "{Ga中{Hb", "{Q255}中{P20}x文", "{O黑体}中文字", "{A{G粗斜{B{H正常", "{G",
    };
    // Three GBK bytes, two for 中 and one for x, which explains the 3 in the caret checks and in
    // the delete counts.
    const QString insert = QStringLiteral("中x");
    for (const char* readable : texts) {
        const QString text = T(readable);
        // Deleting compacts the codes of the whole text, so a sample that wasn't in its shortest
        // form could never come back unchanged.
        ASSERT_EQ(CompactFormatCodes(text), text) << readable;
        const int length = VisibleLength(text);
        for (int pos = 0; pos <= length; ++pos) {
            SCOPED_TRACE(testing::Message() << readable << " at " << pos);
            int caret = pos;
            // Moves a position inside a character to the one behind it. Insertion starts from the
            // raw pos below and has to arrive at this same place.
            VisibleToRawIndex(text, caret);
            const int at = caret;

            QString edited = text;
            caret = pos;
            InsertTextAtCaret(edited, insert, caret);
            EXPECT_EQ(caret, at + 3);
            const QString visible = GetVisibleText(text);
            // The caret counts bytes and QString counts QChars, so the head is cut by GbkLeft and
            // the tail starts at the head's own length.
            const QString head = GbkLeft(visible, at);
            EXPECT_EQ(GetVisibleText(edited), head + insert + visible.mid(head.size()));
            // A negative count deletes backward and takes the caret along; the positive count
            // further down deletes forward and leaves it where it is.
            DeleteCharsAtCaret(edited, -3, caret);
            EXPECT_EQ(edited, text);
            EXPECT_EQ(caret, at);

            QString forward = text;
            caret = at;
            InsertTextAtCaret(forward, insert, caret);
            // The insertion moved the caret behind the new text, so it is set back to delete
            // forward over the same piece.
            caret = at;
            DeleteCharsAtCaret(forward, 3, caret);
            EXPECT_EQ(forward, text);
            EXPECT_EQ(caret, at);
        }
    }
}

// A count of one takes a whole Chinese character, and a caret inside one first moves behind it.
// Codes that no character follows any more are dropped, unless no visible text is left at all:
// "{Gab" emptied keeps "{G". Deleting b from "{Ga{Hb{Gc" leaves {H and {G side by side, which
// compacts to "{Gac".
TEST(CaretEditing, DeleteStopsAtTheEndsAndTakesWholeCharacters)
{
    struct Case {
        const char* name;
        const char* text;
        int count;
        int pos;
        const char* expected;
        int caret;
    };
    const Case cases[] = {
        {"backward at the start", "{Gab", -1, 0, "{Gab", 0},
        {"forward over a Chinese character", "a中b", 1, 1, "ab", 1},
        {"backward over a Chinese character", "a中b", -1, 3, "ab", 1},
        {"backward from inside a character", "a中b", -1, 2, "ab", 1},
        {"forward past the end", "ab", 5, 1, "a", 1},
        {"backward past the start", "中b", -9, 3, "", 0},
        {"codes behind the last character go", "a{Gb{H", 1, 1, "a", 1},
        {"codes before the caret stay", "{Gab", 9, 0, "{G", 0},
        {"caret beyond the end", "abc", -1, 10, "ab", 2},
        {"codes left redundant are compacted", "{Ga{Hb{Gc", -1, 2, "{Gac", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = T(c.text);
        int caret = c.pos;
        DeleteCharsAtCaret(text, c.count, caret);
        EXPECT_EQ(text, T(c.expected));
        EXPECT_EQ(caret, c.caret);
    }
}

// The codes lead from the first font and colour to the second, and equal formats give an empty
// string. Their order is fixed: colour, height, face, italic, underline, strikeout, bold. The
// other tests compare whole strings, so a changed order would fail many of them.
TEST(FormatCodes, EncodeWritesOnlyTheChangesInTheirOrder)
{
    const LOGFONT base = DefaultFont();
    EXPECT_EQ(EncodeCellFormat(base, base, 0, 0), QString());
    LOGFONT bold = base;
    bold.lfWeight = 700;
    EXPECT_EQ(EncodeCellFormat(base, bold, 0, 0), T("{G"));
    EXPECT_EQ(EncodeCellFormat(bold, base, 0, 0), T("{H"));
    LOGFONT all = bold;
    all.lfHeight = 20;
    all.lfFaceName = QStringLiteral("黑体");
    all.lfItalic = 1;
    all.lfUnderline = 1;
    all.lfStrikeOut = 1;
    EXPECT_EQ(EncodeCellFormat(base, all, 0, 0xFF), T("{Q255}{P20}{O黑体}{A{C{E{G"));
    // The way back needs a code for each attribute as well: the second letter of each pair
    // switches off what the first switched on.
    EXPECT_EQ(EncodeCellFormat(all, base, 0xFF, 0), T("{Q0}{P14}{O宋体}{B{D{F{H"));
}

// Position 3 lies behind 中, so the {G before that character counts and the {Q255} after it doesn't
// yet. Leading codes count even at position 0. The empty "{}" and "{Q}" change neither colour nor
// face.
TEST(FormatCodes, ParseAppliesTheCodesBeforeThePosition)
{
    const QString text = T("{P20}a{G中{Q255}{O黑体}b{}{Q}c");
    LOGFONT font;
    // A start value unlike the default shows that the colour is really written.
    COLORREF colour = 1;
    ParseFormatCodes(text, 0, font, colour);
    EXPECT_EQ(font.lfHeight, 20);
    EXPECT_EQ(font.lfWeight, 400);
    ParseFormatCodes(text, 3, font, colour);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(colour, DefaultTextColour());
    ParseFormatCodes(text, 9, font, colour);
    EXPECT_EQ(colour, 255u);
    EXPECT_EQ(font.lfFaceName, QStringLiteral("黑体"));

    // With a base font and colour given, these replace the defaults as the starting point, so a
    // text without codes returns them.
    LOGFONT base = DefaultFont();
    base.lfItalic = 1;
    const COLORREF baseColour = 0x808080;
    ParseFormatCodes(T("x"), 1, font, colour, &base, &baseColour);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(colour, baseColour);
}

TEST(FormatCodes, CompactRewritesCodesInTheirShortestForm)
{
    const struct {
        const char* text;
        const char* compact;
    } cases[] = {
        {"{G{Habc", "abc"},
        {"{Ga{Gb", "{Gab"},
        {"ab{G", "ab"},
        {"{G", "{G"},
        {"{Q0}ab", "ab"},
        {"{P14}{O宋体}ab", "ab"},
        {"{A{G{Ba", "{Ga"},
        {"a{G{Q255}b{H{Q0}c", "a{Q255}{Gb{Q0}{Hc"},
        {"{J中", "J中"},
        {"{I中", "中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompactFormatCodes(T(c.text)), T(c.compact));
    }
}

// Arguments are filled in only where a code has none, so a face already named is kept. Coverage
// compares kinds, not values: the on and off letters of a pair cover each other, and {O covers
// {O黑体}.
TEST(FormatCodes, CodeArgumentsAndCoverage)
{
    LOGFONT font = DefaultFont();
    font.lfFaceName = QStringLiteral("楷体");
    font.lfHeight = 18;
    EXPECT_EQ(FillCodeArguments(font, 0x0000FF, T("{O{P{Q{G")), T("{O楷体}{P18}{Q255}{G"));
    EXPECT_EQ(FillCodeArguments(font, 0, T("{O黑体}{P")), T("{O黑体}{P18}"));

    const struct {
        const char* code;
        const char* set;
        bool covered;
    } cases[] = {
        {"{A", "{A", true}, {"{B", "{A", true}, {"{A", "{B", true}, {"{C", "{A", false},
        {"{G", "{H", true}, {"{H", "{O", false}, {"{O黑体}", "{O", true}, {"{P20}", "{O{Q", false},
        {"{I", "{J", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsCodeCovered(T(c.code), T(c.set)), c.covered) << c.set;
    }
    EXPECT_EQ(RemoveCoveredCodes(T("{Ga{P20}b{Hc{Ad"), T("{G{P")), T("abc{Ad"));
}

// Codes of the applied kind inside the range are removed, and behind the range the former format
// is restored: bold on positions 1 to 3 of "abcd" gives "a{Gbc{Hd". Nothing is restored when the
// range reaches the end of the text. In the colour row the range 0 to 2 is just 中, since positions
// count bytes.
TEST(FormatCodes, ApplyFontFormatsTheRangeAndKeepsTheRestsFormat)
{
    const LOGFONT font = DefaultFont();
    const struct {
        const char* name;
        const char* text;
        int start, end;
        const char* codes;
        const char* expected;
    } cases[] = {
        {"bold in the middle", "abcd", 1, 3, "{G", "a{Gbc{Hd"},
        {"positions in either order", "abcd", 3, 1, "{G", "a{Gbc{Hd"},
        {"the whole text", "abcd", 0, 4, "{G", "{Gabcd"},
        {"bold off inside bold", "{Gabcd", 1, 3, "{H", "{Ga{Hbc{Gd"},
        {"bold codes inside the range go", "a{Gb{Hc", 0, 3, "{G", "{Gabc"},
        {"italic leaves bold alone", "{Gab", 0, 1, "{A", "{A{Ga{Bb"},
        {"colour completed from the argument", "中文", 0, 2, "{Q", "{Q255}中{Q0}文"},
        {"an empty range changes nothing", "ab", 1, 1, "{G", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyFontToText(T(c.text), c.start, c.end, font, 0x0000FF, T(c.codes)), T(c.expected));
    }
}

// The range is returned without codes and removed from the text passed in; its ends may come in
// either order.
TEST(FormatCodes, TextRangeIsCutOutAndTheRestKeepsItsFormat)
{
    QString text = T("a{Gbc");
    EXPECT_EQ(GetTextRange(text, 2, 1), QStringLiteral("b"));
    EXPECT_EQ(text, T("a{Gc"));

    text = T("{Gab{Hc");
    EXPECT_EQ(GetTextRange(text, 0, 2), QStringLiteral("ab"));
    // What is checked is the format c ends up with, not the exact codes left in front of it.
    LOGFONT font;
    COLORREF colour;
    ParseFormatCodes(text, 1, font, colour);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(GetVisibleText(text), QStringLiteral("c"));

    // A position inside a character stands after it.
    text = T("中文");
    EXPECT_EQ(GetTextRange(text, 1, 4), QStringLiteral("文"));
    EXPECT_EQ(text, QStringLiteral("中"));
}

TEST(FormatCodes, SpacingCodesSeparateDoubleByteCharactersAndReplaceSpaces)
{
    const struct {
        const char* text;
        const char* spaced;
        int gaps;
    } cases[] = {
        {"中文 A", "中{I文{IA", 2},
        {"ab", "ab", 0},
        {"a中", "a{I中", 1},
        {"中", "中", 0},
        {" 中", "中", 0},
        {"a b", "a{Ib", 1},
        {"a ", "a", 0},
        {"{G中文", "{G中{I文", 1},
        {"中{Oopen", "中{I", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = T(c.text);
        EXPECT_EQ(InsertSpacingCodes(text), c.gaps);
        EXPECT_EQ(text, T(c.spaced));
    }
}

TEST(FormatCodes, FontOnACellRangeFormatsEveryCellAndRecordsTheRange)
{
    CLxbbData g = MakeGrid(3, 3, {"a", "b", "c", "d", T("{Ge"), "f", "g", "h", "i"});
    g.nSelMode = 2;
    // Two areas are formatted together: cell a, and the block of e, f, h and i from rectSel. The
    // cells b, c, d and g lie outside both and must stay as they are.
    g.arrSelRects = {GridRect{0, 0, 0, 0}};
    g.rectSel = GridRect{2, 2, 1, 1}; // drawn from the bottom right
    const CLxbbData before = g;
    FontUndoRecord undo;
    EXPECT_TRUE(ApplyFontToSelection(g, 0, DefaultFont(), 0, T("{A"), &undo));
    EXPECT_EQ(g.arrCellText, (QStringList{T("{Aa"), "b", "c", "d", T("{A{Ge"), T("{Af"), "g", T("{Ah"), T("{Ai")}));
    EXPECT_EQ(undo.kind, 2);
    EXPECT_EQ(undo.col, 0);
    // The record starts at the top left corner of both areas taken together.
    EXPECT_EQ(undo.row, 0);
    // Pasting the record's text back at its cell undoes the change.
    g.PasteText(undo.text, undo.col, undo.row);
    EXPECT_EQ(g.arrCellText, before.arrCellText);
}

// Positions 4 to 8 cover 金额, as 合计 takes the first four bytes. Only the shown text is formatted,
// and the formula behind the separator stays. The record holds the whole former cell text and the
// caret, with kind 0 instead of 2.
TEST(FormatCodes, FontOnATextSelectionFormatsThePieceInTheCell)
{
    CLxbbData g = MakeGrid(2, 1, {T("合计金额|sum(x)"), ""});
    g.nSelMode = 1;
    g.nCaret = 4;
    g.nTextSelStart = 4;
    g.nTextSelEnd = 8;
    FontUndoRecord undo;
    EXPECT_FALSE(ApplyFontToSelection(g, 0, DefaultFont(), 0, T("{G"), &undo));
    EXPECT_EQ(Cell(g, 0, 0), T("合计{G金额|sum(x)"));
    EXPECT_EQ(undo.kind, 0);
    EXPECT_EQ(undo.caret, 4);
    EXPECT_EQ(undo.text, T("合计金额|sum(x)"));

    LOGFONT font;
    COLORREF colour;
    QString codes;
    // The font returned is the one at the start of the selection, here 计, which isn't bold, while
    // codes still reports {G because 金额 further on is.
    g.nTextSelStart = 2;
    g.nTextSelEnd = 8;
    GetSelectionFormat(g, 0, font, colour, codes);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(codes, T("{G"));
    g.nTextSelStart = 6;
    GetSelectionFormat(g, 0, font, colour, codes);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(codes, T("{G"));
    // Without a selection the caret's position decides.
    g.nSelMode = 0;
    g.nCaret = 2;
    GetSelectionFormat(g, 0, font, colour, codes);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(codes, QString());
}

} // namespace
