#pragma once
// The grid view of the department budget tables: on the overview the
// relation check, the import of units' data files and the deletion of
// units' data; on a table the head fields and the columns a formula fills.
#include "forms/CForthView.h"

class CBmYsDoc;

class CBmYsView : public CForthView {
    Q_OBJECT
public:
    static constexpr int kCheckRelations = 44417;
    static constexpr int kDeleteData = 44418;
    static constexpr int kImportUnits = 44420;

    CBmYsView();
    ~CBmYsView() override;

    CBmYsDoc* GetBudgetDocument() const;

    // A failed relation check of the load is shown once, and the view is
    // marked edited so that closing offers to save the recalculated values.
    void RefreshFromDocument() override;
    void FillNoteText(FormNote& note) override;
    bool CanEditCell(int row, int col, const QString& area) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;

    void OnRefresh();
    void OnCheckRelations();
    void OnDeleteData();
    void OnImportUnits();
};
