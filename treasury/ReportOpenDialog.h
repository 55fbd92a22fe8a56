#pragma once
// Dialog 934 "打开报表": the query of the revenue and expenditure statement:
// month, item kind, department, unit and subject patterns, index column,
// the two data boxes, subject level, amount unit and unreviewed entries.
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class QCheckBox;
class QComboBox;

class ReportOpenDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 934,
        IDC_MONTH = 1050,
        IDC_KIND = 1051,
        IDC_DEPARTMENT = 1052,
        IDC_UNIT = 1053,
        IDC_UNIT_PICK = 1054,
        IDC_SUBJECT = 1055,
        IDC_SUBJECT_PICK = 1056,
        IDC_INDEX = 1057,
        IDC_OWN_DATA = 1058,
        IDC_LOWER_DATA = 1059,
        IDC_LEVEL = 1060,
        IDC_AMOUNT_UNIT = 1061,
        IDC_UNREVIEWED = 1062,
    };

    // dataFlags: own + 2 × lower.
    ReportOpenDialog(int kind, int index, int level, int amountUnit, int dataFlags, int unreviewed, const QString& month,
                     const QString& department, const QString& subject, const QString& unit,
                     const Configuration& configuration, const ItemLedger& itemLedger, CDaoDatabase* db,
                     QWidget* parent = nullptr);
    ~ReportOpenDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    bool OnCommand(int id) override;

    int m_kind;
    int m_index;
    int m_level;
    int m_amountUnit;
    bool m_own;
    bool m_lower;
    bool m_unreviewed;
    QString m_month;
    QString m_department;
    QString m_subject;
    QString m_unit;

private:
    // Enables what the kind, index and department allow.
    void Refresh();
    bool Refuse(const QString& text, QWidget* focus);
    void Pick(bool unit);

    bool m_qkd;
    Configuration m_configuration;
    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    QComboBox* m_monthBox = nullptr;
    QComboBox* m_kindBox = nullptr;
    QComboBox* m_departmentBox = nullptr;
    QComboBox* m_indexBox = nullptr;
    QComboBox* m_levelBox = nullptr;
    QComboBox* m_amountBox = nullptr;
    QCheckBox* m_ownBox = nullptr;
    QCheckBox* m_lowerBox = nullptr;
    QCheckBox* m_unreviewedBox = nullptr;
};
