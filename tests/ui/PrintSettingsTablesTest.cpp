/*
 * Creates the print settings tables in new databases and checks their columns, their widths and
 * the column lists used in SQL. The first test probes single columns and the width limits through
 * inserts; the second compares whole tables with the layouts written out in
 * kStoredPrintSettingsTables. A column added, renamed or reordered in the create functions
 * therefore has to agree with that array, which describes files already on disk. The last test
 * needs no database: it compares the list functions with literal text, whose order is that of the
 * same array.
 */
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/TableShape.h"
#include "tests/common/TestEnv.h"
#include "ui/PrintSettingsTables.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintSettingsTables, CreatedWithTheirColumns)
{
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("print")) + QStringLiteral("/2017.qkd")));
    CreatePageSetTables(&db);
    CreateFontTable(&db);
    for (const char* column : {"nFlag", "sFieldMode", "AllPage", "PageRow", "FormLine"}) {
        EXPECT_TRUE(FieldExists(&db, QStringLiteral("LXPAGESET"), QString::fromLatin1(column))) << column;
    }
    for (const char* column : {"nOrd", "lfHeight", "lfPitchAndFamily", "lfFaceName"}) {
        EXPECT_TRUE(FieldExists(&db, QStringLiteral("LXFONT"), QString::fromLatin1(column))) << column;
    }
    EXPECT_TRUE(FieldExists(&db, QStringLiteral("FIELDWIDTH"), QStringLiteral("NWIDTH")));
    // The field mode holds 20 bytes, the face 60.
    db.Execute(QStringLiteral("INSERT INTO LXFONT(nFlag,sFieldMode,nOrd,lfFaceName) VALUES(1,'01234567890123456789',0,'宋体')"));
    // The field mode here has 21 characters, one more than its column holds, and must be refused
    // with an exception rather than cut to 20.
    EXPECT_THROW(db.Execute(QStringLiteral("INSERT INTO LXFONT(nFlag,sFieldMode) VALUES(1,'012345678901234567890')")),
                 CDaoException);
    // RTRIM drops trailing spaces, so the comparison holds whether or not the CHAR(60) column pads
    // the two characters stored.
    EXPECT_EQ(SelectText(&db, QStringLiteral("SELECT RTRIM(lfFaceName) FROM LXFONT")), QStringLiteral("宋体"));
}

// The tables as every year file written so far holds them.
const lxtest::StoredTable kStoredPrintSettingsTables[] = {
    {"LXPAGESET",
     {"nFlag LONG", "sFieldMode CHAR(20)", "AllPage LONG", "SelectPage LONG", "MaxPage LONG", "FromPage LONG",
      "ToPage LONG", "PageRow LONG", "PageWidth LONG", "PageLength LONG", "PageLeft LONG", "PageTop LONG",
      "PageRight LONG", "PageBottom LONG", "PageCopies LONG", "TopicColor LONG", "HeadColor LONG", "TextColor LONG",
      "TailColor LONG", "OutBox LONG", "FormLine LONG"},
     {}},
    {"FIELDWIDTH", {"NFLAG LONG", "SFIELDMODE CHAR(20)", "NFIELD LONG", "NWIDTH LONG"}, {}},
    {"LXFONT",
     {"nFlag LONG", "sFieldMode CHAR(20)", "nOrd LONG", "lfHeight LONG", "lfWidth LONG", "lfEscapement LONG",
      "lfOrientation LONG", "lfWeight LONG", "lfItalic LONG", "lfUnderline LONG", "lfStrikeOut LONG", "lfCharSet LONG",
      "lfOutPrecision LONG", "lfClipPrecision LONG", "lfQuality LONG", "lfPitchAndFamily LONG", "lfFaceName CHAR(60)"},
     {}},
};

TEST(PrintSettingsTables, TheDeclarationsMakeTheLayoutStoredFilesHold)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("print-layout"));
    CDaoDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, folder + QStringLiteral("/made.qkd")));
    CreatePageSetTables(&made);
    CreateFontTable(&made);
    for (const lxtest::StoredTable& table : kStoredPrintSettingsTables) {
        SCOPED_TRACE(table.name.toStdString());
        // Compares name, columns, types and order in one go; the trace above names the table when
        // this fails.
        EXPECT_EQ(lxtest::LayoutOf(made, table.name), table);
    }
}

// The lists the settings' reads and writes name, in the tables' order.
TEST(PrintSettingsTables, ColumnListsFollowTheTablesWithOrWithoutTheirKeys)
{
    const QString page = QStringLiteral("AllPage,SelectPage,MaxPage,FromPage,ToPage,PageRow,PageWidth,PageLength,"
                                        "PageLeft,PageTop,PageRight,PageBottom,PageCopies,TopicColor,HeadColor,"
                                        "TextColor,TailColor,OutBox,FormLine");
    // This part ends with a comma because the face column follows it in two forms, plain or inside
    // rtrim().
    const QString font = QStringLiteral("lfHeight,lfWidth,lfEscapement,lfOrientation,lfWeight,lfItalic,lfUnderline,"
                                        "lfStrikeOut,lfCharSet,lfOutPrecision,lfClipPrecision,lfQuality,"
                                        "lfPitchAndFamily,");
    EXPECT_EQ(PageSetColumnList(false), page);
    EXPECT_EQ(PageSetColumnList(true), QStringLiteral("nFlag,sFieldMode,") + page);
    EXPECT_EQ(FontColumnList(false), font + QStringLiteral("lfFaceName"));
    EXPECT_EQ(FontColumnList(true), QStringLiteral("nFlag,sFieldMode,nOrd,") + font + QStringLiteral("lfFaceName"));
    // The second argument wraps the face in rtrim(), which suits a SELECT; the plain form is a
    // bare column name, as an INSERT's column list needs.
    EXPECT_EQ(FontColumnList(false, true), font + QStringLiteral("rtrim(lfFaceName)"));
}

} // namespace
