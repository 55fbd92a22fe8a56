#pragma once
// The list pane of the fixed-asset cards: code and name of every card
// under the category account; choosing one shows its card, deleting needs
// right 30 of module 1.
#include "ui/CLxListView.h"

#include <QPoint>

class CAstCardDoc;

class CAstCardListView : public CLxListView {
    Q_OBJECT
public:
    CAstCardListView();
    ~CAstCardListView() override;

    CAstCardDoc* GetCardDocument() const;

    void OnInitialUpdate() override;
    void GetColumns(QList<int>& widths, QStringList& titles) override;
    // FillList: the cards under the category.
    void LoadItems() override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    bool AllowCommand(int id) const override;
    bool IsCommandEnabled(int id) const override;
    void OnDelete() override;

    void ShowContextMenu(QPoint globalPos);
    // Selects the item of the code and shows it; -1 when it is not listed.
    int SelectCode(const QString& code);
    // No card selected, without choosing one.
    void SelectNone() { SelectQuietly(-1); }
    // Asks, with right 30 of module 1, and deletes the selected cards.
    void DeleteSelected();

private:
    // The selection changed: one selected card is shown in the card pane,
    // after the edits of the card shown before were saved or let go.
    void OnItemChanged();
    // Selects an item without treating it as the user's choice.
    void SelectQuietly(int item);

    bool m_quiet = false;
};
