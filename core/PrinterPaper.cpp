/*
 * Fits a requested paper to a printer and reports what that printer can print on it.
 * CheckPrinterPage leads: it has FindPaperSize get a paper code, defining a form if needed, and
 * lets ApplyPaperAndMeasure make the device and measure it. Only then are the size and the margins
 * judged, because both need the measured page. The page array carries the request in and the
 * measurements out, so the request is copied before measuring.
 */
#include "core/PrinterPaper.h"

#include "core/TextHelpers.h"

#include <cstdlib>

const QString kCustomPaperFormName = QStringLiteral("Quorel自定义纸");

namespace {

// The comparisons are strict, so a difference of 9 (0.9 mm) matches and one of 10 does not.
constexpr int kTolerance = 10; // 1 mm

// Sides are compared in the order given, so a request for 2970 by 2100 does not find a paper
// listed as 2100 by 2970.
bool Matches(const PrinterPaper& paper, int width, int length)
{
    return std::abs(paper.width - width) < kTolerance && std::abs(paper.length - length) < kTolerance;
}

QString Quoted(const char* pattern, const QString& printerName)
{
    return QString::fromUtf8(pattern).arg(printerName);
}

// The first match in the printer's order wins, not the closest, and code keeps its value when
// nothing matches.
bool SearchPaper(const QString& printerName, int width, int length, int& code)
{
    for (const PrinterPaper& paper : PrinterBackend::Current().Papers(printerName)) {
        if (Matches(paper, width, length)) {
            code = paper.code;
            return true;
        }
    }
    return false;
}

// Pixels to 0.001 mm at the given resolution, in single precision as the
// driver's numbers are.
int PixelsToMicrons(int pixels, float pixelsPerMm)
{
    // At 600 dpi there are about 23.622 pixels per mm, so 4960 pixels give 209973; the fraction is
    // cut off, not rounded.
    return static_cast<int>(static_cast<float>(pixels * 1000) / pixelsPerMm);
}

void MeasureAxis(int physicalPixels, int offsetPixels, int printableMm, int dpi, AxisMeasures& axis)
{
    const float pixelsPerMm = static_cast<float>(dpi) * 0.03937f;
    axis[0] = PixelsToMicrons(physicalPixels, pixelsPerMm);
    axis[1] = printableMm * 1000;
    axis[2] = PixelsToMicrons(offsetPixels, pixelsPerMm);
    // The far margin is what the other values leave: 209973 - 4233 - 203000 gives 2740. The
    // printable size comes in whole millimetres, so the rest can fall below zero and is then held
    // at 0.
    axis[3] = std::max(0, axis[0] - axis[2] - axis[1]);
}

} // namespace

bool GetPrinterPort(const QString& printerName, QString& port)
{
    port.clear();
    QStringList names;
    QStringList ports;
    if (!PrinterBackend::Current().ListPrinters(names, ports)) {
        return false;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(printerName, Qt::CaseInsensitive) == 0) {
            // A printer that is not in the list keeps the port "" and the result is still true.
            port = ports.value(i);
            break;
        }
    }
    return true;
}

int EnumPaperSizes(const QString& printerName, const QString& /*port*/, QStringList& names, QList<int>& codes,
                   QList<QSize>& sizes)
{
    names.clear();
    codes.clear();
    sizes.clear();
    for (const PrinterPaper& paper : PrinterBackend::Current().Papers(printerName)) {
        names.append(paper.name);
        codes.append(paper.code);
        sizes.append(QSize(paper.width, paper.length));
    }
    return static_cast<int>(names.size());
}

int ListPaperSizes(const QString& printerName, const QString& port, QString& text)
{
    QStringList names;
    QList<int> codes;
    QList<QSize> sizes;
    const int count = EnumPaperSizes(printerName, port, names, codes, sizes);
    text = QStringLiteral("宽×长(mm)\t名称\n");
    for (int i = 0; i < count; ++i) {
        text += FormatString(u"%.1lf×%.1lf\t%s\n", sizes[i].width() / 10.0, sizes[i].height() / 10.0, names[i]);
    }
    return count;
}

bool AddCustomPaperForm(const QString& printerName, int width, int length, QString& message)
{
    PrinterBackend& backend = PrinterBackend::Current();
    if (!backend.HasPrinter(printerName)) {
        message = Quoted("打开打印机“%1”失败！", printerName);
        return false;
    }
    if (!backend.AddForm(printerName, PrinterPaper{kCustomPaperFormName, kUserPaperCode, width, length})) {
        message = QStringLiteral("设置纸张格式失败！");
        return false;
    }
    return true;
}

