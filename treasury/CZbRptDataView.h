#pragma once
// The view of the income data form: one totals row under the amounts, the
// maker, unit and month in the head and tail fields, the code entry and
// the item picker of the 科目 column.
#include "forms/CForthView.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CZbRptDataDoc;

class CZbRptDataView : public CForthView {
    Q_OBJECT
public:
    CZbRptDataView();
    ~CZbRptDataView() override;

    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    CZbRptDataDoc* GetIncomeDocument() const;

    void RefreshFromDocument() override;
    void FillNoteText(FormNote& note) override;
    // Nothing in a read-only table; the names are never typed.
    bool CanEditCell(int row, int col, const QString& area) override;
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override;
    // Enter on a code that is no lowest-level item opens the picker.
    bool OnEnterKey() override;
    // The item picker on the 科目 cell.
    void ActivateCell() override;
};
