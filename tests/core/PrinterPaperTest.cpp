/*
 * Tests how CheckPrinterPage turns a page request into a device mode, with an in-memory backend in
 * place of real printers. The fixture fills that backend with variants of one printer, "Office",
 * and installs it before each test, so the printer functions reach the fake through
 * PrinterBackend. CheckPrinterPage overwrites the PageValues it is given with measured figures and
 * puts text for the user in a PrinterMessage. The tests outside the fixture feed MeasurePage by
 * hand or use Qt's printer classes. Paper sizes and page lengths are in tenths of a millimetre.
 */
#include "core/PrinterPaper.h"

#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Printers defined by the test: papers, whether they take a paper of their own
// size, unprintable margins in device pixels (left, top, right, bottom), resolution.
struct FakePrinter {
    QList<PrinterPaper> papers;
    // When false, AddForm refuses, so a size that matches no listed paper cannot be had.
    bool custom = true;
    int margins[4] = {100, 100, 100, 100};
    int dpi = 600;
    QList<PrinterPaper> forms;
    // When false, AddForm still succeeds but Papers leaves the form out, as if the system had
    // taken it and the printer did not offer it.
    bool formsListed = true;
    int shrink = 0; // the device's paper is this much smaller than the one set (0.1 mm)
};

// Answers from the printers map alone. Lookups test contains() or use value() before operator[],
// because operator[] would add an unknown name to the map and make that printer exist.
class FakeBackend : public PrinterBackend {
public:
    bool ListPrinters(QStringList& names, QStringList& ports) override
    {
        if (!listable) {
            return false;
        }
        // QMap gives its keys in sorted order, and the ports are numbered along them, so names[i]
        // and ports[i] belong together.
        names = printers.keys();
        ports.clear();
        for (qsizetype i = 0; i < names.size(); ++i) {
            ports.append(QStringLiteral("LPT%1:").arg(i + 1));
        }
        return true;
    }
    bool HasPrinter(const QString& printer) override { return printers.contains(printer); }
    QList<PrinterPaper> Papers(const QString& printer) override
    {
        const FakePrinter p = printers.value(printer);
        return p.formsListed ? p.papers + p.forms : p.papers;
    }
    bool AddForm(const QString& printer, const PrinterPaper& form) override
    {
        if (!printers.contains(printer) || !printers[printer].custom) {
            return false;
        }
        // Assigned, not appended: a printer holds one form at a time, and a new size pushes out
        // the last.
        printers[printer].forms = {form};
        return true;
    }
    bool CreateDevice(const PrinterDeviceMode& mode, QPrinter*, PrinterDeviceCaps& caps) override
    {
        if (deviceFails || !printers.contains(mode.printerName)) {
            return false;
        }
        const FakePrinter& p = printers[mode.printerName];
        int w = mode.paperWidth;
        int l = mode.paperLength;
        // A listed paper's own size replaces the one in the mode. The user code is left out of the
        // match because "UserFirst" lists a 3000 x 5000 paper under it, which would otherwise
        // override the size asked for.
        for (const PrinterPaper& paper : p.papers) {
            if (mode.paperCode != kUserPaperCode && paper.code == mode.paperCode) {
                w = paper.width;
                l = paper.length;
            }
        }
        w -= p.shrink;
        l -= p.shrink;
        // Orientation 2 is landscape: the sheet is turned, while the unprintable margins stay with
        // the device's left, top, right and bottom.
        if (mode.orientation == 2) {
            std::swap(w, l);
        }
        // 254 tenths of a millimetre make an inch. At 600 dpi an A4 width of 2100 becomes 4960.6,
        // rounded to 4961 pixels.
        auto px = [&](int tenths) { return static_cast<int>(std::lround(tenths / 254.0 * p.dpi)); };
        caps.physicalWidth = px(w);
        caps.physicalHeight = px(l);
        caps.offsetX = p.margins[0];
        caps.offsetY = p.margins[1];
        // The cast cuts to whole millimetres: (4961 - 200) * 25.4 / 600 = 201.5 gives 201. The far
        // margins worked out from this figure therefore come out wider than the 100 pixels set
        // here.
        caps.printableWidthMm = static_cast<int>((caps.physicalWidth - p.margins[0] - p.margins[2]) * 25.4 / p.dpi);
        caps.printableHeightMm = static_cast<int>((caps.physicalHeight - p.margins[1] - p.margins[3]) * 25.4 / p.dpi);
        caps.dpiX = p.dpi;
        caps.dpiY = p.dpi;
        lastMode = mode;
        return true;
    }

