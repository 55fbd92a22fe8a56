#pragma once
// The application's printer: the system's default printer until another is
// chosen, prepared by the printer check for each run's paper; the check's
// messages are shown here. A machine without a printer refuses every run
// with the message of a printer that does not answer.
#include "platform/PrinterBackend.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;

class AppPrinter {
public:
    AppPrinter();
    AppPrinter(const AppPrinter&) = delete;
    AppPrinter& operator=(const AppPrinter&) = delete;
    ~AppPrinter();

    // Prepares the printer (and the caller's device, when given) for the
    // ten page values and writes back the values the printer takes.
    bool Prepare(int pageValues[10], QPrinter* dc);
    // None before a printer was found.
    QPrinter* Printer();
    // The unprintable left and top offsets (0.1 mm) of the last Prepare.
    QPoint Offsets() const { return m_offsets; }
    // "" before one was found; choosing another drops the paper set for the previous one.
    const QString& Name() const { return m_name; }
    void SetName(const QString& name);
    // The printer set to the paper of the last successful Prepare.
    const std::optional<PrinterDeviceMode>& DeviceMode() const { return m_deviceMode; }

private:
    QString m_name;
    std::optional<PrinterDeviceMode> m_deviceMode;
    std::unique_ptr<QPrinter> m_printer;
    QPoint m_offsets;
};
