#pragma once
// The card pane of the appropriation slips (form 939): the remittance form
// of the document drawn as background, the slip's entry controls standing on
// its empty value cells and the rest in a panel below. It moves the slip
// between controls and document, checks it field by field and stores it.
#include "forms/CLxCardFrmView.h"
#include "treasury/CYsBkDoc.h"

class CFilterEdit;
class CYsBkListView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class WordComboBox;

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
        IDC_DEFAULT = 3,
        IDC_MONTH_FILTER = 1002,
        IDC_PICK_CATEGORY = 1028,
        IDC_FILTER_GROUP = 1032,
        IDC_UNIT_FILTER = 1034,
        IDC_PICK_UNIT_FILTER = 1035,
        IDC_CLEAR_UNIT_FILTER = 1036,
        IDC_PICK_BUDGET = 1020,
        IDC_PICK_UNIT = 1038,
        IDC_OVERLAY_PRINT = 1044,
        IDC_UNPRINTED_FILTER = 1045,
        IDC_KIND_FILTER = 1046,
        IDC_TEMPORARY_ACCOUNT = 1047,
        IDC_CATEGORY_NAME = 1049,
    };

    CYsBkFrmView();
    ~CYsBkFrmView() override;

    CYsBkDoc* GetSlipDocument() const;
    CYsBkListView* ListView() const;

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender) override;
    // Printing draws the filled card; the screen the card under the controls.
    void OnDraw(PrintDC& dc) override;

    // 1: controls to the document's slip; 0: slip to controls.
    void ExchangeSlip(int direction);
    void InitControls();
    // The entry controls follow the document's read-only state.
    void ApplyEditState();
    // Checks the slip in order (message, focus on the field, false) and
    // stores it; the card keeps what was typed when anything refuses.
    bool Save();
    // The slip the document loaded: payee accounts, controls, the values the
    // lists keep taken back, the loaded copy and the edit state.
    void ShowSlip();
    // Refills 1040 for the slip's unit; the index of its basic account.
    int RefillPayeeAccounts();

    // Enter: the budget and unit codes jump on or open their picker, the
    // save button saves, any other control hands on the focus.
    void OnEnterKey();
    void OnPickBudgetSubject();
    void OnPickPayeeUnit();
    void OnTemporaryAccount();
    void OnPickCategory();
    void OnCategoryChange();
    void OnMonthFilterCloseUp();
    void OnKindFilterCloseUp();
    void OnUnprintedFilter();
    void OnPickUnitFilter();
    void OnClearUnitFilter();
    void OnOverlayPrint();

    void OnBudgetCodeChange();
    void OnAmountChange();
    void OnPayerAccountCloseUp();
    void OnPayeeAccountCloseUp();
    void OnPayeeUnitChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dimension item picker (dialog 955) at the code; the picked code
    // without its group digit and the group, or false when cancelled.
    bool PickItem(int mode, const QString& at, QString& code, int& group);
    void RefillList();
    QList<QWidget*> EntryControls() const;
    bool Refuse(const QString& text, QWidget* focus);
    // The control of a card entry a refusal points at.
    QWidget* FieldWidget(CYsBkDoc::CardField field) const;

    CFilterEdit* m_year = nullptr;
    CFilterEdit* m_month = nullptr;
    CFilterEdit* m_day = nullptr;
    CFilterEdit* m_number = nullptr;
    QComboBox* m_payer = nullptr;
    QComboBox* m_payee = nullptr;
    CFilterEdit* m_amount = nullptr;
    WordComboBox* m_purpose = nullptr;
    CFilterEdit* m_purposeEdit = nullptr;
    CFilterEdit* m_budgetCode = nullptr;
    QComboBox* m_item = nullptr;
    QComboBox* m_dept = nullptr;
    CFilterEdit* m_unitCode = nullptr;
    CFilterEdit* m_unitName = nullptr;
    CFilterEdit* m_categoryCode = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_default = nullptr;
    QPushButton* m_pickBudget = nullptr;
    QPushButton* m_pickUnit = nullptr;
    QPushButton* m_temporary = nullptr;
    QPushButton* m_pickCategory = nullptr;
    QPushButton* m_overlay = nullptr;
    CFilterEdit* m_categoryName = nullptr;
    QGroupBox* m_filterGroup = nullptr;
    QComboBox* m_monthFilter = nullptr;
    QCheckBox* m_unprinted = nullptr;
    QComboBox* m_kindFilter = nullptr;
    CFilterEdit* m_unitFilter = nullptr;
    QPushButton* m_pickUnitFilter = nullptr;
    QPushButton* m_clearUnitFilter = nullptr;
    QList<QPair<QLabel*, int>> m_labels;
    bool m_exchanging = false;
};
