/*
 * Checks how a CLxbbData grid is written to disk and read back, as a whole report (.QRL) or as
 * counts and cell texts alone (.QRD). One report exists twice here, as hand-written hex and as an
 * object built in memory, so the writer and the reader are each measured against something neither
 * of them produced. A failed load or save reports through a UserMessage; the two helpers pass it
 * on to the screen, where a UiScript expects it. Other tests feed in damaged or oversized bytes
 * and refused writes, and check that the old grid or file survives.
 */
#include "report/CLxbbData.h"
#include "report/CLxbbDataFile.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/report/ReportGridFixtures.h"
#include "ui/UserMessageBox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using reporttest::Hex;
using reporttest::MakeGrid;

namespace {

// Expected both when a file cannot be opened and when its contents end or go wrong part-way, so a
// test that sees this text cannot tell the two apart.
const QString kOpenFailed = QStringLiteral("打开文档失败。");

// As the report document does: a failure's message is shown.
bool LoadShown(CLxbbData& grid, const QString& path)
{
    // The message is handed on after a success too. LoadFile leaves it empty then, which is why
    // tests of successful loads script no message box.
    UserMessage why;
    const bool done = grid.LoadFile(path, false, &why);
    ShowUserMessage(why);
    return done;
}

bool SaveShown(const CLxbbData& grid, const QString& path)
{
    UserMessage why;
    const bool done = grid.SaveFile(path, &why);
    ShowUserMessage(why);
    return done;
}

// A report of 2 rows and 3 columns, byte for byte as the file layout lays it
// out, written by hand item by item.
const char* const kReport2x3 =
    // 1-3 signature "Lxbb-> 1.0", modify password "ab", read password ""
    "0A 4C 78 62 62 2D 3E 20 31 2E 30 | 02 61 62 | 00"
    // 4 C = 3, R = 2, six texts: "A", "", "中", "1" 0x01 "f", ESC "G" "x", ""
    "03 00 00 00 | 02 00 00 00"
    "01 41 | 00 | 02 D6 D0 | 03 31 01 66 | 03 1B 47 78 | 00"
    // 5 per cell: alignment, first corner, last corner (cells 0 and 1 merged)
    "01 00 00 00 02 00 00 00  00 00 00 00 00 00 00 00  01 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  01 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00  02 00 00 00 00 00 00 00  02 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00  00 00 00 00 01 00 00 00  00 00 00 00 01 00 00 00"
    "00 00 00 00 00 00 00 00  01 00 00 00 01 00 00 00  01 00 00 00 01 00 00 00"
    "00 00 00 00 00 00 00 00  02 00 00 00 01 00 00 00  02 00 00 00 01 00 00 00"
    // 6 cell colours: white, and red for the last cell
    "FF FF FF 00 | FF FF FF 00 | FF FF FF 00 | FF FF FF 00 | FF FF FF 00 | FF 00 00 00"
    // 7 number formats: (2,2), cell 3 unformatted (-1,4)
    "02 00 00 00 02 00 00 00 | 02 00 00 00 02 00 00 00 | 02 00 00 00 02 00 00 00"
    "FF FF FF FF 04 00 00 00 | 02 00 00 00 02 00 00 00 | 02 00 00 00 02 00 00 00"
    // 8 line styles of the 12 points: (2,3) at point 0, (1,1) elsewhere
    "02 00 00 00 03 00 00 00 | 01 00 00 00 01 00 00 00 | 01 00 00 00 01 00 00 00"
    "01 00 00 00 01 00 00 00 | 01 00 00 00 01 00 00 00 | 01 00 00 00 01 00 00 00"
    "01 00 00 00 01 00 00 00 | 01 00 00 00 01 00 00 00 | 01 00 00 00 01 00 00 00"
    "01 00 00 00 01 00 00 00 | 01 00 00 00 01 00 00 00 | 01 00 00 00 01 00 00 00"
    // 9 line colours: black, and (0xC0C0C0, 0x123456) at point 11
    "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | C0 C0 C0 00 56 34 12 00"
    // 10 widths 300, 310, 320; 11 heights 70, 80
    "2C 01 00 00 | 36 01 00 00 | 40 01 00 00 | 46 00 00 00 | 50 00 00 00"
    // 12 print scale 90, 13 screen scale 110, 14 current cell (2, 1)
    "5A 00 00 00 | 6E 00 00 00 | 02 00 00 00 01 00 00 00"
    // 15-19 first character 0, caret 1, selection mode 2, text selection 0 to 1
    "00 00 00 00 | 01 00 00 00 | 02 00 00 00 | 00 00 00 00 | 01 00 00 00"
    // 20-21 selection rectangle (0, 0) to (2, 1); 22 one earlier rectangle (1, 1, 1, 1)
    "00 00 00 00 00 00 00 00 | 02 00 00 00 01 00 00 00"
    "01 00 00 00 | 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00"
    // 23 margins (200, 250, 200, 200); 24 fixed region (1, 2, 1, 1)
    "C8 00 00 00 FA 00 00 00 C8 00 00 00 C8 00 00 00"
    "01 00 00 00 02 00 00 00 01 00 00 00 01 00 00 00"
    // 25 paper 2100 x 2970; 26 one column break at 1; 27 no row breaks; 28 page value 1
    "34 08 00 00 9A 0B 00 00 | 01 00 00 00 01 00 00 00 | 00 00 00 00 | 01 00 00 00"
    // 29 one variable: "#a", "1+2", type 4, note "说明"
    "01 00 00 00 | 02 23 61 | 03 31 2B 32 | 04 00 00 00 | 04 CB B5 C3 F7";

// The in-memory twin of kReport2x3: a change to one needs the same change in the other. Fields not
// set here, such as the margins, the paper size, the fixed region and the empty read password,
// rest on the defaults of the grid, so a changed default shows up as a byte difference.
CLxbbData Report2x3()
{
    // Texts run row by row, so index 3 is the first cell of the second row. The literal "1\x01"
    // "f" is split because a hex escape takes in every hex digit after it and would swallow the f.
    CLxbbData g = MakeGrid(3, 2,
                           {QStringLiteral("A"), QString(), QStringLiteral("中"), QStringLiteral("1\x01" "f"),
                            QStringLiteral("\x1b" "Gx"), QString()});
    g.sWritePsd = QStringLiteral("ab");
    // Cells 0 and 1 form one block: cell 0 gets the last corner (1, 0) and cell 1 the first corner
    // (0, 0). The two other corners of the block already equal the cells' own positions.
    g.arrAlign[0] = IntPair{1, 2};
    g.arrSpanEnd[0] = IntPair{1, 0};
    g.arrSpanStart[1] = IntPair{0, 0};
    // Red sits in the lowest byte, so 0x0000FF is stored as FF 00 00 00.
    g.arrCellColor[5] = 0x0000FF;
    g.arrNumFormat[3] = IntPair{-1, 4};
    g.arrLineStyle[0] = IntPair{2, 3};
    // 2 rows and 3 columns have (2 + 1) x (3 + 1) = 12 grid points, each with a pair of line
    // colours. The whole list is replaced because a new grid starts with grey lines, not black
    // ones.
    g.arrLineColor = QList<IntPair>(12, IntPair{0, 0});
    g.arrLineColor[11] = IntPair{0xC0C0C0, 0x123456};
    g.arrColWidth = {300, 310, 320};
    g.arrRowHeight = {70, 80};
    g.nLpFact = 90;
    g.nScrFact = 110;
    g.nCurCol = 2;
    g.nCurRow = 1;
    g.nCaret = 1;
    g.nSelMode = 2;
    g.nTextSelEnd = 1;
    g.rectSel = GridRect{0, 0, 2, 1};
    g.arrSelRects = {GridRect{1, 1, 1, 1}};
    g.arrColBreak = {1};
    // Despite its name this is the page value of item 28. With 1 the paper is stored width first;
    // the landscape test below covers values that swap the two.
    g.bIsRowFirst = 1;
    g.varSet.Add(VarItem(QStringLiteral("#a"), QStringLiteral("1+2"), 4, QStringLiteral("说明")));
    return g;
}

// GoogleTest builds a new fixture and runs SetUp for each test. Tests that list the folder count
// on it holding just the files they wrote themselves.
class ReportFile : public ::testing::Test {
protected:
    void SetUp() override { dir = lxtest::MakeTempDir(QStringLiteral("reportfile")); }

