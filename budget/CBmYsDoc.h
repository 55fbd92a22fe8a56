#pragma once
// 部门预算表: the department budget tables of the budget units. Form 0 is the
// overview of units × tables ("√" data present, "×" a failed relation
// check); every other form is one table, opened for one unit. Rows live in
// BmYs (DeptBudgetRow). Number columns are formula columns whose formulas
// are lists of parts separated by "\": the first part computes the column,
// later parts (optionally led by a relation operator) only check it.
#include "forms/CLxDoc.h"
#include "fiscal/ConfiguredDocument.h"
#include "fiscal/CCkKm.h"

#include <QString>
#include <QStringList>

#include <optional>

class DeptBudgetRow;

class CBmYsDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    static constexpr int kTemplate = 235;
    static constexpr int kFirstNumberColumn = 5; // definition index of bd0
    // The relation operators of a check part.
    enum Relation { kEqual = 0, kNotLess = 1, kNotGreater = 2, kNotEqual = 3, kGreater = 4, kLess = 5 };

    CBmYsDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CBmYsDoc() override;

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    void AdjustColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    bool IsReadOnly() override;
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    void CalculateRowFormulas(CCaculateChild& calc, const QList<int>& columns, const QStringList& expressions,
                              QStringList& row) override;
    void CalculateFormulaColumns() override;
    // Each part of a table's formula, its relation taken off and the row's
    // key and unit put in, is checked as a calculated column's expression.
    bool CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message) override;
    void OnDefinitionBuilt(FormDefinition& def) override;
    bool SaveData(int argument) override;
    bool GetSavePrompt(QString& text) override;
    // Every number of a table is an amount (bd0 … bd24), whatever decimals
    // the office gave its column.
    ColumnValueRule CellRule(int row, int column, QStringView area) const override;
    bool MayChangeDefinitionKind(int source, int kind, int index, const FormDefinition& baseline,
                                 const FormDefinition& edited) override;

    // The relation check of table n for one unit: the last failure's text,
    // empty when every check passes.
    QString CheckTableRelations(int table, const QString& unit);
    // The first formula parts evaluated again for one row after an edit;
    // TRUE when a number cell of the row changed.
    bool RecalculateRow(int row);

    // The operator leading a check part, cut off the part.
    static int TakeRelation(QString& part);
    // Whether stored A and computed B satisfy the relation.
    static bool RelationHolds(int relation, double stored, double computed);

    // The grid row turned into a BmYs row; FALSE with the reason when saving
    // drops it.
    bool MakeStoreRow(int row, DeptBudgetRow& out, QString& reason);

    // The table a shown overview column marks (kind 1, formula a number),
    // -1 for another column.
    int TableNumberOf(int shownColumn) const;

    const QString& RowKey(int row) const;
    void SetRowKey(int row, const QString& key);

    // ---- typed subjects --------------------------------------------------------
    // The column id of a shown column, -1 for none.
    int ColumnId(int col) const;
    // What a typed subject did: a beep for one that is no lowest-level item,
    // and the name cells to redraw.
    struct SubjectChange {
        bool beep = false;
        QList<int> nameCells;
    };
    // The subject typed into the code column ("4-0101" carries its group):
    // the row's key, its name in the name column and the doubt mark.
    SubjectChange EnterSubjectCode(const QString& typed, int row, int col);
    // TRUE when the row's key is a lowest-level item (Enter then moves on).
    bool IsLeafSubject(int row) const;
    // The code the subject picker starts from; a typed group is taken off
    // the cell into the row's key.
    QString SubjectPickerStart(int row, int col);
    // The picker's choice into the cell and the row's key.
    void SetPickedSubject(int row, int col, int group, const QString& picked);
    // The overview's relation marks ("√" or "×") of the selected cells.
    void MarkRelations(int row0, int col0, int row1, int col1);
    // The words of the notes 单位 (the table's unit, the session's for the
    // whole set) and 时间 (the session's year); none for any other note.
    std::optional<QString> NoteWords(const QString& note) const;
    // The totals line of a summed table (read-only, form 1 and up, with a
    // code column) takes only the rows the summing read marked (their second
    // hidden cell filled): the subtotal rows above them would count twice.
    // Its number columns add up. Any other table sums as every form does.
    bool SumsUnitRowsOnly() const;
    bool RowCountsInTotals(int row) const;
    bool IsNumberColumn(int col) const;
    // The overview's unit data may be imported and deleted (right 71).
    bool MayChangeUnitData() const;
    // One table of one unit, as a marked overview cell names it.
    struct UnitTable {
        int table;
        QString unit;
    };
    // The tables the marked cells of the selection name; FALSE with the
    // refusal when a marked cell is outside the table columns.
    bool MarkedUnitTables(int row0, int col0, int row1, int col1, QList<UnitTable>& out, QString& refusal) const;
    // The rows of the tables deleted in one transaction; FALSE with the
    // failure, and nothing deleted, when the engine refuses.
    bool DeleteUnitTables(const QList<UnitTable>& tables, QString& failure);

    CCkKm m_unit{m_itemLedger};   // KNO with the group digit 9
    int m_nOpenReadOnly = 0;
    int m_nCheckMode = 0;
    QString m_checkMessage;

private:
    void LoadOverview();
    void LoadTable(bool summed);
    bool HasSubUnits() const;
};
