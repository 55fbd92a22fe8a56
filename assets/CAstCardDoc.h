#pragma once
// The fixed-asset cards of one category account: the list of cards under it
// beside one card drawn as a printed card form with edit controls on its
// cells. Editing needs right 30 of module 1.
#include "forms/CLxCardDoc.h"
#include "assets/AssetCardRecord.h"
#include "ledger/ChartAccess.h"

#include <QString>
#include <QStringList>

class CAstCardFrmView;
class CAstCardListView;
class CLxDocTemplate;

class CAstCardDoc : public CLxCardDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 111;
    // Card cells of the values that carry a control, and of the names,
    // the cost and the accumulated depreciation that always show.
    enum Cell : int {
        kCodeCell = 1,
        kCodeButtonCell = 2,
        kAssetNameCell = 3,
        kSpecCell = 5,
        kPlaceCell = 7,
        kDeptCell = 9,
        kCostCell = 11,
        kQuantityCell = 13,
        kUnitCell = 15,
        kPriceCell = 17,
        kInstallCell = 19,
        kResidualCell = 21,
        kDeprAccountCell = 23,
        kDeprNameCell = 24,
        kExpenseAccountCell = 26,
        kExpenseNameCell = 27,
        kPurchaseCell = 29,
        kMethodCell = 31,
        kWorkUnitCell = 33,
        kLifeCell = 35,
        kAccumulatedCell = 37,
        kPeriodsCell = 39,
        kRemarkCell = 41,
        kCellCount = 42,
    };

    CAstCardDoc();
    ~CAstCardDoc() override;

    // The template of the cards with its one form, as the ledger module's
    // template list names it.
    static CLxDocTemplate* CreateTemplate(int moduleNumber);
    // The method names as the printed card shows them.
    static QString MethodName(int method);

    void OnCloseDocument() override;
    void InitQueryParameters() override;
    bool IsReadOnly() override;
    bool AskQueryParameters(int load) override;
    // The chart's rights of the operator, as the account list opens.
    ChartAccess ChartRights(int kind) const;
    void LoadRows() override;
    bool SaveData(int argument) override;
    bool GetSavePrompt(QString& text) override;
    void OnCardContextMenu(QWidget* window, int x, int y) override;
    QString GetCardTitle(int card) override;
    int GetTitleCellSize(int card) override;

    // The category account and its name; the list is filled again by the caller.
    void SetCategory(const QString& code);
    // The card's cells; without values the cells that carry a control stay empty.
    void LayoutCard(bool withValues);
    // The card of the code with names into the current card; a code without
    // a card stays in the cleared record.
    void LoadCard(const QString& code);
    // 文件 › 新建: an empty card in the window, once the edits of the card
    // shown were saved or let go; saved, it is a card of its own.
    void NewCard();

    CAstCardFrmView* CardView() const;
    CAstCardListView* ListView() const;

    QString m_categoryCode;
    QString m_categoryName;
    AssetCardRecord m_card;
    AssetCardRecord m_saved;
    QStringList m_codes;
    QStringList m_names;
};
