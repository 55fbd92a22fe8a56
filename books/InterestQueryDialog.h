#pragma once
// The query of the interest table (dialog 866): the date range, the account
// whose sub-accounts are listed, the rate in per mille shown as a daily,
// monthly or yearly rate, the day count (equal or actual months), the
// balance direction, the scope and the record options.
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;

class InterestQueryDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 866,
        IDC_RATE_KIND = 1000,
        IDC_DROP_ZERO = 1008,
        IDC_NEXT_LEVEL = 1045,
        IDC_ALL_LEVELS = 1046,
        IDC_UNREVIEWED = 1052,
        IDC_OWN_ACCOUNT = 1054,
        IDC_OTHER_ACCOUNT = 1057,
        IDC_START_YEAR = 1105,
        IDC_CONFIRM = 1200,
        IDC_START_MONTH = 1201,
        IDC_START_DAY = 1202,
        IDC_END_YEAR = 1203,
        IDC_END_MONTH = 1204,
        IDC_END_DAY = 1205,
        IDC_RATE = 1206,
        IDC_EQUAL_MONTH = 1207,
        IDC_ACTUAL_MONTH = 1208,
        IDC_DEBIT = 1209,
        IDC_CREDIT = 1210,
        IDC_ACCOUNT = 1211,
        IDC_BROWSE = 1212,
    };

    InterestQueryDialog(bool accounts, CDaoDatabase* db, const QString& accountCode, const QString& startDate,
                        const QString& endDate, int rateKind, double dailyRate, int debitDirection, int equalMonth,
                        int allSubLevels, int includeFlag, int ownRecords, int dropZero, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~InterestQueryDialog() override;

    // Shown modally; on OK TRUE with the outputs filled (the rate as a daily rate).
    bool Run(QString& accountCode, QString& startDate, QString& endDate, int& debitDirection, int& equalMonth,
             double& dailyRate, int& rateKind);

    // The rate shown in a kind (0 daily, 1 monthly, 2 yearly) from a daily
    // rate, and back.
    static double RateOfKind(double dailyRate, int kind);
    static double DailyRateOfKind(double rate, int kind);
    static QString RateText(double rate);

    bool OnInitDialog() override;
    bool ValidateOK() override;
    // The rate kind chosen: the shown rate is converted to it.
    void OnRateKindChanged();
    void OnBrowse();

    // Read after OK.
    int m_allSubLevels = 0;
    int m_include = 0;
    int m_ownRecords = 0;
    int m_dropZero = 0;
    int m_rateKind = 0;

protected:
    void DoDataExchange(bool save) override;

private:
    bool Refuse(const QString& message, int control);
    bool CheckDate(int yearId, const QString& which, const QString& year, const QString& month, const QString& day);

    bool m_accounts = true;
    CDaoDatabase* m_db = nullptr;
    QString m_accountCode;
    QString m_startYear, m_startMonth, m_startDay;
    QString m_endYear, m_endMonth, m_endDay;
    QString m_rateText;
    int m_debitDirection = 1;
    int m_equalMonth = 1;
    int m_otherAccount = 0;

    CFilterEdit* m_accountEdit = nullptr;
    CFilterEdit* m_rateEdit = nullptr;
    QComboBox* m_kindBox = nullptr;
    QRadioButton* m_equalButton = nullptr;
    QRadioButton* m_actualButton = nullptr;
    QRadioButton* m_debitButton = nullptr;
    QRadioButton* m_creditButton = nullptr;
    QRadioButton* m_nextLevelButton = nullptr;
    QRadioButton* m_allLevelsButton = nullptr;
    QCheckBox* m_unreviewedBox = nullptr;
    QCheckBox* m_ownBox = nullptr;
    QCheckBox* m_otherBox = nullptr;
    QCheckBox* m_dropZeroBox = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
