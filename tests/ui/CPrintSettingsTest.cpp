/*
 * Checks that print settings survive storage in the page, font and field width tables, keyed by
 * form number and field mode. Changed supplies a record unlike the defaults, tests save it and
 * load it into a fresh object, and raw SQL confirms what the tables hold. Further tests cover
 * loading or saving the widths alone, the fallback to a print host's defaults when no page row
 * exists, and a save that fails halfway.
 */
#include "ui/CPrintSettings.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"
#include "ui/PrintHost.h"
#include "ui/PrintSettingsTables.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a new database with empty settings tables, so row counts in the tests include
// only what the test itself stored.
class CPrintSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here returns from SetUp at once, and the test body is then skipped
        // instead of running on a database that was not created.
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("pagesets")) + QStringLiteral("/2016.qkd")));
        CreatePageSetTables(&db);
        CreateFontTable(&db);
    }
    QStringList Rows(const QString& sql) { return lxtest::ReadLines(db, sql); }

    CDaoDatabase db;
};

// A record that differs from the defaults in every part.
CPrintSettings Changed()
{
    // Each call builds an equal, independent record, so tests call it again for the expected
    // values after changing or saving an earlier copy.
    CPrintSettings s;
    s.AllPage = 0;
    s.SelectPage = 1;
    s.MaxPage = 9;
    s.FromPage = 2;
    s.ToPage = 3;
    s.PageRow = 18;
    s.PageWidth = 2970; // landscape A4 as printed
    s.PageLength = 2100;
    s.PageCopies = 0;
    s.PageLeft = 150;
    s.PageTop = 120;
    s.PageRight = 110;
    s.PageBottom = 100;
    s.TopicColor = 0x0000FF;
    s.OutBox = 0x808080;
    s.FormLine = 0xC0C0C0;
    s.m_fonts[CPrintSettings::Head].lfFaceName = QStringLiteral("宋体");
    s.m_fonts[CPrintSettings::Head].lfItalic = 1;
    s.m_fonts[CPrintSettings::Text].lfWeight = 700;
    // 255 is the largest value of a byte and would come back as a negative number if it were
    // stored or read as signed.
    s.m_fonts[CPrintSettings::Text].lfQuality = 255;
    s.m_fonts[CPrintSettings::Tail].lfHeight = -20;
    s.SetFieldWidths({80, 120, 60});
    return s;
}

TEST_F(CPrintSettingsTest, DefaultsAreTheFrameworks)
{
    const CPrintSettings s;
    const int page[] = {1, 0, 5, 1, 1, 25, 2100, 2970, 200, 200, 200, 200, 1};
    // The first 13 indexes are the page numbers, sizes, margins and PageCopies; the indexes from
    // there up to kPageValueCount are the colours, checked in the next loop.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(s.PageValue(i), page[i]) << i;
    }
    for (int i = 13; i < CPrintSettings::kPageValueCount; ++i) {
        EXPECT_EQ(s.PageValue(i), 0) << i; // the window-text colour
    }
    const struct {
        int height;
        QString face;
    } fonts[4] = {{-29, "黑体"}, {-14, "楷体_GB2312"}, {-14, "宋体"}, {-14, "楷体_GB2312"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.m_fonts[i].lfHeight, fonts[i].height);
        EXPECT_EQ(s.m_fonts[i].lfFaceName, fonts[i].face);
        EXPECT_EQ(s.m_fonts[i].lfWeight, 400);
        EXPECT_EQ(s.m_fonts[i].lfCharSet, 134);
        EXPECT_EQ(s.m_fonts[i].lfPitchAndFamily, 32);
    }
    EXPECT_TRUE(s.m_fieldWidths.isEmpty());
}

TEST_F(CPrintSettingsTest, SavedSettingsLoadBackEqual)
{
    const CPrintSettings saved = Changed();
    // Save swaps the two lengths of this record, 2970 by 2100, and Load has to swap them back. The
    // default upright page has the same stored pair, 2100 by 2970, but PageCopies 1 instead of 0.
    saved.Save(&db, 7, QStringLiteral("0"));

    // The paper is stored as listed: landscape A4 as 2100 by 2970.
    EXPECT_EQ(Rows("SELECT PageWidth,PageLength,PageCopies FROM LXPAGESET"), QStringList{"2100|2970|0"});
    EXPECT_EQ(Rows("SELECT NFIELD,NWIDTH FROM FIELDWIDTH ORDER BY NFIELD"), (QStringList{"0|80", "1|120", "2|60"}));
    EXPECT_EQ(Rows("SELECT nOrd,lfQuality FROM LXFONT WHERE nOrd=2"), QStringList{"2|255"});

    CPrintSettings loaded;
    loaded.Load(&db, 7, QStringLiteral("0"));
    EXPECT_TRUE(loaded.Equals(saved));
    EXPECT_FALSE(loaded.IsDifferent(saved));
    EXPECT_EQ(loaded.PageWidth, 2970);
    EXPECT_EQ(loaded.PageLength, 2100);
    EXPECT_EQ(loaded.m_sFieldMode, QStringLiteral("0"));

    // Saving again replaces the rows instead of adding to them.
    loaded.Save(&db, 7, QStringLiteral("0"));
    EXPECT_EQ(Rows("SELECT Count(*) FROM LXPAGESET"), QStringList{"1"});
    EXPECT_EQ(Rows("SELECT Count(*) FROM LXFONT"), QStringList{"4"});
    EXPECT_EQ(Rows("SELECT Count(*) FROM FIELDWIDTH"), QStringList{"3"});
}

