#pragma once
// The query of the balance and movement table (dialog 870; the sub-account
// table's dialog derives from it with its own resource): the period, the
// account whose sub-accounts are listed, the scope (next level or the whole
// subtree), balance only or with movements, and the record options. The
// caller builds it on its stack, runs it and reads the members after OK.
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class BalanceQueryDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 870,
        IDC_BALANCE_ONLY = 1002,
        IDC_WITH_MOVEMENTS = 1003,
        IDC_BROWSE = 1029,
        IDC_NEXT_LEVEL = 1047,
        IDC_ALL_LEVELS = 1048,
        IDC_UNREVIEWED = 1052,
        IDC_OWN_ACCOUNT = 1054,
        IDC_OTHER_ACCOUNT = 1057,
        IDC_DROP_BALANCED = 1060,
        IDC_DROP_ZERO_MOVEMENT = 1061,
        IDC_START_YEAR = 1072,
        IDC_START_MONTH = 1073,
        IDC_START_DAY = 1074,
        IDC_END_YEAR = 1075,
        IDC_END_MONTH = 1076,
        IDC_END_DAY = 1077,
        IDC_ACCOUNT = 1080,
        IDC_YEAR = 1106,
    };

    // Dates are eight digits; scope "0" is the whole subtree, any other the
    // next level. yearText: the open year as the dialog shows it. dialogId is
    // 870 here, a subclass passes its own.
    BalanceQueryDialog(int accounts, CDaoDatabase* db, const QString& yearText, const QString& startDate,
                       const QString& endDate, const QString& accountCode, const QString& scope, int includeUnreviewed,
                       int secondState, int dropBalanced, int dropZeroMovement, int balanceOnly, const ChartAccessFor& chartAccess, int dialogId = IDD,
                       QWidget* parent = nullptr);
    ~BalanceQueryDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    bool OnCommand(int id) override;

    // 1002 or 1003 clicked: the start date and the zero-movement option only
    // apply to a table with movements.
    void OnBalanceKind();
    // The account picker on the current code.
    void OnBrowseAccount();

    // Read back after OK.
    QString m_startDate;
    QString m_endDate;
    QString m_accountCode;
    QString m_scope;
    int m_balanceOnly = 0;
    int m_includeUnreviewed = 0;   // 1052; for items the value of 1057
    int m_secondState = 0;         // 1054
    int m_otherAccount = 0;        // 1057
    int m_dropBalanced = 0;        // 1060
    int m_dropZeroMovement = 0;    // 1061

protected:
    void DoDataExchange(bool save) override;

    // Refuses with the message and puts the focus on the control.
    bool Refuse(const QString& message, int control);
    // One date's three edits checked in order; the date as eight digits.
    bool CheckDate(int yearId, const QString& which, QString& date);

    int m_accounts;
    CDaoDatabase* m_db;
    QString m_yearText;
    QString m_startYear, m_startMonth, m_startDay;
    QString m_endYear, m_endMonth, m_endDay;

private:
    QLineEdit* AddDateEdit(int id, int length);
    void SplitDates();

    QLabel* m_year = nullptr;
    CFilterEdit* m_account = nullptr;
    QRadioButton* m_nextLevel = nullptr;
    QRadioButton* m_allLevels = nullptr;
    QRadioButton* m_balanceOnlyButton = nullptr;
    QRadioButton* m_withMovementsButton = nullptr;
    QCheckBox* m_unreviewedBox = nullptr;
    QCheckBox* m_ownAccountBox = nullptr;
    QCheckBox* m_otherAccountBox = nullptr;
    QCheckBox* m_dropBalancedBox = nullptr;
    QCheckBox* m_dropZeroBox = nullptr;

protected:
    ChartAccessFor m_chartAccess;
};
