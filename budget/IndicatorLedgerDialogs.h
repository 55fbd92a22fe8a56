#pragma once
// The open dialogs of the indicator ledgers. Built on the caller's stack with
// the current choices; after OK the members hold the new ones.
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class QCheckBox;
class QComboBox;
class QLineEdit;

// Dialog 926 "打开指标账" of 指标总账 (kind 0), 上级指标账 (1) and 本级待分指标账 (2).
class DeptLedgerOpenDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 926, IDC_GROUP = 1001, IDC_DEPARTMENT = 1002, IDC_SUBJECT = 1003, IDC_OPTION = 1004 };

    DeptLedgerOpenDialog(int kind, CDaoDatabase* db, int group, const QString& subject, const QString& department,
                         int option, QWidget* parent = nullptr);
    ~DeptLedgerOpenDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // 3, 4 or 5; a negative value for the blank 类别.
    int m_group;
    // The group digit and the typed code; empty without one or without 类别.
    QString m_subject;
    // "8" and the chosen first-level department; empty without one.
    QString m_department;
    int m_option;

private:
    void OnGroupChanged();

    int m_kind;
    CDaoDatabase* m_db;
    QComboBox* m_groupBox = nullptr;
    QComboBox* m_departmentBox = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QCheckBox* m_optionBox = nullptr;
    QStringList m_departmentCodes;
};

// Dialog 935 "打开指标账" of the three-column and unit ledgers.
class UnitLedgerOpenDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 935,
        IDC_GROUP = 1001,
        IDC_SUBJECT = 1002,
        IDC_UNIT = 1003,
        IDC_ALLOCATED = 1004,
        IDC_SUPERIOR_PENDING = 1005,
        IDC_OWN_PENDING = 1006,
    };

    UnitLedgerOpenDialog(CDaoDatabase* db, int group, const QString& subject, const QString& unit, int allocated,
                         int superiorPending, int ownPending, QWidget* parent = nullptr);
    ~UnitLedgerOpenDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    int m_group;          // 3, 4 or 5
    QString m_subject;    // group digit and typed code; empty without one
    QString m_unit;       // "9" and the typed code; empty without one
    int m_allocated;      // 已分指标
    int m_superiorPending;  // 上级待分
    int m_ownPending;     // 本级待分

private:
    void OnUnitChanged();

    CDaoDatabase* m_db;
    QComboBox* m_groupBox = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QLineEdit* m_unitEdit = nullptr;
    QCheckBox* m_flagBoxes[3] = {};
};
