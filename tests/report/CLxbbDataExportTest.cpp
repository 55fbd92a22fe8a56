/*
 * Checks how a report grid becomes a proposed file name, tab-separated text and a spreadsheet. The
 * tests build a small grid with MakeGrid, overwrite entries in its parallel arrays, and then
 * compare either the in-memory sheet from BuildSheet or the bytes written to disk. Workbooks are
 * read back by unpacking single XML parts with ZipEntry, so an unzip program must be on the path.
 * Grid cells are addressed column first but sheet cells row first, so the index order flips
 * between setup and expectation.
 */
#include "platform/GbkText.h"
#include "report/CLxbbDataExport.h"

#include "platform/XlsxFile.h"
#include "report/CLxbbData.h"
#include "tests/common/TestEnv.h"
#include "tests/report/ReportGridFixtures.h"

#include <QFile>
#include <QProcess>

#include <climits>

#include <gtest/gtest.h>

using reporttest::MakeGrid;

namespace {

// Splits a stored cell text into its parts, in the order shown text, fetch formula, audit formula,
// sub-table value.
const QChar kSep(0x01);

QByteArray ZipEntry(const QString& zip, const QString& entry)
{
    // With -p unzip writes just the entry's content to standard output, so no temporary file is
    // needed. A timeout is recorded as a failure but does not stop the test, so the caller still
    // gets whatever output there is.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.readAllStandardOutput();
}

TEST(ReportExport, ProposedNameAndUnitConversions)
{
    CLxbbData g;
    // A grid without a name of its own falls back to the default name.
    EXPECT_EQ(CLxbbDataExport::ProposedName(g), QStringLiteral("Quorel报表"));
    g.sNa = QStringLiteral("收支表");
    EXPECT_EQ(CLxbbDataExport::ProposedName(g), QStringLiteral("收支表"));

    EXPECT_EQ(CLxbbDataExport::RowHeightPoints(80), 22);
    EXPECT_EQ(CLxbbDataExport::ColumnWidthChars(200), 9);
    EXPECT_EQ(CLxbbDataExport::FontSizePoints(14), 10);

    // A negative count selects the text format; otherwise it is the number of decimals, so 0
    // leaves out the decimal point.
    const struct {
        int least;
        const char* format;
    } formats[] = {{-1, "@"}, {2, "#,##0.00"}, {0, "#,##0"}, {1, "#,##0.0"}};
    for (const auto& f : formats) {
        EXPECT_EQ(CLxbbDataExport::NumberFormatText(f.least), QString::fromLatin1(f.format)) << f.least;
    }
}

TEST(ReportExport, CellTextIsTheShownTextOrTheLayersPart)
{
    // Shown text with a format code; an empty shown text with a fetch formula;
    // a blank shown text with an audit formula and a sub-table value.
    const CLxbbData g = MakeGrid(3, 1, {QStringLiteral("\x1bG合计") + kSep + QStringLiteral("=f"),
                                        QString(kSep) + QStringLiteral("=a1"),
                                        QStringLiteral("  ") + kSep + kSep + QStringLiteral("chk") + kSep + QStringLiteral("7")});
    // The expectations show the precedence: visible shown text wins on all four layers, so column
    // 0 gives its label even on layer 1, where it has a formula. Only when the shown text is empty
    // or blank does the chosen layer's part appear, and a part that is absent gives an empty
    // string.
    const struct {
        int layer;
        const char* texts[3];
    } cases[] = {
        {0, {"合计", "", "  "}},
        {1, {"合计", "=a1", ""}},
        {2, {"合计", "", "chk"}},
        {3, {"合计", "", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(CLxbbDataExport::CellExportText(g, col, 0, c.layer), QString::fromUtf8(c.texts[col])) << col;
        }
    }
}

TEST(ReportExport, TextExportJoinsCellsWithTabsAndRowsWithCrLf)
{
    const CLxbbData g = MakeGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("中"), QString()});
    const QString dir = lxtest::MakeTempDir(QStringLiteral("textexport"));
    const QString path = dir + QStringLiteral("/r.txt");
    ASSERT_TRUE(CLxbbDataExport::ExportText(g, path, 0));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The separators stand between items, not after them: the empty last cell still leaves its
    // tab, but no line break follows the last row. The text is encoded as GBK.
    EXPECT_EQ(f.readAll(), QByteArray("a\tb\r\n") + ToGbk(QStringLiteral("中\t")));

