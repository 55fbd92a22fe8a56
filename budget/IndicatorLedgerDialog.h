#pragma once
// The common part of the dialogs that ask an indicator ledger for its query:
// the expenditure class, the subject with its picker, and for the department
// ledgers the business department and 含分配业务. The caller passes and
// receives codes with their group digit; the fields show them without it.
// The dialogs only fill in the query; they write nothing.
#include "fiscal/ItemLedger.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;

class IndicatorLedgerDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_CLASS = 1002,
        IDC_DEPARTMENT = 1005,
        IDC_INCLUDE_DISTRIBUTION = 1010,
        IDC_PICK_SUBJECT = 1011,
        IDC_SUBJECT = 1012,
    };

    ~IndicatorLedgerDialog() override;

    // Turns classIndex into classDigit (3 to 5, -1 for none).
    virtual void ReadClass();

    // The subject picker: the item list from the class and the typed subject.
    void OnPickSubject();

    // The ledger module whose items the picker lists and whose levels cut
    // the department codes.
    ItemLedger itemLedger;
    CDaoDatabase* database;
    int classDigit;
    int classIndex = -1;
    QString deptCode;
    QString subjectCode;
    int includeDistribution = 0;

protected:
    IndicatorLedgerDialog(int dialogId, const ItemLedger& itemLedger, CDaoDatabase* db, int classDigit,
                          const QString& subject, QWidget* parent);

    // Without a class there is no subject: it is emptied and its controls disabled.
    void ApplyClassToSubject();
    // From now on a change of class applies the rule above.
    void FollowClassChanges();
    // The index of combo 1002 that stands for a class digit.
    virtual int IndexOfClass(int digit) const = 0;
    // The class combo with its items, the subject edit and its picker.
    void BuildClassAndSubject(const QStringList& classItems);
    // A captioned field on a row of the grid, with its picker button after it.
    void AddField(QGridLayout* grid, int row, const QString& caption, QWidget* field, QWidget* button = nullptr);
    // The row of the open and close buttons.
    QHBoxLayout* MakeButtonRow();

    QComboBox* classCombo = nullptr;
    QComboBox* deptCombo = nullptr;
    QPushButton* subjectButton = nullptr;
    CFilterEdit* subjectEdit = nullptr;
    QCheckBox* includeCheck = nullptr;
};
