#pragma once
// Dialog 960 "打开报表": the query of the detail table by items: the report
// month, an account, per item position a group, an item prefix, a column
// order, a bottom level and whether empty rows are dropped, the same order
// and option for the account row, the amount unit, unreviewed vouchers and
// which journal rows are summed (own books, reported-in units). It offers
// only what the sub-account journal uses: positions without rows are
// disabled.
#include "fiscal/ItemLedger.h"
#include "ledger/CZwSubt.h"
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

#include <QList>
#include <QString>

#include <array>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;

class DimDetailOpenDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 960,
        IDC_MONTH = 1030,
        IDC_ACCOUNT = 1031,
        IDC_ACCOUNT_BROWSE = 1036,
        IDC_UNREVIEWED = 1047,
        IDC_BOOKS = 1048,
        IDC_REPORTED = 1049,
        IDC_UNIT = 1050,
    };
    static constexpr int kRows = 5;   // item positions; row kind 5 is the account row
    static int GroupId(int row);
    static int ItemId(int row);
    static int ItemBrowseId(int row);
    static int OrderId(int rowKind);
    static int BottomId(int row);
    static int DropId(int rowKind);

    DimDetailOpenDialog(const ItemLedger& itemLedger, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~DimDetailOpenDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    bool OnCommand(int id) override;

    void OnPickAccount();
    void PickItem(int row);
    void OnGroupChanged(int row);
    void OnOrderChanged(int rowKind);
    void OnRangeClicked();

    // ---- values the document copies in and out ----
    QString m_reportMonth = QStringLiteral("01");
    QString m_account;
    std::array<int, kRows> m_groups{-1, -1, -1, -1, -1};
    std::array<QString, kRows> m_itemCodes;       // without the group digit
    std::array<int, kRows + 1> m_order{-1, -1, -1, -1, -1, -1};
    std::array<int, kRows> m_bottomLevels{3, 3, 3, 3, 3};
    std::array<int, kRows + 1> m_dropEmpty{1, 1, 1, 1, 1, 1};
    int m_amountUnit = 0;
    int m_includeUnreviewed = 0;
    int m_includeBooks = 1;
    int m_includeReported = 0;

    // What the journal uses: the account and per position the group digit,
    // each "" (nothing), the one value or "=" (several).
    CZwSubt m_usage{CZwSubt::kAccounts};

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    bool Refuse(const QString& message, int control);
    // Enabling of a row's item, bottom level and drop-empty controls.
    void EnableRow(int rowKind);
    QString Usage(int rowKind) const;

    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    QComboBox* m_month = nullptr;
    QComboBox* m_unit = nullptr;
    CFilterEdit* m_accountEdit = nullptr;
    QList<QComboBox*> m_groupCombos;
    QList<CFilterEdit*> m_itemEdits;
    QList<QWidget*> m_itemBrowse;
    QList<QComboBox*> m_orderCombos;
    QList<QComboBox*> m_bottomCombos;
    QList<QCheckBox*> m_dropBoxes;
    QWidget* m_accountBrowse = nullptr;
    QCheckBox* m_unreviewedBox = nullptr;
    QCheckBox* m_booksBox = nullptr;
    QCheckBox* m_reportedBox = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
