/*
 * Helpers for tests that build report grids, compare them and read failures. The two comparisons
 * split a grid's state: one checks the plain fields, the other a variable set, so a test of a full
 * copy needs both. The printers at the end give GoogleTest readable values when such a comparison
 * fails.
 */
#pragma once
// Small report grids and field-by-field comparisons for the report tests.
#include "report/CLxbbData.h"
#include "tests/report/GridMaker.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <ostream>

namespace reporttest {

inline QString Cell(const CLxbbData& g, int col, int row)
{
    return g.arrCellText.at(g.CellIndex(col, row));
}

// Every field the grid copies (all but the variable set).
inline void ExpectSameFields(const CLxbbData& a, const CLxbbData& b)
{
    // EXPECT rather than ASSERT, so one run reports every differing field instead of stopping at
    // the first.
    EXPECT_EQ(a.sTableNa, b.sTableNa);
    EXPECT_EQ(a.srptNo, b.srptNo);
    EXPECT_EQ(a.sLongText, b.sLongText);
    EXPECT_EQ(a.sNa, b.sNa);
    EXPECT_EQ(a.sCopyRight, b.sCopyRight);
    EXPECT_EQ(a.sWritePsd, b.sWritePsd);
    EXPECT_EQ(a.sReadPsd, b.sReadPsd);
    EXPECT_EQ(a.nRowNum, b.nRowNum);
    EXPECT_EQ(a.nColNum, b.nColNum);
    EXPECT_EQ(a.arrRowHeight, b.arrRowHeight);
    EXPECT_EQ(a.arrColWidth, b.arrColWidth);
    EXPECT_EQ(a.arrLineStyle, b.arrLineStyle);
    EXPECT_EQ(a.arrLineColor, b.arrLineColor);
    EXPECT_EQ(a.arrCellColor, b.arrCellColor);
    EXPECT_EQ(a.arrAlign, b.arrAlign);
    EXPECT_EQ(a.arrSpanStart, b.arrSpanStart);
    EXPECT_EQ(a.arrSpanEnd, b.arrSpanEnd);
    EXPECT_EQ(a.arrNumFormat, b.arrNumFormat);
    EXPECT_EQ(a.arrCellText, b.arrCellText);
    EXPECT_EQ(a.rectBound, b.rectBound);
    EXPECT_EQ(a.rectStatic, b.rectStatic);
    EXPECT_EQ(a.sizePaper, b.sizePaper);
    EXPECT_EQ(a.arrColBreak, b.arrColBreak);
    EXPECT_EQ(a.arrRowBreak, b.arrRowBreak);
    EXPECT_EQ(a.bIsRowFirst, b.bIsRowFirst);
    EXPECT_EQ(a.nScrFact, b.nScrFact);
    EXPECT_EQ(a.nLpFact, b.nLpFact);
    EXPECT_EQ(a.nCurCol, b.nCurCol);
    EXPECT_EQ(a.nCurRow, b.nCurRow);
    EXPECT_EQ(a.nFirstChar, b.nFirstChar);
    EXPECT_EQ(a.nCaret, b.nCaret);
    EXPECT_EQ(a.nSelMode, b.nSelMode);
    EXPECT_EQ(a.arrSelRects, b.arrSelRects);
    EXPECT_EQ(a.rectSel, b.rectSel);
    EXPECT_EQ(a.nTextSelStart, b.nTextSelStart);
    EXPECT_EQ(a.nTextSelEnd, b.nTextSelEnd);
}

inline void ExpectSameVariables(const VarSet& a, const VarSet& b)
{
    // A size mismatch must stop here, because the loop indexes b by a's size. ASSERT returns from
    // this helper only; the calling test carries on.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) {
        EXPECT_TRUE(a.GetAt(i) == b.GetAt(i)) << "variable " << i;
    }
}

// Bytes written as hex pairs; blanks, line breaks and "|" between them are ignored.
inline QByteArray Hex(const char* text)
{
    QByteArray digits;
    for (const char* p = text; *p; ++p) {
        // Any hex digit counts, even inside a word or prefix: "01 0A|FF" gives three bytes, but
        // "0x1F" would leave the digits 01F and shift the pairs. The cast keeps negative char
        // values out of isxdigit, where they are undefined.
        if (std::isxdigit(static_cast<unsigned char>(*p))) {
            digits += *p;
        }
    }
    return QByteArray::fromHex(digits);
}

} // namespace reporttest

// Texts shown readably, with control characters as \xNN.
inline void PrintTo(const QString& text, std::ostream* os)
{
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20) {
            char buf[8];
            // A tab becomes \x09: four characters plus the terminator, which fit in buf.
            std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(c.unicode()));
            out += buf;
        } else {
            out += QString(c).toStdString();
        }
    }
    *os << '"' << out << '"';
}

inline void PrintTo(const GridRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

inline void PrintTo(const IntPair& p, std::ostream* os)
{
    *os << "(" << p.first << "," << p.second << ")";
}
