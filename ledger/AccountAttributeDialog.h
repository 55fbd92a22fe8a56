#pragma once
// Dialog 862: the attributes of one or several accounts: quantity and
// amount accounting with its unit, or foreign currency accounting with the
// currency; the multi-column ledger flag; and, where the current level is a
// multi-column account, each account's direction and width as a column.
// Boxes over accounts that differ start in a third state that writes nothing.
#include "ledger/AccountMaintenance.h"
#include "ui/CLxDlg.h"

#include <QStringList>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

class AccountAttributeDialog : public CLxDlg {
    Q_OBJECT
public:
    enum {
        IDD = 862,
        IDC_UNIT = 1001,
        IDC_QUANTITY = 1038,
        IDC_CURRENCY = 1039,
        IDC_CURRENCY_LIST = 1040,
        IDC_MULTI_COLUMN = 1041,
        IDC_WIDTH = 1044,
        IDC_WIDTH_SPIN = 1045,
        IDC_DEBIT_COLUMN = 1048,
    };

    AccountAttributeDialog(int kind, CDaoDatabase* db, const ChartAccess& access, const QString& level,
                           const QStringList& codes, QWidget* parent = nullptr);
    ~AccountAttributeDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

private:
    void OnQuantityClicked();
    void OnCurrencyClicked();
    static int State(const QCheckBox* box);

    AccountMaintenance m_accounts;
    QString m_level;
    QStringList m_codes;
    AttributeStart m_start;

    QCheckBox* m_quantity = nullptr;
    CFilterEdit* m_unit = nullptr;
    QCheckBox* m_currency = nullptr;
    QComboBox* m_currencyList = nullptr;
    QCheckBox* m_multiColumn = nullptr;
    QCheckBox* m_debitColumn = nullptr;
    QSpinBox* m_width = nullptr;
};
