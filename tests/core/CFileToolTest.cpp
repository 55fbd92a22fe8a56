/*
 * Checks two static helpers of CFileTool that need no files. StripFormatCodes removes ESC
 * sequences from a text up to a limit of visible bytes, and DefaultFont fills a LOGFONT with fixed
 * values.
 */
#include "core/CFileTool.h"

#include <gtest/gtest.h>

TEST(CFileTool, StripFormatCodes)
{
    const QString esc{QChar(CFileTool::kEsc)};
    const QString fs{QChar(CFileTool::kFs)};
    struct Case {
        QString text;
        // Goes in as the limit and comes back as the visible bytes kept, which may pass the limit
        // by one.
        int max;
        QString visible;
        int kept;
        // Counts the bytes taken from the source, codes included: ESC "P12" FS is 5, and with "x"
        // makes 6. A leading code is taken even at limit 0.
        int consumed;
    };
    const Case cases[] = {
        {esc + QStringLiteral("Gabc"), 10, QStringLiteral("abc"), 3, 5},
        {esc + QStringLiteral("P12") + fs + QStringLiteral("xy"), 1, QStringLiteral("x"), 1, 6},
        // A double-byte character that straddles the limit is kept whole.
        {QString::fromUtf8("a中"), 2, QString::fromUtf8("a中"), 3, 3},
        {QString::fromUtf8("a中b"), 1, QStringLiteral("a"), 1, 1},
        {QStringLiteral("ab") + esc + QStringLiteral("Acd") + esc + QStringLiteral("Q255") + fs + QStringLiteral("e"), 10,
         QStringLiteral("abcde"), 5, 13},
        // A face name in GBK counts its bytes as consumed.
        {esc + QString::fromUtf8("O宋体") + fs + QStringLiteral("x"), 10, QStringLiteral("x"), 1, 8},
        // "O" without an FS and any letter after "Q" take only the ESC.
        {esc + QStringLiteral("Oab"), 10, QStringLiteral("Oab"), 3, 4},
        {esc + QStringLiteral("Zab"), 10, QStringLiteral("Zab"), 3, 4},
        {esc, 10, QString(), 0, 1},
        {esc + QStringLiteral("A"), 10, QString(), 0, 2},
        {esc + QStringLiteral("Aabc"), 0, QString(), 0, 2},
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc"), 3, 3},
        {QString(), 5, QString(), 0, 0},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        int max = c.max;
        EXPECT_EQ(CFileTool::StripFormatCodes(text, max), c.consumed) << qPrintable(c.text);
        EXPECT_EQ(text, c.visible) << qPrintable(c.text);
        EXPECT_EQ(max, c.kept) << qPrintable(c.text);
    }
}

TEST(CFileTool, DefaultFont)
{
    LOGFONT font;
    // Italic and width start with other values, so the zeros expected below show that the call
    // resets them.
    font.lfItalic = 1;
    font.lfWidth = 9;
    CFileTool::DefaultFont(font);
    EXPECT_EQ(font.lfHeight, 14);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfCharSet, 134);
    EXPECT_EQ(font.lfPitchAndFamily, 32);
    EXPECT_EQ(font.lfFaceName, QString::fromUtf8("宋体"));
}
