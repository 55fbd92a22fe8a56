/*
 * Turns one or two cell references into a range on the sheet and records an error on the sheet
 * when a reference does not parse.
 */
#include "core/CExcelWorksheet.h"

#include "core/ExcelModel.h"

CExcelWorksheet::CExcelWorksheet(std::shared_ptr<ExcelSheetState> sheet) : m_sheet(std::move(sheet)) {}

CExcelRange CExcelWorksheet::GetRange(const QString& first, const QString& last) const
{
    if (!m_sheet || !ExcelSheetIsOpen(*m_sheet)) {
        return CExcelRange();
    }
    XlsxRange a, b;
    if (!ParseExcelReference(first, &a) || (!last.isEmpty() && !ParseExcelReference(last, &b))) {
        RecordExcelError(*m_sheet, QStringLiteral("invalid cell reference \"%1\" \"%2\"").arg(first, last));
        return CExcelRange();
    }
    if (!last.isEmpty()) {
        // The corners may come in any order: "C3" with "A1" covers A1 to C3.
        a = {std::min(a.firstRow, b.firstRow), std::min(a.firstColumn, b.firstColumn),
             std::max(a.lastRow, b.lastRow), std::max(a.lastColumn, b.lastColumn)};
    }
    return CExcelRange(m_sheet, a);
}
