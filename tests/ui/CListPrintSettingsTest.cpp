/*
 * Checks that a list's print settings survive being kept as parameter rows, and that a default
 * costs no row unless it is a text. The fixture opens a database with an empty parameter table.
 * Save writes code and value rows under 9002 and the list's print key, Load lays such rows over
 * the values already in the object, and Rows shows what was stored. The print key has to be set
 * before either call, since it decides whose rows are meant.
 */
#include "ui/CListPrintSettings.h"

#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/JetFixture.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class CListPrintSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a database
        // that was not created. The table is made afterwards because it needs the open database.
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("listsettings")) + QStringLiteral("/s.qkd")));
        ParamRec::CreateTable(&db);
    }
    // Gives the rows stored under one print key as "code|value" lines. The expected lists run in
    // number order, so code 3 stands before code 10, which sorting as text would reverse.
    QStringList Rows(int key)
    {
        return lxtest::ParamNameLines(&db, lxtest::ParamAt(9002, key));
    }
    CDaoDatabase db;
};

TEST_F(CListPrintSettingsTest, DefaultsAsTheListsExpectThem)
{
    const CListPrintSettings s;
    EXPECT_EQ(s.m_footer, QStringLiteral("   第 %0/%1 页"));
    EXPECT_TRUE(s.m_title.isEmpty());
    EXPECT_TRUE(s.m_header.isEmpty());
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Title].lfHeight, 22);
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Title].lfFaceName, QStringLiteral("黑体"));
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Header].lfFaceName, QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Footer].lfHeight, 14);
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Body].lfFaceName, QStringLiteral("宋体"));
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Body].lfCharSet, 134);
    EXPECT_EQ(s.m_rowHeights, (std::array<int, 4>{120, 80, 80, 80}));
    EXPECT_EQ(s.m_margins, (std::array<int, 4>{200, 200, 200, 200}));
    EXPECT_EQ(s.m_paperWidth, 2100);
    EXPECT_EQ(s.m_paperLength, 2970);
    EXPECT_EQ(s.m_orientation, 0);
}

// The first Save leaves just the title, header and footer as codes 10, 11 and 12. They are written
// even when empty or equal to the default, while heights, margins, colours, fonts and paper need a
// changed value to get a row. The apostrophe in the title must come through unaltered.
TEST_F(CListPrintSettingsTest, OnlyTheTextsAndWhatDiffersAreStored)
{
    CListPrintSettings s;
    s.m_printKey = 12;
    s.m_title = QStringLiteral("职工's名单");
    s.Save(&db);
    EXPECT_EQ(Rows(12), (QStringList{"10|职工's名单", "11|", "12|   第 %0/%1 页"}));

    s.m_rowHeights[CListPrintSettings::Body] = 100;
    s.m_margins[2] = 150;
    s.m_colours[CListPrintSettings::Footer] = 0x0000FF;
    s.m_fonts[CListPrintSettings::Body].lfWeight = 700;
    s.m_fonts[CListPrintSettings::Header].lfFaceName = QStringLiteral("宋体");
    s.m_header = QStringLiteral("单位：财政局\r\n日期：2016年");
    s.Save(&db);
    // Codes are a group base plus an index. Row heights start at 0, margins at 20 and colours at
    // 40, so margin 2 is 22 and the Footer colour is 42, with 0x0000FF written as decimal 255.
    // Fonts take a hundred each, counted from 1: Header is 1, so its face name, field 13, is 213,
    // and the Body weight, field 4, is 404. The title appears once, so the second Save replaced
    // the first one's rows.
    EXPECT_EQ(Rows(12), (QStringList{"3|100", "10|职工's名单", "11|单位：财政局\r\n日期：2016年", "12|   第 %0/%1 页",
                                     "22|150", "42|255", "213|宋体", "404|700"}));
}

