#pragma once
// Dialog 925 "打开…": the stored indicator documents of a class code (the
// LB pattern, such as "11" or "?0"), filtered further by expenditure class,
// business department, document-number word, month and review state. The
// list always shows the document number.
#include "budget/IndicatorDocListDialog.h"
#include "fiscal/ItemLedger.h"

class IndicatorDocFilterDialog : public IndicatorDocListDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 925,
        IDC_DEPARTMENT = 1007,
        IDC_WORD = 1008,
        IDC_MONTH = 1009,
    };

    // department: a code with its group digit (its first level's length of
    // the ledger module's level table); month "01" … "12" or "".
    IndicatorDocFilterDialog(const ItemLedger& itemLedger, CDaoDatabase* db, const QString& typeName, int classIndex, const QStringList& numbers,
                             bool unreviewed, bool reviewed, const QString& department, const QString& numberWord,
                             const QString& month, const QString& classCode, bool twoMakers,
                             QWidget* parent = nullptr);
    ~IndicatorDocFilterDialog() override;

    bool OnInitDialog() override;
    // A department or word no longer registered is cleared.
    void FillFilters() override;

protected:
    IndicatorDocFilter Filter() const override;
    void TakeFilters() override;

private:
    ItemLedger m_itemLedger;
    QString m_classCode;
    QComboBox* m_departmentBox = nullptr;
    QComboBox* m_wordBox = nullptr;
    QComboBox* m_monthBox = nullptr;
};
