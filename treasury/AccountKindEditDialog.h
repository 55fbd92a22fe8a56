#pragma once
// Dialog 930 "收、支、余、往来科目": one row of the list of dialog 952. A
// treasury setting takes a code (the income carrier unit, one of this
// level's leaf units, or the code of local fiscal income); a role takes its
// account with the structure the check box and the balance direction give;
// a new row is a user's current-account role (100). A refused save keeps the
// dialog open with what was typed.
#include "fiscal/KeySubjectRole.h"
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class AccountKindEditDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 930,
        IDC_NAME = 1019,
        IDC_CODE = 1020,
        IDC_BROWSE = 1021,
        IDC_DEBIT = 1022,
        IDC_CREDIT = 1023,
        IDC_KEPT_BY = 1024,
    };

    // The list's figures: its settings rows, its built-in role rows and the
    // row worked on (its code and name); the edition's role table and the
    // ledger module, whose items and holders the units are checked by.
    AccountKindEditDialog(bool isNew, int settingsRows, int builtInRows, int row, const QString& code,
                          const QString& name, const Configuration& configuration, const ItemLedger& itemLedger,
                          CDaoDatabase* db,
                          const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~AccountKindEditDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    bool IsNew() const { return m_isNew; }
    // The code as stored: the account, or for a setting what was typed.
    const QString& Code() const { return m_code; }
    const KeySubjectRole& Role() const { return m_role; }
    // Negative for the settings rows (-2 carrier unit, -1 local fiscal income).
    int RoleNumber() const { return m_roleNumber; }

protected:
    void DoDataExchange(bool save) override;

private:
    void OnBrowse();
    bool SaveSetting();
    bool SaveRole();
    // Whether the account is used anywhere but in the parameters and the chart.
    bool AccountReferenced() const;
    void Refuse(const QString& text, QWidget* focus);

    bool m_isNew;
    int m_settingsRows;
    int m_builtInRows;
    int m_row;
    int m_roleNumber;
    QString m_code;
    QString m_name;
    QString m_openedCode;
    Configuration m_configuration;
    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    KeySubjectRole m_role;
    bool m_referenced = false;
    QLineEdit* m_nameEdit = nullptr;
    CFilterEdit* m_codeEdit = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_keptBy = nullptr;
    QRadioButton* m_debit = nullptr;
    QRadioButton* m_credit = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
