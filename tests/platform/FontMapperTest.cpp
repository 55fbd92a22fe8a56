/*
 * Checks which installed font family stands in for a face name kept in stored data, first by
 * asking SubstituteFontFace directly and then through QFont once InstallFontSubstitutes has run.
 * The expected families must be installed on the machine that runs the tests.
 */
#include "platform/FontMapper.h"

#include <QFontDatabase>
#include <QFontInfo>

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
    // The name comes from whatever the font database lists first, so at least one family has to
    // exist.
    EXPECT_EQ(SubstituteFontFace(installed), installed);
}

TEST(FontMapperTest, WidgetsAskingForAStoredFaceGetTheSameFont)
{
    InstallFontSubstitutes();
    // QFontInfo reports the family actually matched, whereas QFont::family would only repeat the
    // name asked for.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("黑体"))).family(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("楷体_GB2312"))).family(), QStringLiteral("AR PL UKai CN"));
}

} // namespace
