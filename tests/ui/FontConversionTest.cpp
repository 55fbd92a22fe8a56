/*
 * Converts fonts both ways between a stored LOGFONT and a QFont, with an image as the device to
 * measure on: a negative height is the pixel size itself, a positive one is ascent plus descent,
 * and a QFont is stored with a negative height.
 */
#include "ui/FontConversion.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(FontConversionTest, HeightsFollowTheGdiRule)
{
    QImage device(100, 100, QImage::Format_RGB32);
    LOGFONT lf;
    lf.lfFaceName = QStringLiteral("宋体");
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 2;
    lf.lfHeight = -40; // character height
    QFont font = FontFromLogFont(lf, &device);
    EXPECT_EQ(font.pixelSize(), 40);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());

    lf.lfHeight = 40; // cell height: ascent plus descent
    font = FontFromLogFont(lf, &device);
    const QFontMetrics fm(font, &device);
    // One pixel of slack, because a whole pixel size need not give a cell of exactly 40.
    EXPECT_NEAR(fm.ascent() + fm.descent(), 40, 1);
}

TEST(FontConversionTest, ChosenFontsComeBackAsStoredFonts)
{
    QImage device(100, 100, QImage::Format_RGB32);
    LOGFONT base;
    // QFont carries neither of these two fields, so they can reach the result only from base.
    base.lfCharSet = 134;
    base.lfPitchAndFamily = 32;
    QFont font(QStringLiteral("AR PL UKai CN"));
    font.setPixelSize(33);
    font.setBold(true);
    font.setStrikeOut(true);
    const LOGFONT lf = LogFontFromFont(font, &device, base);
    EXPECT_EQ(lf.lfHeight, -33);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_EQ(lf.lfPitchAndFamily, 32);
    EXPECT_EQ(lf.lfFaceName, QStringLiteral("AR PL UKai CN"));
    EXPECT_EQ(FontFromLogFont(lf, &device).pixelSize(), 33);
}

} // namespace
