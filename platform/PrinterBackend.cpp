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
    return static_cast<int>(std::lround(mm * 10.0));
}

QPageSize PageSizeFor(const QPrinterInfo& info, const PrinterDeviceMode& mode)
{
    if (mode.paperCode == kUserPaperCode) {
        return QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter,
                         mode.paperName, QPageSize::ExactMatch);
    }
    for (const QPageSize& size : info.supportedPageSizes()) {
        if (size.windowsId() == mode.paperCode) {
            return size;
        }
    }
    return QPageSize(QPageSize::id(mode.paperCode));
}

class QtPrinterBackend : public PrinterBackend {
public:
    bool ListPrinters(QStringList& names, QStringList& ports) override
    {
        // Queues are addressed by name; there is no port of its own.
        names = QPrinterInfo::availablePrinterNames();
        ports = names;
        return true;
    }

    QString DefaultPrinter() override
    {
        const QString name = QPrinterInfo::defaultPrinterName();
        return name.isEmpty() ? PrinterBackend::DefaultPrinter() : name;
    }

    bool HasPrinter(const QString& printer) override
    {
        return !QPrinterInfo::printerInfo(printer).isNull();
    }

    QList<PrinterPaper> Papers(const QString& printer) override
    {
        QList<PrinterPaper> papers;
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
        papers += m_forms.value(printer);
        return papers;
    }

    bool AddForm(const QString& printer, const PrinterPaper& form) override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull() || !info.supportsCustomPageSizes()) {
            return false;
        }
        QList<PrinterPaper>& forms = m_forms[printer];
        forms.removeIf([&](const PrinterPaper& p) { return p.name == form.name; });
        forms.append(form);
        return true;
    }

    bool CreateDevice(const PrinterDeviceMode& mode, QPrinter* printer, PrinterDeviceCaps& caps) override
    {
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

private:
    QHash<QString, QList<PrinterPaper>> m_forms;
};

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

PrinterBackend& PrinterBackend::Current()
{
    static QtPrinterBackend qtBackend;
    return Installed() ? *Installed() : qtBackend;
}

void PrinterBackend::Install(PrinterBackend* backend)
{
    Installed() = backend;
}

bool ApplyDeviceMode(QPrinter& printer, const PrinterDeviceMode& mode)
{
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
    printer.setFullPage(false);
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
    caps.offsetX = qRound(page.left() - paper.left());
    caps.offsetY = qRound(page.top() - paper.top());
    caps.printableWidthMm = printer.widthMM();
    caps.printableHeightMm = printer.heightMM();
    caps.dpiX = printer.logicalDpiX();
    caps.dpiY = printer.logicalDpiY();
    return caps;
}