    QMap<QString, FakePrinter> printers;
    // When false, ListPrinters fails as a whole, which differs from a list that lacks the printer.
    bool listable = true;
    bool deviceFails = false;
    PrinterDeviceMode lastMode;
};

const PrinterPaper kLetter{QStringLiteral("Letter"), 1, 2159, 2794};
const PrinterPaper kA4{QStringLiteral("A4"), 9, 2100, 2970};
const PrinterPaper kA3{QStringLiteral("A3"), 8, 2970, 4200};

class PrinterPaperTest : public ::testing::Test {
protected:
    // Each further printer is a copy of "Office" with one trait changed, so a differing result in
    // a test points to that trait.
    void SetUp() override
    {
        FakePrinter office;
        office.papers = {kLetter, kA4, kA3};
        m_backend.printers[QStringLiteral("Office")] = office;

        FakePrinter userFirst = office;
        userFirst.papers.prepend(PrinterPaper{QStringLiteral("用户定义大小"), kUserPaperCode, 3000, 5000});
        m_backend.printers[QStringLiteral("UserFirst")] = userFirst;

        FakePrinter fixed = office;
        fixed.custom = false;
        m_backend.printers[QStringLiteral("Fixed")] = fixed;

        FakePrinter hidden = office;
        hidden.formsListed = false;
        m_backend.printers[QStringLiteral("Hidden")] = hidden;

        FakePrinter small = office;
        small.shrink = 20;
        m_backend.printers[QStringLiteral("Small")] = small;

        PrinterBackend::Install(&m_backend);
    }
    // The backend is installed by address and m_backend dies with the fixture, so it has to be
    // withdrawn here.
    void TearDown() override { PrinterBackend::Install(nullptr); }

    // Builds the ten page values as a request: 0-1 the paper size, 4-7 the left, top, right and
    // bottom margins with -1 for unset, and 8 the orientation, 1 being landscape. On success
    // CheckPrinterPage fills 2-3 with the printable size and puts the resolution into 8-9, over
    // the orientation, so each new request is built afresh.
    static PageValues Request(int width, int length, bool landscape = false, int left = -1, int top = -1,
                              int right = -1, int bottom = -1)
    {
        return PageValues{width, length, 0, 0, left, top, right, bottom, landscape ? 1 : 0, 0};
    }

    FakeBackend m_backend;
};

