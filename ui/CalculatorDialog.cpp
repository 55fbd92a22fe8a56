/*
 * Builds a dialog that evaluates a typed expression and shows the number, or the error text, in
 * one read-only field. Compute, Send and Clear work on m_expression and m_result, and UpdateData
 * carries these to and from the edits through DoDataExchange. Send runs Compute first and closes
 * the dialog only on success, so after IDOK the result is a number.
 */
#include "ui/CalculatorDialog.h"

#include "core/CCaculate.h"
#include "core/NumberFormat.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CalculatorDialog::CalculatorDialog(bool canSend, const QString& expression, QWidget* parent)
    : CLxDlg(IDD_CALCULATOR, parent, 128)
    , m_expression(expression)
    , m_canSend(canSend)
{
    setWindowTitle(QStringLiteral("Quorel计算器"));

    // Created in tab order.
    m_expressionEdit = new QLineEdit(this);
    fw::SetControlId(m_expressionEdit, IDC_EXPRESSION);
    QPushButton* compute = MakeButton(IDC_COMPUTE, QStringLiteral("&D.计算"));
    m_resultEdit = new QLineEdit(this);
    m_resultEdit->setReadOnly(true);
    fw::SetControlId(m_resultEdit, IDC_RESULT);
    QPushButton* clear = MakeButton(IDC_CLEAR, QStringLiteral("&C.清空"));
    m_sendButton = MakeButton(IDC_SEND, QStringLiteral("&S.送数"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    auto* resultLabel = new QLabel(QStringLiteral("计算结果："), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_expressionEdit, 0, 0, 1, 2);
    grid->addWidget(compute, 0, 2);
    grid->addWidget(resultLabel, 1, 0);
    grid->addWidget(m_resultEdit, 1, 1);
    grid->addWidget(clear, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sendButton);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    m_expressionEdit->setMinimumWidth(240);

    MapCommand(IDC_COMPUTE, [this] { Compute(); });
    MapCommand(IDC_SEND, [this] { Send(); });
    MapCommand(IDC_CLEAR, [this] { Clear(); });
}

CalculatorDialog::~CalculatorDialog() = default;

void CalculatorDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_EXPRESSION, m_expression);
    DDX_Text(save, IDC_RESULT, m_result);
}

bool CalculatorDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_sendButton->setEnabled(m_canSend);
    // The default button follows the use: with a field to send to it computes and sends in one
    // step, otherwise it only computes.
    SetDefID(m_canSend ? IDC_SEND : IDC_COMPUTE);
    UpdateData(false);
    m_expressionEdit->setFocus();
    return true;
}

bool CalculatorDialog::Compute()
{
    // Fetches the typed text first; without this the expression of the last exchange would be
    // evaluated.
    UpdateData(true);
    CCaculate calculator;
    double value = 0;
    const bool ok = calculator.EvaluateNumber(m_expression, value);
    if (ok) {
        m_result = FormatNumber(value, 0, 0, 6);
        // Commas are taken out so that the text can be used as a plain number, such as 1234.5
        // rather than 1,234.5.
        m_result.remove(QLatin1Char(','));
    } else {
        int code = 0;
        int position = 0;
        // The error text takes the place of the number, so only the return value tells the two
        // apart.
        calculator.GetErrorText(code, m_result, position);
    }
    UpdateData(false);
    m_expressionEdit->setFocus();
    return ok;
}

void CalculatorDialog::Send()
{
    if (Compute()) {
        EndDialog(fw::IDOK);
    }
}

void CalculatorDialog::Clear()
{
    // Both members are emptied before the exchange, which writes them over the edits.
    m_expression.clear();
    m_result.clear();
    UpdateData(false);
    m_expressionEdit->setFocus();
}
