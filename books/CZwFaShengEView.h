#pragma once
// The window of the balance and movement table: up to the parent account
// and down into a row's sub-accounts, scope and record options that live in
// this window only, account names drawn in the code column when the name
// column is hidden, and the footer totals with their debit or credit
// direction.
#include "forms/CForthView.h"

#include <QList>
#include <QString>
#include <QStringList>

class CZwFaShengEDoc;

class CZwFaShengEView : public CForthView {
    Q_OBJECT
public:
    enum : int {
        ID_SUB_ACCOUNT_BALANCE = 43013,
        ID_BALANCE_GO_BACK = 43012,
        ID_TOGGLE_FIRST_OPTION = 43512,
        ID_TOGGLE_SECOND_OPTION = 43513,
        ID_SCOPE_NEXT_LEVEL = 43515,
        ID_SCOPE_ALL_LEVELS = 43516,
        ID_TOGGLE_DROP_BALANCED = 43517,
        ID_TOGGLE_DROP_ZERO_MOVEMENT = 43518,
        ID_BALANCE_RELOAD = 43112,
    };

    CZwFaShengEView();
    ~CZwFaShengEView() override;

    CZwFaShengEDoc* GetBalanceDocument() const;

    // No totals row over a whole subtree: its parents already hold their children.
    void RefreshFromDocument() override;
    void FillNoteText(FormNote& note) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool IsContextCommandChecked(int command) override;
    // The name column hidden, the code column shows the names.
    bool ShownCellText(int row, int col, QString& text) const override;
    // Opening and closing balances (and quantities) add their signed figures
    // from the extra cells, movements the cells themselves.
    void AccumulateRowTotals(int row, QList<double>& totals) override;
    void FormatTotalsRow(int first, int last, const QStringList& texts, PrintDC& dc) override;

    // The footer texts with the opening and closing totals shown by their
    // direction; directions gets "借", "贷" or "" at each shown direction
    // column (other entries stay empty).
    QStringList FooterTexts(const QStringList& texts, QStringList& directions) const;

    void OnSubAccountBalance();
    void OnGoBack();
    void OnScopeNextLevel();
    void OnScopeAllLevels();
    void OnToggleFirstOption();
    void OnToggleSecondOption();
    void OnToggleDropBalanced();
    void OnToggleDropZeroMovement();
    void OnReload();

private:
    // The document's rows read again; a changed layout lays the view out again.
    void ReloadRows();
    bool CodeColumnShown() const;
};