    QString PathOf(const char* name) const { return dir + QLatin1Char('/') + QString::fromUtf8(name); }

    // Gives an empty array both for an empty file and for one that cannot be opened, so tests that
    // care about the difference ask QFile::exists as well.
    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A fatal assertion in here leaves this helper but not the calling test, which goes on with
    // whatever is on disk. The file is flushed and closed when f goes out of scope, before a test
    // reads it.
    static void WriteAll(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QString dir;
};

TEST_F(ReportFile, WholeReportIsWrittenByteForByteInTheFileLayout)
{
    const QString path = PathOf("表.QRL");
    ASSERT_TRUE(Report2x3().SaveFile(path));
    const QByteArray expected = Hex(kReport2x3);
    const QByteArray written = ReadAll(path);
    // The sizes must agree first, since the loop indexes both arrays by the expected length.
    // Comparing byte by byte names the first wrong offset instead of dumping two long arrays.
    ASSERT_EQ(written.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(quint8(written[i]), quint8(expected[i])) << "byte " << i;
    }
    // The counted blocks sit where the layout puts them: header 15, counts 8,
    // texts 15, then 6 x 24, 6 x 4, 6 x 8 and 12 x 8 bytes, and the last of
    // the 12 line colours.
    EXPECT_EQ(written.mid(15 + 8 + 15 + 144 + 24 + 48 + 96 + 88, 8), Hex("C0 C0 C0 00 56 34 12 00"));
}

TEST_F(ReportFile, HandWrittenReportReadsBackEqual)
{
    // The lower-case extension is deliberate: the kind of file is recognised whatever the case of
    // its extension.
    const QString path = PathOf("hand.qrl");
    WriteAll(path, Hex(kReport2x3));
    CLxbbData read;
    ASSERT_TRUE(read.LoadFile(path, false));
    const CLxbbData expected = Report2x3();
    reporttest::ExpectSameFields(read, expected);
    // Variables need a comparison of their own, because ExpectSameFields passes for grids whose
    // variable sets differ.
    reporttest::ExpectSameVariables(read.varSet, expected.varSet);
}

TEST_F(ReportFile, GridFileHoldsTheCountsAndTextsOnly)
{
    const QString path = PathOf("子表.QRD");
    ASSERT_TRUE(Report2x3().SaveFile(path));
    // These 23 bytes are the same as bytes 15 to 37 of the report: 8 for the counts and 15 for the
    // texts. No signature or password precedes them, so a grid file begins directly with its
    // column count.
    EXPECT_EQ(ReadAll(path), Hex("03 00 00 00 02 00 00 00 01 41 00 02 D6 D0 03 31 01 66 03 1B 47 78 00"));

    CLxbbData read;
    ASSERT_TRUE(read.LoadFile(path, false));
    EXPECT_EQ(read.nColNum, 3);
    EXPECT_EQ(read.nRowNum, 2);
    EXPECT_EQ(read.arrCellText, Report2x3().arrCellText);
}

TEST_F(ReportFile, LandscapePaperIsStoredHeightFirstAndReadsBackAsItWas)
{
    // Each of these page values makes the writer swap width and height. The negative one shows
    // that the sign does not prevent the swap.
    for (const int page : {2, 3, -2}) {
        SCOPED_TRACE(page);
        CLxbbData g = MakeGrid(1, 1, {QStringLiteral("x")});
        g.bIsRowFirst = page;
        g.sizePaper = QSize(2970, 2100);
        const QString path = PathOf("landscape.QRL");
        ASSERT_TRUE(g.SaveFile(path));
        // Header 11 + 1 + 1, counts 8, one text 2, 36 + 4 * 16 cell and point
        // bytes, a width and a height, then the fixed block up to the paper.
        const qsizetype paperAt = 13 + 8 + 2 + 36 + 64 + 8 + 8 + 8 + 20 + 16 + 4 + 32;
        // The offset is 219. After the cell, its four points and one width and height come scales
        // (8), current cell (8), five ints (20), selection rectangle (16), an empty rectangle list
        // (4), then margins and fixed region (32). The paper reads 2100, 2970 although the grid
        // holds 2970 x 2100; the page value, stored further on, tells the reader to swap them
        // back.
        EXPECT_EQ(ReadAll(path).mid(paperAt, 8), Hex("34 08 00 00 9A 0B 00 00"));
        CLxbbData read;
        ASSERT_TRUE(read.LoadFile(path, false));
        EXPECT_EQ(read.sizePaper, QSize(2970, 2100));
        reporttest::ExpectSameFields(read, g);
    }
}

TEST_F(ReportFile, TextsOfEveryLengthPrefixAndUtf16TextsAreRead)
{
    // The four texts sit on the edges of the length prefix. Up to 254 one byte is enough; from 255
    // an FF is followed by a 16-bit length; longer texts add FF FF and a 32-bit length. 0xFFFE
    // would still fit in 16 bits, but that value marks a UTF-16 text, so it has to take the long
    // form.
    CLxbbData g = MakeGrid(4, 1);
    g.arrCellText[0] = QString(254, QLatin1Char('a'));
    g.arrCellText[1] = QString(255, QLatin1Char('b'));
    g.arrCellText[2] = QString(0xFFFE, QLatin1Char('c'));
    g.arrCellText[3] = QString(0x8000, QChar(0x4E2D)); // 0x10000 GBK bytes
    const QString path = PathOf("long.QRD");
    ASSERT_TRUE(g.SaveFile(path));
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes.mid(8, 1), Hex("FE"));
    // The second text starts at 8 + 1 + 254 = 263 and the third at 263 + 3 + 255 = 521. The prefix
    // of the fourth is not looked at here; reading it back covers it.
    EXPECT_EQ(bytes.mid(8 + 1 + 254, 3), Hex("FF FF 00"));
    EXPECT_EQ(bytes.mid(8 + 1 + 254 + 3 + 255, 7), Hex("FF FF FF FE FF 00 00"));
    CLxbbData read;
    ASSERT_TRUE(read.LoadFile(path, false));
    EXPECT_EQ(read.arrCellText, g.arrCellText);