    // A path that cannot be created fails.
    EXPECT_FALSE(CLxbbDataExport::ExportText(g, dir + QStringLiteral("/missing/r.txt"), 0));
}

TEST(ReportExport, SheetCarriesSizesFormatsBordersAndMerges)
{
    CLxbbData g = MakeGrid(4, 3);
    g.arrRowHeight[0] = 80;
    g.arrColWidth[1] = 200;
    // A block over columns 0-2 and rows 0-1, with a thick left edge.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The corners are inclusive column and row pairs, and each cell of the block repeats
            // them.
            g.arrSpanStart[g.CellIndex(c, r)] = IntPair{0, 0};
            g.arrSpanEnd[g.CellIndex(c, r)] = IntPair{2, 1};
        }
    }
    g.arrCellText[0] = QStringLiteral("标题");
    g.arrCellText[g.CellIndex(1, 0)] = QStringLiteral("hidden");
    // Line styles belong to grid points rather than cells. Point (0,0) supplies the block's left
    // and top edges; point (3,0) is the upper end of its right edge, which is expected to stay
    // without a border.
    g.arrLineStyle[g.PointIndex(0, 0)] = IntPair{2, 3};
    g.arrLineStyle[g.PointIndex(3, 0)] = IntPair{0, 1};
    const int cell = g.CellIndex(3, 2);
    g.arrCellText[cell] = QStringLiteral("12");
    g.arrNumFormat[cell] = IntPair{-1, 2};
    // The first number is the horizontal code (1 is right, 3 is center), the second the vertical
    // one (1 is bottom, 2 is top).
    g.arrAlign[cell] = IntPair{1, 2};
    g.arrAlign[g.CellIndex(3, 1)] = IntPair{3, 1};
    g.arrNumFormat[g.CellIndex(3, 1)] = IntPair{0, 0};

    const XlsxSheet sheet = CLxbbDataExport::BuildSheet(g, 0);
    EXPECT_EQ(sheet.rowHeights.at(0), 22);
    EXPECT_EQ(sheet.columnWidths.at(1), 9);
    // Six cells carry the same corners, yet the block must give a single merge.
    ASSERT_EQ(sheet.merges.size(), 1);
    EXPECT_EQ(sheet.merges[0].lastRow, 1);
    EXPECT_EQ(sheet.merges[0].lastColumn, 2);
    const XlsxCell& head = sheet.cells.at({0, 0});
    EXPECT_EQ(head.text, QStringLiteral("标题"));
    EXPECT_TRUE(head.format.wrap);
    EXPECT_EQ(head.format.left, XlsxBorderStyle::Thick);
    EXPECT_EQ(head.format.top, XlsxBorderStyle::Dotted);
    EXPECT_EQ(head.format.right, XlsxBorderStyle::None);
    // The block's other cells carry no text of their own.
    EXPECT_TRUE(sheet.cells.at({0, 1}).text.isEmpty());

    // Row 2, column 3: the grid cell set above through CellIndex(3, 2).
    const XlsxCell& number = sheet.cells.at({2, 3});
    EXPECT_EQ(number.format.numberFormat, QStringLiteral("@"));
    EXPECT_EQ(number.format.hAlign, XlsxHAlign::Right);
    EXPECT_EQ(number.format.vAlign, XlsxVAlign::Top); // code 2 is drawn at the top
    const XlsxCell& other = sheet.cells.at({1, 3});
    EXPECT_EQ(other.format.vAlign, XlsxVAlign::Bottom);
    EXPECT_EQ(other.format.hAlign, XlsxHAlign::Center);
    EXPECT_EQ(other.format.numberFormat, QStringLiteral("#,##0"));
    // This cell's format was not touched, so it shows the fixture's default of two decimals.
    EXPECT_EQ(sheet.cells.at({0, 3}).format.numberFormat, QStringLiteral("#,##0.00"));

    // Written and read back from the workbook's own XML.
    const QString path = lxtest::MakeTempDir(QStringLiteral("xlsxexport")) + QStringLiteral("/r.xlsx");
    QString error;
    ASSERT_TRUE(CLxbbDataExport::ExportToExcel(g, path, 0, &error)) << error.toStdString();
    const QByteArray xml = ZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Columns 0-2 and rows 0-1 become A to C and 1 to 2 in the one-based cell reference.
    EXPECT_TRUE(xml.contains("<mergeCell ref=\"A1:C2\"/>")) << xml.constData();
    const QByteArray styles = ZipEntry(path, QStringLiteral("xl/styles.xml"));
    // A workbook may spell a format out or refer to a built-in one by number, 4 for this format
    // and 49 for text, so either form passes.
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\"") || styles.contains("numFmtId=\"4\"")) << styles.constData();
    EXPECT_TRUE(styles.contains("formatCode=\"@\"") || styles.contains("numFmtId=\"49\"")) << styles.constData();
    EXPECT_TRUE(styles.contains("thick")) << styles.constData();
    EXPECT_TRUE(styles.contains("dotted")) << styles.constData();
}

