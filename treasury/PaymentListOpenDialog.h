#pragma once
// Dialog 938 "打开支付业务清单": the query of the fiscal payment list. Slip
// kind, department, payee bank, payee unit, payer and payee accounts and the
// date range; OK refuses dates outside their month or the accounting year
// and a range that runs backwards, with the focus on the field at fault.
#include "fiscal/ItemLedger.h"
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class QComboBox;

class PaymentListOpenDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 938,
        IDC_KIND = 1068,
        IDC_BANK = 1069,
        IDC_UNIT = 1070,
        IDC_UNIT_PICK = 1071,
        IDC_PAYEE = 1072,
        IDC_PAYEE_PICK = 1073,
        IDC_PAYER = 1074,
        IDC_PAYER_PICK = 1075,
        IDC_FROM_YEAR = 1076,
        IDC_FROM_MONTH = 1077,
        IDC_DEPARTMENT = 1078,
        IDC_FROM_DAY = 1079,
        IDC_TO_YEAR = 1083,
        IDC_TO_MONTH = 1084,
        IDC_TO_DAY = 1085,
    };

    // unit: the item code with its group digit "9"; dates eight digits;
    // year: the open file's accounting year, for the account editor;
    // maySetAccounts: the operator's right to change accounts in the pickers.
    PaymentListOpenDialog(const ItemLedger& itemLedger, int kind, const QString& bank, const QString& unit,
                          const QString& payer,
                          const QString& payee, const QString& department, const QString& from, const QString& to,
                          int year, bool maySetAccounts, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~PaymentListOpenDialog() override;

    // The kind list's index of a slip kind, and back.
    static int KindToIndex(int kind);
    static int IndexToKind(int index);

    bool OnInitDialog() override;
    bool ValidateOK() override;
    bool OnCommand(int id) override;

    int m_kind;
    QString m_bank;
    QString m_unit;         // with its group digit; "9" for every unit
    QString m_payer;
    QString m_payee;
    QString m_department;   // with its group digit "8"; "" for none
    QString m_from;
    QString m_to;

protected:
    void DoDataExchange(bool save) override;

private:
    // Reads one date; FALSE after its message with the focus on the field.
    bool ReadDate(const QString& year, const QString& month, const QString& day, int yearId, int monthId, int dayId,
                  const QString& first, const QString& last, QString& date);
    bool Refuse(const QString& text, int focusId);
    void PickUnit();
    void PickAccount(bool payer);

    int m_year;
    bool m_maySetAccounts;
    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    QString m_unitCode;     // without the group digit
    QString m_fromYear, m_fromMonth, m_fromDay;
    QString m_toYear, m_toMonth, m_toDay;
    QComboBox* m_kindBox = nullptr;
    QComboBox* m_departmentBox = nullptr;
    QComboBox* m_bankBox = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
