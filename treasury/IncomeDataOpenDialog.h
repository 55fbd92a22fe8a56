#pragma once
// Dialog 933 "打开报表数据": which income table to open (this level's
// upward-remitted income or a lower unit's), the month and the lower unit;
// it shows the month's lower-unit income voucher and makes it ("制作").
#include "fiscal/ItemLedger.h"
#include "fiscal/TreasuryEdition.h"
#include "ui/CLxDlg.h"
#include "vouchers/VoucherDialog.h"

class CDaoDatabase;
class CFilterEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class IncomeDataOpenDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 933,
        IDC_UPWARD = 1043,
        IDC_LOWER = 1044,
        IDC_MONTH = 1045,
        IDC_UNIT = 1046,
        IDC_PICK_UNIT = 1047,
        IDC_VOUCHER = 1048,
        IDC_MAKE = 1049,
    };

    // unit: with its group digit 9.
    // maker: who makes the lower units' income voucher it opens; roles: the
    // edition's role table that voucher reads.
    IncomeDataOpenDialog(int kind, const QString& month, const QString& unit, const VoucherMaker& maker,
                         const Configuration& configuration, const ItemLedger& itemLedger, CDaoDatabase* db,
                         QWidget* parent = nullptr);
    ~IncomeDataOpenDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // The voucher text and the enabling after a change of kind or month.
    void Refresh();
    void OnPickUnit();
    // The month's lower-unit income voucher.
    void OnMake();

    int m_kind;
    QString m_month;
    QString m_unit;
    QString m_voucherText;

private:
    QString ChosenMonth() const;

    VoucherMaker m_maker;
    Configuration m_configuration;
    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    QRadioButton* m_upward = nullptr;
    QRadioButton* m_lower = nullptr;
    QComboBox* m_monthBox = nullptr;
    CFilterEdit* m_unitEdit = nullptr;
    QPushButton* m_pick = nullptr;
    QLineEdit* m_voucher = nullptr;
    QPushButton* m_make = nullptr;
};
