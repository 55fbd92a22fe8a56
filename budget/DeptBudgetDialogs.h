#pragma once
// The two small dialogs of the department budget tables. Built on the
// caller's stack with the current choices; after OK the members hold the
// new ones.
#include "fiscal/CCkKm.h"
#include "fiscal/ItemLedger.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QLabel;

// Dialog 936 "打开部门预算表": the unit a table opens for. An empty code
// opens the table for every unit, read-only.
class OpenDeptBudgetDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 936, IDC_CODE = 1061, IDC_PICK = 1062, IDC_NAME = 1063, IDC_READ_ONLY = 1064 };

    // unitCode: with its group digit "9" (or empty); the units are the
    // ledger module's items.
    OpenDeptBudgetDialog(const ItemLedger& itemLedger, CDaoDatabase* db, const QString& unitCode, int readOnly,
                         QWidget* parent = nullptr);
    ~OpenDeptBudgetDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    bool ValidateOK() override;

    CCkKm m_unit;       // after OK: the unit's record; cleared for every unit
    QString m_code;     // without the group digit
    QString m_name;
    int m_readOnly;

private:
    void OnCodeChanged();
    void OnPick();

    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    CFilterEdit* m_codeEdit = nullptr;
    QLabel* m_nameLabel = nullptr;
    QCheckBox* m_readOnlyBox = nullptr;
};

// Dialog 937 "从部门预算数中生成指标文书": the units and the indicator
// classes whose department budget figures become indicator rows, each a
// ";"-separated list of codes without their group digit; empty means all.
class DeptBudgetFetchDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 937, IDC_CLASSES = 1063, IDC_PICK_CLASSES = 1065, IDC_UNITS = 1066, IDC_PICK_UNITS = 1067 };

    DeptBudgetFetchDialog(const ItemLedger& itemLedger, CDaoDatabase* db, QWidget* parent = nullptr);
    ~DeptBudgetFetchDialog() override;

    bool OnCommand(int id) override;
    bool ValidateOK() override;

    QString m_units;
    QString m_classes;

private:
    // The picker of the group, several items at once, appended to the edit.
    void Pick(CFilterEdit* edit, int group);

    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    CFilterEdit* m_unitsEdit = nullptr;
    CFilterEdit* m_classesEdit = nullptr;
};
