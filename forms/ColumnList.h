#pragma once
// The column list of the properties sheet's page "栏 属 性": one row per
// column of the working layout with its caption, formula, kind, types,
// widths, decimals, scale and sum mark, ticked when shown. Columns the
// module fixes keep the visibility the document gives them.
#include "forms/PropertyPageList.h"

class ColumnList : public PropertyPageList {
    Q_OBJECT
public:
    explicit ColumnList(QWidget* parent = nullptr);
    ~ColumnList() override;

    void Fill() override;

    bool OnCheckChanging(int item, bool checked) override;
    // Columns are neither copied nor pasted.
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    int GetColumnFormat(int column) const override;
    void OnPaste() override;

protected:
    int RowCount() const override;
    // The columns the module fixes stay.
    bool CanDeleteRow(int row) const override;
    void RemoveRow(int row) override;
    // A new column goes at the selected one.
    int NewRowAt() const override;
    std::optional<int> EditRow(int row, bool add) override;
    void MakeDefaults() override;

private:
    bool m_refilling = false;
};
