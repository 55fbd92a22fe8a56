#pragma once
// The revenue and expenditure statement (template 233, "收支明细表"): for a
// month, the income or expenditure items by item, by unit or by both, with
// formula columns that fetch this year's and last year's figures of the
// journal, the indicator rows and the slips; read-only. The query is the
// form's eleven query texts.
#include "forms/CLxDoc.h"
#include "multidim/CCkKm.h"
#include "treasury/StatementData.h"

class CLxDocTemplate;

class CZbRptDoc : public CLxDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 233;
    static constexpr int kNameColumn = 30;
    static constexpr int kHiddenCells = 6;

    CZbRptDoc();
    ~CZbRptDoc() override;

    static CLxDocTemplate* CreateTemplate(int moduleNumber);

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // The name column is always shown.
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    // Dialog 934, also for a new document; Cancel leaves the form shut.
    bool AskQueryParameters(int load) override;
    // Captions, data, item rows, group totals, the formulas, empty rows out.
    void LoadRows() override;
    // The formulas are evaluated by LoadRows against the statement data.
    void CalculateFormulaColumns() override;

    // The formula columns of an edition and form number, as specifications.
    static QStringList FormulaColumns(bool qkd, int form, const QStringList& roleAccounts);
    // The accounts of roles 0 to 4, each the role's default when unbound.
    static QStringList RoleAccounts(CDaoDatabase* db);
    void SetReportCaptions();
    // The items of an index slot's dimension, with "--" first when journal
    // rows lack a code of that dimension.
    void LoadDimensionItems(int dimension, CCkKmArray& items) const;
    void AddGroupTotalRows();
    StatementQuery BuildQuery() const;

    QString m_month;
    QString m_department;
    QString m_subject;
    QString m_unit;
    int m_itemKind = 0;
    int m_index = 0;
    int m_level = 2;
    bool m_own = true;
    bool m_lower = false;
    int m_amountUnit = 1;
    bool m_unreviewed = false;
    QString m_captions[2];
    StatementData m_data;

private:
    int IndexDimension(int slot) const;
    void EvaluateFormulas();
};
