/*
 * Builds workbooks through the CExcelApplication classes, saves them as .xlsx and compares what
 * reaches the disk with what was asked for. The layout, value, merge and border tests pass the
 * saved file to a Python reader and look cells up in the JSON it returns, while the remaining
 * tests look at return values, error texts and folder contents. An Export object holds the
 * application, workbook and first sheet that a test works on. A failed call on a range sticks to
 * its workbook and makes SaveAs refuse, so cases that provoke failures start from a fresh Export.
 * Within a cell, the format is set before the value and the line style before the weight.
 */
#include "core/CExcelApplication.h"
#include "core/ExcelConstants.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WorkbookReadBack.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QJsonObject ReadBack(const QString& python, const QString& path)
{
    return lxtest::ReadBackWorkbook(python, path);
}

// Brings the application to the point where cells can be written: dispatch first, then a new
// workbook, then sheet 1, as sheet numbers start at 1. The checks in the constructor are EXPECT
// and not ASSERT, because ASSERT returns from the function and a constructor cannot do that; a
// failed start is therefore reported while the test runs on.
struct Export {
    CExcelApplication app;
    CExcelWorkbook book;
    CExcelWorksheet sheet;

    Export()
    {
        EXPECT_TRUE(app.CreateDispatch());
        app.SetUserControl(true);
        app.SetDisplayAlerts(false);
        book = app.GetWorkbooks().Add();
        sheet = book.GetSheets().GetItem(1);
        EXPECT_TRUE(sheet.IsValid());
    }
    // Passes the same reference as both corners, which gives a range of one cell.
    CExcelRange Cell(const char* ref) { return sheet.GetRange(QString::fromLatin1(ref), QString::fromLatin1(ref)); }
};

// A cell that the dump lacks comes back as an empty object and not as an error, so Str() then
// gives an empty text and IsEmpty() gives true.
QJsonObject CellOf(const QJsonObject& dump, const char* ref)
{
    return dump[QStringLiteral("cells")].toObject()[QString::fromLatin1(ref)].toObject();
}

