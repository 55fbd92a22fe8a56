#pragma once
// The query of the balance table by dimension (dialog 964): the balance
// query's period, scope, table kind and options, then an account kept by
// items, the item fixed in each of its positions and the position whose
// items are listed. A plain account with sub-accounts is accepted too.
#include "books/BalanceQueryDialog.h"
#include "fiscal/ItemLedger.h"
#include "ledger/CZwSubt.h"

#include <QStringList>


class QComboBox;
class QPushButton;

class DimBalanceQueryDialog : public BalanceQueryDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 964,
        IDC_DIM_ITEM_BROWSE0 = 1030,   // to 1034, one per position
        IDC_DIM_ITEM_CAPTION0 = 1104,  // captions: 1104, 1103, 1102, 1105, 1107
        IDC_DIM_OUTPUT = 1178,
        IDC_DIM_ACCOUNT = 1179,
        IDC_DIM_ACCOUNT_BROWSE = 1180,
        IDC_DIM_ITEM0 = 1181,          // to 1185
    };
    // itemCodes carry their group digit; yearText is the open year as shown.
    DimBalanceQueryDialog(const ItemLedger& itemLedger, CDaoDatabase* db, const QString& yearText,
                          const QString& startDate, const QString& endDate,
                          const QString& accountCode, const QStringList& itemCodes, int outputPosition,
                          const QString& scope, int includeUnreviewed, int dropBalanced, int dropZeroMovement,
                          int balanceOnly, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~DimBalanceQueryDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    bool OnCommand(int id) override;

    // The account edit changed: positions, captions and the output list follow.
    void LoadAccount();
    static int CaptionId(int position);

    // Read back after OK (the base's members carry the rest; its own account
    // edit is not used here).
    QString m_dimAccountCode;
    QStringList m_itemCodes;   // with group digits; empty for unused positions
    int m_outputPosition = 0;

private:
    void PickItem(int position);

    ItemLedger m_itemLedger;

    CZwSubt m_account{CZwSubt::kAccounts};
    QStringList m_shownCodes;  // without group digits
    class CFilterEdit* m_accountEdit = nullptr;
    QList<class CFilterEdit*> m_itemEdits;
    QList<QPushButton*> m_itemButtons;
    QComboBox* m_output = nullptr;
};
