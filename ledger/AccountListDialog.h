#pragma once
// Dialog 860: the chart of accounts (or with kind 0 the item chart) shown one
// level at a time. One class serves three uses: maintaining the accounts
// (add, modify, delete, move, copy, attributes), entering opening balances
// (each row shows the balance of the account's subtree, with the totals of
// the level), and picking accounts for a ledger, a table or a formula, the
// query form adding a month range and ledger options.
//
// A caller builds it, sets the open mode, the period text and the codes to
// select when it should, runs DoModal and, after IDOK, reads the chosen
// account (CurrentLevel), the selected codes, the months and the options:
//
//   AccountListDialog pick(db, {.pickPolicy = 2, .initialCode = "101", .queryMode = true}, access(1));
//   pick.m_periodText = "20160112";
//   if (pick.DoModal() == fw::IDOK) { ... pick.m_firstMonth ... }
#include "ledger/AccountListOptions.h"
#include "ledger/AccountMaintenance.h"
#include "ui/CodeListDialog.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QPushButton;
class CFilterEdit;

class AccountListDialog : public CodeListDialog {
    Q_OBJECT
public:
    enum {
        IDD = 860,
        IDC_CURRENT_ACCOUNT = 1000,
        IDC_FIRST_MONTH = 1001,
        IDC_LIST = 1002,
        IDC_DELETE = 1003,
        IDC_ENTER = 1004,
        IDC_NEW = 1005,
        IDC_MODIFY = 1006,
        IDC_CLOSE = 1007,
        IDC_PERIOD = 1008,
        IDC_LAST_MONTH = 1009,
        IDC_MONTH_TO = 1010,
        IDC_MONTH_END = 1011,
        IDC_MULTI_COLUMN = 1012,
        IDC_HIDE_EMPTY = 1013,
        IDC_CONTINUATION = 1014,
        IDC_DEBIT_TOTAL = 1015,
        IDC_CREDIT_TOTAL = 1016,
        IDC_BALANCE_TOTAL = 1017,
        IDC_DEBIT_LABEL = 1018,
        IDC_CREDIT_LABEL = 1019,
        IDC_BALANCE_LABEL = 1020,
        IDC_OPEN = 1021,
        IDC_PARENT = 1022,
        IDC_FIRST_PAGE_COLUMNS = 1023,
        IDC_FIRST_PAGE_LABEL = 1024,
        IDC_WITH_SUB_BOOKS = 1025,
        IDC_ATTRIBUTES = 1047,
        IDC_UNREVIEWED = 1052,
        IDC_OWN_ACCOUNT = 1054,
        IDC_OTHER_ACCOUNT = 1057,
    };
    // The attributes of the selected accounts (dialog 862).
    static constexpr int ID_ACCOUNT_ATTRIBUTES = 43500;

    // The access is the chart's rights of the operator the opener acts for,
    // read by the opener as the list opens.
    AccountListDialog(CDaoDatabase* db, const AccountListOptions& setup, const ChartAccess& access,
                      QWidget* parent = nullptr);
    ~AccountListDialog() override;

    // Set by a caller before the run.
    bool m_openMode = false;        // Open accepts the whole selection
    QString m_periodText;           // query mode: year, first and last month ("20160112")
    QStringList m_selectedCodes;    // selected at the start; after OK every selected account

    // Results after the run (besides CurrentLevel and m_selectedCodes).
    QString m_currentAccountText;
    QString m_firstMonth;
    QString m_lastMonth;
    bool m_includeUnreviewed;
    bool m_ownAccount;
    bool m_multiColumn;
    bool m_hideEmptyColumns;
    bool m_dateOnContinuation;
    int m_firstPageColumns;
    bool m_withSubBooks;

    int Kind() const { return m_accounts.Kind(); }
    bool QueryMode() const { return m_queryMode; }
    bool OpeningMode() const { return m_openingMode; }
    // The opening totals of the level shown.
    const OpeningTotals& Totals() const { return m_totals; }

    bool OnCommand(int id) override;

    // ---- the base's hooks ----------------------------------------------------
    bool AllowCommand(int id) override;
    void SetupList() override;
    void LoadLevel() override;
    void PrepareContextMenu(fw::Menu& popup) override;
    bool EnableCommand(int id) override;
    void GetIconIds(QList<int>& ids) const override;
    int GetColumnFormat(int column) const override;
    int GetClipboardFormat() const override;
    void AcceptSelection() override;
    bool CodeExists(const QString& code) override;
    bool IsReferenced(const QString& code) override;
    bool IsLowestLevel(const QString& code) override;
    bool HasLowerLevel(const QString& code) override;
    bool EditItem(QString& code, bool isNew) override;
    bool CanDelete(const QString& code) override;
    void DeleteItem(const QString& code) override;
    bool PasteItem(CDaoDatabase* sourceDb, const QString& code, QString& targetCode, bool cut) override;
    void BeforeInit() override;
    void AfterInit() override;

protected:
    void DoDataExchange(bool save) override;

private:
    void RunAttributes();
    // added: the rows the change selected.
    void OnSelectionChanged(const QItemSelection& added);
    void RefreshMultiColumnOptions();
    void CloseOrBack();
    // Kind 0 reads the unreviewed flag from the other-account box.
    void TakeItemChartFlags();

    AccountMaintenance m_accounts;
    bool m_queryMode;
    bool m_openingMode;
    bool m_maintenanceRight = false;
    bool m_attributesOffered = false;
    int m_lastDirection = 1;
    QString m_levelBeforeOpen;
    OpeningTotals m_totals;

    QLabel* m_parent = nullptr;
    CFilterEdit* m_currentAccount = nullptr;
    QLabel* m_period = nullptr;
    QLineEdit* m_firstMonthEdit = nullptr;
    QLineEdit* m_lastMonthEdit = nullptr;
    QWidget* m_queryRow = nullptr;
    QWidget* m_totalsRow = nullptr;
    QWidget* m_multiColumnRow = nullptr;
    QWidget* m_currentRow = nullptr;
    QLabel* m_debitTotal = nullptr;
    QLabel* m_creditTotal = nullptr;
    QLabel* m_balanceTotal = nullptr;
    QCheckBox* m_unreviewedBox = nullptr;
    QCheckBox* m_ownAccountBox = nullptr;
    QCheckBox* m_otherAccountBox = nullptr;
    QCheckBox* m_multiColumnBox = nullptr;
    QCheckBox* m_hideEmptyBox = nullptr;
    QCheckBox* m_continuationBox = nullptr;
    QCheckBox* m_withSubBooksBox = nullptr;
    QComboBox* m_firstPageColumnsBox = nullptr;
    QLabel* m_firstPageLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
};
