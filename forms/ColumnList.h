#pragma once
// The column list of the properties sheet's page "栏 属 性": one row per
// column of the working layout with its caption, formula, kind, types,
// widths, decimals, scale and sum mark, ticked when shown. Columns the
// module fixes keep the visibility the document gives them.
#include "ui/CLxListCtrl.h"

class CLxDoc;
class FormDefinition;

class ColumnList : public CLxListCtrl {
    Q_OBJECT
public:
    explicit ColumnList(QWidget* parent = nullptr);
    ~ColumnList() override;

    void SetDefinition(CLxDoc* doc, FormDefinition* def);
    void Fill();
    // Selects, focuses and shows the row.
    void SelectOnlyRow(int row);

    bool OnCheckChanging(int item, bool checked) override;
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    int GetColumnFormat(int column) const override;
    void GetIconIds(QList<int>& ids) const override;
    QString GetDataFilePath() const override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;
    void OnDefaults();

private:
    void RunEditor(int row, bool add);

    CLxDoc* m_doc = nullptr;
    FormDefinition* m_def = nullptr;
    bool m_refilling = false;
};
