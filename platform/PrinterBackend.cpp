/*
 * Offers printers, their papers and their measurements through a replaceable backend, with Qt's
 * printing as the default one. On a system without printers a single PDF output stands in, and
 * listing, papers and forms treat it like a printer. CreateDevice first applies the requested mode
 * to a QPrinter and then reads the measurements, because page size, orientation and margins
 * determine them.
 */
#include "platform/PrinterBackend.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <memory>

namespace {

constexpr int kMaxPaperName = 64;

int TenthsOfMm(qreal mm)
{
    // Rounded rather than cut, since a product such as 215.9 * 10 may come out just below 2159 in
    // floating point.
    return static_cast<int>(std::lround(mm * 10.0));
}

QPageSize PageSizeFor(const QPrinterInfo& info, const PrinterDeviceMode& mode)
{
    // User paper brings its own size in tenths of a millimetre: 2100 means 210.0 mm. ExactMatch
    // keeps Qt from swapping it for a standard size that is merely close.
    if (mode.paperCode == kUserPaperCode) {
        return QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter,
                         mode.paperName, QPageSize::ExactMatch);
    }
    // The printer's own entry is preferred, as it carries that printer's name and size for the
    // paper; a code it does not list falls back to Qt's standard size.
    for (const QPageSize& size : info.supportedPageSizes()) {
        if (size.windowsId() == mode.paperCode) {
            return size;
        }
    }
    return QPageSize(QPageSize::id(mode.paperCode));
}

// The papers Qt's PDF output offers: the common standard sizes.
QList<PrinterPaper> PdfPapers()
{
    QList<PrinterPaper> papers;
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B4, QPageSize::B5,
                                     QPageSize::Letter, QPageSize::Legal}) {
        const QPageSize size(id);
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // The shorter side is stored first, so papers are always described upright: A4 becomes
        // 2100 by 2970. Landscape is left to the orientation in the device mode.
        papers.append(PrinterPaper{size.name().left(kMaxPaperName), size.windowsId(),
                                   TenthsOfMm(std::min(mm.width(), mm.height())),
                                   TenthsOfMm(std::max(mm.width(), mm.height()))});
    }
    return papers;
}

// Returns a reference to the pointer itself, so that Install can assign through it and Current can
// read it.
PrinterBackend*& Installed()
{
    static PrinterBackend* backend = nullptr;
    return backend;
}

} // namespace

PrinterBackend::~PrinterBackend() = default;

QString PrinterBackend::DefaultPrinter()
{
    QStringList names;
    QStringList ports;
    if (!ListPrinters(names, ports) || names.isEmpty()) {
        return QString();
    }
    return names.front();
}

QtPrinterBackend::QtPrinterBackend() = default;

QtPrinterBackend::~QtPrinterBackend() = default;

QStringList QtPrinterBackend::SystemPrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterBackend::SystemDefaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

bool QtPrinterBackend::UsesPdfOutput(const QString& printer) const
{
    // As soon as the system has a printer, the PDF name is no longer accepted here.
    return printer == PdfOutputPrinterName() && SystemPrinterNames().isEmpty();
}

bool QtPrinterBackend::ListPrinters(QStringList& names, QStringList& ports)
{
    // Queues are addressed by name; there is no port of its own.
    names = SystemPrinterNames();
    if (names.isEmpty()) {
        names.append(PdfOutputPrinterName());
    }
    ports = names;
    return true;
}

QString QtPrinterBackend::DefaultPrinter()
{
    const QString name = SystemDefaultPrinter();
    // The base version takes the first name from ListPrinters, which here holds at least the PDF
    // output, so the result is not empty even without printers.
    return name.isEmpty() ? PrinterBackend::DefaultPrinter() : name;
}

bool QtPrinterBackend::HasPrinter(const QString& printer)
{
    return UsesPdfOutput(printer) || !QPrinterInfo::printerInfo(printer).isNull();
}

