#pragma once
// The grid of an indicator document under its header form: codes typed
// with or without their group digit ("4-0101"), the item pickers, the
// balance left on a source subject, the 简省格式 and 名称前显示代码
// displays, stepping through the documents chosen in the open dialog and
// rows generated from the department budget figures.
#include "forms/CForthView.h"

class CYsZbDoc;

class CYsZbView : public CForthView {
    Q_OBJECT
public:
    static constexpr int ID_ABBREVIATED = 44402;
    static constexpr int ID_SHOW_CODE = 44408;
    static constexpr int ID_FROM_DEPT_BUDGETS = 44419;

    CYsZbView();
    ~CYsZbView() override;

    CYsZbDoc* GetIndicatorDocument() const;

    // ---- the grid's hooks -----------------------------------------------------
    void RefreshFromDocument() override;
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override;
    bool CanEditCell(int row, int col, const QString& area) override;
    bool SelectsTextOnKeyEntry(int row, int col, const QString& area) override;
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override;
    bool CopyToClipboard() override;
    void FillNoteText(FormNote& note) override;
    COLORREF GetAreaFont(int col, int row, const QString& area) override;
    void AddContextMenuItems(fw::Menu& popup) override;
    bool IsContextCommandEnabled(int command) override;
    bool IsContextCommandChecked(int command) override;
    bool OnEnterKey() override;
    void ActivateCell() override;
    bool DrawCellCustom(PrintDC& dc, int row, int col, const QString& area) override;

    // ---- services of the header form ------------------------------------------
    // After the header's class changed: the form of the class, its columns
    // and one blank row.
    void RebuildForHeaderClass();
    // After a source document was chosen: its remaining rows.
    void LoadSourceRowsCommand();

    // ---- commands ---------------------------------------------------------------
    void OnPreviousDocument();
    void OnNextDocument();
    void OnAbbreviated();
    void OnShowCode();
    void OnFromDeptBudgets();

    // The group of a coded column for the text typed into it, and the text
    // left without its "g-" prefix. Exposed for the generation and the tests.
    int GroupOfCell(int row, int id, QString& code) const;

    int copyDecoration = 0;

private:
    int ColumnId(int col) const;
    void StepDocument(int step);
    // The current cell goes to the first TEXT cell, committing an edit.
    void GoToFirstTextCell();
    // The grid follows the document's rows again.
    void TakeRows(bool edited);
    void ShowBalance();
};
