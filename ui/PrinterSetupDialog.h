#pragma once
// The printer setup ("打印设置"): the printer the application prints on,
// chosen among the printers installed. Paper and orientation are not chosen
// here: every print run sets its own.
#include "ui/CLxDlg.h"

#include <QStringList>

class QComboBox;
class QLabel;

class PrinterSetupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDC_PRINTER_NAME = 1136, IDC_PRINTER_PORT = 1137 };

    // current: the printer in use ("" when none was found yet).
    explicit PrinterSetupDialog(const QString& current, QWidget* parent = nullptr);
    ~PrinterSetupDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // The printer chosen, after IDOK.
    const QString& GetPrinterName() const { return m_printerName; }
    const QStringList& Printers() const { return m_printers; }

private:
    void ShowPort();

    QString m_printerName;
    QStringList m_printers;
    QStringList m_ports;
    QComboBox* m_nameBox = nullptr;
    QLabel* m_portLabel = nullptr;
};
