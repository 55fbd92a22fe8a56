#pragma once
// The window of the interest table: down into a row's sub-accounts and back
// up, scope and record options that live in this window only, the ledger of
// a row's account, and the posting of the interest into the journal (once
// per window, module 2 with right "0213").
#include "forms/CForthView.h"

#include <QString>

class CLxxmDoc3;

class CLxxmView3 : public CForthView {
    Q_OBJECT
public:
    enum : int {
        ID_GO_BACK = 43012,
        ID_SUB_ACCOUNTS = 43013,
        ID_LEDGER = 43111,
        ID_RELOAD = 43112,
        ID_TOGGLE_INCLUDE = 43512,
        ID_TOGGLE_OWN_RECORDS = 43513,
        ID_SCOPE_NEXT_LEVEL = 43515,
        ID_SCOPE_ALL_LEVELS = 43516,
        ID_TOGGLE_DROP_ZERO = 43517,
        ID_POST_INTEREST = 43519,
    };

    CLxxmView3();
    ~CLxxmView3() override;

    CLxxmDoc3* GetInterestDocument() const;

    // No totals row over a whole subtree: its parents already hold their children.
    void RefreshFromDocument() override;
    void FillNoteText(FormNote& note) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool IsContextCommandChecked(int command) override;
    // The name column hidden, the code column shows the names.
    bool ShownCellText(int row, int col, QString& text) const override;

    void OnSubAccounts();
    void OnGoBack();
    void OnScopeNextLevel();
    void OnScopeAllLevels();
    void OnToggleInclude();
    void OnToggleOwnRecords();
    void OnToggleDropZero();
    void OnLedger();
    void OnPostInterest();
    void OnReload();

    // 1 until this window has posted.
    int m_postingAllowed = 1;

private:
    bool CodeColumnShown() const;
    bool HasSubAccounts(const QString& code) const;
    QString RowCode(int row) const;
};
