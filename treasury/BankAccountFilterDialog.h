#pragma once
// Dialog 929 "打开银行账户表": the filter of the account table. The kind and
// the receipt method may be left open (-1); "在使用" and "已销户" exclude
// each other.
#include "treasury/BankAccountDialogBase.h"

class QCheckBox;

class BankAccountFilterDialog : public BankAccountDialogBase {
    Q_OBJECT
public:
    enum : int { IDD = 929, IDC_IN_USE = 1018, IDC_CLOSED_ONLY = 1019 };

    BankAccountFilterDialog(const ItemLedger& itemLedger, CDaoDatabase* db, QWidget* parent = nullptr);
    ~BankAccountFilterDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    bool m_inUse = false;
    bool m_closedOnly = false;

private:
    void ApplyFilterRules(QCheckBox* clicked);

    QCheckBox* m_inUseBox = nullptr;
    QCheckBox* m_closedBox = nullptr;
};
