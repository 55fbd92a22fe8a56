#pragma once
// What a form view hands to the file exporters: the form as the view shows
// it, read one TEXT row at a time so that a long form is never copied whole.
#include "core/LOGFONT.h"
#include "forms/FormHeaderBlock.h"
#include "forms/FormNote.h"

#include <QList>
#include <QString>
#include <QStringList>

// A shown column as the exporters need it.
struct FormExportColumn {
    QString sType;        // type text: "NUMBER", "STRING", "MDBSTRING" ...
    QString sAlign;       // "LEFT", "MID" or "RIGHT"
    int nWidth = 0;       // display width in characters
    int nMinDecimals = 0; // decimals of the number format
    int nMaxDecimals = -1; // most decimals a figure shows; -1: nMinDecimals
    int nSumMode = 0;     // 0 no total, 1 the sum of the rows, 2 computed on the totals row
};

class FormExportSource {
public:
    virtual ~FormExportSource() = default;

    virtual QString Title() const = 0;

    // Rows of the view's areas.
    virtual int HeadRowCount() const = 0;     // HEAD
    virtual int FormHeadRowCount() const = 0; // FORMHEAD (column header)
    virtual int TextRowCount() const = 0;     // TEXT
    virtual int FormFootRowCount() const = 0; // FORMFOOT (totals); 0 without a totals block
    virtual int FootRowCount() const = 0;     // FOOT

    // The shown columns in order.
    virtual QList<FormExportColumn> Columns() const = 0;
    // The stored texts of TEXT row `row`, one per shown column (a shorter
    // list leaves the remaining cells empty).
    virtual void RowTexts(int row, QStringList& texts) const = 0;
    // The same row as the view shows it: where a cell shows another text
    // than the stored one (names in a code column), that text.
    virtual void ShownRowTexts(int row, QStringList& texts) const { RowTexts(row, texts); }

    // The column-header blocks of the definition.
    virtual QList<FormHeaderBlock> HeaderBlocks() const = 0;
    // The head and tail fields in definition order, each with sWords holding
    // the text to export: an input cell's value in the document, a fixed
    // field's text after the view filled in its system values.
    virtual QList<FormNote> Notes() const = 0;

    // Fonts of the page settings: title, body and page foot.
    virtual LOGFONT TitleFont() const = 0;
    virtual LOGFONT BodyFont() const = 0;
    virtual LOGFONT FootFont() const = 0;

    // The shown column that carries the totals label; -1 for none.
    virtual int TotalLabelColumn() const = 0;
    // Totals per shown column as the view's totals row adds the rows. A view
    // without its own totals returns false and the workbook sums the summed
    // columns with formulas.
    virtual bool ComputeTotals(QList<double>& totals) const
    {
        Q_UNUSED(totals);
        return false;
    }
};
