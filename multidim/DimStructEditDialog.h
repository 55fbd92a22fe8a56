#pragma once
// Dialog 953: gives an account a dimension structure (mode 1) or changes
// it (mode 0), with its balance direction and its counterpart in the
// summary account set. An account with bookings can only have its
// positions reordered; one without can only have its groups changed.
#include "ledger/CZwSubt.h"
#include "ledger/ChartAccess.h"
#include "ui/PlacementDialog.h"

#include <QList>

class CDaoDatabase;
class CFilterEdit;
class QComboBox;
class QLineEdit;
class QRadioButton;

class DimStructEditDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 953,
        IDC_ACCOUNT = 1004,
        IDC_NAME = 1005,
        IDC_CHOOSE = 1006,
        IDC_GROUP1 = 1007,
        IDC_DEBIT = 1085,
        IDC_CREDIT = 1086,
        IDC_POSITION1 = 1100,
        IDC_COUNTERPART = 1200,
    };
    enum { kChange = 0, kAssign = 1 };

    DimStructEditDialog(int mode, const QString& code, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~DimStructEditDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    QString AccountCode() const { return m_code; }

protected:
    void DoDataExchange(bool save) override;

private:
    void OnChoose();
    void ShowName();

    int m_mode;
    CDaoDatabase* m_db;
    QString m_code;
    CZwSubt m_account{CZwSubt::kAccounts};
    CZwSubt m_old{CZwSubt::kAccounts};
    QString m_counterpart;
    bool m_hasRows = false;
    int m_rowCount = 0;
    CFilterEdit* m_codeEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    CFilterEdit* m_counterpartEdit = nullptr;
    QRadioButton* m_debit = nullptr;
    QRadioButton* m_credit = nullptr;
    QList<CFilterEdit*> m_positions;
    QList<QComboBox*> m_groups;

private:
    ChartAccessFor m_chartAccess;
};
