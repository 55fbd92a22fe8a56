#pragma once
// Dialog 959 "打开": an account kept by items and one item per position,
// then either the month range and options of the detail ledger by item
// (period mode, DimPeriodDialog) or the position whose items receive
// opening balances (entry mode, DimOpeningBalanceDialog).
#include "fiscal/ItemLedger.h"
#include "ledger/CZwSubt.h"
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

#include <QList>
#include <QStringList>

class CDaoDatabase;
class CFilterEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DimBookOpenDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 959,
        IDC_ACCOUNT = 1017,
        IDC_ACCOUNT_NAME = 1018,
        IDC_ACCOUNT_BROWSE = 1019,
        IDC_UNREVIEWED = 1029,
        IDC_ITEM_PAGES = 1036,
        IDC_START_MONTH = 1069,
        IDC_END_MONTH = 1070,
        IDC_TO = 1071,
        IDC_MULTI_COLUMN = 1086,
        IDC_COLUMN_POSITION = 1087,
        IDC_HIDE_EMPTY = 1088,
        IDC_COLUMN_LABEL = 1089,
        IDC_REPEAT = 1090,
        IDC_FIRST_PAGE = 1092,
        IDC_FIRST_PAGE_LABEL = 1093,
    };
    // Per position 0..4: code edit, chooser, name edit, caption.
    static int CodeId(int position);
    static int BrowseId(int position);
    static int NameId(int position);
    static int CaptionId(int position);

    // mode 0 entry, 1 period.
    DimBookOpenDialog(const ItemLedger& itemLedger, CDaoDatabase* db, int mode, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~DimBookOpenDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    bool OnCommand(int id) override;
    // FALSE for a position whose item is not entered here.
    virtual bool CanEditItem(int position);

    // Account edit changed: the account, items, captions and the position list.
    void LoadAccount();
    // Shown code of the position changed: its item and name.
    void RefreshItem(int position);
    // "多栏账" clicked: the column options shown or hidden.
    void OnMultiColumn();
    // The position list closed up: the chosen position read.
    void OnPositionChosen();

    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    int m_mode;
    CZwSubt m_account{CZwSubt::kAccounts};
    QString m_accountCode;
    QStringList m_itemCodes{QString(), QString(), QString(), QString(), QString()};  // group digit first
    QStringList m_shownCodes{QString(), QString(), QString(), QString(), QString()};
    QString m_startMonth = QStringLiteral("01");
    QString m_endMonth = QStringLiteral("12");
    int m_includeUnreviewed = 0;
    int m_itemPages = 0;
    int m_multiColumn = 0;
    int m_hideEmpty = 1;
    int m_position = 0;
    int m_firstPageColumns = 5;
    int m_repeat = 0;

protected:
    bool Refuse(const QString& message, int control);
    bool UsesPosition(int position) const;

    CFilterEdit* m_accountEdit = nullptr;
    QLineEdit* m_accountName = nullptr;
    QList<CFilterEdit*> m_codeEdits;
    QList<QPushButton*> m_browseButtons;
    QList<QLineEdit*> m_nameEdits;
    QList<QLabel*> m_captions;
    QComboBox* m_start = nullptr;
    QComboBox* m_end = nullptr;
    QLabel* m_to = nullptr;
    QCheckBox* m_unreviewedBox = nullptr;
    QCheckBox* m_itemPagesBox = nullptr;
    QCheckBox* m_multiColumnBox = nullptr;
    QLabel* m_columnLabel = nullptr;
    QComboBox* m_columnCombo = nullptr;
    QCheckBox* m_hideEmptyBox = nullptr;
    QLabel* m_firstPageLabel = nullptr;
    QComboBox* m_firstPage = nullptr;
    QCheckBox* m_repeatBox = nullptr;

protected:
    ChartAccessFor m_chartAccess;
};

// The query of the detail ledger by item.
class DimPeriodDialog : public DimBookOpenDialog {
    Q_OBJECT
public:
    DimPeriodDialog(const ItemLedger& itemLedger, const CZwSubt& account, const QStringList& itemCodes,
                    int includeUnreviewed, const QString& startMonth, const QString& endMonth, int itemPages,
                    CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    bool ValidateOK() override;
};

// The first step of entering opening balances per item.
class DimOpeningBalanceDialog : public DimBookOpenDialog {
    Q_OBJECT
public:
    DimOpeningBalanceDialog(const ItemLedger& itemLedger, int position, CDaoDatabase* db,
                            const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    bool ValidateOK() override;
    bool CanEditItem(int position) override;
};
