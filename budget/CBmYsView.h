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
    // F5, which the context menu shows for 刷新, belongs to the table's window.
    void OnInitialUpdate() override;
    void RefreshFromDocument() override;
    // While a block is copied, a code cell carries its group digit ("3-2010").
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override;
    bool CopyToClipboard() override;
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override;
    void FillNoteText(FormNote& note) override;
    // Unknown or ambiguous codes are drawn blue.
    COLORREF GetAreaFont(int col, int row, const QString& area) override;
    bool CanEditCell(int row, int col, const QString& area) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool OnEnterKey() override;
    void ActivateCell() override;
    // The summed read counts only its entity rows, not the subtotals.
    void AccumulateRowTotals(int row, QList<double>& totals) override;

    // A typed or pasted subject code: the row key (with its group digit),
    // the flag and the name.
    void EnterSubjectCode(const QString& text, int row, int col);

    void OnRefresh();
    void OnCheckRelations();
    void OnDeleteData();
    void OnImportUnits();
    // 编辑 › 删除 (43007): on the overview the units' data of the marked
    // cells (删除数据); on a table the framework's delete, except that whole
    // rows chosen go whole, each line's hidden code with it (the names stand
    // for the codes and hold no line back).
    void OnEditDelete() override;
    // Whether 删除 has something to delete here.
    bool CanDeleteHere();

    int copyDecoration = 0;

private:
    // The column id of a shown column; -1 for none.
    int ColumnId(int col) const;
    bool IsOverview() const;
    // The rows of the selection when it spans every column of a table's
    // TEXT area; FALSE otherwise.
    bool WholeRowsChosen(int& row0, int& row1) const;
    void PickSubject();
};
