/*
 * Checks that GbkCodeOf gives a double-byte character as lead byte times 256 plus trail byte, and
 * 0 where GBK has no code.
 */
#include "platform/GbkText.h"

#include <gtest/gtest.h>

TEST(GbkCode, CodesOfCharacters)
{
    EXPECT_EQ(GbkCodeOf(U'a'), 'a');
    EXPECT_EQ(GbkCodeOf(U'中'), 0xD6D0);
    EXPECT_EQ(GbkCodeOf(U'啊'), 0xB0A1);
    EXPECT_EQ(GbkCodeOf(U'\u00A4'), 0xA1E8);
    EXPECT_EQ(GbkCodeOf(U'\U0001F600'), 0);
    // Common hanzi come in pinyin order.
    EXPECT_LT(GbkCodeOf(U'借'), GbkCodeOf(U'期'));
    EXPECT_LT(GbkCodeOf(U'期'), GbkCodeOf(U'收'));
    EXPECT_LT(GbkCodeOf(U'收'), GbkCodeOf(U'转'));
}
