#pragma once
// Dialog 952 "设置子目结构": the multi-dimensional accounts with their
// structures, maintained through their list (mode 0), or the chooser of one
// multi-dimensional account (mode 1; ChosenCode after OK).
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class ItemLedger;
class DimStructList;

class DimStructListDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 952, IDC_LIST = 1002 };
    enum { kMaintain = 0, kChoose = 1 };

    // The structures are edited with the right of the ledger module.
    DimStructListDialog(const ItemLedger& itemLedger, int mode, const QString& code, CDaoDatabase* db,
                        const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~DimStructListDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    DimStructList* List() const { return m_list; }
    const QString& ChosenCode() const { return m_code; }
    const QStringList& SelectedCodes() const { return m_selectedCodes; }

private:
    int m_mode;
    CDaoDatabase* m_db;
    QString m_code;
    QStringList m_selectedCodes;
    DimStructList* m_list = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
