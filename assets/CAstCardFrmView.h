#pragma once
// The card pane of the fixed-asset cards (form 977): the card drawn as a
// printed card form, each value's control standing on its cell. It takes
// the values into the document's current card, checks and saves them.
#include "forms/CLxCardFrmView.h"

#include <QList>

class CAstCardDoc;
class CFilterEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class WordComboBox;

class CAstCardFrmView : public CLxCardFrmView {
    Q_OBJECT
public:
    enum : int {
        IDD = 977,
        IDC_OK_HIDDEN = 3,
        IDC_CODE = 1012,
        IDC_CATEGORY_CODE = 1013,
        IDC_CATEGORY_NAME = 1014,
        IDC_QUANTITY = 1015,
        IDC_PRICE = 1017,
        IDC_INSTALL = 1018,
        IDC_RESIDUAL = 1019,
        IDC_DEPR_ACCOUNT = 1020,
        IDC_EXPENSE_ACCOUNT = 1021,
        IDC_PURCHASE = 1022,
        IDC_LIFE = 1024,
        IDC_PERIODS = 1025,
        IDC_REMARK = 1026,
        IDC_METHOD = 1027,
        IDC_SPEC = 1028,
        IDC_PLACE = 1029,
        IDC_UNIT = 1030,
        IDC_WORK_UNIT = 1031,
        IDC_DEPT = 1032,
        IDC_PICK_DEPR = 1034,
        IDC_PICK_EXPENSE = 1035,
        IDC_PICK_CODE = 1036,
        IDC_PICK_CATEGORY = 1037,
    };

    CAstCardFrmView();
    ~CAstCardFrmView() override;

    CAstCardDoc* GetAssetDocument() const;

    void OnInitialUpdate() override;
    // Places the controls on their cells.
    void OnUpdate(fw::View* sender) override;
    // A printed card carries every value; on screen the controls show them.
    void OnDraw(PrintDC& dc) override;

    // The controls into the current card (DoDataExchange saving) and back.
    void TakeValues();
    void ShowValues();
    // The document's new empty card shown, the focus on its code.
    void ShowNewCard();
    // Edits, combos and "..." buttons with right 30 of module 1; the
    // workload unit only for the units-of-work method besides.
    void EnableControls();
    // Checks the card in a fixed order (message, focus on the field, FALSE)
    // and stores it when it changed.
    bool ValidateAssetCard();

    // ---- handlers -------------------------------------------------------------------
    void OnEnterKey();
    void OnPickCode();
    void OnPickDepreciationAccount();
    void OnPickExpenseAccount();
    void OnPickCategory();
    void OnAssetCodeChanged();
    void OnDepreciationAccountChanged();
    void OnExpenseAccountChanged();
    void OnMethodChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitControls();
    // Which name follows the code of an edit; the name stays when the
    // account is missing.
    void RefreshAccountName(int editId);
    void PickAccount(int editId);
    void Refuse(const QString& text, int focusId);
    QWidget* Control(int id) const;

    CFilterEdit* m_categoryCode = nullptr;
    CFilterEdit* m_categoryName = nullptr;
    QLabel* m_categoryLabel = nullptr;
    QPushButton* m_pickCategory = nullptr;
    CFilterEdit* m_code = nullptr;
    CFilterEdit* m_deprAccount = nullptr;
    CFilterEdit* m_expenseAccount = nullptr;
    CFilterEdit* m_purchase = nullptr;
    CFilterEdit* m_quantity = nullptr;
    CFilterEdit* m_price = nullptr;
    CFilterEdit* m_install = nullptr;
    CFilterEdit* m_residual = nullptr;
    CFilterEdit* m_life = nullptr;
    CFilterEdit* m_periods = nullptr;
    WordComboBox* m_spec = nullptr;
    WordComboBox* m_place = nullptr;
    WordComboBox* m_dept = nullptr;
    WordComboBox* m_unit = nullptr;
    WordComboBox* m_workUnit = nullptr;
    QComboBox* m_method = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QPushButton* m_pickCode = nullptr;
    QPushButton* m_pickDepr = nullptr;
    QPushButton* m_pickExpense = nullptr;
    QPushButton* m_hiddenOk = nullptr;
    bool m_showing = false;
};
