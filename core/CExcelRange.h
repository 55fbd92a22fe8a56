#pragma once
#include "core/CExcelBorders.h"
#include "core/CExcelFont.h"

#include <QString>
#include <QVariant>

#include <memory>

struct ExcelSheetState;

// A rectangle of cells of a worksheet. Every setting applies to all its cells.
class CExcelRange {
public:
    CExcelRange() = default;
    CExcelRange(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range);

    bool IsValid() const { return m_sheet != nullptr; }

    CExcelBorders GetBorders() const;
    CExcelFont GetFont() const;
    // The range of rows x columns that starts at this range's first cell.
    CExcelRange GetResize(int rows, int columns) const;

    // Width of every column of the range, in characters (0 to 255).
    void SetColumnWidth(double width);
    // Height of every row of the range, in points (0 to 409).
    void SetRowHeight(double height);
    // A text beginning with "=" is a formula; any other text is set as a value.
    void SetFormula(const QString& formula);
    // A number, a boolean, or a text; a text that is a plain number becomes a
    // number unless the cell's number format is text ("@"). An empty or null
    // value empties the cell. A text never becomes a formula.
    void SetValue(const QVariant& value);
    void SetHorizontalAlignment(int alignment); // ExcelAlignment values
    void SetVerticalAlignment(int alignment);   // xlTop, xlCenter, xlBottom, xlJustify, xlDistributed
    void SetWrapText(bool wrap);
    void SetNumberFormat(const QString& format);
    void SetNumberFormatLocal(const QString& format);
    // Merges the range into one cell (across: each row on its own), keeping
    // only the value of the first cell; merged areas it overlaps are undone.
    void Merge(bool across = false);

private:
    bool Usable() const;

    std::shared_ptr<ExcelSheetState> m_sheet;
    XlsxRange m_range;
};
