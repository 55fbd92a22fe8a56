#pragma once
// Dialog 961: turns an account's sub-accounts into the items of a
// dimension (mode 0), or the items of one of its dimensions back into
// sub-accounts (mode 1). It stays open for further accounts.
#include "fiscal/ItemLedger.h"
#include "ledger/CZwSubt.h"
#include "ledger/ChartAccess.h"
#include "ui/PlacementDialog.h"

#include <QList>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;

class DimConvertDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 961,
        IDC_ACCOUNT = 1058,
        IDC_CHOOSE = 1059,
        IDC_NAME = 1060,
        IDC_GROUP1 = 1061,
        IDC_POSITION1 = 1106,
    };
    enum { kConvert = 0, kCancel = 1 };

    DimConvertDialog(const ItemLedger& itemLedger, int mode, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~DimConvertDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

protected:
    void DoDataExchange(bool save) override;

private:
    void OnChoose();
    // Loads the account of the code edit and shows its groups.
    void ShowAccount();
    void OnPositionClicked(int position);

    int m_mode;
    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    QString m_code;
    CZwSubt m_account{CZwSubt::kAccounts};
    bool m_exists = false;
    CFilterEdit* m_codeEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QList<QCheckBox*> m_positions;
    QList<QComboBox*> m_groups;

private:
    ChartAccessFor m_chartAccess;
};
