#pragma once
// The slip list above the slip form: one item per slip number of the
// form's kind (of one month when the month filter is set) and "新单" for a
// new slip. Choosing an item shows that slip below, after the edits of the
// slip shown so far were saved or let go. The list carries the commands on
// whole slips: overlay printing, review, delete and printing per unit.
#include "ui/CLxListView.h"

#include <QStringList>

class CBkDoc;
class SlipWindow;

class CBkListView : public CLxListView {
    Q_OBJECT
public:
    static constexpr int ID_OVERLAY_PRINT = 43125;
    static constexpr int ID_QUOTA_PRINT_BANK = 44410;
    static constexpr int ID_QUOTA_PRINT_PAYER = 44411;
    static constexpr int ID_REVIEW = 44403;
    static constexpr int ID_CANCEL_REVIEW = 44404;
    static constexpr int ID_GENERATE_VOUCHERS = 44409;

    CBkListView();
    ~CBkListView() override;

    CBkDoc* GetSlipDocument() const;
    // The window that holds the list and the slip form, nullptr outside one.
    SlipWindow* Window() const;

    void OnInitialUpdate() override;
    void GetColumns(QList<int>& widths, QStringList& titles) override;
    // FillItems: the slips of the form's kind and month, then "新单".
    void LoadItems() override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    bool AllowCommand(int id) const override;
    bool IsCommandEnabled(int id) const override;
    void OnDelete() override;

    // Each selected slip through the store's delete and its checks; the
    // ones refused stay selected.
    void DeleteSelected();
    void OnOverlayPrint();
    void OnQuotaOverlayPrint(int variant);
    void OnReview(bool cancel);
    // One accounting voucher from the selected slips of the form's kind;
    // the slips that got it stay selected.
    void OnGenerateVouchers();
    // Form 1 prints one notice per unit from the current one; the others
    // print the shown slip.
    void OnFilePrint();
    // The month combo closed up on item (0 all months).
    void OnMonthCloseUp(int item);
    // The selection changed: ask to save the slip shown, then load.
    void OnSelectionChanged();

    // The selected slip numbers ("新单" left out).
    QStringList SelectedNumbers() const;
    // The image of each item as filled: 1 vouchered (forms 0, 1) or
    // reviewed (the others), 2 printed, 3 both.
    const QList<int>& ItemImages() const { return m_images; }

private:
    void SelectQuietly(const QStringList& texts);
    void OnItemChanged();
    bool m_quiet = false;
    QStringList m_selected;
    QList<int> m_images;
};