TEST_F(CPrintSettingsTest, FormsAndModesKeepTheirOwnRows)
{
    Changed().Save(&db, 7, QStringLiteral("0"));
    CPrintSettings other;
    other.PageRow = 30;
    // The quote would end an SQL literal early, and %1 would be replaced if the mode were put into
    // a statement before a later QString::arg. The row must be stored and found under exactly this
    // mode.
    other.Save(&db, 7, QStringLiteral("it's 100%1"));
    other.Save(&db, 8, QStringLiteral("0"));

    CPrintSettings a, b;
    a.Load(&db, 7, QStringLiteral("0"));
    b.Load(&db, 7, QStringLiteral("it's 100%1"));
    EXPECT_TRUE(a.Equals(Changed()));
    EXPECT_TRUE(b.Equals(other));
    EXPECT_EQ(b.PageRow, 30);
    // The keys (7, 0), (7, it's 100%1) and (8, 0) differ in form or mode, so no save replaces
    // another's row.
    EXPECT_EQ(Rows("SELECT Count(*) FROM LXPAGESET"), QStringList{"3"});
}

TEST_F(CPrintSettingsTest, EqualityIgnoresTheFieldModeOnly)
{
    CPrintSettings a = Changed(), b = Changed();
    b.m_sFieldMode = QStringLiteral("other");
    EXPECT_TRUE(a.Equals(b));
    b.m_fonts[CPrintSettings::Tail].lfFaceName = QStringLiteral("黑体");
    EXPECT_TRUE(a.IsDifferent(b));
    // Copying a back undoes the previous change, so each IsDifferent check sees a single
    // difference: a font face, then an extra width, then a colour.
    b = a;
    b.m_fieldWidths.append(1);
    EXPECT_TRUE(a.IsDifferent(b));
    b = a;
    b.FormLine = 1;
    EXPECT_TRUE(a.IsDifferent(b));
}

TEST_F(CPrintSettingsTest, FieldWidthsAreReplacedWhole)
{
    CPrintSettings s;
    EXPECT_EQ(s.SetFieldWidths({80, 120, 60}), 3);
    EXPECT_EQ(s.m_fieldWidths, (QList<int>{80, 120, 60}));
    // An empty list is no request to clear: it returns 0 and leaves the three widths as they were.
    EXPECT_EQ(s.SetFieldWidths({}), 0);
    EXPECT_EQ(s.m_fieldWidths, (QList<int>{80, 120, 60}));
    s.SetDefaults(); // the widths stay
    EXPECT_EQ(s.m_fieldWidths.size(), 3);
}

TEST_F(CPrintSettingsTest, LoadingOnlyTheWidthsKeepsTheRestAndKeepsWidthsNeverStored)
{
    CPrintSettings stored;
    stored.SetFieldWidths({30, 40, 50, 60});
    stored.Save(&db, 102, QStringLiteral("107"));

    CPrintSettings s = Changed();
    s.m_sFieldMode = QStringLiteral("0");
    // Only the widths come from the stored layout. The mode passed in is used to find the rows and
    // is not copied into m_sFieldMode, which stays "0".
    s.LoadFieldWidths(&db, 102, QStringLiteral("107"));
    EXPECT_EQ(s.m_fieldWidths, (QList<int>{30, 40, 50, 60}));
    EXPECT_EQ(s.PageRow, Changed().PageRow);
    EXPECT_EQ(s.m_sFieldMode, QStringLiteral("0"));

    // A layout without stored widths leaves those it had; Load empties them.
    s.LoadFieldWidths(&db, 102, QStringLiteral("203"));
    EXPECT_EQ(s.m_fieldWidths, (QList<int>{30, 40, 50, 60}));
    s.LoadFieldWidths(&db, 102, QStringLiteral("it's"));
    EXPECT_EQ(s.m_fieldWidths, (QList<int>{30, 40, 50, 60}));
    s.Load(&db, 102, QStringLiteral("203"));
    EXPECT_TRUE(s.m_fieldWidths.isEmpty());
}