    // A grid file of another writer holding UTF-16 texts: "中文" and "ab".
    WriteAll(path, Hex("02 00 00 00 01 00 00 00 | FF FE FF 02 2D 4E 87 65 | FF FE FF 02 61 00 62 00"));
    // After the marker FF FE FF the length counts characters, not bytes: 02 is followed by the
    // four bytes 2D 4E 87 65, which are U+4E2D and U+6587 with the low byte first.
    CLxbbData wide;
    ASSERT_TRUE(wide.LoadFile(path, false));
    EXPECT_EQ(wide.arrCellText, (QStringList{QStringLiteral("中文"), QStringLiteral("ab")}));
}

TEST_F(ReportFile, HeaderOnlyReadsTheSignatureAndPasswords)
{
    const QString path = PathOf("secret.QRL");
    CLxbbData g = Report2x3();
    g.sReadPsd = QStringLiteral("读");
    ASSERT_TRUE(g.SaveFile(path));
    CLxbbData header;
    // With true as its second argument LoadFile stops after the signature and the two passwords.
    // The counts and texts keep the values of a new grid, although the file holds 2 rows of 3
    // cells.
    ASSERT_TRUE(header.LoadFile(path, true));
    EXPECT_EQ(header.sWritePsd, QStringLiteral("ab"));
    EXPECT_EQ(header.sReadPsd, QStringLiteral("读"));
    EXPECT_EQ(header.nRowNum, 0);
    EXPECT_EQ(header.arrCellText, QStringList());
}

TEST_F(ReportFile, FileWithoutVariablesGetsTheSystemDefaults)
{
    QByteArray bytes = Hex(kReport2x3);
    const QByteArray variable = Hex("01 00 00 00 | 02 23 61 | 03 31 2B 32 | 04 00 00 00 | 04 CB B5 C3 F7");
    // Guards the edit below: chop removes 20 bytes from the end whatever they are, so the block
    // must be last and unchanged. A count of zero then takes its place.
    ASSERT_TRUE(bytes.endsWith(variable));
    bytes.chop(variable.size());
    bytes += Hex("00 00 00 00");
    const QString path = PathOf("novars.QRL");
    WriteAll(path, bytes);
    CLxbbData read;
    ASSERT_TRUE(read.LoadFile(path, false));
    // A new grid has no variables at all, so these three come from the loading. Asserting the
    // count first keeps GetAt within range.
    ASSERT_EQ(read.varSet.GetSize(), 3);
    EXPECT_EQ(read.varSet.GetAt(0).m_name, QStringLiteral("#z"));
    EXPECT_EQ(read.varSet.GetAt(1).m_name, QStringLiteral("#y"));
    EXPECT_EQ(read.varSet.GetAt(2).m_name, QStringLiteral("#y1"));
}

TEST_F(ReportFile, ForeignAndEmptyFilesAreRefusedWithTheReadersMessages)
{
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        QString message; // empty: none
    };
    QByteArray lowerCase = Hex(kReport2x3);
    // Byte 0 is the length of the signature, so byte 1 is its first letter. Changing the L alone
    // shows that the comparison minds the case.
    lowerCase[1] = 'l';
    QByteArray noColumns = Hex(kReport2x3);
    // The header takes 15 bytes, which puts the column count at 15 and the row count at 19. FF FF
    // FF FF is read there as -1.
    noColumns.replace(15, 4, Hex("00 00 00 00"));
    QByteArray negativeRows = Hex(kReport2x3);
    negativeRows.replace(19, 4, Hex("FF FF FF FF"));
    // The message depends on how far reading gets. The zipped file starts with P, 0x50, which is
    // taken as a text length of 80; the file is shorter, so it fails as unreadable before a
    // signature can be compared. Zero bytes count as an empty file for both kinds. A wrong
    // extension is refused without a message, even though the bytes are those of a valid report.
    const Case cases[] = {
        {"signature differing by case", "a.QRL", lowerCase, QStringLiteral("非Quorel报表软件！")},
        {"another signature", "b.QRL", Hex("0A 51 52 4C 20 66 69 6C 65 20 31 00 00"),
         QStringLiteral("非Quorel报表软件！")},
        {"another program's file", "i.QRL", QByteArray("PK\x03\x04 zipped"), kOpenFailed},
        {"no columns", "c.QRL", noColumns, QStringLiteral("空文件！")},
        {"negative rows", "d.QRL", negativeRows, QStringLiteral("空文件！")},
        {"grid without columns", "e.QRD", Hex("00 00 00 00 01 00 00 00"), QStringLiteral("空文件！")},
        {"empty report", "f.QRL", QByteArray(), QStringLiteral("空文件！")},
        {"empty grid", "g.QRD", QByteArray(), QStringLiteral("空文件！")},
        {"another extension", "h.TXT", Hex(kReport2x3), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(c.file);
        WriteAll(path, c.bytes);
        lxtest::UiScript ui;
        if (!c.message.isEmpty()) {
            ui.ExpectMessage(c.message, fw::IDOK);
        }
        CLxbbData read;
        EXPECT_FALSE(LoadShown(read, path));
        EXPECT_EQ(read.nRowNum, 0);
    }
    // The missing file stands apart because the loop above creates every file it tries.
    lxtest::UiScript ui;
    ui.ExpectMessage(kOpenFailed, fw::IDOK);
    CLxbbData read;
    EXPECT_FALSE(LoadShown(read, PathOf("missing.QRL")));
}

TEST_F(ReportFile, FileCutShortAnywhereFailsAndLeavesTheGridAsItWas)
{
    const QByteArray whole = Hex(kReport2x3);
    const QString path = PathOf("cut.QRL");
    const CLxbbData before = MakeGrid(1, 1, {QStringLiteral("kept")});
    // Size 0 is left out since an empty file has its own message, and the whole length because it
    // loads. A cut inside the last variable must fail just like one inside the signature.
    for (qsizetype size = 1; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        WriteAll(path, whole.left(size));
        lxtest::UiScript ui;
        ui.ExpectMessage(kOpenFailed, fw::IDOK);
        CLxbbData g = before;
        EXPECT_FALSE(LoadShown(g, path));
        // The read must not touch g until everything has been taken in. A reader that filled the
        // grid as it went along would leave new counts or texts behind for the later cuts.
        reporttest::ExpectSameFields(g, before);
    }
}

TEST_F(ReportFile, CountsBeyondTheFilesLengthAreRefusedBeforeAnythingIsReserved)
{
    struct Case {
        const char* name;
        qsizetype offset;
        const char* bytes;
        QString message = kOpenFailed;
    };
    // Header 15, counts 8, texts 15, the cell and point blocks with widths and
    // heights 428, then scales, current cell, five ints and the rectangle 52.
    const qsizetype selRectCount = 15 + 8 + 15 + 428 + 52;
    const QString beyond = QStringLiteral("报表的行、栏数超出范围（最多900行、60栏）！");
    // Counts over the editor's limits get the limits message; the others fail as unreadable. A
    // count of 0x7FFFFFFF rectangles at 16 bytes each would ask for about 32 GiB. In the last case
    // 32 columns and 1 row are within the limits, but alignment and corners alone need 32 x 24 =
    // 768 bytes and the file has 614.
    const Case cases[] = {
        {"huge grid", 15, "FF FF FF 7F FF FF FF 7F", beyond},
        {"more cells than bytes", 15, "00 10 00 00 00 10 00 00", beyond},
        {"text longer than the file", 15 + 8, "FF FF FF FF FF FF 7F"},
        {"wide text longer than the file", 15 + 8, "FF FE FF FF FF FF FF FF FF 7F"},
        {"many selection rectangles", selRectCount, "FF FF FF 7F"},
        {"negative selection rectangles", selRectCount, "FE FF FF FF"},
        {"cells fit but attributes do not", 15, "20 00 00 00 01 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = Hex(kReport2x3);
        const QByteArray patch = Hex(c.bytes);
        // Overwrites in place, so the file keeps its length and just the patched numbers are
        // wrong.
        bytes.replace(c.offset, patch.size(), patch);
        const QString path = PathOf("huge.QRL");
        WriteAll(path, bytes);
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        CLxbbData read;
        EXPECT_FALSE(LoadShown(read, path));
    }
}

// The writer takes any grid; a reader takes only what the editor can hold.
TEST_F(ReportFile, GridsBeyondTheEditorsLimitsAreRefusedWithTheirMessage)
{
    const QString beyond = QStringLiteral("报表的行、栏数超出范围（最多900行、60栏）！");
    struct Case {
        const char* file;
        int cols;
        int rows;
        bool loads;
    };
    // Each limit is passed by one while the other count stays at 1, and 60 x 900 stands exactly on
    // both. Grid files obey the same limits as reports.
    const Case cases[] = {
        {"rows.QRL", 1, 901, false}, {"cols.QRL", 61, 1, false}, {"most.QRL", 60, 900, true},
        {"rows.QRD", 1, 901, false}, {"cols.QRD", 61, 1, false}, {"most.QRD", 60, 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = PathOf(c.file);
        ASSERT_TRUE(MakeGrid(c.cols, c.rows).SaveFile(path));
        lxtest::UiScript ui;
        if (!c.loads) {
            ui.ExpectMessage(beyond, fw::IDOK);
        }
        // Starting from a 1 x 1 grid makes a refusal visible: both counts are still 1 afterwards,
        // where a new grid would show 0.
        CLxbbData read = MakeGrid(1, 1, {QStringLiteral("kept")});
        EXPECT_EQ(LoadShown(read, path), c.loads);
        EXPECT_EQ(read.nRowNum, c.loads ? c.rows : 1);
        EXPECT_EQ(read.nColNum, c.loads ? c.cols : 1);
    }
}

TEST_F(ReportFile, GridWithoutCellsIsNotWrittenAndTheOldFileStays)
{
    const QString path = PathOf("keep.QRL");
    ASSERT_TRUE(Report2x3().SaveFile(path));
    const QByteArray old = ReadAll(path);
    // One missing dimension is enough to count as empty. Each grid is tried on a report that
    // exists and on a grid file that does not, so neither overwriting nor creating goes unseen.
    const CLxbbData grids[] = {CLxbbData(), MakeGrid(3, 0), MakeGrid(0, 2)};
    for (const CLxbbData& g : grids) {
        for (const QString& target : {path, PathOf("keep.QRD")}) {
            lxtest::UiScript ui;
            ui.ExpectMessage(QStringLiteral("空文件，不予存盘"), fw::IDOK);
            EXPECT_FALSE(SaveShown(g, target));
        }
    }
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_FALSE(QFile::exists(PathOf("keep.QRD")));
    // Listing the folder also catches a temporary file left behind by a refused save.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("keep.QRL")});
}

TEST_F(ReportFile, SaveWithAnotherExtensionOrAnUnusablePathWritesNothing)
{
    const QString other = PathOf("report.txt");
    // The target exists beforehand, so a save that opened it before checking the extension would
    // have emptied it.
    WriteAll(other, "precious");
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("无效的文件名。"), fw::IDOK);
        EXPECT_FALSE(SaveShown(Report2x3(), other));
    }
    EXPECT_EQ(ReadAll(other), QByteArray("precious"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("无效的文件名。"), fw::IDOK);
        EXPECT_FALSE(SaveShown(Report2x3(), PathOf("no/such/folder/r.QRL")));
    }
    {
        // Arrays that disagree with the counts would give a file no reader follows.
        CLxbbData broken = Report2x3();
        // Leaves 11 line styles for 12 grid points.
        broken.arrLineStyle.removeLast();
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("保存文档失败。"), fw::IDOK);
        EXPECT_FALSE(SaveShown(broken, PathOf("broken.QRL")));
        EXPECT_FALSE(QFile::exists(PathOf("broken.QRL")));
    }
}