// A damaged report file may hold any number format and block corners: it
// still exports, each format at most as precise as a spreadsheet keeps.
TEST(ReportExport, ExtremeFormatsAndCornersOfADamagedFileExportWithinBounds)
{
    CLxbbData g = MakeGrid(3, 2, {QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("4")});
    g.arrNumFormat[0] = IntPair{INT_MAX, INT_MAX};
    g.arrNumFormat[1] = IntPair{INT_MIN, INT_MAX};
    // 31 is one above the 30 decimals that are kept, so it tests the edge of the limit, while
    // INT_MAX tests the far end.
    g.arrNumFormat[2] = IntPair{31, INT_MIN};
    // With three columns, indexes 3 and 4 are the first two cells of row 1. One has both corners
    // far outside the grid, the other an end column before its start.
    g.arrSpanStart[3] = IntPair{INT_MIN, INT_MIN};
    g.arrSpanEnd[3] = IntPair{INT_MAX, INT_MAX};
    g.arrSpanStart[4] = IntPair{1, 1};
    g.arrSpanEnd[4] = IntPair{INT_MIN, 1};
    const QString dir = lxtest::MakeTempDir(QStringLiteral("xlsxdamaged"));
    const QString file = dir + QStringLiteral("/damaged.QRL");
    ASSERT_TRUE(g.SaveFile(file));
    CLxbbData read;
    ASSERT_TRUE(read.LoadFile(file, false));
    // Saving and loading keep the extreme formats unchanged, so the limit has to be applied during
    // export.
    ASSERT_EQ(read.arrNumFormat, g.arrNumFormat);

    const QString thirty = QStringLiteral("#,##0.") + QString(30, QLatin1Char('0'));
    const XlsxSheet sheet = CLxbbDataExport::BuildSheet(read, 0);
    EXPECT_EQ(sheet.cells.at({0, 0}).format.numberFormat, thirty);
    EXPECT_EQ(sheet.cells.at({0, 1}).format.numberFormat, QStringLiteral("@"));
    EXPECT_EQ(sheet.cells.at({0, 2}).format.numberFormat, thirty);
    // The number of merges is left open; what matters is that none reaches outside the grid.
    for (const XlsxRange& m : sheet.merges) {
        EXPECT_TRUE(m.firstRow >= 0 && m.lastRow < read.nRowNum && m.firstColumn >= 0 && m.lastColumn < read.nColNum);
    }
    const QString path = dir + QStringLiteral("/damaged.xlsx");
    QString error;
    ASSERT_TRUE(CLxbbDataExport::ExportToExcel(read, path, 0, &error)) << error.toStdString();
    const QByteArray styles = ZipEntry(path, QStringLiteral("xl/styles.xml"));
    // Thirty decimals have no built-in number, so the code must appear spelled out.
    EXPECT_TRUE(styles.contains("formatCode=\"" + thirty.toLatin1() + "\"")) << styles.constData();
}

} // namespace
