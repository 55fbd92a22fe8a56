#pragma once
// Dialog 927 "银行账户": the bank and fund accounts, to maintain them
// (command 44407) or to pick one (OK only on an existing account).
#include "ledger/ChartAccess.h"
#include "treasury/BankAccountList.h"
#include "treasury/BankAccountRow.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;

class BankAccountListDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 927, IDC_LIST = 1027 };
    using Mode = BankAccountList::Mode;
    static constexpr Mode Maintain = BankAccountList::Maintain;
    static constexpr Mode Pick = BankAccountList::Pick;

    // unit: an item code with its group digit, or ""; kinds: the decimal
    // digits of the kinds shown, -1 all; year: the open file's accounting
    // year, for the account editor; maySetAccounts: the operator's right to
    // change the accounts.
    BankAccountListDialog(const ItemLedger& itemLedger, int mode, const QString& initialCode,
                          const QString& unit, int kinds, int year, bool maySetAccounts, CDaoDatabase* db,
                          const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~BankAccountListDialog() override;

    bool OnInitDialog() override;
    // Maintain: modify the selected account and stay. Pick: the selected
    // account when it exists.
    bool ValidateOK() override;

    BankAccountList* List() const { return m_list; }
    const QString& SelectedCode() const { return m_selectedCode; }
    const BankAccountRow& SelectedAccount() const { return m_selected; }

private:
    int m_mode;
    QString m_selectedCode;
    BankAccountRow m_selected;
    CDaoDatabase* m_db;
    BankAccountList* m_list = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
