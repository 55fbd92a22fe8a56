#pragma once
// The month-end closing dialog (879): shows the month that can be closed
// and, on OK, runs the checks, asks, and closes it (ledger/MonthClosing.h).
// Every way out ends the dialog; OK only after a closing.
#include "ui/CLxDlg.h"

class CDaoDatabase;
class QLabel;
class QPushButton;

class MonthCloseDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 879, IDC_CLOSE_MONTH = 1109 };

    // year: the open year, shown with the month.
    MonthCloseDialog(CDaoDatabase* db, int year, QWidget* parent = nullptr);
    ~MonthCloseDialog() override;

    // Once December is closed the dialog says so and ends at once.
    bool OnInitDialog() override;
    void OnOK() override;

    // The month to close as two digits, and as shown ("2016 年 03 月").
    const QString& MonthText() const { return m_month; }
    const QString& DisplayText() const { return m_display; }

private:
    // A refusal: the message, then the dialog is cancelled.
    void Refuse(const QString& message);

    CDaoDatabase* m_db;
    QString m_month;
    int m_year;
    QString m_display;
    QLabel* m_monthLabel = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
