#pragma once
// The base of every module's form view: the grid bound to its form document
// (cells, rows and layout come from the document), with the totals block
// under the rows: per column the sum of the rows ("合计"), and on printed
// pages of a long form the page's own total and the running total ("累计").
// Totals are never stored; they are computed at each drawing.
#include "forms/CThirdView.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CLxDoc;

class CForthView : public CThirdView {
    Q_OBJECT
public:
    CForthView();
    ~CForthView() override;

    // The form document the view shows; nullptr for any other.
    CLxDoc* GetFormDocument() const;

    // ---- operations the module views refine ------------------------------------------
    // A module draws the cell itself and returns true.
    virtual bool DrawCellCustom(PrintDC& dc, int row, int col, const QString& area);
    // The rules of every NUMBER column through the totals block.
    virtual void DrawNumberColumnRules(PrintDC& dc);
    // One column's left and right rules through the totals block.
    virtual void DrawTotalsColumnLines(int col, PrintDC& dc);
    // The labels, then the column rules.
    virtual void DrawTotals(PrintDC& dc);
    // The labels of the totals rows.
    virtual void DrawTotalsRows(PrintDC& dc);
    // Computes the totals and draws their values.
    virtual void DrawTotalsArea(PrintDC& dc);
    // The totals drawn again at once; modules call it after a cell changed.
    virtual void RedrawTotals();
    // Adds one row's values to running totals (one per shown column).
    virtual void AccumulateRowTotals(int row, QList<double>& totals);
    // The totals texts of the summed and calculated numeric columns into the
    // FORMFOOT rows first to last.
    virtual void FormatTotalsRow(int first, int last, const QStringList& texts, PrintDC& dc);

    // ---- the grid's operations refined ---------------------------------------------------
    void RefreshFromDocument() override;
    void ResizeRows(int delta) override;
    void DrawExtras(PrintDC& dc) override;
    void DrawCell(PrintDC& dc, int row, int col, const QString& area) override;
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override;
    void SetCellText(int row, int col, const QString& area, const QString& text) override;
    ColumnValueRule GetCellRule(int row, int col, const QString& area) override;
    void InsertRows(int at, int last, int count) override;
    void DrawHeading(PrintDC& dc) override;
    const FormDefinition* GetFormDefinition() override;

    // ---- the head's date and number ---------------------------------------------------------
    // The head and tail fields filled in advance, the date (制证年, 制证月,
    // 制证日) and the number (凭证号), select what they hold when entered,
    // so that what is typed replaces it. A date field takes digits only
    // and refuses a month as a month; the number is counted in characters
    // or digits, not bytes; the words name the field. A year that is not
    // the year file's is refused when the field is left, naming the year.
    bool SelectsTextOnEntry(int row, int col, const QString& area) override;
    bool CellTakes(int row, int col, const QString& area, const QString& inserted, const QString& current,
                   int position, const QString& type, int limit1, int limit2, QString* why) override;
    QString RefusalOnLeaving(int row, int col, const QString& area) override;
    // The head or tail field of a cell of "HEAD" or "FOOT"; "" elsewhere.
    QString FieldNameAt(int row, int col, const QString& area) const;
    // The overlay preview has ended.
    void OnEndPrintPreview();

    // ---- commands ----------------------------------------------------------------------------
    void OnFileNewForm();
    void OnFileOpenForm();
    void OnOverlayPreview();
    // Closes the form and opens it again: new (0) or with its rows (1).
    void ReopenForm(int open);
    // A module's items go before the command, or at the end of a popup without it.
    static int PositionBefore(const fw::Menu& popup, int command);
    // The row of the rows read again becomes the current TEXT cell, shown.
    void ShowTextRow(int row);
    // Back up one account level: after the parent's rows were read again, the
    // row of the code the view came from becomes the current TEXT cell (the
    // first row when that code is no longer listed).
    void ShowRowOfCode(const QString& code, const std::function<QString(int)>& rowCode, int rowCount);
    // The document's rows read again and shown.
    void Reload();

    // ---- totals ----------------------------------------------------------------------------------
    // A numeric column: a NUMBER type or a formula or calculated column.
    bool IsNumericColumn(int col) const;
    int ColumnSumMode(int col) const;
    // The texts of the totals rows as the block shows them on this device:
    // [0] all rows (on screen), the page or the rows up to its end; [1] the
    // running total when the page shows both.
    QList<QStringList> ComputeTotals(PrintDC& dc);
    // The label "合%s计" or "累%s计" spaced for the label column's width.
    QString TotalsLabel(const QString& first) const;
    // The printed page shows a running total: printing a form of several
    // pages without per-page sums.
    bool ShowsRunningTotals(PrintDC& dc);

private:
    // The totals of a range of rows as the totals row's texts.
    QStringList TotalsTexts(int firstRow, int lastRow);
    int DefinitionColumn(int col) const;

    // A faulty column formula was reported once: painting the totals must
    // not show its message again at every paint.
    bool m_formulaFault = false;
    bool m_inFormulas = false;
};