bool FindPaperSize(const QString& printerName, const QString& /*port*/, int width, int length, int& code,
                   QString& message)
{
    if (SearchPaper(printerName, width, length, code)) {
        return true;
    }
    if (!AddCustomPaperForm(printerName, width, length, message)) {
        return false;
    }
    // A form just defined counts only once the printer lists it, and the code is taken from that
    // list, not assumed to be kUserPaperCode.
    if (SearchPaper(printerName, width, length, code)) {
        return true;
    }
    message = QStringLiteral("该打印机不支持这种规格的纸张！");
    return false;
}

void MeasurePage(const PrinterDeviceCaps& caps, AxisMeasures& x, AxisMeasures& y)
{
    MeasureAxis(caps.physicalWidth, caps.offsetX, caps.printableWidthMm, caps.dpiX, x);
    MeasureAxis(caps.physicalHeight, caps.offsetY, caps.printableHeightMm, caps.dpiY, y);
}

bool ApplyPaperAndMeasure(const QString& printerName, int code, int width, int length, int orientation,
                          PrinterDeviceMode& mode, PageValues& page, QPrinter* printer)
{
    mode.printerName = printerName;
    mode.paperCode = code;
    mode.paperWidth = width;
    mode.paperLength = length;
    mode.orientation = orientation;
    mode.paperName.clear();
    for (const PrinterPaper& paper : PrinterBackend::Current().Papers(printerName)) {
        if (paper.code == code) {
            mode.paperName = paper.name;
            break;
        }
    }
    PrinterDeviceCaps caps;
    if (!PrinterBackend::Current().CreateDevice(mode, printer, caps)) {
        return false;
    }
    AxisMeasures x{};
    AxisMeasures y{};
    MeasurePage(caps, x, y);
    // Thousandths of a millimetre become tenths, 209973 giving 2099. The axes alternate so that 4
    // to 7 run left, top, right, bottom, the order the margins came in. The landscape flag at 8 is
    // overwritten by the resolution.
    page = {x[0] / 100, y[0] / 100, x[1] / 100, y[1] / 100, x[2] / 100,
            y[2] / 100, x[3] / 100, y[3] / 100, caps.dpiX, caps.dpiY};
    return true;
}

std::optional<PrinterDeviceMode> CheckPrinterPage(const QString& printerName, PageValues& page, QPrinter* printer,
                                                  PrinterMessage& message)
{
    message = PrinterMessage{};
    int width = page[0];
    int length = page[1];
    // Copied now, because ApplyPaperAndMeasure overwrites these places with the printer's own
    // margins.
    const int margins[4] = {page[4], page[5], page[6], page[7]};
    QString port;
    if (!GetPrinterPort(printerName, port)) {
        return std::nullopt;
    }
    const int orientation = page[8] != 0 ? 2 : 1;
    if (width == -1 && length == -1) {
        ListPaperSizes(printerName, port, message.text);
        message.isError = false;
        return std::nullopt;
    }
    int code = 0;
    if (!FindPaperSize(printerName, port, width, length, code, message.text)) {
        return std::nullopt;
    }
    if (!PrinterBackend::Current().HasPrinter(printerName)) {
        message.text = Quoted("测试打印机“%1”失败！", printerName);
        return std::nullopt;
    }
    PrinterDeviceMode mode;
    if (!ApplyPaperAndMeasure(printerName, code, width, length, orientation, mode, page, printer)) {
        return std::nullopt;
    }
    if (orientation == 2) {
        std::swap(width, length);
    }
    // Either order of the sides is accepted, so a 2100 by 2970 paper fits whether the device
    // reports it upright or turned. A refusal from here on leaves the measurements in page, not
    // the request.
    const bool fits = (std::abs(width - page[0]) < kTolerance && std::abs(length - page[1]) < kTolerance)
                      || (std::abs(width - page[1]) < kTolerance && std::abs(length - page[0]) < kTolerance);
    if (!fits) {
        message.text = QStringLiteral("打印机不支持这种规格的纸张！");
        return std::nullopt;
    }
    // Only the margins that were set are held against the unprintable ones.
    static const char* const kSides[4] = {"左", "上", "右", "下"};
    for (int side = 0; side < 4; ++side) {
        // By now page[4 + side] is the unprintable margin of that side. A margin equal to it is
        // refused: with 42 unprintable, 42 fails and 43 passes.
        if (margins[side] != -1 && margins[side] <= page[4 + side]) {
            message.text = QString::fromUtf8(kSides[side]) + QStringLiteral("边距太小！");
            return std::nullopt;
        }
    }
    return mode;
}