// The file system refuses the bytes half-way (a file-size limit stands in for
// a full disk): the save fails and the report already there is untouched.
TEST_F(ReportFile, FailedWriteLeavesTheExistingFileUntouched)
{
    const QString path = PathOf("full.QRL");
    ASSERT_TRUE(Report2x3().SaveFile(path));
    const QByteArray old = ReadAll(path);

    // 6000 texts of ten Chinese characters take 21 bytes each in the file, about 126,000 bytes,
    // well past the 16 KiB limit set below.
    CLxbbData big = MakeGrid(60, 100);
    for (QString& t : big.arrCellText) {
        t = QStringLiteral("一个不短的单元格文本");
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write call return an error, which
    // is what the save has to cope with.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone keeps the hard limit where it was, so an ordinary process may
    // raise it again afterwards.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved_ok = true;
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("保存文档失败。"), fw::IDOK);
        saved_ok = SaveShown(big, path);
    }
    // The limit and the signal handler apply to the whole process, so they are put back before the
    // checks below, whose output might itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("full.QRL")});
}

TEST_F(ReportFile, FailuresGoToTheCallerNotToTheScreen)
{
    lxtest::UiScript ui;
    const QString empty = PathOf("empty.QRL");
    WriteAll(empty, QByteArray());
    QByteArray foreign = Hex(kReport2x3);
    foreign[1] = 'l';
    const QString foreignPath = PathOf("foreign.QRL");
    WriteAll(foreignPath, foreign);
    struct Case {
        const char* what;
        std::function<bool(UserMessage*)> run;
        QString text;
        unsigned style;
    };
    // The styles follow the kind of failure: remarks about the contents come with MB_OK, while a
    // file that cannot be opened or named comes with MB_ICONEXCLAMATION. The foreign file is read
    // in header mode, so the signature is checked there too.
    const Case cases[] = {
        {"empty file", [&](UserMessage* why) { CLxbbData g; return g.LoadFile(empty, false, why); },
         QStringLiteral("空文件！"), unsigned(fw::MB_OK)},
        {"missing file", [&](UserMessage* why) { CLxbbData g; return g.LoadFile(PathOf("none.QRL"), false, why); },
         kOpenFailed, unsigned(fw::MB_ICONEXCLAMATION)},
        {"foreign header", [&](UserMessage* why) { CLxbbData g; return g.LoadFile(foreignPath, true, why); },
         QStringLiteral("非Quorel报表软件！"), unsigned(fw::MB_OK)},
        {"grid without cells", [&](UserMessage* why) { return CLxbbData().SaveFile(PathOf("e.QRD"), why); },
         QStringLiteral("空文件，不予存盘"), unsigned(fw::MB_OK)},
        {"another extension", [&](UserMessage* why) { return Report2x3().SaveFile(PathOf("r.txt"), why); },
         QStringLiteral("无效的文件名。"), unsigned(fw::MB_ICONEXCLAMATION)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a stale text and style, so that a failure which sets just one of them is
        // noticed.
        UserMessage why{QStringLiteral("old"), 7};
        EXPECT_FALSE(c.run(&why));
        EXPECT_EQ(why.text, c.text);
        EXPECT_EQ(why.style, c.style);
        // Without a place for the message the failure is silent.
        EXPECT_FALSE(c.run(nullptr));
    }
    // The script was given no expectation, and this confirms that no failure above opened a
    // message box by itself.
    EXPECT_TRUE(ui.Messages().isEmpty());
    // A read that succeeds has nothing to say.
    const QString good = PathOf("good.QRL");
    UserMessage why{QStringLiteral("old"), 0};
    ASSERT_TRUE(Report2x3().SaveFile(good, &why));
    EXPECT_TRUE(why.IsEmpty());
    // Made stale again, because the load has to clear an old message by itself and not profit from
    // the save having done so.
    why.text = QStringLiteral("old");
    CLxbbData read;
    EXPECT_TRUE(read.LoadFile(good, false, &why));
    EXPECT_TRUE(why.IsEmpty());
}

// As a user keeps a report: fill it, save it, open it, change it, save it
// again under the other kind of file.
TEST_F(ReportFile, SavedReportOpensAndSavesAgainUnchanged)
{
    CLxbbData g = MakeGrid(6, 9);
    for (int i = 0; i < g.CellCount(); ++i) {
        // A single arg call replaces both %1 markers, so cell 3 holds the number 3 in two places
        // between its control characters. The other cells hold numbers such as 1.5 for cell 1.
        g.arrCellText[i] = i % 3 == 0 ? QStringLiteral("\x1b" "Q255\x1c" "金额%1\x01" "bb(%1)").arg(i)
                                      : QString::number(i * 1.5);
    }
    g.sNa = QStringLiteral("not in the file");
    g.arrRowBreak = {3, 6};
    // One variable is needed here: a report saved without any gets the system defaults on loading,
    // and the sets would then differ.
    g.varSet.Add(VarItem(QStringLiteral("#n"), QStringLiteral("2024"), 4, QString()));
    const QString first = PathOf("收支表.QRL");
    ASSERT_TRUE(g.SaveFile(first));

    CLxbbData opened;
    ASSERT_TRUE(opened.LoadFile(first, false));
    EXPECT_EQ(opened.sNa, QString());
    // sNa is not stored in the file, so it is carried over by hand before the field comparison.
    opened.sNa = g.sNa;
    reporttest::ExpectSameFields(opened, g);
    reporttest::ExpectSameVariables(opened.varSet, g.varSet);

    const QString second = PathOf("copy.qrl");
    ASSERT_TRUE(opened.SaveFile(second));
    // Equal bytes after a second save show that nothing was lost or normalised on the way through
    // memory.
    EXPECT_EQ(ReadAll(second), ReadAll(first));
}

} // namespace
