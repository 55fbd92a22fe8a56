#pragma once
// The card pane of the appropriation slips (form 939): the remittance form
// of the document drawn as background, the slip's entry controls standing on
// its empty value cells and the rest in a panel below. It moves the slip
// between controls and document, checks it field by field and stores it.
#include "forms/CLxCardFrmView.h"

class CFilterEdit;
class CYsBkDoc;
class QComboBox;
class QPushButton;

class CYsBkFrmView : public CLxCardFrmView {
    Q_OBJECT
public:
    enum : int {
        IDD = 939,
        IDC_SAVE = 1,
        IDC_YEAR = 1006,
        IDC_MONTH = 1008,
        IDC_DAY = 1010,
        IDC_NUMBER = 1012,
        IDC_PAYER = 1013,
        IDC_ITEM = 1015,
        IDC_DEPT = 1017,
        IDC_PURPOSE = 1018,
        IDC_BUDGET_CODE = 1019,
        IDC_UNIT_CODE = 1037,
        IDC_UNIT_NAME = 1039,
        IDC_PAYEE = 1040,
        IDC_AMOUNT = 1041,
        IDC_CATEGORY_CODE = 1043,
    };

    CYsBkFrmView();
    ~CYsBkFrmView() override;

    CYsBkDoc* GetSlipDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender) override;

    // 1: controls to the document's slip; 0: slip to controls.
    void ExchangeSlip(int direction);
    void InitControls();
    // The entry controls follow the document's read-only state.
    void ApplyEditState();
    // Checks the slip in order (message, focus on the field, false) and
    // stores it; the card keeps what was typed when anything refuses.
    bool Save();

    void OnBudgetCodeChange();
    void OnAmountChange();
    void OnPayerAccountCloseUp();
    void OnPayeeAccountCloseUp();
    void OnPayeeUnitChange();

private:
    QList<QWidget*> EntryControls() const;
    bool Refuse(const QString& text, QWidget* focus);

    CFilterEdit* m_year = nullptr;
    CFilterEdit* m_month = nullptr;
    CFilterEdit* m_day = nullptr;
    CFilterEdit* m_number = nullptr;
    QComboBox* m_payer = nullptr;
    QComboBox* m_payee = nullptr;
    CFilterEdit* m_amount = nullptr;
    CFilterEdit* m_purpose = nullptr;
    CFilterEdit* m_budgetCode = nullptr;
    QComboBox* m_item = nullptr;
    QComboBox* m_dept = nullptr;
    CFilterEdit* m_unitCode = nullptr;
    CFilterEdit* m_unitName = nullptr;
    CFilterEdit* m_categoryCode = nullptr;
    QPushButton* m_save = nullptr;
    bool m_exchanging = false;
};
