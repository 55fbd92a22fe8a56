/*
 * Lets the user pick one of the installed printers and shows the port of the current choice.
 * OnInitDialog fills two parallel lists, names and ports, and the combo box index addresses both.
 * A change of selection leads to ShowPort, and ValidateOK copies the chosen name into
 * m_printerName. Until then that member holds the name given to the constructor.
 */
#include "ui/PrinterSetupDialog.h"

#include "platform/PrinterBackend.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PrinterSetupDialog::PrinterSetupDialog(const QString& current, QWidget* parent)
    : CLxDlg(IDD_PRINTER_SETUP, parent, 128)
    , m_printerName(current)
{
    setWindowTitle(QStringLiteral("打印设置"));
    m_nameBox = new QComboBox(this);
    m_nameBox->setMinimumContentsLength(32);
    fw::SetControlId(m_nameBox, IDC_PRINTER_NAME);
    m_portLabel = new QLabel(this);
    fw::SetControlId(m_portLabel, IDC_PRINTER_PORT);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确定"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("名称(&N)："), this), 0, 0);
    grid->addWidget(m_nameBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("位置："), this), 1, 0);
    grid->addWidget(m_portLabel, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    fw::ConnectControl(m_nameBox, &QComboBox::currentIndexChanged, this, [this] { ShowPort(); });
}

PrinterSetupDialog::~PrinterSetupDialog() = default;

bool PrinterSetupDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_printers.clear();
    m_ports.clear();
    PrinterBackend& backend = PrinterBackend::Current();
    // A failed listing is treated as no printers: clearing both lists keeps them parallel and
    // leads to the disabled state below.
    if (!backend.ListPrinters(m_printers, m_ports)) {
        m_printers.clear();
        m_ports.clear();
    }
    m_nameBox->clear();
    m_nameBox->addItems(m_printers);
    const QString wanted = m_printerName.isEmpty() ? backend.DefaultPrinter() : m_printerName;
    int index = -1;
    for (qsizetype i = 0; i < m_printers.size(); ++i) {
        // Printer names match regardless of case, and the first match wins.
        if (m_printers[i].compare(wanted, Qt::CaseInsensitive) == 0) {
            index = int(i);
            break;
        }
    }
    // An unknown name falls back to the first printer, index 0. With no printers the index stays
    // -1, meaning no selection.
    m_nameBox->setCurrentIndex(index < 0 && !m_printers.isEmpty() ? 0 : index);
    m_nameBox->setEnabled(!m_printers.isEmpty());
    if (QWidget* ok = GetDlgItem(fw::IDOK)) {
        ok->setEnabled(!m_printers.isEmpty());
    }
    // Called directly because with an empty list the index may never change, and then no signal
    // would set the label.
    ShowPort();
    return true;
}

void PrinterSetupDialog::ShowPort()
{
    const int index = m_nameBox->currentIndex();
    if (m_printers.isEmpty()) {
        m_portLabel->setText(QStringLiteral("没有安装打印机"));
    } else {
        // value() yields an empty text if the port list is shorter than the name list.
        m_portLabel->setText(index >= 0 ? m_ports.value(index) : QString());
    }
}

bool PrinterSetupDialog::ValidateOK()
{
    const int index = m_nameBox->currentIndex();
    // Without a valid selection OK is refused and m_printerName keeps its previous value.
    if (index < 0 || index >= m_printers.size()) {
        return false;
    }
    m_printerName = m_printers[index];
    return true;
}
