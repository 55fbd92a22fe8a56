/*
 * Exercises the clipboard, the computer and user names, and the contrast colours. The clipboard
 * test is one sequence over shared clipboard state, so each check relies on the put or the
 * emptying before it.
 */
#include "core/SystemHelpers.h"

#include <gtest/gtest.h>

TEST(SystemHelpers, ClipboardPrivateFormats)
{
    const QString rows = QString::fromUtf8("复制/tmp/x.qkd\n101\t现金\n");
    ASSERT_TRUE(PutClipboardText(rows, 512));
    QString text;
    EXPECT_TRUE(GetClipboardText(text, 512));
    EXPECT_EQ(text, rows);
    // Another private format is not there; the plain text is.
    EXPECT_FALSE(GetClipboardText(text, 519));
    // A failed read clears the caller's text, so the rows from the read above do not linger.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(GetClipboardText(text, 1));
    EXPECT_EQ(text, rows);
    EXPECT_TRUE(IsClipboardFormatAvailable(512));
    EXPECT_FALSE(IsClipboardFormatAvailable(519));

    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(512));
    EXPECT_FALSE(IsClipboardFormatAvailable(1));
    EXPECT_FALSE(GetClipboardText(text, 512));
}

TEST(SystemHelpers, Names)
{
    EXPECT_LE(GetComputerNameText().size(), 15);
    EXPECT_FALSE(GetUserNameText().isEmpty());
}

TEST(SystemHelpers, ContrastColour)
{
    struct Case {
        QRgb colour, contrast;
    };
    const Case cases[] = {{0x000000, 0xFFFFFF}, {0x800000, 0x00FFFF}, {0xFF0000, 0x008080}, {0x008000, 0xFF00FF},
                          {0x808000, 0x0000FF}, {0x00FF00, 0x800080}, {0xFFFF00, 0x000080}, {0x808080, 0xC0C0C0}};
    // Each pair is tried both ways, so the mapping must be its own inverse on these sixteen
    // colours.
    for (const Case& c : cases) {
        EXPECT_EQ(ContrastColor(QColor(c.colour | 0xFF000000), false).rgb() & 0xFFFFFF, c.contrast);
        EXPECT_EQ(ContrastColor(QColor(c.contrast | 0xFF000000), false).rgb() & 0xFFFFFF, c.colour);
    }
    const QColor odd(0x12, 0x34, 0x56);
    // With true, a colour outside the table comes back unchanged.
    EXPECT_EQ(ContrastColor(odd, true), odd);
    EXPECT_TRUE(ContrastColor(odd, false).isValid());
}
