#pragma once
// Dialog 861: adds one account under the current level, or changes the code
// and name of one account, and in the list's opening mode also takes the
// account's opening balance (direction, quantity or foreign amount, unit
// price or rate, amount). OK saves through AccountMaintenance.
#include "ledger/AccountMaintenance.h"
#include "ui/PlacementDialog.h"

class CDaoDatabase;
class CFilterEdit;
class QLabel;
class QRadioButton;
class QGroupBox;

class AccountEditDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum {
        IDD = 861,
        IDC_CODE = 1023,
        IDC_NAME = 1024,
        IDC_DEBIT = 1025,
        IDC_CREDIT = 1026,
        IDC_QUANTITY = 1027,
        IDC_PRICE = 1028,
        IDC_AMOUNT = 1029,
        IDC_UNIT = 1031,
        IDC_QUANTITY_LABEL = 1032,
        IDC_PRICE_LABEL = 1033,
        IDC_AMOUNT_LABEL = 1034,
        IDC_DIRECTION_FRAME = 1035,
        IDC_DIRECTION_LABEL = 1036,
        IDC_PREFIX = 1037,
    };

    // code: the account to change, or for a new one the account selected in
    // the list ("" for none); level: the list's current level; access: the
    // list's, whose author writes the opening balance.
    AccountEditDialog(int kind, CDaoDatabase* db, const ChartAccess& access, const QString& level, const QString& code,
                      bool isNew, QWidget* parent = nullptr);
    ~AccountEditDialog() override;

    void SetOpeningMode(bool on) { m_openingMode = on; }
    // Before the run the list's last direction; after OK the one confirmed.
    void SetDirection(int direction) { m_direction = direction; }
    int Direction() const { return m_direction; }
    // The account's full code after OK.
    const QString& FullCode() const { return m_fullCode; }
    // 0 none, 1 amount only, 2 quantity, price and amount.
    int OpeningLayoutKind() const { return m_layout.layout; }

    bool OnInitDialog() override;
    bool ValidateOK() override;

protected:
    void DoDataExchange(bool save) override;

private:
    void ApplyLayout();
    void OnPriceFocus();
    void OnAmountFocus();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AccountMaintenance m_accounts;
    QString m_formerCode;
    QString m_prefix;
    QString m_formerName;
    bool m_isNew;
    bool m_openingMode = false;
    int m_direction = 1;
    int m_maxOwnLength = 25;
    OpeningLayout m_layout;
    QString m_codeText;
    QString m_name;
    QString m_quantityText;
    QString m_priceText;
    QString m_amountText;
    QString m_fullCode;

    CFilterEdit* m_codeEdit = nullptr;
    CFilterEdit* m_nameEdit = nullptr;
    CFilterEdit* m_quantityEdit = nullptr;
    CFilterEdit* m_priceEdit = nullptr;
    CFilterEdit* m_amountEdit = nullptr;
    QLabel* m_prefixLabel = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLabel* m_quantityLabel = nullptr;
    QLabel* m_priceLabel = nullptr;
    QLabel* m_amountLabel = nullptr;
    QLabel* m_directionLabel = nullptr;
    QGroupBox* m_directionFrame = nullptr;
    QRadioButton* m_debit = nullptr;
    QRadioButton* m_credit = nullptr;
};
