#include "platform/FontMapper.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(FontMapperTest, StoredFacesMapToInstalledChineseFonts)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("新宋体"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("仿宋_GB2312"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("黑体"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("楷体_GB2312"), QStringLiteral("AR PL UKai CN")},
        {QStringLiteral("楷体"), QStringLiteral("AR PL UKai CN")},
        {QStringLiteral("No Such Face"), QStringLiteral("AR PL UMing CN")}, // unknown: as 宋体
        {QString(), QStringLiteral("AR PL UMing CN")},
    };
    for (const auto& [face, family] : cases) {
        EXPECT_EQ(SubstituteFontFace(face), family) << face.toStdString();
        EXPECT_TRUE(QFontDatabase::hasFamily(SubstituteFontFace(face)));
    }
    // An installed face is used as it is.
    const QString installed = QFontDatabase::families().front();
    EXPECT_EQ(SubstituteFontFace(installed), installed);
}

TEST(FontMapperTest, WidgetsAskingForAStoredFaceGetTheSameFont)
{
    InstallFontSubstitutes();
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("黑体"))).family(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("楷体_GB2312"))).family(), QStringLiteral("AR PL UKai CN"));
}

TEST(FontMapperTest, HeightsFollowTheGdiRule)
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
    EXPECT_NEAR(fm.ascent() + fm.descent(), 40, 1);
}

} // namespace
