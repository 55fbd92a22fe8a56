#pragma once
// The name of a dimension group and whether its items keep quantities
// (dialog 963 "子目组名及核算方式"). The unit group 9 is shown, not edited.
#include "ui/CLxDlg.h"

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QLabel;

class DimGroupDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 963, IDC_GROUP_NUMBER = 1063, IDC_GROUP_NAME = 1064, IDC_GROUP_QUANTITY = 1065 };

    DimGroupDialog(int group, CDaoDatabase* db, QWidget* parent = nullptr);
    ~DimGroupDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

protected:
    void DoDataExchange(bool save) override;

private:
    int m_group;
    CDaoDatabase* m_db;
    QString m_name;
    int m_quantityFlag = 0;
    QLabel* m_number = nullptr;
    CFilterEdit* m_nameEdit = nullptr;
    QCheckBox* m_quantity = nullptr;
};
