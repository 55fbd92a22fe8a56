/*
 * Hands out the border object for one index of a range; it shares the sheet state, so its settings
 * land in the same cells.
 */
#include "core/CExcelBorders.h"

#include "core/ExcelConstants.h"
#include "core/ExcelModel.h"

CExcelBorders::CExcelBorders(std::shared_ptr<ExcelSheetState> sheet, const XlsxRange& range)
    : m_sheet(std::move(sheet)), m_range(range)
{
}

CExcelBorder CExcelBorders::GetItem(int index) const
{
    if (!m_sheet || !ExcelSheetIsOpen(*m_sheet)) {
        return CExcelBorder();
    }
    // Works because the border indexes are consecutive numbers.
    if (index < xlEdgeLeft || index > xlInsideHorizontal) {
        RecordExcelError(*m_sheet, QStringLiteral("invalid border index %1").arg(index));
        return CExcelBorder();
    }
    return CExcelBorder(m_sheet, m_range, index);
}
