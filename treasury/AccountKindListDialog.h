#pragma once
// Dialog 952 "收、支、余、往来科目": the key-subject roles and the treasury
// settings of the year file. In management mode (command 44406) it edits
// them; in picker mode it chooses a multi-dimensional account kept by unit
// (a current-account subject) and closes only on one.
#include "ledger/ChartAccess.h"
#include "treasury/AccountKindList.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;

class AccountKindListDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 952, IDC_LIST = 1000 };
    using Mode = AccountKindList::Mode;
    static constexpr Mode Management = AccountKindList::Management;
    static constexpr Mode Picker = AccountKindList::Picker;

    // roles: the edition's role table; the ledger module's items and
    // holders check the units; maySetAccounts: the operator's right to
    // change the rows.
    AccountKindListDialog(int mode, const QString& initialCode, const Configuration& configuration,
                          const ItemLedger& itemLedger, bool maySetAccounts, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~AccountKindListDialog() override;

    bool OnInitDialog() override;
    // Management: modify the selected row and stay. Picker: the selected
    // row's account if it is multi-dimensional and kept by unit.
    bool ValidateOK() override;

    AccountKindList* List() const { return m_list; }
    // Picker mode: the chosen account after OK.
    const QString& ResultCode() const { return m_resultCode; }

private:
    int m_mode;
    QString m_resultCode;
    CDaoDatabase* m_db;
    AccountKindList* m_list = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
