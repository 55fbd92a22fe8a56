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
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    int GetColumnFormat(int column) const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;
    void OnDefaults() override;

private:
    void RunEditor(int row, bool add);

    bool m_refilling = false;
};
