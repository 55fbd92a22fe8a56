#pragma once
// The calculator (dialog 800): evaluates an arithmetic expression with the
// program's calculator and can send the result into the field it was opened
// from.
#include "ui/CLxDlg.h"

class QLineEdit;
class QPushButton;

class CalculatorDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_EXPRESSION = 1000,
        IDC_SEND = 1001,
        IDC_CLEAR = 1002,
        IDC_COMPUTE = 1003,
        IDC_RESULT = 1004,
    };

    CalculatorDialog(bool canSend, const QString& expression, QWidget* parent = nullptr);
    ~CalculatorDialog() override;

    const QString& GetExpression() const { return m_expression; }
    // The result after a send (IDOK), or the error text of a failed computation.
    const QString& GetResult() const { return m_result; }
    bool CanSend() const { return m_canSend; }

    bool OnInitDialog() override;
    // Evaluates the expression into the result; false when it failed.
    bool Compute();
    void Send();
    void Clear();

protected:
    void DoDataExchange(bool save) override;

private:
    QPushButton* m_sendButton = nullptr;
    QLineEdit* m_expressionEdit = nullptr;
    QLineEdit* m_resultEdit = nullptr;
    QString m_expression;
    QString m_result;
    bool m_canSend = false;
};
