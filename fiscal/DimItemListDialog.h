#pragma once
// Dialog 955: the dimension items of one group, level by level. One class
// keeps the items (add, modify, delete, cut, copy, paste, level lengths,
// the group's name), picks an item for the other windows, lists the opening
// balances by item, and in unit mode lists the lower units of a summary
// account set with the consolidation commands.
//
// A picker builds it with mode 1 (a lowest-level item) or 2 (any item) and
// the current item's full code, runs it, and after IDOK forms the chosen
// item's full code as Group() followed by CurrentLevel().
#include "fiscal/ItemLedger.h"
#include "fiscal/UnitListState.h"
#include "ui/CodeListDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DimItemListDialog : public CodeListDialog {
    Q_OBJECT
public:
    enum {
        IDD = 955,
        IDC_LIST = 1000,
        IDC_PARENT = 1001,
        IDC_GROUP = 1006,
        IDC_LEVEL_LENGTH = 1007,
        IDC_CLOSE = 1010,
        IDC_NEW = 1017,
        IDC_MODIFY = 1018,
        IDC_DELETE = 1019,
        IDC_TOTAL_DIRECTION = 1025,
        IDC_TOTAL_AMOUNT = 1026,
        IDC_TOTAL_LABEL = 1027,
        IDC_GROUP_NAME = 1066,
        IDC_MONTH = 1107,
        IDC_MONTH_LABEL = 1108,
        IDC_CHOICE = 1109,
    };
    // The unit commands of the context menu in unit mode.
    enum {
        ID_UNIT_DELETE_MONTH = kUnitListDeleteMonth,
        ID_UNIT_DELETE_YEAR = 43817,
        ID_UNIT_IMPORT = 43818,
        ID_UNIT_BACKUP = 43820,
        ID_UNIT_RESTORE = 43821,
    };

    // initialCode: the full code with its group digit ("" is "0"); the items'
    // codes are cut by the ledger module's level table and edited as the
    // module allows, its holders following every change.
    DimItemListDialog(const ItemLedger& itemLedger, CDaoDatabase* db, int mode, const QString& initialCode,
                      bool groupSelectable, bool unitMode, QWidget* parent = nullptr);
    ~DimItemListDialog() override;

    // Set by a caller before the run.
    QString m_account;              // opening balances: the account
    QStringList m_positionCodes;    // the item codes of positions 1 to 5
    int m_position = -1;            // the position listed; -1 no balances
    bool m_multiSelect = false;
    QStringList m_choices;          // the choice list (box 1109)
    QString m_choice;               // its preset text; after IDOK the chosen one
    bool m_withChoices = false;

    // After IDOK with multi-select: the selected codes without the group digit.
    QStringList m_selectedCodes;

    int Group() const { return m_group; }
    bool UnitMode() const { return m_unitMode; }
    bool EditRight() const { return m_editRight; }
    const QString& Month() const { return m_month; }
    bool WithBalances() const { return m_position >= 0; }
    // The signed opening total of the listed items.
    double BalanceTotal() const { return m_total; }
    // The lengths box 1007 offers.
    QStringList OfferedLengths() const;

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
    // An only child in use takes its parent's place: the question says so.
    QString DeleteQuestionNote(const QStringList& codes) override;
    bool IsLowestLevel(const QString& code) override;
    bool HasLowerLevel(const QString& code) override;
    QString GetParentCode(const QString& code) override;
    bool EditItem(QString& code, bool isNew) override;
    bool CanDelete(const QString& code) override;
    void DeleteItem(const QString& code) override;
    void CopyItems(bool cut) override;
    void BeforeInit() override;
    void AfterInit() override;

    // What the module's unit hooks read of the list.
    UnitListState UnitState();

    // Runs the paste of rows cut or copied in format 539.
    void PasteFromClipboard();

private:
    QString Full(const QString& code) const { return QString::number(m_group) + code; }
    // The level below the current code (0 on the group's first level).
    int ChildLevel() const;
    void FillLevelBox();
    void OnGroupChosen();
    void OnLevelLengthChosen();
    void OnMonthChosen();
    void CloseOrBack();
    // Gives a level without a length the length 1 before it is entered;
    // FALSE (told) when this operator or mode may not.
    bool PrepareLevel(const QString& code);
    bool RunUnitCommand(int id);
    QStringList SelectedCodes() const;

    ItemLedger m_itemLedger;
    int m_group = 0;
    bool m_groupSelectable;
    bool m_unitMode;
    bool m_editRight;
    QString m_month;
    int m_quantityFlag = 0;
    bool m_pathColumn = false;
    QString m_pathCaption;
    int m_shownLength = -1;
    double m_total = 0;
    QList<int> m_formats;

    QComboBox* m_groupBox = nullptr;
    QComboBox* m_levelBox = nullptr;
    QLineEdit* m_parent = nullptr;
    QLabel* m_monthLabel = nullptr;
    QComboBox* m_monthBox = nullptr;
    QComboBox* m_choiceBox = nullptr;
    QPushButton* m_closeButton = nullptr;
    QWidget* m_totals = nullptr;
    QLabel* m_totalDirection = nullptr;
    QLabel* m_totalAmount = nullptr;
};