TEST_F(PrinterPaperTest, PaperChoice)
{
    struct Case {
        QString printer;
        int width;
        int length;
        bool landscape;
        int code;          // 0: no device mode
        QString message;
        int pageWidth;
        int pageLength;
    };
    // A listed paper is taken when both sides are within 9 tenths: 2091 x 2979 is still A4, 2110
    // is not. The page then holds the measured size, not the requested one. A width of 2110 is
    // 4984 pixels, or 210.989 mm, which is cut to 2109. "Small" measures about 2079 for a
    // requested 2100 and is refused.
    const Case cases[] = {
        {QStringLiteral("Office"), 2100, 2970, false, 9, {}, 2100, 2970},
        {QStringLiteral("Office"), 2105, 2965, false, 9, {}, 2100, 2970},
        {QStringLiteral("Office"), 2091, 2979, false, 9, {}, 2100, 2970},
        {QStringLiteral("Office"), 2159, 2794, false, 1, {}, 2159, 2794},
        // 1 mm off is no longer A4: the system's own form of the exact size.
        {QStringLiteral("Office"), 2110, 2970, false, kUserPaperCode, {}, 2109, 2970},
        {QStringLiteral("Office"), 2100, 2970, true, 9, {}, 2970, 2100},
        // A user-defined size listed first is not taken for any request.
        {QStringLiteral("UserFirst"), 2100, 2970, false, 9, {}, 2100, 2970},
        {QStringLiteral("Fixed"), 2110, 2970, false, 0, QStringLiteral("设置纸张格式失败！"), 0, 0},
        {QStringLiteral("Hidden"), 2110, 2970, false, 0, QStringLiteral("该打印机不支持这种规格的纸张！"), 0, 0},
        {QStringLiteral("Small"), 2100, 2970, false, 0, QStringLiteral("打印机不支持这种规格的纸张！"), 0, 0},
        {QStringLiteral("Nowhere"), 2100, 2970, false, 0, QStringLiteral("打开打印机“Nowhere”失败！"), 0, 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.printer.toStdString() + " " + std::to_string(c.width) + "x" + std::to_string(c.length);
        PageValues page = Request(c.width, c.length, c.landscape);
        PrinterMessage message;
        const std::optional<PrinterDeviceMode> mode = CheckPrinterPage(c.printer, page, nullptr, message);
        EXPECT_EQ(message.text, c.message) << label;
        // A refused page has no mode to look into, so the checks after this apply to accepted
        // pages.
        if (c.code == 0) {
            EXPECT_FALSE(mode.has_value()) << label;
            continue;
        }
        // Has to be an ASSERT, since the lines below dereference the mode.
        ASSERT_TRUE(mode.has_value()) << label;
        EXPECT_EQ(mode->paperCode, c.code) << label;
        EXPECT_EQ(mode->orientation, c.landscape ? 2 : 1) << label;
        EXPECT_EQ(mode->printerName, c.printer) << label;
        EXPECT_EQ(page[0], c.pageWidth) << label;
        EXPECT_EQ(page[1], c.pageLength) << label;
        EXPECT_EQ(page[8], 600) << label;
        EXPECT_EQ(page[9], 600) << label;
    }
}

TEST_F(PrinterPaperTest, CustomFormIsDefinedWithTheExactSize)
{
    PageValues page = Request(2410, 2800);
    PrinterMessage message;
    const std::optional<PrinterDeviceMode> mode = CheckPrinterPage(QStringLiteral("Office"), page, nullptr, message);
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->paperCode, kUserPaperCode);
    EXPECT_EQ(mode->paperName, kCustomPaperFormName);
    EXPECT_EQ(mode->paperWidth, 2410);
    EXPECT_EQ(mode->paperLength, 2800);
    ASSERT_EQ(m_backend.printers[QStringLiteral("Office")].forms.size(), 1);
    // Compared with the name spelled out, so changing the constant fails here even though the
    // check above would still pass.
    EXPECT_EQ(m_backend.printers[QStringLiteral("Office")].forms[0].name, QStringLiteral("Quorel自定义纸"));

    // A second size replaces the form.
    page = Request(1000, 1400);
    ASSERT_TRUE(CheckPrinterPage(QStringLiteral("Office"), page, nullptr, message).has_value());
    ASSERT_EQ(m_backend.printers[QStringLiteral("Office")].forms.size(), 1);
    EXPECT_EQ(m_backend.printers[QStringLiteral("Office")].forms[0].width, 1000);
}

// The far margins are what is left over. Across, 210.016 mm less 201 printable and 4.233 on the
// left leaves 4.783, kept as 47. Down, 297.011 less 288 and 4.233 leaves 4.778, also 47.
TEST_F(PrinterPaperTest, PageValuesAfterMeasuring)
{
    PageValues page = Request(2100, 2970);
    PrinterMessage message;
    ASSERT_TRUE(CheckPrinterPage(QStringLiteral("Office"), page, nullptr, message).has_value());
    // 100 pixels at 600 dpi are 4.2 mm; 4961 x 7016 pixels are the A4 sheet.
    const PageValues expected{2100, 2970, 2010, 2880, 42, 42, 47, 47, 600, 600};
    EXPECT_EQ(page, expected);
}

