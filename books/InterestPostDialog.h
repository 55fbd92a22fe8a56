#pragma once
// The posting of the interest (dialog 867): the posting date, which must
// lie in the open business year, and the summary of the posted rows.
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;

class InterestPostDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 867,
        IDC_YEAR = 1105,
        IDC_CONFIRM = 1229,
        IDC_MONTH = 1230,
        IDC_DAY = 1231,
        IDC_SUMMARY = 1232,
    };

    // defaultDate: eight digits.
    InterestPostDialog(CDaoDatabase* db, const QString& defaultDate, QWidget* parent = nullptr);
    ~InterestPostDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // Read after OK.
    QString m_postingDate;
    QString m_summary = QStringLiteral("利息");

protected:
    void DoDataExchange(bool save) override;

private:
    bool Refuse(const QString& message, int control);
    void UpdateConfirm();

    CDaoDatabase* m_db = nullptr;
    QString m_year, m_month, m_day;
};
