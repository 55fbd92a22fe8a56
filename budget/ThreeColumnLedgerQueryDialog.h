#pragma once
// Dialog 935: the query of the three-column indicator ledger: class, subject,
// budget unit and the kinds of indicators to include.
#include "budget/IndicatorLedgerDialog.h"

class ThreeColumnLedgerQueryDialog : public IndicatorLedgerDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 935,
        IDC_UNIT = 1013,
        IDC_PICK_UNIT = 1014,
        IDC_DISTRIBUTED = 1059,
        IDC_SUPERIOR_UNDISTRIBUTED = 1061,
        IDC_OWN_UNDISTRIBUTED = 1062,
    };

    // subject and unit with their group digits, or empty.
    ThreeColumnLedgerQueryDialog(const ItemLedger& itemLedger, CDaoDatabase* db, int classDigit,
                                 const QString& subject, const QString& unit, int distributed,
                                 int superiorUndistributed, int ownUndistributed, QWidget* parent = nullptr);
    ~ThreeColumnLedgerQueryDialog() override;

    bool OnInitDialog() override;
    // Refuses without a class or without any of the three kinds.
    bool ValidateOK() override;
    void ReadClass() override;

    // The unit picker: the item list of the units from the typed unit.
    void OnPickUnit();

    QString unitCode;
    int distributed;
    int superiorUndistributed;
    int ownUndistributed;

protected:
    int IndexOfClass(int digit) const override;

private:
    // Undistributed indicators belong to no unit: with a unit typed those
    // two kinds are cleared and disabled.
    void ApplyUnitRule();

    CFilterEdit* unitEdit = nullptr;
    QPushButton* unitButton = nullptr;
    QCheckBox* kindChecks[3] = {};
};