TEST_F(PrinterPaperTest, Margins)
{
    struct Case {
        int left, top, right, bottom;
        QString message;
    };
    // Unprintable: left 42, top 42, right 47, bottom 47.
    const Case cases[] = {
        {-1, -1, -1, -1, {}},
        {43, 43, 48, 48, {}},
        {30, 100, 100, 100, QStringLiteral("左边距太小！")},
        {42, 100, 100, 100, QStringLiteral("左边距太小！")},
        {100, 42, 100, 100, QStringLiteral("上边距太小！")},
        {100, 100, 47, 100, QStringLiteral("右边距太小！")},
        {100, 100, 100, 47, QStringLiteral("下边距太小！")},
        // A margin left unset is not checked while others are.
        {-1, 50, -1, -1, {}},
        {-1, -1, -1, 60, {}},
        {-1, 40, -1, -1, QStringLiteral("上边距太小！")},
    };
    for (const Case& c : cases) {
        PageValues page = Request(2100, 2970, false, c.left, c.top, c.right, c.bottom);
        PrinterMessage message;
        const bool ok = CheckPrinterPage(QStringLiteral("Office"), page, nullptr, message).has_value();
        EXPECT_EQ(ok, c.message.isEmpty()) << c.left << " " << c.top << " " << c.right << " " << c.bottom;
        EXPECT_EQ(message.text, c.message) << c.left << " " << c.top << " " << c.right << " " << c.bottom;
        EXPECT_TRUE(message.text.isEmpty() || message.isError);
    }
}

// A size of -1 x -1 asks for the list of papers. No mode comes back, as with a failure, so callers
// have to look at isError to tell the two apart. Sizes are written in millimetres with one
// decimal, 2159 as 215.9, in the printer's own order.
TEST_F(PrinterPaperTest, MinusOneSizeListsThePapers)
{
    PageValues page = Request(-1, -1);
    PrinterMessage message;
    EXPECT_FALSE(CheckPrinterPage(QStringLiteral("Office"), page, nullptr, message).has_value());
    EXPECT_FALSE(message.isError);
    EXPECT_EQ(message.text, QStringLiteral("宽×长(mm)\t名称\n215.9×279.4\tLetter\n210.0×297.0\tA4\n297.0×420.0\tA3\n"));
}

// When the device cannot be created or the printers cannot be listed, there is no mode and no text
// either. An empty message is therefore no sign of success; only the returned mode is.
TEST_F(PrinterPaperTest, SilentFailures)
{
    PrinterMessage message;
    PageValues page = Request(2100, 2970);
    m_backend.deviceFails = true;
    EXPECT_FALSE(CheckPrinterPage(QStringLiteral("Office"), page, nullptr, message).has_value());
    EXPECT_TRUE(message.text.isEmpty());
    m_backend.listable = false;
    EXPECT_FALSE(CheckPrinterPage(QStringLiteral("Office"), page, nullptr, message).has_value());
    EXPECT_TRUE(message.text.isEmpty());
    // Filled beforehand, so that the check below proves the port is cleared on failure.
    QString port = QStringLiteral("x");
    EXPECT_FALSE(GetPrinterPort(QStringLiteral("Office"), port));
    EXPECT_TRUE(port.isEmpty());
}