// Values as text, for readable failure messages.
std::string Text(const QJsonValue& v)
{
    // QJsonDocument holds an array or an object, so the value is wrapped in an array first. The
    // JSON text keeps the kinds apart: the number 7 becomes [7] and the text 7 becomes ["7"], so a
    // comparison fails on a wrong kind too.
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

std::string Str(const QJsonObject& cell, const char* key)
{
    return cell[QLatin1String(key)].toString().toStdString();
}

// Accepts a JSON null as well as a key that is not there, so a check for emptiness also passes
// when the whole cell is absent from the dump.
bool IsEmpty(const QJsonValue& v)
{
    return v.isNull() || v.isUndefined();
}

// Joins the areas in the order the dump lists them, without sorting, so the expected strings
// depend on that order.
std::string Merges(const QJsonObject& dump)
{
    QStringList out;
    for (const auto& v : dump[QStringLiteral("merges")].toArray()) {
        out.append(v.toString());
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

} // namespace

// A form export as the exports build it: a merged title, header blocks,
// number and text columns, a totals formula, widths, heights, fonts, borders.
TEST(CExcelApplication, WorkbookReadsBackWithEveryLayoutSetting)
{
    SKIP_WITHOUT_OPENPYXL();
    const QString path = lxtest::MakeTempDir(QStringLiteral("xlsx")) + QStringLiteral("/收入明细.xlsx");
    Export x;

    CExcelRange title = x.Cell("A1");
    // The text format goes in before the value because the value's kind is decided with the cell's
    // format in view.
    title.SetNumberFormatLocal(QStringLiteral("@"));
    title.SetValue(QStringLiteral("收入明细表"));
    // Widens the handle from A1 to A1:D1. The merge, alignment, row height and font calls that
    // follow therefore act on the whole title row.
    title = title.GetResize(1, 4);
    title.Merge(false);
    title.SetHorizontalAlignment(xlCenter);
    title.SetVerticalAlignment(xlCenter);
    title.SetRowHeight(20);
    CExcelFont titleFont = title.GetFont();
    titleFont.SetName(QStringLiteral("黑体"));
    titleFont.SetSize(16);
    titleFont.SetBold(true);

    CExcelRange header = x.sheet.GetRange(QStringLiteral("A2"), QStringLiteral("B2"));
    header.Merge();
    header.SetWrapText(true);
    header.SetNumberFormatLocal(QStringLiteral("@"));
    // Written after the merge through the A2:B2 range; the text is expected in A2, the first cell
    // of the area.
    header.SetValue(QStringLiteral("科目"));
    x.Cell("C2").SetValue(QStringLiteral("金额"));
    x.Cell("D2").SetValue(QStringLiteral("数量"));

    // Both columns are fed with texts. The codes land in cells formatted as text and stay "001"
    // and "002", while the amounts land in number cells and are read back as 1234.5 and -20.
    const char* codes[] = {"001", "002"};
    const char* amounts[] = {"1234.5", "-20"};
    for (int i = 0; i < 2; ++i) {
        const QString row = QString::number(3 + i);
        CExcelRange code = x.sheet.GetRange(QStringLiteral("A") + row);
        code.SetNumberFormatLocal(QStringLiteral("@"));
        code.SetValue(QString::fromLatin1(codes[i]));
        code.SetHorizontalAlignment(xlLeft);
        CExcelRange amount = x.sheet.GetRange(QStringLiteral("C") + row);
        amount.SetNumberFormat(QStringLiteral("#,##0.00"));
        amount.SetValue(QString::fromLatin1(amounts[i]));
        amount.SetHorizontalAlignment(xlRight);
        CExcelRange count = x.sheet.GetRange(QStringLiteral("D") + row);
        count.SetNumberFormat(QStringLiteral("#,##0"));
        count.SetValue(7 + i);
    }
    CExcelRange total = x.Cell("C5");
    total.SetNumberFormat(QStringLiteral("#,##0.00"));
    // Read back as the formula itself with type "f", not as the computed sum.
    total.SetFormula(QStringLiteral("=SUM(C3:C4)"));
    CExcelFont totalFont = total.GetFont();
    totalFont.SetItalic(true);
    totalFont.SetUnderline(xlUnderlineStyleSingle);

    const double widths[] = {6, 12.5, 30, 4};
    for (int c = 0; c < 4; ++c) {
        // Adding c to the letter A gives the columns A to D, so widths[1] = 12.5 goes to B. Any
        // cell of a column can carry its width; row 1 is used here.
        const QString ref = QString(QChar(u'A' + c)) + QStringLiteral("1");
        x.sheet.GetRange(ref, ref).SetColumnWidth(widths[c]);
    }
    x.sheet.GetRange(QStringLiteral("A3")).SetRowHeight(15.75);

    // The table frame: double outer edges, thin inner lines.
    CExcelBorders borders = x.sheet.GetRange(QStringLiteral("A2"), QStringLiteral("D5")).GetBorders();
    // Counts through the edge constants, which relies on the left, top, bottom and right edges
    // having consecutive values.
    for (int edge = xlEdgeLeft; edge <= xlEdgeRight; ++edge) {
        borders.GetItem(edge).SetLineStyle(xlDouble);
        borders.GetItem(edge).SetWeight(xlThick);
    }
    // The inner lines ask for a double style and then a thin weight. The weight set last decides,
    // and they are read back as thin.
    for (int inner : {xlInsideVertical, xlInsideHorizontal}) {
        borders.GetItem(inner).SetLineStyle(xlDouble);
        borders.GetItem(inner).SetWeight(xlThin);
    }

    QString error;
    // Stops the test on failure, since without a file there is nothing to read back.
    ASSERT_TRUE(x.book.SaveAs(path, &error)) << error.toStdString();
    EXPECT_TRUE(x.book.Close());
    x.app.GetWorkbooks().Close();
    x.app.Quit();

    const QJsonObject dump = ReadBack(python, path);
    // An empty dump would turn the lookups below into a long run of misleading mismatches, so the
    // test ends here instead.
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_EQ(dump[QStringLiteral("sheets")].toArray().first().toString().toStdString(), "Sheet1");

    // One expected cell: its value, the type letter from the dump ("s" text, "n" number, "f"
    // formula, and "b" for booleans in the next test) and its number format. C2 was given no
    // format and so expects General.
    struct ValueCase { const char* ref; QJsonValue value; const char* type; const char* format; };
    const ValueCase values[] = {
        {"A1", QStringLiteral("收入明细表"), "s", "@"},
        {"A2", QStringLiteral("科目"), "s", "@"},
        {"C2", QStringLiteral("金额"), "s", "General"},
        {"A3", QStringLiteral("001"), "s", "@"}, // a text column keeps leading zeros
        {"A4", QStringLiteral("002"), "s", "@"},
        {"C3", 1234.5, "n", "#,##0.00"},          // number texts become numbers
        {"C4", -20, "n", "#,##0.00"},
        {"D3", 7, "n", "#,##0"},
        {"D4", 8, "n", "#,##0"},
        {"C5", QStringLiteral("=SUM(C3:C4)"), "f", "#,##0.00"},
    };
    for (const auto& v : values) {
        const QJsonObject cell = CellOf(dump, v.ref);
        EXPECT_EQ(Text(cell[QStringLiteral("value")]), Text(v.value)) << v.ref;
        EXPECT_EQ(Str(cell, "type"), v.type) << v.ref;
        EXPECT_EQ(Str(cell, "format"), v.format) << v.ref;
    }

    EXPECT_EQ(Merges(dump), "A1:D1 A2:B2");

    const QJsonObject widthsRead = dump[QStringLiteral("widths")].toObject();
    for (int c = 0; c < 4; ++c) {
        const QString letter(QChar(u'A' + c));
        // The file stores the width with the cell padding the format adds (under one character).
        const double w = widthsRead[letter].toDouble(-1);
        EXPECT_GE(w, widths[c]) << letter.toStdString();
        EXPECT_LT(w, widths[c] + 1) << letter.toStdString();
    }
    // Heights are keyed by row number as text. Row 1 got its height through the merged title and
    // row 3 through the single cell A3.
    const QJsonObject heights = dump[QStringLiteral("heights")].toObject();
    EXPECT_DOUBLE_EQ(heights[QStringLiteral("1")].toDouble(), 20);
    EXPECT_DOUBLE_EQ(heights[QStringLiteral("3")].toDouble(), 15.75);

    const QJsonObject a1 = CellOf(dump, "A1");
    EXPECT_EQ(Str(a1, "font"), "黑体");
    EXPECT_EQ(a1[QStringLiteral("size")].toDouble(), 16);
    EXPECT_TRUE(a1[QStringLiteral("bold")].toBool());
    EXPECT_EQ(Str(a1, "h"), "center");
    EXPECT_EQ(Str(a1, "v"), "center");
    EXPECT_TRUE(CellOf(dump, "A2")[QStringLiteral("wrap")].toBool());
    EXPECT_EQ(Str(CellOf(dump, "A3"), "h"), "left");
    EXPECT_EQ(Str(CellOf(dump, "C3"), "h"), "right");
    const QJsonObject c5 = CellOf(dump, "C5");
    EXPECT_TRUE(c5[QStringLiteral("italic")].toBool());
    EXPECT_EQ(Str(c5, "underline"), "single");
    // The title font was made bold through its own handle; this shows that the setting did not
    // spread to the total's font.
    EXPECT_FALSE(c5[QStringLiteral("bold")].toBool());

    // Corners carry the double frame, inner sides the thin lines.
    struct BorderCase { const char* ref; const char* left; const char* top; const char* right; const char* bottom; };
    // D2 is the upper right corner of A2:D5, so its top and right sides are double, while its left
    // and bottom sides are inner lines and thin. B3 touches no outer edge and has four thin sides.
    const BorderCase frame[] = {
        {"A2", "double", "double", "thin", "thin"},
        {"D2", "thin", "double", "double", "thin"},
        {"B3", "thin", "thin", "thin", "thin"},
        {"A5", "double", "thin", "thin", "double"},
        {"D5", "thin", "thin", "double", "double"},
    };
    for (const auto& b : frame) {
        const QJsonObject cell = CellOf(dump, b.ref);
        EXPECT_EQ(Str(cell, "left"), b.left) << b.ref;
        EXPECT_EQ(Str(cell, "top"), b.top) << b.ref;
        EXPECT_EQ(Str(cell, "right"), b.right) << b.ref;
        EXPECT_EQ(Str(cell, "bottom"), b.bottom) << b.ref;
    }
    // A1 lies directly above the frame and shares a line with A2. That line is stored as the top
    // of A2, not as the bottom of A1 as well.
    EXPECT_TRUE(IsEmpty(CellOf(dump, "A1")[QStringLiteral("bottom")])) << "no border outside the framed range";
}

// How values are stored: texts that are numbers become numbers unless the cell
// is formatted as text, and a text never turns into a formula.
TEST(CExcelApplication, ValuesKeepTheirKinds)
{
    SKIP_WITHOUT_OPENPYXL();
    const QString path = lxtest::MakeTempDir(QStringLiteral("xlsx")) + QStringLiteral("/values.xlsx");
    Export x;
    struct Case { const char* ref; QVariant value; const char* format; QJsonValue expected; const char* type; };
    // A number text may have blanks around it (" 7 " gives 7) or an exponent ("1e3" gives 1000),
    // but a thousands comma keeps "1,234" a text. The text format affects texts and not real
    // numbers: 3.25 in an "@" cell stays a number. A number format does not change "abc" either.
    const Case cases[] = {
        {"A1", QStringLiteral("12.5"), "", 12.5, "n"},
        {"A2", QStringLiteral(" 7 "), "", 7, "n"},
        {"A3", QStringLiteral("1,234"), "", QStringLiteral("1,234"), "s"},
        {"A4", QStringLiteral("=1+1"), "", QStringLiteral("=1+1"), "s"},
        {"A5", QStringLiteral("0012"), "@", QStringLiteral("0012"), "s"},
        {"A6", true, "", true, "b"},
        {"A7", 3.25, "@", 3.25, "n"},
        {"A8", QStringLiteral("abc"), "#,##0", QStringLiteral("abc"), "s"},
        {"A9", QStringLiteral("1e3"), "", 1000, "n"},
    };
    for (const auto& c : cases) {
        CExcelRange r = x.Cell(c.ref);
        // Tests the first character, so a case without a format leaves the new cell's format
        // untouched.
        if (*c.format) {
            r.SetNumberFormat(QString::fromLatin1(c.format));
        }
        r.SetValue(c.value);
    }
    // SetFormula makes a formula from a text with a leading equals sign. Without one, as in B2, it
    // stores a plain value, and in a text cell such as B3 the formula is kept as text.
    x.Cell("B1").SetFormula(QStringLiteral("=A1*2"));
    x.Cell("B2").SetFormula(QStringLiteral("plain"));
    x.Cell("B3").SetNumberFormatLocal(QStringLiteral("@"));
    x.Cell("B3").SetFormula(QStringLiteral("=A1*2"));
    x.Cell("B4").SetValue(QStringLiteral("gone"));
    // Setting a null string clears what the cell held, so B4 reads back as empty.
    x.Cell("B4").SetValue(QString());
    QString error;
    ASSERT_TRUE(x.book.SaveAs(path, &error)) << error.toStdString();

    const QJsonObject dump = ReadBack(python, path);
    for (const auto& c : cases) {
        const QJsonObject cell = CellOf(dump, c.ref);
        EXPECT_EQ(Text(cell[QStringLiteral("value")]), Text(c.expected)) << c.ref;
        EXPECT_EQ(Str(cell, "type"), c.type) << c.ref;
    }
    EXPECT_EQ(Str(CellOf(dump, "B1"), "type"), "f");
    EXPECT_EQ(Str(CellOf(dump, "B2"), "value"), "plain");
    EXPECT_EQ(Str(CellOf(dump, "B3"), "type"), "s");
    EXPECT_EQ(Str(CellOf(dump, "B3"), "value"), "=A1*2");
    EXPECT_TRUE(IsEmpty(CellOf(dump, "B4")[QStringLiteral("value")]));
}

// Merging keeps the first cell's value, across merges row by row, and a new
// merge replaces the merged areas it overlaps.
TEST(CExcelApplication, MergesKeepTheFirstValueAndNeverOverlap)
{
    SKIP_WITHOUT_OPENPYXL();
    const QString path = lxtest::MakeTempDir(QStringLiteral("xlsx")) + QStringLiteral("/merge.xlsx");
    Export x;
    x.Cell("A1").SetValue(QStringLiteral("first"));
    x.Cell("B2").SetValue(QStringLiteral("dropped"));
    x.sheet.GetRange(QStringLiteral("A1:C2")).Merge(false);
    // With true, each row becomes an area of its own: A4:C5 turns into A4:C4 and A5:C5. With
    // false, or no argument, the range becomes one area.
    x.sheet.GetRange(QStringLiteral("A4"), QStringLiteral("C5")).Merge(true);
    x.sheet.GetRange(QStringLiteral("E1:F1")).Merge();
    x.sheet.GetRange(QStringLiteral("F1:F3")).Merge(); // replaces E1:F1
    x.sheet.GetRange(QStringLiteral("H1")).Merge();    // a single cell stays unmerged
    QString error;
    ASSERT_TRUE(x.book.SaveAs(path, &error)) << error.toStdString();

    const QJsonObject dump = ReadBack(python, path);
    // E1:F1 is gone as a whole although it shared just F1 with the later merge; E1 is left
    // unmerged.
    EXPECT_EQ(Merges(dump), "A1:C2 A4:C4 A5:C5 F1:F3");
    EXPECT_EQ(Str(CellOf(dump, "A1"), "value"), "first");
    EXPECT_TRUE(IsEmpty(CellOf(dump, "B2")[QStringLiteral("value")]));
}

// The remaining border combinations the exports use.
TEST(CExcelApplication, BorderStyleFollowsLineStyleThenWeight)
{
    SKIP_WITHOUT_OPENPYXL();
    const QString path = lxtest::MakeTempDir(QStringLiteral("xlsx")) + QStringLiteral("/borders.xlsx");
    Export x;
    struct Case { const char* ref; int lineStyle; int weight; const char* style; };
    // The pair of line style and weight picks the stored style. A double line stays double when
    // thick but becomes thin when thin, and a continuous line takes its style from the weight,
    // medium or thick.
    const Case cases[] = {
        {"A1", xlDouble, xlThick, "double"}, {"A2", xlDouble, xlThin, "thin"}, {"A3", xlDot, xlThin, "dotted"},
        {"A4", xlContinuous, xlMedium, "medium"}, {"A5", xlDash, xlThin, "dashed"}, {"A6", xlContinuous, xlThick, "thick"},
    };
    for (const auto& c : cases) {
        CExcelBorder left = x.Cell(c.ref).GetBorders().GetItem(xlEdgeLeft);
        left.SetLineStyle(c.lineStyle);
        left.SetWeight(c.weight);
    }
    CExcelBorder cleared = x.Cell("A7").GetBorders().GetItem(xlEdgeLeft);
    cleared.SetLineStyle(xlContinuous);
    // Setting the style to none removes the line set just before, so the side reads back as empty.
    cleared.SetLineStyle(xlLineStyleNone);
    QString error;
    ASSERT_TRUE(x.book.SaveAs(path, &error)) << error.toStdString();

    const QJsonObject dump = ReadBack(python, path);
    for (const auto& c : cases) {
        EXPECT_EQ(Str(CellOf(dump, c.ref), "left"), c.style) << c.ref;
    }
    EXPECT_TRUE(IsEmpty(CellOf(dump, "A7")[QStringLiteral("left")]));
}

namespace {

using lxtest::ReadFile;

// Lists hidden entries too, so that a leftover temporary with a leading dot would show up. An
// empty folder gives an empty text.
std::string FolderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name).join(QLatin1Char(' ')).toStdString();
}

} // namespace

