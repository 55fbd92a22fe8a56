#pragma once
// The document of every form: a ledger, a list, an entry form or a card is
// one subclass, opened by its template and keyed by (template number, form
// number). It holds the form's layout, the per-column tables derived from
// it, and the contents as texts in three areas: the grid rows ("TEXT"), the
// head fields above the grid ("HEAD") and the tail fields below it ("FOOT").
// Views never own data: they draw and edit through the cell operations.
//
// The document is a set of hooks run in a fixed order by the template:
// PrepareOpen, AskQueryParameters (or AcceptArguments), BuildDefinition, the
// frame, OnNewDocument, LoadRows or MakeInitialRows, CalculateFormulaColumns
// and FormatNumberColumns. A module's document overrides the hooks that make
// it that module's form: its default layout, its query dialog, its rows and
// its save. Cells are held and edited as text in memory; nothing reaches the
// database while the user types.
#include "core/InputValidation.h"
#include "forms/ColumnFormula.h"
#include "forms/FormDefinition.h"
#include "forms/FormEntry.h"
#include "platform/fw/Document.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class CCaculate;
class CCaculateChild;
class CDaoDatabase;
class CLxDocTemplate;
class AppModuleList;
class CFormDataType;

class CLxDoc : public fw::Document {
    Q_OBJECT
public:
    // The code under which the settings database keeps the query texts.
    static constexpr int kQueryTextCode = 9000;

    CLxDoc();
    ~CLxDoc() override;

    CLxDocTemplate* GetFormTemplate() const;
    // The query-parameter texts of this form, in their stored order: loaded
    // by PrepareOpen, written back under the form's own keys by the close.
    QStringList& QueryTexts() { return m_queryTexts; }
    const QStringList& QueryTexts() const { return m_queryTexts; }