TEST_F(PrinterPaperTest, PortsAndPaperLists)
{
    QString port;
    // The printer's name is matched without regard to case.
    EXPECT_TRUE(GetPrinterPort(QStringLiteral("office"), port));
    EXPECT_FALSE(port.isEmpty());
    // True says the printers could be listed, not that this one was found; an unknown name shows
    // as an empty port.
    EXPECT_TRUE(GetPrinterPort(QStringLiteral("Nowhere"), port));
    EXPECT_TRUE(port.isEmpty());

    QStringList names;
    QList<int> codes;
    QList<QSize> sizes;
    // Returns the number of papers and fills three lists that run in parallel, so index 2 is A3 in
    // each.
    EXPECT_EQ(EnumPaperSizes(QStringLiteral("Office"), port, names, codes, sizes), 3);
    EXPECT_EQ(names, QStringList({"Letter", "A4", "A3"}));
    EXPECT_EQ(codes, QList<int>({1, 9, 8}));
    EXPECT_EQ(sizes[2], QSize(2970, 4200));

    int code = 0;
    QString text;
    // 4205 is 5 tenths off the A3 length of 4200, so the nearby paper is found here too.
    EXPECT_TRUE(FindPaperSize(QStringLiteral("Office"), port, 2970, 4205, code, text));
    EXPECT_EQ(code, 8);
}

// Each axis gives the sheet, the printable length, the near margin and the far margin. The sheet
// is rounded: 4961 * 25400 / 600 = 210015.7 becomes 210016. The far margin is the rest, 210016 -
// 201000 - 4233 = 4783. With 298 mm printable on a sheet of 297.011 the rest would be negative,
// and it is held at 0.
TEST(PrinterPaperMeasureTest, MeasurePageInThousandthsOfMm)
{
    PrinterDeviceCaps caps;
    caps.physicalWidth = 4961;
    caps.physicalHeight = 7016;
    caps.offsetX = 100;
    caps.offsetY = 0;
    caps.printableWidthMm = 201;
    caps.printableHeightMm = 297;
    caps.dpiX = 600;
    caps.dpiY = 600;
    AxisMeasures x{};
    AxisMeasures y{};
    MeasurePage(caps, x, y);
    EXPECT_EQ(x, (AxisMeasures{210016, 201000, 4233, 4783}));
    // The printable size may exceed what is left: the far margin stays 0.
    EXPECT_EQ(y, (AxisMeasures{297011, 297000, 0, 11}));
    caps.printableHeightMm = 298;
    MeasurePage(caps, x, y);
    EXPECT_EQ(y[3], 0);
}

TEST(PrinterPaperQtTest, NoPrinterFailsAsOneThatDoesNotAnswer)
{
    const QString name = QStringLiteral("无此打印机");
    // The test means nothing on a machine that has a printer of this name, so that is ruled out
    // first.
    ASSERT_TRUE(QPrinterInfo::printerInfo(name).isNull());
    PageValues page{2100, 2970, 0, 0, -1, -1, -1, -1, 0, 0};
    PrinterMessage message;
    EXPECT_FALSE(CheckPrinterPage(name, page, nullptr, message).has_value());
    EXPECT_EQ(message.text, QStringLiteral("打开打印机“无此打印机”失败！"));
    EXPECT_TRUE(message.isError);
}

TEST(PrinterPaperQtTest, DeviceCapsOfAQtPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(10, 5, 10, 5), QPageLayout::Millimeter);
    PrinterDeviceCaps caps = DeviceCapsOf(printer);
    // Qt keeps paper sizes in points, so the pixels are within a point of the millimetres.
    EXPECT_EQ(caps.dpiX, 600);
    // A point is 8.3 pixels at 600 dpi, hence the tolerance of 8. The 10 mm left margin is 236
    // pixels and the 5 mm top margin 118.
    EXPECT_NEAR(caps.physicalWidth, 4961, 8);
    EXPECT_NEAR(caps.physicalHeight, 7016, 8);
    EXPECT_NEAR(caps.offsetX, 236, 8);
    EXPECT_NEAR(caps.offsetY, 118, 8);
    EXPECT_EQ(caps.printableWidthMm, 190);
    EXPECT_EQ(caps.printableHeightMm, 287);

    printer.setPageOrientation(QPageLayout::Landscape);
    // The caps are a snapshot of the printer and have to be taken again after the page is turned.
    caps = DeviceCapsOf(printer);
    EXPECT_NEAR(caps.physicalWidth, 7016, 8);
    EXPECT_NEAR(caps.physicalHeight, 4961, 8);
}

} // namespace