// An export never destroys the file it would replace before the new one is
// complete; what replaces it is readable as a year file there is (by its
// owner alone in a private folder), whatever the old file allowed; no
// temporary is left.
TEST(CExcelApplication, SaveReplacesOnlyWithACompleteFile)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("xlsx"));
    // Makes the folder private to its owner, which is the condition for the owner-only permissions
    // expected of the new file below. The execute bit is needed to reach files inside it.
    ASSERT_TRUE(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString path = dir + QStringLiteral("/report.xlsx");
    {
        // The inner block closes the file, which flushes its contents before the permissions
        // change and the saves that follow.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Group read access is given on purpose, so that a save which copied the old file's
    // permissions would be caught.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    // A failed call keeps the workbook from being saved: the old file stays.
    {
        Export x;
        x.Cell("A1").SetValue(QStringLiteral("new"));
        // Rows start at 1, so A0 is no cell. The call gives an invalid range and is also
        // remembered by the workbook, whose SaveAs then refuses and names A0 in its error.
        EXPECT_FALSE(x.sheet.GetRange(QStringLiteral("A0")).IsValid());
        QString error;
        EXPECT_FALSE(x.book.SaveAs(path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("A0"))) << error.toStdString();
        EXPECT_EQ(ReadFile(path), QByteArray("old contents"));
        EXPECT_EQ(FolderEntries(dir), "report.xlsx");
    }
    // A good workbook replaces it.
    {
        // A new Export is needed, as the failure recorded in the first workbook would block this
        // save too.
        Export x;
        x.Cell("A1").SetValue(QStringLiteral("new"));
        QString error;
        ASSERT_TRUE(x.book.SaveAs(path, &error)) << error.toStdString();
        EXPECT_TRUE(ReadFile(path).startsWith("PK")) << "an .xlsx file is a zip archive";
        // Qt keeps separate bits for owner, user, group and others; the mask drops the owner digit
        // and keeps the other three. The expected result is 0x0600, whereas the old file's group
        // access would have added 0x0040.
        EXPECT_EQ(QFile::permissions(path) & 0x0777u, (QFileDevice::ReadUser | QFileDevice::WriteUser) & 0x0777u);
        EXPECT_EQ(FolderEntries(dir), "report.xlsx");
    }
}

TEST(CExcelApplication, SaveFailuresAreReported)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("xlsx"));
    Export x;
    x.Cell("A1").SetValue(1);
    QString error;
    // The parent folder does not exist, and SaveAs reports that instead of creating it.
    EXPECT_FALSE(x.book.SaveAs(dir + QStringLiteral("/missing/out.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(x.book.SaveAs(dir, &error)) << "a folder is not replaced";
    EXPECT_FALSE(x.book.SaveAs(QString(), &error));
    // None of the three failed saves may leave anything behind, not even a temporary file.
    EXPECT_EQ(FolderEntries(dir), "");

    // Bad constants fail the save rather than writing something else.
    struct Bad { const char* what; std::function<void(CExcelRange)> call; };
    const Bad bad[] = {
        {"alignment", [](CExcelRange r) { r.SetHorizontalAlignment(12345); }},
        {"row height", [](CExcelRange r) { r.SetRowHeight(-1); }},
        {"column width", [](CExcelRange r) { r.SetColumnWidth(256); }},
        {"font size", [](CExcelRange r) { r.GetFont().SetSize(0); }},
        {"border index", [](CExcelRange r) { r.GetBorders().GetItem(3); }},
        {"line style", [](CExcelRange r) { r.GetBorders().GetItem(xlEdgeTop).SetLineStyle(99); }},
        {"resize", [](CExcelRange r) { r.GetResize(0, 1); }},
    };
    for (const auto& b : bad) {
        // Each case gets its own workbook. With a shared one, the first bad call would make every
        // later save fail and hide a constant that was wrongly accepted.
        Export y;
        b.call(y.Cell("B2"));
        EXPECT_FALSE(y.book.SaveAs(dir + QStringLiteral("/bad.xlsx"), &error)) << b.what;
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/bad.xlsx"))) << b.what;
    }
    // The new workbook has a single sheet, so number 2 is out of range and gives an invalid sheet.
    EXPECT_FALSE(x.book.GetSheets().GetItem(2).IsValid());
}

// Handles taken before a close or a quit stay usable as objects: their calls return invalid
// results or false. Closing one workbook leaves the application running, so another can be added,
// while quitting also ends the workbooks still open.
TEST(CExcelApplication, ClosedWorkbooksAndAQuitApplicationDoNothing)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("xlsx"));
    Export x;
    x.Cell("A1").SetValue(1);
    QString error;
    // Passing true and a path saves the workbook as part of closing it, so no separate SaveAs
    // comes first.
    ASSERT_TRUE(x.book.Close(true, dir + QStringLiteral("/closed.xlsx"), &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/closed.xlsx")));
    EXPECT_FALSE(x.book.GetSheets().IsValid());
    EXPECT_FALSE(x.sheet.GetRange(QStringLiteral("A1")).IsValid());
    EXPECT_FALSE(x.book.SaveAs(dir + QStringLiteral("/again.xlsx"), &error));

    CExcelWorkbook other = x.app.GetWorkbooks().Add();
    x.app.Quit();
    EXPECT_FALSE(other.GetSheets().IsValid());
    EXPECT_FALSE(x.app.GetWorkbooks().IsValid());
    // An application on which CreateDispatch was not called behaves like one that has quit.
    EXPECT_FALSE(CExcelApplication().GetWorkbooks().IsValid());
}
