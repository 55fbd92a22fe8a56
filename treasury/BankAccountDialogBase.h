#pragma once
// The fields of an account shared by the account editor (928) and the
// account filter (929): kind, unit with its name, nature of funds, bank,
// opening and closing dates, receipt method.
#include "fiscal/ItemLedger.h"
#include "treasury/BankAccountRow.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class CFilterEdit;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class WordComboBox;

class BankAccountDialogBase : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_UNIT = 1013,
        IDC_UNIT_NAME = 1014,
        IDC_UNIT_PICK = 1015,
        IDC_BANK = 1016,
        IDC_NATURE = 1021,
        IDC_OPENED = 1022,
        IDC_CLOSED = 1023,
        IDC_METHOD = 1024,
        IDC_KIND = 1026,
    };

    // The unit picker lists the ledger module's items.
    BankAccountDialogBase(int dialogId, const ItemLedger& itemLedger, CDaoDatabase* db,
                          QWidget* parent = nullptr);
    ~BankAccountDialogBase() override;

    bool OnInitDialog() override;
    BankAccountRow& Account() { return m_account; }
    const BankAccountRow& Account() const { return m_account; }

protected:
    void DoDataExchange(bool save) override;
    // The name of unit "9" + the unit code, or nothing.
    void RefreshUnitName();
    // The unit picker (1015): the lowest-level units, from the typed unit.
    void OnPickUnit();
    // The kind chosen in the box (index less the leading blank entry).
    int ChosenKind() const;
    // Enables the unit for no kind and kinds 0 and 1, the method for every
    // kind but 2; clears the unit of kinds 2 to 4.
    void ApplyKindRules();
    QFormLayout* Form() const { return m_form; }

    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    BankAccountRow m_account;
    QString m_unitCode;
    QString m_unitName;
    int m_methodIndex = -1;
    int m_kindIndex = -1;
    int m_kindOffset = 0;   // 1 when the boxes begin with an empty entry
    QComboBox* m_kind = nullptr;
    CFilterEdit* m_unit = nullptr;
    QPushButton* m_unitPick = nullptr;
    QLineEdit* m_unitNameEdit = nullptr;
    WordComboBox* m_nature = nullptr;
    WordComboBox* m_bank = nullptr;
    CFilterEdit* m_opened = nullptr;
    CFilterEdit* m_closed = nullptr;
    QComboBox* m_method = nullptr;

private:
    QFormLayout* m_form = nullptr;
};
