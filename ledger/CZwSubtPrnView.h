#pragma once
// The view of the account table: forward into the sub-accounts of the
// current row, back to the parent level, reload; the date field shows today.
#include "forms/CForthView.h"

class CZwSubtPrnDoc;

class CZwSubtPrnView : public CForthView {
    Q_OBJECT
public:
    CZwSubtPrnView();
    ~CZwSubtPrnView() override;

    CZwSubtPrnDoc* GetAccountDocument() const;

    // The code column is as wide as the widest code shown, so that no code
    // is cut, on paper either, whatever widths the form keeps.
    void RefreshFromDocument() override;
    void FillNoteText(FormNote& note) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;

    void OnBackLevel();
    void OnForwardLevel();
    void OnReloadAccounts();

protected:
    QList<int> LaidOutWidths(bool printing) override;

private:
    bool CanGoBack() const;
    bool CanGoForward() const;

    QString m_widestCode;
};
