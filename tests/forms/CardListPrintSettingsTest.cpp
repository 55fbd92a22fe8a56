/*
 * Checks how card print settings travel between CardListPrintSettings and the parameter rows of a
 * database. Each test gets its own database with the parameter table, then either saves an object
 * and reads its rows as text, or puts raw rows in and loads them into an object. The rows belong
 * to kind 9003 and to the print key, so m_printKey has to be set before Save or Load. Paper sides
 * are stored as listed but held in memory as printed, which is why the landscape tests swap them.
 */
#include "core/ParamRec.h"
#include "forms/CardListPrintSettings.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/JetFixture.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class CardListPrintSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // database that could not be created.
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("card")) + QStringLiteral("/2016.qkd")));
        ParamRec::CreateTable(&db);
    }
    // The stored rows of a key as "code=value", in the order written.
    QStringList Rows(int key)
    {
        QStringList rows;
        for (const ParamRec& r : lxtest::ParamRows(&db, lxtest::ParamAt(9003, key))) {
            rows.append(r.CsNa + QLatin1Char('=') + r.CsVal);
        }
        return rows;
    }
    // Starts from a default object, so a value without a row comes back as its default. Comparing
    // the result with a saved object therefore also shows that what Save left out really was a
    // default.
    CardListPrintSettings Loaded(int key)
    {
        CardListPrintSettings s;
        s.m_printKey = key;
        s.Load(&db);
        return s;
    }

    CDaoDatabase db;
};

TEST_F(CardListPrintSettingsTest, DefaultsAreTheCardsOwn)
{
    const CardListPrintSettings s;
    EXPECT_EQ(s.m_titleFont.lfHeight, 24);
    EXPECT_EQ(s.m_titleFont.lfFaceName, QStringLiteral("黑体"));
    EXPECT_EQ(s.m_titleFont.lfWeight, 400);
    EXPECT_EQ(s.m_titleFont.lfCharSet, 134);
    EXPECT_EQ(s.m_bodyFont.lfHeight, 12);
    EXPECT_EQ(s.m_bodyFont.lfFaceName, QStringLiteral("宋体"));
    EXPECT_EQ(s.m_margins, (std::array<int, 4>{200, 200, 200, 200}));
    EXPECT_EQ(s.m_paperWidth, 2100);
    EXPECT_EQ(s.m_paperLength, 2970);
    EXPECT_EQ(s.m_orientation, 0);
}

TEST_F(CardListPrintSettingsTest, SavesTheTitleAndScreenSizeAndOnlyTheChangedValuesInCodeOrder)
{
    CardListPrintSettings plain;
    plain.m_printKey = 4;
    plain.m_screenWidth = 640;
    plain.m_screenHeight = 480;
    plain.Save(&db);
    // The title and the screen size are written even though the title is empty; everything still
    // at its default gets no row.
    EXPECT_EQ(Rows(4), (QStringList{"10=", "60=640", "61=480"}));

    CardListPrintSettings s = plain;
    s.m_title = QStringLiteral("固定资产卡片");
    s.m_margins[0] = 150;
    s.m_paperWidth = 1820;
    s.m_paperLength = 2570;
    s.m_titleColour = 0x0000FF;
    s.m_bodyFont.lfWeight = 700;
    s.m_bodyFont.lfFaceName = QStringLiteral("楷体_GB2312");
    s.m_titleFont.lfItalic = 1;
    s.Save(&db);
    // The second save replaces the rows of the first. The order is by number, not by text, where
    // 105 would come before 20. Codes from 100 belong to the title font and from 200 to the body
    // font, and the colour 0x0000FF is stored in decimal as 255.
    EXPECT_EQ(Rows(4), (QStringList{"10=固定资产卡片", "20=150", "30=1820", "31=2570", "40=255", "60=640", "61=480",
                                    "105=1", "204=700", "213=楷体_GB2312"}));
    EXPECT_EQ(Loaded(4), s);
    EXPECT_TRUE(Rows(5).isEmpty());
}

TEST_F(CardListPrintSettingsTest, LandscapeIsStoredAsListedAndLoadedAsPrinted)
{
    CardListPrintSettings s;
    s.m_printKey = 2;
    s.m_orientation = 1;
    s.m_paperWidth = 2970;   // A4 across
    s.m_paperLength = 2100;
    s.m_screenWidth = 800;
    s.m_screenHeight = 600;
    s.Save(&db);
    // There are no rows 30 and 31, because the sides are compared as listed: 2970 x 2100 turned
    // back is 2100 x 2970, the default paper.
    EXPECT_EQ(Rows(2), (QStringList{"10=", "50=1", "60=800", "61=600"}));
    EXPECT_EQ(Loaded(2), s);

    // A 16开 paper stored as listed comes back across.
    lxtest::PutParam(&db, 9003, 3, "30", "1840");
    lxtest::PutParam(&db, 9003, 3, "31", "2600");
    lxtest::PutParam(&db, 9003, 3, "50", "1");
    const CardListPrintSettings read = Loaded(3);
    EXPECT_EQ(read.m_paperWidth, 2600);
    EXPECT_EQ(read.m_paperLength, 1840);
}

