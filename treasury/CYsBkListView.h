#pragma once
// The list pane of the appropriation slips: one row per stored slip of the
// card's month and filters, and a last row "新单" for the clerk who may
// enter slips. Choosing a row shows its slip on the card beside it, after
// the card's unsaved edits were saved or let go. From its context menu the
// selected slips are overlay-printed, reviewed, turned into one voucher or
// deleted.
#include "ui/CLxListView.h"

#include <QStringList>

class CYsBkDoc;

class CYsBkListView : public CLxListView {
    Q_OBJECT
public:
    enum : int {
        ID_OVERLAY_PRINT = 43125,
        ID_REVIEW = 44403,
        ID_CANCEL_REVIEW = 44404,
        ID_GENERATE_VOUCHER = 44409,
    };
    static const QString& NewSlipText();

    CYsBkListView();
    ~CYsBkListView() override;

    CYsBkDoc* GetSlipDocument() const;

    void OnInitialUpdate() override;
    void GetColumns(QList<int>& widths, QStringList& titles) override;
    // The rows of the document's filters (month, unprinted, kind, unit).
    void LoadItems() override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    bool IsCommandEnabled(int id) const override;
    void OnDelete() override;

    // Refills and selects the rows of the numbers again, without loading.
    void FillItems();
    // The numbers (column 0) of the selected rows.
    QStringList SelectedNumbers() const;
    // Selects exactly the rows of the texts; the card follows.
    void SelectNumbers(const QStringList& numbers);
    // Selects the row alone and shows it.
    void SelectRow(int item);
    // Shows the one selected row's slip (or a new slip) on the card.
    void LoadSelectedSlip();

    void OnOverlayPrint();
    void ReviewSelected(int id);
    void OnGenerateVoucher();
    void DeleteSelected();

protected:
    // The list's menu, also when the card beside it passes a right click on.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool HasUnsavedChanges() const;
    // The selection changed: allowed, or turned back after the save question.
    void OnSelectionChanged();
    void SelectQuietly(const QList<int>& items);
    // The rows whose number is one of the texts.
    QList<int> ItemsOf(const QStringList& numbers) const;

    bool m_quiet = false;
    QList<int> m_shownItems;
};