    // ---- hooks, in the order the template runs them --------------------------
    // Keys the definition, loads the query texts, then InitQueryParameters.
    virtual void PrepareOpen();
    // A module reads its query texts here.
    virtual void InitQueryParameters();
    // The layout: the stored one, or the module's defaults stored at the
    // first open; then the per-column tables and the head and tail cells.
    virtual void BuildDefinition();
    // A module sets title and header-row count.
    virtual void MakeDefaultFormHeader(FormDefinition& def);
    // A module fills its columns, then calls this base (ApplyColumnVisibility).
    virtual void MakeDefaultColumns(FormDefinition& def);
    virtual void AdjustColumns(FormDefinition& def);
    // Asks GetColumnVisibility for every module column (id not 0) and shows
    // or hides it; returns the column count.
    virtual int ApplyColumnVisibility(FormDefinition& def);
    // 1 show, 0 hide, 2 leave the column as it is.
    virtual int GetColumnVisibility(const FormDefinition& def, int column);
    // A module adds its head and tail fields.
    virtual void MakeDefaultNotes(FormDefinition& def);
    virtual bool IsReadOnly();
    // Takes an argument list of a drill-down open; FALSE declines it and the
    // query dialog is asked instead.
    virtual bool AcceptArguments(QStringList arguments);
    // FALSE cancels the open.
    virtual bool AskQueryParameters(int load);
    virtual void MakeInitialRows();
    virtual void LoadRows();
    // Rescales and reformats every NUMBER column of every row.
    virtual void FormatNumberColumns();
    // The same, leaving empty cells empty when skipEmpty is set.
    void FormatNumberCells(bool skipEmpty);
    // Collects the calculated columns (their display positions from 1) with
    // their expressions, rewritten and in evaluation order, and gives the
    // calculator one variable "#cN" per shown column. FALSE when there is
    // nothing to calculate, or after the message on a faulty expression.
    virtual bool PrepareFormulaColumns(CCaculateChild& calc, QList<int>& columns, QStringList& expressions);
    // Evaluates the prepared expressions over one row; a cell whose
    // expression fails becomes empty.
    virtual void CalculateRowFormulas(CCaculateChild& calc, const QList<int>& columns,
                                      const QStringList& expressions, QStringList& row);
    // Both of the above over every row with a fresh calculator, as one
    // calculation (CCaculateChild::Calculation).
    virtual void CalculateFormulaColumns();
    // A calculated column's expression as the calculator takes it: comments
    // and caption removed, its evaluation order taken off into order, column
    // ranges written out. FALSE on an unbalanced quote (the calculator's error).
    static bool PrepareColumnExpression(CCaculate& calc, QString& expression, int& order);
    // Asked by the column editor before it takes a column into the layout:
    // columns is the layout as it will be, index the column edited. FALSE
    // with the calculator's message when the column's formula is wrong in
    // itself (its shape, a function or a column it names), so that no row
    // could be evaluated; a formula that fails only on some values (a
    // divisor of zero) passes. The framework checks calculated columns; a
    // document that evaluates formula columns checks those.
    virtual bool CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message);
    // After one evaluation of a formula under check: FALSE with the
    // calculator's message when it failed for a fault of the formula.
    static bool AcceptsEvaluation(const CCaculate& calc, bool evaluated, QString& message);
    // The formula evaluated once by the calculator (prepared for the rows,
    // reading this document's year file), judged as above.
    bool AcceptsEvaluatedFormula(CCaculateChild& calc, const QString& formula, QString& message);
    // A calculated column's expression, prepared as the rows take it,
    // evaluated once on a blank row of the layout: FALSE with the
    // calculator's message on a fault of the expression.
    bool AcceptsColumnExpression(const QList<FormColumn>& columns, const QString& expression, QString& message);
    // The formula of a column of the layout with the references "@NN" to
    // other columns written out, as the rows evaluate it.
    static QString ColumnFormulaOf(const QList<FormColumn>& columns, int index);
    // A row of empty cells (shown and extra) and its mark of '0's.
    virtual void MakeBlankRow(QStringList& row, QString& mark);
    virtual void AddBlankRow();
    // A module keeps a head or tail field and its own data in step here.
    virtual void UpdateNote(int field, QString& text, int argument);
    // One block per shown column with its caption, over every header row.
    virtual void MakeDefaultHeaderBlocks(FormDefinition& def);
    virtual void OnDefinitionBuilt(FormDefinition& def);
    // Appends a block for each listed column that exists and is shown.
    virtual void AddHeaderBlocksForColumns(FormDefinition& def, const QList<int>& ids);
    // Writes the document's data; FALSE keeps the edits unsaved.
    virtual bool SaveData(int argument);
    // TRUE with the question to ask before closing ("" for the standard one);
    // FALSE closes without asking.
    virtual bool GetSavePrompt(QString& text);
    virtual bool CanEditProperties();

    // ---- cells: column is a display index ------------------------------------
    // The cell's text, its input type, its edit width and its decimals.
    // forEditing is set when the caret enters the cell.
    virtual void GetCell(int row, int column, QStringView area, QString& text, QString& type, int& width,
                         int& decimals, bool forEditing);
    virtual void SetCellText(int row, int column, QStringView area, const QString& text);
    // What a refusal of a value too large for the cell names: its column's
    // caption or its field's prompt, without the blanks that space them out
    // (empty when it has none);
    // whether its numbers are amounts whatever its decimals (here: no, a
    // column of two decimals holds amounts by its type's own rule).
    virtual ColumnValueRule CellRule(int row, int column, QStringView area) const;
    // Appends n blank rows, or removes -n rows at the end keeping at least one.
    virtual void ResizeRows(int n);
    // Moves blank rows within [first, last] keeping the row count: n > 0 puts
    // n blank rows at first and drops the n rows after last; n < 0 puts -n
    // blank rows after last and drops the -n rows before first.
    virtual void InsertRows(int first, int last, int n);
    // Where a change of the definition comes from.
    enum DefinitionSource { kPropertiesSheet = 1, kStructureLoad = 2, kFormPaste = 3 };
    // Asked before a change of the form's definition is stored, once per
    // kind of change (MayChangeDefinition); FALSE refuses it, after saying why.
    virtual bool MayChangeDefinitionKind(int source, int kind, int index, const FormDefinition& baseline,
                                         const FormDefinition& edited);
    // Whether the form's definition may change from baseline to edited: the
    // module's test of the form (CFormDataType::MayChangeDefinition, its
    // refusal shown; a document without its module refuses every change as
    // an internal error), then MayChangeDefinitionKind for each kind of
    // change in turn: any (-1), the form number (5, once numberFree, when given,
    // accepts the new number), the title (3), the header rows (4), the
    // per-page sums (6), the columns (0), the header blocks (1) and the head
    // and tail fields (2), each with its first differing index (-1 when the
    // counts differ). Nothing differs: TRUE without a question.
    bool MayChangeDefinition(int source, const FormDefinition& baseline, const FormDefinition& edited,
                             const std::function<bool()>& numberFree = {});
    // The display index of the column that carries the totals label, -1 for none.
    virtual int GetTotalLabelColumn();

    // ---- framework -----------------------------------------------------------
    // Always the form name, cut to 28 bytes and "..." beyond 30 bytes.
    void SetTitle(const QString& title) override;
    // Form documents are never read from files.
    bool OnOpenDocument(const QString& path) override;
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool DoFileSave() override;

    // ---- services for views and modules --------------------------------------
    // The module whose template made the document, as the template handed
    // it when the document opened: what the document's views open of their
    // module (its other forms) they ask it here. nullptr for a document no
    // module's template made.
    CFormDataType* FormModule() const { return m_module; }
    // The program's module list the document's module joined: the holders
    // of its records' codes and of its vouchers' rows; nullptr without a
    // module.
    AppModuleList* Modules() const;
    bool UpdateReadOnlyFlag();
    // A form view of the document holds edits and the document may be written.
    bool HasUnsavedEdits() const;
    // No form view holds edits any more: what they show was saved or given up.
    void ForgetUnsavedEdits();
    // The display index of the shown column with the id, -1 when none.
    int FindShownColumn(int id, const FormDefinition* def = nullptr) const;
    // The definition index of the first column with the id, -1 when none.
    int FindColumn(int id, const FormDefinition* def = nullptr) const;
    // The head cell (tail 0) or tail cell (tail 1) whose field has the prompt.
    bool FindNote(const QString& prompt, int& row, int& cell, int& tail) const;
    // The text becomes the cell text of the field with that prompt; "" and
    // FALSE when there is none.
    bool GetNoteValue(QString& text) const;
    void UpdateNotes(int argument);
    // The shown columns with the listed ids stand side by side (or none is
    // shown); first is the display index of the first of them, found the
    // listed ids that are shown.
    bool AreColumnsAdjacent(const FormDefinition& def, int& first, QList<int>& found, const QList<int>& ids) const;
    bool IsRowEmpty(int row) const;
    bool AreAllRowsEmpty() const;
    void ClearLayout();
    // The shown-column, per-column and head and tail tables again from the
    // definition as it stands, for a module that changed its columns after
    // BuildDefinition; the grid rows are emptied.
    void RebuildColumnTables();

    int GetRowCount() const { return int(m_rows.size()); }
    // "#cA:B" becomes the sum of the variables #cA to #cB in parentheses.
    static QString ExpandColumnRanges(const QString& expression);
    // The column's caption: its spec text up to the first "/".
    static QString ColumnCaption(const FormColumn& column);
    // The text without "," separators.
    static QString StripSeparators(const QString& text);

    // ---- keys -----------------------------------------------------------------
    CDaoDatabase* m_pDatabase = nullptr;   // the session's year database
    int m_nModule = 0;
    CFormDataType* m_module = nullptr;     // see FormModule
    int m_nFlag = 0;                       // template number
    FormEntry m_formEntry;                 // the form opened; its name is the title
    int m_nLoad = 0;                       // 1: opened with rows; 0: new, for entering
    int m_nReadOnly = 0;                   // the last answer of IsReadOnly
    FormDefinition m_definition;

    // ---- head and tail areas: one cell per module-filled field ----------------
    QList<QList<int>> m_headCellFields;    // per row, the field index of each cell
    QList<QList<int>> m_tailCellFields;
    QList<QStringList> m_headRows;         // per row, the cell texts
    QList<QStringList> m_tailRows;
    QStringList m_headMarks;               // per row, one '0' per cell
    QStringList m_tailMarks;

    // ---- columns ----------------------------------------------------------------
    int m_nShown = 0;                      // shown columns
    int m_nExtraCells = 0;                 // hidden per-row cells after the shown ones
    QList<int> m_shownWidths;              // display width per shown column
    QList<int> m_shownMap;                 // definition index per shown column
    // Per column of the definition, shown or not:
    QStringList m_alignments;
    QStringList m_types;
    QList<int> m_editWidths;
    QList<int> m_mostDecimals;
    QList<int> m_leastDecimals;
    QList<int> m_kinds;
    QList<int> m_scales;
    QList<int> m_sumModes;
    QStringList m_formulas;                // after cross-column substitution

    // ---- grid -------------------------------------------------------------------
    QList<QStringList> m_rows;             // shown + extra cells, in display order
    QStringList m_rowMarks;                // per row, one character per shown column

    // The document-properties sheet of the form, modal; TRUE when it stored a change.
    bool RunPropertiesSheet();

protected:
    void OnProperties();

private:
    void BuildNoteArea(int side, QList<QList<int>>& fields, QList<QStringList>& rows, QStringList& marks);
    void SubstituteColumnReferences();
    // Writes "@NN" (the NN-th column of the layout) out as that column's
    // formula, for every column whose type is not "0".
    static void SubstituteColumnReferences(const QStringList& types, QStringList& formulas);
    // The variables "#c1" on, one per shown column, put first in the
    // calculator's set so that a row fills them by position.
    static void PutColumnVariables(CCaculateChild& calc, const QList<bool>& numberColumns);
    void TakeShownColumns();
    void TakeColumnTables();
    void SaveQueryTexts();
    void RestoreMainFrameAfterLastForm();
    // Keeps a mark for every row, whatever a module loaded.
    void SyncRowMarks();

    QStringList m_queryTexts;
    // The calculated columns' expressions as CalculateRowFormulas last met them.
    ColumnFormulaSet m_columnFormulas;
};
