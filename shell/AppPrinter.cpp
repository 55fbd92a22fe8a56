/*
 * Settles which printer is used and has its paper checked. Prepare fixes the name, then the
 * QPrinter, then lets CheckPrinterPage adjust the page values, and keeps the device mode only if
 * one comes back. SetName works on the same name and mode.
 */
#include "shell/AppPrinter.h"

#include "core/PrinterPaper.h"
#include "core/TextHelpers.h"
#include "platform/fw/ModalSeam.h"

#include <QPrinter>

#include <algorithm>

AppPrinter::AppPrinter() = default;

AppPrinter::~AppPrinter() = default;

bool AppPrinter::Prepare(int pageValues[10], QPrinter* dc)
{
    if (m_name.isEmpty()) {
        const QString name = PrinterBackend::Current().DefaultPrinter();
        if (name.isEmpty()) {
            fw::AfxMessageBox(FormatString(u"测试打印机“%s”失败！", name), fw::MB_ICONERROR);
            return false;
        }
        m_name = name;
    }
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    PageValues page;
    std::copy(pageValues, pageValues + page.size(), page.begin());
    PrinterMessage message;
    const std::optional<PrinterDeviceMode> mode = CheckPrinterPage(m_name, page, dc ? dc : m_printer.get(), message);
    // Copied back before the mode is looked at: the caller's values and m_offsets change even when
    // Prepare returns false, while m_deviceMode then keeps its earlier paper.
    std::copy(page.begin(), page.end(), pageValues);
    if (!message.text.isEmpty()) {
        fw::AfxMessageBox(message.text, message.isError ? fw::MB_ICONERROR : fw::MB_OK);
    }
    m_offsets = QPoint(page[4], page[5]);
    if (!mode) {
        return false;
    }
    m_deviceMode = mode;
    if (dc && dc != m_printer.get()) {
        // The caller's device got the paper; the application's printer takes it too.
        PrinterDeviceCaps caps;
        PrinterBackend::Current().CreateDevice(*mode, m_printer.get(), caps);
    }
    return true;
}

QPrinter* AppPrinter::Printer()
{
    return m_name.isEmpty() ? nullptr : m_printer.get();
}

void AppPrinter::SetName(const QString& name)
{
    // A name that differs only in case counts as the same printer and keeps its paper.
    if (name.compare(m_name, Qt::CaseInsensitive) != 0) {
        m_deviceMode.reset();
    }
    m_name = name;
}
