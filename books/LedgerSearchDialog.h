#pragma once
// The condition dialog of the ledger-record search ("模糊账页条件"): summary
// text, account (with its sub-accounts), an amount or an amount range, the
// side, the month range and the order. It refuses a condition that cannot
// be searched or finds nothing, and gives the search statement and the
// caption that describes it.
#include "books/SearchRow.h"
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

#include <QString>

class CDaoDatabase;
class CFilterEdit;
class CLxDoc;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class LedgerSearchDialog : public CLxDlg {
    Q_OBJECT
public:
    enum {
        IDD = 871,
        IDC_YEAR = 1005,
        IDC_AMOUNT_TO = 1105,
        IDC_START_MONTH = 1112,
        IDC_END_MONTH = 1113,
        IDC_SUMMARY = 1018,
        IDC_ACCOUNT = 1019,
        IDC_DEBIT = 1183,
        IDC_CREDIT = 1184,
        IDC_ANY_SIDE = 1185,
        IDC_AMOUNT_FROM = 1187,
        IDC_OPEN = 1188,
        IDC_BY_DATE = 1190,
        IDC_BY_ACCOUNT = 1191,
        IDC_BROWSE = 1192,
    };
    // Sides as the query text keeps them.
    enum Side { kDebitSide = kSearchDebit, kCreditSide = kSearchCredit, kAnySide = kSearchAnySide };

    // The texts start from the document's query texts.
    LedgerSearchDialog(CLxDoc* doc, bool accounts, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~LedgerSearchDialog() override;

    // Runs the dialog; TRUE on OK with the caption and the search built.
    bool DescribeSearchCondition(QString& caption, LedgerSearchQuery& query);

    // What the user chose (after OK: the summary without blanks).
    QString m_summary;
    QString m_account;
    QString m_firstAmount;
    QString m_secondAmount;
    QString m_year;
    QString m_startMonth;
    QString m_endMonth;
    int m_side = kAnySide;
    bool m_byAccount = false;

    // The caption of a condition; name is the account's.
    static QString BuildCaption(const QString& account, const QString& name, const QString& year, int startMonth, int endMonth,
                                const QString& firstText, const QString& secondText, int side,
                                const QString& summary);

    bool OnInitDialog() override;
    bool ValidateOK() override;
    QPushButton* OpenButton() const { return m_open; }
    QRadioButton* SortButton(bool byAccount) const { return byAccount ? m_byAccountButton : m_byDateButton; }

protected:
    void DoDataExchange(bool save) override;

private:
    void OnBrowse();
    void OnAccountEdited();
    // "打开" only with something to search; the order only with an account.
    void UpdateControls();
    bool Refuse(const QString& text, QWidget* control);

    CLxDoc* m_doc = nullptr;
    bool m_accounts = true;
    CDaoDatabase* m_db = nullptr;
    LedgerSearchQuery m_query;

    CFilterEdit* m_summaryEdit = nullptr;
    CFilterEdit* m_accountEdit = nullptr;
    CFilterEdit* m_firstEdit = nullptr;
    CFilterEdit* m_secondEdit = nullptr;
    QLineEdit* m_startEdit = nullptr;
    QLineEdit* m_endEdit = nullptr;
    QLabel* m_yearLabel = nullptr;
    QRadioButton* m_debitButton = nullptr;
    QRadioButton* m_creditButton = nullptr;
    QRadioButton* m_anyButton = nullptr;
    QRadioButton* m_byDateButton = nullptr;
    QRadioButton* m_byAccountButton = nullptr;
    QPushButton* m_open = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
