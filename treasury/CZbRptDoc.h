#pragma once
// The revenue and expenditure statement (template 233, "收支明细表"; the
// budget module's indicator table, 234, is the same document): for a month,
// the income or expenditure items by item, by unit or by both, with formula
// columns that fetch this year's and last year's figures of the journal, the
// indicator rows and the slips; read-only. The query is the form's eleven
// query texts; the detail table's row builder makes the item and unit tree
// (with its level and code columns) from the statement's own data and item
// lists, and drops the empty rows.
#include "fiscal/CCkKm.h"
#include "multidim/CCkRptDoc.h"
#include "treasury/StatementData.h"


class CZbRptDoc : public CCkRptDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 233;
    static constexpr int kBudgetTemplate = 234;

    CZbRptDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CZbRptDoc() override;

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // The layout is the statement's own: no columns or fields are added.
    void AdjustColumns(FormDefinition& def) override;
    void MakeDefaultHeaderBlocks(FormDefinition& def) override;
    // The name column is always shown.
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    // Dialog 934, also for a new document; Cancel leaves the form shut.
    bool AskQueryParameters(int load) override;
    // Captions, data, item rows, group totals, the formulas, empty rows out.
    void LoadRows() override;
    // A number column's formula is checked with the statement's calculator
    // on no data.
    bool CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message) override;

    // The formula columns of an edition and form number, each as its column's formula text.
    static QStringList FormulaColumns(bool qkd, int form, const QStringList& roleAccounts);
    // The accounts of roles 0 to 4, each the role's default when unbound.
    static QStringList RoleAccounts(const RoleTablePolicy& roles, CDaoDatabase* db);
    void SetReportCaptions();
    // The items of an index slot's dimension, with "--" first when journal
    // rows lack a code of that dimension.
    void LoadDimensionItems(int dimension, CCkKmArray& items) const;
    void AddGroupTotalRows();
    StatementQuery BuildQuery() const;
    // Reads this year's and last year's sums into m_data: only the files,
    // tables and accounts the formula columns fetch when that shows the
    // same rows.
    void QueryStatementData();
    // Keeps the query to what the formulas fetch; FALSE (the query as it
    // was) when their fetches cannot be told or rows without figures
    // would show.
    bool KeepQueryToFormulas(StatementQuery& query) const;
    // The dimension shown at an index slot (0 or 1), -1 for none.
    int IndexDimension(int slot) const;

    QString m_month;
    QString m_department;
    QString m_subject;
    QString m_unit;
    int m_itemKind = 0;
    int m_index = 0;
    int m_level = 2;
    bool m_own = true;
    bool m_lower = false;
    bool m_unreviewed = false;
    QString m_captions[2];
    StatementData m_data;

private:
    // The base's tree settings from the statement's parameters.
    void ApplyTreeSettings();
    void EvaluateFormulas();
    // The formulas of the shown number columns, and those columns.
    QStringList FormulaTexts(QList<int>* columns) const;
};
