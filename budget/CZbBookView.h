#pragma once
// The window of every indicator ledger: the head fields "科目" and "部门"
// from the document, and the switches of the context menu that reload the
// ledger in place.
#include "forms/CForthView.h"

class CZbBookDoc;
class FormNote;

class CZbBookView : public CForthView {
    Q_OBJECT
public:
    // 上下级指标对账单: hide the documents whose two sides agree.
    static constexpr int kHideMatched = 44414;
    // 单位指标支出账: the payment slips and the vouchers as sources.
    static constexpr int kIncludeSlips = 44423;
    static constexpr int kIncludeVouchers = 44424;

    CZbBookView();
    ~CZbBookView() override;

    CZbBookDoc* GetLedgerDocument() const;

    void FillNoteText(FormNote& note) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandChecked(int command) override;

    void OnHideMatched();
    // Each source switch keeps at least one source on: turning one off
    // while the other is off turns the other on.
    void OnIncludeSlips();
    void OnIncludeVouchers();

private:
    void ToggleSource(int index);
};