TEST_F(CPrintSettingsTest, SavingOnlyTheWidthsReplacesThemAndLeavesPageAndFonts)
{
    const CPrintSettings page = Changed();
    page.Save(&db, 102, QStringLiteral("17"));
    // The second key is the control: saving widths under 17 must not touch the rows of 12,
    // although both belong to form 102.
    page.Save(&db, 102, QStringLiteral("12"));
    CPrintSettings widths;
    widths.SetFieldWidths({16, 29});
    widths.SaveFieldWidths(&db, 102, QStringLiteral("17"));
    CPrintSettings back;
    back.Load(&db, 102, QStringLiteral("17"));
    EXPECT_EQ(back.m_fieldWidths, (QList<int>{16, 29}));
    EXPECT_EQ(back.PageLeft, page.PageLeft);
    EXPECT_EQ(back.m_fonts, page.m_fonts);
    back.Load(&db, 102, QStringLiteral("12"));
    EXPECT_EQ(back.m_fieldWidths, page.m_fieldWidths) << "another key keeps its widths";
    // A quote in the key stays a value.
    widths.SaveFieldWidths(&db, 102, QStringLiteral("it's"));
    back.LoadFieldWidths(&db, 102, QStringLiteral("it's"));
    EXPECT_EQ(back.m_fieldWidths, (QList<int>{16, 29}));
}

TEST_F(CPrintSettingsTest, ModeStoredWithBlanksIsFoundByTheTrimmedMode)
{
    // The row is written by hand because the mode needs its trailing blanks. PageRow 40 differs
    // from the default 25, so reading 40 proves that the row was found.
    db.Execute("INSERT INTO LXPAGESET(nFlag,sFieldMode,AllPage,SelectPage,MaxPage,FromPage,ToPage,PageRow,PageWidth,"
               "PageLength,PageLeft,PageTop,PageRight,PageBottom,PageCopies,TopicColor,HeadColor,TextColor,TailColor,"
               "OutBox,FormLine) VALUES(3,'0   ',1,0,5,1,1,40,2100,2970,200,200,200,200,1,0,0,0,0,0,0)");
    CPrintSettings s;
    s.Load(&db, 3, QStringLiteral("0"));
    EXPECT_EQ(s.PageRow, 40);
}

// A print host without a printer. It has defaults for form 5 with mode 1 and leaves the settings
// of other combinations unchanged.
struct ModuleDefaultsHost : PrintHost {
    bool GetPrinterDC(int*, QPrinter*) override { return false; }
    QPrinter* Printer() override { return nullptr; }
    QPoint PrinterOffsets() const override { return {}; }
    void GetModulePrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings) override
    {
        if (formFlag == 5 && fieldMode == QStringLiteral("1")) {
            settings.PageRow = 30;
            settings.PageLeft = 300;
            settings.m_fonts[CPrintSettings::Topic].lfHeight = -40;
        }
    }
};

TEST_F(CPrintSettingsTest, WithoutStoredPageRowTheModulesDefaultsThenStoredFontsAndWidthsApply)
{
    ModuleDefaultsHost host;
    SetPrintHost(&host);
    CPrintSettings stored = Changed();
    stored.Save(&db, 5, QStringLiteral("1"));
    // With the page row gone but fonts and widths still stored, Load has to combine three sources.
    // PageWidth ends as the default 2100, PageRow as the host's 30, and the host's Topic height of
    // -40 gives way to the stored font.
    db.Execute("DELETE FROM LXPAGESET");

    CPrintSettings s;
    // A value already in the object must not show through: Load starts again from the defaults
    // before the host changes them.
    s.PageRow = 99;
    s.Load(&db, 5, QStringLiteral("1"));
    // The host is a local object, so the global pointer to it is cleared before it goes out of
    // scope. The second load below therefore runs without a host.
    SetPrintHost(nullptr);
    EXPECT_EQ(s.PageRow, 30);
    EXPECT_EQ(s.PageLeft, 300);
    EXPECT_EQ(s.PageWidth, 2100);
    EXPECT_EQ(s.m_fonts, stored.m_fonts);
    EXPECT_EQ(s.m_fieldWidths, stored.m_fieldWidths);

    // Nothing stored at all: the fonts stay as the defaults left them.
    CPrintSettings none;
    none.Load(&db, 6, QStringLiteral("1"));
    // Equality leaves out the field mode, so a record loaded for mode 1 can still equal a newly
    // built one.
    EXPECT_TRUE(none.Equals(CPrintSettings()));
}

TEST_F(CPrintSettingsTest, FailedSaveLeavesTheStoredSettings)
{
    const CPrintSettings first = Changed();
    first.Save(&db, 7, QStringLiteral("0"));

    CPrintSettings broken;
    broken.SetFieldWidths({1, 2});
    broken.m_fonts[CPrintSettings::Tail].lfFaceName = QString(40, QChar(0x5B8B)); // 80 bytes: wider than the column
    // The face is 40 characters of two bytes, 80 in all. The exception must undo everything the
    // save had already written or deleted, otherwise the load below would find rows missing or
    // PageRow 25 instead of 18.
    EXPECT_THROW(broken.Save(&db, 7, QStringLiteral("0")), CDaoException);

    CPrintSettings loaded;
    loaded.Load(&db, 7, QStringLiteral("0"));
    EXPECT_TRUE(loaded.Equals(first));
    EXPECT_EQ(Rows("SELECT Count(*) FROM LXFONT"), QStringList{"4"});
}

} // namespace