TEST_F(CardListPrintSettingsTest, LoadingKeepsWhatNoRowSaysAndIgnoresOtherCodes)
{
    lxtest::PutParam(&db, 9003, 6, "23", "350");
    lxtest::PutParam(&db, 9003, 6, "99", "7");
    lxtest::PutParam(&db, 9003, 6, "114", "7");
    lxtest::PutParam(&db, 9003, 6, "213", "仿宋_GB2312");
    // The same key under another kind, 9002; its title must not replace the one set below.
    lxtest::PutParam(&db, 9002, 6, "10", "列表的标题");
    CardListPrintSettings s;
    s.m_printKey = 6;
    s.m_title = QStringLiteral("卡片的名称");
    s.m_screenWidth = 500;
    // Load works over what the object already holds, so the title and the width of 500 stay. Code
    // 23 is the fourth margin, 20 plus index 3.
    s.Load(&db);

    CardListPrintSettings expected;
    expected.m_printKey = 6;
    expected.m_title = QStringLiteral("卡片的名称");
    expected.m_screenWidth = 500;
    expected.m_margins[3] = 350;
    expected.m_bodyFont.lfFaceName = QStringLiteral("仿宋_GB2312");
    EXPECT_EQ(s, expected);
}

TEST_F(CardListPrintSettingsTest, TextsAreStoredAsTypedAndAFailedSaveKeepsTheStoredSettings)
{
    CardListPrintSettings s;
    s.m_printKey = 8;
    s.m_title = QStringLiteral("张三's 卡片");
    s.m_screenWidth = 300;
    s.m_screenHeight = 200;
    s.Save(&db);
    EXPECT_EQ(Loaded(8), s);

    CardListPrintSettings tooLong = s;
    tooLong.m_margins[1] = 10;
    tooLong.m_title = QString(101, QChar(0x5361));  // 202 bytes for a 200-byte column
    EXPECT_THROW(tooLong.Save(&db), CDaoException);
    // The changed margin would have been row 21. Its absence, with the old title still there,
    // shows that a failed save neither leaves new rows behind nor loses the old ones.
    EXPECT_EQ(Rows(8), (QStringList{"10=张三's 卡片", "60=300", "61=200"}));
}

TEST_F(CardListPrintSettingsTest, StoredPaperLoadsAcrossOnlyForALandscapeRecord)
{
    struct Case {
        const char* orientation; // item 50, or none
        int width, length;
    };
    const Case cases[] = {{"1", 2970, 2100}, {nullptr, 2100, 2970}, {"0", 2100, 2970}};
    int key = 20;
    for (const Case& c : cases) {
        lxtest::PutParam(&db, 9003, key, "30", "2100");
        lxtest::PutParam(&db, 9003, key, "31", "2970");
        if (c.orientation) {
            lxtest::PutParam(&db, 9003, key, "50", QLatin1String(c.orientation));
        }
        // Each case takes a new key, so the row 50 of the first case cannot turn the paper of the
        // next.
        const CardListPrintSettings s = Loaded(key++);
        EXPECT_EQ(s.m_paperWidth, c.width) << (c.orientation ? c.orientation : "none");
        EXPECT_EQ(s.m_paperLength, c.length) << (c.orientation ? c.orientation : "none");
    }
}

TEST_F(CardListPrintSettingsTest, ALandscapeCardKeepsItsPaperThroughRepeatedSavesAndLoads)
{
    CardListPrintSettings s;
    s.m_printKey = 9;
    s.m_orientation = 1;
    s.m_paperWidth = 2570;  // B5 across
    s.m_paperLength = 1820;
    s.m_titleFont.lfHeight = 16;
    const CardListPrintSettings first = s;
    for (int round = 0; round < 3; ++round) {
        s.Save(&db);
        // Loads into an object that already holds the page across. One turn too many or too few in
        // a round would leave 1820 x 2570 here.
        s.Load(&db);   // the same record, as the card dialog reloads it
        EXPECT_EQ(s, first) << round;
        EXPECT_EQ(Loaded(9), first) << round;
    }
    EXPECT_EQ(Rows(9), (QStringList{"10=", "30=1820", "31=2570", "50=1", "60=0", "61=0", "100=16"}));
}

TEST_F(CardListPrintSettingsTest, ItemsAreReadByTheirRangesAndStrayNumbersAreIgnored)
{
    const char* const rows[][2] = {
        {"5", "早的标题"},   // any number below 20 is the title
        {"24", "99"},        // there are four margins only
        {"32", "1"},        {"42", "255"},      {"55", "1"},   // 50-59 is the orientation
        {"62", "5"},        {"70", "9"},        {"114", "9"}, {"150", "9"},
        {"300", "9"},       {"213", "仿宋_GB2312"}, {"100", "16"},
    };
    for (const auto& row : rows) {
        lxtest::PutParam(&db, 9003, 11, QLatin1String(row[0]), QString::fromUtf8(row[1]));
    }
    CardListPrintSettings expected;
    expected.m_printKey = 11;
    expected.m_title = QStringLiteral("早的标题");
    expected.m_orientation = 1;
    // Row 55 made the record landscape and no row gives a paper, so the default itself is turned:
    // 2100 x 2970 becomes 2970 x 2100.
    std::swap(expected.m_paperWidth, expected.m_paperLength);
    expected.m_titleFont.lfHeight = 16;
    expected.m_bodyFont.lfFaceName = QStringLiteral("仿宋_GB2312");
    EXPECT_EQ(Loaded(11), expected);
}

} // namespace