QList<PrinterPaper> QtPrinterBackend::Papers(const QString& printer)
{
    QList<PrinterPaper> papers;
    if (UsesPdfOutput(printer)) {
        papers = PdfPapers();
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull()) {
            return papers;
        }
        for (const QPageSize& size : info.supportedPageSizes()) {
            const QSizeF mm = size.size(QPageSize::Millimeter);
            papers.append(PrinterPaper{size.name().left(kMaxPaperName), size.windowsId(),
                                       TenthsOfMm(std::min(mm.width(), mm.height())),
                                       TenthsOfMm(std::max(mm.width(), mm.height()))});
        }
    }
    // Added forms follow the printer's own papers. value() gives an empty list for a printer that
    // has none, without creating an entry.
    papers += m_forms.value(printer);
    return papers;
}

bool QtPrinterBackend::AddForm(const QString& printer, const PrinterPaper& form)
{
    if (!UsesPdfOutput(printer)) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull() || !info.supportsCustomPageSizes()) {
            return false;
        }
    }
    // Reached only after the checks above, so a refused form leaves m_forms unchanged.
    QList<PrinterPaper>& forms = m_forms[printer];
    // A form of the same name is replaced and not doubled; the comparison heeds case, and the new
    // form goes to the end.
    forms.removeIf([&](const PrinterPaper& p) { return p.name == form.name; });
    forms.append(form);
    return true;
}

bool QtPrinterBackend::CreateDevice(const PrinterDeviceMode& mode, QPrinter* printer, PrinterDeviceCaps& caps)
{
    // A caller that passes no printer wants only the measurements; own keeps a temporary one alive
    // until they are read. When the mode cannot be applied, caps is left as it was.
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = own.get();
    }
    if (!ApplyDeviceMode(*printer, mode)) {
        return false;
    }
    caps = DeviceCapsOf(*printer);
    return true;
}

QString PdfOutputPrinterName()
{
    return QStringLiteral("PDF文件");
}

bool PrintsOnlyToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

PrinterBackend& PrinterBackend::Current()
{
    static QtPrinterBackend qtBackend;
    return Installed() ? *Installed() : qtBackend;
}

void PrinterBackend::Install(PrinterBackend* backend)
{
    // Only the pointer is kept and nothing here deletes it, so the backend must outlive its use.
    // Installing nullptr brings the Qt backend back.
    Installed() = backend;
}

bool ApplyDeviceMode(QPrinter& printer, const PrinterDeviceMode& mode)
{
    // A real queue that happens to bear the PDF output's name is treated as a printer.
    if (mode.printerName == PdfOutputPrinterName() && QPrinterInfo::printerInfo(mode.printerName).isNull()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(mode.paperCode == kUserPaperCode
                                ? QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0),
                                            QPageSize::Millimeter, mode.paperName, QPageSize::ExactMatch)
                                : QPageSize(QPageSize::id(mode.paperCode)));
        // Only the value 2 means landscape; any other is taken as portrait.
        printer.setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setFullPage(false);
        printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(mode.printerName);
    if (info.isNull()) {
        return false;
    }
    printer.setPrinterName(mode.printerName);
    if (!printer.isValid()) {
        return false;
    }
    printer.setPageSize(PageSizeFor(info, mode));
    printer.setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // In full-page mode the page rectangle would equal the paper's, and DeviceCapsOf would report
    // offsets of 0.
    printer.setFullPage(false);
    // Comes after the page size, since the smallest margins can differ from paper to paper. The
    // layout's own units are passed along because minimumMargins is expressed in them.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
    return true;
}

PrinterDeviceCaps DeviceCapsOf(QPrinter& printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    PrinterDeviceCaps caps;
    caps.physicalWidth = qRound(paper.width());
    caps.physicalHeight = qRound(paper.height());
    // The distance from the paper's edge to the printable area, in device pixels: a margin of 4.23
    // mm at 600 dpi gives about 100.
    caps.offsetX = qRound(page.left() - paper.left());
    caps.offsetY = qRound(page.top() - paper.top());
    caps.printableWidthMm = printer.widthMM();
    caps.printableHeightMm = printer.heightMM();
    caps.dpiX = printer.logicalDpiX();
    caps.dpiY = printer.logicalDpiY();
    return caps;
}