TEST_F(CListPrintSettingsTest, SavedSettingsLoadBackEqual)
{
    const struct {
        const char* name;
        int width, length, orientation;
    } papers[] = {
        {"16开", 1840, 2600, 0},
        {"landscape A4, held as printed", 2970, 2100, 1},
        {"宽行打印纸", 3556, 2794, 0},
    };
    // The papers share print key 3, so each Save must also clear what the one before left. The
    // last paper has the default orientation 0, which gets no row; a leftover 1 from the landscape
    // case would be loaded in its place.
    for (const auto& p : papers) {
        SCOPED_TRACE(p.name);
        CListPrintSettings s;
        s.m_printKey = 3;
        s.m_title = QStringLiteral("科目余额表");
        s.m_footer = QStringLiteral("共%1页");
        s.m_paperWidth = p.width;
        s.m_paperLength = p.length;
        s.m_orientation = p.orientation;
        s.m_rowHeights = {150, 60, 70, 90};
        s.m_margins = {100, 120, 130, 140};
        s.m_colours = {0x000080, 0x008000, 0x800000, 0x808080};
        s.m_fonts[CListPrintSettings::Title].lfItalic = 1;
        s.m_fonts[CListPrintSettings::Footer].lfQuality = 200;
        s.Save(&db);

        CListPrintSettings loaded;
        loaded.m_printKey = 3;
        loaded.Load(&db);
        EXPECT_EQ(loaded, s);
        EXPECT_EQ(loaded.m_paperWidth, p.width);
        EXPECT_EQ(loaded.m_paperLength, p.length);
    }
}

TEST_F(CListPrintSettingsTest, LandscapeA4IsStoredAsListed)
{
    CListPrintSettings s;
    s.m_printKey = 4;
    s.m_orientation = 1;
    s.m_paperWidth = 2970;
    s.m_paperLength = 2100;
    s.Save(&db);
    // Width and length equal the defaults once turned back: only the orientation is stored.
    EXPECT_EQ(Rows(4), (QStringList{"10|", "11|", "12|   第 %0/%1 页", "50|1"}));
    // A new object starts as 2100 by 2970, and no size was stored. The landscape size can
    // therefore only come from Load exchanging the sides once it has read orientation 1.
    CListPrintSettings loaded;
    loaded.m_printKey = 4;
    loaded.Load(&db);
    EXPECT_EQ(loaded.m_paperWidth, 2970);
    EXPECT_EQ(loaded.m_paperLength, 2100);
}

TEST_F(CListPrintSettingsTest, LoadingStartsFromTheDefaultsAndIgnoresOtherCodes)
{
    ParamRec rows(&db);
    // Writes a row directly, past Save, so that codes and values Save would not produce can be put
    // in the table.
    auto put = [&](int key, const QString& code, const QString& value) {
        ParamRec r;
        r.Set(9002, key, code, value);
        rows.Insert(r);
    };
    put(5, "3", "95");
    put(5, "99", "7");      // no such code
    put(5, "114", "7");     // beyond a font's fields
    put(5, "413", "AR PL UKai CN");
    put(5, "30", "abc");    // not a number: 0
    put(6, "3", "300");     // another list
    // The title is set before Load, as a list giving its own default would do. Load replaces it
    // only when a row with code 10 exists.
    CListPrintSettings s;
    s.m_printKey = 5;
    s.m_title = QStringLiteral("默认标题");
    s.Load(&db);
    EXPECT_EQ(s.m_rowHeights[CListPrintSettings::Body], 95);
    EXPECT_EQ(s.m_fonts[CListPrintSettings::Body].lfFaceName, QStringLiteral("AR PL UKai CN"));
    EXPECT_EQ(s.m_paperWidth, 0);
    EXPECT_EQ(s.m_title, QStringLiteral("默认标题")); // no stored title: the default stays
    // Comparing the whole object shows that code 99, code 114 and the row of key 6 changed
    // nothing, beyond the three fields that rows of key 5 were meant to change.
    CListPrintSettings expected;
    expected.m_printKey = 5;
    expected.m_title = s.m_title;
    expected.m_rowHeights[CListPrintSettings::Body] = 95;
    expected.m_fonts[CListPrintSettings::Body].lfFaceName = QStringLiteral("AR PL UKai CN");
    expected.m_paperWidth = 0;
    EXPECT_EQ(s, expected);
}

TEST_F(CListPrintSettingsTest, FailedSaveLeavesTheStoredRows)
{
    CListPrintSettings s;
    s.m_printKey = 8;
    s.m_title = QStringLiteral("旧标题");
    s.m_margins[0] = 300;
    s.Save(&db);
    const QStringList before = Rows(8);

    // The margin differs too, so a Save that wrote some rows before failing on the footer, or
    // removed the old ones first without restoring them, would show in the comparison with the
    // earlier rows.
    CListPrintSettings broken = s;
    broken.m_margins[0] = 100;
    broken.m_footer = QString(150, QChar(0x9875)); // 300 bytes: wider than the column
    EXPECT_THROW(broken.Save(&db), CDaoException);
    EXPECT_EQ(Rows(8), before);
}

} // namespace
