#pragma once
// Dialog 956: adds or changes one dimension item of a group (its own code
// segment, name, unit of quantity or Path) and, when the item list shows
// opening balances, the item's opening balance on the account. The item and
// its balance are saved together or not at all.
//
// After IDOK ParentCode() holds the saved item's code without the group digit.
#include "fiscal/CCkKm.h"
#include "fiscal/ItemLedger.h"
#include "ui/PlacementDialog.h"

#include <QString>
#include <QStringList>

class CDaoDatabase;
class CFilterEdit;
class QComboBox;
class QLabel;
class QPushButton;

class DimItemEditDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum {
        IDD = 956,
        IDC_CODE = 1008,
        IDC_NAME = 1009,
        IDC_PARENT = 1010,
        IDC_QUANTITY = 1011,
        IDC_UNIT = 1012,
        IDC_PRICE = 1013,
        IDC_AMOUNT = 1014,
        IDC_DIRECTION = 1020,
        IDC_UNIT_LABEL = 1067,
        IDC_PATH = 1098,
        IDC_BROWSE = 1099,
    };

    // parentCode and code without the group digit; code is ignored for an
    // add. The code is cut by the ledger module's level table and saved as
    // the module allows, its holders following a change.
    DimItemEditDialog(const ItemLedger& itemLedger, CDaoDatabase* db, int group, const QString& parentCode,
                      const QString& code, bool add, QWidget* parent = nullptr);
    ~DimItemEditDialog() override;

    // The opening-balance inputs of the item list: the account, the item
    // codes of positions 1 to 5 and this group's position (-1: no balance).
    QString m_account;
    QStringList m_positionCodes;
    int m_position = -1;

    const QString& ParentCode() const { return m_parentCode; }
    bool OpeningMode() const { return m_openingMode; }
    bool KeepsQuantity() const { return m_quantityFlag != 0; }
    bool HasPath() const { return m_hasPath; }
    // Set when the level table changed under the dialog: the list closes too.
    bool LevelsChanged() const { return m_levelsChanged; }

    bool OnInitDialog() override;
    bool ValidateOK() override;
    bool OnCommand(int id) override;

    // The number as the dialog shows it: at most the decimals, no
    // separators, zero as "".
    static QString ShowNumber(double value, int decimals);

private:
    void OnQuantityChanged();
    void OnPriceChanged();
    void OnAmountChanged();
    void OnBrowse();
    void SetTextQuietly(CFilterEdit* edit, const QString& text);
    // The folder of the open year file, "" without one.
    QString YearFolder() const;

    ItemLedger m_itemLedger;
    CDaoDatabase* m_db;
    int m_group;
    bool m_add;
    QString m_parentCode;
    CCkKm m_item{m_itemLedger};
    CCkKm m_old{m_itemLedger};
    int m_levelLength = 0;
    int m_quantityFlag = 0;
    bool m_hasPath = false;
    bool m_lowest = true;
    bool m_openingMode = false;
    bool m_pathCaptionReplaced = false;
    bool m_levelsChanged = false;
    bool m_updating = false;

    QLabel* m_parentLabel = nullptr;
    CFilterEdit* m_code = nullptr;
    CFilterEdit* m_name = nullptr;
    QLabel* m_unitLabel = nullptr;
    CFilterEdit* m_unit = nullptr;
    CFilterEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_direction = nullptr;
    CFilterEdit* m_quantity = nullptr;
    CFilterEdit* m_price = nullptr;
    CFilterEdit* m_amount = nullptr;
    QList<QWidget*> m_unitRow;
    QList<QWidget*> m_pathRow;
    QList<QWidget*> m_balanceRows;
    QList<QWidget*> m_quantityRows;
};
